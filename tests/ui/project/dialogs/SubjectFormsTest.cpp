/*
 * Opens catalogue and project subjects through EditSubject and ShowSubject, acts on the modal form
 * as a user would, and checks what became of the subject. Run ties this together: it registers a
 * handler for the form, calls the door it is given, notes in TSeen how the form looked on opening,
 * lets the test's own steps run and cancels the form if it is still open. Whether a catalogue
 * subject may be edited hangs on the read-only preference, so tests that depend on it set it
 * first. What was stored is read back from the database with StoredCount and not from the object
 * in memory.
 */
#include "ui/project/dialogs/SubjectForms.h"
#include "ui/project/dialogs/AdditionEditForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/EditForms.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/Project.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString MountedProduct = u"1002010000541"_s;
const QString CableProduct = u"1001010000107"_s;
const QString OtherCableProduct = u"1001010000114"_s;
const QString LabourNumber = u"101100000003"_s;
const QString AdditionNumber = u"850000000002"_s;
const QString ModuleNumber = u"860000000001"_s;

// What the user saw in the form and how it ended.
struct TSeen
{
    // Points to the static meta object of the form's class, so comparing addresses is enough to
    // tell which class was opened.
    const QMetaObject* FormClass = nullptr;
    TInstantObject* Subject = nullptr;
    bool ReadOnly = false;
    QString CancelText;
};

