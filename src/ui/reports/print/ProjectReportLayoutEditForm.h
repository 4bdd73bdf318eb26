#pragma once

#include "ui/reports/print/ProjectReportCustomColumns.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class TProjectReportLayout;

// Edits one layout: name, orientation, margins, options, the section and column switches per
// folder kind and flag, the title and the custom columns. OK stores everything or, when a
// field cannot be read, nothing.
class TProjectReportLayoutEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProjectReportLayoutEditForm(QWidget* Parent = nullptr);

    TProjectReportLayout* Layout() const { return FLayout; }
    void SetLayout(TProjectReportLayout* Layout);

    QTabWidget* Pages;
    QLineEdit* NameEdit;
    QRadioButton* OrientationPortraitRadioButton;
    QRadioButton* OrientationLandscapeRadioButton;
    QLabel* OrientationImage;
    QLineEdit* MarginTopEdit;
    QLineEdit* MarginBottomEdit;
    QLineEdit* MarginLeftEdit;
    QLineEdit* MarginRightEdit;
    QCheckBox* StandardCheckBox;
    QCheckBox* ContinuousCheckBox;
    QComboBox* ColumnsComboBox;
    QStackedWidget* SwitchPages;
    QLabel* PriceHeadings;
    QLabel* TimeHeadings;
    QCheckBox* IncludeNotesCheckBox;
    QCheckBox* IncludeDescriptionsCheckBox;
    QLineEdit* TitleEdit;
    QCheckBox* BarcodesCheckBox;
    QTableWidget* CustomColumnsGrid;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton;

    // The check box of a switch by its name; none for the switches without one.
    QCheckBox* SwitchCheckBox(const QString& Name) const;

private:
    QWidget* CreateGeneralPage();
    QWidget* CreateScopePage();
    QWidget* CreateCustomPage();
    void LoadControls();
    void StoreControls();
    void OkButtonClick();
    void UpdateActions();
    void ColumnsComboBoxClick();
    void OrientationClick();
    void ShowColumns();
    void ReadColumns(TProjectReportCustomColumns& Columns) const;
    // Visits every switch with its check box name.
    template <typename TVisit>
    void ForEachSwitch(TProjectReportLayout& Layout, TVisit&& Visit) const;

    TProjectReportLayout* FLayout = nullptr;
    TProjectReportCustomColumns FColumns;
};
