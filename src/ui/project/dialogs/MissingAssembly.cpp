/*
 * Builds the dialog for an element that lacks a wanted assembly and turns the user's choice into
 * the subject to put on the line. The setters collect project, element and requested type, and
 * setting the element preselects an option and may fill in a borrowed product from the journal.
 * BeforeExecute then lists the types for a new assembly, so project, element and type must be set
 * before the dialog runs. While it is open, UpdateActions derives from the chosen option what is
 * enabled. On OK, done asks about remembering a borrowing, and ApplyChoice then changes the
 * project's local copy where needed and leaves the outcome in FResult.
 */
#include "ui/project/dialogs/MissingAssembly.h"

#include "ui/project/dialogs/AnalyticsConsentForm.h"
#include "ui/project/dialogs/DiscountGroupLookup.h"
#include "ui/project/dialogs/SubjectFinderForm.h"
#include "ui/project/dialogs/SubjectSearchView.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/AssemblyType.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/IntelJournal.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "foundation/Preferences.h"
#include "foundation/utils/DateTimeUtils.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"
#include "platform/rtl/Exceptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The cast relies on FillTypes having stored a TAssemblyType pointer as void* in the item data.
// With nothing selected the result is null, which callers test before use.
TAssemblyType* TypeOf(const QComboBox* Edit)
{
    return Edit->currentIndex() < 0 ? nullptr
                                    : static_cast<TAssemblyType*>(Edit->currentData().value<void*>());
}

// The types sorted by their item text "code text", each item carrying its type.
void FillTypes(QComboBox* Edit, const std::vector<TAssemblyType*>& Types)
{
    // The items carry raw pointers and keep no type alive, so whoever fills a list must see that
    // its types outlive it.
    Edit->clear();
    for (TAssemblyType* Type : Types)
        Edit->addItem(u"%1 %2"_s.arg(Type->Code(), Type->Text()), QVariant::fromValue<void*>(Type));
    // The sort compares text, not numbers, so a code 10 comes before a code 2. It can also move
    // the current item, which is why the first row is selected again afterwards.
    Edit->model()->sort(0);
    Edit->setCurrentIndex(Edit->count() > 0 ? 0 : -1);
}

// A subject counts as local when its owner is a project. A null subject is not local.
bool IsLocalSubject(TSubject* Subject)
{
    return Subject && InstantCast<TProject>(Subject->Owner()) != nullptr;
}

// The catalogue's product of that number; none when the catalogue has none or cannot say.
TInstantPtr<TProduct> CatalogueProduct(const QString& Number)
{
    // A failing retrieval gives the same null as an unknown number, so a journal suggestion is
    // dropped quietly instead of disturbing the dialog.
    try {
        return TInstantPtr<TProduct>(InstantCast<TProduct>(GlobalObjects()
                                                               .GetPublicDataContext()
                                                               .Connector()
                                                               ->RetrieveObject(u"TProduct"_s, Number)
                                                               .get()));
    } catch (const Exception&) {
        return nullptr;
    }
}

// The selection is cleared first, so a code that is not in the list leaves nothing selected
// instead of the previous type.
void SelectType(QComboBox* Edit, const QString& Code)
{
    Edit->setCurrentIndex(-1);
    for (int Index = 0; Index < Edit->count(); ++Index)
        if (static_cast<TAssemblyType*>(Edit->itemData(Index).value<void*>())->Code() == Code)
            Edit->setCurrentIndex(Index);
}

} // namespace

TMissingAssemblyForm::TMissingAssemblyForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
{
    setWindowTitle(u"Montage mangler"_s);
    CreateControls();
}

// Defined here because the header only forward declares TSubjectFinderForm, and the unique_ptr
// that owns the finder needs the complete type to delete it.
TMissingAssemblyForm::~TMissingAssemblyForm() = default;

