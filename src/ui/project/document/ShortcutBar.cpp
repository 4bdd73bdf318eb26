/*
 * Builds a tool box whose pages are list widgets, one per group, with each shortcut's path stored
 * in its list item. User actions and the lists' own signals end in Changed, which calls OnChanged
 * unless FLoading is set; code that alters the bar on the program's behalf sets that flag and
 * restores it afterwards. Menu commands work on the active group and its current item, so those
 * must be set before a menu opens. Save writes groups and items under numbered keys, and Load
 * rebuilds the bar from them through AddGroup and AddShortcut.
 */
#include "ui/project/document/ShortcutBar.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/UserTexts.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The path has its own role because the item's text is a caption the user may change.
constexpr int FileNameRole = Qt::UserRole;
const QString FirstGroupCaption = u"Genveje"_s;

// The sub keys named Prefix plus a number, in the order of their numbers.
QStringList NumberedKeys(const TRegistry& Registry, const QString& Prefix)
{
    // toInt gives 0 for text that is no number, so "Group", "GroupX" and "Group0" are all passed
    // over and only numbers from 1 count.
    QStringList Keys;
    for (const QString& Name : Registry.GetKeyNames())
        if (Name.startsWith(Prefix) && Name.mid(Prefix.size()).toInt() > 0)
            Keys << Name;
    // Compared as numbers, since as text "Group10" would come before "Group2" and the groups would
    // change places after a reload.
    std::sort(Keys.begin(), Keys.end(), [&Prefix](const QString& A, const QString& B) {
        return A.mid(Prefix.size()).toInt() < B.mid(Prefix.size()).toInt();
    });
    return Keys;
}

// Turns a failed open into an exception, which ends Save before it reaches its flush.
void OpenForWriting(TRegistry& Registry, const QString& Key)
{
    if (!Registry.OpenKey(Key, true))
        throw Exception(Format(u"Nøglen \"%s\" kan ikke gemmes: %s", Key, Registry.LastError()));
}

} // namespace

TShortcutBar::TShortcutBar(QWidget* Parent)
    : QToolBox(Parent)
{
    setObjectName(u"ShortcutBar"_s);
    CreateMenus();
    // Opening another group counts as a change because the active group is part of the saved
    // layout.
    connect(this, &QToolBox::currentChanged, this, [this] { Changed(); });
}

void TShortcutBar::CreateMenus()
{
    // Body is copied into the connection, so it outlives this call, and each command added here
    // runs through RunGuarded.
    auto Add = [this](QMenu* Menu, const QString& Caption, auto Body) {
        QAction* Action = Menu->addAction(Caption);
        connect(Action, &QAction::triggered, this, [Body] { RunGuarded(Body); });
        return Action;
    };
    FGroupMenu = new QMenu(this);
    FGroupMenu->setObjectName(u"ShortcutGroupMenu"_s);
    LargeIconsAction = Add(FGroupMenu, u"S&tore ikoner"_s, [this] { SetLargeIcons(currentIndex(), true); });
    SmallIconsAction = Add(FGroupMenu, u"S&må ikoner"_s, [this] { SetLargeIcons(currentIndex(), false); });
    // An action group is exclusive by default: checking one icon size unchecks the other.
    auto* IconTypes = new QActionGroup(this);
    for (QAction* Action : {LargeIconsAction, SmallIconsAction}) {
        Action->setCheckable(true);
        Action->setVisible(false);
        IconTypes->addAction(Action);
    }
    AddGroupAction = Add(FGroupMenu, u"&Tilføj gruppe"_s, [this] { AddGroupActionExecute(); });
    RemoveGroupAction = Add(FGroupMenu, u"Fjer&n gruppe"_s, [this] { RemoveGroupActionExecute(); });
    RenameGroupAction = Add(FGroupMenu, u"Omdø&b  gruppe"_s, [this] { RenameGroupActionExecute(); });
    NewShortcutAction = Add(FGroupMenu, u"&Ny genvej..."_s, [this] { NewShortcutActionExecute(); });
    connect(FGroupMenu, &QMenu::aboutToShow, this, [this] { UpdateGroupMenu(); });

    FItemMenu = new QMenu(this);
    FItemMenu->setObjectName(u"ShortcutItemMenu"_s);
    OpenItemAction = Add(FItemMenu, u"&Åbn"_s, [this] { OpenItemActionExecute(true); });
    FItemMenu->setDefaultAction(OpenItemAction);
    OpenHereItemAction = Add(FItemMenu, u"Åbn i &dette vindue"_s, [this] { OpenItemActionExecute(false); });
    RemoveItemAction = Add(FItemMenu, u"&Fjern genvej"_s, [this] { RemoveItemActionExecute(); });
    RenameItemAction = Add(FItemMenu, u"Om&døb genvej"_s, [this] { RenameItemActionExecute(); });
    UpdateGroupMenu();
}

