/*
 * Builds the program's small modal dialogs: messages, yes/no questions, a choice among radio
 * buttons and a line of input, along with a notice panel and lookups in a form. One table supplies
 * the button texts and modal results of the message boxes, and ButtonText lends its texts to the
 * other dialogs. The functions that run a dialog give it the active window as parent, and those
 * with a value to return write it back only after mrOk. FindButtonByModalResult reads the same
 * tags that SetModalResult puts on the buttons.
 */
#include "foundation/forms/SpecialDialogs.h"

#include "foundation/SameText.h"
#include "foundation/utils/UserTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Ties Qt's button to the program's own result number, as the two numberings differ.
struct TStandardButton
{
    QMessageBox::StandardButton Button;
    int Result;
    // None for a button that keeps the platform's text.
    const char16_t* Text;
};
// A standard button without a row here keeps the platform's text and gets no modal result.
const TStandardButton StandardButtons[] = {
    {QMessageBox::Yes, mrYes, u"Ja"},       {QMessageBox::No, mrNo, u"Nej"},
    {QMessageBox::Ok, mrOk, u"OK"},         {QMessageBox::Cancel, mrCancel, u"Annuller"},
    {QMessageBox::Close, mrClose, u"Luk"},  {QMessageBox::Abort, mrAbort, nullptr},
    {QMessageBox::Retry, mrRetry, nullptr}, {QMessageBox::Ignore, mrIgnore, nullptr},
};

QString CaptionOf(QMessageBox::Icon Icon)
{
    switch (Icon) {
    case QMessageBox::Question:
        return u"Bekræft"_s;
    case QMessageBox::Warning:
        return u"Advarsel"_s;
    case QMessageBox::Critical:
        return u"Fejl"_s;
    // Covers the information icon and a box without an icon.
    default:
        return u"Information"_s;
    }
}

QWidget* DialogParent()
{
    // Null when none of the program's windows is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

// A message box is as wide as its text, however long its title: a short text would leave the
// title bar room for a few letters of the caption and the program's name.
void MakeRoomForTitle(QMessageBox& Box)
{
    auto* Grid = qobject_cast<QGridLayout*>(Box.layout());
    // The widening depends on QMessageBox using a grid layout; with another layout the box keeps
    // its own width.
    if (!Grid)
        return;
    const QString Title =
        QGuiApplication::applicationDisplayName().isEmpty()
            ? Box.windowTitle()
            : Box.windowTitle() + u" \u2014 "_s + QGuiApplication::applicationDisplayName();
    // The title bar's icon and buttons take about as much as the text.
    const int Width = 2 * Box.fontMetrics().horizontalAdvance(Title) + 100;
    // A spacer of no height in a new last row, across all columns, forces the width without moving
    // anything. A title 120 pixels wide asks for 2 * 120 + 100 = 340. The grid owns the spacer.
    Grid->addItem(new QSpacerItem(Width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), Grid->rowCount(), 0,
                  1, Grid->columnCount());
}

void CentreOnScreen(QWidget& Form)
{
    // move sets the top left corner, so half the form's size is taken off: with the centre at
    // (960, 520), a form of 400 by 200 goes to (760, 420). The form must have its final size
    // before this call.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Form.move(Screen->availableGeometry().center() - QPoint(Form.width() / 2, Form.height() / 2));
}

} // namespace

// Empty for a button that keeps the platform's text, as well as for one not in the table.
QString ButtonText(QMessageBox::StandardButton Button)
{
    for (const TStandardButton& Standard : StandardButtons) {
        if (Standard.Button == Button && Standard.Text)
            return QString::fromUtf16(Standard.Text);
    }
    return {};
}

std::unique_ptr<QMessageBox> CreateMessageDialog(const QString& Msg, QMessageBox::Icon Icon,
                                                 QMessageBox::StandardButtons Buttons, QWidget* Parent,
                                                 const QString& Caption)
{
    auto Box = std::make_unique<QMessageBox>(Icon, Caption.isEmpty() ? CaptionOf(Icon) : Caption,
                                             DisplayText(Msg), Buttons, Parent);
    for (const TStandardButton& Standard : StandardButtons) {
        QAbstractButton* Button = Box->button(Standard.Button);
        // The table lists more buttons than a box usually has; button() gives null for those not
        // in Buttons.
        if (!Button)
            continue;
        if (Standard.Text)
            Button->setText(QString::fromUtf16(Standard.Text));
        // The result is only a tag here: QMessageBox closes itself on a click, so no second
        // closing handler is connected.
        SetModalResult(Button, Standard.Result, false);
    }
    MakeRoomForTitle(*Box);
    return Box;
}

