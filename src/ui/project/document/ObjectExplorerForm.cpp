/*
 * A query window over the catalogue. Run sends the memo's text to the connector, gathers the
 * objects found in FObjects and opens FExposer on that list. FExposer is the grid's model, and its
 * CursorMoved signal passes the current object to the inspector panel when there is one. FExposer
 * works on a list it does not own, so CloseSelector must detach it before the list is freed.
 */
#include "ui/project/document/ObjectExplorerForm.h"

#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/dialogs/ObjectInspectorPanel.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantObjectList.h"
#include "platform/persistence/InstantQuery.h"
#include "platform/persistence/InstantSQLite.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Asked for at each use instead of being stored, so a command works on the connector that is
// current then and raises when there is none.
TInstantSQLiteConnector& Catalogue()
{
    TInstantSQLiteConnector* Connector = GlobalObjects().GetPublicDataContext().Connector();
    if (!Connector)
        throw Exception(u"The catalogue is not open"_s);
    return *Connector;
}

} // namespace

TObjectExplorerForm::TObjectExplorerForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , QueryMemo(new QPlainTextEdit(u"SELECT * FROM "_s, this))
    , RunButton(new QPushButton(u"&Run"_s, this))
    , ShowSqlButton(new QPushButton(u"&Show SQL"_s, this))
    , AnswerGrid(new QTableView(this))
    , InspectorPanel(new QWidget(this))
    , FExposer(new TInstantExposer(this))
{
    setWindowTitle(u"Object Explorer"_s);
    auto* TopPanel = new QWidget(this);
    auto* Top = new QHBoxLayout(TopPanel);
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(RunButton);
    Buttons->addWidget(ShowSqlButton);
    Buttons->addStretch();
    Top->addWidget(QueryMemo, 1);
    Top->addLayout(Buttons);
    auto* Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->addWidget(TopPanel);
    Splitter->addWidget(AnswerGrid);
    Splitter->addWidget(InspectorPanel);
    Splitter->setStretchFactor(1, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Splitter);
    FExposer->SetReadOnly(true);
    AnswerGrid->setModel(FExposer);
    AnswerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AnswerGrid->horizontalHeader()->setStretchLastSection(true);
    // The maker may be unset. No inspector is made then, which is why Run tests FInspector before
    // using it.
    if (const auto& Make = CatalogueDoors().MakeObjectInspectorPanel) {
        FInspector = Make(InspectorPanel);
        connect(FExposer, &TInstantExposer::CursorMoved, this,
                [this] { FInspector->InspectObject(FExposer->CurrentObject()); });
    }
    // Must come after setModel, which gives the grid a new selection model; a connection to an
    // earlier one would not follow this model.
    connect(AnswerGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Current) {
                // The current index becomes invalid when the grid has no current row, and the
                // exposer's position is then left alone.
                if (FExposer->Active() && Current.isValid())
                    FExposer->SetRecNo(Current.row());
            });
    connect(RunButton, &QPushButton::clicked, this, [this] { RunCommand([this] { Run(); }); });
    connect(ShowSqlButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { UserInteraction().ShowMessage(ShowSql()); }); });
    if (const QScreen* Screen = Parent ? Parent->screen() : QApplication::primaryScreen()) {
        // Multiplying before dividing keeps the integer result: a 1920 x 1080 screen gives 1680 x
        // 900.
        const QSize Size = Screen->size();
        resize(Size.width() * 7 / 8, Size.height() * 5 / 6);
    }
    QueryMemo->setFocus();
    QTextCursor Caret = QueryMemo->textCursor();
    // A block's length includes its separator, hence the minus one. "SELECT * FROM " has 14
    // characters and a length of 15, so the caret lands at 14, ready for the class name.
    Caret.setPosition(QueryMemo->document()->firstBlock().position() +
                      QueryMemo->document()->firstBlock().length() - 1);
    QueryMemo->setTextCursor(Caret);
}

// Members are destroyed before QObject deletes the children, so without this call FObjects would
// go while FExposer, a child, still pointed to it.
TObjectExplorerForm::~TObjectExplorerForm()
{
    CloseSelector();
}

void TObjectExplorerForm::CloseSelector()
{
    FExposer->Close();
    FExposer->SetObjects(nullptr);
    FObjects.reset();
}

// The old result is cleared before the query runs, so a query that throws leaves an empty grid and
// not the previous answer.
void TObjectExplorerForm::Run()
{
    const THourglass Hourglass;
    CloseSelector();
    if (FInspector)
        FInspector->InspectObject(nullptr);
    // Shows the emptied form at once, as the query then blocks the event loop.
    repaint();
    std::vector<TInstantPtr<TInstantObject>> Found =
        Catalogue().ExecuteQuery(QueryMemo->toPlainText(), {}, 0);
    FObjects = std::make_unique<TInstantObjectList>();
    for (const TInstantPtr<TInstantObject>& Object : Found)
        FObjects->Add(Object.get());
    // The class is taken from the first object, so an empty answer stops here and leaves the
    // exposer closed.
    if (Found.empty())
        return;
    FExposer->SetObjectClass(Found.front()->metaObject());
    FExposer->SetMode(TInstantExposerMode::Content);
    FExposer->SetObjects(FObjects.get());
    FExposer->Open();
}

QString TObjectExplorerForm::ShowSql()
{
    TInstantSQLiteConnector& Connector = Catalogue();
    // The text is translated and not passed to ExecuteQuery as in Run, so the current grid stays
    // as it is.
    return TInstantQueryTranslator(Connector).Translate(QueryMemo->toPlainText(), {}, 0, false).Sql;
}
