#pragma once

#include "Common/Model/catalogue/Element.h"

// A percentage on the article price and labour of the node it is added to.
class TAddition : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

private:
    TInstantFloat FArticlePercent{this, "ArticlePercent"};
    TInstantFloat FLabourPercent{this, "LabourPercent"};
};
