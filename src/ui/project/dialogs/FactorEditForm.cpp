/*
 * Edits a factor through a grid bound to DetailExposer. SetSubject gives the object to the base
 * form and then to the exposer, which presents the factor's "Details" container as the grid's
 * records. A typed rate passes through OnSetText into its field; AfterPostField then calls
 * FactorDetailGridEdited, which posts the record still being edited and repaints the footer. The
 * footer asks the factor itself for its value, so it has to be repainted after each change to a
 * rate. UpdateControls fills the caption, the folder and context texts and the context icon from
 * the same factor.
 */
#include "ui/project/dialogs/FactorEditForm.h"

#include "ui/project/dialogs/PercentText.h"

#include "Common/AbacusFolder.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Trenqo/Controls/StandardIcons.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/Controls/TrenqoGridFooter.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/binding/InstantExposer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The classes of the context image, in the order of the images.
constexpr std::array<const char*, 3> ContextClasses = {"TProduct", "TLabour", "TDiscountGroup"};
// Parallel to ContextClasses: UpdateControls uses the position found in that array as the index
// here, so both must keep the same order and length.
constexpr std::array<QStyle::StandardPixmap, 3> ContextPixmaps = {
    QStyle::SP_FileIcon, QStyle::SP_ComputerIcon, QStyle::SP_FileDialogListView};

// Climbs from the object's run-time class through its base classes, so an instance of a class
// derived from TProduct also counts as a TProduct. Object must not be null; ContextImageIndex
// checks that first.
bool IsKindOf(const TInstantObject* Object, const char* ClassName)
{
    for (const QMetaObject* Class = InstantInstanceOf(const_cast<TInstantObject*>(Object)).MetaObject; Class;
         Class = Class->superClass())
        if (qstrcmp(Class->className(), ClassName) == 0)
            return true;
    return false;
}

} // namespace

TFactorEditForm::TFactorEditForm(QWidget* Parent)
    : TCustomEditForm(Parent)
    , FolderImage(new QLabel(EditPanel()))
    , FolderTextLabel(new QLabel(EditPanel()))
    , ContextImage(new QLabel(EditPanel()))
    , ContextTextLabel(new QLabel(EditPanel()))
    , FactorDetailGrid(new TTrenqoDBGrid(EditPanel()))
    , DetailExposer(new TInstantExposer(this))
{
    resize(360, 300);
    auto* Layout = new QGridLayout(EditPanel());
    Layout->setColumnStretch(1, 1);
    FolderImage->setPixmap(StandardIcon(*style(), QStyle::SP_DirIcon).pixmap(16, 16));
    Layout->addWidget(FolderImage, 0, 0);
    Layout->addWidget(FolderTextLabel, 0, 1);
    Layout->addWidget(ContextImage, 1, 0);
    Layout->addWidget(ContextTextLabel, 1, 1);
    Layout->addWidget(FactorDetailGrid, 2, 0, 1, 2);
    Layout->setRowStretch(2, 1);

    // Together these three settings make the rows the members of the factor's "Details" container
    // rather than the factor itself.
    DetailExposer->SetObjectClass(&TAbacusFactorDetail::staticMetaObject);
    DetailExposer->SetMode(TInstantExposerMode::Content);
    DetailExposer->SetContainerName(u"Details"_s);
    FactorDetailGrid->AddColumn(u"Text"_s, u"Tekst"_s);
    TTrenqoGridColumn* Value = FactorDetailGrid->AddColumn(u"Value"_s, u"Sats"_s);
    Value->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Value->SetFooterKind(TTrenqoFooterKind::Sum);
    // The footer shows what the rates make, not the sum of the percentages.
    Value->OnFooterText = [this](TTrenqoGridColumn&, const QString&) {
        // The factor is looked up on each call instead of being captured, because the form is
        // built before SetSubject supplies one. Without a factor the footer stays empty.
        TFactor* Edited = Factor();
        return Edited ? FormatFloat(u"0.000", Edited->Value()) : QString();
    };
    FactorDetailGrid->SetBehaviour(FactorDetailGrid->Behaviour() | TTrenqoCustomGrid::gbEditing);
    FactorDetailGrid->SetOptionsSpecial(goRepeatInsert);
    FactorDetailGrid->SetShowFooter(true);
    FactorDetailGrid->SetDataSet(DetailExposer);
    DetailExposer->OnInitField = [](TInstantExposer&, TInstantField& Field) {
        if (Field.FieldName() != u"Value"_s)
            return;
        // The cell shows the rate through PercentText, while the editor gets the plain number with
        // two decimals, so 5 opens for editing without a percent sign.
        Field.OnGetText = [](const TInstantField& Rate, TInstantObject* Detail, bool DisplayText) {
            const double Value = Rate.ValueOf(Detail).toDouble();
            return DisplayText ? PercentText(Value) : FormatFloat(u"0.00", Value);
        };
        // The rate may be typed as it shows, with its percent sign.
        Field.OnSetText = [](TInstantField& Rate, const QString& Text) {
            Rate.SetValue(Rate.ValueFromText(PercentNumber(Text)));
        };
    };
    // The error is shown to the user here and marked as handled, so that a rate which can't be
    // read is reported once.
    DetailExposer->OnFieldError = [](TInstantExposer&, const Exception& Error, TInstantField*,
                                     bool& Handled) {
        UserInteraction().ShowError(Error.Message());
        Handled = true;
    };
    DetailExposer->AfterPostField = [this](TInstantExposer&, TInstantField&) {
        FactorDetailGridEdited();
    };
    // Removing a detail takes its rate out of the value, so the footer must follow a deletion just
    // as it follows an edit.
    DetailExposer->AfterDelete = [this](TInstantExposer&) {
        FactorDetailGridEdited();
    };
}