void TShortcutBar::UpdateGroupMenu()
{
    // Without a group the index is -1: the three commands that need a group are disabled and the
    // large size is shown as checked.
    const bool HasGroup = currentIndex() >= 0;
    for (QAction* Action : {RemoveGroupAction, RenameGroupAction, NewShortcutAction})
        Action->setEnabled(HasGroup);
    (HasGroup && !LargeIcons(currentIndex()) ? SmallIconsAction : LargeIconsAction)->setChecked(true);
}

void TShortcutBar::Changed()
{
    if (!FLoading && OnChanged)
        OnChanged();
}

QListWidget* TShortcutBar::Group(int Index) const
{
    // widget gives null for an index out of range and the cast passes it on, so callers test the
    // result instead of the index.
    return qobject_cast<QListWidget*>(widget(Index));
}

void TShortcutBar::SetActiveGroup(int Index)
{
    // The earlier value is put back instead of plain false, so that a call made while an outer
    // load is running does not end that load's silence too early.
    const bool WasLoading = std::exchange(FLoading, true);
    setCurrentIndex(Index);
    FLoading = WasLoading;
}

QListWidget* TShortcutBar::ActiveGroup() const
{
    return Group(currentIndex());
}

bool TShortcutBar::LargeIcons(int Index) const
{
    const QListWidget* List = Group(Index);
    return List && List->viewMode() == QListView::IconMode;
}

void TShortcutBar::SetLargeIcons(int Index, bool Large)
{
    QListWidget* List = Group(Index);
    if (!List)
        return;
    List->setViewMode(Large ? QListView::IconMode : QListView::ListMode);
    List->setIconSize(Large ? QSize(32, 32) : QSize(16, 16));
    // Icon mode lays items out freely; the bar keeps them in one column, in their order.
    List->setFlow(QListView::TopToBottom);
    List->setWrapping(false);
    List->setMovement(QListView::Snap);
    // A shortcut can be dragged within its own list but not to another group. The move is reported
    // through the rowsMoved connection made in AddGroup.
    List->setDragDropMode(QAbstractItemView::InternalMove);
    // AddGroup and Load also come through here, but with FLoading set, so only a direct call is
    // reported.
    Changed();
}

int TShortcutBar::AddGroup(const QString& Caption)
{
    auto* List = new QListWidget(this);
    List->setObjectName(u"ShortcutGroup"_s);
    // Without tracking, itemEntered would fire only while a mouse button is held down, and no hint
    // would follow the pointer.
    List->setMouseTracking(true);
    // A click opens the shortcut, so editing must not start by itself; only
    // RenameItemActionExecute starts it.
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport is what the pointer moves over, so it is its Leave event that eventFilter uses
    // to clear the hint.
    List->viewport()->installEventFilter(this);
    connect(List, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        if (OnOpen)
            RunGuarded([this, Item] { OnOpen(FileNameOf(Item), true); });
    });
    connect(List, &QListWidget::itemEntered, this, [this](QListWidgetItem* Item) {
        if (OnHint)
            OnHint(FileNameOf(Item));
    });
    // This is how an in-place rename is reported once the editor has stored the new text.
    connect(List, &QListWidget::itemChanged, this, [this] { Changed(); });
    connect(List->model(), &QAbstractItemModel::rowsMoved, this, [this] { Changed(); });
    connect(List, &QWidget::customContextMenuRequested, this, [this, List](const QPoint& Pos) {
        // The item menu's commands look up the current item when they run, so the item under the
        // pointer must be made current before the menu appears.
        QListWidgetItem* Item = List->itemAt(Pos);
        if (Item)
            List->setCurrentItem(Item);
        (Item ? FItemMenu : FGroupMenu)->popup(List->viewport()->mapToGlobal(Pos));
    });
    // Adding the page, setting its icon size and opening it would each report a change. They are
    // silenced here, and a caller acting for the user calls Changed once afterwards.
    const bool WasLoading = std::exchange(FLoading, true);
    const int Index = addItem(List, Caption);
    SetLargeIcons(Index, true);
    setCurrentIndex(Index);
    FLoading = WasLoading;
    return Index;
}

