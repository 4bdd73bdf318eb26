#include "Common/Trenqo/Controls/TrenqoMenuLinks.h"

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

    List.Add(u"/p/a.prj"_s);
    List.Add(u"/p/b.prj"_s);
    AddMenuLink(List, &Window, {});
    EXPECT_EQ(TTrenqoMenuLinks::Of(List).Count(), 2);
    for (const QMenu* Menu : {&File, &Window}) {
        EXPECT_EQ(Captions(*Menu), (QStringList{u"&0 /p/b.prj"_s, u"&1 /p/a.prj"_s}));
        EXPECT_TRUE(Menu->isEnabled());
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
    Menu.actions().at(2)->trigger();
    EXPECT_EQ(Opened, QStringList{u"/p/a.prj"_s});
    EXPECT_EQ(Captions(Menu).first(), u"&0 /p/a.prj"_s);
}

TEST(TrenqoMenuLinks, ADestroyedMenuDropsOutAndTheOthersKeepWorking)
{
    TTrenqoRecentList List(4);
    auto Gone = std::make_unique<QMenu>();
    QMenu Kept;
    AddMenuLink(List, Gone.get(), {});
    AddMenuLink(List, &Kept, {});
    Gone.reset();
    EXPECT_EQ(TTrenqoMenuLinks::Of(List).Count(), 1);
    List.Add(u"/p/new.prj"_s);
    EXPECT_EQ(Captions(Kept), QStringList{u"&0 /p/new.prj"_s});
}
