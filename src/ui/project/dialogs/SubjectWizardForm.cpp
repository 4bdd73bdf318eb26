/*
 * Offers a way on when a number matches no subject: search online, search offline, or create a
 * local subject. A search choice closes the wizard from its first page, and the caller reads which
 * one it was. For a new subject the fields are the source: Subject builds the object from them
 * once and keeps it, and a change to a field discards it through DiscardSubject. The kind chosen
 * decides which fields UpdateLayout shows and how the number and the operation field are read.
 * Finish adds the result to the project, if there is one.
 */
#include "ui/project/dialogs/SubjectWizardForm.h"

#include "ui/project/dialogs/DiscountGroupLookup.h"
#include "ui/project/dialogs/PercentText.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Model/catalogue/Addition.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/AssemblyType.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "foundation/utils/DateTimeUtils.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The values must match the item data "0" to "3" that CreateSubjectSheet gives the combo box;
// SubjectKind turns them into the subject kinds.
enum TKindValue { kvMaterial, kvLabour, kvAssembly, kvAddition };

QLabel* NewLabel(const QString& Text, QWidget* Buddy)
{
    auto* Label = new QLabel(Text, Buddy->parentWidget());
    Label->setBuddy(Buddy);
    return Label;
}

// Minutes as a duration text shows them: whole seconds.
double RoundedMinutes(double Minutes)
{
    return ParseMinutes(FormatMinutes(Minutes));
}

// Empty text is not a number. QChar::isDigit also accepts decimal digits of other scripts than 0
// to 9.
bool IsDigits(QStringView Text)
{
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.isDigit(); });
}

} // namespace

TSubjectWizardForm::TSubjectWizardForm(QWidget* Parent)
    : TCustomWizardForm(Parent)
{
    setWindowTitle(u"Emne ej fundet"_s);
    resize(480, 360);
    CreateStartSheet();
    CreateSubjectSheet();
    WizardPageControl()->tabBar()->setTabVisible(WizardPageControl()->indexOf(SubjectSheet), false);
    if (TSupplier* Supplier = GlobalObjects().Defaults().GetDefaultSupplier())
        FDiscountGroup = Supplier->GetDefaultDiscountGroup();
    SubjectDiscountGroupEdit->setText(FDiscountGroup ? FDiscountGroup->Caption() : QString());
    UpdateLayout();
}

TSubjectWizardForm::~TSubjectWizardForm() = default;

void TSubjectWizardForm::CreateStartSheet()
{
    TWizardSheet* Sheet = StartSheet();
    Sheet->SetCaption(u"Emnet findes ikke"_s);
    Sheet->SetHint(u"Der findes ikke et emne med det angivne nummer eller alias"_s);
    auto* Layout = new QVBoxLayout(Sheet);
    // The three buttons share the sheet as parent, which makes them exclude one another without a
    // button group.
    const auto AddChoice = [Sheet, Layout](const QString& Caption, const QString& Note) {
        auto* Button = new QRadioButton(Caption, Sheet);
        QFont Bold = Button->font();
        Bold.setBold(true);
        Button->setFont(Bold);
        Layout->addWidget(Button);
        auto* Text = new QLabel(Note, Sheet);
        Text->setContentsMargins(20, 0, 0, 6);
        Layout->addWidget(Text);
        return Button;
    };
    SearchOnlineRadioButton =
        AddChoice(u"Søg i &Komponenter"_s, u"Søger efter nummeret i det centrale komponent katalog"_s);
    SearchOfflineRadioButton =
        AddChoice(u"Søg i K&artoteker"_s, u"Søger efter nummeret i de lokale kartoteker"_s);
    CreateNewSubjectRadioButton =
        AddChoice(u"Opret et nyt &emne"_s, u"Opretter et nyt emne i det aktuelle projekt"_s);
    SearchOnlineRadioButton->setChecked(true);
    Layout->addStretch();
}

