#include "ui/project/views/ViewFixture.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"
#include "platform/reporting/ReportPreviewer.h"
#include "support/ErrorMessage.h"
#include "ui/project/views/ProjectView.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Counts the previews asked for; each one is cancelled when its pages fail.
class TCountingPreviewer : public TReportPreviewer, public TReportPreview
{
public:
    int Created = 0;
    int Cancelled = 0;
    std::shared_ptr<const TReportDocument> Shown;
    TReportPreview* CreatePreview() override
    {
        ++Created;
        return this;
    }
    void SetDocument(std::shared_ptr<const TReportDocument> Document) override
    {
        Shown = std::move(Document);
    }
    void Cancel() override { ++Cancelled; }
};

class ProjectViewPrinting : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        SetReportPreviewer(&Previewer);
        View = std::make_unique<TProjectViewForm>();
        View->SetProject(Project);
        View->SelectNode(Folder.get());
        GlobalObjects().GetPreferences().SetOptionForceCalc(false);
    }
    void TearDown() override
    {
        View.reset();
        SetReportPreviewer(nullptr);
        ViewFixture::TearDown();
    }
    // Previews while the calculate question gets Button; the question's text.
    QString PreviewAnswering(QMessageBox::StandardButton Button)
    {
        QString Asked;
        // A timer of this call: when no question comes it must not answer a later one.
        QTimer Answer;
        Answer.setSingleShot(true);
        QObject::connect(&Answer, &QTimer::timeout, [&] {
            if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Asked = Box->text();
                Box->button(Button)->click();
            }
        });
        Answer.start(0);
        ErrorMessage([&] { View->PrintPreview(); });
        return Asked;
    }

    TCountingPreviewer Previewer;
    std::unique_ptr<TProjectViewForm> View;
};

} // namespace

TEST_F(ProjectViewPrinting, AnUncalculatedProjectAsksFirst)
{
    Project->SetIsDirty(true);
    EXPECT_EQ(PreviewAnswering(QMessageBox::Cancel),
              u"Projektet er ikke kalkuleret.\nSkal kalkulation udføres?"_s);
    EXPECT_EQ(Previewer.Created, 0); // Cancel prints nothing
    PreviewAnswering(QMessageBox::No);
    EXPECT_EQ(Previewer.Created, 1);
    EXPECT_TRUE(Project->GetIsDirty());
    PreviewAnswering(QMessageBox::Yes);
    EXPECT_EQ(Previewer.Created, 2);
    EXPECT_FALSE(Project->GetIsDirty());
    // Calculated, it asks no more.
    EXPECT_EQ(PreviewAnswering(QMessageBox::Cancel), QString());
    EXPECT_EQ(Previewer.Created, 3);
}

// The layouts the build ships, as a fresh installation has them beside the program: the
// selected folder previews at once with the standard layout.
TEST_F(ProjectViewPrinting, TheShippedLayoutFileBesideTheProgramPreviewsTheFolder)
{
    GlobalObjects().GetPreferences().SetOptionForceCalc(true);
    Folder->SetText(u"Stue"_s);
    const QString Beside = AppFileName(u".rep"_s);
    QFile::remove(Beside);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva.rep"), Beside));
    const QString Error = ErrorMessage([&] { View->PrintPreview(); });
    QFile::remove(Beside);
    EXPECT_EQ(Error, u"no error"_s);
    EXPECT_EQ(Previewer.Created, 1);
    EXPECT_EQ(Previewer.Cancelled, 0);
    ASSERT_TRUE(Previewer.Shown);
    ASSERT_GE(Previewer.Shown->PageCount(), 1);
    EXPECT_TRUE(Previewer.Shown->Pages[0].Texts().join(u'\n').contains(u"Stue"_s))
        << Previewer.Shown->Pages[0].Texts().join(u'|').toStdString();
}