const QMetaObject* TFactorEditForm::EditedClass()
{
    return &TFactor::staticMetaObject;
}

TFactor* TFactorEditForm::Factor()
{
    return InstantCast<TFactor>(GetSubject());
}

QString TFactorEditForm::LevelName(int Level)
{
    // Levels 0 and 1 have no name, so 2 gives "Nettofaktor" and 4 gives "Bruttofaktor"; -1 or 5
    // fails the range check and gives an empty text.
    static const QString Names[] = {{}, {}, u"Nettofaktor"_s, u"Kostfaktor"_s, u"Bruttofaktor"_s};
    return Level >= 0 && Level < int(std::size(Names)) ? Names[Level] : QString();
}

QString TFactorEditForm::ContextTypeName(int ContextType)
{
    static const QString Names[] = {u"Mappe"_s, u"Leverandør"_s, u"Rabatgruppe"_s, u"Materiale"_s, {}};
    return ContextType >= 0 && ContextType < int(std::size(Names)) ? Names[ContextType] : QString();
}

int TFactorEditForm::ContextImageIndex(const TInstantObject* Context)
{
    if (!Context)
        return -1;
    // The first match wins, so the order of ContextClasses decides the image if an object descends
    // from more than one of them.
    for (std::size_t I = 0; I < ContextClasses.size(); ++I)
        if (IsKindOf(Context, ContextClasses[I]))
            return int(I);
    return -1;
}

void TFactorEditForm::SetSubject(TInstantObject* Object)
{
    // The base form takes the subject first; the exposer is opened last, once it has the object
    // whose details it must read.
    TCustomEditForm::SetSubject(Object);
    DetailExposer->SetSubject(Object);
    DetailExposer->Open();
}

void TFactorEditForm::UpdateControls()
{
    TCustomEditForm::UpdateControls();
    TFactor* Edited = Factor();
    if (!Edited)
        return;
    // A factor with no level is passed on as -1, which LevelName turns into an empty caption.
    setWindowTitle(LevelName(Edited->Level() ? int(*Edited->Level()) : -1));
    FolderTextLabel->setText(u"Mappe: "_s + Edited->FolderCaption());
    ContextTextLabel->setText(ContextTypeName(Edited->ContextType()) + u": "_s +
                              Edited->GetContextCaption());
    // An index of -1 sets an empty pixmap, which also removes the icon left by a previous context.
    const int Image = ContextImageIndex(Edited->GetContext());
    ContextImage->setPixmap(
        Image < 0 ? QPixmap() : StandardIcon(*style(), ContextPixmaps[std::size_t(Image)]).pixmap(16, 16));
    // Puts the cursor on the rate of the first detail, so that typing can start there; a factor
    // without details has no record 0 to select.
    if (Edited->DetailCount() > 0)
        if (TTrenqoGridColumn* Value = FactorDetailGrid->ColumnByField(u"Value"_s))
            FactorDetailGrid->setCurrentIndex(
                FactorDetailGrid->NodeOfRecord(0, FactorDetailGrid->SectionOf(Value)));
}

void TFactorEditForm::FactorDetailGridEdited()
{
    // After a field edit the record may still be open, and posting it here completes the change
    // without the user leaving the row. After a deletion there may be nothing to post, hence the
    // test.
    if (DetailExposer->IsEditing())
        DetailExposer->Post();
    if (FactorDetailGrid->Footer())
        FactorDetailGrid->Footer()->update();
}
