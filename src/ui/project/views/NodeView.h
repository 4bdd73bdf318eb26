#pragma once

#include "foundation/forms/TrenqoForm.h"
#include "platform/persistence/InstantTypes.h"

#include <QString>

#include <functional>

class QAction;
class QFrame;
class TAbacusNode;
class TProduct;
class TLapTimer;
class TProject;
class TNodeViewForm;

// The base of every page of the project window: it shows one node of the calculation tree,
// holds a counted reference to it, refreshes itself lazily when its host asks, and reports what
// the user did through notifications that the host assigns. It never watches the model itself.
class TNodeViewForm : public TTrenqoForm
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TNodeViewForm& Sender)>;
    using TNodeEvent = std::function<void(TNodeViewForm& Sender, TAbacusNode* Node)>;
    using THookActionEvent =
        std::function<void(TNodeViewForm& Sender, const QString& Name, QAction* Action, bool Hook)>;
    using TIsActiveEvent = std::function<void(TNodeViewForm& Sender, bool& Active)>;
    using TShowStatusEvent = std::function<void(TNodeViewForm& Sender, const QString& Text)>;

    explicit TNodeViewForm(QWidget* Parent = nullptr);
    ~TNodeViewForm() override;

    TAbacusNode* Node() const { return FNode.get(); }
    // Nothing when Node is the shown node; otherwise the new node is held before the old one
    // goes, and the view turns invalid.
    void SetNode(TAbacusNode* Node);
    bool Valid() const { return FValid; }
    // Marks the view for a rebuild on the next Refresh; shows nothing yet.
    void Invalidate() { FValid = false; }
    // A valid view only updates its display; an invalid one rebuilds from its node, timed and
    // logged in debug mode. An error leaves it invalid, so that the next Refresh tries again.
    void Refresh();
    void PostEdits() { DoPostEdits(); }
    void GotoNode(TAbacusNode* Node) { DoGotoNode(Node); }
    void RequestInvalidateAll();
    // Whether this is the page now shown; true without a handler.
    bool IsActive();
    void RaiseNodeUpdated();
    // The project the shown node belongs to: for the content of a subject the subject's
    // project (none for a catalogue subject), otherwise the nearest project up the tree.
    TProject* Project() const;
    virtual bool GetReadOnly() { return FReadOnly; }
    // Derived pages also switch their editing off.
    virtual void SetReadOnly(bool Value) { FReadOnly = Value; }

    // Places the view in Page as a plain child that fills it, and shows it (the host's part).
    void HostIn(QWidget* Page);

    // Asked before the host's explorer selection changes; false keeps the selection.
    virtual bool CanChangeNode() { return CanLeave(); }
    // Asked before another page is shown; false keeps this page.
    virtual bool CanLeave() { return true; }

    QFrame* BackPanel() const { return FBackPanel; }
    // Where derived pages put their tool bars.
    QFrame* TopPanel() const { return FTopPanel; }
    // Where derived pages put their controls.
    QFrame* ClientPanel() const { return FClientPanel; }

    TNotifyEvent OnChanged;
    TNodeEvent OnGotoNode;
    THookActionEvent OnHookAction;
    TIsActiveEvent OnIsActive;
    TNotifyEvent OnInvalidateAllRequested;
    TNodeEvent OnNodeDeleted;
    TShowStatusEvent OnShowStatus;
    TNotifyEvent OnNodeUpdated;
    // A product's page is about to be shown: a shop on it may hand items back.
    std::function<void(TNodeViewForm& Sender, TProduct* Product)> OnBeforeShowProductPage;

protected:
    virtual void DoChanged();
    virtual void DoGotoNode(TAbacusNode* Node);
    virtual void DoNodeDeleted(TAbacusNode* Node);
    virtual void DoShowStatus(const QString& Text);
    virtual void DoPostEdits() {}
    // Rebuilds what the view shows from its node.
    virtual void DoRefresh(TLapTimer& Timer) { Q_UNUSED(Timer); }
    // Updates the display from what is already loaded.
    virtual void RefreshView() {}
    // After the node was replaced.
    virtual void NodeChanged() { Invalidate(); }

    // The class name the refresh log entries name.
    QString ViewClassName() const;

private:
    TInstantPtr<TAbacusNode> FNode;
    bool FValid = false;
    bool FReadOnly = false;
    QFrame* FBackPanel;
    QFrame* FTopPanel;
    QFrame* FClientPanel;
};
