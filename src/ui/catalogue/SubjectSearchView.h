#pragma once

#include "ui/catalogue/SubjectViewForm.h"

#include "platform/persistence/InstantObject.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolBar;
struct TSubjectQuery;

// The catalogue search ("Kartoteker"): elements by number, alias, keywords or short number, and
// the lists of a working status. The project's local subjects come first in a text search.
class TSubjectSearchBrowseForm : public TSubjectBrowseForm
{
    Q_OBJECT

public:
    // 0 text search, 4 a status list; the group modes 1 to 3 have no tree in this edition.
    enum TSearchMode {
        smFind = 0,
        smTradeGroups = 1,
        smProductGroups = 2,
        smLabourGroups = 3,
        smStatus = 4
    };

    explicit TSubjectSearchBrowseForm(QWidget* Parent = nullptr);

    bool CanCreate() override;
    bool CanDelete() override;
    bool CanEdit() override { return true; }

    // Runs the text search; true when something was found.
    bool DoSearch();
    // The search command: DoSearch, then the count and time, or "Ingen emner matcher" with a beep.
    void SearchActionExecute();
    // Lists the elements of a working status (capped at 1000).
    void ShowStatus(int Status);
    void FocusSearchText();
    void SetSearchText(const QString& Text);

    int ResultLimit() const { return FResultLimit; }
    void SetResultLimit(int Value) { FResultLimit = Value; }
    bool Searched() const { return FSearched; }
    int SearchMode() const { return FSearchMode; }
    double LastSearchTime() const { return FLastSearchTime; }
    QLineEdit* SearchEdit() const { return FSearchEdit; }
    QPushButton* SearchButton() const { return FSearchButton; }
    QCheckBox* SearchTextCheckBox() const { return FSearchTextCheckBox; }
    QAction* StatusAction(int Index) const { return FStatusActions[Index]; }
    void UpdateActions() override;

protected:
    void DoReset() override;

private:
    bool RunSubjectSearch(const TSubjectQuery& Query, bool UseLimit,
                          const std::vector<TInstantPtr<TInstantObject>>& Extra);
    void SearchChange();

    QLineEdit* FSearchEdit;
    QPushButton* FSearchButton;
    QCheckBox* FSearchTextCheckBox;
    QToolBar* FModeBar;
    QAction* FStatusActions[4];
    int FResultLimit = 100;
    bool FSearched = false;
    int FSearchMode = smFind;
    double FLastSearchTime = 0;
};
