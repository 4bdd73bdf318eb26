/*
 * Fills in the feedback dialog, submits it and checks what the user sees and what is written to
 * disk. SetUp puts a user and a receiving address into the preferences before the form is created;
 * tests that send call SetDropFolder first, so that a mail ends up as an .eml file in a temporary
 * folder. Messages are read from the interaction log, while the preferences show whether an edited
 * name was kept.
 */
#include "ui/project/dialogs/UserFeedbackForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "support/ScriptedInteraction.h"

#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The log line for the confirmation: the prefix "message: " and then the dialog's text, whose two
// sentences are parted by a lone carriage return.
const QString Thanks =
    u"message: Tak skal du have!\rVi behandler din besked hurtigst muligt og vender tilbage til dig."_s;

// The feedback dialog over the stand-in bridge, whose infrastructure extension delivers mails
// into a drop folder.
class UserFeedbackFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the form is created, since its name and address fields are expected to start
        // with these values. The feedback address becomes the To line of the mail.
        TPreferences& Preferences = GlobalObjects().GetPreferences();
        Preferences.SetUserFullName(u"Jens Hansen"_s);
        Preferences.SetUserEmail(u"jens@example.dk"_s);
        Preferences.GetAppSettings().FFeedbackEmail = u"feedback@example.dk"_s;
        Form = CreateForm<TUserFeedbackForm>();
        Form->show();
    }
    void TearDown() override
    {
        // The form goes first, so that it does not outlive the extensions it sends through.
        // Deleting the Extensions key afterwards keeps settings stored there from reaching the
        // next test.
        Form.reset();
        StopExtensionBridge();
        TRegistry Registry;
        Registry.DeleteKey(ProgramRegistryKey() + u"\\Extensions"_s);
        Registry.Flush();
    }

    static void SetDropFolder(const QString& Folder)
    {
        // The list has to be loaded before the infrastructure extension can be looked up. The
        // setting is passed as a Name=Value string.
        LoadExtensions();
        ASSERT_NE(Extensions()->FindInfrastructure(), nullptr);
        Extensions()->FindInfrastructure()->SetSettings({u"DropFolder="_s + Folder});
    }
    void Fill(const QString& Title, const QString& Comment)
    {
        Form->TitleEdit->setText(Title);
        Form->CommentEdit->setPlainText(Comment);
        Form->UpdateActions();
    }
    QStringList Mails() const { return QDir(Drop.path()).entryList({u"*.eml"_s}, QDir::Files); }

    TScriptedInteraction User;
    TDemoCatalogueState State;
    QTemporaryDir Drop;
    std::unique_ptr<TUserFeedbackForm> Form;
};

// First, while this process has built no extension list yet.
TEST_F(UserFeedbackFormTest, WithoutTheBridgeTheDialogSaysSoAndKeepsItsContents)
{
    // The case needs Extensions() to be null, which no longer holds once a test in this process
    // has loaded the list; the test then skips instead of failing for its place in the order.
    if (Extensions())
        GTEST_SKIP() << "an extension list was built earlier in this process";
    Fill(u"Ønske"_s, u"Mere lys"_s);
    Form->OkButton()->click();
    EXPECT_EQ(User.Log.filter(u"error:"_s), QStringList{u"error: Infrastruktur udvidelse mangler"_s});
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->CommentEdit->toPlainText(), u"Mere lys"_s);
}

TEST_F(UserFeedbackFormTest, SubmitNeedsATitleAndAComment)
{
    EXPECT_EQ(Form->NameEdit->text(), u"Jens Hansen"_s);
    EXPECT_EQ(Form->EmailEdit->text(), u"jens@example.dk"_s);
    // The four combinations of empty and filled: one field alone is not enough to enable the
    // button.
    const std::tuple<QString, QString, bool> Cases[] = {
        {{}, {}, false}, {u"Titel"_s, {}, false}, {{}, u"Tekst"_s, false}, {u"Titel"_s, u"Tekst"_s, true}};
    for (const auto& [Title, Comment, Enabled] : Cases) {
        Fill(Title, Comment);
        EXPECT_EQ(Form->OkButton()->isEnabled(), Enabled) << Title.toStdString() << Comment.toStdString();
    }
}

TEST_F(UserFeedbackFormTest, TheMailReachesTheDropFolderExactToTheByte)
{
    SetDropFolder(Drop.path());
    Fill(u"Ønske"_s, u"Mere lys\ni kælderen"_s);
    // Differs from the stored name, so the signature and the preferences can both be checked for
    // the edited value.
    Form->NameEdit->setText(u"Jens H."_s);
    Form->OkButton()->click();
    EXPECT_EQ(User.Log.filter(u"message:"_s), QStringList{Thanks});
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->result(), mrOk);
    const QStringList Files = Mails();
    ASSERT_EQ(Files.size(), 1);
    QFile Mail(Drop.filePath(Files[0]));
    ASSERT_TRUE(Mail.open(QIODevice::ReadOnly));
    const QByteArray Text = Mail.readAll();
    // The header lines end in a bare line feed, unlike the parts of the body, which are separated
    // by CR LF.
    EXPECT_TRUE(Text.startsWith("To: feedback@example.dk\nSubject: Quorva Feedback\n"))
        << Text.toStdString();
    // Title, comment and signature are separated by blank lines, in UTF-8. The line feed inside
    // the comment stays as typed and is not turned into CR LF.
    EXPECT_TRUE(
        Text.endsWith(u"\n\nØnske\r\n\r\nMere lys\ni kælderen\r\n\r\nJens H. (jens@example.dk)"_s.toUtf8()))
        << Text.toStdString();
    // A successful send stores the edited name; the next test shows that cancelling does not.
    EXPECT_EQ(GlobalObjects().GetPreferences().UserFullName(), u"Jens H."_s);
}

TEST_F(UserFeedbackFormTest, AFailedSendKeepsTheDialogAndCancelKeepsThePreferences)
{
    SetDropFolder(Drop.filePath(u"mangler/ikke"_s));
    // A plain file takes the name of the parent folder, so mangler/ikke cannot be created either
    // and the send is bound to fail.
    QFile Blocker(Drop.filePath(u"mangler"_s));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    Fill(u"Ønske"_s, u"Mere lys"_s);
    Form->NameEdit->setText(u"Anden"_s);
    Form->OkButton()->click();
    const QStringList Errors = User.Log.filter(u"error:"_s);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(u"error: Der opstod en fejl under afsendelsen:\r\n"_s))
        << Errors[0].toStdString();
    // Something must follow the fixed heading, namely the reason for the failure.
    EXPECT_GT(Errors[0].size(), QStringLiteral("error: Der opstod en fejl under afsendelsen:\r\n").size());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->TitleEdit->text(), u"Ønske"_s);
    // The name was changed to Anden before the failed send; neither that attempt nor the cancel
    // may store it.
    Form->CancelButton()->click();
    EXPECT_EQ(GlobalObjects().GetPreferences().UserFullName(), u"Jens Hansen"_s);
}

} // namespace
