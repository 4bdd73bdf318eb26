/*
 * Replaces the subjects of nodes in a tree by an ordered list of from and to numbers. The agent
 * hands each accepted subject node to ApplyTo, which tries the items in order: an item with a from
 * number exchanges the node's subject or marks the node for removal, and the items without one
 * that directly follow it place further nodes behind it. Marked nodes are detached in After, when
 * the walk is over, and a trial run reports matches without changing the tree. The list itself is
 * loaded and saved as XML and can be exported as CSV.
 */
#include "Common/AbacusSubstitution.h"

#include "Common/AbacusFiles.h"
#include "Common/AbacusSubjectNode.h"
#include "foundation/Csv.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const bool Registered = [] {
    InstantRegisterClass<TAbacusSubstitutionItem>();
    InstantRegisterClass<TAbacusSubstitution>();
    return true;
}();

QString DisplayNumberOf(TAbacusSubject* Subject, const QString& Number)
{
    return Subject ? Subject->GetDisplayNumber() : Number;
}

} // namespace

TAbacusSubject* TAbacusSubstitutionItem::ResolveReplacement(TAbacusSubject* Subject, TAbacusSubject*)
{
    return Subject;
}

TInstantPtr<TAbacusNode> TAbacusSubstitutionItem::CreateNode(TAbacusSubject*)
{
    // Makes no node, and on an empty result Apply reports an item without a from number as not
    // applied.
    return {};
}

bool TAbacusSubstitutionItem::SubstituteNode(TAbacusSubjectNode* Node, TAbacusSubject* FromSubject,
                                             TAbacusSubject*& ToSubject, TInstantPtr<TAbacusNode>&,
                                             bool& Remove, bool Trial, TInstantObject*)
{
    if (!FromSubject)
        return false;
    // A node whose subject is missing has nothing to compare by reference, so its number decides:
    // such a node with number 100 matches a from subject numbered 100.
    const bool Matches = Node->ReferencesSubject(FromSubject) ||
                         (Node->IsSubjectMissing() && Node->GetNumber() == FromSubject->GetNumber());
    if (!Matches)
        return false;
    // A match without a replacement means removal. The node is left as it is here; the caller
    // gathers it through Remove.
    Remove = !ToSubject;
    if (!Trial && ToSubject)
        PutReplacement(Node, ToSubject);
    return true;
}

void TAbacusSubstitutionItem::PutReplacement(TAbacusSubjectNode* Node, TAbacusSubject* Subject)
{
    Node->SetSubject(Subject);
}

void TAbacusSubstitutionItem::SetFromNumber(const QString& Value)
{
    if (Value == FromNumber())
        return;
    // The value is stored before the change method runs, and setting an equal value runs neither.
    FFromNumber.SetValue(this, Value);
    FromNumberChanged();
}

void TAbacusSubstitutionItem::SetToNumber(const QString& Value)
{
    if (Value == ToNumber())
        return;
    FToNumber.SetValue(this, Value);
    ToNumberChanged();
}

QString TAbacusSubstitutionItem::DisplayFromNumber()
{
    return DisplayNumberOf(GetFromSubject(), FromNumber());
}

QString TAbacusSubstitutionItem::DisplayToNumber()
{
    return DisplayNumberOf(GetToSubject(), ToNumber());
}

TAbacusSubstitution* TAbacusSubstitutionItem::GetSubstitution() const
{
    // Null while the item belongs to no substitution. GetIndex then gives -1, GetPrevious nothing,
    // and MoveTo does nothing.
    return InstantCast<TAbacusSubstitution>(Owner());
}

int TAbacusSubstitutionItem::GetIndex() const
{
    const TAbacusSubstitution* Substitution = GetSubstitution();
    return Substitution ? Substitution->IndexOf(this) : -1;
}

