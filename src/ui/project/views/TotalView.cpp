/*
 * Shows a folder's factor totals in an upper grid and the list of its factors in a lower one, and
 * lets the user change rates, amounts and contribution flags. A change of node empties both grids,
 * and DoRefresh fills them again unless edit mode is on. Typed text passes the exposer's field
 * handlers into a TFactorTotalRow, and the post queues Edited, which marks the page modified and
 * shows the rows anew. FInserting is set from the start of an insert until it is posted, cancelled
 * or swept away by a rebuild, and opens the editor meanwhile. Commands check edit mode and
 * read-only state before they touch a row.
 */
#include "ui/project/views/TotalView.h"

#include "ui/project/dialogs/PercentText.h"
#include "ui/project/views/ExplorerImages.h"

#include "Common/AbacusFactor.h"
#include "Common/AbacusFolder.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Summaries/FactorSummary.h"
#include "Common/Trenqo/Controls/DrawnImage.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantComputedField.h"
#include "platform/binding/InstantExposer.h"
#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString ContextTypeField = u"FactorContextType"_s;

// Field has to be a property of TFactorTotalRow that TFactorTotalRows::ColumnOf knows too, or the
// cell is treated as coOther and loses its display and edit rules.
struct TTotalColumn
{
    const char16_t* Field;
    const char16_t* Caption;
    int Width;
    const char16_t* Format;
    bool TabStop;
};

// The totals grid's columns in their designed order. A rate is a percentage already: "%" only
// follows it.
const TTotalColumn TotalColumns[] = {
    {u"Text", u"Tekst", 200, u"", true},
    {u"IsContribution", u"DB", 24, u"", true},
    {u"ArticleRate", u"Mat.sats", 80, u"0.00%", true},
    {u"ArticleFactor", u"Mat.faktor", 80, u"0.000", false},
    {u"ArticleAmount", u"Mat.pris", 80, u",0.00", false},
    {u"LabourRate", u"Arb.sats", 80, u"0.00%", true},
    {u"LabourFactor", u"Arb.faktor", 80, u"0.000", false},
    {u"LabourAmount", u"Arb.pris", 80, u",0.00", false},
    {u"SumAmount", u"Sum pris", 80, u",0.00", false},
};

const TFactor* FactorOf(TInstantObject& Entry)
{
    // Null for an entry of another class as well as for one without a factor, so callers need a
    // single test.
    const auto* Row = InstantCast<TFactorSummaryEntry>(&Entry);
    return Row ? Row->Factor() : nullptr;
}

// The factor list's columns read the entry's factor.
void RegisterFactorFields()
{
    static const bool Registered = [] {
        const auto Register = [](const QString& Name, QMetaType Type,
                                 std::function<QVariant(const TFactor&)> Read) {
            // Read is captured by copy because the registered field outlives this call. An entry
            // without a factor yields an empty value.
            InstantRegisterComputedField(
                {&TFactorSummaryEntry::staticMetaObject, Name, Type, [Read](TInstantObject& Entry) {
                     const TFactor* Factor = FactorOf(Entry);
                     return Factor ? Read(*Factor) : QVariant();
                 }});
        };
        const QMetaType Text = QMetaType::fromType<QString>();
        Register(u"FactorPath"_s, Text, [](const TFactor& Factor) { return Factor.Path(); });
        Register(u"FactorContextCaption"_s, Text,
                 [](const TFactor& Factor) { return Factor.GetContextCaption(); });
        Register(u"FactorTypeName"_s, Text,
                 [](const TFactor& Factor) { return Factor.GetFactorTypeName(); });
        Register(u"FactorValue"_s, QMetaType::fromType<double>(),
                 [](const TFactor& Factor) { return Factor.Value(); });
        // Registered apart from the others because it needs a value even without a factor:
        // ContextImageIndex then gives 3, the grey ring.
        InstantRegisterComputedField({&TFactorSummaryEntry::staticMetaObject, ContextTypeField,
                                      QMetaType::fromType<int>(), [](TInstantObject& Entry) {
                                          return QVariant(TNodeTotalViewForm::ContextImageIndex(&Entry));
                                      }});
        return true;
    }();
    (void)Registered;
}

