#pragma once

#include "ui/project/dialogs/SubjectShopper.h"

#include "foundation/Messaging.h"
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
// window per owner, kept; the basket lasts until it is transferred or emptied. It follows the
// preferences' result limit while it lives.
class TSubjectShopperForm : public TTrenqoForm, public TSubjectShopper, public IMessageSubscriber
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
    QAction* BasketRemoveAction() const { return FBasketRemoveAction; }
    QAction* BasketClearAction() const { return FBasketClearAction; }
    QAction* TransferAction() const { return FTransferAction; }
    QAction* TransferCopyAction() const { return FTransferCopyAction; }
    // "&Vis Emne": the current basket line's subject, read-only.
    QAction* ShowSubjectAction() const { return FShowSubjectAction; }
    // "&Inspect...", shown only in debug mode.
    QAction* DebugInspectAction() const { return FDebugInspectAction; }
    QPushButton* TransferButton() const { return FTransferButton; }
    QPushButton* TransferCopyButton() const { return FTransferCopyButton; }
    QPushButton* BasketRemoveButton() const { return FBasketRemoveButton; }
    QPushButton* CloseButton() const { return FCloseButton; }
    void UpdateActions() override;
    // "DataChange" with the preferences: the catalogue search takes their result limit.
    void HandleMessage(const QString& MsgName, QObject* Sender, QObject* Data) override;

    void BasketAddActionExecute();
    void BasketRemoveActionExecute();
    void BasketClearActionExecute();
    void TransferActionExecute();
    void TransferCopyActionExecute();
    // The object inspector over the current basket line.
    void DebugInspectMenuItemClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateBasketGrid();
    // The quantity is the one cell to type in: the focus goes there.
    void FocusQuantityColumn();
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
    QAction* FShowSubjectAction;
    QPushButton* FTransferButton;
    QPushButton* FTransferCopyButton;
    QPushButton* FBasketRemoveButton;
    QPushButton* FCloseButton;
    std::vector<std::pair<QPushButton*, QAction*>> FActionButtons;
    TProject* FProject = nullptr;
    TTransferHandler FTransferHandler;
    int FTransferMode = 0;
};
