#pragma once

#include "ui/catalogue/SubjectViewForm.h"

#include "platform/persistence/InstantObject.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;
class TLabourGroup;
class TProductGroup;
class TSubjectGroupTreeViewFrame;
class TTrenqoTreeView;
struct TSubjectQuery;

// The catalogue search ("Kartoteker"): elements by number, alias, keywords or short number, and
// the lists of a working status. The project's local subjects come first in a text search.
class TSubjectSearchBrowseForm : public TSubjectBrowseForm
{
    Q_OBJECT

public:
    // 0 text search, 1 to 3 the subjects of a group picked in a tree, 4 a status list.
    enum TSearchMode {
        smFind = 0,
        smTradeGroups = 1,
        smProductGroups = 2,
        smLabourGroups = 3,
        smStatus = 4
    };

    explicit TSubjectSearchBrowseForm(QWidget* Parent = nullptr);
    ~TSubjectSearchBrowseForm() override;

    bool CanCreate() override;
    bool CanDelete() override;
    bool CanEdit() override { return true; }

    // Runs the text search; true when something was found.
    bool DoSearch();
    // The search command: DoSearch, then the count and time, or "Ingen emner matcher" with a beep.
    void SearchActionExecute();
    // Shows exactly these objects; a single one is expanded to show its assemblies.
    void ShowObjects(const std::vector<TInstantPtr<TInstantObject>>& Objects);
    // Lists the elements of a working status (capped at 1000).
    void ShowStatus(int Status);
    void FocusSearchText();
    void SetSearchText(const QString& Text);

    int ResultLimit() const { return FResultLimit; }
    void SetResultLimit(int Value) { FResultLimit = Value; }
    bool Searched() const { return FSearched; }
    int SearchMode() const { return FSearchMode; }
    // SubjectSearchModes.cpp: the modes, their trees in the navigation panel, and what hosts
    // switch off.
    // Mode 0 shows the search text, 1 to 3 the navigation panel with that mode's tree; the
    // grid is cleared. A tree is made when first shown.
    void SetSearchMode(int Mode);
    // One bit per mode button: 0 the search, 1 trade groups, 2 product groups, 3 labour groups.
    int OfferedModes() const { return FOfferedModes; }
    void SetOfferedModes(int Modes);
    bool ShowStatusFilters() const { return FShowStatusFilters; }
    void SetShowStatusFilters(bool Value);
    // Subjects may be created and deleted here.
    bool AllowChanges() const { return FAllowChanges; }
    void SetAllowChanges(bool Value) { FAllowChanges = Value; }
    void SetMultiSelect(bool Value);
    int NavigationWidth() const;
    void SetNavigationWidth(int Width);
    // Focuses the shown tree, when the navigation panel is shown.
    void FocusNavigation();
    QWidget* NavigationPanel() const { return FNavigationPanel; }
    QWidget* SearchPanel() const { return FSearchPanel; }
    QAction* ModeAction(int Mode) const { return FModeActions[Mode]; }
    TTrenqoTreeView* TradeGroupTreeView() const { return FTradeGroupTree; }
    TSubjectGroupTreeViewFrame* ProductGroupTreeView() const { return FProductGroupTree; }
    TSubjectGroupTreeViewFrame* LabourGroupTreeView() const { return FLabourGroupTree; }

    // The search text gained or lost the focus; the navigation panel changed its width.
    std::function<void()> OnSearchEnter;
    std::function<void()> OnSearchExit;
    std::function<void()> OnNavigationResize;
    double LastSearchTime() const { return FLastSearchTime; }
    QLineEdit* SearchEdit() const { return FSearchEdit; }
    QPushButton* SearchButton() const { return FSearchButton; }
    QCheckBox* SearchTextCheckBox() const { return FSearchTextCheckBox; }
    QAction* StatusAction(int Index) const { return FStatusActions[Index]; }
    void UpdateActions() override;

protected:
    void DoReset() override;
    // The catalogue search offers no copy of a subject.
    bool OffersClone() const override { return false; }
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateModeActions();
    void CreateNavigation();
    void FillTradeGroups();
    TSubjectGroupTreeViewFrame* NewGroupTree(const QString& Name);
    void ShowGroupSubjects(TSubjectGroupTreeViewFrame* Tree);
    void UpdateModeActions();
    bool RunSubjectSearch(const TSubjectQuery& Query, bool UseLimit,
                          const std::vector<TInstantPtr<TInstantObject>>& Extra);
    void SearchChange();

    QLineEdit* FSearchEdit;
    QPushButton* FSearchButton;
    QCheckBox* FSearchTextCheckBox;
    QToolBar* FModeBar;
    QWidget* FSearchPanel;
    QSplitter* FSplitter;
    QWidget* FNavigationPanel;
    TTrenqoTreeView* FTradeGroupTree = nullptr;
    TSubjectGroupTreeViewFrame* FProductGroupTree = nullptr;
    TSubjectGroupTreeViewFrame* FLabourGroupTree = nullptr;
    TInstantPtr<TProductGroup> FRootProductGroup;
    TInstantPtr<TLabourGroup> FRootLabourGroup;
    // The trade groups the tree's nodes stand for.
    std::vector<TInstantPtr<TInstantObject>> FTradeGroups;
    QAction* FModeActions[4];
    QAction* FStatusSeparator;
    QAction* FStatusActions[4];
    int FOfferedModes = 31;
    bool FShowStatusFilters = true;
    bool FAllowChanges = true;
    int FResultLimit = 100;
    bool FSearched = false;
    int FSearchMode = smFind;
    double FLastSearchTime = 0;
};