// A tag with a percent sign: the factor of a discount group.
void DrawDiscountGroup(QPainter& Painter)
{
    Painter.setPen(QColor(0x8A, 0x5A, 0x10));
    Painter.setBrush(QColor(0xF0, 0xC0, 0x50));
    const QPointF Tag[] = {{1.5, 8}, {6, 2.5}, {14.5, 2.5}, {14.5, 13.5}, {6, 13.5}};
    Painter.drawPolygon(Tag, 5);
    QFont Font = Painter.font();
    Font.setPixelSize(9);
    Font.setBold(true);
    Painter.setFont(Font);
    Painter.drawText(QRect(5, 2, 10, 12), Qt::AlignCenter, u"%"_s);
}

// A grey ring: a factor whose context is none of the others.
void DrawOtherContext(QPainter& Painter)
{
    Painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
    Painter.drawEllipse(QRectF(4, 4, 8, 8));
}

QIcon ContextImage(int Index)
{
    // The numbers are those ContextImageIndex returns, so both switches have to change together.
    switch (Index) {
    case 0:
        return TExplorerImages::Icon(0);
    case 1:
        return QIcon(DrawnImage(DrawDiscountGroup));
    case 2:
        return TExplorerImages::Icon(TExplorerImages::FirstLineImage);
    default:
        return QIcon(DrawnImage(DrawOtherContext));
    }
}

} // namespace

TNodeTotalViewForm::TNodeTotalViewForm(QWidget* Parent)
    : TNodeGridViewForm(Parent)
    , FTotalExposer(new TInstantExposer(this))
    , FFactorExposer(new TInstantExposer(this))
{
    // Comes before CreateFactorGrid, which opens an exposer on these fields.
    RegisterFactorFields();
    setWindowTitle(u"Grundlag"_s);
    // The page's Delete and Ctrl+Delete remove rates: the grid base's Edit actions do nothing here.
    for (QAction* Unused : {EditCutAction(), EditCopyAction(), EditPasteAction(), EditDeleteAction()})
        Unused->setShortcut({});
    FTotalAddAction =
        NewTotalAction(u"&Tilføj sats"_s, Qt::Key_Insert, &TNodeTotalViewForm::TotalAddActionExecute);
    FTotalRemoveAction =
        NewTotalAction(u"&Fjern sats"_s, Qt::Key_Delete, &TNodeTotalViewForm::TotalRemoveActionExecute);
    FTotalRemoveAllAction = NewTotalAction(u"&Slet faktor"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                           &TNodeTotalViewForm::TotalRemoveAllActionExecute);
    FDeleteFactorAction = NewTotalAction(u"&Fjern"_s, {}, &TNodeTotalViewForm::DeleteFactorActionExecute);
    // The cast holds only while the top panel is laid out by a QHBoxLayout. The buttons go in from
    // position 1, after the first item already there, in the order of the list.
    auto* Tools = static_cast<QHBoxLayout*>(TopPanel()->layout());
    int Position = 1;
    for (QAction* Shown : {FTotalAddAction, FTotalRemoveAction, FTotalRemoveAllAction}) {
        auto* Button = new QToolButton(TopPanel());
        Button->setDefaultAction(Shown);
        Button->setAutoRaise(true);
        Tools->insertWidget(Position++, Button);
    }

    auto* Layout = new QVBoxLayout(ClientPanel());
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Splitter = new QSplitter(Qt::Vertical, ClientPanel());
    Splitter->setObjectName(u"GridSplitter"_s);
    Layout->addWidget(Splitter);
    // The splitter takes its children in order of creation, which puts the totals above the factor
    // panel.
    CreateTotalGrid(Splitter);
    auto* FactorPanel = new QWidget(Splitter);
    FactorPanel->setObjectName(u"FactorPanel"_s);
    auto* FactorLayout = new QVBoxLayout(FactorPanel);
    FactorLayout->setContentsMargins(0, 0, 0, 0);
    auto* Header = new QLabel(u"Overstyringer"_s, FactorPanel);
    QFont Bold = Header->font();
    Bold.setBold(true);
    Header->setFont(Bold);
    FactorLayout->addWidget(Header);
    CreateFactorGrid(FactorPanel);
    FactorLayout->addWidget(FFactorGrid);
}