void TMissingAssemblyForm::CreateControls()
{
    auto* Layout = new QVBoxLayout(ClientArea());
    FHintLabel = new QLabel(ClientArea());
    FHintLabel->setWordWrap(true);
    Layout->addWidget(FHintLabel);
    auto* Info = new QGridLayout;
    const QStringList Captions{u"Nummer:"_s, u"Tekst:"_s, u"Rabatgruppe:"_s};
    // Addresses of the members, so that the loop can create the three value labels and store them
    // in their fields, in the same order as the captions.
    QLabel** Values[] = {&FSubjectNumberLabel, &FSubjectCaptionLabel, &FSubjectDiscountGroupLabel};
    for (int Row = 0; Row < 3; ++Row) {
        auto* Caption = new QLabel(Captions[Row], ClientArea());
        Caption->setStyleSheet(u"color: #808080"_s);
        Info->addWidget(Caption, Row, 0);
        *Values[Row] = new QLabel(ClientArea());
        Info->addWidget(*Values[Row], Row, 1);
    }
    Layout->addLayout(Info);

    const QStringList OptionCaptions{
        u"&Vælg en montage fra emnet"_s, u"&Benyt en montage fra følgende emne"_s,
        u"Opret en &ny lokal montage med følgende montagetype og operationstid"_s,
        u"Anvend emnet &uden montage"_s};
    // Array index and option number differ by one: index 0 is moExisting, option 1, and is named
    // "Option1", while index 3 is moNone, named "Option4".
    for (int Index = 0; Index < 4; ++Index) {
        FOptionButtons[Index] = new QRadioButton(OptionCaptions[Index], ClientArea());
        FOptionButtons[Index]->setObjectName(u"Option%1"_s.arg(Index + 1));
    }
    // The first option and its type list share a panel, so SetSubject can hide both with one call
    // when the element has no assemblies of its own.
    FExistingAssemblyPanel = new QWidget(ClientArea());
    auto* Existing = new QVBoxLayout(FExistingAssemblyPanel);
    Existing->setContentsMargins(0, 0, 0, 0);
    FExistingAssemblyTypeEdit = new QComboBox(FExistingAssemblyPanel);
    Existing->addWidget(FOptionButtons[0]);
    Existing->addWidget(FExistingAssemblyTypeEdit);
    Layout->addWidget(FExistingAssemblyPanel);

    Layout->addWidget(FOptionButtons[1]);
    auto* Reuse = new QHBoxLayout;
    FReuseElementEdit = new QLineEdit(u"(Intet emne valgt)"_s, ClientArea());
    FReuseElementEdit->setReadOnly(true);
    FReuseAssemblyLookupButton = new QPushButton(u"&Gennemse"_s, ClientArea());
    FReuseAssemblyTypeEdit = new QComboBox(ClientArea());
    Reuse->addWidget(FReuseElementEdit, 1);
    Reuse->addWidget(FReuseAssemblyLookupButton);
    Reuse->addWidget(FReuseAssemblyTypeEdit);
    Layout->addLayout(Reuse);
    connect(FReuseAssemblyLookupButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ReuseAssemblyLookupButtonClick(); }); });
    // The activated signal comes from the user's pick and not from setCurrentIndex, so SelectType
    // can set this list without coming back here. The picked type is turned into the lender's
    // assembly at once, because OK depends on FReuseAssembly and not on the list.
    connect(FReuseAssemblyTypeEdit, &QComboBox::activated, this, [this] {
        if (TAssemblyType* Type = TypeOf(FReuseAssemblyTypeEdit); Type && FReuseElement)
            FReuseAssembly = FReuseElement->FindAssembly(Type->Code());
        UpdateActions();
    });
    // The label emits this only while UpdateTexts has put a link into it, that is for a local
    // product whose group can be looked up.
    connect(FSubjectDiscountGroupLabel, &QLabel::linkActivated, this,
            [this] { RunCommand([this] { DiscountGroupLinkActivated(); }); });

    Layout->addWidget(FOptionButtons[2]);
    auto* New = new QHBoxLayout;
    FNewAssemblyTypeEdit = new QComboBox(ClientArea());
    FNewAssemblyLabourTimeEdit = new QLineEdit(ClientArea());
    // The entry is parsed and written back in the standard form, so the user sees the time that
    // ApplyChoice will read from the same field.
    connect(FNewAssemblyLabourTimeEdit, &QLineEdit::editingFinished, this, [this] {
        FNewAssemblyLabourTimeEdit->setText(FormatMinutes(ParseMinutes(FNewAssemblyLabourTimeEdit->text())));
    });
    New->addWidget(FNewAssemblyTypeEdit, 1);
    New->addWidget(FNewAssemblyLabourTimeEdit);
    Layout->addLayout(New);

    Layout->addWidget(FOptionButtons[3]);
    FNoAssemblyAlwaysCheckBox =
        new QCheckBox(u"Gør &altid dette (Kan slås fra under indstillinger)"_s, ClientArea());
    Layout->addWidget(FNoAssemblyAlwaysCheckBox);
    // The handler touches controls from all four options, so it is connected after they have been
    // created.
    for (QRadioButton* Button : FOptionButtons)
        connect(Button, &QRadioButton::toggled, this, [this] { UpdateActions(); });
}

