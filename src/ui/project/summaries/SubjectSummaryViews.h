#pragma once

#include "ui/project/summaries/SummaryGridView.h"

class QSplitter;
class TSubject;
class TSummaryTreeViewForm;

// A grid of subject entries with the subject commands: replace a subject everywhere in the
// folder, and show one.
class TSubjectSummaryViewForm : public TSummaryGridViewForm
{
    Q_OBJECT

public:
    TSubjectSummaryViewForm(const QMetaObject* EntryClass, QWidget* Parent = nullptr);

    // The subject of the focused entry; none for an entry of another kind.
    TSubject* FocusedSubject() const;
    // Replaces the focused subject by Replacement in the whole folder once the user agreed,
    // then focuses the replacement's entry.
    void ReplaceSubject(TSubject* Replacement);
    void ReplaceSubjectActionExecute();
    void ShowSubjectActionExecute();
    void UpdateActions() override;
    QString GetTitle() override;

    QAction* ReplaceSubjectAction() const { return FReplaceSubjectAction; }
    QAction* ShowSubjectAction() const { return FShowSubjectAction; }

private:
    QAction* FReplaceSubjectAction;
    QAction* FShowSubjectAction;
};

// A subject view that may show a tree of groups above its grid, the grid then showing the
// entries of the focused group.
class TSubjectSummaryGroupViewForm : public TSubjectSummaryViewForm
{
    Q_OBJECT

public:
    TSubjectSummaryGroupViewForm(const QMetaObject* EntryClass, QWidget* Parent = nullptr);

    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool Value);
    TSummaryTreeViewForm* GroupView() const { return FGroupView; }
    QWidget* GroupViewPanel() const { return FGroupViewPanel; }
    void Refresh() override;
    void InvalidateGrid() override;

protected:
    // The group tree in its panel, then the layout.
    void AfterInitialize() override;
    virtual TSummaryTreeViewForm* CreateGroupView();
    virtual void UpdateLayout();
    // The entries the grid shows for a focused group row.
    virtual std::vector<TSummaryEntry*> EntriesOfGroup(TSummaryEntry* Group);
    void ClearView() override;
    void LoadEntries() override;
    void ModifiedChanged() override;

private:
    void ShowGroupEntries();

    bool FGrouped = false;
    QSplitter* FSplitter;
    QWidget* FGroupViewPanel;
    TSummaryTreeViewForm* FGroupView = nullptr;
};

// The labours of the summary page: plain, or grouped by labour provider. It offers no
// operations and no editing.
class TLabourSummaryViewForm : public TSubjectSummaryGroupViewForm
{
    Q_OBJECT

public:
    explicit TLabourSummaryViewForm(bool Grouped, QWidget* Parent = nullptr);

protected:
    TSummaryTreeViewForm* CreateGroupView() override;
    void InitializeColumns() override;
    const QMetaObject* GetSummaryClass() override;
};