TNodeTotalViewForm::~TNodeTotalViewForm()
{
    // Each grid lets go of its exposer before that is closed. The exposers have the form as parent
    // and so outlive its members: closing them here ends their use of the row lists while those
    // still exist.
    FTotalGrid->SetDataSet(nullptr);
    FTotalExposer->Close();
    FFactorGrid->SetDataSet(nullptr);
    FFactorExposer->Close();
}

QAction* TNodeTotalViewForm::NewTotalAction(const QString& Caption, const QKeySequence& Shortcut,
                                            void (TNodeTotalViewForm::*Handler)())
{
    return NewPageAction(Caption, Shortcut, [this, Handler] { (this->*Handler)(); });
}

void TNodeTotalViewForm::CreateTotalGrid(QWidget* Parent)
{
    FTotalGrid = new TTrenqoDBGrid(Parent);
    FTotalGrid->setObjectName(u"TotalGrid"_s);
    FTotalGrid->SetKeyFieldName(u"Self"_s);
    // Starts without gbEditing, which EditModeChanged adds and takes away.
    FTotalGrid->SetBehaviour(TTrenqoCustomGrid::gbEnterShowEditor);
    for (const TTotalColumn& Spec : TotalColumns) {
        const QString Field = QString::fromUtf16(Spec.Field);
        TTrenqoGridColumn* Column = FTotalGrid->AddColumn(Field, QString::fromUtf16(Spec.Caption));
        Column->setObjectName(u"TotalGrid"_s + Field + u"Column"_s);
        Column->SetWidth(Spec.Width);
        Column->SetDisplayFormat(QString::fromUtf16(Spec.Format));
        Column->SetTabStop(Spec.TabStop);
        Column->SetColor(Qt::white);
        if (TFactorTotalRows::ColumnOf(Field) != TFactorTotalRows::coText)
            Column->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The text arrives already formatted by the column's display format. The row rules may
        // blank it or add to it, and a record without an item keeps it as it is.
        Column->OnGetText = [this](TTrenqoGridColumn& Shown, const QModelIndex& Node, const QString& Text) {
            TFactorTotalItem* Item = ItemAt(FTotalGrid->RecordOf(Node));
            return Item ? FTotals.Text(*Item, TFactorTotalRows::ColumnOf(Shown.FieldName()), Text) : Text;
        };
    }
    FTotalGrid->ColumnByField(u"IsContribution"_s)->SetSizable(false);
    FTotalGrid->OnCustomDrawCell = [this](TTrenqoCustomGrid&, TTrenqoCellDraw& Draw) {
        if (TFactorTotalItem* Item = ItemAt(FTotalGrid->RecordOf(Draw.Node)))
            FTotals.Draw(Draw, *Item, ColumnOf(Draw.Node), EditMode());
    };
    FTotalGrid->OnEditing = [this](TTrenqoCustomGrid&, const QModelIndex& Node, bool& Allow) {
        const TFactorTotalItem* Item = ItemAt(FTotalGrid->RecordOf(Node));
        // An insert under way wins over the other tests, so the editor of the new row's text can
        // open whatever CanEdit says of that row.
        Allow =
            FInserting || (Item && EditMode() && !GetReadOnly() && FTotals.CanEdit(*Item, ColumnOf(Node)));
    };
    FTotalGrid->OnCellClick = [this](TTrenqoDBGrid&, const QPoint&, const QModelIndex& Node, int,
                                     bool& Continue) {
        // A click that turned a flag over is used up here; any other goes on to the grid.
        Continue = !TotalGridCellClick(Node);
    };
    auto* Menu = new QMenu(this);
    Menu->setObjectName(u"TotalGridMenu"_s);
    Menu->addActions({FTotalAddAction, FTotalRemoveAction, FTotalRemoveAllAction});
    FTotalGrid->SetPopupMenu(Menu);
    connect(Menu, &QMenu::aboutToShow, this, [this] { RunCommand([] {}); });
    // Without tracking, move events arrive only while a button is held, and the cursor in
    // eventFilter would not follow the mouse. The filter sits on the viewport because that is the
    // widget receiving them.
    FTotalGrid->setMouseTracking(true);
    FTotalGrid->viewport()->installEventFilter(this);
    // Comes after the columns are made, because the exposer asks the grid which fields it uses.
    ConnectTotalExposer();
    FTotalGrid->SetAutoWidth(GridAutoWidthAction()->isChecked());
    // A new row that got no text is not kept.
    connect(FTotalGrid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // The editor also closes after a text was accepted. AfterPostField has posted the row by
        // then, so the state is no longer Insert and nothing is cancelled.
        if (FTotalExposer->State() == TInstantDataSetState::Insert)
            RunCommand([this] { FTotalExposer->Cancel(); });
    });
}