QRadioButton* TMissingAssemblyForm::OptionButton(int Option) const
{
    // Option 1 maps to index 0 and option 4 to index 3. Numbers outside 1 to 4 give null, and
    // ChooseOption and DisableOption rely on that to skip them.
    return Option >= 1 && Option <= 4 ? FOptionButtons[Option - 1] : nullptr;
}

int TMissingAssemblyForm::ChosenOption() const
{
    for (int Option = 1; Option <= 4; ++Option)
        if (FOptionButtons[Option - 1]->isChecked())
            return Option;
    return 0;
}

// A number without a button changes nothing, so SetSubject may pass 5 when it found no option to
// preselect.
void TMissingAssemblyForm::ChooseOption(int Option)
{
    if (QRadioButton* Button = OptionButton(Option))
        Button->setChecked(true);
}

// The number is kept as well as applied to the button, because SetSubject sets the enabled state
// anew for every new element. An option already checked stays checked, so callers disable options
// before they set the element.
void TMissingAssemblyForm::DisableOption(int Option)
{
    FDisabled.insert(Option);
    if (QRadioButton* Button = OptionButton(Option))
        Button->setEnabled(false);
}

void TMissingAssemblyForm::SetSubject(TElement* Subject)
{
    // Setting the same element again keeps the option the user may have chosen meanwhile.
    if (Subject == FSubject.get())
        return;
    FSubject = Subject;
    // Without an element all four options are disabled.
    for (int Option = 1; Option <= 4; ++Option)
        FOptionButtons[Option - 1]->setEnabled(FSubject && !FDisabled.contains(Option));
    FillExistingTypes();
    const bool HasAssemblies = FExistingAssemblyTypeEdit->count() > 0;
    FExistingAssemblyPanel->setVisible(HasAssemblies);
    // A disabled option hands the preselection to the next one.
    int Preferred = HasAssemblies ? moExisting : moReuse;
    // For an element without assemblies and with option 2 disabled, the value goes from 2 to 3 and
    // a new assembly is preselected. If 3 and 4 are disabled too it ends at 5, and no button is
    // checked.
    while (Preferred <= moNone && FDisabled.contains(Preferred))
        ++Preferred;
    ChooseOption(Preferred);
    UpdateTexts();
    // The suggestion fills the fields for borrowing but does not choose that option, so an element
    // with assemblies of its own keeps moExisting preselected.
    ApplyJournalSuggestion();
    // The panel may have appeared or gone and the texts have changed, so the dialog is fitted to
    // its contents last.
    adjustSize();
}

void TMissingAssemblyForm::ApplyJournalSuggestion()
{
    // The journal is left unread when the user has not enabled analytics.
    if (!FSubject || !GlobalObjects().GetPreferences().OptionAnalyticsEnabled())
        return;
    // Only this element's mapping is looked up: a long journal costs nothing here.
    const TIntelJournal& Journal = GlobalObjects().GetJournal();
    const int Index = Journal.IndexOfSource(FSubject->GetNumber());
    if (Index < 0)
        return;
    const TIntelElementMapping* Mapping = Journal.GetMapping(Index);
    // A mapping of which the catalogue lacks either end is skipped.
    if (!Mapping || !CatalogueProduct(Mapping->SourceNumber()))
        return;
    const TInstantPtr<TProduct> Target = CatalogueProduct(Mapping->TargetNumber());
    if (!Target)
        return;
    // With a single assembly there is nothing left to pick, so it is set directly and OK is ready
    // once borrowing is chosen. With none or several, only the product is filled in and the type
    // remains for the user.
    if (Target->GetFinalAssemblyProvider()->GetAssemblyCount() == 1)
        SetReuseAssembly(Target->GetAssembly(0));
    else
        SetReuseElement(Target.get());
}

