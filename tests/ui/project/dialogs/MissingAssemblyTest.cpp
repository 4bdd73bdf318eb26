/*
 * Covers the dialog that appears when an element has no assembly, and the finder and consent forms
 * it opens. The dialog lets the user borrow an assembly from another product or make a new one; on
 * OK the project gets a local copy of the element, and the journal may remember the borrowing for
 * the next time. The catalogue's search view is replaced by a fake whose latest instance is
 * reachable through a static pointer, so a test can place a subject under the cursor of a finder
 * it did not create itself. Both the search view and the discount group lookup are installed
 * globally and are taken out again after each test. The analytics preferences decide whether the
 * journal is used.
 */
#include "ui/project/dialogs/MissingAssembly.h"
#include "ui/project/dialogs/AnalyticsConsentForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/DiscountGroupLookup.h"
#include "ui/project/dialogs/SubjectFinderForm.h"
#include "ui/project/dialogs/SubjectSearchView.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/AssemblyType.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/IntelJournal.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantSQLite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// This product has at least two assemblies, while the cable below has none; the borrowing tests
// rest on that difference.
const QString MountedProduct = u"1002010000541"_s;
const QString CableProduct = u"1001010000107"_s;
const QString LabourNumber = u"101100000003"_s;

// The search view as the catalogue forms would install it: the test says which subject is
// under the cursor and reads what the finder asked of it.
class TFakeSearchView : public TSubjectSearchView
{
public:
    explicit TFakeSearchView(QWidget* Parent)
        : FWidget(new QLineEdit(Parent))
    {
        // Last refers to one view at a time and is cleared when a view is destroyed. A finder must
        // therefore be gone before the next is created, or the destructor of the old view would
        // wipe out the pointer to the new one.
        Last = this;
    }
    ~TFakeSearchView() override { Last = nullptr; }

    QWidget* Widget() override { return FWidget; }
    void SetOfferedModes(int Value) override { Modes = Value; }
    void SetSearchMode(int Value) override { Mode = Value; }
    TSubject* FocusedSubject() const override { return Focused.get(); }
    int NavigationWidth() const override { return Width; }
    void SetNavigationWidth(int Value) override { Width = Value; }
    void ReadNavigation() override { ++Reads; }
    void FocusSearchText() override { FWidget->setFocus(); }

    static inline TFakeSearchView* Last = nullptr;
    TInstantPtr<TSubject> Focused;
    int Modes = 0;
    // -1 tells a mode that was never set from mode 0.
    int Mode = -1;
    int Width = 0;
    int Reads = 0;

private:
    QLineEdit* FWidget;
};

class MissingAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before any finder is created; each finder gets a new fake from this
        // function.
        InstallSubjectSearchView([](QWidget* Parent) { return std::make_unique<TFakeSearchView>(Parent); });
        Project = InstantCreate<TProject>();
        // With both preferences off, OK neither stores a borrowing nor opens the consent form, so
        // a test that wants either turns it on itself.
        Preferences().SetOptionAnalyticsEnabled(false);
        Preferences().SetOptionAnalyticsPromptEnabled(false);
    }
    void TearDown() override
    {
        // The hooks are global and would otherwise reach into the next test.
        InstallSubjectSearchView({});
        InstallDiscountGroupLookup({});
    }
    static TPreferences& Preferences() { return GlobalObjects().GetPreferences(); }
    // Fetches a product of the catalogue by number. The returned pointer stays valid until the
    // test ends, because Held keeps a reference to each object fetched.
    TProduct* Product(const QString& Number)
    {
        Held.push_back(
            GlobalObjects().GetPublicDataContext().Connector()->RetrieveObject(u"TProduct"_s, Number));
        auto* Found = InstantCast<TProduct>(Held.back().get());
        EXPECT_NE(Found, nullptr) << Number.toStdString();
        return Found;
    }
    // Project and subject must be set before BeforeExecute, which prepares the dialog for them. It
    // is shown and not executed, so the test keeps control and can look at the dialog after each
    // click.
    std::unique_ptr<TMissingAssemblyForm> Form(TElement* Subject)
    {
        auto Made = CreateForm<TMissingAssemblyForm>();
        Made->SetProject(Project.get());
        Made->SetSubject(Subject);
        Made->BeforeExecute();
        Made->show();
        return Made;
    }
    // Gennemse with Pointed under the finder's cursor.
    static void Browse(TMissingAssemblyForm& Dialog, TSubject* Pointed)
    {
        // Queued before the click, which blocks while the finder is open.
        WhenModal([Pointed](QWidget& Modal) {
            auto* Finder = qobject_cast<TSubjectFinderForm*>(&Modal);
            ASSERT_TRUE(Finder);
            TFakeSearchView::Last->Focused = Pointed;
            // The fake does not announce its new subject, so the finder has to be told to judge it
            // again before OK can be clicked.
            Finder->UpdateActions();
            Finder->OkButton()->click();
        });
        Dialog.ReuseAssemblyLookupButton()->click();
    }

    TScriptedInteraction User;
    TDemoCatalogueState State;
    TInstantPtr<TProject> Project;
    std::vector<TInstantPtr<TInstantObject>> Held;
};

