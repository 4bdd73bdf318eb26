/*
 * Puts the program's questions, messages and progress before the user as dialogs. Confirm, Choose
 * and Input hand over to shared dialog functions, while the three message calls wait in exec()
 * over the active window. Progress keeps its window in FProgress from one call to the next, until
 * 100 percent or a cancel.
 */
#include "foundation/forms/GuiInteraction.h"

#include "foundation/forms/SpecialDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

TGuiInteraction::TGuiInteraction() = default;

// Defined here because the unique_ptr needs the complete QProgressDialog type to delete it.
TGuiInteraction::~TGuiInteraction() = default;

// Each call with true needs one with false: after two true and one false the wait cursor still
// shows.
void TGuiInteraction::SetBusyCursor(bool Busy)
{
    // The override cursors stack, so that the two nested busy cursors can overlap.
    if (Busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TGuiInteraction::ProcessMessages()
{
    QCoreApplication::processEvents();
}

bool TGuiInteraction::Confirm(const QString& Msg, bool DefaultYes)
{
    return ConfirmDialog(Msg, DefaultYes);
}

bool TGuiInteraction::Choose(const QString& Caption, const QString& Prompt, const QStringList& Options,
                             QString& Choice)
{
    return ChoiceDialog(Caption, Prompt, Options, Choice);
}

bool TGuiInteraction::Input(const QString& Caption, const QString& Prompt, QString& Value, bool Password)
{
    return InputDialog(Caption, Prompt, Value, Password);
}

void TGuiInteraction::ShowMessage(const QString& Msg)
{
    CreateMessageDialog(Msg, QMessageBox::Information, QMessageBox::Ok, QApplication::activeWindow())
        ->exec();
}

void TGuiInteraction::ShowWarning(const QString& Msg)
{
    CreateMessageDialog(Msg, QMessageBox::Warning, QMessageBox::Ok, QApplication::activeWindow())->exec();
}

void TGuiInteraction::ShowError(const QString& Msg)
{
    CreateMessageDialog(Msg, QMessageBox::Critical, QMessageBox::Ok, QApplication::activeWindow())->exec();
}

bool TGuiInteraction::Progress(const QString& Caption, int Percent)
{
    if (!FProgress) {
        FProgress = std::make_unique<QProgressDialog>(Caption, ButtonText(QMessageBox::Cancel), 0, 100,
                                                      QApplication::activeWindow());
        FProgress->setWindowModality(Qt::ApplicationModal);
        // Work expected to take less than 500 ms shows no window.
        FProgress->setMinimumDuration(500);
    }
    FProgress->setLabelText(Caption);
    // Values outside the range are clamped: 130 counts as 100 and -5 as 0.
    FProgress->setValue(std::clamp(Percent, 0, 100));
    QCoreApplication::processEvents();
    // The events just processed can include the click on cancel. The answer is read before reset()
    // destroys the window; a later call opens a new one.
    const bool Continue = !FProgress->wasCanceled();
    if (Percent >= 100 || !Continue)
        FProgress.reset();
    return Continue;
}
