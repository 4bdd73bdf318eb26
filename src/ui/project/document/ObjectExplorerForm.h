#pragma once

#include "foundation/forms/TrenqoForm.h"

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class TInstantExposer;
class TInstantObjectList;
class TObjectInspectorPanel;

// "Object Explorer", a developer's window of the debug menu: a query of the persistence layer
// against the catalogue, its objects in a grid, and below it the object inspector over the
// grid's current object (when the catalogue forms installed one).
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
    // None without the catalogue forms.
    TObjectInspectorPanel* Inspector() const { return FInspector; }

private:
    void CloseSelector();

    TInstantExposer* FExposer;
    TObjectInspectorPanel* FInspector = nullptr;
    std::unique_ptr<TInstantObjectList> FObjects;
};