std::unique_ptr<QMessageBox> CreateConfirmDialog(const QString& Msg, bool DefaultYes, QWidget* Parent)
{
    std::unique_ptr<QMessageBox> Box =
        CreateMessageDialog(Msg, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, Parent);
    Box->setDefaultButton(DefaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Escape means No even when Yes is the default, so dismissing the question never confirms it.
    Box->setEscapeButton(QMessageBox::No);
    return Box;
}

bool ConfirmDialog(const QString& Msg, bool DefaultYes)
{
    std::unique_ptr<QMessageBox> Box = CreateConfirmDialog(Msg, DefaultYes, DialogParent());
    Box->exec();
    // Compares the button and not exec's return value, which is Qt's number and not mrYes.
    return Box->clickedButton() == Box->button(QMessageBox::Yes);
}

TChoiceDialog::TChoiceDialog(const QString& Caption, const QString& Prompt, const QStringList& Options,
                             const QString& Choice, QWidget* Parent)
    : TTrenqoForm(Parent)
{
    setWindowTitle(Caption);
    auto* Icon = new QLabel(this);
    const int IconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(IconSize));
    Icon->setAlignment(Qt::AlignTop);
    auto* Column = new QVBoxLayout;
    Column->addWidget(new QLabel(DisplayText(Prompt), this));
    for (const QString& Option : Options) {
        auto* Radio = new QRadioButton(Option, this);
        // Radio buttons under one parent exclude each other, so of two equal options the later
        // ends up selected. When Choice matches none, all stay clear.
        Radio->setChecked(Option == Choice);
        Column->addWidget(Radio);
        FOptions << Radio;
    }
    auto* Body = new QHBoxLayout;
    Body->addWidget(Icon);
    Body->addLayout(Column, 1);
    auto* Buttons = new QDialogButtonBox(this);
    // The role only decides where the button stands; closing comes from the modal results set
    // below, as the box's accepted and rejected signals are not connected.
    QPushButton* Ok = Buttons->addButton(ButtonText(QMessageBox::Ok), QDialogButtonBox::AcceptRole);
    QPushButton* Cancel = Buttons->addButton(ButtonText(QMessageBox::Cancel), QDialogButtonBox::RejectRole);
    Ok->setDefault(true);
    SetModalResult(Ok, mrOk);
    SetModalResult(Cancel, mrCancel);
    SetCancelButton(Cancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Body);
    Layout->addWidget(Buttons);
}

void TChoiceDialog::showEvent(QShowEvent* Event)
{
    TTrenqoForm::showEvent(Event);
    // Focus alone does not select the option, so the choice given to the constructor stands. The
    // check is needed because first() requires a non-empty list.
    if (!FOptions.isEmpty())
        FOptions.first()->setFocus();
}

QString TChoiceDialog::Choice() const
{
    for (const QRadioButton* Option : FOptions) {
        // text() gives the caption as it was passed in, ampersands included, so the result equals
        // an entry of Options.
        if (Option->isChecked())
            return Option->text();
    }
    return {};
}

bool ChoiceDialog(const QString& Caption, const QString& Prompt, const QStringList& Options, QString& Choice)
{
    // Choice serves as the preselection first and receives the answer only after OK.
    TChoiceDialog Dialog(Caption, Prompt, Options, Choice, DialogParent());
    if (Dialog.exec() != mrOk)
        return false;
    Choice = Dialog.Choice();
    return true;
}

TInputDialog::TInputDialog(const QString& Caption, const QString& Prompt, const QString& Value,
                           bool Password, QWidget* Parent)
    : TTrenqoForm(Parent)
    , FPrompt(new QLabel(DisplayText(Prompt), this))
    , FEdit(new QLineEdit(Value, this))
    , FOk(new QPushButton(ButtonText(QMessageBox::Ok), this))
    , FCancel(new QPushButton(ButtonText(QMessageBox::Cancel), this))
{
    setWindowTitle(Caption);
    // A dialog unit is a quarter of the average character width across and an eighth of its height
    // down. With characters of 6 by 16 pixels, X(164) is 164 * 6 / 4 = 246 and Y(14) is 14 * 16 /
    // 8 = 28.
    const QSize Units = GetAverageCharSize(QFontMetrics(font()));
    const auto X = [&](int N) {
        return MulDiv(N, Units.width(), 4);
    };
    const auto Y = [&](int N) {
        return MulDiv(N, Units.height(), 8);
    };
    FPrompt->setWordWrap(true);
    // A short prompt takes its own width plus 2 pixels of slack; a longer one is held to the width
    // of the edit field and wraps, with heightForWidth giving the height it then needs.
    const int PromptWidth = std::min(FPrompt->fontMetrics().horizontalAdvance(FPrompt->text()) + 2, X(164));
    FPrompt->setGeometry(X(8), Y(8), PromptWidth, FPrompt->heightForWidth(PromptWidth));
    // This also cuts a longer Value passed to the constructor.
    FEdit->setMaxLength(255);
    FEdit->setEchoMode(Password ? QLineEdit::Password : QLineEdit::Normal);
    // QRect's bottom() is the last row inside the rectangle, so + 1 gives the first free row and 5
    // is the gap. The same sum places the buttons and the form's lower edge.
    FEdit->setGeometry(X(8), FPrompt->geometry().bottom() + 1 + 5, X(164), FEdit->sizeHint().height());
    FEdit->selectAll();
    const int ButtonTop = FEdit->geometry().bottom() + 1 + 15;
    // The buttons span units 38 to 88 and 92 to 142, which leaves 38 on either side of a form 180
    // wide.
    FOk->setGeometry(X(38), ButtonTop, X(50), Y(14));
    FCancel->setGeometry(X(92), ButtonTop, X(50), Y(14));
    FOk->setDefault(true);
    SetModalResult(FOk, mrOk);
    SetModalResult(FCancel, mrCancel);
    SetCancelButton(FCancel);
    // The size has to be fixed before centring, which reads it.
    setFixedSize(X(180), FOk->geometry().bottom() + 1 + 13);
    CentreOnScreen(*this);
    FEdit->setFocus();
}