TEST_F(MissingAssemblyTest, AnElementWithoutAssembliesOffersBorrowingInALowerWindow)
{
    auto Mounted = Form(Product(MountedProduct));
    auto Cable = Form(Product(CableProduct));
    EXPECT_TRUE(Mounted->ExistingAssemblyPanel()->isVisible());
    EXPECT_FALSE(Cable->ExistingAssemblyPanel()->isVisible());
    EXPECT_TRUE(Cable->OptionButton(TMissingAssemblyForm::moReuse)->isChecked());
    // Without assemblies of its own the element has no list to show, and the window shrinks by
    // that panel.
    EXPECT_LT(Cable->sizeHint().height(), Mounted->sizeHint().height());
    // Nothing borrowed yet: OK waits for an assembly.
    Cable->UpdateActions();
    EXPECT_FALSE(Cable->OkButton()->isEnabled());
    EXPECT_TRUE(Cable->ReuseAssemblyLookupButton()->isEnabled());
    EXPECT_EQ(Cable->ReuseElementEdit()->text(), u"(Intet emne valgt)"_s);
    // Without the catalogue's search view there is nothing to browse.
    InstallSubjectSearchView({});
    // Removing the view takes effect in a dialog that is already open: the button stays visible
    // but is disabled.
    Cable->UpdateActions();
    EXPECT_TRUE(Cable->ReuseAssemblyLookupButton()->isVisible());
    EXPECT_FALSE(Cable->ReuseAssemblyLookupButton()->isEnabled());
}

// A borrowed assembly mounts the project's copy of the element with the other product's
// assemblies; option 3 chosen after a look-up still makes the new assembly.
TEST_F(MissingAssemblyTest, TheFoundProductLendsItsAssemblyAndOptionThreeStillWins)
{
    TProduct* Lender = Product(MountedProduct);
    // Index 1 is used on purpose, so a dialog that simply took the first assembly would fail.
    ASSERT_GT(Lender->GetAssemblyCount(), 1);
    TAssembly* Lent = Lender->GetAssembly(1);
    for (const int Option : {TMissingAssemblyForm::moReuse, TMissingAssemblyForm::moNew}) {
        SCOPED_TRACE(Option);
        // Accepting the dialog leaves a local copy of the cable in the project, so each option
        // starts with a new one.
        Project = InstantCreate<TProject>();
        auto Dialog = Form(Product(CableProduct));
        Browse(*Dialog, Lent);
        EXPECT_EQ(Dialog->ReuseAssembly(), Lent);
        // The finder was given an assembly, and the dialog works out the product that owns it.
        EXPECT_EQ(Dialog->ReuseElement(), Lender);
        EXPECT_TRUE(Dialog->ReuseElementEdit()->text().startsWith(Lender->GetDisplayNumber()));
        EXPECT_TRUE(Dialog->ReuseAssemblyTypeEdit()->currentText().startsWith(Lent->AssemblyCode()));
        // The borrowed assembly stays set in the dialog; the option decides whether it is used.
        Dialog->ChooseOption(Option);
        Dialog->UpdateActions();
        ASSERT_TRUE(Dialog->OkButton()->isEnabled());
        Dialog->OkButton()->click();
        auto* Result = InstantCast<TAssembly>(Dialog->GetResult());
        ASSERT_NE(Result, nullptr);
        // The result is mounted on the project's copy of the cable, not on the catalogue's product
        // nor on the lender.
        EXPECT_EQ(Result->Element(), Project->FindLocalSubject(CableProduct));
        // A new assembly gets its code from the first two characters of the text in the type list,
        // in place of the lender's code.
        if (Option == TMissingAssemblyForm::moReuse)
            EXPECT_EQ(Result->AssemblyCode(), Lent->AssemblyCode());
        else
            EXPECT_EQ(Result->AssemblyCode(), Dialog->NewAssemblyTypeEdit()->currentText().left(2));
    }
}

