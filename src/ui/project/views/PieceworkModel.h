#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

class TFolder;
class TPieceworkItem;
class TPieceworkSheet;

// The rows of a piecework sheet as the page "Akkordberegning" shows them: which cells are
// blank, shaded or blue, which the user may type in, and the typed values routed into the rows.
class TPieceworkModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn { coName, coFactor, coIsTimeAdjustment, coTime, coHours, coPrice, coCount };
    // A subtotal's hours and amount cells carry a rule along their top.
    static constexpr int TopRuleRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;
    ~TPieceworkModel() override;

    // The rows of Sheet (none without one); Sheet stays the caller's.
    void SetSheet(TPieceworkSheet* Sheet);
    TPieceworkSheet* Sheet() const { return FSheet; }
    // Every cell shown again: the sheet's figures changed.
    void RefreshRows();
    TPieceworkItem* ItemAt(int Row) const;
    bool Editable() const { return FEditable; }
    void SetEditable(bool Value) { FEditable = Value; }

    // Whether the row takes typing at all: a user row of the folder's own on an editable page.
    bool CanEditRow(const TPieceworkItem& Item) const;

    // A value was typed into a row: the page links it to the folder and updates.
    std::function<void(TPieceworkItem& Item)> OnEdited;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    bool IsBlank(const TPieceworkItem& Item, int Column) const;
    QString Text(const TPieceworkItem& Item, int Column) const;
    QColor Background(const TPieceworkItem& Item, int Column) const;
    bool IsBlue(const TPieceworkItem& Item, int Column) const;
    bool CanEditCell(const TPieceworkItem& Item, int Column) const;

    TPieceworkSheet* FSheet = nullptr;
    bool FEditable = false;
};