void TNodeTotalViewForm::ConnectTotalExposer()
{
    FTotalExposer->SetObjectClass(&TFactorTotalRow::staticMetaObject);
    FTotalExposer->SetMode(TInstantExposerMode::Content);
    FTotalExposer->SetAutoApply(true);
    FTotalExposer->OnIncludeField = [this](const QString& Name) {
        return GridUsesField(*FTotalGrid, Name);
    };
    FTotalExposer->OnInitField = [this](TInstantExposer&, TInstantField& Field) {
        const TFactorTotalRows::TColumn Column = TFactorTotalRows::ColumnOf(Field.FieldName());
        if (Column == TFactorTotalRows::coIsContribution) {
            // The box turns over by a click of its own, never by the grid.
            Field.SetReadOnly(true);
        } else if (Column == TFactorTotalRows::coText) {
            // The text is stored without surrounding blanks. For a new row EAbort stops the write,
            // so the row is not posted and goes when the editor closes.
            Field.OnSetText = [this](TInstantField& Text, const QString& Typed) {
                // A new row needs its text.
                if (FInserting && Typed.trimmed().isEmpty())
                    throw EAbort();
                Text.SetValue(Typed.trimmed());
            };
        } else if (Field.Kind() == TInstantFieldKind::Float) {
            // Numbers take their own way in, because a sum has to ask for its part before it is
            // written.
            Field.OnSetText = [this](TInstantField& Number, const QString& Typed) {
                SetNumberText(Number, Typed);
            };
        }
    };
    // EAbort refuses the edit without a message, also when it is started by something other than
    // the grid's editor.
    FTotalExposer->BeforeEdit = [this](TInstantExposer&) {
        if (!EditMode())
            throw EAbort();
    };
    FTotalExposer->BeforeInsert = [this](TInstantExposer&) {
        const TFactorTotalItem* Item = CurrentItem();
        // The same conditions enable the add action in UpdateActions; keep the two in step.
        if (!EditMode() || GetReadOnly() || !Item || !Item->CanRemove())
            throw EAbort();
        // The new row takes the level of the row it is added at. It is kept here for
        // OnCreateObject, which makes the row.
        FInsertLevel = Item->Level();
        FInserting = true;
    };
    FTotalExposer->OnCreateObject = [this](TInstantExposer&) {
        return FTotals.NewDetailRow(FInsertLevel);
    };
    FTotalExposer->AfterPostField = [](TInstantExposer& Exposer, TInstantField&) {
        // The text of a new row makes it a row.
        if (Exposer.State() == TInstantDataSetState::Insert)
            Exposer.Post();
    };
    FTotalExposer->AfterPost = [this](TInstantExposer& Exposer) {
        // The exposer is still inside the write: the rows are built again after it returned.
        TInstantPtr<TInstantObject> Row(Exposer.CurrentObject());
        QMetaObject::invokeMethod(
            this, [this, Row] { RunCommand([this] { Edited(); }); }, Qt::QueuedConnection);
    };
    FTotalExposer->AfterCancel = [this](TInstantExposer&) {
        FInserting = false;
    };
    FTotalExposer->SetObjects(&FTotals.List());
    FTotalExposer->Open();
    FTotalGrid->SetDataSet(FTotalExposer);
}

