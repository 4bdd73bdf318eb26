#pragma once

#include "Common/Trenqo/TrenqoRecentList.h"

#include <QObject>

#include <functional>
#include <vector>

class QMenu;

// Called with the list and the file name when an entry of a linked menu is chosen; it runs
// through RunGuarded, so what it raises is shown, not passed on to Qt.
using TTrenqoMenuLinkClick = std::function<void(TTrenqoRecentList* Sender, const QString& FileName)>;

// The menus that list the files of a recent list, one entry per file ("&0 name", "&1 name",
// ...) rebuilt on every change of the list; a menu (and its entry in a parent menu) is enabled
// only while the list holds files.
// A menu that is destroyed drops out. Owned by its list.
class TTrenqoMenuLinks : public QObject
{
    Q_OBJECT

public:
    // The links of List, made on first use.
    static TTrenqoMenuLinks& Of(TTrenqoRecentList& List);

    void AddMenuLink(QMenu* Menu, TTrenqoMenuLinkClick OnClick);
    int Count() const { return int(FLinks.size()); }

private:
    struct TLink
    {
        QMenu* Menu;
        // The same object, compared when it is destroyed (it is no QMenu any more by then).
        QObject* Object;
        TTrenqoMenuLinkClick OnClick;
    };

    explicit TTrenqoMenuLinks(TTrenqoRecentList& List);
    void RebuildMenus();
    void Rebuild(const TLink& Link);

    TTrenqoRecentList& FList;
    std::vector<TLink> FLinks;
};

// Links Menu to the files of List (see TTrenqoMenuLinks).
inline void AddMenuLink(TTrenqoRecentList& List, QMenu* Menu, TTrenqoMenuLinkClick OnClick)
{
    TTrenqoMenuLinks::Of(List).AddMenuLink(Menu, std::move(OnClick));
}
