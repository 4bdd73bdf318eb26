#pragma once

#include "Common/Model/catalogue/Element.h"

class TAbacusNode;

// A percentage on the article price and labour of the node it is added to.
class TAddition : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The node whose per-unit price an addition on Node applies to: the nearest previous
    // sibling that is a folder or a line of something other than an addition; none at the
    // start of the folder.
    static TAbacusNode* FindBaseNode(TAbacusNode* Node);
    // ArticlePercent of the base node's article base price; 0 without a base node.
    double GetArticleAmount(TAbacusNode* Node);
    // LabourPercent of the base node's labour base minutes; 0 without a base node.
    double GetLabourAmount(TAbacusNode* Node);

private:
    TInstantFloat FArticlePercent{this, "ArticlePercent"};
    TInstantFloat FLabourPercent{this, "LabourPercent"};
};