TAbacusSubstitutionItem* TAbacusSubstitutionItem::GetPrevious() const
{
    const int Index = GetIndex();
    // An index above 0 implies an owner, so GetSubstitution needs no test here.
    return Index > 0 ? GetSubstitution()->Item(Index - 1) : nullptr;
}

void TAbacusSubstitutionItem::MoveTo(int Index)
{
    if (TAbacusSubstitution* Substitution = GetSubstitution())
        Substitution->MoveItem(GetIndex(), Index);
}

// An item without a from number takes that of the nearest item before it which has one: in the
// series 100, blank, blank, the third answers with the subject of 100. If no earlier item has a
// number, the result is null.
TAbacusSubject* TAbacusSubstitutionItem::GetEffectiveFromSubject()
{
    if (HasFromNumber())
        return GetFromSubject();
    TAbacusSubstitutionItem* Previous = GetPrevious();
    return Previous ? Previous->GetEffectiveFromSubject() : nullptr;
}

// Tries this one item on Node. With a from number it replaces or marks Node itself; without one it
// places a new node behind Node, and PreviousNode is then the node that began the series. The
// result tells whether the item took effect or, in a trial run, would match.
bool TAbacusSubstitutionItem::Apply(TAbacusSubjectNode* Node, TAbacusNode* PreviousNode,
                                    TInstantObject* Context, bool& Remove, TInstantPtr<TAbacusNode>& NewNode,
                                    TAbacusSubject*& Replacement, int Options)
{
    Replacement = nullptr;
    const bool Unresolved = IsUnresolved();
    // An unresolved item can lead to a removal, so it counts only when the options allow
    // deletions.
    if (Unresolved && !(Options & soAllowDeletions))
        return false;
    TAbacusSubject* From = nullptr;
    TAbacusSubject* To = nullptr;
    if (!(Options & soReverse)) {
        if (GetDirection() == sdReverse)
            return false;
        From = GetEffectiveFromSubject();
        To = GetReplacementSubject();
    } else {
        // In reverse the to subject is searched for and the from subject put in. An item without a
        // from number is skipped, so a reverse run places no further nodes.
        if (GetDirection() == sdForward || !HasFromNumber())
            return false;
        From = GetToSubject();
        To = GetEffectiveFromSubject();
    }
    // A replacement that is absent although the item is not unresolved must not pass as a
    // deletion.
    if (!To && !Unresolved)
        return false;
    if (HasFromNumber()) {
        NewNode = nullptr;
        const bool Matched = SubstituteNode(Node, From, To, NewNode, Remove, Options & soTrialRun, Context);
        // Read after the call, because SubstituteNode takes To by reference and may exchange it.
        Replacement = To;
        return Matched;
    }
    // Placing a node would change the tree, so a trial run ends here for an item without a from
    // number.
    if (Options & soTrialRun)
        return false;
    auto* Previous = dynamic_cast<TAbacusSubjectNode*>(PreviousNode);
    To = ResolveReplacement(To, Previous ? Previous->GetSubject() : nullptr);
    NewNode = CreateNode(To);
    if (!NewNode)
        return false;
    // The new node gets the quantity of the node that began the series, not that of the node it is
    // placed behind.
    if (PreviousNode)
        NewNode->SetQuantity(PreviousNode->GetQuantity());
    if (TAbacusNode* Parent = Node->GetParent())
        Parent->Insert(Parent->IndexOf(Node) + 1, NewNode.get());
    auto* Placed = dynamic_cast<TAbacusSubjectNode*>(NewNode.get());
    Replacement = Placed ? Placed->GetSubject() : nullptr;
    return true;
}

std::unique_ptr<TAbacusSubstitutionAgent> TAbacusSubstitution::CreateAgent(TAbacusNode* Root, int Options)
{
    auto Agent = std::make_unique<TAbacusSubstitutionAgent>(Root, Options);
    // Set before the agent's first use of it, as Substitution() would otherwise create a new one.
    Agent->SetSubstitution(this);
    return Agent;
}

