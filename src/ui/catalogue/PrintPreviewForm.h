#pragma once

#include "platform/reporting/ReportPreviewer.h"

#include <QMainWindow>

class QAction;
class QActionGroup;
class TReportViewer;

// The program's preview window: the pages of one report with page navigation and four zoom
// steps. Each preview is a window of its own, freed when it is closed.
class TPrintPreviewForm : public QMainWindow, public TReportPreview
{
    Q_OBJECT

public:
    explicit TPrintPreviewForm(QWidget* Parent = nullptr);

    void SetDocument(std::shared_ptr<const TReportDocument> Document) override;
    void Cancel() override;
    TReportViewer* Viewer() const { return FViewer; }

    QAction* GotoFirstAction;
    QAction* GotoPriorAction;
    QAction* GotoNextAction;
    QAction* GotoLastAction;
    QAction* ZoomPageAction;
    QAction* ZoomWidthAction;
    QAction* Zoom100Action;
    QAction* Zoom500Action;

private:
    void BusyChanged(bool Busy);
    void UpdateNavigation();

    TReportViewer* FViewer;
};

// Makes the preview windows for the report engine; the program installs one at start.
class TPrintPreviewer : public TReportPreviewer
{
public:
    TReportPreview* CreatePreview() override;
};
