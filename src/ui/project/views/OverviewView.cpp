/*
 * Builds a read-only card of the shown node. DoRefresh fills it from top to bottom: folder kind,
 * description, prices, notes. Prices take two steps, BuildPriceRows turning the node's values into
 * plain cells in FPriceRows and ShowPriceRows copying those into the grid, so the second relies on
 * the first. FindNotes gathers the nodes with notes into the list model, and a click on a row
 * sends its node to GotoNode. The properties link only raises OnEdit.
 */
#include "ui/project/views/OverviewView.h"

#include "ui/project/views/NoteListModel.h"

#include "Common/AbacusAgent.h"
#include "Common/Model/project/Folder.h"
#include "Common/Summaries/FactorTotalItems.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Format.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The column order of the price table. The heading and the value rows both run through it, so a
// column stands for the same level in every row; column 0 holds the captions.
constexpr TAbacusLevel ShownLevels[] = {lvList, lvNet, lvCost, lvGross};

QLabel* NewTitle(QWidget* Parent, const QString& Text)
{
    auto* Title = new QLabel(Text, Parent);
    QFont Bold = Title->font();
    Bold.setBold(true);
    Title->setFont(Bold);
    return Title;
}

// A plain child widget does not paint its own background unless told to. Window colours the panel
// itself, Base the text and list controls that inherit the palette from it.
void SetWhite(QWidget* Widget)
{
    Widget->setAutoFillBackground(true);
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::Window, Qt::white);
    Palette.setColor(QPalette::Base, Qt::white);
    Widget->setPalette(Palette);
}

} // namespace

TNodeOverviewViewForm::TNodeOverviewViewForm(QWidget* Parent)
    : TNodeViewForm(Parent)
    , FNotes(new TNoteListModel(this))
{
    setWindowTitle(u"Overblik"_s);
    auto* TopLayout = new QHBoxLayout(TopPanel());
    TopLayout->setContentsMargins(6, 0, 6, 0);
    TopLayout->addStretch(1);
    FPropertiesLabel = new QLabel(u"Mappe egenskaber..."_s, TopPanel());
    FPropertiesLabel->setObjectName(u"PropertiesLabel"_s);
    QFont Link = FPropertiesLabel->font();
    Link.setBold(true);
    Link.setUnderline(true);
    FPropertiesLabel->setFont(Link);
    FPropertiesLabel->setStyleSheet(u"color: white"_s);
    FPropertiesLabel->setCursor(Qt::PointingHandCursor);
    FPropertiesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLabel has no signal for a click, so eventFilter watches for the mouse release.
    FPropertiesLabel->installEventFilter(this);
    TopLayout->addWidget(FPropertiesLabel);

    SetWhite(ClientPanel());
    auto* Layout = new QVBoxLayout(ClientPanel());
    Layout->setContentsMargins(4, 4, 4, 4);
    FFolderKindLabel = new QLabel(ClientPanel());
    FFolderKindLabel->setObjectName(u"FolderKindLabel"_s);
    Layout->addWidget(FFolderKindLabel);
    Layout->addWidget(NewTitle(ClientPanel(), u"Beskrivelse"_s));
    FDescriptionEdit = new QTextEdit(ClientPanel());
    FDescriptionEdit->setObjectName(u"DescriptionEdit"_s);
    FDescriptionEdit->setReadOnly(true);
    FDescriptionEdit->setAcceptRichText(false);
    FDescriptionEdit->setFrameShape(QFrame::NoFrame);
    Layout->addWidget(FDescriptionEdit, 1);
    Layout->addWidget(NewTitle(ClientPanel(), u"Beskeder"_s));
    FMessageView = new QListView(ClientPanel());
    FMessageView->setObjectName(u"MessageView"_s);
    FMessageView->setModel(FNotes);
    FMessageView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FMessageView->setCursor(Qt::PointingHandCursor);
    FMessageView->setIconSize(QSize(16, 16));
    // Every row is one line beside a picture of one size: the rows are measured once.
    FMessageView->setUniformItemSizes(true);
    Layout->addWidget(FMessageView, 1);
    Layout->addWidget(NewTitle(ClientPanel(), u"Pris"_s));
    FPriceGrid = new QTableWidget(4, 0, ClientPanel());
    FPriceGrid->setObjectName(u"PriceGrid"_s);
    FPriceGrid->horizontalHeader()->hide();
    FPriceGrid->verticalHeader()->hide();
    FPriceGrid->horizontalHeader()->setDefaultSectionSize(90);
    FPriceGrid->verticalHeader()->setDefaultSectionSize(19);
    // Four rows of 19 pixels take 76 of the 79. With both scroll bars off a further row would be
    // out of reach, so a new price row needs a larger height here.
    FPriceGrid->setFixedHeight(79);
    FPriceGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FPriceGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown only: no cell takes the focus, a selection or an edit.
    FPriceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPriceGrid->setSelectionMode(QAbstractItemView::NoSelection);
    FPriceGrid->setFocusPolicy(Qt::NoFocus);
    Layout->addWidget(FPriceGrid);

    connect(FMessageView, &QListView::clicked, this,
            [this](const QModelIndex& Index) { RunCommand([this, Index] { MessageViewClick(Index); }); });
    RefreshView();
}

