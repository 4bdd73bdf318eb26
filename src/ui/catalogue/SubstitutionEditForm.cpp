/*
 * Runs the dialog in which a substitution basis is edited: a grid writes straight into the items
 * of the basis through the exposer that the base form supplies. That exposer stands on the basis
 * but lists the contents of its item container, so its subject is the basis and its current object
 * is the focused row. Keys, clicks and buttons end in commands run through RunCommand, and those
 * that move, save, export or add rows first call CheckBrowseMode, so that a half-typed row is
 * settled before the items are reordered or written. A failed key entry comes back through the
 * exposer's error hook, which either shows the message or opens the subject lookup.
 */
#include "ui/catalogue/SubstitutionEditForm.h"

#include "ui/catalogue/CatalogueImages.h"
#include "ui/catalogue/SubjectLookupForm.h"

#include "Common/Agents/Substitution.h"
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/FileDialogs.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantExposer.h"
#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the stored DirectionType value, so the order is fixed: 0 is both ways, 1 forward
// only, 2 backward only. The click handler's modulus and the range test in OnGetText depend on
// there being three.
const QString DirectionTexts[] = {u"Begge veje"_s, u"Kun fremad"_s, u"Kun tilbage"_s};

// Swaps the last extension and keeps the folder. completeBaseName cuts at the last dot, so
// "C:/data/basis.v2.sub" with "csv" gives "C:/data/basis.v2.csv"; a bare "basis.sub" gives
// "./basis.csv", because the path of a name without a folder is ".".
QString WithExtension(const QString& FileName, const QString& Extension)
{
    // An unnamed basis must stay unnamed; without this test the empty name would still gain a
    // separator and an extension and be suggested in the dialog.
    if (FileName.isEmpty())
        return {};
    const QFileInfo Info(FileName);
    return Info.path() + u'/' + Info.completeBaseName() + u'.' + Extension;
}

} // namespace

// The hooks on the exposer are set before CreateGrid attaches it to the grid, so they are in place
// when the grid starts to use its fields.
TSubstitutionEditForm::TSubstitutionEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
    , FSubstitutionGrid(new TTrenqoDBGrid(EditPanel()))
    , FMoveUpAction(new QAction(u"Flyt op"_s, this))
    , FMoveDownAction(new QAction(u"Flyt ned"_s, this))
    , FSaveAction(new QAction(u"&Gem..."_s, this))
    , FExportAction(new QAction(u"Eksportér"_s, this))
{
    setWindowTitle(u"Erstatningsgrundlag"_s);
    // With this hint cleared the window can be resized on Windows, which gives the wide caption
    // columns room.
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    resize(640, 360);
    // The default dialog turns a cancelled choice into an empty name, the one value that
    // SaveActionExecute and ExportActionExecute test for. A replacement set from outside has to
    // keep to that.
    AskSaveFileName = [this](const QString& Filter, const QString& FileName) {
        const std::optional<TSaveFileChoice> Choice =
            AskSaveFile(this, {.Filter = Filter, .FileName = FileName});
        return Choice ? Choice->FileName : QString();
    };
    TInstantExposer& Items = SubjectExposer();
    // The object class is that of the rows, not of the edited basis: in Content mode the exposer
    // lists the objects in the "Items" container of its subject.
    Items.SetObjectClass(&TSubstitutionItem::staticMetaObject);
    Items.SetMode(TInstantExposerMode::Content);
    Items.SetContainerName(u"Items"_s);
    Items.OnInitField = [this](TInstantExposer&, TInstantField& Field) {
        InitKeyField(Field);
    };
    Items.OnFieldError = [this](TInstantExposer&, const Exception& Error, TInstantField* Field,
                                bool& Handled) {
        FieldError(Error, Field, Handled);
    };
    CreateGrid();
    CreateActions();
}

TSubstitutionEditForm::~TSubstitutionEditForm() = default;

const QMetaObject* TSubstitutionEditForm::EditedClass()
{
    return &TSubstitution::staticMetaObject;
}

