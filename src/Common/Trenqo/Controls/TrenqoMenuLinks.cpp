/*
 * Fills menus with the files of a recent list and calls a handler when an entry is chosen. A
 * change of the list, or a newly linked menu, rebuilds the entries of every linked menu from
 * scratch. A chosen entry remembers only its menu and its index, and looks up the handler and the
 * file name at that moment.
 */
#include "Common/Trenqo/Controls/TrenqoMenuLinks.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "platform/rtl/Format.h"

#include <QMenu>

#include <algorithm>

TTrenqoMenuLinks& TTrenqoMenuLinks::Of(TTrenqoRecentList& List)
{
    // The links object is a child of its list, so a second call finds the first one's object and
    // the list destroys it.
    if (auto* Links = List.findChild<TTrenqoMenuLinks*>(QString(), Qt::FindDirectChildrenOnly))
        return *Links;
    return *new TTrenqoMenuLinks(List);
}

TTrenqoMenuLinks::TTrenqoMenuLinks(TTrenqoRecentList& List)
    : QObject(&List)
    , FList(List)
{
    connect(&List, &TTrenqoRecentList::Changed, this, &TTrenqoMenuLinks::RebuildMenus);
}

void TTrenqoMenuLinks::AddMenuLink(QMenu* Menu, TTrenqoMenuLinkClick OnClick)
{
    // The entries are the menu's own actions, so they go with it.
    connect(Menu, &QObject::destroyed, this, [this](QObject* Destroyed) {
        std::erase_if(FLinks, [Destroyed](const TLink& Link) { return Link.Object == Destroyed; });
    });
    FLinks.push_back({Menu, Menu, std::move(OnClick)});
    RebuildMenus();
}

void TTrenqoMenuLinks::RebuildMenus()
{
    for (const TLink& Link : FLinks)
        Rebuild(Link);
}

void TTrenqoMenuLinks::Rebuild(const TLink& Link)
{
    QMenu* Menu = Link.Menu;
    // The menu owns its entries, so clearing it deletes them together with their connections.
    Menu->clear();
    for (int Index = 0; Index < FList.Count(); ++Index) {
        QAction* Entry = Menu->addAction(Format(u"&%d %s", Index, FList.GetItem(Index)));
        connect(Entry, &QAction::triggered, this, [this, Menu, Index] {
            // The link is searched for anew because FLinks may have grown or lost items since the
            // entry was made, which would leave a kept reference dangling.
            const auto Link = std::find_if(FLinks.begin(), FLinks.end(),
                                           [Menu](const TLink& Each) { return Each.Menu == Menu; });
            if (Link == FLinks.end() || !Link->OnClick || Index >= FList.Count())
                return;
            // The handler may change the list (reopening a file moves it to the top), which
            // rebuilds this menu and deletes this entry, or link another menu.
            const TTrenqoMenuLinkClick OnClick = Link->OnClick;
            const QString FileName = FList.GetItem(Index);
            RunGuarded([&] { OnClick(&FList, FileName); });
        });
    }
    Menu->setEnabled(!Menu->isEmpty());
    Menu->menuAction()->setEnabled(Menu->isEnabled());
}
