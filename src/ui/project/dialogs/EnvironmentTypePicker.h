#pragma once

#include "platform/persistence/InstantObject.h"

#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QToolButton;
class TEnvironmentType;
class TFolder;

// The drop-down that chooses a folder's environment type ("Byggeritype"), with a "..." button
// that opens the supplement editor. The frame keeps the custom supplements chosen there
// (0 for none) and reports changes; where it is embedded decides what is stored.
class TEnvironmentTypePickerFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TEnvironmentTypePickerFrame(QWidget* Parent = nullptr);
    ~TEnvironmentTypePickerFrame() override;

    // The type of the selected item; none for "(Uspecificeret)" or no selection.
    TEnvironmentType* GetEnvironmentType() const;
    // Selects the item of Type (item 0 when it is not listed) when that differs.
    void SetEnvironmentType(TEnvironmentType* Type);
    // The catalogue has environment types: the list holds more than "(Uspecificeret)".
    bool HasEnvironmentTypes() const;
    // Reloads the list from the catalogue.
    void LoadEnvironmentTypes();

    double PersonalFactor() const { return FPersonalFactor; }
    double IndirectFactor() const { return FIndirectFactor; }
    double WorkplaceFactor() const { return FWorkplaceFactor; }
    void SetCustomFactors(double Workplace, double Indirect, double Personal);
    void ClearCustomFactors() { SetCustomFactors(0, 0, 0); }
    bool HasCustomFactors() const;
    // True without custom values; false without a type; else whether the type's own personal
    // factor and medians are the custom values.
    bool CustomFactorsMatchType() const;
    // The folder's personal, indirect and workplace time factors are the custom values.
    bool CustomFactorsMatchFolder(TFolder* Folder) const;

    bool AllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The chosen type is drawn in blue.
    bool Customized() const { return FCustomized; }
    void SetCustomized(bool Value);

    // Changes inside a bracket are reported once, when the outermost one closes.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    std::function<void()> OnEnvironmentTypeChanged;
    std::function<void()> OnChange;

    QLabel* EnvironmentTypeLabel;
    QComboBox* EnvironmentTypeEdit;
    QToolButton* EnvironmentTypeEditButton;

protected:
    virtual void DoEnvironmentTypeChanged();
    virtual void DoChange();

private:
    void Changed();
    void EnvironmentTypeEditChange();
    void EditButtonClick();
    void UpdateColors();

    std::vector<TInstantPtr<TInstantObject>> FTypes;
    bool FAllowEdit = true;
    bool FReadOnly = false;
    bool FCustomized = false;
    double FPersonalFactor = 0;
    double FIndirectFactor = 0;
    double FWorkplaceFactor = 0;
    int FUpdateCount = 0;
    int FPendingChanges = 0;
};
