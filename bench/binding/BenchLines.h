/*
 * Defines the persistent line object of the grid benchmark and the two value gadgets nested in it,
 * so that Price.Article.Net resolves one property at a time. Number, Text and Quantity live in
 * attributes that are written together with their owner. The net price is a plain member that
 * SetArticleNet hands down through both gadgets.
 */
#pragma once

#include "platform/persistence/InstantObject.h"

#include <QString>

// The price part the bound grid reads through a nested path.
class TBenchValues
{
    Q_GADGET
    Q_PROPERTY(double Net READ Net)

public:
    double Net() const { return FNet; }
    void SetNet(double Value) { FNet = Value; }

private:
    double FNet = 0;
};

class TBenchPrice
{
    Q_GADGET
    Q_PROPERTY(TBenchValues Article READ Article)

public:
    // Returns a copy: SetNet on the result would leave this price unchanged, so writes go through
    // SetArticleNet.
    TBenchValues Article() const { return FArticle; }
    void SetArticleNet(double Value) { FArticle.SetNet(Value); }

private:
    TBenchValues FArticle;
};

// A line of the benchmark: number, text, quantity and a price.
class TBenchLine : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Number READ Number WRITE SetNumber)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(TBenchPrice Price READ Price)

public:
    QString Number() const { return FNumber.Value(); }
    void SetNumber(const QString& Value) { FNumber.SetValue(this, Value); }
    QString Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    double Quantity() const { return FQuantity.Value(); }
    void SetQuantity(double Value) { FQuantity.SetValue(this, Value); }
    TBenchPrice Price() const { return FPrice; }
    // Bypasses the attributes' SetValue; Price has no WRITE, so the property system can only read
    // it.
    void SetArticleNet(double Value) { FPrice.SetArticleNet(Value); }

private:
    TInstantString FNumber{this, "Number", 20};
    TInstantString FText{this, "Text", 80};
    TInstantFloat FQuantity{this, "Quantity"};
    TBenchPrice FPrice;
};

void RegisterBenchLines();
