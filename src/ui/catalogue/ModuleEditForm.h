#pragma once

#include "ui/project/dialogs/ElementEditForm.h"

class QPlainTextEdit;
class TModule;
class TNodeContentViewForm;

// The edit form of a module: the element's fields, its description, quantity and unit, and on
// the page "Indhold" its stored lines in a content page made when a module is first shown.
class TModuleEditForm : public TElementEditForm
{
    Q_OBJECT

public:
    explicit TModuleEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();
    TModule* Module();

    // The module shown already is not shown again (its content page keeps its place).
    void SetSubject(TInstantObject* Object) override;
    void LoadControls() override;
    void SaveControls() override;
    void ApplyChanges() override;
    void SetAutoApply(bool Value) override;
    void SetReadOnly(bool Value) override;

    QPlainTextEdit* DescriptionMemo() const { return FDescriptionMemo; }
    QLineEdit* UnitsEdit() const { return FUnitsEdit; }
    QLineEdit* UnitNameEdit() const { return FUnitNameEdit; }
    QWidget* ContentSheet() const { return FContentSheet; }
    // None until a module is shown.
    TNodeContentViewForm* ContentView() const { return FContentView; }

private:
    TNodeContentViewForm& EnsureContentView();

    QPlainTextEdit* FDescriptionMemo;
    QLineEdit* FUnitsEdit;
    QLineEdit* FUnitNameEdit;
    QWidget* FContentSheet;
    TNodeContentViewForm* FContentView = nullptr;
};
