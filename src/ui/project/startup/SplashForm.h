#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The window shown while the program starts: the product's name, and the progress of opening
// the databases.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashForm(const QString& ProductName);

    // A negative Position hides the progress; otherwise Text shows over a bar at Position
    // (0 to 1).
    void ShowProgress(const QString& Text, double Position);
    QLabel* ProgressLabel() const { return FText; }
    QProgressBar* ProgressBar() const { return FBar; }

private:
    QLabel* FText;
    QProgressBar* FBar;
};
