/*
 * Offers the catalogue's environment types in a combo box and holds up to three custom factors
 * beside the choice. OnEnvironmentTypeChanged reports a new type and OnChange a change of the
 * factors; changes made between BeginUpdate and EndUpdate are gathered into one OnChange. The
 * "..." button opens the edit form, whose result comes back through SetEnvironmentType and
 * SetCustomFactors. The blue colouring is a separate flag that the owner sets through
 * SetCustomized.
 */
#include "ui/project/dialogs/EnvironmentTypePicker.h"

#include "ui/project/dialogs/EnvironmentTypeEditForm.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "foundation/forms/TrenqoForm.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString NoEnvironmentType = u"(Uspecificeret)"_s;

} // namespace

TEnvironmentTypePickerFrame::TEnvironmentTypePickerFrame(QWidget* Parent)
    : QWidget(Parent)
    , EnvironmentTypeLabel(new QLabel(u"Byggeritype"_s, this))
    , EnvironmentTypeEdit(new QComboBox(this))
    , EnvironmentTypeEditButton(new QToolButton(this))
{
    EnvironmentTypeEdit->setMaxVisibleItems(30);
    EnvironmentTypeLabel->setBuddy(EnvironmentTypeEdit);
    EnvironmentTypeEditButton->setText(u"..."_s);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(EnvironmentTypeLabel);
    Layout->addSpacing(6);
    Layout->addWidget(EnvironmentTypeEdit, 1);
    Layout->addWidget(EnvironmentTypeEditButton);
    // The activated signal comes from the user's choice only, not from setCurrentIndex, so code
    // that selects a type must send the notification itself.
    connect(EnvironmentTypeEdit, &QComboBox::activated, this,
            [this] { RunGuarded([this] { EnvironmentTypeEditChange(); }); });
    connect(EnvironmentTypeEditButton, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { EditButtonClick(); }); });
    LoadEnvironmentTypes();
}

TEnvironmentTypePickerFrame::~TEnvironmentTypePickerFrame() = default;

void TEnvironmentTypePickerFrame::LoadEnvironmentTypes()
{
    // The items go before FTypes, as they hold bare pointers to the objects it keeps.
    EnvironmentTypeEdit->clear();
    FTypes.clear();
    // The unspecified entry always has index 0 and a null pointer; SetEnvironmentType and
    // HasEnvironmentTypes count on that.
    EnvironmentTypeEdit->addItem(NoEnvironmentType, QVariant::fromValue<void*>(nullptr));
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    if (Catalogue.IsConnected()) {
        TInstantSelector Selector(Catalogue.Connector());
        Selector.SetCommand(u"SELECT * FROM TEnvironmentType ORDER BY Id"_s);
        Selector.Open();
        for (const TInstantPtr<TInstantObject>& Object : Selector.ObjectList())
            if (auto* Type = InstantCast<TEnvironmentType>(Object.get())) {
                FTypes.push_back(Object);
                EnvironmentTypeEdit->addItem(Type->FullName(), QVariant::fromValue<void*>(Type));
            }
    }
    if (EnvironmentTypeEdit->currentIndex() < 0 && EnvironmentTypeEdit->count() > 0) {
        EnvironmentTypeEdit->setCurrentIndex(0);
        DoEnvironmentTypeChanged();
    }
}

// The result is an object of this picker's own list; null stands both for the unspecified entry
// and for no selection.
TEnvironmentType* TEnvironmentTypePickerFrame::GetEnvironmentType() const
{
    const int Index = EnvironmentTypeEdit->currentIndex();
    return Index < 0 ? nullptr
                     : static_cast<TEnvironmentType*>(EnvironmentTypeEdit->itemData(Index).value<void*>());
}

void TEnvironmentTypePickerFrame::SetEnvironmentType(TEnvironmentType* Type)
{
    TEnvironmentType* Current = GetEnvironmentType();
    // Types are compared by id, since the caller may hold another object for the same type, as
    // when it comes from the edit form's picker. An equal type causes no notification.
    if (Current == Type || (Current && Type && Current->Id() == Type->Id()))
        return;
    int Index = 0;
    // Starts at 1 because entry 0 holds a null pointer, on which Id() must not be called. A null
    // Type skips the loop, and it or an id not in the list selects entry 0.
    for (int I = 1; Type && I < EnvironmentTypeEdit->count(); ++I)
        if (static_cast<TEnvironmentType*>(EnvironmentTypeEdit->itemData(I).value<void*>())->Id() ==
            Type->Id())
            Index = I;
    EnvironmentTypeEdit->setCurrentIndex(Index);
    DoEnvironmentTypeChanged();
}

bool TEnvironmentTypePickerFrame::HasEnvironmentTypes() const
{
    // The unspecified entry makes up the first, so a real type means at least 2.
    return EnvironmentTypeEdit->count() >= 2;
}