bool InputDialog(const QString& Caption, const QString& Prompt, QString& Value, bool Password)
{
    TInputDialog Dialog(Caption, Prompt, Value, Password, DialogParent());
    if (Dialog.exec() != mrOk)
        return false;
    Value = Dialog.Edit()->text();
    return true;
}

QFrame* CreateSystemUpdateNotice(QWidget* Parent)
{
    auto* Panel = new QFrame(Parent);
    Panel->setFrameShape(QFrame::Box);
    Panel->setAutoFillBackground(false);
    // Parent must not be null. A parent 640 wide inside gives 620, and one of 250 gives the
    // minimum of 300.
    const int Width = std::max(Parent->contentsRect().width() - 20, 300);
    QPalette Red = Panel->palette();
    Red.setColor(QPalette::WindowText, Qt::red);
    auto* Title = new QLabel(SSuppliersLocked.toString(), Panel);
    QFont Bold = Title->font();
    Bold.setBold(true);
    Title->setFont(Bold);
    Title->setPalette(Red);
    Title->move(8, 8);
    Title->resize(Title->sizeHint());
    const QString Advice =
        SDisableSystemUpdate.toString() + u"\r\n\r\n"_s + SReenableSystemUpdate.toString();
    auto* Text = new QLabel(DisplayText(Advice), Panel);
    Text->setWordWrap(true);
    Text->setPalette(Red);
    // The height follows from the wrapped text at this width, so word wrap is set first; the
    // panel's height is then derived from it.
    Text->setGeometry(8, Title->geometry().bottom() + 1 + 4, Width, Text->heightForWidth(Width));
    const int Height = Text->geometry().bottom() + 1 + 8;
    Panel->setFixedHeight(Height);
    // In a box layout the notice becomes the first item and the rest make room. Otherwise it lies
    // over the parent's top edge, at the width the parent has now.
    if (auto* Box = qobject_cast<QBoxLayout*>(Parent->layout()))
        Box->insertWidget(0, Panel);
    else
        Panel->setGeometry(0, 0, Parent->width(), Height);
    // A child added to a window already on screen stays hidden until it is shown.
    Panel->show();
    return Panel;
}

QAbstractButton* FindButtonByModalResult(QWidget* Form, int Result)
{
    // The search covers nested children too. A button without a tag counts as mrNone, so looking
    // for mrNone finds the first untagged one.
    for (QAbstractButton* Button : Form->findChildren<QAbstractButton*>()) {
        if (ModalResultOf(Button) == Result)
            return Button;
    }
    return nullptr;
}

QLabel* FindLabelByCaption(QWidget* Form, const QString& Caption)
{
    for (QLabel* Label : Form->findChildren<QLabel*>()) {
        // The label's text is compared as stored, including any ampersand or markup.
        if (SameText(Label->text(), Caption))
            return Label;
    }
    return nullptr;
}

QSize GetAverageCharSize(const QFontMetrics& Metrics)
{
    const QString Letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;
    // Division drops the fraction: letters measuring 338 pixels together give 6, not 6.5.
    return {Metrics.horizontalAdvance(Letters) / 52, Metrics.height()};
}

int MulDiv(int Number, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return -1;
    // The product is formed in double, so it cannot overflow an int. Halves round away from zero:
    // 50 * 7 / 4 = 87.5 gives 88, and -50 gives -88.
    return int(std::lround(double(Number) * Numerator / Denominator));
}
