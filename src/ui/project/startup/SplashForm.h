#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The window shown while the program starts: the product's name, its version, and the progress
// of opening the databases.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    // Version is the program's four-part version text ("1.6.0.412").
    TSplashForm(const QString& ProductName, const QString& Version);

    // A negative Position hides the progress; otherwise Text shows over a bar at Position
    // (0 to 1).
    void ShowProgress(const QString& Text, double Position);
    QLabel* ProgressLabel() const { return FText; }
    QProgressBar* ProgressBar() const { return FBar; }
    QLabel* VersionLabel() const { return FVersion; }

private:
    QLabel* FVersion;
    QLabel* FText;
    QProgressBar* FBar;
};