QListWidgetItem* TShortcutBar::AddShortcut(const QString& FileName)
{
    QListWidget* List = ActiveGroup();
    if (!List)
        return nullptr;
    // Setting the path and flags on an item already in the list fires itemChanged, which would
    // have a half-made shortcut saved.
    const bool WasLoading = std::exchange(FLoading, true);
    // The caption starts as the file name without its last extension: "Villa.2.abc" gives
    // "Villa.2".
    auto* Item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon),
                                     QFileInfo(FileName).completeBaseName(), List);
    Item->setData(FileNameRole, FileName);
    // editItem does nothing on an item that lacks this flag.
    Item->setFlags(Item->flags() | Qt::ItemIsEditable);
    FLoading = WasLoading;
    return Item;
}

QString TShortcutBar::FileNameOf(const QListWidgetItem* Item)
{
    return Item ? Item->data(FileNameRole).toString() : QString();
}

QListWidgetItem* TShortcutBar::CurrentItem() const
{
    const QListWidget* List = ActiveGroup();
    return List ? List->currentItem() : nullptr;
}

bool TShortcutBar::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Leave && OnHint)
        OnHint({});
    return QToolBox::eventFilter(Watched, Event);
}

void TShortcutBar::contextMenuEvent(QContextMenuEvent* Event)
{
    FGroupMenu->popup(Event->globalPos());
    Event->accept();
}

void TShortcutBar::AddGroupActionExecute()
{
    // The new group is now the active one, which is what the rename below works on. Cancelling the
    // rename keeps the group under its standard name.
    AddGroup(SNewGroup.toString());
    Changed();
    RenameGroupActionExecute();
}

void TShortcutBar::RemoveGroupActionExecute()
{
    QListWidget* List = ActiveGroup();
    if (!List)
        return;
    // An empty group goes without a question; the name is asked about only when shortcuts would be
    // lost with it.
    if (List->count() > 0 &&
        !UserInteraction().Confirm(Format(SRemoveGroupWithShortcuts, itemText(currentIndex())), true))
        return;
    // removeItem only takes the page out of the tool box; the list and its shortcuts must be
    // deleted separately.
    removeItem(currentIndex());
    delete List;
    Changed();
}

void TShortcutBar::RenameGroupActionExecute()
{
    const int Index = currentIndex();
    if (Index < 0)
        return;
    QString Caption = itemText(Index);
    // Caption goes in as the present name and comes back edited; a cancelled or empty answer
    // leaves the group as it was.
    if (!UserInteraction().Input(u"Omdøb gruppe"_s, u"Navn"_s, Caption, false) || Caption.isEmpty())
        return;
    setItemText(Index, Caption);
    Changed();
}

void TShortcutBar::NewShortcutActionExecute()
{
    if (!ActiveGroup() || !OnPickFile)
        return;
    const QString FileName = OnPickFile();
    if (FileName.isEmpty())
        return;
    AddShortcut(FileName);
    Changed();
}

void TShortcutBar::OpenItemActionExecute(bool InNewWindow)
{
    if (QListWidgetItem* Item = CurrentItem(); Item && OnOpen)
        OnOpen(FileNameOf(Item), InNewWindow);
}

void TShortcutBar::RemoveItemActionExecute()
{
    if (QListWidgetItem* Item = CurrentItem()) {
        // Deleting an item also takes it out of its list, but fires no itemChanged, so the change
        // is reported by hand.
        delete Item;
        Changed();
    }
}

