#pragma once

#include "exchange/import/ImportColumns.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QIdentityProxyModel;
class QMenu;
class QTableView;
class TTabularColumn;
class TTabularPreview;
class TTabularProfile;

// The input of a tabular import in a grid: the user picks the target field of each input column
// from the menu of its header and deletes rows that are not to be imported.
class TTabularMapperForm : public QWidget, public TImportColumnsMapper
{
    Q_OBJECT

public:
    // Fills Parent, shown at once.
    TTabularMapperForm(QWidget* Parent, TTabularProfile& Profile);
    ~TTabularMapperForm() override;

    // A new preview of Lines, mapped automatically; the user's mappings survive a reload.
    void LoadData(const QStringList& Lines, TTabularProfile& Profile, QChar Separator);
    TTabularPreview& DataSet() const { return *FDataSet; }
    TTabularProfile& Profile() const { return *FProfile; }

    bool IgnoreHeader() const { return FIgnoreHeader; }
    void SetIgnoreHeader(bool Value);
    std::function<void()> OnIgnoreHeaderChanged;

    // The menu of target fields for a field of the preview, checked at its current one.
    void BuildColumnMenu(int Field);
    // Maps the clicked field to Column; the empty field name ("(Udelad)") leaves it out.
    void ChooseColumn(const TTabularColumn& Column);
    int ClickedColumn() const { return FClickedColumn; }
    // The selected rows, or the current one when none is selected.
    void DeleteRows();
    QString ColumnCaption(int Field) const;

    int ColumnCount() const override;
    void SetColumnWidth(int Column, int Width) override;
    void SetColumnCaption(int Column, const QString& Caption) override;
    int InputColumn(int Column) const override;

    QTableView* InputDataGrid() const { return FGrid; }
    QAction* IgnoreHeaderAction() const { return FIgnoreHeaderAction; }
    QAction* DeleteAction() const { return FDeleteAction; }
    QMenu* ColumnTypeMenu() const { return FColumnTypeMenu; }

private:
    class THeaderModel;

    void HeaderClicked(int Section);
    void RefreshCaptions();
    void UpdateDeleteAction();

    TTabularProfile* FProfile;
    std::unique_ptr<TTabularPreview> FDataSet;
    THeaderModel* FHeaderModel;
    QTableView* FGrid;
    QAction* FIgnoreHeaderAction;
    QAction* FDeleteAction;
    QMenu* FColumnTypeMenu;
    bool FIgnoreHeader = false;
    int FClickedColumn = -1;
};