// Whether a borrowing is remembered: the preference, else the consent form's answer; Cancel
// in the consent form keeps the dialog open.
TEST_F(MissingAssemblyTest, TheJournalRemembersABorrowingOnlyWithConsent)
{
    // None stands for cases where the consent form must not appear at all.
    enum TAnswer { None, Yes, No, Cancel };
    struct TCase
    {
        bool Enabled;
        bool Prompt;
        TAnswer Answer;
        bool Remembered;
        bool Open;
    };
    // Enabled stores without asking, and with both preferences off nothing is asked or stored.
    // With the prompt alone the answer decides, and in the last case Cancel stores nothing and
    // leaves the dialog open.
    const TCase Cases[] = {
        {true, true, None, true, false}, {false, false, None, false, false}, {false, true, Yes, true, false},
        {false, true, No, false, false}, {false, true, Cancel, false, true},
    };
    TProduct* Lender = Product(MountedProduct);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Enabled << Case.Prompt << int(Case.Answer));
        Preferences().SetOptionAnalyticsEnabled(Case.Enabled);
        Preferences().SetOptionAnalyticsPromptEnabled(Case.Prompt);
        TIntelJournal& Journal = GlobalObjects().GetJournal();
        // An older mapping for the same source is written in each pass. It makes the final check
        // clear: the target is the lender's number if the borrowing was remembered and still the
        // labour number if not.
        auto Earlier = InstantCreate<TIntelElementMapping>();
        Earlier->SetSourceNumber(CableProduct);
        Earlier->SetTargetNumber(LabourNumber);
        Journal.SetMapping(Earlier);
        auto Dialog = Form(Product(CableProduct));
        Browse(*Dialog, Lender->GetAssembly(0));
        bool Asked = false;
        // Queued just for the cases that expect the form; otherwise the action would be left
        // waiting for some later modal window.
        if (Case.Answer != None)
            WhenModal([&Asked, Answer = Case.Answer](QWidget& Modal) {
                auto* Consent = qobject_cast<TAnalyticsConsentForm*>(&Modal);
                ASSERT_TRUE(Consent);
                Asked = true;
                // Consent is ticked to begin with, and the offer not to be asked again appears
                // once the tick is removed.
                EXPECT_TRUE(Consent->ConfirmCheckBox->isChecked());
                EXPECT_FALSE(Consent->AskNoMoreCheckBox->isVisible());
                // Cancel removes the tick as well, but the button clicked below decides, and no
                // answer is taken from the form.
                Consent->ConfirmCheckBox->setChecked(Answer == Yes);
                if (Answer == No) {
                    EXPECT_TRUE(Consent->AskNoMoreCheckBox->isVisible());
                    Consent->AskNoMoreCheckBox->setChecked(true);
                }
                (Answer == Cancel ? Consent->CancelButton() : Consent->OkButton())->click();
            });
        Dialog->OkButton()->click();
        EXPECT_EQ(Asked, Case.Answer != None);
        EXPECT_EQ(Dialog->isVisible(), Case.Open);
        const int Index = Journal.IndexOfSource(CableProduct);
        ASSERT_GE(Index, 0);
        // Read through the index of the source, since a new mapping for a known source takes the
        // place of the old one.
        EXPECT_EQ(Journal.GetMapping(Index)->TargetNumber(),
                  Case.Remembered ? MountedProduct : LabourNumber);
        if (Case.Answer == Yes || Case.Answer == No) {
            // Yes turns the preference on for good and leaves the prompt as it was. No, together
            // with the wish not to be asked again, leaves both off.
            EXPECT_EQ(Preferences().OptionAnalyticsEnabled(), Case.Answer == Yes);
            EXPECT_EQ(Preferences().OptionAnalyticsPromptEnabled(), Case.Answer == Yes);
        }
    }
}