void TSubstitutionEditForm::CreateGrid()
{
    auto* Layout = new QVBoxLayout(EditPanel());
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->addWidget(FSubstitutionGrid);
    TTrenqoDBGrid& Grid = *FSubstitutionGrid;
    Grid.SetBehaviour(TTrenqoCustomGrid::gbEditing | TTrenqoCustomGrid::gbEnterThrough |
                      TTrenqoCustomGrid::gbAutoSort);
    Grid.SetAutoWidth(true);
    Grid.AddColumn(u"FromKey"_s, u"Fra"_s);
    Grid.AddColumn(u"FromSubject.Caption"_s, u"Tekst"_s);
    Grid.AddColumn(u"ToKey"_s, u"Til"_s);
    Grid.AddColumn(u"ToSubject.Caption"_s, u"Tekst"_s);
    // The captions come from the subjects that the two keys refer to, so they are closed to
    // editing and greyed; a different text appears by changing the key beside them.
    for (const QString& Caption : {u"FromSubject.Caption"_s, u"ToSubject.Caption"_s}) {
        TTrenqoGridColumn* Column = Grid.ColumnByField(Caption);
        Column->SetReadOnly(true);
        Column->SetDisableEditor(true);
        Column->SetColor(QColor(0xEB, 0xEB, 0xEB));
    }
    // The header is left empty because the column is narrow and shows an image; the chooser
    // caption gives it a name where columns are picked. Its editor is disabled since a click
    // changes the value.
    TTrenqoGridColumn* Direction = Grid.AddColumn(u"DirectionType"_s, QString());
    Direction->SetChooserCaption(u"Retning"_s);
    Direction->SetMinWidth(44);
    Direction->SetDisableEditor(true);
    Direction->OnGetText = [](TTrenqoGridColumn&, const QModelIndex& Node, const QString& Text) {
        Q_UNUSED(Node);
        const int Value = Text.toInt();
        // A value outside 0 to 2 is shown as its raw text instead of reading past the end of the
        // array.
        return Value >= 0 && Value < 3 ? DirectionTexts[Value] : Text;
    };
    // The image is chosen from the raw value under ValueRole, not from the display text, which
    // OnGetText has already turned into words.
    Direction->OnGetImage = [](TTrenqoGridColumn&, const QModelIndex& Node) {
        return DirectionImage(Node.data(TInstantExposer::ValueRole).toInt());
    };
    // A click on the direction steps it on to the next of the three.
    Grid.OnCellClick = [this](TTrenqoDBGrid& Sender, const QPoint&, const QModelIndex& Node, int, bool&) {
        TTrenqoGridColumn* Column = Sender.ColumnAt(Node.column());
        // The handler receives clicks from all columns, so it leaves unless the direction was hit,
        // and a read-only form must not change by a click either.
        if (!Column || Column->FieldName() != u"DirectionType"_s || GetReadOnly())
            return;
        RunCommand([this] {
            TInstantField& Field = SubjectExposer().FieldByName(u"DirectionType"_s);
            // Steps round the three values: 0 to 1, 1 to 2, and 2 back to 0, since (2 + 1) % 3 is
            // 0.
            Field.SetValue((Field.Value().toInt() + 1) % 3);
        });
    };
    Grid.SetDataSet(&SubjectExposer());
    // Limits the exposer to fields that a column uses. Grid is a reference to the widget itself,
    // so the capture stays valid after this method returns, for as long as the widget lives.
    SubjectExposer().OnIncludeField = [&Grid](const QString& Name) {
        return Grid.UsesField(Name);
    };
    // The form sees the grid's key presses before the grid does, which lets GridKeyPress take over
    // Down, Insert and the other row keys.
    Grid.installEventFilter(this);
}

void TSubstitutionEditForm::CreateActions()
{
    FMoveUpAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    FMoveDownAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    FSaveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FSaveAction->setToolTip(u"Gem"_s);
    // The cast relies on the base form laying out its button panel horizontally. Counting Position
    // up from 0 puts the four buttons, in list order, to the left of those already there.
    auto* Buttons = static_cast<QHBoxLayout*>(ButtonPanel()->layout());
    int Position = 0;
    for (QAction* Action : {FMoveUpAction, FMoveDownAction, FSaveAction, FExportAction}) {
        Action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only when its action belongs to a widget. Adding it to the form, with
        // the window context, makes Ctrl+Up and the others work while the grid has the focus.
        addAction(Action);
        auto* Button = new QToolButton(ButtonPanel());
        Button->setDefaultAction(Action);
        Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Button->setFixedHeight(25);
        Buttons->insertWidget(Position++, Button, 0, Qt::AlignTop);
    }
    connect(FMoveUpAction, &QAction::triggered, this,
            [this] { RunCommand([this] { MoveUpActionExecute(); }); });
    connect(FMoveDownAction, &QAction::triggered, this,
            [this] { RunCommand([this] { MoveDownActionExecute(); }); });
    connect(FSaveAction, &QAction::triggered, this, [this] { RunCommand([this] { SaveActionExecute(); }); });
    connect(FExportAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ExportActionExecute(); }); });
}

