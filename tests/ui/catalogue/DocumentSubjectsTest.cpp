/*
 * Presses F6 and F7 on document windows and checks which subject window opens, on which page,
 * under which owner and with or without its transfer button. That window is modal, so a timer
 * started before the key press looks for it, notes its state and closes it. The notes are returned
 * to the test, which compares them for a window with a project and for an empty one.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/project/dialogs/CatalogueProject.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectValidator.h"
#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "exchange/projects/ProjectFilers.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "K&artoteker" (F6) and "Pris&bog" (F7) of a document window, with a price book beside the
// program: on a window with a project they open the content page's "Søg efter emner", on an
// empty window the window's own.
class DocumentSubjectsTest : public ::testing::Test
{
protected:
    // The defaults stand for a window that never opened. Page is -1, which no real tab has.
    struct TSeen
    {
        bool Opened = false;
        int Page = -1;
        bool Transfer = false;
        const QObject* Owner = nullptr;
    };

    // The filers are registered before the price book is saved, since saving asks for the default
    // one. The book must exist before a window is made, as the tests expect the price book action
    // to be available.
    void SetUp() override
    {
        InstallCatalogueForms();
        RegisterProjectFilers();
        TCatalogueProject Book;
        Book.AddLine(Book.AddFolder(u"Standardposter"_s), u"1001010000107"_s, 1);
        Book.Project->SaveToFile(GlobalObjects().ProgramFileName(u".prb"_s), DefaultProjectFiler());
    }
    void TearDown() override
    {
        // Loops over a copy of the list, so that deleting a window cannot disturb the loop. Only
        // then are the validators waited for.
        for (TDocumentForm* Window : std::vector(DocumentWindows()))
            delete Window;
        TProjectValidator::WaitForAll();
    }
    static TDocumentForm* ShownWindow()
    {
        TDocumentForm* Window = CreateDocumentForm();
        Window->resize(1000, 600);
        Window->show();
        QApplication::setActiveWindow(Window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window));
        return Window;
    }
    // Presses Key on Focus in its active window and notes the window that opens (closed again
    // at once).
    static TSeen Press(QWidget* Focus, Qt::Key Key)
    {
        QApplication::setActiveWindow(Focus->window());
        EXPECT_TRUE(QTest::qWaitForWindowActive(Focus->window()));
        Focus->setFocus();
        auto Seen = std::make_shared<TSeen>();
        // Started before the key press, which may not return while the modal window is open. 400
        // tries 5 ms apart make about two seconds, like the wait below. Seen is shared because a
        // timer may still fire after this function has returned.
        Poll(Seen, 400);
        QTest::keyClick(Focus, Key);
        // The caller checks what was seen, a window that never opened included.
        static_cast<void>(QTest::qWaitFor([&Seen] { return Seen->Opened; }, 2000));
        return *Seen;
    }
    static void Poll(const std::shared_ptr<TSeen>& Seen, int Tries)
    {
        QTimer::singleShot(5, qApp, [Seen, Tries] {
            // Looks again only while no modal window is up. The subject window is read before it
            // is rejected, and another modal window fails the test and is closed, so that it
            // cannot block the run.
            if (auto* Form = qobject_cast<TSubjectShopperForm*>(QApplication::activeModalWidget());
                Form && Form->isVisible()) {
                *Seen = {true, Form->LookupPageControl()->currentIndex(),
                         Form->TransferButton()->isVisibleTo(Form), Form->parent()};
                Form->reject();
            } else if (QWidget* Other = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "another window opened: " << Other->metaObject()->className();
                Other->close();
            } else if (Tries > 0) {
                Poll(Seen, Tries - 1);
            }
        });
    }

    TDemoCatalogueState State;
    TScriptedInteraction User;
};

TEST_F(DocumentSubjectsTest, AWindowWithAProjectShowsTheSubjectsOnItsContentPage)
{
    TDocumentForm* Window = ShownWindow();
    TCatalogueProject Made;
    Made.AddLine(Made.AddFolder(u"Stue"_s), u"1001010000107"_s, 2);
    Window->SetNewProject(Made.Project);
    ASSERT_FALSE(Window->IsEmpty());
    QWidget* Explorer = Window->ProjectView()->Explorer();
    const TSeen Catalogue = Press(Explorer, Qt::Key_F6);
    ASSERT_TRUE(Catalogue.Opened);
    EXPECT_EQ(Catalogue.Page, TSubjectShopper::spCatalogue);
    // Looked up after the key press, and compared by address only with the owner noted while the
    // window was open.
    auto* Page = Window->ProjectView()->findChild<TNodeContentViewForm*>();
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Catalogue.Owner, Page) << "the content page's window";
    EXPECT_TRUE(Catalogue.Transfer) << "what is chosen goes into the page";
    const TSeen Book = Press(Explorer, Qt::Key_F7);
    ASSERT_TRUE(Book.Opened);
    EXPECT_EQ(Book.Page, TSubjectShopper::spPricebook);
    EXPECT_EQ(Book.Owner, Page);
    // The entries with "busy" and those with "idle" together must make up the whole log, so an
    // error or a question shown to the user fails the test.
    EXPECT_EQ(User.Log.filter(u"busy"_s).size() + User.Log.filter(u"idle"_s).size(), User.Log.size())
        << User.Log.join(u'\n').toStdString();
}

TEST_F(DocumentSubjectsTest, AnEmptyWindowShowsTheSubjectsInItsOwnWindowWithoutTransfer)
{
    TDocumentForm* Window = ShownWindow();
    ASSERT_TRUE(Window->IsEmpty());
    EXPECT_TRUE(Window->Actions().ViewSubjectsPricebookAction->isVisible()) << "a price book exists";
    const TSeen Catalogue = Press(Window, Qt::Key_F6);
    ASSERT_TRUE(Catalogue.Opened);
    EXPECT_EQ(Catalogue.Page, TSubjectShopper::spCatalogue);
    // With no project there is no content page to own the subject window or to receive what is
    // chosen, hence the document window as owner and no transfer button.
    EXPECT_EQ(Catalogue.Owner, Window);
    EXPECT_FALSE(Catalogue.Transfer);
    const TSeen Book = Press(Window, Qt::Key_F7);
    ASSERT_TRUE(Book.Opened);
    EXPECT_EQ(Book.Page, TSubjectShopper::spPricebook);
    EXPECT_EQ(User.Log.filter(u"busy"_s).size() + User.Log.filter(u"idle"_s).size(), User.Log.size())
        << User.Log.join(u'\n').toStdString();
}

} // namespace
