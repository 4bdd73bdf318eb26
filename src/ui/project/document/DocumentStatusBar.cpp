/*
 * Fills a window's QStatusBar with label panels and writes the texts they show. The constructor
 * adds the panels in order and then fills the two whose text comes from the global objects, the
 * database name and the application status. The other two get their content through ShowText and
 * SetProgress. The labels are children of the status bar, so Qt deletes them with it.
 */
#include "ui/project/document/DocumentStatusBar.h"

#include "ui/project/document/DocumentForm.h"

#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

constexpr int PanelWidth = 150;

QLabel* NewPanel(QStatusBar& Bar, const QString& Name, bool Stretch)
{
    auto* Panel = new QLabel(&Bar);
    Panel->setObjectName(Name);
    // A stretching panel is a normal widget, which QStatusBar's temporary messages may cover; the
    // fixed ones are permanent and stay visible at the right.
    if (Stretch) {
        Bar.addWidget(Panel, 1);
    } else {
        Panel->setFixedWidth(PanelWidth);
        Bar.addPermanentWidget(Panel);
    }
    return Panel;
}

} // namespace

TDocumentStatusBar::TDocumentStatusBar(TDocumentForm& Window)
{
    QStatusBar& Bar = *Window.statusBar();
    Bar.setObjectName(u"StatusBar"_s);
    FProgressPanel = new QLabel(&Bar);
    FProgressPanel->setObjectName(u"ProgressPanel"_s);
    FProgressPanel->setFixedWidth(PanelWidth);
    Bar.addWidget(FProgressPanel);
    FText = NewPanel(Bar, u"TextPanel"_s, true);
    FStatus = NewPanel(Bar, u"StatusPanel"_s, false);
    FStatus->setIndent(8);
    FDatabase = NewPanel(Bar, u"DatabasePanel"_s, false);
    ShowDatabaseName();
    ShowApplicationStatus();
}

void TDocumentStatusBar::ShowText(const QString& Text)
{
    FText->setText(Text);
    // Paints at once, so the text shows even when the caller goes on to block the event loop.
    FText->repaint();
}

QString TDocumentStatusBar::Text() const
{
    return FText->text();
}

void TDocumentStatusBar::ShowApplicationStatus()
{
    const TGlobalStatus& Status = GlobalObjects().GetStatus();
    const QString Text = Status.GetStatusText();
    // The text alone decides: the colour is set only along with a new text.
    if (FStatus->text() == Text)
        return;
    FStatus->setText(Text);
    QPalette Palette = FStatus->palette();
    Palette.setColor(QPalette::WindowText, Status.HasStatusText() ? QColor(Qt::red) : QColor(Qt::black));
    FStatus->setPalette(Palette);
}

void TDocumentStatusBar::ShowDatabaseName()
{
    FDatabase->setText(u"  "_s + GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().GetName() +
                       u"    "_s);
}

void TDocumentStatusBar::SetProgress(int Percent)
{
    if (!FProgress) {
        FProgress = new QProgressBar(FProgressPanel);
        FProgress->setTextVisible(false);
        FProgress->setGeometry(0, 2, PanelWidth, FProgressPanel->height() - 2);
    }
    FProgress->setValue(Percent);
}
