/*
 * Runs a query, or takes objects as given, and presents them to a grid as read-only rows. Open,
 * ShowObjects and Close all end in Show, which refills the one list the exposer was given at
 * construction. Active tells whether rows were asked for and not whether the exposer is open,
 * since that stays open after Close.
 */
#include "ui/catalogue/SelectorDataSet.h"

#include "platform/persistence/InstantSelector.h"

TSelectorDataSet::TSelectorDataSet(const QMetaObject* ObjectClass, QObject* Parent)
    : QObject(Parent)
    , FExposer(new TInstantExposer(this))
{
    FExposer->SetObjectClass(ObjectClass);
    FExposer->SetMode(TInstantExposerMode::Content);
    FExposer->SetObjects(&FList);
    FExposer->SetReadOnly(true);
}

void TSelectorDataSet::SetCommand(const QString& Command, const QVariantMap& Parameters)
{
    FCommand = Command;
    FParameters = Parameters;
}

void TSelectorDataSet::Open(const std::vector<TInstantPtr<TInstantObject>>& Extra)
{
    TInstantSelector Selector(FConnector);
    Selector.SetCommand(FCommand);
    for (auto It = FParameters.cbegin(); It != FParameters.cend(); ++It)
        Selector.SetParam(It.key(), It.value());
    Selector.SetMaxCount(FMaxCount);
    // The query runs before Show clears the list, so a failure here leaves both the rows and
    // FActive untouched.
    Selector.Open();
    std::vector<TInstantPtr<TInstantObject>> Found = Selector.ObjectList();
    // Added after the limit was applied, so a maximum of 100 with 2 extra objects can show 102
    // rows.
    Found.insert(Found.end(), Extra.begin(), Extra.end());
    Show(Found);
    FActive = true;
}

void TSelectorDataSet::ShowObjects(const std::vector<TInstantPtr<TInstantObject>>& Objects)
{
    Show(Objects);
    FActive = true;
}

void TSelectorDataSet::Close()
{
    Show({});
    FActive = false;
}

void TSelectorDataSet::Show(const std::vector<TInstantPtr<TInstantObject>>& Objects)
{
    FList.Clear();
    for (const TInstantPtr<TInstantObject>& Object : Objects)
        FList.Add(Object.get());
    // The first call opens the exposer; later ones, Close included, only refresh it.
    if (FExposer->Active())
        FExposer->Refresh();
    else
        FExposer->Open();
    FExposer->First();
}

bool TSelectorDataSet::Locate(const TInstantObject* Object)
{
    if (!Object || !FExposer->Active())
        return false;
    for (int Row = 0; Row < FExposer->RecordCount(); ++Row) {
        const TInstantObject* Each = FExposer->ObjectAt(Row);
        // Class and Id also match another instance of the same stored object. The class is
        // compared too, so an equal Id in another class does not match.
        if (Each == Object || (Each->Id() == Object->Id() && Each->ClassName() == Object->ClassName())) {
            FExposer->SetRecNo(Row);
            return true;
        }
    }
    return false;
}