void TMissingAssemblyForm::SetReuseElement(TElement* Element)
{
    // The comparison has to come before the assignment on the next line, which would make both
    // sides equal.
    const bool Changed = Element != FReuseElement.get();
    FReuseElement = Element;
    // The assembly is dropped even when the element stays the same. SetReuseAssembly therefore
    // sets its own assembly after calling this method.
    FReuseAssembly = nullptr;
    if (Changed) {
        std::vector<TAssemblyType*> Types;
        // A null element ends the loop at once and leaves the list empty. Assemblies without a
        // type are passed over, since the list has nothing to show for them.
        for (int Index = 0; Element && Index < Element->GetAssemblyCount(); ++Index)
            if (TAssemblyType* Type = Element->GetAssembly(Index)->AssemblyType())
                Types.push_back(Type);
        FillTypes(FReuseAssemblyTypeEdit, Types);
    }
    // FillTypes selects the first row, but no assembly is borrowed yet. Clearing the selection
    // keeps the list in step with FReuseAssembly.
    FReuseAssemblyTypeEdit->setCurrentIndex(-1);
    FReuseElementEdit->setText(Element ? u"%1 %2"_s.arg(Element->GetDisplayNumber(), Element->Caption())
                                       : u"(Intet emne valgt)"_s);
    UpdateActions();
}

void TMissingAssemblyForm::SetReuseAssembly(TAssembly* Assembly)
{
    // A null assembly keeps the present element and clears just the assembly.
    SetReuseElement(Assembly ? Assembly->Element() : FReuseElement.get());
    FReuseAssembly = Assembly;
    if (Assembly)
        SelectType(FReuseAssemblyTypeEdit, Assembly->AssemblyCode());
    // The update inside SetReuseElement ran while the assembly was still null and left OK disabled
    // for borrowing, so the state is worked out again.
    UpdateActions();
}

void TMissingAssemblyForm::ReuseAssemblyLookupButtonClick()
{
    if (!HasSubjectSearchView())
        return;
    // The finder is configured once and reused, so that it opens faster to hand on later look-ups;
    // header, type and accepted kinds are set again every time below.
    if (!FFinder) {
        FFinder = CreateForm<TSubjectFinderForm>(this);
        FFinder->SetOptions(TSubjectFinderForm::foGroupTrees);
        FFinder->SetTitle(u"Find og udpeg et lignende emne, som montagen skal benyttes fra"_s);
        FFinder->SetSearchMode(2);
        if (!GlobalObjects().GetPreferences().GetViewSettings().FSubjectFinderIsMaximized)
            FFinder->SizeToScreen();
    }
    if (FSubject)
        FFinder->SetHeaderText(FSubject->GetText());
    // The type selected for a new assembly takes precedence as search filter, and the requested
    // type is used when that list has no selection.
    TAssemblyType* Filter = TypeOf(FNewAssemblyTypeEdit);
    FFinder->SetAssemblyType(Filter ? Filter : FAssemblyType.get());
    // The code "00" counts as no particular request. With another code the user may pick a product
    // or an assembly, otherwise the pick has to be an assembly.
    const bool Requested = FAssemblyType && FAssemblyType->Code() != u"00";
    FFinder->SetAcceptedKinds(Requested ? TSubjectFinderForm::akProduct | TSubjectFinderForm::akAssembly
                                        : TSubjectFinderForm::akAssembly);
    if (!FFinder->Execute())
        return;
    // A picked assembly settles element and type together. A picked element leaves the type to be
    // chosen in the list before OK is enabled.
    if (auto* Assembly = InstantCast<TAssembly>(FFinder->SelectedResult()))
        SetReuseAssembly(Assembly);
    else
        SetReuseElement(FFinder->SelectedElement());
    OkButton()->setFocus();
}

