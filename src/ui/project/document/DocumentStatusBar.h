#pragma once

class QLabel;
class QProgressBar;
class QString;
class TDocumentForm;

// The four panels of a document window's status bar: load progress, status texts, the
// application's status ("Rabatter ignoreres" in red) and the current database profile.
class TDocumentStatusBar
{
public:
    explicit TDocumentStatusBar(TDocumentForm& Window);

    // Panel 1.
    void ShowText(const QString& Text);
    QString Text() const;
    // Panel 2 from the application status.
    void ShowApplicationStatus();
    QLabel* ApplicationStatusPanel() const { return FStatus; }
    // Panel 3: the current database profile's name.
    void ShowDatabaseName();
    QLabel* DatabasePanel() const { return FDatabase; }
    // The load progress in panel 0 (0 to 100), the bar made on first use.
    void SetProgress(int Percent);
    QProgressBar* ProgressBar() const { return FProgress; }

private:
    QLabel* FProgressPanel;
    QLabel* FText;
    QLabel* FStatus;
    QLabel* FDatabase;
    QProgressBar* FProgress = nullptr;
};