class SubjectFormsTest : public ::testing::Test
{
protected:
    // The forms have to be registered before a subject can find its own. The Danish locale gives
    // the decimal comma that the percentages are typed and shown with.
    void SetUp() override
    {
        RegisterEditForms();
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The catalogue subject of Number; an assembly's element is held while the test runs.
    TInstantPtr<TSubject> Catalogue(const QString& Number)
    {
        TInstantPtr<TElement> Element;
        TInstantPtr<TSubject> Subject = FindSubject(Number, nullptr, Element);
        Held.push_back(Element);
        return Subject;
    }
    static void SetCatalogueWritable(bool Writable)
    {
        GlobalObjects().GetPreferences().SetDatabaseReadOnly(!Writable);
    }
    // Opens the subject through Door; User acts on the open form, which it may leave open for
    // the next step (the form is closed with Cancel when it still is).
    static int Run(const std::function<int()>& Door, TSeen& Seen,
                   const std::function<void(TSubjectEditForm&)>& User)
    {
        // Seen may be captured by reference because Door does not return until the form has
        // closed; the handler never runs later than that.
        WhenModal([&Seen, User](QWidget& Modal) {
            auto* Form = qobject_cast<TSubjectEditForm*>(&Modal);
            ASSERT_NE(Form, nullptr);
            // Taken before User acts, so it tells how the form was opened and not what the steps
            // made of it.
            Seen = {Form->metaObject(), Form->GetSubject(), Form->GetReadOnly(),
                    Form->CancelButton()->text()};
            if (User)
                User(*Form);
            // Without this a form left open would keep Door waiting for ever. It also means that
            // steps which do not end the form give mrCancel.
            if (Form->isVisible())
                Form->CancelButton()->click();
        });
        return Door();
    }
    static void Type(QLineEdit* Edit, const QString& Text)
    {
        // Selecting first makes the typed text replace the old one instead of being added to it.
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    }
    // Asks the database, so a change that lives in the object alone is not counted. Class goes
    // into the command as a table name, which cannot be a parameter; Text is passed as one.
    static int StoredCount(const QString& Class, const QString& Text)
    {
        TInstantSelector Selector(GlobalObjects().GetPublicDataContext().Connector());
        Selector.SetCommand(u"SELECT * FROM %1 WHERE Text = :Text"_s.arg(Class));
        Selector.SetParam(u"Text"_s, Text);
        Selector.Open();
        return int(Selector.ObjectList().size());
    }

    TScriptedInteraction User;
    TDemoCatalogueState State;
    // Declared after State and therefore released before it.
    std::vector<TInstantPtr<TElement>> Held;
};

TEST_F(SubjectFormsTest, EachKindOpensTheNearestRegisteredForm)
{
    // Products, labour and modules share the element form; an addition has one of its own.
    const std::pair<QString, const QMetaObject*> Cases[] = {
        {CableProduct, &TElementEditForm::staticMetaObject},
        {LabourNumber, &TElementEditForm::staticMetaObject},
        {ModuleNumber, &TElementEditForm::staticMetaObject},
        {AdditionNumber, &TAdditionEditForm::staticMetaObject},
    };
    for (const auto& [Number, FormClass] : Cases) {
        TInstantPtr<TSubject> Subject = Catalogue(Number);
        ASSERT_TRUE(Subject) << Number.toStdString();
        EXPECT_EQ(TCustomEditForm::CreateEditForm(Subject.get())->metaObject(), FormClass)
            << Number.toStdString();
    }
}

TEST_F(SubjectFormsTest, AnAssemblyOpensItsElement)
{
    // The product's number followed by "01" finds an assembly, as the cast below confirms, and not
    // the product itself.
    TInstantPtr<TSubject> Assembly = Catalogue(MountedProduct + u"01"_s);
    ASSERT_TRUE(InstantCast<TAssembly>(Assembly.get()));
    TSubject* Element = InstantCast<TAssembly>(Assembly.get())->Element();
    EXPECT_EQ(SubjectOpening(Assembly.get()).Subject, Element);
    // The catalogue is writable here so that the read-only form seen below is due to ShowSubject
    // and not to a locked catalogue.
    SetCatalogueWritable(true);
    TSeen Seen;
    Run([&] { return ShowSubject(Assembly.get()); }, Seen, {});
    EXPECT_EQ(Seen.Subject, Element);
    EXPECT_EQ(Seen.FormClass, &TElementEditForm::staticMetaObject);
    EXPECT_TRUE(Seen.ReadOnly);
    // Null is accepted by both doors and gives 0.
    EXPECT_EQ(EditSubject(nullptr), 0);
    EXPECT_EQ(ShowSubject(nullptr), 0);
}

TEST_F(SubjectFormsTest, ACatalogueSubjectIsOnlyShownWhileTheCatalogueIsReadOnly)
{
    TInstantPtr<TSubject> Product = Catalogue(CableProduct);
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    TInstantPtr<TProduct> Local = InstantCreate<TProduct>();
    Local->SetNumber(u"L1"_s);
    // Belonging to a project is what makes this product local; its rules differ from those of the
    // catalogue's product in the cases below.
    Project->AddSubject(Local.get());
    struct TCase
    {
        TSubject* Subject;
        bool Writable;
        bool Editable;
        bool AutoApply;
    };
    // For the catalogue's product both flags follow the preference. The local one can be edited
    // either way and is never applied at once, whatever the preference says.
    const TCase Cases[] = {{Product.get(), false, false, false},
                           {Product.get(), true, true, true},
                           {Local.get(), false, true, false},
                           {Local.get(), true, true, false}};
    for (const TCase& Case : Cases) {
        SetCatalogueWritable(Case.Writable);
        const TSubjectOpening Opening = SubjectOpening(Case.Subject);
        EXPECT_EQ(Opening.Editable, Case.Editable) << Case.Writable;
        EXPECT_EQ(Opening.AutoApply, Case.AutoApply) << Case.Writable;
    }
    // Even when editing is allowed, ShowSubject opens the form read-only, and its cancel button
    // then reads as a close button. Run presses it, hence mrCancel.
    SetCatalogueWritable(true);
    TSeen Seen;
    EXPECT_EQ(Run([&] { return ShowSubject(Product.get()); }, Seen, {}), mrCancel);
    EXPECT_TRUE(Seen.ReadOnly);
    EXPECT_EQ(Seen.CancelText, u"&Luk"_s);
}

TEST_F(SubjectFormsTest, OkStoresAnEditedCatalogueSubjectAndCancelRevertsIt)
{
    SetCatalogueWritable(true);
    TInstantPtr<TSubject> Product = Catalogue(CableProduct);
    const QString Original = Product->GetText();
    TSeen Seen;
    EXPECT_EQ(Run([&] { return EditSubject(Product.get()); }, Seen,
                  [](TSubjectEditForm& Form) {
                      // The cast holds because a product opens the element form.
                      Type(static_cast<TElementEditForm&>(Form).TextEdit, u"Kabel, rettet"_s);
                      Form.OkButton()->click();
                  }),
              mrOk);
    EXPECT_EQ(Product->GetText(), u"Kabel, rettet"_s);
    EXPECT_EQ(StoredCount(u"TProduct"_s, u"Kabel, rettet"_s), 1);

    // The number of another catalogue product cannot be stored: the form stays open with the
    // error, and Cancel returns the subject to what it was.
    TInstantPtr<TSubject> Other = Catalogue(OtherCableProduct);
    const QString OtherText = Other->GetText();
    bool StayedOpen = false;
    EXPECT_EQ(Run([&] { return EditSubject(Other.get()); }, Seen,
                  [&](TSubjectEditForm& Form) {
                      // Both text and number are changed, so the checks after Cancel show that the
                      // valid change is undone along with the refused one.
                      Type(static_cast<TElementEditForm&>(Form).TextEdit, u"Kabel, forkert"_s);
                      Type(Form.NumberEdit, CableProduct);
                      Form.OkButton()->click();
                      // Read straight after the click, before Run cancels the form; afterwards it
                      // would be closed in either case.
                      StayedOpen = Form.isVisible();
                  }),
              mrCancel);
    EXPECT_TRUE(StayedOpen);
    EXPECT_TRUE(User.Log.contains(u"error: Emnet \"%1\" findes allerede"_s.arg(CableProduct)))
        << User.Log.join(u'\n').toStdString();
    EXPECT_EQ(Other->GetNumber(), OtherCableProduct);
    EXPECT_EQ(Other->GetText(), OtherText);
    EXPECT_EQ(StoredCount(u"TProduct"_s, u"Kabel, forkert"_s), 0);
    Q_UNUSED(Original);
}

TEST_F(SubjectFormsTest, ALocalElementMayNotTakeTheNumberOfAnother)
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    TInstantPtr<TProduct> First = InstantCreate<TProduct>();
    First->SetNumber(u"A1"_s);
    TInstantPtr<TProduct> Second = InstantCreate<TProduct>();
    Second->SetNumber(u"B2"_s);
    Project->AddSubject(First.get());
    Project->AddSubject(Second.get());
    // Both cases use the same product, so the order counts: the refused "A1" must leave it as
    // "B2", and then "C3" is accepted and stays as its final number.
    const std::pair<QString, int> Cases[] = {{u"A1"_s, mrCancel}, {u"C3"_s, mrOk}};
    for (const auto& [Number, Result] : Cases) {
        // The log grows through the test; uncleared, the error from "A1" would still be there when
        // "C3" is checked.
        User.Log.clear();
        TSeen Seen;
        EXPECT_EQ(Run([&] { return EditSubject(Second.get()); }, Seen,
                      [&](TSubjectEditForm& Form) {
                          Type(Form.NumberEdit, Number);
                          Form.OkButton()->click();
                      }),
                  Result)
            << Number.toStdString();
        EXPECT_FALSE(Seen.ReadOnly);
        EXPECT_EQ(User.Log.contains(u"error: Emnet \"A1\" findes allerede"_s), Result == mrCancel);
    }
    EXPECT_EQ(Second->GetNumber(), u"C3"_s);
}

