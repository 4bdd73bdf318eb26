/*
 * Shows a folder's piecework sheet in a grid under fields for its environment type, time factors
 * and labour hour price, and writes edits back to the folder. DoRefresh fills the fields, then
 * Rebind builds a sheet from the folder; the form owns it in FSheet while the model only points to
 * it, so FreeSheet has the model let go before the sheet dies. A value typed or clicked in a row
 * recalculates the sheet in place through AfterChange. A change of type, factors or price, or of
 * the set of rows, also builds a new sheet, after which items of the old one must not be used.
 */
#include "ui/project/views/PieceworkView.h"

#include "ui/project/dialogs/EnvironmentTypePicker.h"
#include "ui/project/dialogs/PercentText.h"
#include "ui/project/views/PieceworkModel.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/PieceworkAgent.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Draws the grey rule along the top of a subtotal's hours and amount.
class TPieceworkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        // The cell is painted first, because its background would otherwise cover the rule.
        QStyledItemDelegate::paint(Painter, Option, Index);
        if (!Index.data(TPieceworkModel::TopRuleRole).toBool())
            return;
        // The view draws its other cells with the same painter, so the pen has to be put back.
        Painter->save();
        Painter->setPen(QColor(0x80, 0x80, 0x80));
        Painter->drawLine(Option.rect.topLeft(), Option.rect.topRight());
        Painter->restore();
    }
};

QLineEdit* NewField(const QString& Name, QWidget* Parent, bool ReadOnly)
{
    auto* Edit = new QLineEdit(Parent);
    Edit->setObjectName(Name);
    Edit->setReadOnly(ReadOnly);
    Edit->setAlignment(Qt::AlignRight);
    Edit->setFixedWidth(80);
    return Edit;
}

// An own value of the folder, not one it inherits.
bool HasOwn(TFolder& Folder, const QString& Attribute)
{
    // Zero counts as having no value of its own, so a folder whose attribute is 0 is shown in the
    // normal colour and not in blue.
    return Folder.AttributeByName(Attribute).As<TInstantFloat>().Value() != 0;
}

// The normal colour comes from the parent widget, not from the field, because the field's own
// palette may still hold the blue of an earlier call.
void SetTextColor(QLineEdit* Edit, bool Blue)
{
    QPalette Palette = Edit->palette();
    Palette.setColor(QPalette::Text,
                     Blue ? QColor(Qt::blue) : Edit->parentWidget()->palette().color(QPalette::WindowText));
    Edit->setPalette(Palette);
}

// Two objects may stand for the same type, so different pointers are compared by id. Null equals
// only null.
bool SameType(TEnvironmentType* A, TEnvironmentType* B)
{
    return A == B || (A && B && A->Id() == B->Id());
}

} // namespace

// The order matters: the panels must exist before the callbacks are set, since CreateInfoPanel
// makes FPicker, and the actions must exist before CreateGrid puts them into the grid's menu.
TNodePieceworkViewForm::TNodePieceworkViewForm(QWidget* Parent)
    : TNodeGridViewForm(Parent)
    , FItems(new TPieceworkModel(this))
{
    setWindowTitle(u"Akkordberegning"_s);
    // Delete and Insert belong to the page's own actions; the grid base's Edit actions do nothing.
    for (QAction* Unused : {EditCutAction(), EditCopyAction(), EditPasteAction(), EditDeleteAction()})
        Unused->setShortcut({});
    for (QWidget* Hidden : {static_cast<QWidget*>(EditButton()), static_cast<QWidget*>(ViewComboBox()),
                            static_cast<QWidget*>(SaveViewButton()),
                            static_cast<QWidget*>(DeleteViewButton()), static_cast<QWidget*>(TopPanel())})
        Hidden->hide();
    FAddAction = NewPageAction(u"&Tilføj brugerdefineret tillæg"_s, Qt::Key_Insert,
                               [this] { AddCustomPieceworkItemActionExecute(); });
    FRemoveAction = NewPageAction(u"&Fjern brugerdefineret tillæg"_s, Qt::Key_Delete,
                                  [this] { RemoveCustomPieceworkItemActionExecute(); });
    FRemoveAllAction = NewPageAction(u"Fjern alle brugerdefinerede tillæg"_s, {},
                                     [this] { RemoveAllCustomPieceworkItemsActionExecute(); });

    auto* Layout = new QVBoxLayout(ClientPanel());
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Splitter = new QSplitter(Qt::Vertical, ClientPanel());
    Splitter->setObjectName(u"TopSplitter"_s);
    Layout->addWidget(Splitter);
    CreateInfoPanel(Splitter);
    CreateGrid(Splitter);
    // Index 1 is the grid, which takes the height left over when the page grows.
    Splitter->setStretchFactor(1, 1);
    // The panel's resize events reach this form only through eventFilter, which passes them to
    // ClientPanelResize.
    ClientPanel()->installEventFilter(this);

    FItems->OnEdited = [this](TPieceworkItem& Item) {
        ItemEdited(Item);
    };
    // Without the FLoading test, merely showing a folder could run as an edit of it. The same
    // holds for OnChange below.
    FPicker->OnEnvironmentTypeChanged = [this] {
        if (FLoading == 0)
            RunCommand([this] { EnvironmentTypeChanged(); });
    };
    FPicker->OnChange = [this] {
        if (FLoading == 0)
            RunCommand([this] { EnvironmentTypeTimeFactorChanged(); });
    };
    ApplyEditability();
}

