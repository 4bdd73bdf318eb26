// The modes of the content page that its hosts set: the project window shows it whole, the line
// and subject editors switch parts of it off.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"

#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>

using namespace Qt::StringLiterals;

// The one list behind SetShowNodeActions: an action added here is shown and hidden by that switch
// without further code.
std::vector<QAction*> TNodeContentViewForm::NodeActions() const
{
    return {FConvertToFolderAction, FConvertToLinesAction, FNoteAction, FNodeExtrasAction,
            FNodeSupplementalsAction};
}

// The flag reaches further than the actions and colours: AfterInsert in ContentView.cpp reads it,
// and with it off a new line under an assembly that is not local ignores its article price. Lines
// inserted earlier are not gone over again when the flag changes.
void TNodeContentViewForm::SetShowNodeActions(bool Value)
{
    if (FShowNodeActions == Value)
        return;
    FShowNodeActions = Value;
    for (QAction* Action : NodeActions())
        Action->setVisible(Value);
    ApplyGridColors(*FGrid, Value);
    FGrid->viewport()->update();
}

void TNodeContentViewForm::SetLayoutToolsVisible(bool Value)
{
    if (FLayoutToolsVisible == Value)
        return;
    FLayoutToolsVisible = Value;
    TopPanel()->setVisible(Value);
    GridFieldChooserAction()->setVisible(Value);
    // Without the tools the user cannot drag the columns into another order either.
    FGrid->header()->setSectionsMovable(Value);
}

void TNodeContentViewForm::SetQuantityMode(bool Value)
{
    if (FQuantityMode == Value)
        return;
    FQuantityMode = Value;
    QuantityModeChanged();
}

void TNodeContentViewForm::QuantityModeChanged()
{
    const bool On = FQuantityMode;
    for (const QString& Field : {u"Number"_s, u"DisplayArticleListPrice"_s, u"DisplayLabourListPrice"_s})
        Column(Field)->SetVisible(!On);
    for (const QString& Field : {u"DisplayLabourTimeLevel0Text"_s, u"DisplayLabourTimeLevel1Text"_s})
        Column(Field)->SetVisible(On);
    Column(u"Text"_s)->SetDisableEditor(On);
    FGrid->SetImmediateEditor(On);
    FGrid->SetVerticalWrapThrough(On);
    // Leaving the mode, or entering it with a closed or empty exposer, ends here: there is no
    // quantity cell to go to.
    if (!On || !FExposer.Active() || FExposer.RecordCount() == 0)
        return;
    // A negative RecNo is raised to 0, so -1 leads to the first row.
    const QModelIndex Quantity =
        FGrid->NodeOfRecord(std::max(FExposer.RecNo(), 0), FGrid->SectionOf(Column(u"DisplayQuantity"_s)));
    // Making the current cell current again changes nothing in Qt and raises no signal, so a cell
    // that is already current has its editor opened directly.
    if (Quantity == FGrid->currentIndex() && FGrid->CanEditCell(Quantity))
        FGrid->edit(Quantity);
    else
        FGrid->setCurrentIndex(Quantity);
}

void TNodeContentViewForm::SetBrowseOnly(bool Value)
{
    if (FBrowseOnly == Value)
        return;
    FBrowseOnly = Value;
    BrowseOnlyChanged();
}

void TNodeContentViewForm::BrowseOnlyChanged()
{
    // Browsing takes the content menu away; leaving the mode gives the same menu back.
    FGrid->SetPopupMenu(FBrowseOnly ? nullptr : FContentMenu);
    UpdateActions();
}

void TNodeContentViewForm::SetHideNavigationActions(bool Value)
{
    if (FHideNavigationActions == Value)
        return;
    FHideNavigationActions = Value;
    HideNavigationActionsChanged();
}

void TNodeContentViewForm::HideNavigationActionsChanged()
{
    for (QAction* Action :
         {FSubjectShopperAction, EditDeleteAction(), FNodeMoveUpAction, FNodeMoveDownAction})
        Action->setVisible(!FHideNavigationActions);
}

void TNodeContentViewForm::SetSimpleMode(bool Value)
{
    if (FSimpleMode == Value)
        return;
    FSimpleMode = Value;
    SimpleModeChanged();
}

void TNodeContentViewForm::SimpleModeChanged()
{
    const bool On = FSimpleMode;
    FGrid->SetShowFooter(!On);
    Column(u"DisplayQuantity"_s)->SetVisible(!On);
    Column(u"DisplayUnitName"_s)->SetVisible(!On);
    // The captions used with the mode off are those of ColumnSpecs in ContentView.cpp, so a
    // caption changed there has to change here too.
    Column(u"DisplayArticleListPrice"_s)->SetCaption(On ? u"Materialepris"_s : u"Mat.liste"_s);
    Column(u"DisplayLabourListPrice"_s)->SetCaption(On ? u"Arbejdstid"_s : u"Arb.liste"_s);
    FGrid->viewport()->update();
}
