#pragma once

#include "ui/project/views/NodeView.h"

#include "Common/AbacusValues.h"

#include <QColor>

#include <functional>
#include <vector>

class QLabel;
class QListView;
class QTableWidget;
class QTextEdit;
class TNoteListModel;

// One cell of the overview's price table.
struct TPriceCell
{
    // 0 left, 1 right.
    int Alignment = 0;
    bool Bold = false;
    QColor Color = Qt::white;
    TAbacusLevel Level = lvBase;
    TAbacusScope Scope = scArticle;
    QString Text;
};
using TPriceRow = std::vector<TPriceCell>;

// The page "Overblik": a card of the shown node with its folder kind, the folder's description,
// its unit price by scope and level, and the notes found in it and below it, where a click goes
// to the node that carries the note.
class TNodeOverviewViewForm : public TNodeViewForm
{
    Q_OBJECT

public:
    explicit TNodeOverviewViewForm(QWidget* Parent = nullptr);
    ~TNodeOverviewViewForm() override;

    const std::vector<TPriceRow>& PriceRows() const { return FPriceRows; }
    TNoteListModel& Notes() const { return *FNotes; }

    QLabel* FolderKindLabel() const { return FFolderKindLabel; }
    QLabel* PropertiesLabel() const { return FPropertiesLabel; }
    QTextEdit* DescriptionEdit() const { return FDescriptionEdit; }
    QListView* MessageView() const { return FMessageView; }
    QTableWidget* PriceGrid() const { return FPriceGrid; }

    // The properties link: the host opens the shown folder's properties.
    std::function<void(TNodeOverviewViewForm& Sender)> OnEdit;

    void PropertiesLabelClick() { DoEdit(); }
    void MessageViewClick(const QModelIndex& Index);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    virtual void DoEdit();
    void DoRefresh(TLapTimer& Timer) override;

private:
    void BuildPriceRows();
    void ShowPriceRows();
    void FitLevelColumns();
    void FindNotes();

    std::vector<TPriceRow> FPriceRows;
    TNoteListModel* FNotes;
    QLabel* FFolderKindLabel;
    QLabel* FPropertiesLabel;
    QTextEdit* FDescriptionEdit;
    QListView* FMessageView;
    QTableWidget* FPriceGrid;
};
