#pragma once

#include "Common/Model/catalogue/SubjectQueries.h"
#include "foundation/forms/CustomLookup.h"

class QLineEdit;
class QPushButton;
class QStatusBar;
class TProduct;
class TSelectorDataSet;
class TSubject;

// The modal picker of one catalogue element by number, alias or short number (at most 50 rows).
class TSubjectLookupForm : public TCustomGridLookupForm
{
    Q_OBJECT

public:
    explicit TSubjectLookupForm(QWidget* Parent = nullptr);

    TInstantObject* GetSelectedObject() override;
    virtual TSubjectQuery BuildLookupQuery(const QString& Text);
    // The class searched; every element here.
    virtual QString SubjectClass() const;

    TSubject* Subject();
    // A new text closes the result.
    void SetSearchText(const QString& Text);
    QString SearchText() const;
    void Search();
    // Sets the text, searches and shows the form; true on OK.
    bool LookupSubject(const QString& Text);

    void UpdateActions() override;

    QLineEdit* SearchTextEdit() const { return FSearchTextEdit; }
    QPushButton* SearchButton() const { return FSearchButton; }
    QAction* ShowSubjectAction() const { return FShowSubjectAction; }
    TSelectorDataSet& DataSet() const { return *FDataSet; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowSubjectActionExecute();

    QLineEdit* FSearchTextEdit;
    QPushButton* FSearchButton;
    QStatusBar* FStatusBar;
    QAction* FShowSubjectAction;
    TSelectorDataSet* FDataSet;
};

// The same restricted to products.
class TProductLookupForm : public TSubjectLookupForm
{
    Q_OBJECT

public:
    explicit TProductLookupForm(QWidget* Parent = nullptr);

    QString SubjectClass() const override;
    TProduct* Product();
};
