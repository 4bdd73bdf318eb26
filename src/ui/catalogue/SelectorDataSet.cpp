#include "ui/catalogue/SelectorDataSet.h"

#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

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

void TSelectorDataSet::Open(const std::vector<TInstantPtr<TInstantObject>>& Leading)
{
    TInstantConnector* Connector = FConnector ? FConnector : TInstantConnector::DefaultConnector();
    if (!Connector)
        throw EInstantError(u"No connector for the query %1"_s.arg(FCommand));
    std::vector<TInstantFoundRow> Rows = RowsOf(Leading);
    std::vector<TInstantFoundRow> Found = Connector->SelectRows(FCommand, FParameters, FMaxCount);
    Rows.insert(Rows.end(), std::make_move_iterator(Found.begin()), std::make_move_iterator(Found.end()));
    Show(Connector, std::move(Rows));
    FActive = true;
}

void TSelectorDataSet::ShowObjects(const std::vector<TInstantPtr<TInstantObject>>& Objects)
{
    Show(nullptr, RowsOf(Objects));
    FActive = true;
}

void TSelectorDataSet::Close()
{
    Show(nullptr, {});
    FActive = false;
}

std::vector<TInstantFoundRow>
TSelectorDataSet::RowsOf(const std::vector<TInstantPtr<TInstantObject>>& Objects)
{
    std::vector<TInstantFoundRow> Rows;
    Rows.reserve(Objects.size());
    for (const TInstantPtr<TInstantObject>& Object : Objects)
        Rows.push_back({Object->ClassName(), Object->Id(), Object});
    return Rows;
}

void TSelectorDataSet::Show(TInstantConnector* Connector, std::vector<TInstantFoundRow> Rows)
{
    FList.Assign(Connector, std::move(Rows));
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
        if (Each == Object || (Each->Id() == Object->Id() && Each->ClassName() == Object->ClassName())) {
            FExposer->SetRecNo(Row);
            return true;
        }
    }
    return false;
}
