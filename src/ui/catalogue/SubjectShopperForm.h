#pragma once

#include "ui/project/dialogs/SubjectShopper.h"

#include "foundation/forms/TrenqoForm.h"

#include "platform/persistence/InstantObject.h"

#include <functional>

class QAction;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TFolder;
class TInstantExposer;
class TProject;
class TSubjectSearchBrowseForm;
class TSubjectViewForm;
class TTrenqoDBGrid;

// "Søg efter emner": subjects of the views (the catalogue search, the price book, the project's local
// subjects) collected into a basket with quantities, which a caller with a transfer handler takes over. One
// window per owner, kept; the basket lasts until it is transferred or emptied.
class TSubjectShopperForm : public TTrenqoForm, public TSubjectShopper
{
    Q_OBJECT

public:
    explicit TSubjectShopperForm(QWidget* Parent = nullptr);
    ~TSubjectShopperForm() override;

    bool ExecuteSubjectShopper(int Page, const QString& SearchText, const TSubjectList* Subjects,
                               TProject* Project) override;
    void SetTransferHandler(TTransferHandler Handler) override;
    bool Accepted() const override { return result() == mrOk; }
    bool HasPage(int Page) const override;
    TFolder* Basket() const override { return FBasket.get(); }
    void TransferDone() override;
    int TransferMode() const { return FTransferMode; }

    TSubjectSearchBrowseForm* SearchView() const { return FSearchView; }
    TSubjectViewForm* View(int Page) const { return FViews[std::size_t(Page)]; }
    QTabWidget* LookupPageControl() const { return FLookupPageControl; }
    TTrenqoDBGrid* BasketGrid() const { return FBasketGrid; }
    QAction* BasketAddAction() const { return FBasketAddAction; }
    QAction* BasketClearAction() const { return FBasketClearAction; }
    QAction* TransferAction() const { return FTransferAction; }
    QAction* TransferCopyAction() const { return FTransferCopyAction; }
    // "&Inspect...", shown only in debug mode.
    QAction* DebugInspectAction() const { return FDebugInspectAction; }
    QPushButton* TransferButton() const { return FTransferButton; }
    QPushButton* TransferCopyButton() const { return FTransferCopyButton; }
    void UpdateActions() override;

    void BasketAddActionExecute();
    void BasketRemoveActionExecute();
    void BasketClearActionExecute();
    void TransferActionExecute();
    void TransferCopyActionExecute();
    // The object inspector over the current basket line.
    void DebugInspectMenuItemClick();

private:
    TSubjectViewForm* ActiveView() const;
    // A view's tab shows while it has something to show.
    void ApplyTabVisibility();
    bool BasketEmpty() const;
    QAction* NewAction(const QString& Caption, void (TSubjectShopperForm::*Handler)());

    TInstantPtr<TFolder> FBasket;
    TInstantExposer* FBasketExposer;
    TTrenqoDBGrid* FBasketGrid;
    QTabWidget* FLookupPageControl;
    TSubjectSearchBrowseForm* FSearchView;
    std::vector<TSubjectViewForm*> FViews;
    QStatusBar* FStatusBar;
    QAction* FBasketAddAction;
    QAction* FBasketRemoveAction;
    QAction* FBasketClearAction;
    QAction* FTransferAction;
    QAction* FTransferCopyAction;
    QAction* FDebugInspectAction;
    QPushButton* FTransferButton;
    QPushButton* FTransferCopyButton;
    std::vector<std::pair<QPushButton*, QAction*>> FActionButtons;
    TProject* FProject = nullptr;
    TTransferHandler FTransferHandler;
    int FTransferMode = 0;
};
