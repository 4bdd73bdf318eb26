#pragma once

#include "foundation/forms/CustomConfirm.h"

class QLabel;
class QTabWidget;

// One page of a wizard: its caption and hint show in the header while it is active.
class TWizardSheet : public QWidget
{
    Q_OBJECT

public:
    TWizardSheet(const QString& Caption, const QString& Hint, QWidget* Parent = nullptr);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Caption) { FCaption = Caption; }
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Hint) { FHint = Hint; }

private:
    QString FCaption;
    QString FHint;
};

// Pages with "< &Tilbage" and "&Næste >" ("&Afslut" on the last page); Next on the last page
// finishes and closes with OK.
class TCustomWizardForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    explicit TCustomWizardForm(QWidget* Parent = nullptr);

    // FormCreate: page 0 and its header.
    void AfterConstruction() override;

    virtual void PageChanged() {}
    virtual bool CanGoBack() { return true; }
    virtual bool CanGoNext() { return true; }
    virtual void Finish() {}
    virtual void GetNextCaption(QString& Caption);
    virtual void Back();
    virtual void Next();
    void UpdateActions() override;

    // Adds a page after the others (owned by the page control).
    TWizardSheet* AddPage(const QString& Caption, const QString& Hint);
    void SetPageIndex(int Index);
    void UpdatePageHeader();
    void FocusActivePage();
    void SetTabsVisible(bool Value);
    void GoToPage(TWizardSheet* Sheet);
    void GoToLastPage();
    TWizardSheet* GetActivePage() const;
    int GetPageIndex() const;
    int GetPageCount() const;
    bool IsFirstPage() const { return GetPageIndex() == 0; }
    bool IsLastPage() const { return GetPageIndex() == GetPageCount() - 1; }

    QPushButton* BackButton() const { return FBackButton; }
    QLabel* HintLabel() const { return FHintLabel; }
    QTabWidget* WizardPageControl() const { return FPageControl; }
    TWizardSheet* StartSheet() const { return FStartSheet; }

private:
    QPushButton* FBackButton;
    QLabel* FHintLabel;
    QTabWidget* FPageControl;
    TWizardSheet* FStartSheet;
};
