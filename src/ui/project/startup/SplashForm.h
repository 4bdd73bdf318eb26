#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QProgressBar;

// The window shown while the program starts, from before the extensions start until the first
// window is open: the version, the rights line and the progress of opening the databases, on a
// white panel in a black frame. The editions' forms below add their own design.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    // Version is the program's four-part version text ("1.6.0.412"); Rights the installation's
    // rights line.
    TSplashForm(const QString& Version, const QString& Rights, int Edition = 0);

    // A negative Position hides the progress; otherwise Text shows over a bar at Position
    // (0 to 1).
    void ShowProgress(const QString& Text, double Position);
    void HideProgress();
    QLabel* ProgressLabel() const { return FProgressLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QWidget* ProgressPanel() const { return FProgressPanel; }
    QLabel* VersionLabel() const { return FVersionLabel; }
    QLabel* RightsLabel() const { return FRightsLabel; }
    QLabel* TestLabel() const { return FTestLabel; }

protected:
    // The white panel that the editions draw on.
    QWidget* BackPanel() const { return FBackPanel; }

private:
    QFrame* FFramePanel;
    QWidget* FBackPanel;
    QLabel* FBackgroundImage;
    QLabel* FVersionLabel;
    QLabel* FRightsLabel;
    QLabel* FTestLabel;
    QWidget* FProgressPanel;
    QLabel* FProgressLabel;
    QProgressBar* FProgressBar;
};

// The main edition's splash: its emblem, a bar and the product name as an embossed title.
class TSplashQuorvaForm : public TSplashForm
{
    Q_OBJECT

public:
    TSplashQuorvaForm(const QString& ProductName, const QString& Version, const QString& Rights);

    // The three overlapping labels that make the title: low, high, and the title itself.
    QLabel* TitleEmbossLowLabel;
    QLabel* TitleEmbossHighLabel;
    QLabel* TitleLabel;
};

// The second edition's splash: the common form in its own colours.
class TSplashUlxForm : public TSplashForm
{
    Q_OBJECT

public:
    TSplashUlxForm(const QString& Version, const QString& Rights);
};

// The splash of the edition that ProductName names.
std::unique_ptr<TSplashForm> CreateSplashForm(const QString& ProductName, const QString& Version,
                                              const QString& Rights);
