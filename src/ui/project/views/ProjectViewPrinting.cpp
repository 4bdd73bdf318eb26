// The print entry points of TProjectViewForm (ProjectView.h).
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "foundation/Preferences.h"
#include "ui/reports/print/ProjectReportForm.h"

#include <QMessageBox>

// Answers whether printing may go on. Only Cancel, or closing the box, stops it; No goes on with
// the figures as they stand.
bool TProjectViewForm::EnsureCalculated()
{
    // With this preference set, the calculation runs without a question and whether or not the
    // project is dirty.
    if (GlobalObjects().GetPreferences().OptionForceCalc()) {
        Calculate(false);
        return true;
    }
    TFolder* Folder = SelectedFolder();
    TProject* Project = Folder ? Folder->GetProject() : nullptr;
    // Without a selected folder, or with a project that is not dirty, there is nothing to ask
    // about.
    if (!Project || !Project->GetIsDirty())
        return true;
    // The text marks its line break with a carriage return, which is turned into a newline for the
    // box.
    const QString Question = QStringLiteral("Projektet er ikke kalkuleret.\rSkal kalkulation udføres?");
    QMessageBox Box(QMessageBox::Information, windowTitle(),
                    QString(Question).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    Box.setObjectName(QStringLiteral("EnsureCalculatedBox"));
    switch (Box.exec()) {
    case QMessageBox::Yes:
        Calculate(false);
        return true;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// The question comes before the report is created, so a cancelled print leaves nothing behind;
// PrintPreview keeps the same order.
void TProjectViewForm::Print()
{
    if (!EnsureCalculated())
        return;
    TProjectReportForm Report;
    Report.SetNode(SelectedFolder());
    Report.Execute(this);
}

void TProjectViewForm::PrintPreview()
{
    if (!EnsureCalculated())
        return;
    TProjectReportForm Report;
    Report.SetNode(SelectedFolder());
    Report.Preview();
}
