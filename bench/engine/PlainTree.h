#pragma once

#include "foundation/utils/Utility.h"

#include <cmath>
#include <cstddef>
#include <vector>

// The floor the engine is measured against: the same tree shape and the same sums (five levels,
// factors per level, tax into Net, rounding at each read, totals as price times quantity), held
// in plain structs with no laziness, no virtual calls and no persistence.
namespace PlainTree {

// As the engine rounds a read: the quotient in extended precision, halves to even.
inline double RoundStep(double X, double Step)
{
    return static_cast<double>(std::rintl(static_cast<long double>(X) / Step) * Step);
}

struct TValues
{
    double Level[5]{};
    double Increase = 0;
    double Precision = 0.01;

    double Get(int L) const { return L == 0 ? Level[0] : RoundStep(Level[L], Precision); }
    double GetIncrease() const { return RoundStep(Increase, Precision); }
    void Clear()
    {
        for (double& V : Level)
            V = 0;
        Increase = 0;
    }
    void AssignFrom(const TValues& Source)
    {
        for (int L = 0; L < 5; ++L)
            Level[L] = Source.Get(L);
        Increase = Source.GetIncrease();
    }
    void Add(const TValues& Other)
    {
        for (int L = 0; L < 5; ++L)
            Level[L] = Get(L) + Other.Get(L);
        Increase = GetIncrease() + Other.GetIncrease();
    }
    void Multiply(double X)
    {
        for (int L = 0; L < 5; ++L)
            Level[L] = Get(L) * X;
        Increase = GetIncrease() * X;
    }
    // The levels above the base and the increase to a multiple of Step, as a folder's sum is.
    void RoundToPrecision(double Step)
    {
        for (int L = 1; L < 5; ++L)
            Level[L] = RoundStep(Get(L), Step);
        Increase = RoundStep(GetIncrease(), Step);
    }
};

struct TPrice
{
    TValues Article, Labour, Time;

    void Clear()
    {
        Article.Clear();
        Labour.Clear();
        Time.Clear();
    }
    void AssignFrom(const TPrice& Source)
    {
        Article.AssignFrom(Source.Article);
        Labour.AssignFrom(Source.Labour);
        Time.AssignFrom(Source.Time);
    }
    void Add(const TPrice& Other)
    {
        Article.Add(Other.Article);
        Labour.Add(Other.Labour);
        Time.Add(Other.Time);
    }
    void Multiply(double X)
    {
        Article.Multiply(X);
        Labour.Multiply(X);
        Time.Multiply(X);
    }
    void RoundToPrecision(double Step)
    {
        Article.RoundToPrecision(Step);
        Labour.RoundToPrecision(Step);
    }
};

// Multipliers for List, Net, Cost and Gross of one scope.
struct TFactors
{
    double Value[4] = {1, 1, 1, 1};
};

inline void ApplyFactors(TValues& V, const TFactors& F)
{
    // The list level is rounded to whole øre the way the engine rounds it, not at the step.
    V.Level[1] = RoundDecimals(F.Value[0] * V.Get(0), 2);
    V.Level[2] = F.Value[1] * V.Get(1) + V.GetIncrease();
    V.Level[3] = F.Value[2] * V.Get(2);
    V.Level[4] = F.Value[3] * V.Get(3);
}

struct TLine
{
    double ArticlePrice = 0;
    double ArticleTax = 0;
    double LabourPrice = 0;
    double Quantity = 1;
    TPrice Price;
};

struct TFolder
{
    std::vector<TFolder> Folders;
    std::vector<TLine> Lines;
    TFactors ArticleFactors;
    TFactors LabourFactors;
    double Quantity = 1;
    TPrice Price;
};

// A line's price from its values and the factors it takes.
inline void CalculateLine(TLine& Line, const TFactors& ArticleFactors, const TFactors& LabourFactors)
{
    Line.Price.Clear();
    Line.Price.Article.Level[0] = Line.ArticlePrice;
    Line.Price.Article.Increase = Line.ArticleTax;
    Line.Price.Labour.Level[0] = Line.LabourPrice;
    ApplyFactors(Line.Price.Article, ArticleFactors);
    ApplyFactors(Line.Price.Labour, LabourFactors);
}

// Adds Price times Quantity to Sum, each rounded as the engine rounds its reads.
inline void AddTotal(TPrice& Sum, const TPrice& Price, double Quantity)
{
    TPrice Total;
    Total.AssignFrom(Price);
    Total.Multiply(Quantity);
    Sum.Add(Total);
}

// The lines take the factors of their folder; the folder's total is its price times its quantity.
inline void Calculate(TFolder& Folder)
{
    Folder.Price.Clear();
    for (TFolder& Sub : Folder.Folders) {
        Calculate(Sub);
        AddTotal(Folder.Price, Sub.Price, Sub.Quantity);
    }
    for (TLine& Line : Folder.Lines) {
        CalculateLine(Line, Folder.ArticleFactors, Folder.LabourFactors);
        AddTotal(Folder.Price, Line.Price, Line.Quantity);
    }
}

} // namespace PlainTree
