#include "ui/project/views/ViewFixture.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"
#include "platform/reporting/ReportPreviewer.h"
#include "support/ErrorMessage.h"
#include "ui/project/views/ProjectView.h"

#include <QApplication>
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
    TReportPreview* CreatePreview() override
    {
        ++Created;
        return this;
    }
    void SetDocument(std::shared_ptr<const TReportDocument>) override {}
    void Cancel() override {}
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
        QTimer::singleShot(0, [&] {
            if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Asked = Box->text();
                Box->button(Button)->click();
            }
        });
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