void TEnvironmentTypePickerFrame::SetCustomFactors(double Workplace, double Indirect, double Personal)
{
    if (Workplace == FWorkplaceFactor && Indirect == FIndirectFactor && Personal == FPersonalFactor)
        return;
    // The three Changed calls raise the pending count to 3 and EndUpdate turns them into one
    // OnChange. Without the bracket the handler would run three times, twice with a mixture of old
    // and new factors.
    BeginUpdate();
    FWorkplaceFactor = Workplace;
    Changed();
    FIndirectFactor = Indirect;
    Changed();
    FPersonalFactor = Personal;
    Changed();
    EndUpdate();
}

// Three zeros stand for no custom factors; a single other value is enough to count.
bool TEnvironmentTypePickerFrame::HasCustomFactors() const
{
    return FPersonalFactor != 0 || FIndirectFactor != 0 || FWorkplaceFactor != 0;
}

bool TEnvironmentTypePickerFrame::CustomFactorsMatchType() const
{
    // With no custom factors the type's own apply, so they match even when no type is chosen;
    // custom factors without a type never match.
    if (!HasCustomFactors())
        return true;
    TEnvironmentType* Type = GetEnvironmentType();
    // HasFactors takes personal, indirect, workplace, the reverse of the order in
    // SetCustomFactors. All are doubles, so the compiler does not notice a swap.
    return Type && TEnvironmentType::HasFactors(*Type, FPersonalFactor, FIndirectFactor, FWorkplaceFactor);
}

// Zeros get no special treatment here: without custom factors only a folder with three zero
// factors matches. The comparison is exact, and a null folder never matches.
bool TEnvironmentTypePickerFrame::CustomFactorsMatchFolder(TFolder* Folder) const
{
    return Folder && Folder->GetPersonalTimeFactor() == FPersonalFactor &&
           Folder->GetIndirectTimeFactor() == FIndirectFactor &&
           Folder->GetWorkplaceTimeFactor() == FWorkplaceFactor;
}

// Governs whether the button is visible, while SetReadOnly governs whether it is enabled; neither
// undoes the other.
void TEnvironmentTypePickerFrame::SetAllowEdit(bool Value)
{
    FAllowEdit = Value;
    EnvironmentTypeEditButton->setVisible(Value);
}

void TEnvironmentTypePickerFrame::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    EnvironmentTypeEdit->setEnabled(!Value);
    EnvironmentTypeEditButton->setEnabled(!Value);
}

// Changes the colour only. It is not derived from the custom factors, so the owner must call it
// again when they change.
void TEnvironmentTypePickerFrame::SetCustomized(bool Value)
{
    FCustomized = Value;
    UpdateColors();
}

void TEnvironmentTypePickerFrame::UpdateColors()
{
    QPalette Palette = EnvironmentTypeEdit->palette();
    const QColor Text = FCustomized ? QColor(Qt::blue) : palette().color(QPalette::WindowText);
    // Both roles are set because widget styles differ in which one they draw a combo box's text
    // with.
    Palette.setColor(QPalette::Text, Text);
    Palette.setColor(QPalette::ButtonText, Text);
    EnvironmentTypeEdit->setPalette(Palette);
    EnvironmentTypeEdit->update();
}

void TEnvironmentTypePickerFrame::EndUpdate()
{
    // Only the outermost EndUpdate reports: at a nested one the count goes from 2 to 1 and the
    // pending changes wait. With nothing pending, OnChange is not called.
    if (--FUpdateCount > 0 || FPendingChanges == 0)
        return;
    // Cleared before the call, so that a handler that opens and closes an update of its own does
    // not report the same changes again.
    FPendingChanges = 0;
    DoChange();
}

void TEnvironmentTypePickerFrame::Changed()
{
    if (FUpdateCount > 0)
        ++FPendingChanges;
    else
        DoChange();
}

void TEnvironmentTypePickerFrame::DoEnvironmentTypeChanged()
{
    if (OnEnvironmentTypeChanged)
        OnEnvironmentTypeChanged();
}

void TEnvironmentTypePickerFrame::DoChange()
{
    if (OnChange)
        OnChange();
}

void TEnvironmentTypePickerFrame::EnvironmentTypeEditChange()
{
    // Holds OnChange back, so a handler of OnEnvironmentTypeChanged runs first and already finds
    // the old type's factors cleared.
    BeginUpdate();
    ClearCustomFactors();
    DoEnvironmentTypeChanged();
    EndUpdate();
}

void TEnvironmentTypePickerFrame::EditButtonClick()
{
    auto Form = CreateForm<TEnvironmentTypeEditForm>();
    // The type goes first, since choosing it resets the form's factors to the medians; the custom
    // ones are then laid over them.
    Form->SetEnvironmentType(GetEnvironmentType());
    if (HasCustomFactors())
        Form->SetFactors(FWorkplaceFactor, FIndirectFactor, FPersonalFactor);
    // Anything but OK leaves both type and factors as they were.
    if (Form->exec() != mrOk)
        return;
    // Raises OnEnvironmentTypeChanged before the new factors are stored, so that handler still
    // sees the previous ones.
    SetEnvironmentType(Form->GetEnvironmentType());
    // Factors equal to the medians are not stored as custom. The form offers no personal factor to
    // edit, so 0 is passed for it.
    if (Form->IsCustomized())
        SetCustomFactors(Form->GetWorkplaceFactor(), Form->GetIndirectFactor(), 0);
    else
        ClearCustomFactors();
}
