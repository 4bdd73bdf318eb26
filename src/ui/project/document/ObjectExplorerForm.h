#pragma once

#include "foundation/forms/TrenqoForm.h"

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class TInstantExposer;
class TInstantObjectList;

// "Object Explorer", a developer's window of the debug menu: a query of the persistence layer
// against the catalogue, its objects in a grid. The panel below the grid is where the object
// inspector shows the current object; that inspector is not part of this edition yet.
class TObjectExplorerForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TObjectExplorerForm(QWidget* Parent = nullptr);
    ~TObjectExplorerForm() override;

    // Under the busy cursor: the memo's query is run and its objects shown. A query error goes
    // to the caller, the grid left empty.
    void Run();
    // The SQL that the memo's query becomes, shown to the developer without running it.
    QString ShowSql();

    QPlainTextEdit* QueryMemo;
    QPushButton* RunButton;
    QPushButton* ShowSqlButton;
    QTableView* AnswerGrid;
    QWidget* InspectorPanel;
    TInstantExposer& ExposerSource() const { return *FExposer; }

private:
    void CloseSelector();

    TInstantExposer* FExposer;
    std::unique_ptr<TInstantObjectList> FObjects;
};
