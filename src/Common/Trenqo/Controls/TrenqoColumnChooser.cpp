/*
 * Shows a grid's customizable columns as a list of check boxes. Reload fills the list from the
 * columns, and a tick changed afterwards goes straight to the column's visibility.
 */
#include "Common/Trenqo/Controls/TrenqoColumnChooser.h"

#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"

#include <QListWidget>
#include <QVBoxLayout>

TTrenqoColumnChooser::TTrenqoColumnChooser(TTrenqoCustomGrid& Grid)
    : QDialog(&Grid, Qt::Tool)
    , FGrid(Grid)
    , FList(new QListWidget(this))
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->addWidget(FList);
    connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        auto* Column = Item->data(Qt::UserRole).value<TTrenqoGridColumn*>();
        if (Column)
            Column->SetVisible(Item->checkState() == Qt::Checked);
    });
    resize(180, 240);
}

void TTrenqoColumnChooser::Reload()
{
    // Filling the list changes items that are already in it, and each change would otherwise emit
    // itemChanged and set the visibility of the columns.
    const QSignalBlocker Blocker(FList);
    FList->clear();
    for (TTrenqoGridColumn* Column : FGrid.Columns()) {
        if (!Column->Customizable())
            continue;
        auto* Item = new QListWidgetItem(
            Column->ChooserCaption().isEmpty() ? Column->FieldName() : Column->ChooserCaption(), FList);
        // The item keeps a bare pointer, so the list must be reloaded before a removed column's
        // item is used.
        Item->setData(Qt::UserRole, QVariant::fromValue(Column));
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        Item->setCheckState(Column->Visible() ? Qt::Checked : Qt::Unchecked);
    }
}