void TSubjectWizardForm::CreateSubjectSheet()
{
    SubjectSheet =
        AddPage(u"Opret nyt emne"_s, u"Udfyld nedenstående felter for at oprette et nyt lokalt emne."_s);
    QWidget* Sheet = SubjectSheet;
    SubjectTypeEdit = new QComboBox(Sheet);
    const std::pair<QString, QString> Kinds[] = {
        {u"0"_s, u"Materiale"_s}, {u"1"_s, u"Ydelse"_s}, {u"2"_s, u"Montage"_s}, {u"3"_s, u"Tillæg"_s}};
    for (const auto& [Value, Caption] : Kinds)
        SubjectTypeEdit->addItem(Caption, Value);
    SubjectNumberEdit = new QLineEdit(Sheet);
    SubjectAssemblyTypeTextEdit = new QLineEdit(Sheet);
    SubjectAssemblyTypeTextEdit->setReadOnly(true);
    SubjectAssemblyTypeTextEdit->setFocusPolicy(Qt::NoFocus);
    SubjectTextEdit = new QLineEdit(Sheet);
    SubjectArticlePriceEdit = new QLineEdit(Sheet);
    SubjectLabourOperationTimeEdit = new QLineEdit(FormatMinutes(0), Sheet);
    SubjectLabourWorkTimeEdit = new QLineEdit(FormatMinutes(0), Sheet);
    SubjectDiscountGroupEdit = new QLineEdit(Sheet);
    SubjectDiscountGroupEdit->setEnabled(false);
    SubjectDiscountGroupLookupButton = new QPushButton(u"..."_s, Sheet);
    // The lookup comes with the catalogue forms.
    SubjectDiscountGroupLookupButton->setEnabled(HasDiscountGroupLookup());
    connect(SubjectDiscountGroupLookupButton, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (!LookupDiscountGroup(this, FDiscountGroup))
                return;
            SubjectDiscountGroupEdit->setText(FDiscountGroup ? FDiscountGroup->Caption() : QString());
            // The field's own text change is not connected to anything, so the subject built with
            // the former group has to be discarded here.
            DiscardSubject();
        });
    });
    auto* Layout = new QGridLayout(Sheet);
    Layout->addWidget(NewLabel(u"&Emnetype"_s, SubjectTypeEdit), 0, 0);
    Layout->addWidget(SubjectTypeEdit, 1, 0, 1, 2);
    Layout->addWidget(NewLabel(u"N&ummer"_s, SubjectNumberEdit), 2, 0);
    Layout->addWidget(SubjectNumberEdit, 3, 0, 1, 2);
    Layout->addWidget(SubjectAssemblyTypeTextEdit, 3, 2, 1, 2);
    Layout->addWidget(NewLabel(u"Te&kst"_s, SubjectTextEdit), 4, 0);
    Layout->addWidget(SubjectTextEdit, 5, 0, 1, 4);
    FPriceRow = {NewLabel(u"&Materialepris"_s, SubjectArticlePriceEdit), SubjectArticlePriceEdit};
    FOperationRow = {NewLabel(u"&Operationstid"_s, SubjectLabourOperationTimeEdit),
                     SubjectLabourOperationTimeEdit};
    FWorkRow = {NewLabel(u"Ar&bejdstid"_s, SubjectLabourWorkTimeEdit), SubjectLabourWorkTimeEdit};
    auto* DiscountLabel = new QLabel(u"Rabatgruppe"_s, Sheet);
    FDiscountRow = {DiscountLabel, SubjectDiscountGroupEdit, SubjectDiscountGroupLookupButton};
    Layout->addWidget(DiscountLabel, 8, 0);
    Layout->addWidget(SubjectDiscountGroupEdit, 9, 0, 1, 3);
    Layout->addWidget(SubjectDiscountGroupLookupButton, 9, 3);
    Layout->setRowStretch(10, 1);
    // Connected after the items are added and the rows are filled: the first added item becomes
    // current and would otherwise run UpdateLayout on a sheet that has no layout yet.
    connect(SubjectTypeEdit, &QComboBox::currentIndexChanged, this, [this] {
        DiscardSubject();
        // The operation field holds a percentage for an addition, a duration otherwise: a
        // value of the other kind would be refused as no number.
        const bool Percent = SubjectKind() == stAddition;
        // Only a change between the two readings resets the field: going from "Ydelse" to
        // "Montage" keeps the typed time, going on to "Tillæg" replaces it with a zero percentage.
        if (Percent != std::exchange(FOperationIsPercent, Percent))
            SubjectLabourOperationTimeEdit->setText(Percent ? FormatFloat(u"0.00", 0) : FormatMinutes(0));
        UpdateLayout();
        UpdateActions();
    });
    // The layout follows the number too, because the last two digits of an assembly's number
    // select the assembly type shown beside it.
    connect(SubjectNumberEdit, &QLineEdit::textChanged, this, [this] {
        DiscardSubject();
        UpdateLayout();
        UpdateActions();
    });
    connect(SubjectTextEdit, &QLineEdit::textChanged, this, [this] {
        DiscardSubject();
        UpdateActions();
    });
    // textEdited reports the user's typing only. The exit methods rewrite these fields with
    // setText, and that must not discard a subject already built.
    for (QLineEdit* Edit :
         {SubjectArticlePriceEdit, SubjectLabourOperationTimeEdit, SubjectLabourWorkTimeEdit})
        connect(Edit, &QLineEdit::textEdited, this, [this] { DiscardSubject(); });
    connect(SubjectLabourOperationTimeEdit, &QLineEdit::editingFinished, this,
            [this] { RunCommand([this] { OperationTimeExit(); }); });
    connect(SubjectLabourWorkTimeEdit, &QLineEdit::editingFinished, this,
            [this] { RunCommand([this] { WorkTimeExit(); }); });
}