// The journal's mapping is offered the next time: an element of one assembly with it, else
// the element alone; a mapping to a number the catalogue lacks is skipped.
TEST_F(MissingAssemblyTest, TheJournalsMappingIsOfferedAgain)
{
    Preferences().SetOptionAnalyticsEnabled(true);
    TProduct* Lender = Product(MountedProduct);
    TIntelJournal& Journal = GlobalObjects().GetJournal();
    const auto Map = [&Journal](const QString& Target) {
        auto Mapping = InstantCreate<TIntelElementMapping>();
        Mapping->SetSourceNumber(CableProduct);
        Mapping->SetTargetNumber(Target);
        Journal.SetMapping(Mapping);
    };
    Map(MountedProduct);
    auto Dialog = Form(Product(CableProduct));
    EXPECT_EQ(Dialog->ReuseElement(), Lender);
    // The lender has several assemblies, so the dialog cannot tell which one to borrow and leaves
    // that choice to the user.
    EXPECT_EQ(Dialog->ReuseAssembly(), nullptr);
    Map(u"9999999999999"_s);
    // The unknown number replaced the earlier mapping, so the element offered a moment ago must be
    // gone.
    EXPECT_EQ(Form(Product(CableProduct))->ReuseElement(), nullptr);
    // Without consent nothing is offered.
    Map(MountedProduct);
    // The mapping is valid again at this point, so the missing offer can come from the preference
    // alone.
    Preferences().SetOptionAnalyticsEnabled(false);
    EXPECT_EQ(Form(Product(CableProduct))->ReuseElement(), nullptr);
}

// The finder accepts what its host asks for: assemblies (4), or products with an assembly
// of the filter type and assemblies (5); any selection without a restriction.
TEST_F(MissingAssemblyTest, TheFinderAcceptsWhatItsHostAsksFor)
{
    TProduct* Mounted = Product(MountedProduct);
    TAssembly* Assembly = Mounted->GetAssembly(0);
    // The type is taken from the product's own assembly, so the product is bound to match the
    // filter; the cable has no assemblies and cannot.
    TAssemblyType* Type = Assembly->AssemblyType();
    ASSERT_NE(Type, nullptr);
    TProduct* Cable = Product(CableProduct);
    struct TCase
    {
        int Kinds;
        bool Filtered;
        TSubject* Selected;
        bool Accepted;
    };
    // The cable is the telling case: accepted without restriction or filter, refused where an
    // assembly is asked for, and refused once the type filter is set. The last case has nothing
    // under the cursor, which is never enough for a finder that asks for assemblies.
    const TCase Cases[] = {
        {0, false, Cable, true}, {4, false, Cable, false},   {4, false, Assembly, true},
        {5, true, Cable, false}, {5, true, Mounted, true},   {5, true, Assembly, true},
        {5, false, Cable, true}, {4, false, nullptr, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Kinds << Case.Filtered
                                        << (Case.Selected ? Case.Selected->GetNumber().toStdString() : ""));
        auto Finder = CreateForm<TSubjectFinderForm>();
        Finder->SetAcceptedKinds(Case.Kinds);
        Finder->SetAssemblyType(Case.Filtered ? Type : nullptr);
        // The finder created just above has made its own fake, so Last belongs to it.
        TFakeSearchView::Last->Focused = Case.Selected;
        Finder->UpdateActions();
        EXPECT_EQ(Finder->OkButton()->isEnabled(), Case.Accepted);
        // A product accepted because of the filter is not handed back itself: the result is its
        // assembly of that type.
        if (Case.Filtered && Case.Selected == Mounted)
            EXPECT_EQ(Finder->SelectedResult(), Mounted->FindAssembly(Type->Code()));
    }
}

