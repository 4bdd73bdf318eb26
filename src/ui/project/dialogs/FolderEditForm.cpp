/*
 * Loads a folder into plain controls and writes them back when the form saves. AfterConstruction
 * decides which controls are visible and fills the environment type list; it must run before
 * LoadControls, which selects the folder's type in that list. TextFields pairs the line edits with
 * field names for both directions, while the description, kind and environment type are handled
 * one by one. Hiding or disabling an edit also keeps it out of the save, through IsInUse, apart
 * from the environment type.
 */
#include "ui/project/dialogs/FolderEditForm.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Folder.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantField.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Text of item 0, whose data is a null pointer and which therefore stands for a folder without an
// environment type.
const QString NoEnvironmentType = u"(Uspecificeret)"_s;

// A label whose mnemonic gives the focus to Buddy.
QLabel* NewLabel(const QString& Text, QWidget* Buddy)
{
    // The label takes the buddy's parent, so the buddy must already have been created on its
    // sheet.
    auto* Label = new QLabel(Text, Buddy->parentWidget());
    Label->setBuddy(Buddy);
    return Label;
}

// Shown (on whichever page) and enabled.
bool IsInUse(const QWidget* Edit)
{
    // isHidden tells whether the widget itself was hidden. isVisible would also be false for an
    // edit on a page that is not in front, and its text would then be lost on saving.
    return !Edit->isHidden() && Edit->isEnabled();
}

} // namespace

TFolderEditForm::TFolderEditForm(QWidget* Parent)
    : TCustomPagedEditForm(Parent)
{
    setWindowTitle(u"Mappe"_s);
    resize(420, 360);
    QWidget* Sheet = GeneralSheet();
    IdEdit = new QLineEdit(Sheet);
    TextEdit = new QLineEdit(Sheet);
    DescriptionEdit = new QPlainTextEdit(Sheet);
    PrecisionEdit = new QLineEdit(Sheet);
    UnitsEdit = new QLineEdit(Sheet);
    UnitNameEdit = new QLineEdit(Sheet);
    UnitNameEdit->setMaxLength(4);
    // The position of each item is the folder kind's numeric value: LoadControls selects by it and
    // SaveControls stores it, so the items must not be reordered on their own.
    FolderKindEdit = new QComboBox(Sheet);
    FolderKindEdit->addItems({u"Standard"_s, u"Tilbud"_s, u"Omkostninger"_s});
    EnvironmentTypeEdit = new QComboBox(Sheet);
    CategoryEdit = new QLineEdit(Sheet);
    CategoryEdit->setMaxLength(30);
    IdLabel = NewLabel(u"&Nummer"_s, IdEdit);
    TextLabel = NewLabel(u"&Titel"_s, TextEdit);
    DescriptionLabel = NewLabel(u"&Beskrivelse"_s, DescriptionEdit);
    PrecisionLabel = NewLabel(u"&Præcision"_s, PrecisionEdit);
    UnitsLabel = NewLabel(u"&Mængde"_s, UnitsEdit);
    UnitNameLabel = NewLabel(u"&Enhed"_s, UnitNameEdit);
    FolderKindLabel = NewLabel(u"M&appe type"_s, FolderKindEdit);
    EnvironmentTypeLabel = NewLabel(u"B&yggeritype"_s, EnvironmentTypeEdit);
    CategoryLabel = NewLabel(u"&Kategori"_s, CategoryEdit);

    auto* Layout = new QGridLayout(Sheet);
    const std::pair<QLabel*, QWidget*> Rows[] = {
        {IdLabel, IdEdit},
        {TextLabel, TextEdit},
        {DescriptionLabel, DescriptionEdit},
        {PrecisionLabel, PrecisionEdit},
        {UnitsLabel, UnitsEdit},
        {UnitNameLabel, UnitNameEdit},
        {FolderKindLabel, FolderKindEdit},
        {EnvironmentTypeLabel, EnvironmentTypeEdit},
        {CategoryLabel, CategoryEdit},
    };
    int Row = 0;
    for (const auto& [Label, Edit] : Rows) {
        Layout->addWidget(Label, Row, 0, Qt::AlignTop);
        Layout->addWidget(Edit, Row++, 1);
    }
}

const QMetaObject* TFolderEditForm::EditedClass()
{
    return &TFolder::staticMetaObject;
}

void TFolderEditForm::AfterConstruction()
{
    TCustomPagedEditForm::AfterConstruction();
    // ShowsCategory is virtual and is asked here because a call from the constructor would not
    // reach an override in a derived form.
    CategoryLabel->setVisible(ShowsCategory());
    CategoryEdit->setVisible(ShowsCategory());
    // Without rounding the precision is hidden, and SaveControls then leaves the folder's
    // precision untouched.
    const bool Rounds = GlobalObjects().UseRounding();
    PrecisionLabel->setVisible(Rounds);
    PrecisionEdit->setVisible(Rounds);
    FillEnvironmentTypes();
}

