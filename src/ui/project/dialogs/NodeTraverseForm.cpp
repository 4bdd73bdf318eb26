/*
 * Walks a tree with an agent supplied by the derived form and lists the results in a sortable
 * grid. The button goes through the virtual RunButtonClick to Run, which picks the root, asks
 * CreateAgent for the agent, executes it and passes it to FillAnswers. A chosen row travels the
 * other way, from the grid through the sorter to the answer and its node, which OnGotoNode
 * receives. The buttons are refreshed after each run and whenever the grid gains or loses focus.
 */
#include "ui/project/dialogs/NodeTraverseForm.h"

#include "ui/project/dialogs/TraverseAnswers.h"

#include "Common/AbacusAgent.h"
#include "Common/AbacusNode.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "foundation/utils/Utility.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TNodeTraverseForm::TNodeTraverseForm(QWidget* Parent)
    : QWidget(Parent)
    , ControlPanel(new QWidget(this))
    , ControlLayout(new QHBoxLayout(ControlPanel))
    , RunButton(new QPushButton(u"Start"_s, ControlPanel))
    , FromRootCheckBox(new QCheckBox(u"&Hele projektet"_s, ControlPanel))
    , AnswerGrid(new QTreeView(this))
    , AnswerModel(new TTraverseAnswerModel(this))
    , FSorter(new QSortFilterProxyModel(this))
{
    ControlLayout->addWidget(FromRootCheckBox);
    ControlLayout->addStretch();
    ControlLayout->addWidget(RunButton);
    RunButton->setDefault(true);
    FSorter->setSourceModel(AnswerModel);
    AnswerGrid->setModel(FSorter);
    AnswerGrid->setRootIsDecorated(false);
    AnswerGrid->setSortingEnabled(true);
    AnswerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AnswerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AnswerGrid->installEventFilter(this);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(ControlPanel);
    Layout->addWidget(AnswerGrid, 1);
    connect(RunButton, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { RunButtonClick(); });
        UpdateActions();
    });
    connect(AnswerGrid, &QTreeView::doubleClicked, this,
            [this] { RunGuarded([this] { GotoFocusedNode(); }); });
    connect(FromRootCheckBox, &QCheckBox::toggled, this, [this] { RunGuarded([this] { InputChanged(); }); });
}

TNodeTraverseForm::~TNodeTraverseForm() = default;

void TNodeTraverseForm::SetNode(TAbacusNode* Node)
{
    // Answers hold their nodes: those of another start go with it.
    if (Node != FNode.get())
        AnswerModel->Clear();
    FNode = Node;
    const bool IsRoot = Node && !Node->GetParent();
    // Ticking the box from code would otherwise fire toggled and so InputChanged, which a derived
    // form may use to start a walk.
    const QSignalBlocker Quiet(FromRootCheckBox);
    FromRootCheckBox->setChecked(IsRoot);
    FromRootCheckBox->setEnabled(!IsRoot);
}

void TNodeTraverseForm::Run()
{
    const THourglass Hourglass;
    TAbacusNode* Root = FNode.get();
    if (Root && FromRootCheckBox->isChecked())
        Root = Root->GetRoot();
    if (!Root)
        return;
    std::unique_ptr<TAbacusNodeAgent> Agent = CreateAgent(Root);
    if (!Agent)
        return;
    // The old answers are cleared only after the walk, so an agent that raises leaves the list as
    // it was.
    Agent->Execute();
    AnswerModel->Clear();
    FillAnswers(*Agent);
    // Row 0 is taken from the sorter, so the focus lands on the top row as displayed, whatever the
    // order of the results.
    if (FSorter->rowCount() > 0)
        AnswerGrid->setCurrentIndex(FSorter->index(0, 0));
}

void TNodeTraverseForm::FillAnswers(TAbacusNodeAgent& Agent)
{
    std::vector<TTraverseAnswerItem> Answers;
    Answers.reserve(std::size_t(Agent.ResultCount()));
    for (int I = 0; I < Agent.ResultCount(); ++I)
        Answers.emplace_back(Agent.Result(I), Agent.Message(I));
    AnswerModel->SetAnswers(std::move(Answers));
}

void TNodeTraverseForm::RunButtonClick()
{
    Run();
    if (AnswerModel->rowCount() > 0)
        AnswerGrid->setFocus();
}

void TNodeTraverseForm::UpdateActions()
{
    RunButton->setEnabled(CanRun());
    // While the grid has focus, Enter means going to the focused node, so the button gives up
    // being the default.
    RunButton->setDefault(!AnswerGrid->hasFocus());
}

void TNodeTraverseForm::GotoFocusedNode()
{
    // The view counts rows in sorted order, the answers in found order: the top row on screen may
    // be answer 3. With no current row the index stays invalid and OnGotoNode gets null.
    const QModelIndex Focused = FSorter->mapToSource(AnswerGrid->currentIndex());
    TAbacusNode* Found =
        Focused.isValid() ? AnswerModel->Answers()[std::size_t(Focused.row())].Node.get() : nullptr;
    if (OnGotoNode)
        OnGotoNode(Found);
}

bool TNodeTraverseForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == AnswerGrid && Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            RunGuarded([this] { GotoFocusedNode(); });
            // The key is consumed here, so neither the grid nor the default button acts on it too.
            return true;
        }
    }
    if (Watched == AnswerGrid && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut))
        UpdateActions();
    return QWidget::eventFilter(Watched, Event);
}