void TMissingAssemblyForm::DiscountGroupLinkActivated()
{
    auto* Product = InstantCast<TProduct>(FSubject.get());
    // Catalogue products are left alone; the group can be changed here only on a product owned by
    // a project.
    if (!Product || !IsLocalSubject(Product))
        return;
    // The variable goes in with the present group and comes back with the chosen one when the
    // lookup returns true.
    TInstantPtr<TDiscountGroup> Group = Product->GetDiscountGroup();
    if (!LookupDiscountGroup(this, Group))
        return;
    Product->SetDiscountGroup(Group.get());
    UpdateTexts();
}

void TMissingAssemblyForm::SetAssemblyType(TAssemblyType* Type)
{
    if (Type == FAssemblyType.get())
        return;
    // Only the texts follow the new type here. The list for a new assembly reads it in
    // FillNewTypes, so the type has to be set before the dialog runs.
    FAssemblyType = Type;
    UpdateTexts();
}

void TMissingAssemblyForm::FillExistingTypes()
{
    // An element that is not a product leaves the list empty, and SetSubject then hides the panel.
    std::vector<TAssemblyType*> Types;
    if (auto* Product = InstantCast<TProduct>(FSubject.get()))
        for (int Index = 0; Index < Product->GetAssemblyCount(); ++Index)
            if (TAssemblyType* Type = Product->GetAssembly(Index)->AssemblyType())
                Types.push_back(Type);
    FillTypes(FExistingAssemblyTypeEdit, Types);
}