void TShortcutBar::RenameItemActionExecute()
{
    // Nothing is reported yet: the edit is still open, and its end arrives through itemChanged.
    if (QListWidgetItem* Item = CurrentItem())
        Item->listWidget()->editItem(Item);
}

void TShortcutBar::Load(const QString& Key)
{
    const bool WasLoading = std::exchange(FLoading, true);
    while (count() > 0) {
        // The first page is taken each time, because the remaining ones move down an index after
        // every removal.
        QWidget* Page = widget(0);
        removeItem(0);
        delete Page;
    }
    TRegistry Registry;
    QStringList Groups;
    int Active = 0;
    // Kept apart from the number of groups: a stored layout without groups stays empty, while a
    // key that was never stored gets the first group.
    const bool Stored = Registry.OpenKeyReadOnly(Key);
    if (Stored) {
        Groups = NumberedKeys(Registry, u"Group"_s);
        Active = Registry.ReadInteger(u"ActiveGroup"_s).value_or(0);
        // Names and active index are read out before closing, since the loops below open other
        // keys on the same object.
        Registry.CloseKey();
    }
    for (const QString& Name : Groups) {
        const QString GroupKey = Key + u'\\' + Name;
        if (!Registry.OpenKeyReadOnly(GroupKey))
            continue;
        const int Index = AddGroup(Registry.ReadString(u"Caption"_s).value_or(QString()));
        // Replaces the large icons that AddGroup starts with.
        SetLargeIcons(Index, Registry.ReadBool(u"LargeIcons"_s).value_or(true));
        const QStringList Items = NumberedKeys(Registry, u"Item"_s);
        Registry.CloseKey();
        for (const QString& ItemName : Items) {
            if (!Registry.OpenKeyReadOnly(GroupKey + u'\\' + ItemName))
                continue;
            // AddShortcut appends to the active group, which is the one just added because
            // AddGroup opened it; for the same reason the result is not null here.
            QListWidgetItem* Item = AddShortcut(Registry.ReadString(u"FileName"_s).value_or(QString()));
            // A missing caption leaves the one made from the file name.
            Item->setText(Registry.ReadString(u"Caption"_s).value_or(Item->text()));
            Registry.CloseKey();
        }
    }
    if (!Stored)
        AddGroup(FirstGroupCaption);
    // Set last, since each AddGroup moved the active group. An index outside the bar, such as 5
    // with three groups, opens the first.
    setCurrentIndex(Active >= 0 && Active < count() ? Active : 0);
    FLoading = WasLoading;
}

void TShortcutBar::Save(const QString& Key) const
{
    // Every key is opened from the root, so that nothing is written before the one flush at
    // the end: a failed write leaves the stored layout as it was.
    const QString Root = u'\\' + Key;
    TRegistry Registry;
    // The old keys go first; otherwise, after three groups became two, Group3 would still be there
    // and return at the next load.
    Registry.DeleteKey(Root);
    OpenForWriting(Registry, Root);
    Registry.WriteInteger(u"ActiveGroup"_s, currentIndex());
    for (int Index = 0; Index < count(); ++Index) {
        // Numbering starts at 1 because NumberedKeys passes over 0.
        const QString GroupKey = Root + u"\\Group"_s + QString::number(Index + 1);
        OpenForWriting(Registry, GroupKey);
        Registry.WriteString(u"Caption"_s, itemText(Index));
        Registry.WriteBool(u"LargeIcons"_s, LargeIcons(Index));
        const QListWidget* List = Group(Index);
        for (int Row = 0; Row < List->count(); ++Row) {
            OpenForWriting(Registry, GroupKey + u"\\Item"_s + QString::number(Row + 1));
            Registry.WriteString(u"Caption"_s, List->item(Row)->text());
            Registry.WriteString(u"FileName"_s, FileNameOf(List->item(Row)));
        }
    }
    if (!Registry.Flush())
        throw Exception(Format(u"Nøglen \"%s\" kan ikke gemmes: %s", Key, Registry.LastError()));
}