void TNodeTotalViewForm::CreateFactorGrid(QWidget* Parent)
{
    FFactorGrid = new TTrenqoDBGrid(Parent);
    FFactorGrid->setObjectName(u"FactorGrid"_s);
    FFactorGrid->SetKeyFieldName(u"Self"_s);
    FFactorGrid->SetBehaviour(TTrenqoCustomGrid::gbAutoSort);
    FFactorGrid->AddColumn(u"FactorPath"_s, u"Mappe"_s)->SetWidth(200);
    TTrenqoGridColumn* Context = FFactorGrid->AddColumn(ContextTypeField, QString());
    Context->SetWidth(24);
    Context->SetChooserCaption(u"Kontekst"_s);
    // The cell shows a picture, painted in AfterDrawCell, so the index itself must not appear as
    // text.
    Context->OnGetText = [](TTrenqoGridColumn&, const QModelIndex&, const QString&) {
        return QString();
    };
    FFactorGrid->AddColumn(u"FactorContextCaption"_s, u"Emne"_s)->SetWidth(200);
    FFactorGrid->AddColumn(u"FactorTypeName"_s, u"Type"_s)->SetWidth(120);
    TTrenqoGridColumn* Value = FFactorGrid->AddColumn(u"FactorValue"_s, u"Faktor"_s);
    Value->SetDisplayFormat(u"0.000"_s);
    Value->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FFactorGrid->AfterDrawCell = [this](TTrenqoCustomGrid&, QPainter& Canvas, const QRect& Rect,
                                        const QModelIndex& Node, int Column) {
        const TTrenqoGridColumn* Shown = FFactorGrid->ColumnAt(Column);
        if (!Shown || Shown->FieldName() != ContextTypeField)
            return;
        // Centres a 16 pixel image. In a cell 24 wide from 0 the centre is 11, so the image starts
        // at 4 and leaves 4 pixels on either side.
        const QRect Place(Rect.center() - QPoint(7, 7), QSize(16, 16));
        ContextImage(Node.data(TInstantExposer::ValueRole).toInt()).paint(&Canvas, Place);
    };
    auto* Menu = new QMenu(this);
    Menu->setObjectName(u"FactorGridMenu"_s);
    Menu->addAction(FDeleteFactorAction);
    FFactorGrid->SetPopupMenu(Menu);
    connect(Menu, &QMenu::aboutToShow, this, [this] { RunCommand([] {}); });
    FFactorExposer->SetObjectClass(&TFactorSummaryEntry::staticMetaObject);
    FFactorExposer->SetMode(TInstantExposerMode::Content);
    FFactorExposer->SetReadOnly(true);
    FFactorExposer->OnIncludeField = [this](const QString& Name) {
        return GridUsesField(*FFactorGrid, Name);
    };
    FFactorExposer->SetObjects(&FFactorEntries);
    FFactorExposer->Open();
    FFactorGrid->SetDataSet(FFactorExposer);
    // BuildFactorList reads this indicator to sort each new list, so the list starts out ordered
    // by folder path.
    FFactorGrid->header()->setSortIndicator(0, Qt::AscendingOrder);
}

int TNodeTotalViewForm::ContextImageIndex(const TInstantObject* FactorEntry)
{
    // The cast takes away const only to suit InstantCast; the entry is just read. Null, another
    // class or a missing factor all end at 3.
    const auto* Entry = InstantCast<TFactorSummaryEntry>(const_cast<TInstantObject*>(FactorEntry));
    const TFactor* Factor = Entry ? Entry->Factor() : nullptr;
    switch (Factor ? Factor->ContextType() : TFactor::ctOther) {
    case TFactor::ctFolder:
        return 0;
    case TFactor::ctDiscountGroup:
        return 1;
    case TFactor::ctProduct:
        return 2;
    default:
        return 3;
    }
}

bool TNodeTotalViewForm::GetReadOnly()
{
    // Any node that is not a folder counts as read-only, which keeps edit mode and every change
    // off for it.
    return TNodeGridViewForm::GetReadOnly() || !InstantCast<TAbacusFolder>(Node());
}

void TNodeTotalViewForm::SetReadOnly(bool Value)
{
    TNodeGridViewForm::SetReadOnly(Value);
    // Edit mode is left along with the right to write, so the grid does not go on offering
    // editors.
    if (Value)
        SetEditMode(false);
}

void TNodeTotalViewForm::NodeChanged()
{
    TNodeGridViewForm::NodeChanged();
    // The rows of the node before go; the new node's are built when the page shows.
    RebuildRows(nullptr);
    BuildFactorList(nullptr);
    UpdateEditToggle();
}

void TNodeTotalViewForm::DoRefresh(TLapTimer& Timer)
{
    // A rebuild would cancel an open cell edit and replace the rows the user is working on, so
    // refreshing waits until edit mode is off.
    if (EditMode())
        return;
    Timer.BeginLap(u"RefreshAll"_s);
    THourglass Hourglass;
    RebuildRows(Node());
    BuildFactorList(Node());
    Timer.EndLap();
}

