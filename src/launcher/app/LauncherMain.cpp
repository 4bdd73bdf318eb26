// The launcher's entry: runs the launcher and shows what went wrong in its one error box, or
// on standard error where there is no display to show it on.
#include "launcher/Launcher.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// A box needs a display; without one (a service, a test) the text goes to standard error only.
bool HasDisplay()
{
    return (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) &&
           qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen");
}

void ShowError(const QString& Text, bool InBox)
{
    QString Shown = Text;
    Shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s\n", Shown.toLocal8Bit().constData());
    if (InBox)
        QMessageBox::critical(nullptr, QApplication::applicationName(), Shown);
}

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> Application;
    const bool Display = HasDisplay();
    if (Display)
        Application = std::make_unique<QApplication>(argc, argv);
    else
        Application = std::make_unique<QCoreApplication>(argc, argv);
    try {
        RunLauncher(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    } catch (const std::exception& Error) {
        ShowError(QString::fromUtf8(Error.what()), Display);
    }
    return 0;
}