// A repeated number returns early, so what the user has since typed in the number field stays. A
// new one goes through textChanged, which discards the built subject and updates the layout.
void TSubjectWizardForm::SetNumber(const QString& Number)
{
    if (Number == FNumber)
        return;
    FNumber = Number;
    SubjectNumberEdit->setText(Number);
    StartSheet()->SetCaption(Format(u"Emnet \"%s\" findes ikke", Number));
    UpdatePageHeader();
}

// The choice is made even while the button is hidden; the focus moves only when the button can be
// seen.
void TSubjectWizardForm::SelectSearchOnline()
{
    SearchOnlineRadioButton->setChecked(true);
    if (SearchOnlineRadioButton->isVisible())
        SearchOnlineRadioButton->setFocus();
}

void TSubjectWizardForm::SelectSearchOffline()
{
    SearchOfflineRadioButton->setChecked(true);
    if (SearchOfflineRadioButton->isVisible())
        SearchOfflineRadioButton->setFocus();
}

bool TSubjectWizardForm::IsSearchOnline() const
{
    return SearchOnlineRadioButton->isChecked();
}

bool TSubjectWizardForm::IsSearchOffline() const
{
    return SearchOfflineRadioButton->isChecked();
}

// With no current item the data converts to 0, so an empty selection reads as a material.
int TSubjectWizardForm::SubjectKind() const
{
    switch (SubjectTypeEdit->currentData().toString().toInt()) {
    case kvMaterial:
        return stProduct;
    case kvLabour:
        return stLabour;
    case kvAssembly:
        return stAssembly;
    case kvAddition:
        return stAddition;
    default:
        return stNone;
    }
}

// Only an assembly's number carries a code: its last two digits, when something is left in front
// of them. "123401" gives number "1234" and code "01"; "12" is too short and "123A" does not end
// in two digits, so both stay whole and get code "00". For other kinds the code is empty.
void TSubjectWizardForm::ParseNumber(QString& Number, QString& Code) const
{
    Number = SubjectNumberEdit->text().trimmed();
    Code.clear();
    if (SubjectKind() != stAssembly)
        return;
    if (Number.size() > 2 && IsDigits(QStringView(Number).right(2))) {
        Code = Number.right(2);
        Number.chop(2);
    } else {
        Code = u"00"_s;
    }
}

// Work time is operation time multiplied by this factor; without a folder the two are equal.
double TSubjectWizardForm::TimeFactor() const
{
    auto* Folder = InstantCast<TFolder>(FFolder);
    return Folder ? Folder->TimeFactor() : 1.0;
}

// Makes the work time follow the operation time: 10 minutes with a factor of 1.2 give 12 minutes.
// For an addition the field is a percentage, and the work time is left alone.
void TSubjectWizardForm::OperationTimeExit()
{
    if (SubjectKind() == stAddition) {
        // A percentage here: its number is rewritten, a trailing "%" kept.
        const QString Text = SubjectLabourOperationTimeEdit->text().trimmed();
        const QString Number = FormatFloat(u"0.00", NumberOf(Text));
        SubjectLabourOperationTimeEdit->setText(Text.endsWith(u'%') ? Number + u'%' : Number);
        return;
    }
    const double Operation = ParseMinutes(SubjectLabourOperationTimeEdit->text());
    SubjectLabourOperationTimeEdit->setText(FormatMinutes(Operation));
    // Rounded as the field would show it, so that the comparison with the parsed text is exact and
    // an unchanged work time is not rewritten.
    const double Work = RoundedMinutes(Operation * TimeFactor());
    if (ParseMinutes(SubjectLabourWorkTimeEdit->text()) != Work)
        SubjectLabourWorkTimeEdit->setText(FormatMinutes(Work));
}

