/*
 * Checks the program's own message, choice and input dialogs, the notice about system updates and
 * the helpers that find labels and buttons in them. Dialogs are either built and inspected without
 * being shown, or run by a blocking call that a WhenModal action, queued beforehand, answers with
 * keys or clicks. Sizes are compared with values worked out from the font or from the parent's
 * width, so they hold for whatever font the test runs with.
 */
#include "foundation/forms/ModalHelper.h"

#include "foundation/forms/SpecialDialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SpecialDialogs, ConfirmAnswersWithTheDefaultButtonOnEnter)
{
    for (const bool DefaultYes : {false, true}) {
        // Enter goes to the box itself and not to a button, so the default button decides: No for
        // false, Yes for true.
        WhenModal([](QWidget& Box) { QTest::keyClick(&Box, Qt::Key_Return); });
        EXPECT_EQ(ConfirmDialog(u"Slet mappe?"_s, DefaultYes), DefaultYes);
    }
    // Builds the same question without running it, so that its texts and default can be read at
    // leisure.
    const std::unique_ptr<QMessageBox> Box = CreateConfirmDialog(u"Slet mappe?"_s, false);
    EXPECT_EQ(Box->windowTitle(), u"Bekræft"_s);
    EXPECT_EQ(Box->button(QMessageBox::Yes)->text(), u"Ja"_s);
    EXPECT_EQ(Box->button(QMessageBox::No)->text(), u"Nej"_s);
    EXPECT_EQ(Box->defaultButton(), Box->button(QMessageBox::No));
    EXPECT_EQ(FindButtonByModalResult(Box.get(), mrYes), Box->button(QMessageBox::Yes));
}

TEST(SpecialDialogs, ButtonsSpeakDanish)
{
    const std::pair<QMessageBox::StandardButton, const char*> Texts[] = {{QMessageBox::Yes, "Ja"},
                                                                         {QMessageBox::No, "Nej"},
                                                                         {QMessageBox::Ok, "OK"},
                                                                         {QMessageBox::Cancel, "Annuller"},
                                                                         {QMessageBox::Close, "Luk"}};
    for (const auto& [Button, Text] : Texts)
        EXPECT_EQ(ButtonText(Button), QString::fromUtf8(Text));
}

