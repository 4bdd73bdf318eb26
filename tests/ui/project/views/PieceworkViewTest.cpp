/*
 * Drives the piecework page through its model, edit fields and actions, and checks that what is
 * typed or chosen reaches the folder and comes back in the sheet, the cell colours and the enabled
 * state of the actions. Each test calls Show before it reads the sheet, because that sets the
 * node, rebuilds the page and updates the actions in one go. Rows are looked up by name or kind
 * rather than by a fixed position. The fixture counts the page's update notifications, so that a
 * change can be told from an ignored input.
 */
#include "ui/project/views/DemoFolderFixture.h"

#include "ui/project/dialogs/EnvironmentTypePicker.h"
#include "ui/project/views/PieceworkModel.h"
#include "ui/project/views/PieceworkView.h"

#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/Line.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "platform/rtl/Format.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString LabourNumber = u"101100000003"_s;

// The piecework page over a folder of the demo catalogue's project holding a labour line.
class PieceworkViewTest : public DemoFolderTest
{
protected:
    void SetUp() override
    {
        DemoFolderTest::SetUp();
        // The sheet needs labour to calculate with; the first test expects a basis price above 0.
        AddLabour(Folder.get());
        Page = CreateForm<TNodePieceworkViewForm>();
        Page->resize(900, 600);
        Page->show();
        Page->OnNodeUpdated = [this](TNodeViewForm&) {
            ++Updates;
        };
    }
    void TearDown() override
    {
        // The page holds a reference to its node, so it goes before the base fixture takes the
        // model down.
        Page.reset();
        DemoFolderTest::TearDown();
    }
    // The probe line turns the catalogue number into a subject: once it has the project and the
    // number, its Subject() is handed to a second line with the quantity 3. Only that second line
    // joins the tree; the probe is dropped on return.
    void AddLabour(TAbacusNode* Parent)
    {
        auto Probe = InstantCreate<TLine>();
        Probe->SetProject(Project.get());
        Probe->SetNumber(LabourNumber);
        auto Line = InstantCreate<TLine>();
        Line->SetSubject(Probe->Subject());
        Line->SetQuantity(3);
        Parent->Add(Line.get());
    }
    void Show(TAbacusNode* Node)
    {
        Page->SetNode(Node);
        Page->Refresh();
        // Called explicitly so that a test can read the enabled state of the actions right after
        // Show.
        Page->UpdateActions();
    }
    TPieceworkModel& Rows() const { return Page->Items(); }
    // Returns the first row with this name, or -1 when there is none, so callers check the result
    // before using it as an index.
    int RowOf(const QString& Name) const
    {
        for (int Row = 0; Row < Rows().rowCount(); ++Row)
            if (Rows().ItemAt(Row)->Name() == Name)
                return Row;
        return -1;
    }
    // Finds the first user row by its kind, not its caption; -1 when the sheet has none.
    int ExtraWorkRow() const
    {
        for (int Row = 0; Row < Rows().rowCount(); ++Row)
            if (Rows().ItemAt(Row)->IsExtraWorkRow())
                return Row;
        return -1;
    }
    QVariant Cell(int Row, int Column, int Role = Qt::DisplayRole) const
    {
        return Rows().index(Row, Column).data(Role);
    }
    void Choose(int Index)
    {
        QComboBox* Combo = Page->EnvironmentTypePicker()->EnvironmentTypeEdit;
        Combo->setCurrentIndex(Index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is emitted here to imitate a pick from the list.
        Q_EMIT Combo->activated(Index);
    }

    std::unique_ptr<TNodePieceworkViewForm> Page;
    int Updates = 0;
};

TEST_F(PieceworkViewTest, AFolderShowsItsSheetWithTheCellRulesAndAModuleLineItsContentReadOnly)
{
    // The tester follows the model's signals from here on, so it is created before the first Show
    // to cover the filling, switching and emptying of the sheet.
    QAbstractItemModelTester Tester(&Rows());
    Show(Folder.get());
    ASSERT_TRUE(Page->InfoPanel()->isVisibleTo(Page.get()));
    const int Payment = RowOf(u"Evt. regulering af betalingsfaktor"_s);
    const int Adjusted = RowOf(u"Arbejdstid inkl. regulering"_s);
    const int Extra = RowOf(u"Evt. brugerdefineret betaling"_s);
    const int Basis = RowOf(u"Akkordgrundlag"_s);
    // Besides the order this rules out a missing row: Payment must be at least 0 and each later
    // index greater than the one before, so a -1 anywhere fails.
    ASSERT_TRUE(Payment >= 0 && Adjusted > Payment && Extra > Adjusted && Basis > Extra)
        << Rows().rowCount();
    EXPECT_GT(Rows().ItemAt(Basis)->Price(), 0);
    // A total row: its variant's colour, a blank factor and "Tid", nothing typed in.
    EXPECT_EQ(Cell(Adjusted, TPieceworkModel::coName, Qt::BackgroundRole).value<QColor>(),
              ColorFromBgr(0xD6D6EB));
    EXPECT_EQ(Cell(Basis, TPieceworkModel::coPrice, Qt::BackgroundRole).value<QColor>(),
              ColorFromBgr(0xD6EBEB));
    EXPECT_TRUE(Cell(Adjusted, TPieceworkModel::coFactor).toString().isEmpty());
    // An invalid value means the cell has no check box at all, unlike the extra-work row below,
    // whose box exists and is unchecked.
    EXPECT_FALSE(Cell(Adjusted, TPieceworkModel::coIsTimeAdjustment, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(Cell(Adjusted, TPieceworkModel::coHours).toString().isEmpty());
    // The payment-factor row: a shaded name, its amount not typed in.
    EXPECT_EQ(Cell(Payment, TPieceworkModel::coName, Qt::BackgroundRole).value<QColor>(),
              ColorFromBgr(0xE0E0E0));
    EXPECT_EQ(Cell(Payment, TPieceworkModel::coPrice, Qt::BackgroundRole).value<QColor>(),
              ColorFromBgr(0xF0F0F0));
    // The payment-factor row takes its factor only; the extra-work row every value, its time
    // blank while it is no time adjustment.
    const auto Editable = [this](int Row, int Column) {
        // The item flags are what a Qt view consults before it opens an editor, so this asks the
        // same question as the grid.
        return Rows().flags(Rows().index(Row, Column)).testFlag(Qt::ItemIsEditable);
    };
    EXPECT_TRUE(Editable(Payment, TPieceworkModel::coFactor));
    EXPECT_FALSE(Editable(Payment, TPieceworkModel::coPrice));
    EXPECT_FALSE(Editable(Adjusted, TPieceworkModel::coFactor));
    EXPECT_TRUE(Editable(Extra, TPieceworkModel::coPrice));
    EXPECT_TRUE(Cell(Extra, TPieceworkModel::coHours).toString().isEmpty());
    EXPECT_EQ(Cell(Extra, TPieceworkModel::coIsTimeAdjustment, Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(Cell(Extra, TPieceworkModel::coName, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(Page->AddCustomPieceworkItemAction()->isEnabled());

    // The folder turned into a module line: its content's sheet, nothing to type in.
    auto Module = InstantCreate<TModule>();
    Module->SetNumber(u"M1"_s);
    Project->AddSubject(Module.get());
    // The labour goes into the module's content, not under the line. The line merely refers to the
    // module as its subject, so the page has to follow that reference to find a folder to show.
    AddLabour(Module->GetContent());
    auto Line = InstantCreate<TLine>();
    Line->SetSubject(Module.get());
    Project->Add(Line.get());
    Show(Line.get());
    EXPECT_EQ(Page->Folder(), Module->GetContent());
    ASSERT_GT(RowOf(u"Akkordgrundlag"_s), 0);
    // Every cell is tried, including the factor and price cells that could be edited in the
    // ordinary folder above.
    for (int Row = 0; Row < Rows().rowCount(); ++Row)
        for (int Column = 0; Column < TPieceworkModel::coCount; ++Column)
            EXPECT_FALSE(Editable(Row, Column)) << Row << ',' << Column;
    EXPECT_FALSE(Page->AddCustomPieceworkItemAction()->isEnabled());
    EXPECT_FALSE(Page->RemoveAllCustomPieceworkItemsAction()->isEnabled());
    EXPECT_FALSE(Page->EnvironmentTypePicker()->EnvironmentTypeEdit->isEnabled());
    EXPECT_TRUE(Page->LabourHourPriceEdit()->isReadOnly());

    // A plain line has no sheet.
    Show(Module->GetContent()->GetNodes(0));
    // The node shown is the labour line added to the content above. It is neither a folder nor a
    // module line, so the model is emptied and the panel hidden.
    EXPECT_EQ(Rows().rowCount(), 0);
    EXPECT_FALSE(Page->InfoPanel()->isVisibleTo(Page.get()));
}

TEST_F(PieceworkViewTest, UserRowsAreTypedAddedAndRemovedButTheLastOneStays)
{
    Show(Folder.get());
    const int Extra = ExtraWorkRow();
    ASSERT_GE(Extra, 0);
    // Removal depends on the grid's current row, so the user row is made current before the
    // actions are updated.
    Page->ItemsGrid()->setCurrentIndex(Rows().index(Extra, 0));
    Page->UpdateActions();
    EXPECT_FALSE(Page->RemoveCustomPieceworkItemAction()->isEnabled()) << "a single user row";
    // Kept as the baseline: the basis has to rise above it with a typed factor and return to it
    // when all user rows are removed.
    const double Basis = Page->Sheet()->BasisRow()->Price();

    // A typed factor links the row to an item of the folder and raises the basis.
    EXPECT_FALSE(Rows().setData(Rows().index(Extra, TPieceworkModel::coFactor), u"mange"_s));
    // Text that is no number is refused, and the refusal must not leave an item behind in the
    // folder.
    EXPECT_EQ(Folder->ExtraWorkItemCount(), 0);
    ASSERT_TRUE(Rows().setData(Rows().index(Extra, TPieceworkModel::coFactor), u"10"_s));
    EXPECT_EQ(Folder->ExtraWorkItemCount(), 1);
    EXPECT_EQ(Cell(Extra, TPieceworkModel::coFactor, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_GT(Page->Sheet()->BasisRow()->Price(), Basis);
    EXPECT_TRUE(Page->Modified());
    // At least one notification is required; the test does not fix how many a single edit sends.
    EXPECT_GE(Updates, 1);

    // "Tid" makes its time count.
    Page->ItemsGridCellClick(Rows().index(Extra, TPieceworkModel::coIsTimeAdjustment));
    // The click turned the box from unchecked to checked. The hours cell, blank as long as the row
    // was no time adjustment, now has a text.
    EXPECT_EQ(Cell(Extra, TPieceworkModel::coIsTimeAdjustment, Qt::CheckStateRole), Qt::Checked);
    EXPECT_TRUE(Folder->ExtraWorkItem(0)->IsTimeImpacting());
    EXPECT_FALSE(Cell(Extra, TPieceworkModel::coHours).toString().isEmpty());

    // The typed factor already gave the first user row its item, so adding one makes two items and
    // two user rows.
    Page->AddCustomPieceworkItemActionExecute();
    EXPECT_EQ(Folder->ExtraWorkItemCount(), 2);
    EXPECT_EQ(Page->Sheet()->UserRowCount(), 2);
    // The new row is inserted right below the first one and becomes current, ready to be removed
    // again.
    EXPECT_EQ(Page->ItemsGrid()->currentIndex().row(), Extra + 1);
    Page->UpdateActions();
    EXPECT_TRUE(Page->RemoveCustomPieceworkItemAction()->isEnabled());
    Page->RemoveCustomPieceworkItemActionExecute();
    EXPECT_EQ(Folder->ExtraWorkItemCount(), 1);
    EXPECT_EQ(Page->Sheet()->UserRowCount(), 1);

    Page->UpdateActions();
    Page->RemoveAllCustomPieceworkItemsActionExecute();
    EXPECT_EQ(Folder->ExtraWorkItemCount(), 0);
    // Compared with a tolerance of half a hundredth, since the price is recalculated in floating
    // point.
    EXPECT_NEAR(Page->Sheet()->BasisRow()->Price(), Basis, 0.005);
}

TEST_F(PieceworkViewTest, TheBuildingTypeChosenAgainChangesNothingAndAnotherTakesEffect)
{
    Show(Folder.get());
    ASSERT_TRUE(Page->EnvironmentTypePicker()->HasEnvironmentTypes());
    Choose(1);
    // Asserted rather than expected, because the next line dereferences the type.
    ASSERT_NE(Folder->GetEnvironmentType(), nullptr);
    EXPECT_EQ(Folder->GetEnvironmentType()->FullName(), u"Bolig, Normale forhold"_s);
    EXPECT_GE(Updates, 1);
    EXPECT_NE(Page->EnvironmentalAdditionEdit()->text(), u"0,00%"_s);
    // The flag is cleared and the count noted, so the second Choose(1) can be seen to change
    // nothing: same count, still unmodified, same type.
    Page->SetModified(false);
    const int Before = Updates;
    Choose(1);
    EXPECT_EQ(Updates, Before);
    EXPECT_FALSE(Page->Modified());
    EXPECT_EQ(Folder->GetEnvironmentType()->FullName(), u"Bolig, Normale forhold"_s);

    // Custom factors from the supplement editor become the folder's own, shown in blue.
    Page->EnvironmentTypePicker()->SetCustomFactors(5, 6, 0);
    EXPECT_TRUE(Folder->HasOwnTimeFactors());
    // The first argument of SetCustomFactors, 5, arrives as the workplace factor.
    EXPECT_DOUBLE_EQ(Folder->GetWorkplaceTimeFactor(), 5);
    EXPECT_EQ(Page->WorkplaceFactorEdit()->palette().color(QPalette::Text), QColor(Qt::blue));
    Page->EnvironmentTypePicker()->ClearCustomFactors();
    EXPECT_FALSE(Folder->HasOwnTimeFactors());
}

TEST_F(PieceworkViewTest, TheLabourHourPriceIsTypedUnlessTheProjectIsLabourOnly)
{
    Show(Folder.get());
    QLineEdit* Price = Page->LabourHourPriceEdit();
    ASSERT_FALSE(Price->isReadOnly());
    // Two rounds on the same field. "mange" is no number, so the folder keeps the price it had,
    // which was read into the list before anything was typed. "512,5" uses the decimal comma and
    // gives 512.5. In both rounds the field is rewritten with the folder's price in two decimals,
    // so refused text does not stay visible.
    for (const auto& [Typed, Expected] :
         {std::pair{u"mange"_s, Folder->GetLabourHourPrice()}, std::pair{u"512,5"_s, 512.5}}) {
        Price->setText(Typed);
        // Setting the text alone does not commit it; the exit handler reads the field and passes
        // the price on.
        Page->LabourHourPriceEditExit();
        EXPECT_DOUBLE_EQ(Folder->GetLabourHourPrice(), Expected) << Typed.toStdString();
        EXPECT_EQ(Price->text(), FormatFloat(u",0.00", Expected));
    }
    EXPECT_EQ(Price->palette().color(QPalette::Text), QColor(Qt::blue));

    Project->MarkLabourOnly();
    // The page moves to the project itself. Price still points to the same edit field, which now
    // has to be read-only on a grey base.
    Show(Project.get());
    EXPECT_TRUE(Price->isReadOnly());
    EXPECT_EQ(Price->palette().color(QPalette::Base), ColorFromBgr(0xD8D8D8));
}

TEST_F(PieceworkViewTest, BelowSixHundredPixelsTheTimeFactorsGiveWay)
{
    Show(Folder.get());
    // The widths go wide, narrow, wide, so the panel must come back as well as disappear: 560 lies
    // below the limit of 600, 700 above it.
    for (const auto& [Width, Shown] : {std::pair{900, true}, std::pair{560, false}, std::pair{700, true}}) {
        Page->resize(Width, 600);
        // Lets the resize and the layout changes it causes take effect before the panels are
        // measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(Page->EnvironmentTypeDetailPanel()->isVisibleTo(Page.get()), Shown) << Width;
        EXPECT_GE(Page->RightInfoPanel()->width(), 137);
    }
}

} // namespace