void TNodeTotalViewForm::RebuildRows(TAbacusNode* Of)
{
    // An open edit belongs to a row that is about to go, so it is cancelled while that row is
    // still in the list.
    if (FTotalExposer->IsEditing())
        FTotalExposer->Cancel();
    FInserting = false;
    // The controls stay off while the list is swapped and come back after the refresh, so the grid
    // does not draw from a list half built. A null node simply empties it.
    FTotalExposer->DisableControls();
    FTotals.Rebuild(Of);
    FTotalExposer->Refresh();
    FTotalExposer->EnableControls();
}

void TNodeTotalViewForm::ApplyEdits()
{
    // The node is refreshed before the page is invalidated, so that rows built afterwards read the
    // refreshed node.
    if (Node())
        Node()->Refresh();
    Invalidate();
}

void TNodeTotalViewForm::EditModeChanged()
{
    int Behaviour = TTrenqoCustomGrid::gbEnterShowEditor;
    if (EditMode())
        Behaviour |= TTrenqoCustomGrid::gbEditing;
    FTotalGrid->SetBehaviour(Behaviour);
    // Repainted because the cell colours depend on the mode: greys and patterns mark what cannot
    // be typed in.
    FTotalGrid->viewport()->update();
}

void TNodeTotalViewForm::UpdateEditActions()
{
    for (QAction* Unused : {EditCutAction(), EditCopyAction(), EditPasteAction(), EditDeleteAction()})
        Unused->setEnabled(false);
    EditToggleAction()->setEnabled(!GetReadOnly());
}

void TNodeTotalViewForm::SetNumberText(TInstantField& Field, const QString& Text)
{
    const double Number = NumberOf(Text);
    if (TFactorTotalRows::ColumnOf(Field.FieldName()) == TFactorTotalRows::coSumAmount) {
        auto* Row = static_cast<TFactorTotalRow*>(FTotalExposer->CurrentObject());
        // A sum entered again unchanged asks nothing and writes nothing.
        if (!Row || Number == Row->SumAmount())
            return;
        QString Choice;
        // Cancelling the choice aborts the write, so the row keeps its amount.
        if (!UserInteraction().Choose(u"Tilpas beløb"_s, u"Vælg beløb, som skal justeres"_s,
                                      {u"Materialepris"_s, u"Arbejdsløn"_s}, Choice))
            throw EAbort();
        // Has to come before SetValue, since TFactorTotalRow::SetSumAmount reads the chosen part
        // while it writes.
        Row->ChooseLabourPart(Choice != u"Materialepris"_s);
    }
    Field.SetValue(Number);
}

void TNodeTotalViewForm::Edited()
{
    const TFactorTotalItem* Item = CurrentItem();
    if (FInserting) {
        FInserting = false;
        // The new row now has its text, and with that it gets a detail of its own at the folder.
        if (TFactorTotalItem* Added = CurrentItem())
            Added->EnsureOwnDetail();
    }
    MarkModified();
    // Worked out before AfterEdit, which may build the rows again and leave Item pointing at one
    // that is gone.
    const bool LevelTotal = Item && Item->Kind() == TFactorTotalItem::ikLevelTotal;
    AfterEdit();
    // A level total applies at once: the folder takes it and the rows are built again.
    if (LevelTotal && EditMode()) {
        SetEditMode(false);
        SetEditMode(true);
    }
}

void TNodeTotalViewForm::AfterEdit()
{
    THourglass Hourglass;
    // Record and scroll position are taken before the rows are shown anew and put back afterwards,
    // so the page does not jump under the user.
    const int RecNo = FTotalExposer->RecNo();
    const int TopRow = FTotalGrid->verticalScrollBar()->value();
    // While the node does not calculate, rows built again would read prices not yet brought up
    // to date: the same rows stay.
    if (!EditMode() && Node() && Node()->IsCalculationEnabled())
        RebuildRows(Node());
    else
        FTotalExposer->Refresh();
    // Records count from 0. If 11 was current and only 11 rows are left, 11 < 11 fails and the
    // exposer keeps the position it chose itself.
    if (RecNo < FTotalExposer->RecordCount())
        FTotalExposer->SetRecNo(RecNo);
    FTotalGrid->verticalScrollBar()->setValue(TopRow);
    RaiseNodeUpdated();
}

