// The actions of the content page and its popup menu.
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"

#include "Common/AbacusNode.h"
#include "Common/Model/data/GlobalObjects.h"
#include "ui/project/dialogs/CatalogueDoors.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

// Builds the page's actions and gathers them in the grid's popup menu. NewPageAction wraps a
// handler in RunCommand and lets UpdateActions follow it, so that the states are worked out from
// what the command left behind. CreateActions keeps the results in members and calls
// CreateFlagActions for the five-by-three table of line flags. CreateMenu only places finished
// actions, so it has to run after CreateActions. The menu brings the states up to date whenever it
// is about to open.
QAction* TNodeContentViewForm::NewPageAction(const QString& Caption, const QList<QKeySequence>& Shortcuts,
                                             std::function<void()> Handler)
{
    auto* Action = new QAction(Caption, this);
    Action->setShortcuts(Shortcuts);
    // The keys work only while the focus is in this page or one of its children, so another page
    // in the same window can use the same keys.
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut context is judged by the widgets an action was added to; being a child of the
    // page is not enough for the keys to work.
    addAction(Action);
    if (!Handler) {
        // What it would open is not there yet: it shows what will come, and stays disabled.
        Action->setEnabled(false);
        return Action;
    }
    connect(Action, &QAction::triggered, this, [this, Handler = std::move(Handler)] {
        RunCommand([&] {
            Handler();
            UpdateActions();
        });
    });
    return Action;
}

void TNodeContentViewForm::CreateActions()
{
    // The menu shows the first key; the others work as well.
    FSubjectShopperAction = NewPageAction(u"&Emne opslag..."_s, {Qt::Key_F6, Qt::Key_F4},
                                          [this] { SubjectShopperActionExecute(); });
    FSubjectShopperAction->setToolTip(u"Emne opslag"_s);
    FNodeInsertAction =
        NewPageAction(u"&Indsæt linie"_s, {Qt::Key_Insert}, [this] { NodeInsertActionExecute(); });
    // The page deletes with Ctrl+Delete: Delete edits the cell.
    EditDeleteAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The four edit actions come from accessors, not from NewPageAction, so the RunCommand
    // wrapping is repeated here; these slots do not call UpdateActions themselves.
    connect(EditCutAction(), &QAction::triggered, this,
            [this] { RunCommand([this] { EditCutActionExecute(); }); });
    connect(EditCopyAction(), &QAction::triggered, this,
            [this] { RunCommand([this] { EditCopyActionExecute(); }); });
    connect(EditPasteAction(), &QAction::triggered, this,
            [this] { RunCommand([this] { EditPasteActionExecute(); }); });
    connect(EditDeleteAction(), &QAction::triggered, this,
            [this] { RunCommand([this] { EditDeleteActionExecute(); }); });
    FNodeMoveUpAction =
        NewPageAction(u"Flyt &op"_s, {Qt::ALT | Qt::Key_Up}, [this] { NodeMoveUpActionExecute(); });
    FNodeMoveDownAction =
        NewPageAction(u"Flyt &ned"_s, {Qt::ALT | Qt::Key_Down}, [this] { NodeMoveDownActionExecute(); });
    FConvertToLinesAction = NewPageAction(u"Omdan til &linier"_s, {Qt::CTRL | Qt::Key_L},
                                          [this] { ConvertToLinesActionExecute(); });
    FConvertToFolderAction = NewPageAction(u"Omdan til &mappe"_s, {Qt::CTRL | Qt::Key_M},
                                           [this] { ConvertToFolderActionExecute(); });
    FNoteAction = NewPageAction(u"&Note..."_s, {Qt::CTRL | Qt::Key_N}, [this] { NoteActionExecute(); });
    FNodeExtrasAction = NewPageAction(u"Valgfri &tillæg..."_s, {Qt::CTRL | Qt::Key_T},
                                      [this] { NodeExtrasActionExecute(); });
    FNodeExtrasAction->setToolTip(u"Enhedsrelaterede tillægsydelser"_s);
    FNodeSupplementalsAction = NewPageAction(u"&Supplerende emner..."_s, {Qt::CTRL | Qt::Key_G}, [this] {
        if (TAbacusNode* Current = CurrentNode())
            OfferSupplementals(Current);
    });
    FNodeSupplementalsAction->setToolTip(u"Mængderelaterede tillægsydelser"_s);
    CreateFlagActions();
    // Edit and view share Alt+Return. That works because UpdateNodeActions enables at most one of
    // them; two enabled actions on one key would be ambiguous to Qt and neither would trigger.
    FSubjectEditAction = NewPageAction(u"&Rediger emne"_s, {Qt::ALT | Qt::Key_Return},
                                       [this] { SubjectEditActionExecute(); });
    FSubjectViewAction =
        NewPageAction(u"&Vis emne"_s, {Qt::ALT | Qt::Key_Return}, [this] { SubjectViewActionExecute(); });
    FProductPagesAction = NewPageAction(u"&Produktsider"_s, {Qt::SHIFT | Qt::Key_Return},
                                        [this] { ProductPagesActionExecute(); });
    FDataSheetsAction = NewPageAction(u"&Datablade"_s, {Qt::SHIFT | Qt::CTRL | Qt::Key_Return},
                                      [this] { DataSheetsActionExecute(); });
    // Stays empty without an inspector door, and NewPageAction then makes a disabled action. The
    // door is tested once, here, so one set later does not give the action a handler.
    std::function<void()> Inspect;
    if (CatalogueDoors().ShowObjectInspector)
        Inspect = [this] {
            CatalogueDoors().ShowObjectInspector(u"Node"_s, CurrentNode());
        };
    FDebugInspectAction = NewPageAction(u"Inspect"_s, {}, std::move(Inspect));
}

