/*
 * Builds the dialog for editing one report layout and moves values between its controls and that
 * layout. SetLayout fills the controls, the user edits them, and OK writes them back through
 * StoreControls before the dialog closes. Check boxes are not kept in members: they get object
 * names composed from kind, section, scope, price kind and level, and ForEachSwitch composes the
 * same names to find them again for loading and storing. Custom columns are edited in a working
 * list, FColumns, which the grid shows and the row buttons change, so the layout is untouched
 * until OK.
 */
#include "ui/reports/print/ProjectReportLayoutEditForm.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "ui/reports/print/ProjectReportLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The index is the TProjectReportSection value. These words become part of the check box object
// names, so they are lookup keys and not captions.
constexpr const char* SectionNames[] = {"Total", "Piecework", "Summary"};
constexpr const char* ScopeLetters = "ALST";
constexpr const char* PriceKindLetters = "UT";
// Letters for object names only. The headings on screen use their own letters, and on the time
// page levels 0 and 1 are headed O and A but still named with L and N.
constexpr const char* LevelLetters = "LNCG";
// The position in this list is what ColumnTypeIndex and SetColumnTypeIndex exchange with the combo
// box, so reordering the entries would change the source of existing columns.
const QStringList SourceNames = {QStringLiteral("Listepris"),     QStringLiteral("Nettopris"),
                                 QStringLiteral("Kostpris"),      QStringLiteral("Bruttopris"),
                                 QStringLiteral("Operationstid"), QStringLiteral("Arbejdstid")};

QPixmap PageImage(bool Landscape)
{
    QPixmap Image(48, 48);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setBrush(Qt::white);
    Painter.drawRect(Landscape ? QRect(4, 12, 40, 28) : QRect(10, 4, 28, 40));
    return Image;
}

QString NumberText(double Value)
{
    return FloatToStr(Value);
}

// A decimal number of the user's locale; the error names the field.
double ReadNumber(const QString& Text, const QString& Field)
{
    bool Ok = false;
    const double Value = QLocale().toDouble(Text.trimmed(), &Ok);
    // Empty text also fails the conversion, so a blank margin is an error. The two-argument form
    // of arg fills both places in one pass, so a "%2" typed by the user is shown as typed.
    if (!Ok)
        throw EConvertError(QStringLiteral("\"%1\" i feltet %2 er ikke et tal.").arg(Text, Field));
    return Value;
}

} // namespace

