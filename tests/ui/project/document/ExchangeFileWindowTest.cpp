// An exchange file written earlier, opened through "Åbn" as at a new start: every line comes back
// with its subject, and what opening itself changes is told and asked about, nothing else.
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/document/ProgramAgents.h"
#include "ui/project/document/WindowsFixture.h"

#include "foundation/forms/OpenDialogScript.h"

#include "ui/project/document/DocumentActions.h"

#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

class ExchangeFileWindowTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        Catalogue.emplace();
    }
    void TearDown() override
    {
        WindowsFixture::TearDown();
        Catalogue.reset();
    }
    // The fixture as the exchange format wrote it, with Edit applied, in a folder of its own.
    QString Copy(const std::function<void(QByteArray&)>& Edit = {})
    {
        QFile Source(QStringLiteral(TEST_DATA_DIR "/VillaHansen.pxf"));
        EXPECT_TRUE(Source.open(QIODevice::ReadOnly));
        QByteArray Bytes = Source.readAll();
        if (Edit)
            Edit(Bytes);
        QFile Target(Folder.filePath(u"villaf.pxf"_s));
        EXPECT_TRUE(Target.open(QIODevice::WriteOnly));
        Target.write(Bytes);
        return Target.fileName();
    }
    // "Åbn" in a new window, the file typed into the dialog.
    TDocumentForm* Open(const QString& FileName)
    {
        TDocumentForm* Window = CreateDocumentForm();
        Window->show();
        User.Log.clear();
        AnswerOpenDialog(FileName);
        Window->Actions().UpdateActions();
        Window->Actions().FileOpenAction->trigger();
        return Window;
    }
    // A folder's lines as "number quantity [extra=quantity ...]".
    static QStringList Lines(TAbacusNode& Folder)
    {
        QStringList Texts;
        for (int I = 0; I < Folder.GetNodeCount(); ++I) {
            auto* Line = InstantCast<TLine>(Folder.GetNodes(I));
            QString Text = Line->GetNumber() + u' ' + Line->GetDisplayQuantity();
            if (TFolder* Extras = Line->ExistingExtras())
                for (int E = 0; E < Extras->GetNodeCount(); ++E)
                    Text += u' ' + Extras->GetNodes(E)->GetNumber() + u'=' +
                            Extras->GetNodes(E)->GetDisplayQuantity();
            Texts << Text;
        }
        return Texts;
    }
    // What the node's materials cost at list prices, as "Overblik" shows it.
    static QString ListTotal(TAbacusNode& Node)
    {
        return QString::number(Node.Total().Article().List(), 'f', 2);
    }

    TProgramAgents Agents;
    std::optional<TDemoCatalogueState> Catalogue;
    QTemporaryDir Folder;
};

const QStringList Room = {u"100202000076501 3"_s, u"100202000076501 6"_s, u"100201000054101 4"_s,
                          u"1001010000107 40"_s,  u"101100000003 40"_s,   u"101200000024 6"_s};
const QString LiftedExtras =
    u"message: Projektet er blevet opdateret med standard antal på enhedsrelaterede tillægsydelser"_s;

// The file keeps the spots' extras: it opens as it was written, says nothing, and closing asks
// nothing.
TEST_F(ExchangeFileWindowTest, AFileThatKeepsItsExtrasOpensWholeAndUnchanged)
{
    TDocumentForm* Window = Open(Copy());
    ASSERT_FALSE(Window->IsEmpty()) << User.Log.join(u'|').toStdString();
    TProject& Project = *Window->Project();
    Project.Recalculate();
    ASSERT_EQ(Project.GetNodeCount(), 2);
    EXPECT_EQ(Lines(*Project.GetNodes(0)), Room);
    EXPECT_EQ(Lines(*Project.GetNodes(1)),
              QStringList{u"100401000138104 2 1006020001843=2 1006020001780=2"_s});
    EXPECT_EQ(ListTotal(*Project.GetNodes(0)), u"1377.61"_s)
        << "1.378 in whole kroner, as \"Overblik\" shows it";
    EXPECT_EQ(User.Log.filter(u"message: "_s), QStringList());
    EXPECT_FALSE(Window->IsModified());
    EXPECT_EQ(CloseWindowAnswering(*Window, QMessageBox::Cancel), QString());
}

// A line whose extras the file does not hold (the writer leaves out extras of no quantity) is
// given the assembly's standard extras as the file opens: that is said, and closing asks.
TEST_F(ExchangeFileWindowTest, ExtrasThatOpeningGivesAreToldAndAskedAbout)
{
    TDocumentForm* Window = Open(Copy([](QByteArray& Bytes) {
        const qsizetype From = Bytes.indexOf("<SubjectRelatedExtras>");
        const QByteArray End = "</SubjectRelatedExtras>";
        Bytes.remove(From, Bytes.indexOf(End) + End.size() - From);
    }));
    ASSERT_FALSE(Window->IsEmpty()) << User.Log.join(u'|').toStdString();
    TProject& Project = *Window->Project();
    EXPECT_EQ(Lines(*Project.GetNodes(0)), Room);
    EXPECT_EQ(Lines(*Project.GetNodes(1)),
              QStringList{u"100401000138104 2 1006020001843=2 1006020001780=2"_s});
    EXPECT_EQ(User.Log.filter(u"message: "_s), QStringList{LiftedExtras});
    EXPECT_EQ(CloseWindowAnswering(*Window, QMessageBox::Cancel), u"Skal ændringer i \"villaf\" gemmes?"_s);
}

} // namespace