TEST(SpecialDialogs, AChoiceNotOfferedSelectsNothing)
{
    const QStringList Options{u"Liste"_s, u"Netto"_s, u"Kost"_s};
    // Brutto is not among the options, so no button is checked and the choice is empty.
    TChoiceDialog Dialog(u"Beløb"_s, u"Vælg beløb"_s, Options, u"Brutto"_s);
    ASSERT_EQ(Dialog.Options().size(), 3);
    for (const QRadioButton* Option : Dialog.Options())
        EXPECT_FALSE(Option->isChecked());
    EXPECT_EQ(Dialog.Choice(), QString());

    QString Choice = u"Brutto"_s;
    WhenModal([](QWidget& Modal) { FindButtonByModalResult(&Modal, mrOk)->click(); });
    EXPECT_TRUE(ChoiceDialog(u"Beløb"_s, u"Vælg beløb"_s, Options, Choice));
    // OK with nothing selected replaces the Brutto passed in with an empty string; the old value
    // does not survive.
    EXPECT_EQ(Choice, QString());

    Choice = u"Netto"_s;
    WhenModal([](QWidget& Modal) {
        auto* Dialog = static_cast<TChoiceDialog*>(&Modal);
        EXPECT_TRUE(Dialog->Options().at(1)->isChecked());
        // The focus starts on the first option even though the second is the one checked.
        EXPECT_EQ(Dialog->focusWidget(), Dialog->Options().at(0));
        // Escape drops this new selection, so Choice still holds Netto after the call.
        Dialog->Options().at(2)->setChecked(true);
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(ChoiceDialog(u"Beløb"_s, u"Vælg beløb"_s, Options, Choice));
    EXPECT_EQ(Choice, u"Netto"_s);
}

TEST(SpecialDialogs, HiddenInputShowsAsterisksAndGivesTheText)
{
    QString Value = u"gammel"_s;
    WhenModal([](QWidget& Modal) {
        auto* Dialog = static_cast<TInputDialog*>(&Modal);
        EXPECT_EQ(Dialog->Edit()->echoMode(), QLineEdit::Password);
        // The old text is selected, so typing replaces it; otherwise the result would be
        // "gammelhemmelig".
        EXPECT_EQ(Dialog->Edit()->selectedText(), u"gammel"_s);
        QTest::keyClicks(Dialog->Edit(), u"hemmelig"_s);
        QTest::keyClick(Dialog->Edit(), Qt::Key_Return);
    });
    EXPECT_TRUE(InputDialog(u"Adgangskode"_s, u"Indtast adgangskode"_s, Value, true));
    EXPECT_EQ(Value, u"hemmelig"_s);

    WhenModal([](QWidget& Modal) { static_cast<TInputDialog*>(&Modal)->CancelButton()->click(); });
    EXPECT_FALSE(InputDialog(u"Adgangskode"_s, u"Indtast adgangskode"_s, Value, false));
    EXPECT_EQ(Value, u"hemmelig"_s);
}

TEST(SpecialDialogs, InputIsLaidOutInDialogUnits)
{
    TInputDialog Dialog(u"Titel"_s, u"Tekst"_s, QString(), false);
    // A dialog unit is a quarter of the average character width across and an eighth of the
    // character height down. With characters of 6 x 13 pixels the dialog is 180 * 6 / 4 = 270 wide
    // and a button 14 * 13 / 8, rounded to 23, high.
    const QSize Units = GetAverageCharSize(QFontMetrics(Dialog.font()));
    EXPECT_EQ(Dialog.width(), MulDiv(180, Units.width(), 4));
    EXPECT_EQ(Dialog.OkButton()->geometry(),
              QRect(MulDiv(38, Units.width(), 4), Dialog.Edit()->geometry().bottom() + 16,
                    MulDiv(50, Units.width(), 4), MulDiv(14, Units.height(), 8)));
    // QRect::bottom() is the last row inside the rectangle, so adding 14 leaves 13 free rows below
    // the button.
    EXPECT_EQ(Dialog.height(), Dialog.OkButton()->geometry().bottom() + 14);
    EXPECT_EQ(Dialog.Edit()->maxLength(), 255);
}

TEST(SpecialDialogs, TheSystemUpdateNoticeIsAtLeast300Wide)
{
    // The label is 20 narrower than its parent but never below 300: 600 gives 580, while 250 would
    // give 230 and gets 300.
    for (const auto& [ParentWidth, LabelWidth] : {std::pair{250, 300}, std::pair{600, 580}}) {
        QWidget Parent;
        Parent.resize(ParentWidth, 400);
        QFrame* Notice = CreateSystemUpdateNotice(&Parent);
        // Found by its whole text, so a change of wording in the notice fails here as well.
        QLabel* Advice = FindLabelByCaption(
            Notice,
            u"Deaktiver Systemopdatering for at anvende egne rabatter og nettopriser.\n\n"
            u"Bemærk: Du skal selv genaktivere Systemopdatering, hvis du ønsker at bruge funktionen igen."_s);
        ASSERT_NE(Advice, nullptr);
        EXPECT_EQ(Advice->width(), LabelWidth);
        EXPECT_TRUE(Advice->wordWrap());
        // The 1 steps from the label's last row to the first one below it, and 8 is the margin
        // under it.
        EXPECT_EQ(Notice->height(), Advice->geometry().bottom() + 1 + 8);
        QLabel* Title = FindLabelByCaption(
            Notice, u"Leverandører kan ikke redigeres, mens Systemopdatering er aktiveret."_s);
        ASSERT_NE(Title, nullptr);
        EXPECT_TRUE(Title->font().bold());
        EXPECT_EQ(Title->pos(), QPoint(8, 8));
    }
}

TEST(SpecialDialogs, LabelsCompareWithoutCaseOfTheLettersAToZOnly)
{
    QWidget Form;
    auto* Label = new QLabel(u"Æble og Pære"_s, &Form);
    // "OG" matches "og", but Æ and æ count as different letters, so "pÆre" does not match "Pære".
    EXPECT_EQ(FindLabelByCaption(&Form, u"Æble OG pÆre"_s), nullptr);
    EXPECT_EQ(FindLabelByCaption(&Form, u"Æble OG Pære"_s), Label);
    EXPECT_EQ(FindButtonByModalResult(&Form, mrOk), nullptr);
    // 7 * 3 / 2 is 10.5 and is rounded up, where plain integer division would give 10.
    EXPECT_EQ(MulDiv(7, 3, 2), 11);
}

} // namespace

TEST(SpecialDialogs, AShortMessageLeavesItsTitleRoom)
{
    // Qt can add the display name to a window's title, which makes the title longer than this
    // three-character message. The name belongs to the whole application, so it is cleared at the
    // end for the other tests.
    QApplication::setApplicationDisplayName(u"Quorva"_s);
    const auto Box =
        CreateMessageDialog(u"Ok?"_s, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, nullptr);
    const int Title = Box->fontMetrics().horizontalAdvance(u"Bekræft \u2014 Quorva"_s);
    // A message box settles its size when it is shown, so the width is read only after this.
    Box->show();
    EXPECT_GT(Box->width(), 2 * Title);
    Box->hide();
    QApplication::setApplicationDisplayName({});
}