void TSubstitutionEditForm::InitKeyField(TInstantField& Field)
{
    const QString Name = Field.FieldName();
    // Picks out FromKey and ToKey by their ending; the caption and direction fields keep their
    // standard text.
    if (!Name.endsWith(u"Key"_s))
        return;
    // Shown as the subject's display number, edited as the stored one.
    const bool From = Name.startsWith(u"From"_s);
    // From is captured by value, so each of the two key fields carries its own side after this
    // method has ended.
    Field.OnGetText = [From](const TInstantField& Self, TInstantObject* Object, bool DisplayText) {
        auto* Item = InstantCast<TSubstitutionItem>(Object);
        // The text for editing, and the text of a row without an item, take the default path.
        // Returning the display number here would put it into the editor in place of the stored
        // number.
        if (!DisplayText || !Item)
            return Self.DefaultText(Object, DisplayText);
        return From ? Item->DisplayFromNumber() : Item->DisplayToNumber();
    };
}

// Returning true ends the event, so a handled key does not also move or edit in the grid. In a
// read-only form the keys skip GridKeyPress and keep their ordinary meaning.
bool TSubstitutionEditForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FSubstitutionGrid && Event->type() == QEvent::KeyPress && !GetReadOnly() &&
        GridKeyPress(*static_cast<QKeyEvent*>(Event)))
        return true;
    return TCustomEditForm::eventFilter(Watched, Event);
}

bool TSubstitutionEditForm::GridKeyPress(const QKeyEvent& Key)
{
    // Keys on the numeric keypad carry an extra modifier; with it masked out, its arrows, Insert
    // and Delete match the same tests as the others.
    const Qt::KeyboardModifiers Modifiers = Key.modifiers() & ~Qt::KeypadModifier;
    const TInstantExposer& Items = SubjectExposer();
    // RecNo counts from 0: with three rows the last is 2, and 2 >= 3 - 1 holds. An empty grid
    // counts as being on the last row, so Down creates the first item. On other rows Down falls
    // through and the grid moves as usual.
    const bool OnLastRow = Items.RecordCount() == 0 || Items.RecNo() >= Items.RecordCount() - 1;
    if (Modifiers == Qt::NoModifier && Key.key() == Qt::Key_F4)
        RunCommand([this] { LookupKeyCell(); });
    else if (Modifiers == Qt::NoModifier && Key.key() == Qt::Key_Insert)
        RunCommand([this] { NewItem(false); });
    else if (Modifiers == Qt::NoModifier && Key.key() == Qt::Key_Down && OnLastRow)
        RunCommand([this] { NewItem(true); });
    else if (Modifiers == Qt::ControlModifier && Key.key() == Qt::Key_Delete)
        RunCommand([this] { DeleteCurrentItem(); });
    else
        return false;
    return true;
}

void TSubstitutionEditForm::NewItem(bool Append)
{
    TInstantExposer& Items = SubjectExposer();
    // A new row nothing was typed into is the row to type into.
    TSubstitutionItem* Typed = CurrentItem();
    // Pressing Down or Insert repeatedly therefore does not pile up blank rows. Both numbers must
    // be empty; with one of them typed, the row is settled below and a further one is made.
    if (Items.State() == TInstantDataSetState::Insert && Typed && Typed->FromNumber().isEmpty() &&
        Typed->ToNumber().isEmpty())
        return;
    Items.CheckBrowseMode();
    if (Append)
        Items.Append();
    else
        Items.Insert();
    // Typing starts in the "from" number whichever column had the focus. The column's section is
    // looked up through the grid instead of using a fixed index.
    TTrenqoGridColumn* From = FSubstitutionGrid->ColumnByField(u"FromKey"_s);
    FSubstitutionGrid->setCurrentIndex(
        FSubstitutionGrid->NodeOfRecord(Items.RecNo(), FSubstitutionGrid->SectionOf(From)));
}

void TSubstitutionEditForm::DeleteCurrentItem()
{
    // Ctrl+Del in an empty grid has no current item, and Delete is then not called.
    if (CurrentItem())
        SubjectExposer().Delete();
}

TSubstitution* TSubstitutionEditForm::Substitution()
{
    return InstantCast<TSubstitution>(SubjectExposer().Subject());
}

TSubstitutionItem* TSubstitutionEditForm::CurrentItem()
{
    return InstantCast<TSubstitutionItem>(SubjectExposer().CurrentObject());
}

TInstantObject* TSubstitutionEditForm::DoGetSubject()
{
    return SubjectExposer().Subject();
}

// Created at the first lookup and kept for the later ones. The unique_ptr owns it, although the
// form is also passed as its parent.
TSubjectLookupForm& TSubstitutionEditForm::LookupForm()
{
    if (!FLookupForm)
        FLookupForm = CreateForm<TSubjectLookupForm>(this);
    return *FLookupForm;
}

void TSubstitutionEditForm::UpdateControls()
{
    TCustomEditForm::UpdateControls();
    UpdateCaption();
}

void TSubstitutionEditForm::UpdateCaption()
{
    setWindowTitle(u"Erstatningsgrundlag - "_s + (Substitution() ? Substitution()->Caption() : QString()));
}

