/*
 * Lists the trade groups in a grid of code and text, read from the public data context in order of
 * Id. The constructor prepares the columns, the data set and the query and then opens it;
 * afterwards the selection is simply the data set's current object.
 */
#include "ui/catalogue/TradeGroupLookupForm.h"

#include "ui/catalogue/SelectorDataSet.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/persistence/InstantSQLite.h"

using namespace Qt::StringLiterals;

TTradeGroupLookupForm::TTradeGroupLookupForm(QWidget* Parent)
    : TCustomGridLookupForm(Parent)
    , FDataSet(new TSelectorDataSet(&TTradeGroup::staticMetaObject, this))
{
    setWindowTitle(u"Varegrupper"_s);
    TTrenqoDBGrid* Grid = LookupGrid();
    Grid->AddColumn(u"Code"_s, u"Nr."_s);
    Grid->AddColumn(u"Text"_s, u"Tekst"_s);
    // The grid is asked at each call which fields it uses, so its columns must be added before the
    // data set opens.
    FDataSet->Exposer().OnIncludeField = [Grid](const QString& Name) {
        return Grid->UsesField(Name);
    };
    Grid->SetDataSet(&FDataSet->Exposer());
    FDataSet->SetConnector(GlobalObjects().GetPublicDataContext().Connector());
    FDataSet->SetCommand(u"SELECT * FROM TTradeGroup ORDER BY Id"_s);
    // Opening comes last because it needs the connector and the command set above.
    RunGuarded([this] { FDataSet->Open(); });
}

TInstantObject* TTradeGroupLookupForm::GetSelectedObject()
{
    return FDataSet->Exposer().CurrentObject();
}

TTradeGroup* TTradeGroupLookupForm::SelectedTradeGroup()
{
    return InstantCast<TTradeGroup>(GetSelectedObject());
}

void TTradeGroupLookupForm::LocateTradeGroup(TTradeGroup* Group)
{
    // Without a group the current row stays where it is.
    if (Group)
        FDataSet->Exposer().GotoObject(Group);
}