TNodeOverviewViewForm::~TNodeOverviewViewForm() = default;

// The release is acted on but not consumed: the base class and the label still get it.
bool TNodeOverviewViewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FPropertiesLabel && Event->type() == QEvent::MouseButtonRelease)
        RunCommand([this] { PropertiesLabelClick(); });
    return TNodeViewForm::eventFilter(Watched, Event);
}

// Without a handler the link does nothing.
void TNodeOverviewViewForm::DoEdit()
{
    if (OnEdit)
        OnEdit(*this);
}

// The row is looked up in the model rather than trusted: an index outside the list gives no node
// and no jump.
void TNodeOverviewViewForm::MessageViewClick(const QModelIndex& Index)
{
    if (TAbacusNode* Carrier = FNotes->NodeAt(Index.row()))
        GotoNode(Carrier);
}

void TNodeOverviewViewForm::DoRefresh(TLapTimer& Timer)
{
    // For a node that is not a folder both the kind and the description are emptied, so nothing of
    // the node shown before stays behind.
    auto* Folder = InstantCast<TFolder>(Node());
    FFolderKindLabel->setText(Folder && Folder->FolderKind() != 0 ? Folder->GetFolderKindName() : QString());
    // A named object, so that the suspension lasts until DoRefresh returns and covers the
    // description, the prices and the notes; an unnamed one would end on this very line.
    const TInstantNotificationSuspender Suspended;
    Timer.BeginLap(u"Description"_s);
    FDescriptionEdit->setPlainText(Folder ? Folder->Description() : QString());
    Timer.EndLap();
    Timer.BeginLap(u"PriceGrid"_s);
    BuildPriceRows();
    ShowPriceRows();
    Timer.EndLap();
    Timer.BeginLap(u"Notes"_s);
    FindNotes();
    Timer.EndLap();
}

// Makes four rows: headings, material, labour and total. Without a node the value rows are still
// made, with zeros, so the table keeps its shape.
void TNodeOverviewViewForm::BuildPriceRows()
{
    FPriceRows.clear();
    // Starts with one default cell, the empty corner above the captions.
    TPriceRow Header(1);
    for (TAbacusLevel Level : ShownLevels)
        Header.push_back({.Alignment = 1, .Level = Level, .Text = FactorTotalLevelName(Level)});
    FPriceRows.push_back(std::move(Header));
    TAbacusPrice* Price = Node() ? &Node()->Price() : nullptr;
    const auto AddRow = [&](const QString& Caption, const TAbacusValues* Values, TAbacusScope Scope,
                            bool Bold) {
        // The caption cell keeps the default left alignment and white colour; only the level cells
        // get a level's colour.
        TPriceRow Row{{.Bold = Bold, .Text = Caption}};
        for (TAbacusLevel Level : ShownLevels)
            Row.push_back({.Alignment = 1,
                           .Bold = Bold,
                           .Color = LevelColor(Level, 1),
                           .Level = Level,
                           .Scope = Scope,
                           .Text = FormatFloat(u",0.00", Values ? Values->GetLevelValue(Level) : 0.0)});
        FPriceRows.push_back(std::move(Row));
    };
    AddRow(u"Materialepris"_s, Price ? &Price->Article() : nullptr, scArticle, false);
    AddRow(u"Arbejdsløn"_s, Price ? &Price->Labour() : nullptr, scLabour, false);
    // A local that lives past the call below, because AddRow takes a pointer. The cells keep just
    // the formatted text, so nothing points to it afterwards.
    const TAbacusValues Sum = Price ? Price->Sum() : TAbacusValues();
    // The total carries scArticle like the material row, so a cell's scope does not tell the two
    // apart.
    AddRow(u"Total"_s, &Sum, scArticle, true);
}