void TSubstitutionEditForm::UpdateActions()
{
    TCustomEditForm::UpdateActions();
    TSubstitutionItem* Item = CurrentItem();
    // Without an item the index is -1 and both moves are disabled. With three items, index 0
    // allows only down and index 2 only up, since 2 < 3 - 1 is false. MoveCurrentItem does not
    // test the ends itself and relies on this.
    const int Index = Item ? Item->GetIndex() : -1;
    FMoveUpAction->setEnabled(Item && Index > 0);
    FMoveDownAction->setEnabled(Item && Substitution() && Index < Substitution()->Count() - 1);
}

void TSubstitutionEditForm::MoveCurrentItem(int Offset)
{
    TSubstitutionItem* Item = CurrentItem();
    if (!Item)
        return;
    // The pending edit is settled first, so that the row being typed is not caught between two
    // positions.
    SubjectExposer().CheckBrowseMode();
    // Keeps the item alive while it changes place in its container and the exposer rereads the
    // rows.
    const TInstantPtr<TInstantObject> Held(Item);
    Item->MoveTo(Item->GetIndex() + Offset);
    SubjectExposer().Refresh();
    // The focus follows the item, so pressing Ctrl+Up again carries the same one further.
    SubjectExposer().GotoObject(Item);
}

void TSubstitutionEditForm::MoveUpActionExecute()
{
    MoveCurrentItem(-1);
}

void TSubstitutionEditForm::MoveDownActionExecute()
{
    MoveCurrentItem(1);
}

void TSubstitutionEditForm::SaveActionExecute()
{
    TSubstitution* Basis = Substitution();
    if (!Basis)
        return;
    const QString Filter = FileFilterItem(u"Erstatningsgrundlag"_s, u"sub"_s) + u'|' +
                           FileFilterItem(u"Dovrik 98 Erstatningsgrundlag"_s, u"pms"_s);
    const QString FileName = AskSaveFileName(Filter, Basis->FileName());
    // Cancel leaves before CheckBrowseMode, so a row still being typed stays open in its editor.
    // After a choice the row is settled first, and the file then includes it.
    if (FileName.isEmpty())
        return;
    SubjectExposer().CheckBrowseMode();
    Basis->SaveToFile(FileName);
    // The title shows the caption of the basis, which is read again after the save.
    UpdateCaption();
}

void TSubstitutionEditForm::ExportActionExecute()
{
    TSubstitution* Basis = Substitution();
    if (!Basis)
        return;
    // Suggests the basis's own name with the extension changed, so "basis.sub" is offered as
    // "basis.csv". An unnamed basis gives an empty suggestion.
    const QString FileName =
        AskSaveFileName(FileFilterItem(u"CSV"_s, u"csv"_s), WithExtension(Basis->FileName(), u"csv"_s));
    if (FileName.isEmpty())
        return;
    SubjectExposer().CheckBrowseMode();
    Basis->ExportToCsv(FileName);
    UserInteraction().ShowMessage(u"Eksport blev udført til "_s + FileName);
}

void TSubstitutionEditForm::LookupKeyCell()
{
    TTrenqoGridColumn* Column = FSubstitutionGrid->FocusedColumn();
    // F4 does nothing in the caption and direction columns or without a row.
    if (!Column || !Column->FieldName().endsWith(u"Key"_s) || !CurrentItem())
        return;
    TInstantField& Field = SubjectExposer().FieldByName(Column->FieldName());
    TSubjectLookupForm& Lookup = LookupForm();
    Lookup.SetSearchText(Field.AsString());
    // The number is written through the field, like typed text, so the dependent caption and the
    // error hook take part as they do for an ordinary entry.
    if (Lookup.Execute() && Lookup.Subject())
        Field.SetAsString(Lookup.Subject()->GetNumber());
}

void TSubstitutionEditForm::FieldError(const Exception& Error, TInstantField* Field, bool& Handled)
{
    const auto* NotFound = dynamic_cast<const ESubjectNotFound*>(&Error);
    // Other errors, and a missing subject reported without a field to receive the answer, end as a
    // message. They are marked handled because the user has then been told.
    if (!NotFound || !Field) {
        UserInteraction().ShowError(Error.Message());
        Handled = true;
        return;
    }
    // The user asked for the nearest subject: the lookup searched at once; Cancel leaves the cell.
    Handled = true;
    TSubjectLookupForm& Lookup = LookupForm();
    // LookupSubject starts from the number that was not found, carried by the exception, rather
    // than from the cell's text as in LookupKeyCell.
    if (Lookup.LookupSubject(NotFound->Number()) && Lookup.Subject())
        Field->SetAsString(Lookup.Subject()->GetNumber());
}