TEST_F(MissingAssemblyTest, TheFindersWidthAndMaximisedStateSurviveBetweenUses)
{
    {
        // The block ends the life of the first finder before the second is created, as a later use
        // of the form would, and so Last refers to the right view.
        auto Finder = CreateForm<TSubjectFinderForm>();
        Finder->SetOptions(TSubjectFinderForm::foGroupTrees);
        // The option widens the modes offered; without it the second finder below gets 1.
        EXPECT_EQ(TFakeSearchView::Last->Modes, 7);
        Finder->show();
        // Showing the finder reads the navigation once, and not already when the form is created.
        EXPECT_EQ(TFakeSearchView::Last->Reads, 1);
        TFakeSearchView::Last->Width = 321;
        // Imitates the user dragging the splitter: the view has its new width first, and then
        // reports it to the finder.
        TFakeSearchView::Last->OnNavigationResize();
        Finder->showMaximized();
        // Leaving by Cancel must keep the width and the window state too.
        Finder->CancelButton()->click();
    }
    auto Finder = CreateForm<TSubjectFinderForm>();
    EXPECT_EQ(TFakeSearchView::Last->Modes, 1);
    Finder->show();
    // The new fake starts with width 0, so 321 can only have been handed to it by the finder.
    EXPECT_EQ(TFakeSearchView::Last->Width, 321);
    EXPECT_TRUE(Finder->isMaximized());
    // The way back is tested as well: closing in the normal state must clear the stored flag,
    // which also leaves the setting off for later tests.
    Finder->setWindowState(Qt::WindowNoState);
    Finder->CancelButton()->click();
    EXPECT_FALSE(GlobalObjects().GetPreferences().GetViewSettings().FSubjectFinderIsMaximized);
}

// A local material's discount group is a link to the catalogue's lookup while one is installed.
TEST_F(MissingAssemblyTest, ALocalMaterialsDiscountGroupIsChangedThroughTheLink)
{
    auto Local = InstantCreate<TProduct>();
    Local->SetNumber(u"4711"_s);
    Local->SetTargetProduct(Product(CableProduct));
    Project->AddSubject(Local.get());
    TInstantPtr<TDiscountGroup> Before = Local->GetDiscountGroup();
    ASSERT_NE(Before, nullptr);
    // No lookup is installed yet, so the label has nothing to open and is disabled.
    EXPECT_FALSE(Form(Local.get())->SubjectDiscountGroupLabel()->isEnabled());
    int Lookups = 0;
    // Returning false means that no group was chosen. The lookup is given the current group to
    // start from.
    InstallDiscountGroupLookup([&](QWidget*, TInstantPtr<TDiscountGroup>& Group) {
        ++Lookups;
        EXPECT_EQ(Group, Before);
        return false;
    });
    // A new dialog, made after the lookup was installed; the one above was a temporary and is
    // already gone.
    auto Dialog = Form(Local.get());
    EXPECT_EQ(Dialog->windowTitle(), u"Oplysninger mangler"_s);
    QLabel* Link = Dialog->SubjectDiscountGroupLabel();
    EXPECT_TRUE(Link->isEnabled());
    EXPECT_TRUE(Link->text().contains(u"<a "_s));
    // Stands in for the user's click on the link, and must lead to exactly one call of the lookup.
    Q_EMIT Link->linkActivated(u"group"_s);
    EXPECT_EQ(Lookups, 1);
    // A catalogue subject's group is plain text.
    EXPECT_FALSE(Form(Product(CableProduct))->SubjectDiscountGroupLabel()->text().contains(u"<a "_s));
}

} // namespace
