#pragma once

#include "Common/Model/catalogue/Element.h"

class TAbacusNode;

// A percentage on the article price and labour of the node it is added to: a line that takes
// an addition gets its amounts from the node before it in its folder.
class TAddition : public TElement
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double ArticlePercent READ ArticlePercent WRITE SetArticlePercent)
    Q_PROPERTY(double LabourPercent READ LabourPercent WRITE SetLabourPercent)

public:
    double ArticlePercent() const { return FArticlePercent.Value(); }
    void SetArticlePercent(double Value) { FArticlePercent.SetValue(this, Value); }
    double LabourPercent() const { return FLabourPercent.Value(); }
    void SetLabourPercent(double Value) { FLabourPercent.SetValue(this, Value); }

    // The node whose per-unit price an addition on Node applies to: the nearest previous
    // sibling that is a folder or a line of something other than an addition; none at the
    // start of the folder.
    static TAbacusNode* FindBaseNode(TAbacusNode* Node);
    // ArticlePercent of the base node's article base price; 0 without a base node.
    double GetArticleAmount(TAbacusNode* Node);
    // LabourPercent of the base node's labour base minutes; 0 without a base node.
    double GetLabourAmount(TAbacusNode* Node);
    // Whether Node is a line of an addition, told from its reference without loading the
    // subject. Such a line depends on the nodes before it (DependsOnPreviousSiblings).
    static bool IsAdditionLine(TAbacusNode* Node);

    TSubjectType GetSubjectType() override { return stAddition; }
    bool GetCanEditArticlePrice() override { return false; }
    bool GetCanEditLabourPrice() override { return false; }
    // The percentages with two decimals and "%"; empty for 0.
    QString GetDisplayArticleValue() override { return DisplayPercent(ArticlePercent()); }
    QString GetDisplayLabourValue() override { return DisplayPercent(LabourPercent()); }
    void SetArticleValue(double Value) override { SetArticlePercent(Value); }
    void SetLabourValue(double Value) override { SetLabourPercent(Value); }

private:
    static QString DisplayPercent(double Percent);

    TInstantFloat FArticlePercent{this, "ArticlePercent"};
    TInstantFloat FLabourPercent{this, "LabourPercent"};
};