// The reverse of OperationTimeExit: 12 minutes of work with a factor of 1.2 give 10 minutes of
// operation. A factor of 0 cannot be divided by, so the work time is then taken over as it is.
void TSubjectWizardForm::WorkTimeExit()
{
    const double Work = ParseMinutes(SubjectLabourWorkTimeEdit->text());
    SubjectLabourWorkTimeEdit->setText(FormatMinutes(Work));
    const double Factor = TimeFactor();
    const double Operation = RoundedMinutes(Factor != 0 ? Work / Factor : Work);
    // An operation time that already yields this work time is kept, since dividing back could
    // shift it. With a factor of 0.5, 61 seconds give 30.5, shown as 30 or 31 whole seconds; going
    // back would give 60 or 62 instead of the 61 typed.
    if (RoundedMinutes(ParseMinutes(SubjectLabourOperationTimeEdit->text()) * Factor) != Work)
        SubjectLabourOperationTimeEdit->setText(FormatMinutes(Operation));
}

// Remembers the last code asked for, since UpdateLayout asks at each change of an assembly's
// number. The code is noted before the lookup, so a miss, or a catalogue that is not connected, is
// remembered as no type until another code is asked for.
TAssemblyType* TSubjectWizardForm::AssemblyType(const QString& Code)
{
    if (Code != FAssemblyTypeCode) {
        FAssemblyTypeCode = Code;
        FAssemblyType = {};
        TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
        if (Catalogue.IsConnected())
            FAssemblyType =
                InstantCast<TAssemblyType>(Catalogue.Connector()->RetrieveObject(u"TAssemblyType"_s, Code));
    }
    return FAssemblyType.get();
}

// Matches the sheet to the kind: the assembly type is shown for an assembly, the discount group
// for a product, and the price and time rows as their flags say.
void TSubjectWizardForm::UpdateLayout()
{
    const int Kind = SubjectKind();
    QString Number;
    QString Code;
    ParseNumber(Number, Code);
    SubjectAssemblyTypeTextEdit->setVisible(Kind == stAssembly);
    if (Kind == stAssembly) {
        TAssemblyType* Type = AssemblyType(Code);
        SubjectAssemblyTypeTextEdit->setText(Type ? Type->Caption() : QString());
    }
    const bool Price = Kind == stProduct || Kind == stAssembly || Kind == stAddition;
    const bool Operation = Kind == stLabour || Kind == stAssembly || Kind == stAddition;
    const bool Work = Kind == stLabour || Kind == stAssembly;
    auto* Layout = static_cast<QGridLayout*>(SubjectSheet->layout());
    const auto Place = [Layout](const QList<QWidget*>& Row, bool Shown, bool Enabled, int Column) {
        for (QWidget* Widget : Row) {
            Widget->setVisible(Shown);
            Widget->setEnabled(Enabled);
        }
        // Adding a widget that the layout already holds moves it. The shown rows thus close up to
        // the left: an assembly has price, operation and work in columns 0, 1 and 2, while a
        // labour has operation and work in 0 and 1.
        Layout->addWidget(Row[0], 6, Column);
        Layout->addWidget(Row[1], 7, Column);
    };
    Place(FPriceRow, Price, Kind != stLabour, 0);
    Place(FOperationRow, Operation, Kind != stProduct, Price ? 1 : 0);
    Place(FWorkRow, Work, Kind != stProduct, Price ? 2 : 1);
    for (QWidget* Widget : FDiscountRow)
        Widget->setVisible(Kind == stProduct);
    SubjectDiscountGroupEdit->setEnabled(false);
}

// To be called whenever a value that Subject reads has changed; otherwise Subject would go on
// answering with the object built from the old values.
void TSubjectWizardForm::DiscardSubject()
{
    FSubject = {};
}

