/*
 * Shows a report in a window whose toolbar drives a TReportViewer. The window opens busy and
 * without a document: CreatePreview returns it first, and the caller then hands over the pages
 * with SetDocument or gives up with Cancel. The viewer's signals come back to switch the zoom and
 * page actions, so the form keeps no page number of its own.
 */
#include "ui/catalogue/PrintPreviewForm.h"

#include "ui/catalogue/ReportViewer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QStatusBar>
#include <QToolBar>

TPrintPreviewForm::TPrintPreviewForm(QWidget* Parent)
    : QMainWindow(Parent)
{
    // Closing frees the window, so a pointer to it, such as the one CreatePreview returned, must
    // not be used after Cancel.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vis udskrift"));
    FViewer = new TReportViewer(this);
    setCentralWidget(FViewer);
    // The first call creates the status bar, where the status tips of the actions appear.
    statusBar();
    auto* Bar = addToolBar(QStringLiteral("Vis udskrift"));
    Bar->setMovable(false);
    const auto Add = [&](const QString& Caption, const QString& Hint) {
        QAction* Action = Bar->addAction(Caption);
        Action->setToolTip(Hint);
        Action->setStatusTip(Hint);
        return Action;
    };
    GotoFirstAction = Add(QStringLiteral("Første"), QStringLiteral("Første side"));
    GotoPriorAction = Add(QStringLiteral("Forrige"), QStringLiteral("Forrige side"));
    GotoNextAction = Add(QStringLiteral("Næste"), QStringLiteral("Næste side"));
    GotoLastAction = Add(QStringLiteral("Sidste"), QStringLiteral("Sidste side"));
    Bar->addSeparator();
    ZoomPageAction = Add(QStringLiteral("Side"), QStringLiteral("Vis hele siden"));
    ZoomWidthAction = Add(QStringLiteral("Sidebredde"), QStringLiteral("Vis hele sidens bredde"));
    Zoom100Action = Add(QStringLiteral("100%"), QStringLiteral("Fuld størrelse"));
    Zoom500Action = Add(QStringLiteral("Forstørret"), QStringLiteral("Forstørret"));
    auto* Zooms = new QActionGroup(this);
    const std::pair<QAction*, TReportViewer::TZoom> ZoomSteps[] = {
        {ZoomPageAction, TReportViewer::ZoomPage},
        {ZoomWidthAction, TReportViewer::ZoomWidth},
        {Zoom100Action, TReportViewer::Zoom100},
        {Zoom500Action, TReportViewer::Zoom500}};
    for (const auto& [Action, Step] : ZoomSteps) {
        Action->setCheckable(true);
        Zooms->addAction(Action);
        // Before C++20 a lambda cannot capture a structured binding, so the step is copied into a
        // plain local.
        const TReportViewer::TZoom Zoom = Step;
        connect(Action, &QAction::triggered, this, [this, Zoom] { FViewer->SetZoom(Zoom); });
    }
    // setChecked does not raise triggered, so this only marks the action; the viewer's SetZoom is
    // not called.
    ZoomWidthAction->setChecked(true);
    connect(GotoFirstAction, &QAction::triggered, this, [this] { FViewer->SetPageNo(0); });
    connect(GotoPriorAction, &QAction::triggered, this,
            [this] { FViewer->SetPageNo(FViewer->PageNo() - 1); });
    connect(GotoNextAction, &QAction::triggered, this,
            [this] { FViewer->SetPageNo(FViewer->PageNo() + 1); });
    connect(GotoLastAction, &QAction::triggered, this,
            [this] { FViewer->SetPageNo(FViewer->PageCount() - 1); });
    connect(FViewer, &TReportViewer::BusyChanged, this, [this](bool Busy) { BusyChanged(Busy); });
    connect(FViewer, &TReportViewer::PageChanged, this, [this] { UpdateNavigation(); });
    BusyChanged(true);
}

void TPrintPreviewForm::SetDocument(std::shared_ptr<const TReportDocument> Document)
{
    FViewer->SetDocument(std::move(Document));
}

void TPrintPreviewForm::Cancel()
{
    BusyChanged(false);
    close();
}

void TPrintPreviewForm::BusyChanged(bool Busy)
{
    for (QAction* Action : {ZoomPageAction, ZoomWidthAction, Zoom100Action, Zoom500Action})
        Action->setEnabled(!Busy);
    if (Busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    // The new shape shows at once, without waiting for the mouse to move.
    QCursor::setPos(QCursor::pos());
    // The page actions do not depend on Busy, only on the page and count the viewer reports at
    // this moment.
    UpdateNavigation();
}

void TPrintPreviewForm::UpdateNavigation()
{
    const int Page = FViewer->PageNo();
    const int Count = FViewer->PageCount();
    // Pages count from 0: on page 2 of 3, 2 + 1 < 3 fails and the forward actions go off. With
    // page 0 and no pages all four are off.
    GotoFirstAction->setEnabled(Page > 0);
    GotoPriorAction->setEnabled(Page > 0);
    GotoNextAction->setEnabled(Page + 1 < Count);
    GotoLastAction->setEnabled(Page + 1 < Count);
}

TReportPreview* TPrintPreviewer::CreatePreview()
{
    auto* Form = new TPrintPreviewForm;
    // The first paint waits for the event loop, so events are run below. User input is held back
    // there, so no click or key can close the form before it is returned.
    Form->showMaximized();
    // The window shows busy while the caller builds the pages.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return Form;
}
