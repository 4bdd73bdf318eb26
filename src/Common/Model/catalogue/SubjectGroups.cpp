// The tree entries, the stored groups and the labour groups (declared in SubjectGroups.h).
#include "Common/Model/catalogue/SubjectGroups.h"

#include "Common/Model/catalogue/Subject.h"
#include "platform/persistence/InstantNotifiers.h"

using namespace Qt::StringLiterals;

namespace {

// A disposed group's parent lists its children anew. The watcher is made with the first list
// of child groups, one per thread as the persistence layer keeps its notifiers.
void WatchDisposedGroups()
{
    thread_local const TInstantObjectNotifier Watcher(
        &TSubjectGroup::staticMetaObject, true,
        [](TInstantObject* Object, TInstantNotification Notification) {
            if (Notification != TInstantNotification::Disposed)
                return;
            if (auto* Group = InstantCast<TSubjectGroup>(Object))
                if (TSubjectGroupBase* Parent = Group->GetParentGroup())
                    Parent->Refresh();
        });
}

} // namespace

QString TSubjectGroupBase::Caption() const
{
    return Id() + u' ' + const_cast<TSubjectGroupBase*>(this)->GetName();
}

void TSubjectGroupBase::UnloadTree()
{
    for (int I = 0; I < GetChildGroupCount(); ++I)
        if (TSubjectGroupBase* Child = GetChildGroup(I))
            Child->UnloadTree();
    Unload();
}

TSubjectGroup::~TSubjectGroup() = default;

TInstantSelector& TSubjectGroup::GetSubjectSelector()
{
    if (!FSubjectSelector)
        FSubjectSelector = CreateSubjectSelector();
    return *FSubjectSelector;
}

int TSubjectGroup::GetChildGroupCount()
{
    return ChildGroupSelector().ObjectCount();
}

TSubjectGroupBase* TSubjectGroup::GetChildGroup(int Index)
{
    return InstantCast<TSubjectGroup>(ChildGroupSelector().Objects(Index));
}

TSubjectGroupBase* TSubjectGroup::GetParentGroup()
{
    return InstantCast<TSubjectGroup>(ParentGroupAttribute().Value());
}

int TSubjectGroup::GetSubjectCount()
{
    return GetSubjectSelector().ObjectCount();
}

TSubject* TSubjectGroup::GetSubject(int Index)
{
    return InstantCast<TSubject>(GetSubjectSelector().Objects(Index));
}

void TSubjectGroup::Refresh()
{
    if (FChildGroupSelector)
        FChildGroupSelector->Close();
}

void TSubjectGroup::Unload()
{
    FChildGroupSelector.reset();
    FSubjectSelector.reset();
}

std::unique_ptr<TInstantSelector> TSubjectGroup::CreateChildGroupSelector()
{
    auto Selector = std::make_unique<TInstantSelector>(Connector());
    SetChildGroupQuery(*Selector);
    Selector->Open();
    return Selector;
}

void TSubjectGroup::SetChildGroupQuery(TInstantSelector& Selector)
{
    Selector.SetCommand(u"SELECT * FROM "_s + ClassName() + u" WHERE "_s + ParentCondition() +
                        u" ORDER BY Id"_s);
    Selector.SetParam(u"ParentGroup"_s, Id());
    FChildGroupsOf = Id();
}

// A group without Id (a new, unsaved root) has the groups without parent below it: the
// storage keeps no parent as no value, where the old database kept an empty text.
QString TSubjectGroup::ParentCondition() const
{
    return Id().isEmpty() ? u"ParentGroup IS NULL"_s : u"ParentGroup = :ParentGroup"_s;
}

TInstantSelector& TSubjectGroup::ChildGroupSelector()
{
    if (!FChildGroupSelector) {
        WatchDisposedGroups();
        FChildGroupSelector = CreateChildGroupSelector();
    } else if (!FChildGroupSelector->Active()) {
        SetChildGroupQuery(*FChildGroupSelector);
        FChildGroupSelector->Open();
    }
    return *FChildGroupSelector;
}

void TSubjectGroup::ChildGroupsFollowId()
{
    if (FChildGroupSelector)
        SetChildGroupQuery(*FChildGroupSelector);
}

std::unique_ptr<TInstantSelector> TSubjectGroup::NewSelector(const QString& Command,
                                                             const QString& Parameter) const
{
    auto Selector = std::make_unique<TInstantSelector>(Connector());
    Selector->SetCommand(Command);
    Selector->SetParam(Parameter, Id());
    Selector->Open();
    return Selector;
}

void TSubjectGroup::Finalize()
{
    Unload();
    TSubjectGroupBase::Finalize();
}

std::unique_ptr<TInstantSelector> TLabourGroup::CreateSubjectSelector()
{
    return NewSelector(u"SELECT * FROM TLabour WHERE LabourGroup = :LabourGroup"_s, u"LabourGroup"_s);
}