// Builds the subject on the first call and answers the same object until it is discarded. FSubject
// is set only when the object is complete, so a field that fails to parse leaves nothing
// half-built behind. An assembly is built inside a product, and it is the product that is kept.
TSubject* TSubjectWizardForm::Subject()
{
    if (FSubject)
        return FSubject.get();
    QString Number;
    QString Code;
    ParseNumber(Number, Code);
    const QString Text = SubjectTextEdit->text();
    TAbacusSubjectNotifiers::Instance().Disable();
    // The guard switches the notifiers on again on every way out, including an exception from a
    // number that cannot be read.
    const auto Enable = qScopeGuard([] { TAbacusSubjectNotifiers::Instance().Enable(); });
    switch (SubjectKind()) {
    case stProduct:
    case stAssembly: {
        TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
        Product->SetNumber(Number);
        Product->SetText(Text);
        TInstantPtr<TArticle> Article = InstantCreate<TArticle>();
        if (FDiscountGroup)
            Article->SetDiscountGroup(FDiscountGroup.get());
        Article->SetPrice(NumberOf(SubjectArticlePriceEdit->text()));
        Product->AddArticle(Article);
        if (SubjectKind() == stAssembly) {
            TInstantPtr<TAssembly> Assembly = InstantCreate<TAssembly>();
            Assembly->SetAssemblyCode(Code);
            if (TAssemblyType* Type = AssemblyType(Code))
                Assembly->SetAssemblyType(Type);
            Assembly->SetLabourPriceValue(ParseMinutes(SubjectLabourOperationTimeEdit->text()));
            Product->AddAssembly(Assembly);
        }
        FSubject = Product;
        break;
    }
    case stLabour: {
        TInstantPtr<TLabour> Labour = InstantCreate<TLabour>();
        Labour->SetNumber(Number);
        Labour->SetText(Text);
        Labour->SetLabourPriceValue(ParseMinutes(SubjectLabourOperationTimeEdit->text()));
        FSubject = Labour;
        break;
    }
    case stAddition: {
        TInstantPtr<TAddition> Addition = InstantCreate<TAddition>();
        Addition->SetNumber(SubjectNumberEdit->text().trimmed());
        Addition->SetText(Text);
        // For an addition the price field and the operation field both hold percentages, one for
        // articles and one for labour.
        Addition->SetArticlePercent(NumberOf(SubjectArticlePriceEdit->text()));
        Addition->SetLabourPercent(NumberOf(SubjectLabourOperationTimeEdit->text()));
        FSubject = Addition;
        break;
    }
    default:
        break;
    }
    return FSubject.get();
}

// Does not build anything: the answer is null until Subject has run, and again once an edit has
// discarded the object. For an assembly the kept object is the product, so the assembly is looked
// up in it by the code from the number field.
TSubject* TSubjectWizardForm::GetResult() const
{
    if (IsSearch() || !FSubject)
        return nullptr;
    if (SubjectKind() == stAssembly)
        if (auto* Product = InstantCast<TProduct>(FSubject.get())) {
            QString Number;
            QString Code;
            ParseNumber(Number, Code);
            return Product->FindAssembly(Code);
        }
    return FSubject.get();
}

// A new subject needs both a number and a text; spaces alone do not count.
bool TSubjectWizardForm::CanGoNext()
{
    if (GetActivePage() != SubjectSheet)
        return TCustomWizardForm::CanGoNext();
    return TCustomWizardForm::CanGoNext() && !SubjectNumberEdit->text().trimmed().isEmpty() &&
           !SubjectTextEdit->text().trimmed().isEmpty();
}

void TSubjectWizardForm::Next()
{
    if (GetActivePage() == SubjectSheet) {
        // The operation time goes first and sets the work time; WorkTimeExit then finds the two in
        // step and leaves the operation time as it is.
        OperationTimeExit();
        // An addition has no work time.
        if (SubjectKind() != stAddition)
            WorkTimeExit();
    }
    // A search needs no further pages. The caller tells the two searches apart with IsSearchOnline
    // and IsSearchOffline, as GetResult answers null for them.
    if (IsFirstPage() && IsSearch()) {
        done(mrOk);
        return;
    }
    TCustomWizardForm::Next();
    if (GetActivePage() == SubjectSheet)
        SubjectTextEdit->setFocus();
}

void TSubjectWizardForm::Finish()
{
    // A price that is no number says so here, and the wizard stays on its page.
    TSubject* Created = Subject();
    TCustomWizardForm::Finish();
    // Without a project the new subject is not added anywhere; it stays in the wizard, where
    // GetResult can still reach it.
    if (!Created || !FProject)
        return;
    QString Conflict;
    // A line finds its local subject by number: a second subject of the number would be lost.
    if (FProject->HasLocalNumberConflict(Created, Conflict))
        throw Exception(Format(SSubjectExists, Conflict));
    FProject->AddSubject(Created);
}