void TAbacusSubstitution::MoveItem(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex)
        return;
    // Holds the item while it is in no list, between Delete and Insert.
    TInstantPtr<TAbacusSubstitutionItem> Moved(Item(FromIndex));
    FItems.Delete(FromIndex);
    // ToIndex counts in the list without the item and is therefore its final place: moving 0 to 2
    // in A, B, C, D gives B, C, A, D.
    FItems.Insert(ToIndex, Moved);
}

// Adds to what List already holds, in item order and without duplicates. Items whose from subject
// is not found add nothing.
void TAbacusSubstitution::CollectFromSubjects(std::vector<TAbacusSubject*>& List)
{
    for (int Index = 0; Index < Count(); ++Index)
        if (TAbacusSubject* Subject = Item(Index)->GetFromSubject())
            if (std::find(List.begin(), List.end(), Subject) == List.end())
                List.push_back(Subject);
}

void TAbacusSubstitution::LoadFromFile(const QString& FileName)
{
    DoLoadFromFile(FileName);
    Unchanged();
    // Taken over last, so that an exception while loading leaves the former file name in place.
    FFileName = FileName;
}

void TAbacusSubstitution::SaveToFile(const QString& FileName)
{
    // An empty name means the file last loaded or saved. If there is none either, nothing is
    // written and no error raised.
    const QString Name = FileName.isEmpty() ? FFileName : FileName;
    if (Name.isEmpty())
        return;
    DoSaveToFile(Name);
    Unchanged();
    FFileName = Name;
}

void TAbacusSubstitution::ExportToCsv(const QString& FileName)
{
    // QSaveFile replaces the target at commit, so a failed export leaves an existing file as it
    // was.
    QSaveFile File(FileName);
    if (File.open(QIODevice::WriteOnly)) {
        TCsvWriter Writer(&File);
        for (int Index = 0; Index < Count(); ++Index) {
            const TAbacusSubstitutionItem* Entry = Item(Index);
            // Items without a from number and items without a to number have no complete pair and
            // are left out.
            if (Entry->HasFromNumber() && Entry->HasToNumber())
                Writer.WriteValues({Entry->FromNumber(), Entry->ToNumber()});
        }
        if (File.commit())
            return;
    }
    // Reached when opening fails and also when commit fails.
    throw Exception(Format(u"Filen \"%s\" kan ikke gemmes: %s", FileName, File.errorString()));
}

void TAbacusSubstitution::DoLoadFromFile(const QString& FileName)
{
    LoadObjectFromFile(FileName, this, TInstantStreamFormat::Xml);
}

void TAbacusSubstitution::DoSaveToFile(const QString& FileName)
{
    SaveObjectToFile(FileName, this, TInstantStreamFormat::Xml);
}

bool TAbacusSubstitution::ApplyTo(TAbacusSubjectNode* Node, int Options, TInstantObject* Context,
                                  std::vector<TAbacusNode*>& RemoveList, std::vector<TAbacusNode*>& NewNodes,
                                  QString& Message, TAbacusSubject*& Replacement)
{
    Message.clear();
    Replacement = nullptr;
    bool Matched = false;
    // The walk goes on after a match, so item order matters: with 1 to 2 followed by 2 to 3, a
    // node of subject 1 ends at 3. A trial run leaves the node at 1, so the second item does not
    // match there.
    for (int Index = 0; Index < Count(); ++Index) {
        TAbacusSubstitutionItem* Entry = Item(Index);
        // Items without a from number are handled below, behind the item they follow.
        if (!Entry->HasFromNumber())
            continue;
        bool Remove = false;
        TInstantPtr<TAbacusNode> NewNode;
        TAbacusSubject* ItemReplacement = nullptr;
        if (!Entry->Apply(Node, nullptr, Context, Remove, NewNode, ItemReplacement, Options))
            continue;
        Matched = true;
        if (Remove) {
            // Only noted, as the tree is still being walked. No further item is tried on a node
            // that is to go.
            RemoveList.push_back(Node);
            break;
        }
        Replacement = ItemReplacement;
        // Moves on with each placed node, so the new nodes stand in item order: Node, first,
        // second. Inserting each behind Node would reverse them.
        TAbacusSubjectNode* Last = Node;
        for (int Next = Index + 1; Next < Count() && !Item(Next)->HasFromNumber(); ++Next) {
            bool FollowRemove = false;
            TInstantPtr<TAbacusNode> Placed;
            TAbacusSubject* Added = nullptr;
            if (!Item(Next)->Apply(Last, Node, Context, FollowRemove, Placed, Added, Options)) {
                // In a trial run no such item takes effect, so this says nothing about the next
                // one. In a real run a failed item ends the series.
                if (Options & soTrialRun)
                    continue;
                break;
            }
            NewNodes.push_back(Placed.get());
            Last = dynamic_cast<TAbacusSubjectNode*>(Placed.get());
            if (!Last)
                break;
        }
    }
    return Matched;
}

