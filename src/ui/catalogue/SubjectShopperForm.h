#pragma once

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

// "Søg efter emner": subjects of the views (the catalogue search) collected into a basket with
// quantities, which a caller with a transfer handler takes over. One window per owner, kept;
// the basket lasts until it is transferred or emptied.
class TSubjectShopperForm : public TTrenqoForm
{
    Q_OBJECT

public:
    using TTransferHandler = std::function<void(TSubjectShopperForm& Sender)>;

    explicit TSubjectShopperForm(QWidget* Parent = nullptr);
    ~TSubjectShopperForm() override;

    // Page 0 the catalogue search; with SearchText or Subjects the search starts over. True
    // when the window closed with OK; the handler is called after it closed either way.
    bool ExecuteSubjectShopper(int Page, const QString& SearchText,
                               const std::vector<TInstantPtr<TInstantObject>>* Subjects, TProject* Project);
    // "&Overfør" and "&Kopier" show exactly while a handler is set.
    void SetTransferHandler(TTransferHandler Handler);
    TFolder* Basket() const { return FBasket.get(); }
    // After "&Overfør" the receiver's take empties the basket; after "&Kopier" it stays.
    void TransferDone();
    int TransferMode() const { return FTransferMode; }

    TSubjectSearchBrowseForm* SearchView() const { return FSearchView; }
    TTrenqoDBGrid* BasketGrid() const { return FBasketGrid; }
    QAction* BasketAddAction() const { return FBasketAddAction; }
    QAction* BasketClearAction() const { return FBasketClearAction; }
    QAction* TransferAction() const { return FTransferAction; }
    QAction* TransferCopyAction() const { return FTransferCopyAction; }
    QPushButton* TransferButton() const { return FTransferButton; }
    QPushButton* TransferCopyButton() const { return FTransferCopyButton; }
    void UpdateActions() override;

    void BasketAddActionExecute();
    void BasketRemoveActionExecute();
    void BasketClearActionExecute();
    void TransferActionExecute();
    void TransferCopyActionExecute();

private:
    TSubjectViewForm* ActiveView() const;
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
    QPushButton* FTransferButton;
    QPushButton* FTransferCopyButton;
    std::vector<std::pair<QPushButton*, QAction*>> FActionButtons;
    TProject* FProject = nullptr;
    TTransferHandler FTransferHandler;
    int FTransferMode = 0;
};
