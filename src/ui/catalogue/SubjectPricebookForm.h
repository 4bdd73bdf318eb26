#pragma once

#include "ui/catalogue/SubjectViewForm.h"

class TNodeContentViewForm;
class TProjectViewForm;

// "Prisbog": the price book (the project of ready-made lines kept beside the program) in a
// read-only project view; its selected lines are copied into a folder.
class TSubjectPricebookForm : public TSubjectViewForm
{
    Q_OBJECT

public:
    explicit TSubjectPricebookForm(QWidget* Parent = nullptr);

    bool IsViewFocused() override;
    // The tab shows only while the price book holds something.
    bool IsViewAvailable() override { return HasSubjects(); }
    bool HasSubjects() override;
    bool HasSelection() override;

    // None while the price book holds nothing.
    TProjectViewForm* ProjectView() const { return FProjectView; }
    TNodeContentViewForm* ContentPage() const { return FContentPage; }

protected:
    // The copies, and every line already in the folder, come with quantity 0 and no own text.
    void DoAddSelectionTo(TFolder* Folder) override;

private:
    void CreateProjectView();

    TProjectViewForm* FProjectView = nullptr;
    TNodeContentViewForm* FContentPage = nullptr;
};
