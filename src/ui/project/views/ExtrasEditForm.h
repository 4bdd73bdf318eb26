#pragma once

#include "ui/project/views/ContentEditForm.h"

#include <vector>

class QComboBox;
class QPushButton;
class TExtrasCandidate;

// The optional extras of one or more lines, one line's candidates at a time: only their
// quantities are typed, and Back and Forward (or Enter on the last row) step through the lines.
class TNodeExtrasEditForm : public TNodeContentEditForm
{
    Q_OBJECT

public:
    explicit TNodeExtrasEditForm(QWidget* Parent = nullptr);
    ~TNodeExtrasEditForm() override;

    // Candidate stays the caller's.
    void AddCandidate(TExtrasCandidate* Candidate);
    const std::vector<TExtrasCandidate*>& Candidates() const { return FCandidates; }
    // Some candidate has candidate lines.
    bool HasAnyCandidates() const;
    // Every candidate's assembly imposes its extras (true for none).
    bool AllImposed() const;
    void SelectCandidate(int Index);

    void UpdateActions() override;

    QComboBox* CandidateSelector() const { return FCandidateSelector; }
    QPushButton* BackButton() const { return FBackButton; }
    QPushButton* ForwardButton() const { return FForwardButton; }

protected:
    void AdvanceRequested() override;

private:
    void CandidateSelectorChange();

    std::vector<TExtrasCandidate*> FCandidates;
    QComboBox* FCandidateSelector;
    QPushButton* FBackButton;
    QPushButton* FForwardButton;
};