TNodePieceworkViewForm::~TNodePieceworkViewForm()
{
    // The model is a child object and is deleted by the base class after the member FSheet is
    // gone, so it must let go of the sheet here.
    FreeSheet();
}

void TNodePieceworkViewForm::CreateInfoPanel(QWidget* Parent)
{
    FInfoPanel = new QWidget(Parent);
    FInfoPanel->setObjectName(u"InfoPanel"_s);
    auto* Row = new QHBoxLayout(FInfoPanel);
    auto* Left = new QVBoxLayout;
    Row->addLayout(Left, 1);
    FPicker = new TEnvironmentTypePickerFrame(FInfoPanel);
    FPicker->setObjectName(u"EnvironmentTypePickerFrame"_s);
    Left->addWidget(FPicker);
    FDetailPanel = new QWidget(FInfoPanel);
    FDetailPanel->setObjectName(u"EnvironmentTypeDetailPanel"_s);
    // The page narrows past the fields, which then give way (ClientPanelResize).
    FDetailPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* Details = new QHBoxLayout(FDetailPanel);
    Details->setContentsMargins(0, 0, 0, 0);
    FWorkplaceFactorEdit = NewField(u"WorkplaceFactorEdit"_s, FDetailPanel, true);
    FPersonalFactorEdit = NewField(u"PersonalFactorEdit"_s, FDetailPanel, true);
    FIndirectFactorEdit = NewField(u"IndirectFactorEdit"_s, FDetailPanel, true);
    for (const auto& [Caption, Edit] : {std::pair{u"Arb.plads tid"_s, FWorkplaceFactorEdit},
                                        std::pair{u"Personlig tid"_s, FPersonalFactorEdit},
                                        std::pair{u"Indirekte tid"_s, FIndirectFactorEdit}}) {
        auto* Label = new QLabel(Caption, FDetailPanel);
        Label->setBuddy(Edit);
        Details->addWidget(Label);
        Details->addWidget(Edit);
    }
    Details->addStretch(1);
    Left->addWidget(FDetailPanel);
    FRightInfoPanel = new QWidget(FInfoPanel);
    FRightInfoPanel->setObjectName(u"RightInfoPanel"_s);
    auto* Right = new QFormLayout(FRightInfoPanel);
    Right->setContentsMargins(0, 0, 0, 0);
    FEnvironmentalAdditionEdit = NewField(u"EnvironmentalAdditionEdit"_s, FRightInfoPanel, true);
    FLabourHourPriceEdit = NewField(u"LabourHourPriceEdit"_s, FRightInfoPanel, false);
    Right->addRow(u"Samlet tillæg"_s, FEnvironmentalAdditionEdit);
    Right->addRow(u"Bet.faktor"_s, FLabourHourPriceEdit);
    Row->addWidget(FRightInfoPanel, 0, Qt::AlignTop);
    // textEdited comes from typing only, not from setText, so filling the field does not mark the
    // page as modified.
    connect(FLabourHourPriceEdit, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    // editingFinished comes on Enter and on leaving the field, also when nothing was typed, so the
    // handler has to cope with an unchanged price.
    connect(FLabourHourPriceEdit, &QLineEdit::editingFinished, this,
            [this] { RunCommand([this] { LabourHourPriceEditExit(); }); });
}

void TNodePieceworkViewForm::CreateGrid(QWidget* Parent)
{
    FGridPanel = new QWidget(Parent);
    FGridPanel->setObjectName(u"GridPanel"_s);
    auto* Layout = new QVBoxLayout(FGridPanel);
    Layout->setContentsMargins(0, 0, 0, 0);
    FItemsGrid = new QTableView(FGridPanel);
    FItemsGrid->setObjectName(u"ItemsGrid"_s);
    // Column widths and hiding apply to the sections the model supplies, so the model is set
    // before them.
    FItemsGrid->setModel(FItems);
    FItemsGrid->setItemDelegate(new TPieceworkDelegate(FItemsGrid));
    FItemsGrid->verticalHeader()->hide();
    FItemsGrid->verticalHeader()->setDefaultSectionSize(19);
    FItemsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FItemsGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FItemsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FItemsGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    FItemsGrid->setColumnWidth(TPieceworkModel::coName, 441);
    // The column is hidden in the view and not dropped from the model, so the TColumn values still
    // match the column numbers of clicked cells.
    FItemsGrid->setColumnHidden(TPieceworkModel::coTime, true);
    QHeaderView* Header = FItemsGrid->horizontalHeader();
    QPalette WorkSpace = Header->palette();
    WorkSpace.setColor(QPalette::Button, palette().color(QPalette::Dark));
    Header->setPalette(WorkSpace);
    Header->setMinimumHeight(32);
    // With this policy the grid builds its context menu from the actions added to it on the next
    // line.
    FItemsGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    FItemsGrid->addActions({FAddAction, FRemoveAction, FRemoveAllAction});
    Layout->addWidget(FItemsGrid);
    connect(FItemsGrid, &QTableView::clicked, this,
            [this](const QModelIndex& Index) { RunCommand([this, Index] { ItemsGridCellClick(Index); }); });
}

// A line gives a folder only if its subject is a module whose content is a folder. Other nodes
// give null, so callers test the result before using it.
TFolder* TNodePieceworkViewForm::Folder() const
{
    if (auto* Shown = InstantCast<TFolder>(Node()))
        return Shown;
    if (auto* Line = InstantCast<TLine>(Node()))
        if (auto* Module = InstantCast<TModule>(Line->Subject()))
            return InstantCast<TFolder>(Module->GetContent());
    return nullptr;
}

bool TNodePieceworkViewForm::Editable()
{
    return !GetReadOnly() && !InstantCast<TLine>(Node());
}

void TNodePieceworkViewForm::SetReadOnly(bool Value)
{
    // The base goes first because Editable() reads the read-only state it sets. The model keeps
    // its own copy of the answer and has to be told of each change.
    TNodeGridViewForm::SetReadOnly(Value);
    ApplyEditability();
    FItems->SetEditable(Editable());
}

void TNodePieceworkViewForm::ApplyEditability()
{
    TFolder* Shown = Folder();
    TProject* Owner = Shown ? Shown->GetProject() : nullptr;
    // The price is locked more often than the picker: in a labour-only project, or for a folder
    // without a project, the price is read-only while the picker stays open on an editable page.
    const bool Writable = Editable() && Owner && !Owner->IsLabourOnly();
    FLabourHourPriceEdit->setReadOnly(!Writable);
    QPalette Palette = FLabourHourPriceEdit->palette();
    // The open colour is read from the page, since the field's own palette may still be shaded
    // from an earlier call.
    Palette.setColor(QPalette::Base, Writable ? palette().color(QPalette::Base) : ShadeColor(1));
    FLabourHourPriceEdit->setPalette(Palette);
    FPicker->SetReadOnly(!Editable());
}

void TNodePieceworkViewForm::NodeChanged()
{
    // The sheet was built from the previous folder, so it goes before the base reacts to the new
    // node. DoRefresh builds the next one.
    FreeSheet();
    TNodeGridViewForm::NodeChanged();
    FItems->SetEditable(Editable());
    ApplyEditability();
}

void TNodePieceworkViewForm::DoRefresh(TLapTimer& Timer)
{
    FItems->SetEditable(Editable());
    ApplyEditability();
    LoadInfoPanel();
    Timer.BeginLap(u"RefreshAll"_s);
    // The sheet is built once, below, whatever the time factors did.
    FreeSheet();
    // With FSheet empty, RefreshTimeFactors skips its own Rebind even if the addition changed,
    // which leaves the single one below.
    RefreshTimeFactors();
    Rebind();
    Timer.EndLap();
}

void TNodePieceworkViewForm::LoadInfoPanel()
{
    TFolder* Shown = Folder();
    for (QWidget* Panel : {FInfoPanel, FGridPanel})
        Panel->setVisible(Shown != nullptr);
    // The count stays raised while the picker is filled, which makes both picker callbacks do
    // nothing.
    ++FLoading;
    const TInstantNotificationSuspender Quiet;
    if (Shown) {
        FPicker->SetEnvironmentType(Shown->GetEnvironmentType());
        // The order here is workplace, indirect, personal, whereas the folder's SetTimeFactors is
        // called with personal, indirect, workplace. The two must not be mixed up.
        FPicker->SetCustomFactors(Shown->GetWorkplaceTimeFactor(), Shown->GetIndirectTimeFactor(),
                                  Shown->GetPersonalTimeFactor());
        FLabourHourPriceEdit->setText(FormatFloat(u",0.00", Shown->GetLabourHourPrice()));
    } else {
        FPicker->SetEnvironmentType(nullptr);
        FPicker->ClearCustomFactors();
        FLabourHourPriceEdit->setText(FormatFloat(u",0.00", 0));
    }
    --FLoading;
    // Blue marks a price the folder holds itself. Shown is tested first because HasOwn needs a
    // real folder.
    SetTextColor(FLabourHourPriceEdit, Shown && HasOwn(*Shown, u"LabourHourPrice"_s));
}

void TNodePieceworkViewForm::RefreshTimeFactors()
{
    TFolder* Shown = Folder();
    FPicker->SetCustomized(Shown && Shown->HasOwnEnvironmentType());
    // Each entry ties a field to an attribute and a getter. The getter supplies the figure shown,
    // which may be inherited, while the attribute tells whether the folder has its own and the
    // text turns blue.
    const std::tuple<QLineEdit*, QString, double (TFolder::*)()> Factors[] = {
        {FWorkplaceFactorEdit, u"WorkplaceTimeFactor"_s, &TFolder::GetWorkplaceTimeFactor},
        {FPersonalFactorEdit, u"PersonalTimeFactor"_s, &TFolder::GetPersonalTimeFactor},
        {FIndirectFactorEdit, u"IndirectTimeFactor"_s, &TFolder::GetIndirectTimeFactor}};
    for (const auto& [Edit, Attribute, Value] : Factors) {
        Edit->setText(PercentText(Shown ? (Shown->*Value)() : 0));
        SetTextColor(Edit, Shown && HasOwn(*Shown, Attribute));
    }
    // The factor becomes a percentage on top of the base: 1.25 gives (1.25 - 1) * 100 = 25, and a
    // factor of 1 or no folder gives 0.
    const double Addition = Shown ? (Shown->TimeFactor() - 1) * 100 : 0;
    FEnvironmentalAdditionEdit->setText(PercentText(Addition));
    // A changed addition makes the figures of the current sheet out of date. Rebind does not call
    // back into this method, so storing FAddition afterwards causes no loop.
    if (Addition != FAddition && FSheet)
        Rebind();
    FAddition = Addition;
}

// The model lets go first, so that at no time does it point to a destroyed sheet. Calling this
// without a sheet does no harm.
void TNodePieceworkViewForm::FreeSheet()
{
    FItems->SetSheet(nullptr);
    FSheet.reset();
}

// Replaces the sheet and with it the row items, so callers carry a row number across this call and
// not an item pointer. Without a folder the page is left with no sheet.
void TNodePieceworkViewForm::Rebind()
{
    THourglass Hourglass;
    FreeSheet();
    TFolder* Shown = Folder();
    if (!Shown)
        return;
    // The sheet stays local until it is calculated. If Calculate throws, FSheet is still empty and
    // the model shows no half-finished rows.
    auto Sheet = std::make_unique<TPieceworkSheet>(Shown);
    Sheet->SetOnChange([this](TPieceworkSheet&) { FItems->RefreshRows(); });
    Sheet->Calculate();
    FSheet = std::move(Sheet);
    FItems->SetSheet(FSheet.get());
}

void TNodePieceworkViewForm::ApplyAndRefresh()
{
    // The extra labour factors are applied first, so that both the fields and the new sheet read
    // the folder as it is afterwards.
    if (TFolder* Shown = Folder())
        ApplyExtraLabourFactors(Shown);
    RefreshTimeFactors();
    Rebind();
}

// Recalculates the current sheet without replacing it, so a caller's item stays usable.
// RaiseNodeUpdated comes last, when the figures are already new.
void TNodePieceworkViewForm::AfterChange()
{
    MarkModified();
    if (FSheet)
        FSheet->Calculate();
    FItems->RefreshRows();
    RaiseNodeUpdated();
}

// Each caller runs this before AfterChange, so the calculation there no longer meets items the
// folder has dropped.
void TNodePieceworkViewForm::AfterExtraWork()
{
    if (TFolder* Shown = Folder())
        ApplyExtraLabourFactors(Shown);
    // The folder dropped items it no longer needs: the rows must not write into them.
    if (FSheet && !FSheet->HasExtraWork())
        FSheet->ClearAllExtraWorkItems();
}

void TNodePieceworkViewForm::EnvironmentTypeChanged()
{
    TFolder* Shown = Folder();
    TEnvironmentType* Chosen = FPicker->GetEnvironmentType();
    // Choosing the type the folder already has ends here, and the page is not marked as modified.
    if (!Shown || !Editable() || SameType(Chosen, Shown->GetEnvironmentType()))
        return;
    THourglass Hourglass;
    {
        // The braces end the suspension before ApplyAndRefresh, so it covers only the write and
        // AfterChange.
        const TInstantNotificationSuspender Quiet;
        Shown->SetEnvironmentType(Chosen);
        AfterChange();
    }
    ApplyAndRefresh();
}

void TNodePieceworkViewForm::EnvironmentTypeTimeFactorChanged()
{
    TFolder* Shown = Folder();
    if (!Shown || !Editable())
        return;
    THourglass Hourglass;
    bool Changed = false;
    {
        const TInstantNotificationSuspender Quiet;
        // With no custom factors in the picker, the folder's own are cleared, but only if it has
        // some and the picker's figures differ from the folder's. With custom factors,
        // SetTimeFactors itself reports whether anything changed.
        if (!FPicker->HasCustomFactors()) {
            Changed = Shown->HasOwnTimeFactors() && !FPicker->CustomFactorsMatchFolder(Shown);
            if (Changed)
                Shown->ClearTimeFactors();
        } else
            Changed = Shown->SetTimeFactors(FPicker->PersonalFactor(), FPicker->IndirectFactor(),
                                            FPicker->WorkplaceFactor());
        // An unchanged result skips both this block and ApplyAndRefresh, so the page is neither
        // marked as modified nor rebuilt.
        if (Changed) {
            AfterChange();
            Shown->Invalidate(true);
        }
    }
    if (Changed)
        ApplyAndRefresh();
}

void TNodePieceworkViewForm::LabourHourPriceEditExit()
{
    TFolder* Shown = Folder();
    if (!Shown || FLabourHourPriceEdit->isReadOnly())
        return;
    double Price = 0;
    try {
        Price = NumberOf(FLabourHourPriceEdit->text());
    } catch (const Exception&) {
        // What is no number changes nothing: the field shows the folder's price again.
        FLabourHourPriceEdit->setText(FormatFloat(u",0.00", Shown->GetLabourHourPrice()));
        return;
    }
    // A price equal to the folder's ends here, so leaving the field does not count as a change.
    if (Price == Shown->GetLabourHourPrice())
        return;
    THourglass Hourglass;
    Shown->SetLabourHourPrice(Price);
    AfterChange();
    // The price is read back from the folder instead of repeating the typed text. If 0 was stored,
    // HasOwn sees no own price, so the text loses its blue and the field shows whatever the folder
    // answers.
    FLabourHourPriceEdit->setText(FormatFloat(u",0.00", Shown->GetLabourHourPrice()));
    SetTextColor(FLabourHourPriceEdit, HasOwn(*Shown, u"LabourHourPrice"_s));
    Rebind();
}

// Item lives in the current sheet and comes from a call the model is still making, so the sheet is
// recalculated in place and not replaced.
void TNodePieceworkViewForm::ItemEdited(TPieceworkItem& Item)
{
    THourglass Hourglass;
    Item.CreateExtraWorkItem(Folder());
    AfterExtraWork();
    AfterChange();
}

void TNodePieceworkViewForm::ItemsGridCellClick(const QModelIndex& Index)
{
    TPieceworkItem* Item = FItems->ItemAt(Index.row());
    // Only the time adjustment cell of an extra work row reacts, and only where the model lets the
    // row be edited. Clicks elsewhere change nothing.
    if (Index.column() != TPieceworkModel::coIsTimeAdjustment || !Item || !Item->IsExtraWorkRow() ||
        !FItems->CanEditRow(*Item))
        return;
    THourglass Hourglass;
    Item->SetIsTimeAdjustment(!Item->IsTimeAdjustment());
    // The flag is set before the row is linked to the folder, and the folder is invalidated before
    // the sheet is calculated from it. AfterChange calculates once more, because AfterExtraWork
    // may have cleared items in between.
    Item->CreateExtraWorkItem(Folder());
    Folder()->Invalidate(true);
    FSheet->Calculate();
    FItems->RefreshRows();
    AfterExtraWork();
    AfterChange();
}

// Gives -1 when no cell is current. Callers pass that straight to ItemAt and test for a missing
// item.
int TNodePieceworkViewForm::CurrentRow() const
{
    return FItemsGrid->currentIndex().isValid() ? FItemsGrid->currentIndex().row() : -1;
}

void TNodePieceworkViewForm::SelectRow(int Row)
{
    // The row is clamped to what is left: after removing row 4 of rows 0 to 4, row 3 is selected,
    // and -1 becomes 0. The test for rows is needed because the upper bound would be -1 in an
    // empty grid.
    if (FItems->rowCount() > 0)
        FItemsGrid->setCurrentIndex(FItems->index(std::clamp(Row, 0, FItems->rowCount() - 1), 0));
}

void TNodePieceworkViewForm::AddCustomPieceworkItemActionExecute()
{
    // The method is public and can be called without the action, so it checks the enabled state
    // itself.
    if (!FAddAction->isEnabled() || !FSheet)
        return;
    TPieceworkItem* Added = FSheet->AddUserRow();
    if (!Added)
        return;
    // The new row must be linked to the folder before Rebind, since the next sheet is built from
    // the folder alone. Its index is taken while Added still exists.
    Added->CreateExtraWorkItem(Folder());
    const int Row = FSheet->IndexOf(Added);
    Rebind();
    SelectRow(Row);
}

void TNodePieceworkViewForm::RemoveCustomPieceworkItemActionExecute()
{
    TPieceworkItem* Item = FItems->ItemAt(CurrentRow());
    if (!FRemoveAction->isEnabled() || !Item)
        return;
    THourglass Hourglass;
    // The row number is kept because Rebind discards the items. Selecting the same number
    // afterwards lands on the row that moved up, or on the last one.
    const int Row = CurrentRow();
    Item->Delete();
    AfterExtraWork();
    Rebind();
    SelectRow(Row);
    AfterChange();
}

void TNodePieceworkViewForm::RemoveAllCustomPieceworkItemsActionExecute()
{
    TFolder* Shown = Folder();
    if (!FRemoveAllAction->isEnabled() || !Shown)
        return;
    THourglass Hourglass;
    // The folder is emptied first. AfterExtraWork can then detach the old rows before AfterChange
    // calculates them, and Rebind finally builds the sheet without them.
    Shown->ClearPiecework();
    AfterExtraWork();
    AfterChange();
    Rebind();
}

void TNodePieceworkViewForm::UpdateActions()
{
    TNodeGridViewForm::UpdateActions();
    const bool CanEdit = Editable() && FSheet;
    const TPieceworkItem* Item = FItems->ItemAt(CurrentRow());
    FAddAction->setEnabled(CanEdit);
    FRemoveAllAction->setEnabled(CanEdit);
    // At least one user row has to remain: with two the action is enabled, with one it is not.
    // CanEdit comes first since it also guarantees that FSheet exists.
    FRemoveAction->setEnabled(CanEdit && Item && Item->IsExtraWorkRow() && Item->CanDelete() &&
                              FSheet->UserRowCount() > 1);
}

void TNodePieceworkViewForm::UpdateEditActions()
{
    // The base method is not called, so its own rules cannot enable these actions here.
    for (QAction* Unused :
         {EditCutAction(), EditCopyAction(), EditPasteAction(), EditDeleteAction(), EditToggleAction()})
        Unused->setEnabled(false);
}

bool TNodePieceworkViewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ClientPanel() && Event->type() == QEvent::Resize)
        ClientPanelResize();
    // The resize is only observed; the event goes on to the base, whose answer decides whether it
    // is swallowed.
    return TNodeGridViewForm::eventFilter(Watched, Event);
}

// The time factors need room: below 600 pixels they give way to the grid.
void TNodePieceworkViewForm::ClientPanelResize()
{
    const int Width = ClientPanel()->width();
    // The right panel is 137 pixels wide until the page passes 779, then takes all further width:
    // a page of 700 gives 137, one of 1000 gives 358.
    FRightInfoPanel->setFixedWidth(std::max(137, Width - 642));
    FDetailPanel->setVisible(Width >= 600);
}