void TMissingAssemblyForm::UpdateTexts()
{
    // As in the look-up, "00" is treated as if no type had been asked for, so the header speaks of
    // a missing assembly in general and not of a named type.
    const bool Requested = FAssemblyType && FAssemblyType->Code() != u"00";
    if (!FSubject) {
        setWindowTitle(u"Montage mangler"_s);
        SetHeaderText({});
        FHintLabel->clear();
    } else if (IsLocalSubject(FSubject.get())) {
        setWindowTitle(u"Oplysninger mangler"_s);
        SetHeaderText(u"Der mangler oplysninger om emnet"_s);
        FHintLabel->setText(u"Tilpas emnet nedenfor, og angiv hvordan det skal monteres"_s);
    } else {
        setWindowTitle(u"Montage mangler"_s);
        FHintLabel->setText(u"Angiv nedenfor, hvordan emnet skal indsættes på linjen"_s);
        SetHeaderText(Requested ? u"Emnet findes ikke "_s + FAssemblyType->Text()
                                : u"Der er ikke specificeret en montage for emnet"_s);
    }
    FSubjectNumberLabel->setText(FSubject ? FSubject->GetDisplayNumber() : QString());
    QString Caption = FSubject ? FSubject->Caption() : QString();
    if (FSubject && FAssemblyType)
        Caption += u' ' + FAssemblyType->Text();
    FSubjectCaptionLabel->setText(Caption);
    QString Group;
    if (auto* Product = InstantCast<TProduct>(FSubject.get()))
        if (const TInstantPtr<TDiscountGroup> Found = Product->GetDiscountGroup())
            Group = Found->DisplayText();
    // A local subject's group is changed through the link, while the lookup is installed.
    const bool Local = IsLocalSubject(FSubject.get()) && InstantCast<TProduct>(FSubject.get());
    const bool Link = Local && HasDiscountGroupLookup() && !Group.isEmpty();
    // Group text shown without a link is set as plain text, so characters such as < appear as they
    // are. Inside the link they are escaped for the same reason.
    FSubjectDiscountGroupLabel->setTextFormat(Link ? Qt::RichText : Qt::PlainText);
    FSubjectDiscountGroupLabel->setText(
        Link ? u"<a href=\"group\" style=\"color: blue; text-decoration: underline\">%1</a>"_s.arg(
                   Group.toHtmlEscaped())
             : Group);
    FSubjectDiscountGroupLabel->setCursor(Link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The label is greyed for a local product whose group cannot be changed here, while a
    // catalogue element's group stays in normal colour.
    FSubjectDiscountGroupLabel->setEnabled(!Local || Link);
}

void TMissingAssemblyForm::FillNewTypes()
{
    // The project's local copy is preferred over the element, because that copy is what
    // ApplyChoice would add the new assembly to, and its assemblies decide which types are still
    // free.
    TProduct* Product = InstantCast<TProduct>(FSubject.get());
    if (FProject && FSubject)
        if (auto* Local = InstantCast<TProduct>(FProject->FindLocalSubject(FSubject->GetNumber())))
            Product = Local;
    TInstantSelector Selector(GlobalObjects().GetPublicDataContext().Connector());
    Selector.SetCommand(u"SELECT * FROM TAssemblyType"_s);
    Selector.Open();
    std::vector<TAssemblyType*> Types;
    for (const TInstantPtr<TInstantObject>& Object : Selector.ObjectList()) {
        auto* Type = InstantCast<TAssemblyType>(Object.get());
        // Inactive types and types the product already has are left out. If the copy already holds
        // an assembly with code "00", that type is not offered.
        if (Type && Type->IsActive() && !(Product && Product->FindAssembly(Type->Code())))
            Types.push_back(Type);
    }
    // The selector's objects stay in the catalogue's identity map while the dialog lives.
    FHeldTypes.assign(Types.begin(), Types.end());
    FillTypes(FNewAssemblyTypeEdit, Types);
    // Types are matched by Id, so the requested type need not be the same object as the one loaded
    // here. If it was filtered out, the first row stays selected.
    if (FAssemblyType)
        for (int Index = 0; Index < FNewAssemblyTypeEdit->count(); ++Index)
            if (static_cast<TAssemblyType*>(FNewAssemblyTypeEdit->itemData(Index).value<void*>())->Id() ==
                FAssemblyType->Id())
                FNewAssemblyTypeEdit->setCurrentIndex(Index);
}

void TMissingAssemblyForm::BeforeExecute()
{
    FillNewTypes();
    // The check box means the opposite of the preference: it is ticked when missing assemblies are
    // not to be fixed. The value is turned round again when OK stores it.
    FNoAssemblyAlwaysCheckBox->setChecked(!GlobalObjects().GetPreferences().OptionFixMissingAssembly());
    UpdateActions();
}

void TMissingAssemblyForm::UpdateActions()
{
    const int Option = ChosenOption();
    FExistingAssemblyTypeEdit->setEnabled(Option == moExisting);
    FNewAssemblyTypeEdit->setEnabled(Option == moNew);
    FNewAssemblyLabourTimeEdit->setEnabled(Option == moNew);
    // The finder needs the catalogue's search view.
    FReuseAssemblyLookupButton->setEnabled(Option == moReuse && HasSubjectSearchView());
    FReuseAssemblyTypeEdit->setEnabled(Option == moReuse && FReuseElement);
    FReuseElementEdit->setStyleSheet(Option == moReuse ? QString() : u"color: #808080"_s);
    FNoAssemblyAlwaysCheckBox->setEnabled(Option == moNone);
    // The checked button takes no focus, so Tab moves on to the controls that belong to it.
    for (QRadioButton* Button : FOptionButtons)
        Button->setFocusPolicy(Button->isChecked() ? Qt::NoFocus : Qt::StrongFocus);
    // Borrowing needs an assembly and not just an element, and a new assembly needs a type. A
    // labour time is not required.
    OkButton()->setEnabled(Option != 0 && !(Option == moReuse && !FReuseAssembly) &&
                           !(Option == moNew && !TypeOf(FNewAssemblyTypeEdit)));
}

TProduct* TMissingAssemblyForm::LocalProduct()
{
    // Null when the element is not a product, so callers must be ready for a null result when
    // there is no project.
    auto* Product = InstantCast<TProduct>(FSubject.get());
    if (!FProject || !FSubject)
        return Product;
    // An existing copy with the element's number is reused, which keeps the project from getting a
    // second one.
    if (auto* Local = InstantCast<TProduct>(FProject->FindLocalSubject(FSubject->GetNumber())))
        return Local;
    // The copy takes the element's number, which the look-up above goes by, and points to the
    // catalogue product as its target. The returned raw pointer relies on the project holding the
    // subject after AddSubject.
    auto Created = InstantCreate<TProduct>();
    Created->SetNumber(FSubject->GetNumber());
    Created->SetTargetProduct(Product);
    FProject->AddSubject(Created.get());
    return Created.get();
}

void TMissingAssemblyForm::ApplyChoice()
{
    // Cleared first, so a choice that fails leaves no result from an earlier attempt.
    FResult = nullptr;
    const int Option = ChosenOption();
    if (Option == moNone) {
        FResult = FSubject.get();
        return;
    }
    QString Code;
    // The element itself is asked for the assembly unless a branch below puts the local copy in
    // its place.
    TElement* Owner = FSubject.get();
    if (Option == moExisting) {
        if (TAssemblyType* Type = TypeOf(FExistingAssemblyTypeEdit))
            Code = Type->Code();
    } else if (Option == moReuse) {
        // The exception leaves through RunCommand in done, so the choice counts as not applied and
        // the dialog stays open.
        auto* Provider = InstantCast<TProduct>(FReuseElement.get());
        if (!Provider)
            throw Exception(u"Element is not TProduct"_s);
        TProduct* Product = LocalProduct();
        if (!Product)
            return;
        // The provider is set before the look-up at the end, because that asks the local copy and
        // not the lender for the assembly. The catalogue element itself is not altered when a
        // project is set.
        Product->SetAssemblyProvider(Provider);
        if (Product->IsPersistent())
            Product->Store();
        Owner = Product;
        Code = FReuseAssembly ? FReuseAssembly->AssemblyCode() : QString();
    } else if (Option == moNew) {
        TAssemblyType* Type = TypeOf(FNewAssemblyTypeEdit);
        TProduct* Product = LocalProduct();
        if (!Type || !Product)
            return;
        auto Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(Type->Code());
        Assembly->SetAssemblyType(Type);
        Product->AddAssembly(Assembly);
        // An empty or zero time leaves the labour price of the new assembly as it was created.
        if (const double Minutes = ParseMinutes(FNewAssemblyLabourTimeEdit->text()); Minutes > 0)
            Assembly->SetLabourPriceValue(Minutes);
        if (Product->IsPersistent())
            Product->Store();
        Owner = Product;
        Code = Type->Code();
    }
    // An empty code falls back to "00". For a new assembly of type "05", the local copy is asked
    // for "05" and returns the one just added.
    FResult = Owner->FindAssembly(Code.isEmpty() ? u"00"_s : Code);
}

void TMissingAssemblyForm::done(int Result)
{
    if (Result == mrOk) {
        // A choice that cannot be made (a product that cannot be stored) is reported, and the
        // dialog stays open for another choice.
        if (ChosenOption() == moReuse && !RememberReuse())
            return;
        // The flag is set by the last statement in the command, so it stays false when anything
        // before it throws.
        bool Applied = false;
        RunCommand([&] {
            // Stored for every option, not just the last one. Unless the user changed the box,
            // this writes back the value that BeforeExecute read.
            GlobalObjects().GetPreferences().SetOptionFixMissingAssembly(
                !FNoAssemblyAlwaysCheckBox->isChecked());
            ApplyChoice();
            Applied = true;
        });
        if (!Applied)
            return;
    }
    // The base class closes the dialog, so it is called after the choice has succeeded, or
    // directly when the user cancelled.
    TCustomConfirmForm::done(Result);
}

bool TMissingAssemblyForm::RememberReuse()
{
    bool Cancelled = false;
    const bool Consent = AskAnalyticsConsent(Cancelled);
    // Cancelling the question stops OK as a whole. Refusing consent does not: the method then
    // returns true and nothing is recorded.
    if (Cancelled)
        return false;
    // Only a catalogue element's borrowing is worth offering again.
    if (Consent && FReuseElement && FSubject && !IsLocalSubject(FSubject.get())) {
        // The source is the element that lacked the assembly and the target is the lender.
        // ApplyJournalSuggestion looks up by source, so swapping them would lose the suggestion.
        auto Mapping = InstantCreate<TIntelElementMapping>();
        Mapping->SetSourceNumber(FSubject->GetNumber());
        Mapping->SetTargetNumber(FReuseElement->GetNumber());
        GlobalObjects().GetJournal().SetMapping(Mapping);
    }
    return true;
}