TProjectReportLayoutEditForm::TProjectReportLayoutEditForm(QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Layout"));
    auto* Layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    // The pages come first because the connections and UpdateActions below use their controls. The
    // OK button does not exist yet at this point, which is why ColumnsComboBoxClick tests for it.
    Pages->addTab(CreateGeneralPage(), QStringLiteral("Generelt"));
    Pages->addTab(CreateScopePage(), QStringLiteral("Omfang"));
    Pages->addTab(CreateCustomPage(), QStringLiteral("Tilpasning"));
    Layout->addWidget(Pages);
    auto* Buttons = new QHBoxLayout;
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Annuller"), this);
    Buttons->addStretch();
    Buttons->addWidget(OkButton);
    Buttons->addWidget(CancelButton);
    Layout->addLayout(Buttons);
    // OkButtonClick can throw on an unreadable number, and Qt does not support exceptions leaving
    // a slot, so the call goes through RunGuarded. Cancel has nothing to store and is connected
    // directly.
    connect(OkButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    Pages->setCurrentIndex(0);
    UpdateActions();
}

QWidget* TProjectReportLayoutEditForm::CreateGeneralPage()
{
    // Made without a parent, since addTab hands the page over to the tab widget.
    auto* Page = new QWidget;
    auto* Form = new QFormLayout(Page);
    NameEdit = new QLineEdit(Page);
    Form->addRow(QStringLiteral("&Navn"), NameEdit);
    auto* Orientation = new QGroupBox(QStringLiteral("Retning"), Page);
    auto* OrientationLayout = new QHBoxLayout(Orientation);
    OrientationPortraitRadioButton = new QRadioButton(QStringLiteral("Stående"), Orientation);
    OrientationLandscapeRadioButton = new QRadioButton(QStringLiteral("Liggende"), Orientation);
    OrientationPortraitRadioButton->setChecked(true);
    OrientationImage = new QLabel(Orientation);
    OrientationLayout->addWidget(OrientationPortraitRadioButton);
    OrientationLayout->addWidget(OrientationLandscapeRadioButton);
    OrientationLayout->addWidget(OrientationImage);
    Form->addRow(Orientation);
    // Changing the orientation toggles both buttons, so OrientationClick runs twice. That does no
    // harm, as it merely redraws the image from the current state.
    for (QRadioButton* Button : {OrientationPortraitRadioButton, OrientationLandscapeRadioButton})
        connect(Button, &QRadioButton::toggled, this, [this] { OrientationClick(); });
    auto* Margins = new QGroupBox(QStringLiteral("Margin (mm)"), Page);
    auto* MarginLayout = new QFormLayout(Margins);
    const auto AddMargin = [&](const QString& Caption) {
        auto* Edit = new QLineEdit(Margins);
        MarginLayout->addRow(Caption, Edit);
        return Edit;
    };
    MarginTopEdit = AddMargin(QStringLiteral("&Top"));
    MarginBottomEdit = AddMargin(QStringLiteral("&Bund"));
    MarginLeftEdit = AddMargin(QStringLiteral("&Venstre"));
    MarginRightEdit = AddMargin(QStringLiteral("&Højre"));
    Form->addRow(Margins);
    auto* Admin = new QGroupBox(Page);
    auto* AdminLayout = new QVBoxLayout(Admin);
    StandardCheckBox = new QCheckBox(QStringLiteral("&Standard layout"), Admin);
    AdminLayout->addWidget(StandardCheckBox);
    Form->addRow(Admin);
    ContinuousCheckBox = new QCheckBox(QStringLiteral("&Komprimeret"), Page);
    Form->addRow(ContinuousCheckBox);
    // The portrait button was checked before the signals were connected, so the first image has to
    // be drawn by an explicit call.
    OrientationClick();
    return Page;
}

QWidget* TProjectReportLayoutEditForm::CreateScopePage()
{
    auto* Page = new QWidget;
    auto* Layout = new QVBoxLayout(Page);
    auto* Grid = new QGridLayout;
    // The first three rows follow the folder kinds 0 to 2, the last two the flag rows 0 and 1 of
    // the layout. The order must match, because the object names are derived from the row number.
    const QStringList Rows = {QStringLiteral("Tilbudsmappe"), QStringLiteral("Lokal mappe"),
                              QStringLiteral("Modul"), QStringLiteral("Overstyret mappe"),
                              QStringLiteral("Tilbudspunkt")};
    const QStringList Sections = {QStringLiteral("Grund-\nlag"), QStringLiteral("Akkord-\nberegn."),
                                  QStringLiteral("Sammen-\nstilling")};
    Grid->addWidget(new QLabel(QStringLiteral("Mappe type"), Page), 0, 0);
    for (int Section = 0; Section < 3; ++Section)
        Grid->addWidget(new QLabel(Sections[Section], Page), 0, Section + 1);
    for (int Row = 0; Row < 5; ++Row) {
        Grid->addWidget(new QLabel(Rows[Row], Page), Row + 1, 0);
        for (int Section = 0; Section < 3; ++Section) {
            auto* Box = new QCheckBox(Page);
            // Names count from 1: row 0 gives "Level1" and row 4 gives "Flag2", so the box in row
            // 4 for section 0 is "Flag2TotalCheckBox".
            const QString Prefix =
                Row < 3 ? QStringLiteral("Level%1").arg(Row + 1) : QStringLiteral("Flag%1").arg(Row - 2);
            Box->setObjectName(Prefix + QLatin1String(SectionNames[Section]) + QLatin1String("CheckBox"));
            Grid->addWidget(Box, Row + 1, Section + 1);
        }
    }
    ColumnsComboBox = new QComboBox(Page);
    ColumnsComboBox->addItems({QStringLiteral("Materialepris"), QStringLiteral("Arbejdsløn"),
                               QStringLiteral("Samlet pris"), QStringLiteral("Tid")});
    Grid->addWidget(ColumnsComboBox, 0, 4);
    SwitchPages = new QStackedWidget(Page);
    // One stacked page per scope, in the order of the combo box entries, so that the combo index
    // can select the page directly.
    for (int Scope = 0; Scope < 4; ++Scope) {
        auto* Switches = new QWidget(SwitchPages);
        auto* SwitchGrid = new QGridLayout(Switches);
        const bool Time = Scope == 3;
        // Time has two levels instead of four, so its page holds 2 * 2 * 3 = 12 boxes where a
        // price page holds 24. The layout still has switches for time levels 2 and 3, but no box
        // is made for them.
        const int Levels = Time ? 2 : 4;
        const char* Letters = Time ? "OA" : "LNKB";
        const QStringList Hints =
            Time ? QStringList{QStringLiteral("Operationstid"), QStringLiteral("Arbejdstid")}
                 : QStringList{QStringLiteral("Liste"), QStringLiteral("Netto"), QStringLiteral("Kost"),
                               QStringLiteral("Brutto")};
        for (int PriceKind = 0; PriceKind < 2; ++PriceKind)
            for (int Level = 0; Level < Levels; ++Level) {
                auto* Heading = new QLabel(QString(QLatin1Char(Letters[Level])), Switches);
                Heading->setToolTip(Hints[Level]);
                // Price kinds stand side by side as blocks of Levels columns: on a price page kind
                // 1, level 2 lands in column 1 * 4 + 2 = 6, and on the time page kind 1, level 1
                // in column 3.
                SwitchGrid->addWidget(Heading, 0, PriceKind * Levels + Level);
                for (int Kind = 0; Kind < 3; ++Kind) {
                    auto* Box = new QCheckBox(Switches);
                    // Has to give the same text as the pattern in ForEachSwitch, otherwise the box
                    // is neither loaded nor stored. Kind 0, scope 0, price kind 1 and level 2 give
                    // "Level1ATCCheckBox".
                    Box->setObjectName(QStringLiteral("Level%1%2%3%4CheckBox")
                                           .arg(Kind + 1)
                                           .arg(QLatin1Char(ScopeLetters[Scope]))
                                           .arg(QLatin1Char(PriceKindLetters[PriceKind]))
                                           .arg(QLatin1Char(LevelLetters[Level])));
                    SwitchGrid->addWidget(Box, Kind + 1, PriceKind * Levels + Level);
                }
            }
        SwitchPages->addWidget(Switches);
    }
    PriceHeadings = new QLabel(QStringLiteral("Enhed          Mængde"), Page);
    TimeHeadings = new QLabel(QStringLiteral("Enhed  Mængde"), Page);
    Grid->addWidget(PriceHeadings, 0, 5);
    Grid->addWidget(TimeHeadings, 0, 6);
    // Spans rows 1 to 3, beside the three folder kinds, because the boxes of a page are arranged
    // by kind in the same order.
    Grid->addWidget(SwitchPages, 1, 4, 3, 3);
    Layout->addLayout(Grid);
    IncludeNotesCheckBox = new QCheckBox(QStringLiteral("Medtag &noter"), Page);
    IncludeDescriptionsCheckBox = new QCheckBox(QStringLiteral("Medtag &beskrivelser"), Page);
    Layout->addWidget(IncludeNotesCheckBox);
    Layout->addWidget(IncludeDescriptionsCheckBox);
    connect(ColumnsComboBox, &QComboBox::currentIndexChanged, this, [this] { ColumnsComboBoxClick(); });
    ColumnsComboBox->setCurrentIndex(0);
    // Called directly because adding items to an empty combo box already selects the first one, so
    // setting index 0 again emits no signal.
    ColumnsComboBoxClick();
    return Page;
}

QWidget* TProjectReportLayoutEditForm::CreateCustomPage()
{
    auto* Page = new QWidget;
    auto* Layout = new QVBoxLayout(Page);
    auto* Form = new QFormLayout;
    TitleEdit = new QLineEdit(Page);
    Form->addRow(QStringLiteral("&Overskrift"), TitleEdit);
    BarcodesCheckBox = new QCheckBox(QStringLiteral("&Stregkoder"), Page);
    Form->addRow(BarcodesCheckBox);
    Layout->addLayout(Form);
    CustomColumnsGrid = new QTableWidget(0, 4, Page);
    CustomColumnsGrid->setHorizontalHeaderLabels({QStringLiteral("Kolonne navn"), QStringLiteral("Kilde"),
                                                  QStringLiteral("Mat.faktor"),
                                                  QStringLiteral("Arb.faktor")});
    CustomColumnsGrid->horizontalHeader()->setStretchLastSection(true);
    Layout->addWidget(CustomColumnsGrid);
    auto* Buttons = new QHBoxLayout;
    const auto AddButton = [&](const QString& Caption, auto Handler) {
        auto* Button = new QPushButton(Caption, Page);
        // The handler is captured by value, since the lambda passed in is gone once the page has
        // been built.
        connect(Button, &QPushButton::clicked, this, [this, Handler] {
            RunGuarded([this, Handler] {
                // Typed text exists only in the grid, so it is read back before the list changes;
                // otherwise ShowColumns would overwrite it with old values. If a factor cannot be
                // read, the exception comes before the handler, and both list and grid stay as
                // they were.
                ReadColumns(FColumns);
                Handler(FColumns, CustomColumnsGrid->currentRow());
                ShowColumns();
            });
        });
        Buttons->addWidget(Button);
    };
    AddButton(QStringLiteral("Tilføj"), [](TProjectReportCustomColumns& Columns, int) { Columns.Add(); });
    // The current row is -1 when no cell is current, for instance in an empty grid; the new column
    // then goes in at the front.
    AddButton(QStringLiteral("Indsæt"),
              [](TProjectReportCustomColumns& Columns, int Row) { Columns.Insert(std::max(Row, 0)); });
    AddButton(QStringLiteral("Slet"),
              [](TProjectReportCustomColumns& Columns, int Row) { Columns.Delete(Row); });
    Buttons->addStretch();
    Layout->addLayout(Buttons);
    return Page;
}

QCheckBox* TProjectReportLayoutEditForm::SwitchCheckBox(const QString& Name) const
{
    // Searches the whole dialog, nested pages included, and gives null when no box has that name.
    return findChild<QCheckBox*>(Name);
}

template <typename TVisit>
void TProjectReportLayoutEditForm::ForEachSwitch(TProjectReportLayout& Layout, TVisit&& Visit) const
{
    // Visits 3 * (3 + 2) = 15 section switches and 96 column switches, passing a box name, a
    // getter and a setter for each. The getter and setter refer to the loop variables, so a
    // visitor must use them during the call and not keep them. Names without a box are passed too,
    // which callers handle by testing the lookup.
    for (int Section = 0; Section < 3; ++Section) {
        const QString Name = QLatin1String(SectionNames[Section]) + QLatin1String("CheckBox");
        for (int Kind = 0; Kind < 3; ++Kind)
            Visit(
                QStringLiteral("Level%1").arg(Kind + 1) + Name,
                [&] { return Layout.GetKindSection(Kind, Section); },
                [&](bool Value) { Layout.SetKindSection(Kind, Section, Value); });
        for (int Flag = 0; Flag < 2; ++Flag)
            Visit(
                QStringLiteral("Flag%1").arg(Flag + 1) + Name,
                [&] { return Layout.GetFlagSection(Flag, Section); },
                [&](bool Value) { Layout.SetFlagSection(Flag, Section, Value); });
    }
    for (int Kind = 0; Kind < 3; ++Kind)
        for (int Scope = 0; Scope < 4; ++Scope)
            for (int PriceKind = 0; PriceKind < 2; ++PriceKind)
                for (int Level = 0; Level < 4; ++Level)
                    Visit(
                        QStringLiteral("Level%1%2%3%4CheckBox")
                            .arg(Kind + 1)
                            .arg(QLatin1Char(ScopeLetters[Scope]))
                            .arg(QLatin1Char(PriceKindLetters[PriceKind]))
                            .arg(QLatin1Char(LevelLetters[Level])),
                        [&] { return Layout.GetSwitch(Kind, Scope, Level, PriceKind); },
                        [&](bool Value) { Layout.SetSwitch(Kind, Scope, Level, PriceKind, Value); });
}

void TProjectReportLayoutEditForm::SetLayout(TProjectReportLayout* Layout)
{
    // Setting the same layout again does not reload it, so edits in the controls remain. Null is
    // accepted and leaves the controls as they are. The pointer is not owned, and the layout must
    // stay alive while the dialog uses it.
    if (Layout == FLayout)
        return;
    FLayout = Layout;
    if (FLayout)
        LoadControls();
}

void TProjectReportLayoutEditForm::LoadControls()
{
    TProjectReportLayout& L = *FLayout;
    NameEdit->setText(L.Name);
    TitleEdit->setText(L.Title);
    BarcodesCheckBox->setChecked(L.HasOption(roBarcodes));
    StandardCheckBox->setChecked(L.IsProtected);
    ContinuousCheckBox->setChecked(L.IsContinuous());
    IncludeNotesCheckBox->setChecked(L.HasNotes());
    IncludeDescriptionsCheckBox->setChecked(L.HasDescriptions());
    MarginTopEdit->setText(NumberText(L.MarginTop));
    MarginBottomEdit->setText(NumberText(L.MarginBottom));
    MarginLeftEdit->setText(NumberText(L.MarginLeft));
    MarginRightEdit->setText(NumberText(L.MarginRight));
    // Peeking avoids creating a column list in a layout that is merely being shown. FColumns is a
    // working copy, so Cancel needs no undo.
    if (L.PeekCustomColumns())
        FColumns.Assign(*L.PeekCustomColumns());
    else
        FColumns.Clear();
    ShowColumns();
    (L.Orientation == poPortrait ? OrientationPortraitRadioButton : OrientationLandscapeRadioButton)
        ->setChecked(true);
    // The radio buttons signal only when their state changes, so the image is redrawn here for the
    // case where the right one was already checked.
    OrientationClick();
    ForEachSwitch(L, [this](const QString& Name, auto Get, auto) {
        if (QCheckBox* Box = SwitchCheckBox(Name))
            Box->setChecked(Get());
    });
    UpdateActions();
}

void TProjectReportLayoutEditForm::StoreControls()
{
    // Everything is read and checked before the layout changes, so that a field that cannot
    // be read leaves the layout as it was.
    const double Top = ReadNumber(MarginTopEdit->text(), QStringLiteral("Top"));
    const double Bottom = ReadNumber(MarginBottomEdit->text(), QStringLiteral("Bund"));
    const double Left = ReadNumber(MarginLeftEdit->text(), QStringLiteral("Venstre"));
    const double Right = ReadNumber(MarginRightEdit->text(), QStringLiteral("Højre"));
    // A local list is used so that a failed read leaves both the layout and FColumns alone.
    TProjectReportCustomColumns Columns;
    ReadColumns(Columns);

    TProjectReportLayout& L = *FLayout;
    L.Name = NameEdit->text();
    L.Title = TitleEdit->text();
    // Assigning restarts the bit set, and the SetOption calls below add to it, so this line must
    // come first. Barcodes and notes together give 1 | 4 = 5. An option not set again below would
    // be lost on OK.
    L.Options = BarcodesCheckBox->isChecked() ? 1 << roBarcodes : 0;
    L.IsProtected = StandardCheckBox->isChecked();
    L.SetOption(roContinuous, ContinuousCheckBox->isChecked());
    L.SetOption(roIncludeNotes, IncludeNotesCheckBox->isChecked());
    L.SetOption(roIncludeDescriptions, IncludeDescriptionsCheckBox->isChecked());
    L.MarginTop = Top;
    L.MarginBottom = Bottom;
    L.MarginLeft = Left;
    L.MarginRight = Right;
    // Creates the list if the layout had none, even when there are no columns. HasCustomColumns
    // tests the count, so an empty list still means no custom columns.
    L.CustomColumns().Assign(Columns);
    L.Orientation = OrientationPortraitRadioButton->isChecked() ? poPortrait : poLandscape;
    ForEachSwitch(L, [this](const QString& Name, auto, auto Set) {
        // Switches without a box, such as time levels 2 and 3, keep the value they had.
        if (QCheckBox* Box = SwitchCheckBox(Name))
            Set(Box->isChecked());
    });
}

void TProjectReportLayoutEditForm::OkButtonClick()
{
    // An exception from here skips accept, so the dialog stays open with the user's input for
    // correction.
    StoreControls();
    accept();
}

void TProjectReportLayoutEditForm::UpdateActions()
{
    OkButton->setEnabled(!NameEdit->text().isEmpty());
    // Index 3 is the time entry. Its page has fewer columns and therefore its own heading label,
    // and exactly one of the two is made visible.
    const bool Time = ColumnsComboBox->currentIndex() == 3;
    TimeHeadings->setVisible(Time);
    PriceHeadings->setVisible(!Time);
}

void TProjectReportLayoutEditForm::ColumnsComboBoxClick()
{
    // The combo index is -1 when nothing is selected; the first page is used then.
    SwitchPages->setCurrentIndex(std::max(ColumnsComboBox->currentIndex(), 0));
    if (OkButton)
        UpdateActions();
}

void TProjectReportLayoutEditForm::OrientationClick()
{
    OrientationImage->setPixmap(PageImage(OrientationLandscapeRadioButton->isChecked()));
}

void TProjectReportLayoutEditForm::ShowColumns()
{
    // Sets the row count first because setItem and setCellWidget need existing rows. Both hand
    // their objects to the table, which deletes the ones they replace.
    CustomColumnsGrid->setRowCount(FColumns.Count());
    const auto FactorText = [](double Value) {
        // Zero is shown as an empty cell, and ReadColumns turns an empty cell back into 0. The
        // comma in the format asks for group separators, which ReadColumns removes before
        // converting.
        return Value == 0 ? QString() : FormatFloat(u",0.000", Value);
    };
    for (int Row = 0; Row < FColumns.Count(); ++Row) {
        const TProjectReportCustomColumn& Column = FColumns.Items(Row);
        CustomColumnsGrid->setItem(Row, 0, new QTableWidgetItem(Column.Caption));
        auto* Source = new QComboBox(CustomColumnsGrid);
        Source->addItems(SourceNames);
        Source->setCurrentIndex(Column.ColumnTypeIndex());
        CustomColumnsGrid->setCellWidget(Row, 1, Source);
        CustomColumnsGrid->setItem(Row, 2, new QTableWidgetItem(FactorText(Column.ArticleFactor)));
        CustomColumnsGrid->setItem(Row, 3, new QTableWidgetItem(FactorText(Column.LabourFactor)));
    }
}

void TProjectReportLayoutEditForm::ReadColumns(TProjectReportCustomColumns& Columns) const
{
    // Collected separately and assigned at the end, because the row buttons pass FColumns itself:
    // an unreadable factor must not leave it half filled.
    TProjectReportCustomColumns Read;
    const auto Factor = [this](int Row, int Column, const QString& Field) {
        const QTableWidgetItem* Item = CustomColumnsGrid->item(Row, Column);
        QString Text = Item ? Item->text().trimmed() : QString();
        // With Danish separators "1.234,500" becomes "1234,500" and is read as 1234.5.
        Text.remove(QLocale().groupSeparator());
        // A grid row describes one report column, so the message counts rows from 1 and calls them
        // columns: a bad value in row index 1 is reported as "Mat.faktor (kolonne 2)".
        return Text.isEmpty() ? 0.0
                              : ReadNumber(Text, QStringLiteral("%1 (kolonne %2)").arg(Field).arg(Row + 1));
    };
    for (int Row = 0; Row < CustomColumnsGrid->rowCount(); ++Row) {
        // The reference is used only within this pass, before the next Add can move the stored
        // columns.
        TProjectReportCustomColumn& Column = Read.Add();
        const QTableWidgetItem* Caption = CustomColumnsGrid->item(Row, 0);
        Column.Caption = Caption ? Caption->text() : QString();
        if (auto* Source = qobject_cast<QComboBox*>(CustomColumnsGrid->cellWidget(Row, 1)))
            Column.SetColumnTypeIndex(Source->currentIndex());
        Column.ArticleFactor = Factor(Row, 2, QStringLiteral("Mat.faktor"));
        Column.LabourFactor = Factor(Row, 3, QStringLiteral("Arb.faktor"));
    }
    Columns.Assign(Read);
}
