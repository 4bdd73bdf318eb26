#pragma once

#include <QToolBox>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;

// The shortcut bar of a document window: groups of shortcuts to project files, one group open
// at a time, each shown with large or small icons. The user arranges it through its two menus;
// every change is reported through OnChanged so that the window saves it, and the layout is
// kept in the registry under the key that Save and Load are given.
class TShortcutBar : public QToolBox
{
    Q_OBJECT

public:
    explicit TShortcutBar(QWidget* Parent = nullptr);

    // Groups with their captions, icon sizes and items, and the active group; a key never
    // stored gives the one group "Genveje" with large icons.
    void Load(const QString& Key);
    // Raises Exception when the registry cannot be written.
    void Save(const QString& Key) const;

    QListWidget* Group(int Index) const;
    QListWidget* ActiveGroup() const;
    // Opens group Index as the bar of another window shows it: no change of the user's.
    void SetActiveGroup(int Index);
    bool LargeIcons(int Index) const;
    void SetLargeIcons(int Index, bool Large);
    // A group at the end, made the active one.
    int AddGroup(const QString& Caption);
    // Appends a shortcut to FileName to the active group.
    QListWidgetItem* AddShortcut(const QString& FileName);
    static QString FileNameOf(const QListWidgetItem* Item);

    // The commands of the group menu and of the item menu.
    void AddGroupActionExecute();
    void RemoveGroupActionExecute();
    void RenameGroupActionExecute();
    void NewShortcutActionExecute();
    void OpenItemActionExecute(bool InNewWindow);
    void RemoveItemActionExecute();
    void RenameItemActionExecute();

    QMenu* GroupMenu() const { return FGroupMenu; }
    QMenu* ItemMenu() const { return FItemMenu; }
    QAction* LargeIconsAction;
    QAction* SmallIconsAction;
    QAction* AddGroupAction;
    QAction* RemoveGroupAction;
    QAction* RenameGroupAction;
    QAction* NewShortcutAction;
    QAction* OpenItemAction;
    QAction* OpenHereItemAction;
    QAction* RemoveItemAction;
    QAction* RenameItemAction;

    // A file is to be opened, in a new window or in this one.
    std::function<void(const QString& FileName, bool InNewWindow)> OnOpen;
    // The layout changed and is to be saved.
    std::function<void()> OnChanged;
    // The file name of the item under the mouse, or nothing.
    std::function<void(const QString& Text)> OnHint;
    // The file for a new shortcut, empty when the user chose none.
    std::function<QString()> OnPickFile;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Outside the groups' lists (on a group's caption, or on a bar without groups) the group
    // menu: the only way back to a group once the last one was removed.
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    void CreateMenus();
    void UpdateGroupMenu();
    void Changed();
    QListWidgetItem* CurrentItem() const;

    QMenu* FGroupMenu;
    QMenu* FItemMenu;
    // While loading, what the lists report is no change of the user's.
    bool FLoading = false;
};