TAbacusSubstitutionAgent::TAbacusSubstitutionAgent(TAbacusNode* Root, int Options)
    : TAbacusNodeAgent(Root)
    , FOptions(Options)
{
    FDescendIntoSubjectNodes = true;
}

TAbacusSubstitutionAgent::~TAbacusSubstitutionAgent() = default;

TAbacusSubstitution* TAbacusSubstitutionAgent::Substitution()
{
    if (!FSubstitution)
        FSubstitution = CreateSubstitution();
    return FSubstitution.get();
}

void TAbacusSubstitutionAgent::SetSubstitution(TAbacusSubstitution* Substitution)
{
    FSubstitution = TInstantPtr<TAbacusSubstitution>(Substitution);
}

QString TAbacusSubstitutionAgent::GetObjectCaption(TInstantObject* Object)
{
    // Process passes null here for a node marked for removal, which then gets an empty message.
    return Object ? Object->Caption() : QString();
}

bool TAbacusSubstitutionAgent::Substitute(TAbacusSubjectNode* Node, TAbacusSubject*& Replacement,
                                          std::vector<TAbacusNode*>& RemoveList,
                                          std::vector<TAbacusNode*>& NewNodes, QString& Message)
{
    Message.clear();
    return Substitution()->ApplyTo(Node, FOptions, nullptr, RemoveList, NewNodes, Message, Replacement);
}

TInstantPtr<TAbacusSubstitution> TAbacusSubstitutionAgent::CreateSubstitution()
{
    return InstantCreate<TAbacusSubstitution>();
}

void TAbacusSubstitutionAgent::Before()
{
    // Stays in force until After resets it, so the detaching there is covered too.
    FQuiet.emplace();
    FRemoveList.clear();
    FNewNodes.clear();
}

void TAbacusSubstitutionAgent::After()
{
    if (!IsTrialRun())
        for (TAbacusNode* Node : FRemoveList)
            FRemoved.push_back(Node->DetachFromParent());
    FRemoveList.clear();
    FQuiet.reset();
}

// A node this run placed is not substituted again: a follow-up of its own kind would go on
// without end.
void TAbacusSubstitutionAgent::Process(TAbacusNode* Node)
{
    auto* Line = dynamic_cast<TAbacusSubjectNode*>(Node);
    if (!Line || !Accept(Node) || std::find(FNewNodes.begin(), FNewNodes.end(), Node) != FNewNodes.end())
        return;
    TAbacusSubject* Replacement = nullptr;
    QString Message;
    if (!Substitute(Line, Replacement, FRemoveList, FNewNodes, Message))
        return;
    // The caption of the replacement stands in when the substitution gave no message of its own.
    AddMessage(Message.isEmpty() ? GetObjectCaption(Replacement) : Message);
    AddResult(Node);
}