TEST_F(SubjectFormsTest, AnAdditionTakesItsPercentagesAndRefusesText)
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    TInstantPtr<TAddition> Addition = InstantCreate<TAddition>();
    Addition->SetNumber(u"T1"_s);
    Addition->SetArticlePercent(5);
    Project->AddSubject(Addition.get());
    TSeen Seen;
    QString Shown;
    // Starts as the opposite of what is expected, so the check fails if the steps never ran.
    bool AliasShown = true;
    bool StayedOpen = false;
    EXPECT_EQ(Run([&] { return EditSubject(Addition.get()); }, Seen,
                  [&](TSubjectEditForm& Form) {
                      auto& Edit = static_cast<TAdditionEditForm&>(Form);
                      Shown = Edit.ArticlePercentEdit->text();
                      // isHidden tells whether the field itself was hidden, whatever the state of
                      // the widgets around it.
                      AliasShown = !Edit.AliasEdit->isHidden();
                      // A word is no percentage, so OK must leave the form open. The same form
                      // then takes "12,5%", with comma and percent sign, and closes as 12.5.
                      Type(Edit.LabourPercentEdit, u"tolv"_s);
                      Edit.OkButton()->click();
                      StayedOpen = Edit.isVisible();
                      Type(Edit.LabourPercentEdit, u"12,5%"_s);
                      Edit.OkButton()->click();
                  }),
              mrOk);
    EXPECT_EQ(Shown, u"5,00%"_s);
    EXPECT_FALSE(AliasShown);
    EXPECT_TRUE(StayedOpen);
    EXPECT_DOUBLE_EQ(Addition->LabourPercent(), 12.5);
}

TEST_F(SubjectFormsTest, OkNeedsANumber)
{
    TInstantPtr<TProject> Project = InstantCreate<TProject>();
    TInstantPtr<TLabour> Labour = InstantCreate<TLabour>();
    Labour->SetNumber(u"Y1"_s);
    Project->AddSubject(Labour.get());
    TSeen Seen;
    bool Enabled = true;
    // The form is left open with an empty number, so Run cancels it; the cleared field must not
    // reach the labour, which is still "Y1" afterwards.
    Run([&] { return EditSubject(Labour.get()); }, Seen,
        [&](TSubjectEditForm& Form) {
            Form.NumberEdit->clear();
            // Refreshes the button by hand, so its state can be read at once after the field is
            // cleared.
            Form.UpdateActions();
            Enabled = Form.OkButton()->isEnabled();
        });
    EXPECT_FALSE(Enabled);
    EXPECT_EQ(Labour->GetNumber(), u"Y1"_s);
}

} // namespace
