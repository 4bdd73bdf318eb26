/*
 * Checks the form that edits a factor made of percentage details, from its creation through the
 * form registry to Cancel. The fixture builds a factor with the rates 10 and 5, and Open asks the
 * registry for the form and prepares it on whatever the Factor member holds at that moment. Rates
 * are typed through the exposer behind the grid, and the results are read back from both the
 * grid's footer and the factor itself. The default locale has to be set before the footer or a
 * typed rate is used, since it decides the decimal sign.
 */
#include "ui/project/dialogs/FactorEditForm.h"
#include "ui/project/dialogs/EditForms.h"

#include "support/ScriptedInteraction.h"

#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FactorEditFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Open creates its form through TCustomEditForm::CreateEditForm, which has to find the
        // form for the factor's class, so both registrations come first.
        RegisterModelClasses();
        RegisterEditForms();
        Folder = InstantCreate<TFolder>();
        Folder->SetText(u"Stue"_s);
        Factor = InstantCreate<TFolderFactor>();
        Factor->SetLevel(lvCost);
        Factor->SetScope(scArticle);
        // The rates multiply: 1.10 * 1.05 = 1.155, the value the footer and the factor are tested
        // for.
        for (const auto& [Text, Value] : {std::pair{u"Omkostninger"_s, 10.0}, std::pair{u"Avance"_s, 5.0}}) {
            TInstantPtr<TAbacusFactorDetail> Detail = InstantCreate<TAbacusFactorDetail>();
            Detail->SetText(Text);
            Detail->SetValue(Value);
            Factor->AddDetail(Detail);
        }
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Goes through the registry instead of constructing the form directly, so each test also
    // checks that a folder factor leads to this form.
    std::unique_ptr<TFactorEditForm> Open()
    {
        std::unique_ptr<TCustomEditForm> Form = TCustomEditForm::CreateEditForm(Factor.get());
        auto* Edit = qobject_cast<TFactorEditForm*>(Form.get());
        // An ASSERT cannot be used here, because it returns without a value and this method
        // returns a pointer.
        EXPECT_NE(Edit, nullptr);
        // Ownership moves from the base pointer to the derived one. Releasing first keeps two
        // owners from deleting the same form.
        Form.release();
        std::unique_ptr<TFactorEditForm> Result(Edit);
        Result->Prepare(Factor.get());
        return Result;
    }
    static QString Footer(TFactorEditForm& Form)
    {
        return Form.FactorDetailGrid->FooterText(*Form.FactorDetailGrid->ColumnByField(u"Value"_s));
    }
    // Types Text into the rate of the first detail, as the grid's editor hands it over.
    static bool TypeRate(TFactorEditForm& Form, const QString& Text)
    {
        TInstantExposer& Details = *Form.DetailExposer;
        const int Column = Details.FindField(u"Value"_s)->Index();
        // Row 0 is the detail with rate 10. The result tells whether the exposer accepted the
        // text.
        return Details.setData(Details.index(0, Column), Text, Qt::EditRole);
    }

    TScriptedInteraction User;
    TInstantPtr<TFolder> Folder;
    TInstantPtr<TFolderFactor> Factor;
};

TEST_F(FactorEditFormTest, TheFooterShowsTheValueTheRatesMake)
{
    const std::pair<QLocale, QString> Cases[] = {{QLocale::c(), u"1.155"_s},
                                                 {QLocale(QLocale::Danish, QLocale::Denmark), u"1,155"_s}};
    for (const auto& [Locale, Text] : Cases) {
        // Set before Open, so the form of each pass is built and read under its own locale.
        QLocale::setDefault(Locale);
        std::unique_ptr<TFactorEditForm> Form = Open();
        EXPECT_EQ(Footer(*Form), Text);
        EXPECT_EQ(Form->windowTitle(), u"Kostfaktor"_s);
    }
}

TEST_F(FactorEditFormTest, EachRateEditPostsAtOnceAndTextIsRefused)
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    std::unique_ptr<TFactorEditForm> Form = Open();
    EXPECT_TRUE(TypeRate(*Form, u"20,00%"_s));
    // No edit is left pending: the rate reached the factor without a separate post.
    EXPECT_FALSE(Form->DetailExposer->IsEditing());
    EXPECT_DOUBLE_EQ(Factor->Detail(0)->Value(), 20);
    // 1.20 * 1.05 = 1.26, shown with three decimals.
    EXPECT_EQ(Footer(*Form), u"1,260"_s);

    EXPECT_FALSE(TypeRate(*Form, u"tyve"_s));
    // The refusal is reported to the user once, and the rate stays at the 20 accepted before.
    EXPECT_EQ(User.Log.filter(u"error:"_s).size(), 1);
    EXPECT_DOUBLE_EQ(Factor->Detail(0)->Value(), 20);

    // Cancel returns the factor to its details as they were.
    Form->CancelButton()->click();
    // The 20 was already posted to the factor, so Cancel has to restore the old rate and not
    // merely drop an open edit.
    EXPECT_DOUBLE_EQ(Factor->Detail(0)->Value(), 10);
    // A tolerance, because the value is a product of binary fractions and need not equal the
    // literal 1.155 exactly.
    EXPECT_NEAR(Factor->Value(), 1.155, 1e-12);
}

TEST_F(FactorEditFormTest, CaptionsNameTheFolderAndTheContext)
{
    Folder->AddFactor(TInstantPtr<TAbacusFactor>(Factor.get()));
    std::unique_ptr<TFactorEditForm> Form = Open();
    EXPECT_EQ(Form->FolderTextLabel->text(), u"Mappe: Stue"_s);
    EXPECT_TRUE(Form->ContextTextLabel->text().startsWith(u"Mappe: "_s));
    EXPECT_TRUE(Form->ContextImage->pixmap().isNull());

    TInstantPtr<TFolderFactor> Loose = InstantCreate<TFolderFactor>();
    Loose->SetLevel(lvNet);
    // Open reads the member, so the factor without a folder has to take its place first.
    Factor = Loose;
    Form = Open();
    // The title follows the level: lvNet here, against the lvCost of the fixture's factor.
    EXPECT_EQ(Form->windowTitle(), u"Nettofaktor"_s);
    EXPECT_TRUE(Form->ContextImage->pixmap().isNull());
}

} // namespace
