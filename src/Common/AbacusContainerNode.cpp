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

class TAbacusContainerNode::THoldDependents
{
public:
    explicit THoldDependents(TAbacusContainerNode& Container)
        : FContainer(Container)
    {
        ++FContainer.FDependentsHeld;
    }
    ~THoldDependents() { --FContainer.FDependentsHeld; }
    THoldDependents(const THoldDependents&) = delete;
    THoldDependents& operator=(const THoldDependents&) = delete;

private:
    TAbacusContainerNode& FContainer;
};

int TAbacusContainerNode::DoAdd(TAbacusNode* Node)
{
    int Index;
    {
        // A node arriving turns dirty before it is in the list; its run follows below.
        THoldDependents Placing(*this);
        Index = GetNodesAttribute().Add(Adopt(Node));
    }
    DirtyAfterArrival(Index);
    return Index;
}

void TAbacusContainerNode::DoClear()
{
    GetNodesAttribute().Clear();
}

void TAbacusContainerNode::DoDelete(int Index)
{
    GetNodesAttribute().Delete(Index);
    DirtyDependents(Index);
}

void TAbacusContainerNode::DoInsert(int Index, TAbacusNode* Node)
{
    {
        THoldDependents Placing(*this);
        GetNodesAttribute().Insert(Index, Adopt(Node));
    }
    DirtyAfterArrival(Index);
}

int TAbacusContainerNode::DoRemove(TAbacusNode* Node)
{
    const int Index = GetNodesAttribute().Remove(Node);
    if (Index >= 0)
        DirtyDependents(Index);
    return Index;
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
    DirtyAfterArrival(Index1);
    DirtyAfterArrival(Index2);
}

TAbacusExtracted TAbacusContainerNode::Extract(TAbacusNode* Node)
{
    const int Index = IndexOf(Node);
    if (Index < 0)
        return {};
    TAbacusExtracted Taken{Index, TInstantPtr<TAbacusNode>(Node)};
    GetNodesAttribute().Delete(Index);
    DirtyDependents(Index);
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
    {
        THoldDependents Placing(*this);
        GetNodesAttribute().SetItems(Index, Adopt(Node));
    }
    DirtyAfterArrival(Index);
}

int TAbacusContainerNode::IndexOf(const TAbacusNode* Node)
{
    const TInstantParts& Nodes = GetNodesAttribute();
    const int Count = Nodes.Count();
    if (!Node)
        return -1;
    if (const int Hint = Node->FIndexHint; Hint >= 0 && Hint < Count && Nodes.Items(Hint) == Node)
        return Hint;
    int Found = -1;
    for (int I = 0; I < Count; ++I) {
        const auto* Child = static_cast<const TAbacusNode*>(Nodes.Items(I));
        Child->FIndexHint = I;
        if (Child == Node)
            Found = I;
    }
    return Found;
}

void TAbacusContainerNode::ChildTurnedDirty(TAbacusNode* Child)
{
    if (FDependentsHeld > 0)
        return;
    if (const int Index = IndexOf(Child); Index >= 0)
        DirtyDependents(Index + 1);
}

void TAbacusContainerNode::DirtyDependents(int From)
{
    THoldDependents Walking(*this);
    for (int I = From; I < GetNodeCount(); ++I) {
        TAbacusNode* Node = GetNodes(I);
        if (!Node->DependsOnPreviousSiblings())
            return;
        Node->SetIsDirty(true);
    }
}

void TAbacusContainerNode::DirtyAfterArrival(int Index)
{
    if (Index < 0 || Index >= GetNodeCount())
        return;
    TAbacusNode* Node = GetNodes(Index);
    Node->FIndexHint = Index;
    DirtyDependents(Node->DependsOnPreviousSiblings() ? Index : Index + 1);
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
