/*
 * Links menus to a list of recent files and checks that they follow it: a change to the list
 * rebuilds the linked menus, and choosing an entry calls the handler of that menu's own link. The
 * links of a list are reached through TTrenqoMenuLinks::Of.
 */
#include "Common/Trenqo/Controls/TrenqoMenuLinks.h"
#include "platform/rtl/Exceptions.h"
#include "support/ScriptedInteraction.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList Captions(const QMenu& Menu)
{
    QStringList Result;
    for (const QAction* Entry : Menu.actions())
        Result << Entry->text();
    return Result;
}

} // namespace

TEST(TrenqoMenuLinks, LinkedMenusListTheFilesAndFollowTheList)
{
    TTrenqoRecentList List(3);
    QMenu File, Window;
    AddMenuLink(List, &File, {});
    EXPECT_FALSE(File.isEnabled()) << "an empty list disables the menu";
    EXPECT_FALSE(File.menuAction()->isEnabled()) << "and its entry in a parent menu";

    List.Add(u"/p/a.prj"_s);
    List.Add(u"/p/b.prj"_s);
    // Linked after the files were added, yet it must look the same as the menu linked while the
    // list was empty.
    AddMenuLink(List, &Window, {});
    EXPECT_EQ(TTrenqoMenuLinks::Of(List).Count(), 2);
    for (const QMenu* Menu : {&File, &Window}) {
        // Newest first, numbered from 0 with the digit as the mnemonic.
        EXPECT_EQ(Captions(*Menu), (QStringList{u"&0 /p/b.prj"_s, u"&1 /p/a.prj"_s}));
        EXPECT_TRUE(Menu->isEnabled());
        EXPECT_TRUE(Menu->menuAction()->isEnabled());
    }
}

TEST(TrenqoMenuLinks, ChoosingAnEntryCallsItsLinkWithTheFileEvenWhenTheHandlerChangesTheList)
{
    TTrenqoRecentList List(4);
    for (const QString& Name : {u"/p/a.prj"_s, u"/p/b.prj"_s, u"/p/c.prj"_s})
        List.Add(Name);
    QMenu Menu;
    QStringList Opened;
    AddMenuLink(List, &Menu, [&](TTrenqoRecentList* Sender, const QString& FileName) {
        EXPECT_EQ(Sender, &List);
        Opened << FileName;
        Sender->Add(FileName); // reopening moves the file to the top and rebuilds the menu
    });
    // The menu reads c, b, a, so entry 2 is "a". Its action is replaced while it is still being
    // triggered, which must not disturb the call.
    Menu.actions().at(2)->trigger();
    EXPECT_EQ(Opened, QStringList{u"/p/a.prj"_s});
    EXPECT_EQ(Captions(Menu).first(), u"&0 /p/a.prj"_s);
}

TEST(TrenqoMenuLinks, ADestroyedMenuDropsOutAndTheOthersKeepWorking)
{
    TTrenqoRecentList List(4);
    auto Gone = std::make_unique<QMenu>();
    QMenu Kept, WithoutHandler;
    QStringList Opened;
    // Would leave "gone" in the log if the link outlived its menu.
    AddMenuLink(List, Gone.get(), [&](TTrenqoRecentList*, const QString&) { Opened << u"gone"_s; });
    AddMenuLink(List, &Kept, [&](TTrenqoRecentList*, const QString& FileName) { Opened << FileName; });
    AddMenuLink(List, &WithoutHandler, {});
    Gone.reset();
    EXPECT_EQ(TTrenqoMenuLinks::Of(List).Count(), 2);
    List.Add(u"/p/old.prj"_s);
    List.Add(u"/p/new.prj"_s);
    EXPECT_EQ(Captions(Kept), (QStringList{u"&0 /p/new.prj"_s, u"&1 /p/old.prj"_s}));
    // An entry without a handler can be chosen and does nothing; the log below holds just the
    // choice from the other menu.
    WithoutHandler.actions().at(0)->trigger();
    Kept.actions().at(1)->trigger();
    EXPECT_EQ(Opened, QStringList{u"/p/old.prj"_s});
}

TEST(TrenqoMenuLinks, WhatAHandlerRaisesIsShownAndGoesNoFurther)
{
    TScriptedInteraction User;
    TTrenqoRecentList List(2);
    List.Add(u"/p/gone.prj"_s);
    QMenu Menu;
    AddMenuLink(List, &Menu, [](TTrenqoRecentList*, const QString& FileName) {
        throw Exception(u"Filen %1 findes ikke"_s.arg(FileName));
    });
    // Exceptions must not pass through Qt's signal delivery, so the throw has to end as a message
    // and trigger returns normally.
    Menu.actions().at(0)->trigger();
    EXPECT_EQ(User.Log, QStringList{u"error: Filen /p/gone.prj findes ikke"_s});
}
