#pragma once

#include "foundation/forms/CustomEdit.h"
#include "platform/persistence/InstantObject.h"

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TEnvironmentType;

// The edit form of a folder of the project tree: its number, title, description, precision,
// units, kind, environment type and category.
class TFolderEditForm : public TCustomPagedEditForm
{
    Q_OBJECT

public:
    explicit TFolderEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();

    void AfterConstruction() override;
    void LoadControls() override;
    void SaveControls() override;
    void UpdateControls() override;
    // The category is a folder's own; the project has none.
    virtual bool ShowsCategory() { return true; }

    // The selected environment type; none for "(Uspecificeret)" or no selection.
    TEnvironmentType* SelectedEnvironmentType() const;

    QLabel* IdLabel;
    QLineEdit* IdEdit;
    QLabel* TextLabel;
    QLineEdit* TextEdit;
    QLabel* DescriptionLabel;
    QPlainTextEdit* DescriptionEdit;
    QLabel* PrecisionLabel;
    QLineEdit* PrecisionEdit;
    QLabel* UnitsLabel;
    QLineEdit* UnitsEdit;
    QLabel* UnitNameLabel;
    QLineEdit* UnitNameEdit;
    QLabel* FolderKindLabel;
    QComboBox* FolderKindEdit;
    QLabel* EnvironmentTypeLabel;
    QComboBox* EnvironmentTypeEdit;
    QLabel* CategoryLabel;
    QLineEdit* CategoryEdit;

protected:
    // The edits reach the folder on OK alone: Cancel leaves the folder, its lines and their
    // prices as they were, and the project unchanged.
    bool ChangesBeforeApply() const override { return false; }

private:
    void FillEnvironmentTypes();
    // The text edits and the fields they show.
    std::vector<std::pair<QLineEdit*, QString>> TextFields() const;

    // The environment types of the list, each held while the form lives.
    std::vector<TInstantPtr<TInstantObject>> FEnvironmentTypes;
};