void TNodeOverviewViewForm::ShowPriceRows()
{
    // The longest row sets the column count; a shorter row would leave its last cells without an
    // item.
    std::size_t Columns = 0;
    for (const TPriceRow& Row : FPriceRows)
        Columns = std::max(Columns, Row.size());
    FPriceGrid->clear();
    FPriceGrid->setRowCount(int(FPriceRows.size()));
    // The grid is created without columns, and section 0 has to exist before its resize mode can
    // be set.
    FPriceGrid->setColumnCount(int(Columns));
    // The first column takes what the level columns leave.
    FPriceGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int RowIndex = 0; RowIndex < int(FPriceRows.size()); ++RowIndex)
        for (int Column = 0; Column < int(FPriceRows[std::size_t(RowIndex)].size()); ++Column) {
            const TPriceCell& Cell = FPriceRows[std::size_t(RowIndex)][std::size_t(Column)];
            // The grid owns the item once setItem has taken it, and the clear of the next refresh
            // deletes it.
            auto* Item = new QTableWidgetItem(Cell.Text);
            Item->setBackground(Cell.Color);
            Item->setForeground(Qt::black);
            QFont Font = FPriceGrid->font();
            Font.setBold(Cell.Bold);
            Item->setFont(Font);
            Item->setTextAlignment((Cell.Alignment == 1 ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
            FPriceGrid->setItem(RowIndex, Column, Item);
        }
    // Runs last, because it measures the texts just placed.
    FitLevelColumns();
}

void TNodeOverviewViewForm::FitLevelColumns()
{
    // A level column is 90 pixels wide, wider where a price needs it: a large total is never
    // cut to what would read as another number.
    const int Margin = 2 * (FPriceGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
    // Column 0 is left out, as it stretches over the remaining space.
    for (int Column = 1; Column < FPriceGrid->columnCount(); ++Column) {
        // If the style's margin is 2, Margin is 2 * (2 + 1) + 4 = 10: a price 70 pixels wide needs
        // 80 and stays at 90, one 95 pixels wide makes the column 105.
        int Width = 90;
        // Each text is measured in its own item's font, so the bold total counts at its real
        // width. The heading row is measured too.
        for (int Row = 0; Row < FPriceGrid->rowCount(); ++Row)
            if (const QTableWidgetItem* Item = FPriceGrid->item(Row, Column))
                Width = std::max(Width, QFontMetrics(Item->font()).horizontalAdvance(Item->text()) + Margin);
        FPriceGrid->setColumnWidth(Column, Width);
    }
}

// Without a node the list is still set, to nothing, which removes the notes of the node shown
// before.
void TNodeOverviewViewForm::FindNotes()
{
    std::vector<TInstantPtr<TAbacusNode>> Found;
    if (Node()) {
        THourglass Hourglass;
        TAbacusMessageAgent Agent(Node(), seInternal);
        // Has to be set before Execute, which does the walk.
        Agent.SetDescendIntoSubjectNodes(true);
        Agent.Execute();
        // One place more than the results, for the node's own note: three results reserve four.
        Found.reserve(std::size_t(Agent.ResultCount()) + 1);
        // The walk starts below the node: its own note comes first.
        if (Node()->GetHasNote())
            Found.emplace_back(Node());
        // The results move into counted references while the agent still exists; it goes at the
        // end of this block.
        for (int Index = 0; Index < Agent.ResultCount(); ++Index)
            Found.emplace_back(Agent.Result(Index));
    }
    FNotes->SetNodes(std::move(Found));
}
