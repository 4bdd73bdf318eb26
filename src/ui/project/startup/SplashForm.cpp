/*
 * Builds the start-up window from nested panels at fixed pixel positions and shows progress on it.
 * The base constructor makes the common parts and picks the background by edition number; one
 * derived form then draws its title on the same back panel, the other adds nothing.
 * CreateSplashForm chooses between them by product name. Child widgets belong to their Qt parents,
 * so deleting the form frees them.
 */
#include "ui/project/startup/SplashForm.h"

#include "ui/project/document/ProgramPictures.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int SplashWidth = 400;
constexpr int SplashHeight = 316;

// Makes one layer of the title. The base position is (96, 40), so an Offset of (1, 1) puts the
// label at (97, 41).
QLabel* TitlePart(QWidget* Parent, const QString& Text, const QColor& Colour, QPoint Offset)
{
    auto* Label = new QLabel(Text, Parent);
    QFont Font(u"Verdana"_s);
    Font.setPixelSize(32);
    Font.setBold(true);
    Label->setFont(Font);
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::WindowText, Colour);
    Label->setPalette(Palette);
    Label->setAttribute(Qt::WA_TranslucentBackground);
    Label->adjustSize();
    Label->move(QPoint(96, 40) + Offset);
    return Label;
}

} // namespace

// The initialisers run in the order the header declares the fields, and each panel must exist
// before the widgets that take it as parent. Reordering the fields would pass uninitialised
// pointers.
TSplashForm::TSplashForm(const QString& Version, const QString& Rights, int Edition)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , FFramePanel(new QFrame(this))
    , FBackPanel(new QWidget(FFramePanel))
    , FBackgroundImage(new QLabel(FBackPanel))
    , FVersionLabel(new QLabel(u"Version "_s + Version, FBackPanel))
    , FRightsLabel(new QLabel(Rights, FBackPanel))
    , FTestLabel(new QLabel(u"Test"_s, FBackPanel))
    , FProgressPanel(new QWidget(FBackPanel))
    , FProgressLabel(new QLabel(FProgressPanel))
    , FProgressBar(new QProgressBar(FProgressPanel))
{
    setObjectName(u"SplashForm"_s);
    setWindowTitle(u"Quorva"_s);
    setFixedSize(SplashWidth, SplashHeight);
    setCursor(Qt::BusyCursor);
    // Without a primary screen the window keeps its default position.
    if (const QScreen* Screen = QApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());
    FFramePanel->setGeometry(rect());
    FFramePanel->setStyleSheet(u"QFrame { border: 1px solid black; background: white; }"_s);
    // One pixel is left free on each side, so the 398 by 314 panel does not cover the black frame.
    FBackPanel->setGeometry(rect().adjusted(1, 1, -1, -1));
    // A QLabel is also a QFrame, so the frame panel's border rule would reach the labels inside.
    // This nearer style sheet overrides it.
    FBackPanel->setStyleSheet(u"background: white; border: none;"_s);
    FBackgroundImage->setGeometry(FBackPanel->rect());
    FBackgroundImage->setPixmap(SplashBackground(Edition, FBackPanel->size()));
    FVersionLabel->setObjectName(u"VersionLabel"_s);
    FVersionLabel->setGeometry(16, 200, 366, 18);
    FRightsLabel->setGeometry(16, 288, 366, 18);
    FRightsLabel->setStyleSheet(u"color: grey;"_s);
    QFont Bold = FTestLabel->font();
    Bold.setBold(true);
    FTestLabel->setFont(Bold);
    FTestLabel->setStyleSheet(u"color: purple;"_s);
    FTestLabel->setGeometry(330, 200, 52, 18);
    // A child hidden explicitly stays hidden when the form is shown; it takes a show() on the
    // label itself to reveal it.
    FTestLabel->hide();
    FProgressPanel->setGeometry(16, 226, 366, 52);
    auto* Progress = new QVBoxLayout(FProgressPanel);
    Progress->setContentsMargins(0, 0, 0, 0);
    Progress->addWidget(FProgressLabel);
    Progress->addWidget(FProgressBar);
    FProgressBar->setRange(0, 100);
    FProgressBar->setTextVisible(false);
    FProgressPanel->hide();
}

void TSplashForm::ShowProgress(const QString& Text, double Position)
{
    if (Position < 0) {
        HideProgress();
        return;
    }
    FProgressLabel->setText(Text);
    // The percentage is cut, not rounded: 0.999 gives 99, and 100 needs a Position of 1. A value
    // outside the range, such as 102, is ignored by QProgressBar, and the bar keeps its last
    // value.
    FProgressBar->setValue(int(std::trunc(Position * 100)));
    FProgressPanel->show();
}

void TSplashForm::HideProgress()
{
    FProgressPanel->hide();
}

TSplashQuorvaForm::TSplashQuorvaForm(const QString& ProductName, const QString& Version,
                                     const QString& Rights)
    : TSplashForm(Version, Rights, 0)
{
    // The base constructor has already run, so the back panel exists, and widgets added now lie
    // above its background image.
    auto* Icon = new QLabel(BackPanel());
    Icon->setObjectName(u"IconImage"_s);
    Icon->setPixmap(ProgramPicture(0, QSize(64, 64)));
    Icon->setGeometry(20, 28, 64, 64);
    auto* Bar = new QFrame(BackPanel());
    Bar->setObjectName(u"BarShape"_s);
    Bar->setGeometry(16, 104, 366, 2);
    Bar->setStyleSheet(u"background: navy; border: none;"_s);
    // Later siblings lie on top, so the creation order matters: both emboss layers come first and
    // the title last, leaving only their one-pixel edges visible around it.
    TitleEmbossLowLabel = TitlePart(BackPanel(), ProductName, QColor(Qt::darkBlue), QPoint(1, 1));
    TitleEmbossHighLabel = TitlePart(BackPanel(), ProductName, QColor(0xE0, 0xE8, 0xFF), QPoint(-1, -1));
    TitleLabel = TitlePart(BackPanel(), ProductName, QColor(0x1A, 0x3C, 0x8C), QPoint());
}

TSplashUlxForm::TSplashUlxForm(const QString& Version, const QString& Rights)
    : TSplashForm(Version, Rights, 1)
{
}

std::unique_ptr<TSplashForm> CreateSplashForm(const QString& ProductName, const QString& Version,
                                              const QString& Rights)
{
    // The comparison is exact and case-sensitive; any other name gets the main form, with that
    // name as its title.
    if (ProductName == u"Ulx"_s)
        return std::make_unique<TSplashUlxForm>(Version, Rights);
    return std::make_unique<TSplashQuorvaForm>(ProductName, Version, Rights);
}