void TNodeContentViewForm::CreateFlagActions()
{
    // The row is the family, in the order of TFlagFamily in ContentCommands.cpp; the column is the
    // command: 0 toggles, 1 switches on, 2 switches off. A new family needs its place in the enum,
    // in both tables here and in the loops that count to 5.
    const QString Captions[5][3] = {
        {u"Ignorér materialepris"_s, u"Ignorér materialepriser"_s, u"Ignorér ikke materialepriser"_s},
        {u"Ignorér antal"_s, u"Ignorér antal"_s, u"Ignorér ikke antal"_s},
        {u"Låst"_s, u"Lås"_s, u"Lås op"_s},
        {u"Aktiv"_s, u"Aktivér"_s, u"Deaktivér"_s},
        {u"Godkendt"_s, u"Godkend"_s, u"Godkend ikke"_s},
    };
    const QList<QKeySequence> Keys[5] = {{Qt::CTRL | Qt::Key_I},
                                         {Qt::CTRL | Qt::Key_J},
                                         {},
                                         {Qt::CTRL | Qt::Key_Space},
                                         {Qt::SHIFT | Qt::Key_Space, Qt::CTRL | Qt::Key_Z}};
    for (int Family = 0; Family < 5; ++Family)
        for (int Which = 0; Which < 3; ++Which) {
            // Only the toggle gets the family's keys. The on and off commands, shown for a mixed
            // selection, are reached through the menu.
            QAction* Action =
                NewPageAction(Captions[Family][Which], Which == 0 ? Keys[Family] : QList<QKeySequence>(),
                              [this, Family, Which] { FlagActionExecute(Family, Which); });
            // The check mark is display only: FlagActionExecute reads the flag from each node, and
            // UpdateToggleActions sets the mark from the nodes again.
            Action->setCheckable(Which == 0);
            FFlagActions[Family][Which] = Action;
        }
}

void TNodeContentViewForm::CreateMenu()
{
    FContentMenu = new QMenu(this);
    FContentMenu->setObjectName(u"ContentMenu"_s);
    // Adds all three actions of each family and closes the group with one separator, so {0, 1}
    // puts both ignore flags in one section. When a whole family is hidden, QMenu by default
    // collapses the separators that then meet.
    const auto Flags = [this](std::initializer_list<int> Families) {
        for (int Family : Families)
            FContentMenu->addActions(
                {FFlagActions[Family][0], FFlagActions[Family][1], FFlagActions[Family][2]});
        FContentMenu->addSeparator();
    };
    FContentMenu->addActions({FSubjectShopperAction, FNodeInsertAction, EditDeleteAction()});
    FContentMenu->addSeparator();
    FContentMenu->addActions({EditCutAction(), EditCopyAction(), EditPasteAction()});
    FContentMenu->addSeparator();
    FContentMenu->addActions({FNodeMoveUpAction, FNodeMoveDownAction});
    FContentMenu->addSeparator();
    FContentMenu->addActions({FConvertToLinesAction, FConvertToFolderAction});
    FContentMenu->addSeparator();
    FContentMenu->addActions({FNoteAction, FNodeExtrasAction, FNodeSupplementalsAction});
    FContentMenu->addSeparator();
    Flags({0, 1});
    Flags({2});
    Flags({3});
    Flags({4});
    FContentMenu->addActions(
        {FSubjectEditAction, FSubjectViewAction, FProductPagesAction, FDataSheetsAction});
    QMenu* Debug = FContentMenu->addMenu(u"Debug"_s);
    Debug->addAction(FDebugInspectAction);
    // Debug is read once, when the menu is made; changing it later does not show or hide the
    // submenu.
    Debug->menuAction()->setVisible(GlobalObjects().Debug);
    // The flag actions depend on the whole selection, not just the current row, so they are worked
    // out again right before the menu is seen.
    connect(FContentMenu, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        UpdateToggleActions();
    });
    FGrid->SetPopupMenu(FContentMenu);
}
