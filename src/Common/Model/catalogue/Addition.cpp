/*
 * Computes an addition's amounts as percentages of an earlier sibling's base price and base
 * labour. Nothing is stored: the base node is looked up on each call, so the order of the nodes
 * decides the result.
 */
#include "Common/Model/catalogue/Addition.h"

#include "Common/AbacusSubjectNode.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

TAbacusNode* TAddition::FindBaseNode(TAbacusNode* Node)
{
    TAbacusNode* Parent = Node ? Node->GetParent() : nullptr;
    // Without a parent the index starts at -1 and the loop is skipped. Other additions are passed
    // over, so two in a row share one base and do not compound: 10 and 5 percent on 200 give 20
    // and 10.
    for (int I = Parent ? Node->GetIndex() - 1 : -1; I >= 0; --I) {
        TAbacusNode* Sibling = Parent->GetNodes(I);
        if (Sibling->AsFolder() || (AbacusIsA<TAbacusSubjectNode>(Sibling) && !IsAdditionLine(Sibling)))
            return Sibling;
    }
    return nullptr;
}

double TAddition::GetArticleAmount(TAbacusNode* Node)
{
    TAbacusNode* Base = FindBaseNode(Node);
    return Base ? ArticlePercent() * Base->Price().Article().Base() / 100 : 0;
}

double TAddition::GetLabourAmount(TAbacusNode* Node)
{
    TAbacusNode* Base = FindBaseNode(Node);
    return Base ? LabourPercent() * Base->Price().Labour().Base() / 100 : 0;
}

// Asked for the node after every line that turns dirty: the names compare by length first.
bool TAddition::IsAdditionLine(TAbacusNode* Node)
{
    static const QString ClassName = QString::fromLatin1(staticMetaObject.className());
    auto* Line = AbacusCast<TAbacusSubjectNode>(Node);
    return Line && Line->HasSubjectReference() && Line->SubjectReference().ObjectClassName() == ClassName;
}

QString TAddition::DisplayPercent(double Percent)
{
    return Percent == 0 ? QString() : FormatFloat(u"0.00", Percent) + u'%';
}
