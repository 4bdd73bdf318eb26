#pragma once

#include "foundation/forms/CustomEdit.h"

#include "platform/persistence/InstantTypes.h"

class TAbacusNode;
class TNodeContentViewForm;

// An edit dialog around a content page of its own: the rows of one folder, edited in place,
// without the page's tool bar and navigation. Enter on the last row asks the dialog to move on.
class TNodeContentEditForm : public TCustomEditForm
{
    Q_OBJECT

public:
    explicit TNodeContentEditForm(QWidget* Parent = nullptr);
    ~TNodeContentEditForm() override;

    TAbacusNode* Node() const { return FNode.get(); }
    void SetNode(TAbacusNode* Node);
    TNodeContentViewForm* ContentView() const { return FContentView; }
    QWidget* ContentPanel() const { return FContentPanel; }

    bool CanApply() override;
    // The page posts what is being typed before the dialog closes with OK; that is all OK applies.
    void ApplyChanges() override;
    void SelectFirst();
    void SetQuantityMode(bool Value);
    void SetBrowseOnly(bool Value);

protected:
    // Enter was released on the last row; nothing here.
    virtual void AdvanceRequested() {}

private:
    TInstantPtr<TAbacusNode> FNode;
    QWidget* FContentPanel;
    TNodeContentViewForm* FContentView;
};