TFactorTotalItem* TNodeTotalViewForm::ItemAt(int Record) const
{
    // The cast needs no check: this exposer is fed only from FTotals, whose objects are all
    // TFactorTotalRow.
    auto* Row = static_cast<TFactorTotalRow*>(FTotalExposer->ObjectAt(Record));
    return Row ? Row->Item() : nullptr;
}

TFactorTotalItem* TNodeTotalViewForm::CurrentItem() const
{
    return ItemAt(FTotalExposer->RecNo());
}

TFactorTotalRows::TColumn TNodeTotalViewForm::ColumnOf(const QModelIndex& Node) const
{
    const TTrenqoGridColumn* Column = FTotalGrid->ColumnAt(Node.column());
    // coOther belongs to no rule, so a place without a column takes part in none of the actions.
    return Column ? TFactorTotalRows::ColumnOf(Column->FieldName()) : TFactorTotalRows::coOther;
}

TFactorTotalRows::TColumn TNodeTotalViewForm::CurrentColumn() const
{
    return ColumnOf(FTotalGrid->currentIndex());
}

void TNodeTotalViewForm::UpdateActions()
{
    TNodeGridViewForm::UpdateActions();
    TFactorTotalItem* Item = CurrentItem();
    const TFactorTotalRows::TColumn Column = CurrentColumn();
    // Includes the test for a current item, so the lines below may use Item wherever Editing
    // holds.
    const bool Editing = EditMode() && !GetReadOnly() && Item;
    FTotalAddAction->setEnabled(Editing && Item->CanRemove());
    FTotalRemoveAction->setEnabled(Editing && TFactorTotalRows::IsRateColumn(Column) &&
                                   FTotals.IsOverridden(*Item, Column));
    bool OwnFactor = false;
    // Base and list levels are left out before any factor is asked for, so the whole factor can be
    // removed only at the other levels.
    if (Editing && TFactorTotalRows::IsRateColumn(Column) && Item->Level() != lvBase &&
        Item->Level() != lvList) {
        // A current item exists only when rows were built, and then there is a collection as well.
        TFactorTotalItems& Items = *FTotals.Items();
        OwnFactor =
            Items.IsOwnFactor(Items.FactorSet(TFactorTotalRows::ScopeOf(Column)).GetFactor(Item->Level()));
    }
    FTotalRemoveAllAction->setEnabled(OwnFactor);
    const auto* Entry = InstantCast<TFactorSummaryEntry>(FFactorExposer->CurrentObject());
    FDeleteFactorAction->setEnabled(!GetReadOnly() && Entry && Entry->Factor());
}

bool TNodeTotalViewForm::TotalGridCellClick(const QModelIndex& Index)
{
    TFactorTotalItem* Item = ItemAt(FTotalGrid->RecordOf(Index));
    if (!Item || ColumnOf(Index) != TFactorTotalRows::coIsContribution || !EditMode() || GetReadOnly() ||
        !Item->CanEditField(TFactorTotalItem::fiIsContribution))
        return false;
    // The clicked record is made current first, because RefreshCurrentObject redraws the current
    // one. The flag is written straight to the item, as the field itself is read-only.
    FTotalExposer->SetRecNo(FTotalGrid->RecordOf(Index));
    Item->SetIsContribution(!Item->IsContribution());
    FTotalExposer->RefreshCurrentObject();
    MarkModified();
    return true;
}

void TNodeTotalViewForm::TotalAddActionExecute()
{
    if (!FTotalAddAction->isEnabled())
        return;
    // Runs BeforeInsert and OnCreateObject, after which the new row is current. The editor opens
    // on its text at once, because closing it without a text drops the row.
    FTotalExposer->Insert();
    const QModelIndex Text = FTotalGrid->NodeOfRecord(
        FTotalExposer->RecNo(), FTotalGrid->SectionOf(FTotalGrid->ColumnByField(u"Text"_s)));
    FTotalGrid->setCurrentIndex(Text);
    FTotalGrid->edit(Text);
}

bool TNodeTotalViewForm::RemoveDetail(TFactorTotalItem* Item, TFactorTotalRows::TColumn Column)
{
    // True says that the column was a rate column and the item was asked to remove its detail, not
    // that there was one.
    if (!Item || !TFactorTotalRows::IsRateColumn(Column))
        return false;
    if (Column == TFactorTotalRows::coArticleRate)
        Item->RemoveArticleDetail();
    else
        Item->RemoveLabourDetail();
    return true;
}