void TFolderEditForm::FillEnvironmentTypes()
{
    // The items carry bare pointers to the objects in FEnvironmentTypes, so list and holders are
    // emptied together.
    EnvironmentTypeEdit->clear();
    FEnvironmentTypes.clear();
    EnvironmentTypeEdit->addItem(NoEnvironmentType, QVariant::fromValue<void*>(nullptr));
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    // With no connected catalogue the list keeps just "(Uspecificeret)", and the form can still be
    // used.
    if (!Catalogue.IsConnected())
        return;
    TInstantSelector Selector(Catalogue.Connector());
    Selector.SetCommand(u"SELECT * FROM TEnvironmentType ORDER BY Id"_s);
    Selector.Open();
    for (const TInstantPtr<TInstantObject>& Object : Selector.ObjectList()) {
        auto* Type = InstantCast<TEnvironmentType>(Object.get());
        if (!Type)
            continue;
        // The selector is local to this method, so the reference kept here is what lets the item's
        // pointer outlive it.
        FEnvironmentTypes.push_back(Object);
        EnvironmentTypeEdit->addItem(Type->FullName(), QVariant::fromValue<void*>(Type));
    }
}

std::vector<std::pair<QLineEdit*, QString>> TFolderEditForm::TextFields() const
{
    // A line edit added here is both loaded and saved; the name must be one that the subject's
    // exposer knows.
    return {{IdEdit, u"Id"_s},       {TextEdit, u"Text"_s},         {PrecisionEdit, u"Precision"_s},
            {UnitsEdit, u"Units"_s}, {UnitNameEdit, u"UnitName"_s}, {CategoryEdit, u"Category"_s}};
}

TEnvironmentType* TFolderEditForm::SelectedEnvironmentType() const
{
    const int Index = EnvironmentTypeEdit->currentIndex();
    return Index < 0 ? nullptr
                     : static_cast<TEnvironmentType*>(EnvironmentTypeEdit->itemData(Index).value<void*>());
}

void TFolderEditForm::LoadControls()
{
    TCustomPagedEditForm::LoadControls();
    auto* Folder = InstantCast<TFolder>(GetSubject());
    if (!Folder)
        return;
    const TInstantExposer& Exposer = SubjectExposer();
    for (const auto& [Edit, Name] : TextFields())
        Edit->setText(Exposer.FieldByName(Name).AsString());
    DescriptionEdit->setPlainText(Folder->Description());
    FolderKindEdit->setCurrentIndex(Folder->FolderKind());
    // Types are matched by object identity, not by name or number. When findData returns -1, qMax
    // turns it into 0, the "(Uspecificeret)" item.
    const int Index =
        EnvironmentTypeEdit->findData(QVariant::fromValue<void*>(Folder->GetEnvironmentType()));
    EnvironmentTypeEdit->setCurrentIndex(qMax(Index, 0));
}

void TFolderEditForm::SaveControls()
{
    auto* Folder = InstantCast<TFolder>(GetSubject());
    if (Folder) {
        TInstantExposer& Exposer = SubjectExposer();
        // Hidden and disabled edits show nothing the user could have changed.
        for (const auto& [Edit, Name] : TextFields())
            if (IsInUse(Edit))
                Exposer.FieldByName(Name).SetAsString(Edit->text());
        if (IsInUse(DescriptionEdit))
            Exposer.FieldByName(u"Description"_s).SetValue(DescriptionEdit->toPlainText());
        // The kind is assigned just when it differs, so pressing OK without touching it does not
        // set it again.
        if (IsInUse(FolderKindEdit) && FolderKindEdit->currentIndex() != Folder->FolderKind())
            Exposer.FieldByName(u"FolderKind"_s).SetValue(FolderKindEdit->currentIndex());
        // Goes straight to the folder rather than through the exposer; item 0 passes null and so
        // clears the type.
        Folder->SetEnvironmentType(SelectedEnvironmentType());
    }
    // The base class saves last, after the folder has received the values of the controls.
    TCustomPagedEditForm::SaveControls();
}

void TFolderEditForm::UpdateControls()
{
    TCustomPagedEditForm::UpdateControls();
    auto* Folder = InstantCast<TFolder>(GetSubject());
    // The root's kind can't be chosen, and since the edit is disabled SaveControls passes over it
    // as well.
    FolderKindEdit->setEnabled(Folder && !Folder->GetIsRoot());
}
