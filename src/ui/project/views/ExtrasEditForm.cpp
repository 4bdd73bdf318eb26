/*
 * Steps through the extras of several lines in one editing grid, where the selector's index
 * decides which candidate is shown. The two step buttons, AddCandidate and AdvanceRequested go
 * through SelectCandidate, which moves the selector; its change signal then runs
 * CandidateSelectorChange, which posts what was typed and puts the new candidate's node into the
 * base form. The candidates are plain pointers, so they must outlive the form's use of them.
 */
#include "ui/project/views/ExtrasEditForm.h"

#include "ui/project/views/ContentView.h"

#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Model/project/Folder.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

TNodeExtrasEditForm::TNodeExtrasEditForm(QWidget* Parent)
    : TNodeContentEditForm(Parent)
{
    setWindowTitle(u"Tillægsydelser"_s);
    SetBrowseOnly(true);
    SetQuantityMode(true);
    FCandidateSelector = new QComboBox(EditPanel());
    FCandidateSelector->setObjectName(u"CandidateSelector"_s);
    static_cast<QBoxLayout*>(EditPanel()->layout())->insertWidget(0, FCandidateSelector);
    auto* Buttons = static_cast<QBoxLayout*>(ButtonPanel()->layout());
    FBackButton = new QPushButton(u"< &Tilbage"_s, ButtonPanel());
    FBackButton->setObjectName(u"BackButton"_s);
    FForwardButton = new QPushButton(u"&Næste >"_s, ButtonPanel());
    FForwardButton->setObjectName(u"ForwardButton"_s);
    for (QPushButton* Button : {FForwardButton, FBackButton}) {
        Button->setFixedSize(75, 25);
        Button->setAutoDefault(false);
        // Both buttons go in at position 1, so the later one pushes the earlier one to the right:
        // "Next" is inserted first and ends up after "Back".
        Buttons->insertWidget(1, Button, 0, Qt::AlignTop);
    }
    OkButton()->setText(u"&Afslut"_s);
    OkButton()->setDefault(false);
    connect(FCandidateSelector, &QComboBox::currentIndexChanged, this,
            [this] { RunCommand([this] { CandidateSelectorChange(); }); });
    connect(FBackButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { SelectCandidate(FCandidateSelector->currentIndex() - 1); }); });
    connect(FForwardButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { SelectCandidate(FCandidateSelector->currentIndex() + 1); }); });
}

TNodeExtrasEditForm::~TNodeExtrasEditForm() = default;

void TNodeExtrasEditForm::AddCandidate(TExtrasCandidate* Candidate)
{
    FCandidates.push_back(Candidate);
    {
        // Clearing and filling the selector changes its index, and each change would post edits
        // and switch the node halfway through the rebuild.
        const QSignalBlocker Quiet(FCandidateSelector);
        FCandidateSelector->clear();
        for (TExtrasCandidate* Each : FCandidates)
            FCandidateSelector->addItem(Each->GetText());
        // The first item added makes itself current. Going back to -1 lets SelectCandidate(0)
        // count as a real change, so the node is loaded through the signal.
        FCandidateSelector->setCurrentIndex(-1);
    }
    SelectCandidate(0);
}

bool TNodeExtrasEditForm::HasAnyCandidates() const
{
    return std::any_of(FCandidates.begin(), FCandidates.end(),
                       [](TExtrasCandidate* Candidate) { return Candidate->HasCandidates(); });
}

bool TNodeExtrasEditForm::AllImposed() const
{
    return std::all_of(FCandidates.begin(), FCandidates.end(),
                       [](TExtrasCandidate* Candidate) { return Candidate->GetIsAssemblyExtrasImposed(); });
}

void TNodeExtrasEditForm::SelectCandidate(int Index)
{
    if (Index < 0 || Index >= int(FCandidates.size()))
        return;
    // The selector sends no signal for an index it already has, so the node is reloaded by a
    // direct call.
    if (Index == FCandidateSelector->currentIndex())
        CandidateSelectorChange();
    else
        FCandidateSelector->setCurrentIndex(Index);
}

void TNodeExtrasEditForm::CandidateSelectorChange()
{
    const int Index = FCandidateSelector->currentIndex();
    // What is typed belongs to the node still shown, so it must be posted before SetNode replaces
    // that node.
    ContentView()->PostEdits();
    SetNode(Index >= 0 && Index < int(FCandidates.size()) ? FCandidates[std::size_t(Index)]->GetCandidates()
                                                          : nullptr);
}

void TNodeExtrasEditForm::AdvanceRequested()
{
    const int Next = FCandidateSelector->currentIndex() + 1;
    // With three candidates, index 1 gives Next = 2 and moves on, while index 2 gives Next = 3 and
    // hands the focus to the OK button. An empty list gives Next = 0 and ends there too.
    if (Next < int(FCandidates.size())) {
        SelectCandidate(Next);
        SelectFirst();
    } else
        OkButton()->setFocus();
}

void TNodeExtrasEditForm::UpdateActions()
{
    TNodeContentEditForm::UpdateActions();
    // Enter on the last row moves the focus to "Afslut" rather than closing at once.
    OkButton()->setDefault(false);
    const bool Several = FCandidates.size() > 1;
    const int Index = FCandidateSelector->currentIndex();
    FCandidateSelector->setEnabled(Several);
    FBackButton->setVisible(Several);
    FForwardButton->setVisible(Several);
    FBackButton->setEnabled(Index > 0);
    // The size is made an int before 1 is taken off, so an empty list gives -1 and not a huge
    // unsigned number. With three candidates Forward is enabled at index 0 and 1, and Back at 1
    // and 2.
    FForwardButton->setEnabled(Index >= 0 && Index < int(FCandidates.size()) - 1);
}