void TNodeTotalViewForm::TotalRemoveActionExecute()
{
    // The action's state carries the checks for edit mode, read-only and an overridden rate, so
    // they are not repeated here.
    if (!FTotalRemoveAction->isEnabled() || !RemoveDetail(CurrentItem(), CurrentColumn()))
        return;
    MarkModified();
    AfterEdit();
}

void TNodeTotalViewForm::TotalRemoveAllActionExecute()
{
    const TFactorTotalItem* Current = CurrentItem();
    if (!FTotalRemoveAllAction->isEnabled() || !Current)
        return;
    const TAbacusLevel Level = Current->Level();
    // Takes the rate off every detail row of the level, in the scope of the current column only:
    // from a material rate cell the labour rates stay. The rows are shown anew after the loop,
    // since a rebuild inside it would change the records being counted.
    for (int Record = 0; Record < FTotalExposer->RecordCount(); ++Record)
        if (TFactorTotalItem* Item = ItemAt(Record);
            Item->Level() == Level && Item->Kind() == TFactorTotalItem::ikDetail)
            RemoveDetail(Item, CurrentColumn());
    MarkModified();
    AfterEdit();
}

void TNodeTotalViewForm::BuildFactorList(TAbacusNode* Of)
{
    FFactorExposer->DisableControls();
    // The list and the exposer let go of the old entries before the summary they were collected
    // from is released.
    FFactorEntries.Clear();
    FFactorExposer->Refresh();
    FFactorSummary = nullptr;
    if (InstantCast<TAbacusFolder>(Of)) {
        const TInstantPtr<TAbacusSummary> Made = Of->GetSummary(&TFactorSummary::staticMetaObject);
        // The summary is kept in a member for as long as its entries are on show.
        FFactorSummary = TInstantPtr<TFactorSummary>(InstantCast<TFactorSummary>(Made.get()));
        std::vector<TSummaryEntry*> Entries;
        if (FFactorSummary)
            FFactorSummary->CollectEntries(Entries, &TFactorSummaryEntry::staticMetaObject);
        // Entries without a factor have nothing to show or delete and are left out.
        for (TSummaryEntry* Each : Entries)
            if (static_cast<TFactorSummaryEntry*>(Each)->Factor())
                FFactorEntries.Add(Each);
    }
    FFactorExposer->Refresh();
    const QHeaderView* Header = FFactorGrid->header();
    // The new entries come in the summary's order, so the sorting chosen in the header is applied
    // again. A section of -1 means that none is chosen.
    if (Header->sortIndicatorSection() >= 0)
        FFactorExposer->sort(Header->sortIndicatorSection(), Header->sortIndicatorOrder());
    FFactorExposer->EnableControls();
    FFactorExposer->First();
}

void TNodeTotalViewForm::DeleteFactorActionExecute()
{
    auto* Entry = InstantCast<TFactorSummaryEntry>(FFactorExposer->CurrentObject());
    TFactor* Factor = Entry ? Entry->Factor() : nullptr;
    if (!Factor || GetReadOnly() || !UserInteraction().Confirm(u"Fjern faktor?"_s, true))
        return;
    // Holds the factor until the end of the method, so that it survives its removal from the
    // folder and the release of the entries that refer to it.
    const TInstantPtr<TAbacusFactor> Removed(Factor);
    Factor->RemoveFromFolder();
    // The list is rebuilt at once, so the removed factor is no longer offered, while the totals
    // follow through Invalidate.
    BuildFactorList(Node());
    Invalidate();
    RaiseNodeUpdated();
}

bool TNodeTotalViewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FTotalGrid->viewport() && Event->type() == QEvent::MouseMove) {
        // The hand over a "DB" box that a click turns over.
        const QModelIndex Node = FTotalGrid->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        const TFactorTotalItem* Item = ItemAt(FTotalGrid->RecordOf(Node));
        const bool Box = EditMode() && Item && ColumnOf(Node) == TFactorTotalRows::coIsContribution &&
                         TFactorTotalRows::HasContributionFlag(*Item);
        // Set on every move, so the hand turns back into an arrow as soon as the mouse leaves the
        // box. The event still goes on to the base class.
        FTotalGrid->viewport()->setCursor(Box ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return TNodeGridViewForm::eventFilter(Watched, Event);
}
