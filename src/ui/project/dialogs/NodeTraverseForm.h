#pragma once

#include "platform/persistence/InstantObject.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;
class TAbacusNode;
class TAbacusNodeAgent;
class TTraverseAnswerModel;

// A page that walks the selected node or the whole project with an agent and lists the nodes
// it found; a double click or Enter on one goes to it.
class TNodeTraverseForm : public QWidget
{
    Q_OBJECT

public:
    explicit TNodeTraverseForm(QWidget* Parent = nullptr);
    ~TNodeTraverseForm() override;

    TAbacusNode* Node() const { return FNode.get(); }
    // The project itself can only be walked whole: "Hele projektet" is ticked and fixed.
    void SetNode(TAbacusNode* Node);
    // Under the hourglass: the agent of CreateAgent walks the root, and its results become the
    // answers, the first one focused.
    void Run();
    void UpdateActions();

    virtual bool CanRun() { return true; }
    // When an input control changes.
    virtual void InputChanged() {}

    std::function<void(TAbacusNode* Node)> OnGotoNode;

    QWidget* ControlPanel;
    QHBoxLayout* ControlLayout;
    QPushButton* RunButton;
    QCheckBox* FromRootCheckBox;
    QTreeView* AnswerGrid;
    TTraverseAnswerModel* AnswerModel;

protected:
    virtual void FillAnswers(TAbacusNodeAgent& Agent);
    // The agent to run over Root; none to run nothing.
    virtual std::unique_ptr<TAbacusNodeAgent> CreateAgent(TAbacusNode* Root) = 0;
    virtual void RunButtonClick();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void GotoFocusedNode();

    TInstantPtr<TAbacusNode> FNode;
    QSortFilterProxyModel* FSorter;
};
