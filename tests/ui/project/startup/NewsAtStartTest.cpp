// The news page at the start and from the help menu, read from a server on 127.0.0.1 through the
// program's own window and fetcher.
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"
#include "foundation/forms/NewsReaderForm.h"
#include "foundation/forms/WebPages.h"
#include "support/TestHttpServer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program's news window, which notes what it showed and is closed as the user closes it,
// with "Vis ikke dette nyhedsbrev mere" ticked when asked.
class TAnsweredNewsReader : public TGuiNewsReader
{
public:
    // Registers the answer first and then lets the base class open the window, since that call
    // does not return before the modal window is closed. The lambda runs in between, notes the
    // page's text and closes the window.
    bool Execute(const QString& Url, int Width, int Height, bool ShowDoNotShowAgain) override
    {
        WhenModal([this](QWidget& Modal) {
            auto& Form = dynamic_cast<TNewsReaderForm&>(Modal);
            // isVisibleTo asks whether the box would show with its form, whatever the form's own
            // state. A page shown with the box is noted as "Nyt fra Quorva [boks]", without it as
            // "Nyt fra Quorva".
            Shown << Form.Browser()->toPlainText().trimmed() +
                         (Form.HideNewsCheckBox()->isVisibleTo(&Form) ? u" [boks]"_s : QString());
            Form.HideNewsCheckBox()->setChecked(Tick);
            Form.CloseButton()->click();
        });
        return TGuiNewsReader::Execute(Url, Width, Height, ShowDoNotShowAgain);
    }

    // Gets one entry for each window shown, so its size tells whether a call showed the page or
    // stayed silent.
    QStringList Shown;
    bool Tick = false;
};

class NewsAtStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before anything here can save the preferences, so that TearDown removes an ini file
        // made by the test and leaves one that was there already.
        FIniExisted = QFile::exists(IniFileName());
        FPrevious = SetNewsReader(&Reader);
        SetWebPageFetcher(NetWebPageFetcher({}));
        Server.AddFile(u"nyheder.html"_s, "<p>Nyt fra Quorva</p>");
        // Requested as udateret.html; the server then sends the page without a modification time.
        Server.AddFile(u"udateret.html.undated"_s, "<p>Uden dato</p>");
        // Ten days back puts the page well before a tick made during the test.
        SetPageTime(QDateTime::currentDateTimeUtc().addDays(-10));
    }
    void TearDown() override
    {
        SetWebPageFetcher(nullptr);
        // Reader is a member of the fixture, so the global pointer must be turned away from it
        // before the fixture is destroyed.
        SetNewsReader(FPrevious);
        Preferences().GetAppSettings().FNewsletterUrl.clear();
        Preferences().SetNewsletterTime(QDateTime());
        Preferences().Save();
        // The saves went to the test program's own ini beside it, which another test needs absent.
        if (!FIniExisted)
            QFile::remove(IniFileName());
    }
    static TPreferences& Preferences() { return GlobalObjects().GetPreferences(); }
    // Sets the modification time of the served file, which the program compares with the time of
    // the tick. The file has to be open for setFileTime to work.
    void SetPageTime(const QDateTime& Time) const
    {
        QFile Page(QDir(Server.Root()).filePath(u"nyheder.html"_s));
        ASSERT_TRUE(Page.open(QIODevice::ReadWrite));
        ASSERT_TRUE(Page.setFileTime(Time, QFileDevice::FileModificationTime));
    }
    // The false passed to ShowNews means the start, where a tick can hold the page back; the help
    // menu test passes true.
    void ShowAtStart(const QString& Page)
    {
        Preferences().GetAppSettings().FNewsletterUrl = Server.Url(u"/"_s + Page);
        GlobalObjects().ShowNews({}, false);
    }

    TTestHttpServer Server;
    TAnsweredNewsReader Reader;
    INewsReader* FPrevious = nullptr;
    bool FIniExisted = false;
};

TEST_F(NewsAtStartTest, ATickedPageShowsAtTheStartOnlyOnceItHasChanged)
{
    Reader.Tick = true;
    ShowAtStart(u"nyheder.html"_s);
    EXPECT_EQ(Reader.Shown, QStringList{u"Nyt fra Quorva [boks]"_s}) << "never ticked before";
    ASSERT_TRUE(Preferences().NewsletterTime().isValid());

    Reader.Tick = false;
    ShowAtStart(u"nyheder.html"_s);
    EXPECT_EQ(Reader.Shown.size(), 1) << "the page is older than the tick";

    // One day ahead is later than the tick made moments ago, so the page counts as changed.
    SetPageTime(QDateTime::currentDateTimeUtc().addDays(1));
    ShowAtStart(u"nyheder.html"_s);
    EXPECT_EQ(Reader.Shown.size(), 2) << "changed since";
    ShowAtStart(u"nyheder.html"_s);
    EXPECT_EQ(Reader.Shown.size(), 3) << "the box was not ticked this time";

    // With no time from the server a change cannot be seen, and the count stays at 3.
    ShowAtStart(u"udateret.html"_s);
    EXPECT_EQ(Reader.Shown.size(), 3) << "a server that gives no time: not again";
}

TEST_F(NewsAtStartTest, TheHelpMenuShowsThePageWhateverWasTicked)
{
    // Acts as a tick made just now, which would hold back the ten-day-old page at the start.
    Preferences().SetNewsletterTime(QDateTime::currentDateTime());
    for (const QString& Page : {u"nyheder.html"_s, u"udateret.html"_s}) {
        Preferences().GetAppSettings().FNewsletterUrl = Server.Url(u"/"_s + Page);
        GlobalObjects().ShowNews({}, true);
    }
    // Both pages appear, and neither text ends in "[boks]": from the menu the box is not offered.
    EXPECT_EQ(Reader.Shown, (QStringList{u"Nyt fra Quorva"_s, u"Uden dato"_s}));
    ShowAtStart(u"nyheder.html"_s);
    EXPECT_EQ(Reader.Shown.size(), 2) << "at the start it stays away";
}

} // namespace
