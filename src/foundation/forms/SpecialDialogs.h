#pragma once

#include "foundation/forms/TrenqoForm.h"

#include <QMessageBox>
#include <QSize>
#include <QStringList>

#include <memory>

class QFontMetrics;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

// The Danish texts of the standard buttons ("Ja", "Nej", "OK", "Annuller", "Luk").
QString ButtonText(QMessageBox::StandardButton Button);
// The platform's message dialog with Danish button texts and captions, each button carrying
// its modal result; titled Caption, or without one by its icon ("Information", "Bekræft",
// "Advarsel", "Fejl").
std::unique_ptr<QMessageBox> CreateMessageDialog(const QString& Msg, QMessageBox::Icon Icon,
                                                 QMessageBox::StandardButtons Buttons,
                                                 QWidget* Parent = nullptr, const QString& Caption = {});

// A yes/no question "Bekræft"; without DefaultYes the No button has the focus, so Enter answers
// No. The dialog is built by CreateConfirmDialog.
std::unique_ptr<QMessageBox> CreateConfirmDialog(const QString& Msg, bool DefaultYes,
                                                 QWidget* Parent = nullptr);
bool ConfirmDialog(const QString& Msg, bool DefaultYes);

// One radio button per option below the prompt, the option equal to Choice selected and the
// first one focused; OK and "Annuller".
class TChoiceDialog : public TTrenqoForm
{
    Q_OBJECT

public:
    TChoiceDialog(const QString& Caption, const QString& Prompt, const QStringList& Options,
                  const QString& Choice, QWidget* Parent = nullptr);

    const QList<QRadioButton*>& Options() const { return FOptions; }
    // The caption of the first selected option, empty when none is.
    QString Choice() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    QList<QRadioButton*> FOptions;
};
// True and Choice := the selected option (empty when none) on OK; Choice unchanged otherwise.
bool ChoiceDialog(const QString& Caption, const QString& Prompt, const QStringList& Options,
                  QString& Choice);

// One line of text (at most 255 characters) below the prompt, laid out in dialog units of the
// form's font; with Password every character shows as "*".
class TInputDialog : public TTrenqoForm
{
    Q_OBJECT

public:
    TInputDialog(const QString& Caption, const QString& Prompt, const QString& Value, bool Password,
                 QWidget* Parent = nullptr);

    QLabel* PromptLabel() const { return FPrompt; }
    QLineEdit* Edit() const { return FEdit; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* CancelButton() const { return FCancel; }

private:
    QLabel* FPrompt;
    QLineEdit* FEdit;
    QPushButton* FOk;
    QPushButton* FCancel;
};
// True and Value := the typed text on OK; Value unchanged otherwise.
bool InputDialog(const QString& Caption, const QString& Prompt, QString& Value, bool Password);

// The red notice at the top of the supplier windows while the system update manages the
// suppliers; owned by Parent and placed at its top.
QFrame* CreateSystemUpdateNotice(QWidget* Parent);

// The first button among the form's children whose modal result is Result; none otherwise.
QAbstractButton* FindButtonByModalResult(QWidget* Form, int Result);
// The first label among the form's children whose text equals Caption, the letters A to Z
// compared without case; none otherwise.
QLabel* FindLabelByCaption(QWidget* Form, const QString& Caption);
// The width of the 52 letters A to Z and a to z divided by 52 (integer division), and the height.
QSize GetAverageCharSize(const QFontMetrics& Metrics);
// Number * Numerator / Denominator, rounded as Windows' MulDiv rounds.
int MulDiv(int Number, int Numerator, int Denominator);
