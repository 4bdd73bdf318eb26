#pragma once

#include "ui/catalogue/SubjectViewForm.h"

#include <QPointer>

class QModelIndex;
class TDiscountGroupLookupForm;

// "Projektemner": the local subjects of a project, each product with its assemblies under it.
// Texts and prices are typed in the grid, a local product's discount group is picked in the
// discount-group lookup, and article rows are imported from a CSV file.
class TSubjectLocalBrowseForm : public TSubjectBrowseForm
{
    Q_OBJECT

public:
    explicit TSubjectLocalBrowseForm(QWidget* Parent = nullptr);

    bool IsViewAvailable() override { return Project() != nullptr; }
    void UpdateActions() override;

    // A local product that takes nothing from a catalogue product.
    static bool IsEditableLocalProduct(TInstantObject* Object);
    // Whether the user may type into the cell of a row's object and a column's field.
    static bool CanEditField(TInstantObject& Object, const QString& FieldName);

    QAction* DiscountGroupAction() const { return FDiscountGroupAction; }
    QAction* ImportAction() const { return FImportAction; }
    // Made on first use, kept with the browser.
    TDiscountGroupLookupForm& DiscountGroupLookup();

    void DiscountGroupActionExecute();
    void ImportActionExecute();

protected:
    void ProjectChanged() override;
    void DoRefresh() override;
    void PrepareNewSubject(TSubject* Subject) override;
    void AttachNewSubject(TSubject* Subject) override;
    void DiscardNewSubject(TSubject* Subject) override;
    void DeleteSubject(TSubject* Subject) override;

private:
    // The project's local subjects in their order, the tree expanded.
    void ShowLocalSubjects();
    // The discount-group column's pop-up: the lookup under the cell.
    bool PopupDiscountGroup(const QModelIndex& Node);
    // Every selected row's subject is an editable local product.
    bool SelectionIsEditableProducts();

    QAction* FDiscountGroupAction;
    QAction* FImportAction;
    QPointer<TDiscountGroupLookupForm> FDiscountGroupLookup;
};
