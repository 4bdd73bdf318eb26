/*
 * Checks the real dialogs, busy cursor, clipboard and news window that the program reaches through
 * global functions such as UserInteraction() and NewsReader(). Apart from the progress test, which
 * uses TGuiInteraction directly, a TGuiServices is alive while a test calls them. A call that
 * shows a modal dialog returns only when it closes, so the answer is queued with WhenModal before
 * the call is made.
 */
#include "foundation/forms/ModalHelper.h"

#include "foundation/forms/GuiServices.h"
#include "foundation/forms/SpecialDialogs.h"
#include "foundation/utils/Utility.h"

#include "Common/Trenqo/TrenqoSysUtils.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(GuiInteraction, QuestionsAreRealDialogsWithDanishButtons)
{
    // Named so that it lives to the end of the test; a temporary would be gone before the first
    // question.
    const TGuiServices Services;
    WhenModal([](QWidget& Modal) {
        auto* Box = qobject_cast<QMessageBox*>(&Modal);
        ASSERT_NE(Box, nullptr);
        // The carriage return in the question arrives as a line feed in the box.
        EXPECT_EQ(Box->text(), u"Slet 2 mapper?\nSikker?"_s);
        static_cast<QPushButton*>(FindButtonByModalResult(Box, mrYes))->click();
    });
    // The default passed is No, so true can come only from the click on Ja.
    EXPECT_TRUE(UserInteraction().Confirm(u"Slet 2 mapper?\rSikker?"_s, false));
    QString Value;
    WhenModal([](QWidget& Modal) {
        auto* Input = qobject_cast<TInputDialog*>(&Modal);
        ASSERT_NE(Input, nullptr);
        EXPECT_EQ(Input->Edit()->echoMode(), QLineEdit::Password);
        Input->Edit()->setText(u"kode"_s);
        Input->OkButton()->click();
    });
    EXPECT_TRUE(UserInteraction().Input(u"Adgangskode"_s, u"Indtast adgangskode"_s, Value, true));
    EXPECT_EQ(Value, u"kode"_s);
    WhenModal([](QWidget& Modal) {
        auto* Box = qobject_cast<QMessageBox*>(&Modal);
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->icon(), QMessageBox::Critical);
        EXPECT_EQ(Box->buttons().size(), 1);
        EXPECT_EQ(Box->buttons().first()->text(), u"OK"_s);
        Box->buttons().first()->click();
    });
    UserInteraction().ShowError(u"Filen findes ikke"_s);
}

TEST(GuiInteraction, TheTwoBusyCursorsNest)
{
    const TGuiServices Services;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    HourglassBegin();
    BusyCursorBegin();
    // The two are ended in the order they began, not the reverse. The wait cursor has to stay
    // until the second one has ended too.
    HourglassEnd();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    BusyCursorEnd();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(GuiInteraction, ProgressGoesOnUntilCancelled)
{
    TGuiInteraction Interaction;
    EXPECT_TRUE(Interaction.Progress(u"Indlæser"_s, 10));
    // Progress answers only whether to go on, so the dialog is found among the application's
    // windows. The count of one also fails if another progress dialog is still around.
    QList<QProgressDialog*> Open;
    for (QWidget* Widget : QApplication::topLevelWidgets()) {
        if (auto* Dialog = qobject_cast<QProgressDialog*>(Widget))
            Open << Dialog;
    }
    ASSERT_EQ(Open.size(), 1);
    Open.first()->cancel();
    EXPECT_FALSE(Interaction.Progress(u"Indlæser"_s, 20));
    // The call after the cancel answers false, but the cancel does not stick: this one at 100
    // answers true again.
    EXPECT_TRUE(Interaction.Progress(u"Indlæser"_s, 100));
}

TEST(DesktopClipboard, SeesAndEmptiesTheDesktopsClipboard)
{
    const TGuiServices Services;
    // Filled through Qt and read through the program's own interface, so both must mean the same
    // clipboard.
    QGuiApplication::clipboard()->setText(u"tekst"_s);
    EXPECT_TRUE(SystemClipboard().HasFormats());
    SystemClipboard().Clear();
    EXPECT_FALSE(SystemClipboard().HasFormats());
}

class NewsReaderTest : public ::testing::Test
{
protected:
    QString WritePage(const QString& Name, const QString& Html)
    {
        const QString Path = Folder.filePath(Name);
        QFile File(Path);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns one. The file closes on return, so the page is complete
        // before it is read.
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Html.toUtf8());
        return Path;
    }

    QTemporaryDir Folder;
    const TGuiServices Services;
};

TEST_F(NewsReaderTest, ShowsThePageAndAnswersWhetherTheBoxWasTicked)
{
    const QString Page = WritePage(u"news.html"_s, u"<h1>Nyt i Quorva</h1>"_s);
    WhenModal([](QWidget& Modal) {
        auto* Form = qobject_cast<TNewsReaderForm*>(&Modal);
        ASSERT_NE(Form, nullptr);
        EXPECT_EQ(Form->windowTitle(), u"Nyheder"_s);
        EXPECT_EQ(Form->size(), QSize(400, 500));
        EXPECT_TRUE(Form->Browser()->toPlainText().contains(u"Nyt i Quorva"_s));
        EXPECT_TRUE(Form->HideNewsCheckBox()->isVisible());
        Form->HideNewsCheckBox()->setChecked(true);
        Form->CloseButton()->click();
    });
    EXPECT_TRUE(NewsReader().Execute(Page, 400, 500, true));

    // The second round hides the box by the last argument. The box can still be ticked from code,
    // and the answer stays false even so.
    WhenModal([](QWidget& Modal) {
        auto* Form = static_cast<TNewsReaderForm*>(&Modal);
        EXPECT_FALSE(Form->HideNewsCheckBox()->isVisible());
        Form->HideNewsCheckBox()->setChecked(true);
        QTest::keyClick(Form, Qt::Key_Escape);
    });
    EXPECT_FALSE(NewsReader().Execute(Page, 0, 0, false)) << "asked for from the menu, the answer is no";
}

TEST_F(NewsReaderTest, WebPagesComeThroughTheFetcherAndHistoryEnablesTheButtons)
{
    TNewsReaderForm Form;
    // Loaded before a fetcher is set, so the browser shows a notice in place of the page. It is
    // also the first entry of the history that the back button needs later.
    Form.Browser()->setSource(QUrl(u"https://nyheder.example/side"_s));
    EXPECT_TRUE(Form.Browser()->toPlainText().contains(u"browser"_s))
        << "without a fetcher: open it elsewhere";
    SetWebPageFetcher([](const QUrl& Url, int, QDateTime*) {
        // The path goes into the page, so the test can tell which address was fetched.
        return (u"<p>Hentet: "_s + Url.path() + u"</p>"_s).toUtf8();
    });
    Form.Browser()->setSource(QUrl(u"https://nyheder.example/andet"_s));
    EXPECT_TRUE(Form.Browser()->toPlainText().contains(u"Hentet: /andet"_s));
    // The second page makes going back possible, but there is nothing ahead until the user has
    // gone back once.
    EXPECT_TRUE(Form.BackButton()->isEnabled());
    EXPECT_FALSE(Form.ForwardButton()->isEnabled());
    Form.BackButton()->click();
    EXPECT_TRUE(Form.ForwardButton()->isEnabled());
    // The fetcher is set for the whole program, so it is removed again for the tests that follow.
    SetWebPageFetcher(nullptr);
}

} // namespace
