/*
 * Lets the user pick an environment type in a small confirm dialog around the shared picker frame.
 * CatalogueHasEnvironmentTypes is the test to make beforehand, as the picker would otherwise offer
 * only its unspecified entry. AskEnvironmentType builds the dialog, preselects the current type
 * and hands back the choice.
 */
#include "ui/project/dialogs/EnvironmentTypeDialog.h"

#include "ui/project/dialogs/EnvironmentTypePicker.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TEnvironmentTypeDialogForm::TEnvironmentTypeDialogForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , EnvironmentTypePicker(new TEnvironmentTypePickerFrame(ClientArea()))
{
    setWindowTitle(u"Byggeritype"_s);
    resize(420, 200);
    SetHeaderText(u"Angiv byggeritype for projektet. Byggeritypen afgør hvilke akkordmæssige standardtillæg "
                  u"der vil blive påført i projektet."_s);
    // Hides the picker's "..." button, so a type can be chosen here but its factors not changed.
    EnvironmentTypePicker->SetAllowEdit(false);
    auto* Info =
        new QLabel(u"Byggeritypen kan efterfølgende ændres i akkordberegning for projektet eller under "
                   u"egenskaber for projektmappen."_s,
                   ClientArea());
    Info->setWordWrap(true);
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->addWidget(Info);
    Layout->addWidget(EnvironmentTypePicker);
    Layout->addStretch();
}

bool CatalogueHasEnvironmentTypes()
{
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    // An unconnected catalogue counts as one without types.
    if (!Catalogue.IsConnected())
        return false;
    TInstantSelector Selector(Catalogue.Connector());
    Selector.SetCommand(u"SELECT * FROM TEnvironmentType"_s);
    Selector.Open();
    return !Selector.ObjectList().empty();
}

bool AskEnvironmentType(TEnvironmentType* Current, TInstantPtr<TEnvironmentType>& Chosen)
{
    auto Dialog = CreateForm<TEnvironmentTypeDialogForm>();
    // A null Current selects the unspecified entry.
    Dialog->EnvironmentTypePicker->SetEnvironmentType(Current);
    // On cancel Chosen keeps the value the caller gave it.
    if (!Dialog->Execute())
        return false;
    // Taken into an owning pointer while the dialog, whose picker loaded the object, still exists.
    Chosen = TInstantPtr<TEnvironmentType>(Dialog->EnvironmentTypePicker->GetEnvironmentType());
    return true;
}
