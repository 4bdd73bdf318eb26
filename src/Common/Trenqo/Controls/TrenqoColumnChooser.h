#pragma once

#include <QDialog>

class QListWidget;
class TTrenqoCustomGrid;

// A small tool window listing a grid's customizable columns; ticking one shows it, unticking
// hides it.
class TTrenqoColumnChooser : public QDialog
{
    Q_OBJECT

public:
    explicit TTrenqoColumnChooser(TTrenqoCustomGrid& Grid);

    QListWidget* List() const { return FList; }
    // Rereads the columns.
    void Reload();

private:
    TTrenqoCustomGrid& FGrid;
    QListWidget* FList;
};
