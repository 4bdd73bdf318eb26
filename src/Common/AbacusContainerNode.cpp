#include "Common/AbacusContainerNode.h"

#include "Common/AbacusSubjectNode.h"

#include <QCollator>
#include <algorithm>
#include <vector>

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusContainerNode>();
    return true;
}();

} // namespace

int TAbacusContainerNode::DoAdd(TAbacusNode* Node)
{
    return GetNodesAttribute().Add(Adopt(Node));
}

void TAbacusContainerNode::DoClear()
{
    GetNodesAttribute().Clear();
}

void TAbacusContainerNode::DoDelete(int Index)
{
    GetNodesAttribute().Delete(Index);
}

void TAbacusContainerNode::DoInsert(int Index, TAbacusNode* Node)
{
    GetNodesAttribute().Insert(Index, Adopt(Node));
}

int TAbacusContainerNode::DoRemove(TAbacusNode* Node)
{
    return GetNodesAttribute().Remove(Node);
}

int TAbacusContainerNode::DoReplace(TAbacusNode* OldNode, TAbacusNode* NewNode)
{
    TChangeEventSuspender Quiet(this);
    const int Index = IndexOf(OldNode);
    if (Index >= 0)
        SetNodes(Index, NewNode);
    return Index;
}

void TAbacusContainerNode::SortByCaption()
{
    std::vector<std::pair<QString, TInstantPtr<TAbacusNode>>> Children;
    for (int I = 0; I < GetNodeCount(); ++I)
        Children.emplace_back(GetNodes(I)->Caption(), GetNodes(I));
    Clear();
    QCollator Collator;
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(Children.begin(), Children.end(), [&Collator](const auto& A, const auto& B) {
        return Collator.compare(A.first, B.first) < 0;
    });
    for (auto& Child : Children)
        Add(Child.second.get());
}

void TAbacusContainerNode::Exchange(int Index1, int Index2)
{
    GetNodesAttribute().Exchange(Index1, Index2);
}

TAbacusExtracted TAbacusContainerNode::Extract(TAbacusNode* Node)
{
    const int Index = IndexOf(Node);
    if (Index < 0)
        return {};
    TAbacusExtracted Taken{Index, TInstantPtr<TAbacusNode>(Node)};
    GetNodesAttribute().Delete(Index);
    return Taken;
}

TAbacusNode* TAbacusContainerNode::GetNodes(int Index)
{
    return static_cast<TAbacusNode*>(GetNodesAttribute().Items(Index));
}

void TAbacusContainerNode::SetNodes(int Index, TAbacusNode* Node)
{
    if (Node && Node == GetNodes(Index))
        return;
    GetNodesAttribute().SetItems(Index, Adopt(Node));
}

void TAbacusContainerNode::Calculate(TAbacusPrice& Price, bool&)
{
    Price.Clear();
    for (int I = 0; I < GetNodeCount(); ++I)
        Price.Add(GetNodes(I)->Total());
}

bool TAbacusContainerNode::IsEqualTo(TAbacusNode* Other)
{
    if (!Other || Other->GetNodeCount() != GetNodeCount())
        return false;
    std::vector<TAbacusNode*> Unmatched;
    for (int I = 0; I < Other->GetNodeCount(); ++I)
        Unmatched.push_back(Other->GetNodes(I));
    for (int I = 0; I < GetNodeCount(); ++I) {
        TAbacusNode* Mine = GetNodes(I);
        auto Found = std::find_if(Unmatched.begin(), Unmatched.end(),
                                  [Mine](TAbacusNode* Theirs) { return Mine->IsEqualTo(Theirs); });
        if (Found == Unmatched.end())
            return false;
        Unmatched.erase(Found);
    }
    return true;
}

QString TAbacusContainerNode::GetText()
{
    return FText.Value().left(MaxTextLength);
}

void TAbacusContainerNode::SetText(const QString& Value)
{
    FText.SetValue(this, Value.left(MaxTextLength));
}

TAbacusSubjectNode* TAbacusContainerNode::FindSubjectNode(const TAbacusSubject* Subject)
{
    for (int I = 0; I < GetNodeCount(); ++I)
        if (auto* Node = InstantCast<TAbacusSubjectNode>(GetNodes(I)); Node && Node->GetSubject() == Subject)
            return Node;
    return nullptr;
}

TInstantPtr<TAbacusNode> TAbacusContainerNode::Adopt(TAbacusNode* Node)
{
    TInstantPtr<TAbacusNode> Held(Node);
    if (Node && AbacusIsA<TAbacusNode>(Node->Owner()))
        (void)static_cast<TAbacusNode*>(Node->Owner())->Extract(Node);
    return Held;
}

void TAbacusContainerNode::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusNode::AttributeChanged(Attribute);
    if (Attribute.Is(&GetNodesAttribute()))
        SetIsDirty(true);
}
