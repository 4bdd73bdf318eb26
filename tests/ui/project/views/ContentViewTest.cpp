/*
 * Drives a folder's content page through its grid with key presses, and checks the page's dataset,
 * the folder's nodes and what the cells show. Most tests fill the folder first, call Show to put
 * it on the page, then move with Focus and act with Key, or type new rows with TypeNewNumber and
 * TypeLines. Answers are given to User before the key that raises the question, and Questions()
 * then tells what was asked. A row being entered counts in ContentExposer before it is a node of
 * Folder, so record count, dataset state and node count are checked apart. One test sets Hosted to
 * a page inside a whole project view.
 */
#include "ui/project/views/ContentFixture.h"

#include <QDialog>

namespace {

// ---- typing numbers: the main road

TEST_F(ContentViewTest, ABareProductNumberOffersItsAssembliesAndTheChoiceBecomesTheSubject)
{
    Show(Folder.get());
    // Cancelled, the row goes.
    User.AnswerText(std::nullopt);
    TypeNewNumber(MountedProduct);
    // Lets work the page may have queued during the typing finish before its state is read.
    QApplication::processEvents();
    const QStringList Asked = Questions();
    ASSERT_EQ(Asked.size(), 1) << Asked.join(u'\n').toStdString();
    ASSERT_TRUE(Asked[0].startsWith(u"choose: "_s)) << Asked[0].toStdString();
    // The log ends with the choices in brackets. Of "choose: ... [a|b|c]", mid drops all up to and
    // including the bracket, chopped(1) drops the closing one, and split leaves a, b and c.
    const QStringList Offered = Asked[0].mid(Asked[0].indexOf(u'[') + 1).chopped(1).split(u'|');
    EXPECT_EQ(Offered.size(), 3) << Asked[0].toStdString();
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Browse);
    EXPECT_EQ(Page->ContentExposer().RecordCount(), 0);

    // The answer is the text exactly as it was offered. The second choice is the assembly with
    // code 02, and value(1) gives an empty string instead of failing should the list be shorter.
    User.AnswerText(Offered.value(1));
    TypeNewNumber(MountedProduct);
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Describe(Line->Subject()), MountedProduct + u"/02"_s);
}

// With the two-digit code the number names one assembly, so unlike the bare product number it
// raises no question.
TEST_F(ContentViewTest, NumberAndCodeGiveTheAssemblyAtOnceAndEnterMovesOn)
{
    Show(Folder.get());
    TypeNewNumber(MountedProduct + u"03"_s);
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Describe(Line->Subject()), MountedProduct + u"/03"_s);
    // The text has no Tab stop: the quantity is next.
    EXPECT_EQ(Page->Column(u"DisplayQuantity"_s), Grid()->FocusedColumn());
    Type(u"4"_s);
    // Tabs through the remaining stops until a second record appears, the new row that follows the
    // posted one. The assertion ends the test if the focus comes round to Number with the row
    // still unposted, where the loop would otherwise go on for good.
    while (Page->ContentExposer().RecordCount() < 2 && Grid()->FocusedColumn()) {
        ASSERT_NE(Grid()->FocusedColumn()->FieldName(), u"Number"_s);
        Key(Qt::Key_Tab);
    }
    // The posted new row is followed by a new one.
    ASSERT_EQ(Folder->GetNodeCount(), 1);
    EXPECT_EQ(LineAt(0)->GetQuantity(), 4);
    // The open row is a record of the page but not yet a node of the folder, so one node stands
    // beside two records.
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Insert);
    EXPECT_EQ(Page->Column(u"Number"_s), Grid()->FocusedColumn());
}

TEST_F(ContentViewTest, DownStartsTheNextLineAfterTheLastAndEnterMovesThroughIt)
{
    Show(Folder.get());
    // Each pair is a number and a quantity, and the lines land in the folder in typing order, so
    // nodes 0 to 2 answer to the three pairs.
    TypeLines({{MountedProduct + u"01"_s, u"6"_s}, {u"100202000076503"_s, u"2"_s}, {LabourNumber, u"25"_s}});
    ASSERT_EQ(Folder->GetNodeCount(), 3);
    EXPECT_EQ(LineAt(0)->GetQuantity(), 6);
    EXPECT_EQ(LineAt(1)->GetQuantity(), 2);
    EXPECT_EQ(LineAt(2)->GetQuantity(), 25);
    // The empty row that followed the last line is gone.
    EXPECT_EQ(Page->ContentExposer().RecordCount(), 3);
}

TEST_F(ContentViewTest, ALabourNumberGivesTheLabourLine)
{
    Show(Folder.get());
    TypeNewNumber(LabourNumber);
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    // Describe tells the kind of subject too: an assembly reads as product, slash and code, a
    // labour or a plain product as its class name and number. A subject of the wrong kind
    // therefore fails even if its number is right.
    EXPECT_EQ(Describe(Line->Subject()), u"TLabour:"_s + LabourNumber);
    // Only the number was typed, so the text shown must come from the labour itself.
    EXPECT_EQ(Shown(0, u"Text"_s), u"Træk af kabel i rør, pr. m"_s);
}

// A number typed as the page shows it gives the line its digits give.
TEST_F(ContentViewTest, ANumberTypedAsThePageShowsItGivesItsLine)
{
    Show(Folder.get());
    // A number not read would open the subject wizard.
    bool Asked = false;
    // A modal dialog runs its own event loop and would hold up the typing below. The timer still
    // fires inside that loop, so every 50 ms it looks for such a dialog, notes it in Asked and
    // rejects it, and the test fails instead of hanging.
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&Asked] {
        if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            Asked = true;
            Dialog->reject();
        }
    });
    Watch.start(50);
    // The dots only group the digits: 10.02010.000541.03 reads as 100201000054103, the mounted
    // product with code 03, and 101100.000003 as 101100000003, the labour. The rows then show the
    // dotted form again.
    TypeLines({{u"10.02010.000541.03"_s, u"2"_s}, {u"101100.000003"_s, u"3"_s}});
    EXPECT_FALSE(Asked);
    EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'\n').toStdString();
    ASSERT_EQ(Folder->GetNodeCount(), 2);
    EXPECT_EQ(Describe(LineAt(0)->Subject()), MountedProduct + u"/03"_s);
    EXPECT_EQ(Shown(0, u"Number"_s), u"10.02010.000541.03"_s);
    EXPECT_EQ(Describe(LineAt(1)->Subject()), u"TLabour:"_s + LabourNumber);
    EXPECT_EQ(Shown(1, u"Number"_s), u"101100.000003"_s);
}

// A product without assemblies asks how it is mounted; the dialog's options decide the line.
TEST_F(ContentViewTest, AProductWithoutAssembliesIsMountedAsTheUserChooses)
{
    Show(Folder.get());
    // The handler is in place before the number is typed, because the dialog opens and is answered
    // while that input is still being handled.
    AnswerMissingAssembly([](TMissingAssemblyForm& Form) {
        EXPECT_FALSE(Form.ExistingAssemblyPanel()->isVisible());
        // Without assemblies of its own it borrows another product's, once one is found.
        EXPECT_TRUE(Form.OptionButton(TMissingAssemblyForm::moReuse)->isChecked());
        EXPECT_FALSE(Form.OkButton()->isEnabled());
        // Mounting with nothing needs no further choice, so OK becomes available. Without this
        // step the click below would do nothing, as a disabled button ignores it.
        Form.ChooseOption(TMissingAssemblyForm::moNone);
        Form.OkButton()->click();
    });
    TypeNewNumber(CableProduct);
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Describe(Line->Subject()), u"TProduct:"_s + CableProduct);

    // Drops the unposted row of the first round, so that the same number can be typed again on a
    // new one.
    Key(Qt::Key_Escape);
    AnswerMissingAssembly([](TMissingAssemblyForm& Form) {
        // findText gives -1 when no entry reads exactly so. The type's leading 04 comes back as
        // the code of the line's subject, CableProduct/04.
        const int Index = Form.NewAssemblyTypeEdit()->findText(u"04 Loft"_s);
        ASSERT_GE(Index, 0);
        Form.ChooseOption(TMissingAssemblyForm::moNew);
        Form.NewAssemblyTypeEdit()->setCurrentIndex(Index);
        Form.NewAssemblyLabourTimeEdit()->setText(u"12"_s);
        Form.OkButton()->click();
    });
    TypeNewNumber(CableProduct);
    Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Describe(Line->Subject()), CableProduct + u"/04"_s);
    // The new assembly is the project's own, on a local copy of the product.
    EXPECT_EQ(Line->Subject()->GetProject(), Project.get());
    EXPECT_NE(Project->FindLocalSubject(CableProduct), nullptr);
}

// A project's own product under a catalogue number: a number with a code offers each product's
// assembly of that code, and the choice becomes the line's subject.
TEST_F(ContentViewTest, AnAmbiguousNumberWithACodeOffersEachProductsAssemblyOfThatCode)
{
    // This helper line reads the number while the project has no product of its own under it, so
    // its subject is the catalogue's assembly. It has to be fetched before Local is added below,
    // after which the same number is ambiguous.
    auto Probe = InstantCreate<TLine>();
    Probe->SetProject(Project.get());
    Probe->SetNumber(MountedProduct + u"01"_s);
    TInstantPtr<TAssembly> Catalogue(InstantCast<TAssembly>(Probe->Subject()));
    ASSERT_NE(Catalogue, nullptr);
    auto Local = InstantCreate<TProduct>();
    Local->SetNumber(MountedProduct);
    Local->SetText(Catalogue->Element()->GetText());
    Project->AddSubject(Local.get());
    // Local gets code 02 as well, though only 01 is typed. The question must leave 02 out, which
    // shows that the offers are picked by code.
    for (const QString& Code : {u"01"_s, u"02"_s}) {
        auto Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(Code);
        Local->AddAssembly(Assembly);
    }
    // Builds a choice as the question words it: display number, a space, then the caption. The
    // same text serves as the answer and in the expected question.
    const auto Text = [](TSubject* Subject) -> QString {
        return Subject->GetDisplayNumber() + u' ' + Subject->Caption();
    };
    Show(Folder.get());
    User.AnswerText(Text(Catalogue.get()));
    TypeNewNumber(MountedProduct + u"01"_s);
    // The project's own assembly is offered first and the catalogue's second. The answer is the
    // second, so a page that simply took the first offer would fail below.
    EXPECT_EQ(Questions(),
              QStringList{u"choose: Vælg emne: Vælg emne for \"%1\" [%2|%3]"_s.arg(
                  MountedProduct + u"01"_s, Text(Local->FindAssembly(u"01"_s)), Text(Catalogue.get()))});
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    // Compared by pointer, since both candidates have the same product number and code.
    EXPECT_EQ(Line->Subject(), Catalogue.get());
}

// Differs from a cancelled choice of assembly, which takes the row away: here the row stays in
// Insert without a subject, and its editor stays open on the Number column so that the number can
// be corrected.
TEST_F(ContentViewTest, CancellingTheMissingAssemblyKeepsTheRowOpen)
{
    Show(Folder.get());
    AnswerMissingAssembly([](TMissingAssemblyForm& Form) { Form.CancelButton()->click(); });
    TypeNewNumber(CableProduct);
    QApplication::processEvents();
    auto* Line = InstantCast<TLine>(Page->CurrentNode());
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Line->Subject(), nullptr);
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Insert);
    // The number stays in its editor as it was typed.
    auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->text(), CableProduct);
    EXPECT_EQ(Grid()->currentIndex().column(), Section(u"Number"_s));
}

// ---- display

TEST_F(ContentViewTest, FootersShowTheShownNodesOwnValuesNotTheColumnsSum)
{
    // A free line of 10.00 a unit, three times: the row shows its unit price, the folder's own
    // unit price counts the three.
    TLine* Free = AddLine(Folder.get(), {}, 3);
    Free->SetText(u"Særlig montage"_s);
    Free->SetArticleValue(10);
    AddLine(Folder.get(), {})->SetText(u"Bemærk: adgang via kælder"_s);
    Show(Folder.get());
    EXPECT_EQ(Shown(0, u"DisplayArticleListPrice"_s), u"10,00"_s);
    // Adding up the shown cells would give 10,00, as the text line's cell is empty. The folder's
    // own figure is 10 times 3.
    EXPECT_EQ(Footer(u"DisplayArticleListPrice"_s), u"30,00"_s);
    EXPECT_EQ(Footer(u"Total.Article.List"_s), u"30,00"_s);
    // A text line shows empty price cells.
    EXPECT_EQ(Shown(1, u"DisplayArticleListPrice"_s), QString());
    EXPECT_EQ(Shown(1, u"Price.Sum.Gross"_s), QString());
    EXPECT_EQ(Shown(1, u"Text"_s), u"Bemærk: adgang via kælder"_s);
}

TEST_F(ContentViewTest, TheTimeFootersShowTheFoldersOwnTimes)
{
    AddLine(Folder.get(), LabourNumber, 10);
    Show(Folder.get());
    for (const QString& Field :
         {u"DisplayLabourTimeLevel0Text"_s, u"DisplayLabourTimeLevel1Text"_s,
          u"DisplayTotalLabourTimeLevel0Text"_s, u"DisplayTotalLabourTimeLevel2Text"_s}) {
        // Reads the same property from the folder as the reference, so no times are fixed here.
        // The check for an empty text keeps two blanks from passing as equal.
        const QString Own = TInstantPropertyPath(Field).Read(Folder.get()).toString();
        EXPECT_FALSE(Own.isEmpty()) << Field.toStdString();
        EXPECT_EQ(Footer(Field), Own) << Field.toStdString();
    }
    // The folder's unit time counts the ten metres; the row's is one metre's.
    EXPECT_NE(Footer(u"DisplayLabourTimeLevel0Text"_s), Shown(0, u"DisplayLabourTimeLevel0Text"_s));
}

TEST_F(ContentViewTest, NotApprovedLinesAreGreyAndMarkedPricesBlue)
{
    TLine* Marked = AddLine(Folder.get(), MountedProduct + u"01"_s);
    Marked->SetIgnoreArticlePrice(true);
    // State 1 is what makes this line count as not approved, so row 1 is the grey one and row 0
    // has the marked price.
    AddLine(Folder.get(), LabourNumber)->SetState(1);
    Show(Folder.get());
    Focus(0, u"Text"_s);
    // Asks the grid how it would draw a cell. Selection is passed as an argument, so no row has to
    // be selected for it.
    const auto Colour = [&](int Row, const QString& Field, bool Selected = false) {
        return Grid()->CellDraw(Cell(Row, Field), Selected, false).TextColor;
    };
    EXPECT_EQ(Colour(1, u"Text"_s), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(Colour(1, u"Text"_s, true), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(Colour(0, u"DisplayUnitName"_s), QColor(Qt::black));
    // The mark colours the article price only: the unit name in the same row stays black. Grey in
    // turn covers the whole of what is checked in row 1, its price included.
    EXPECT_EQ(Colour(0, u"DisplayArticleListPrice"_s), QColor(Qt::blue));
    EXPECT_EQ(Colour(1, u"DisplayArticleListPrice"_s), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(Grid()->CellDraw(Cell(0, u"Price.Sum.Net"_s), false, false).Background, LevelColor(2, 1));
}

// ---- the keys

TEST_F(ContentViewTest, InsertGoesBeforeTheCurrentRowAndEscapeCancelsIt)
{
    AddLine(Folder.get(), LabourNumber);
    Show(Folder.get());
    Focus(0, u"Number"_s);
    Key(Qt::Key_Insert);
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Insert);
    // The new row takes the index of the focused one, 0, and the labour line moves down.
    EXPECT_EQ(Page->ContentExposer().RecNo(), 0);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Browse);
    EXPECT_EQ(Page->ContentExposer().RecordCount(), 1);

    Key(Qt::Key_Insert);
    Type(LabourNumber);
    Type(u"2"_s);
    // Until the edits are posted the typed row is not a node of the folder. The quantity 2 at
    // index 0 then shows that it went in before the old line.
    Page->PostEdits();
    ASSERT_EQ(Folder->GetNodeCount(), 2);
    EXPECT_EQ(LineAt(0)->GetQuantity(), 2);
}

TEST_F(ContentViewTest, CtrlDeleteAsksOnlyForFolders)
{
    AddLine(Folder.get(), LabourNumber);
    AddFolder(Folder.get(), u"Køkken"_s);
    AddFolder(Folder.get(), u"Bad"_s);
    Show(Folder.get());
    std::vector<TAbacusNode*> Deleted;
    Page->OnNodeDeleted = [&](TNodeViewForm&, TAbacusNode* Node) {
        Deleted.push_back(Node);
    };
    // Fetched before the delete, while index 0 is still the line. Afterwards the pointer is only
    // compared with what the page reported.
    TAbacusNode* Line = Folder->GetNodes(0);
    Focus(0, u"Text"_s);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(Questions().isEmpty());
    ASSERT_EQ(Folder->GetNodeCount(), 2);
    EXPECT_EQ(Deleted, std::vector<TAbacusNode*>{Line}) << "the host hears of it";

    User.AnswerConfirm(false);
    // With the line gone, the first folder has moved up to row 0.
    Focus(0, u"Text"_s);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Questions(), QStringList{u"confirm: Slet mappe?"_s});
    EXPECT_EQ(Folder->GetNodeCount(), 2);

    // Questions() gives all that was logged, so the refused question is cleared away before the
    // next one is compared.
    User.Log.clear();
    User.AnswerConfirm(true);
    // Several selected folders raise one question with their count, not one question each.
    Grid()->selectAll();
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Questions(), QStringList{u"confirm: Slet 2 mapper?"_s});
    EXPECT_EQ(Folder->GetNodeCount(), 0);
}

TEST_F(ContentViewTest, AltUpAndDownMoveTheRow)
{
    TLine* First = AddLine(Folder.get(), LabourNumber);
    TFolder* Second = AddFolder(Folder.get(), u"Køkken"_s);
    Show(Folder.get());
    Focus(0, u"Text"_s);
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Folder->GetNodes(0), Second);
    // The moved row stays current, which is why Alt+Up can take it back without a new Focus.
    EXPECT_EQ(Page->CurrentNode(), First);
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Folder->GetNodes(0), First);
}

TEST_F(ContentViewTest, CutAndPasteMoveRowsBeforeARowOrIntoTheFolderAtItsEnd)
{
    TLine* Labour = AddLine(Folder.get(), LabourNumber);
    TFolder* Kitchen = AddFolder(Folder.get(), u"Køkken"_s);
    TFolder* Bath = AddFolder(Folder.get(), u"Bad"_s);
    Show(Folder.get());
    // The order is labour, kitchen, bath. Cutting row 2 and pasting on row 0 gives bath, labour,
    // kitchen, so in the next step the kitchen is row 2.
    Focus(2, u"Text"_s);
    Key(Qt::Key_X, Qt::ControlModifier);
    Focus(0, u"Text"_s);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Folder->GetNodes(0), Bath);
    EXPECT_EQ(Folder->GetNodes(1), Labour);

    // A cut row goes nowhere next to itself, nor into its own content: Paste is not offered.
    Focus(2, u"Text"_s);
    Key(Qt::Key_X, Qt::ControlModifier);
    Page->UpdateActions();
    EXPECT_FALSE(Page->EditPasteAction()->isEnabled());
    // Starts with an empty log, so it holds only what the direct call below raises. That call goes
    // past the disabled action and must still move nothing and report no error.
    TScriptedInteraction Quiet;
    Page->EditPasteActionExecute();
    EXPECT_TRUE(Quiet.Log.filter(u"error"_s).isEmpty()) << Quiet.Log.join(u'|').toStdString();
    EXPECT_EQ(Folder->GetNodes(2), Kitchen);
    // The cut kitchen is now the folder on the page, so a paste here would put it inside itself.
    Show(Kitchen);
    Page->UpdateActions();
    EXPECT_FALSE(Page->EditPasteAction()->isEnabled());
    Show(Folder.get());

    // Copied into an empty folder, the nodes go inside it.
    Focus(1, u"Text"_s);
    // Row 1 is the labour line. It is copied, not cut, so the outer folder keeps its three nodes.
    Key(Qt::Key_C, Qt::ControlModifier);
    Show(Kitchen);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Kitchen->GetNodeCount(), 1);
    EXPECT_EQ(InstantCast<TLine>(Kitchen->GetNodes(0))->GetNumber(), LabourNumber);
    EXPECT_EQ(Folder->GetNodeCount(), 3);
}

TEST_F(ContentViewTest, CtrlEnterTakesThePreviousProductsNumber)
{
    AddLine(Folder.get(), MountedProduct + u"01"_s);
    AddLine(Folder.get(), LabourNumber);
    Show(Folder.get());
    Focus(0, u"Number"_s);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Grid()->Editor(), nullptr) << "the first row has no previous row";
    Focus(1, u"Number"_s);
    Key(Qt::Key_Return, Qt::ControlModifier);
    auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
    ASSERT_NE(Editor, nullptr);
    // The previous line's number is the product with code 01, but only the product's part is taken
    // over. The cursor stands at its end, where a code can be typed on.
    EXPECT_EQ(Editor->text(), MountedProduct);
    EXPECT_EQ(Editor->cursorPosition(), MountedProduct.size());
    QTest::keyClick(Editor, Qt::Key_Escape);
}

TEST_F(ContentViewTest, FlagKeysToggleUniformSelectionsAndMixedOnesShowBothActions)
{
    TLine* A = AddLine(Folder.get(), LabourNumber);
    TLine* B = AddLine(Folder.get(), LabourNumber);
    TLine* C = AddLine(Folder.get(), LabourNumber);
    // C starts out disabled. Once Ctrl+Space has disabled A too, B is the only active one of the
    // three, which makes the selection of all rows mixed.
    C->SetIsDisabled(true);
    Show(Folder.get());
    Focus(0, u"Text"_s);
    Page->UpdateActions();
    EXPECT_FALSE(Page->ActiveToggleAction()->isVisible()) << "offered only where the host asks for it";
    Page->SetShowActiveActions(true);
    Page->SetShowApprovedActions(true);
    Page->UpdateActions();
    EXPECT_TRUE(Page->ActiveToggleAction()->isVisible());
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(A->IsDisabled());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(A->State(), 1);

    Grid()->selectAll();
    Page->UpdateActions();
    EXPECT_FALSE(Page->ActiveToggleAction()->isVisible());
    EXPECT_TRUE(Page->FlagAction(3, 1)->isVisible());
    EXPECT_TRUE(Page->FlagAction(3, 2)->isVisible());
    // With a mixed selection the single toggle gives way to one action for each state. This one
    // makes every selected line active, whatever it was before.
    Page->FlagActionExecute(3, 1);
    EXPECT_FALSE(A->IsDisabled() || B->IsDisabled() || C->IsDisabled());
}

TEST_F(ContentViewTest, CtrlLDissolvesTheFolderAfterItsQuestion)
{
    TFolder* Kitchen = AddFolder(Folder.get(), u"Køkken"_s);
    AddLine(Kitchen, LabourNumber);
    AddLine(Kitchen, LabourNumber);
    Show(Folder.get());
    Focus(0, u"Text"_s);
    User.AnswerConfirm(false);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Questions(), QStringList{u"confirm: Omdan \"Køkken\" til linier?"_s});
    // Refused, the folder stays as one node. Accepted, its two lines take its place and the count
    // goes from 1 to 2.
    EXPECT_EQ(Folder->GetNodeCount(), 1);
    User.AnswerConfirm(true);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Folder->GetNodeCount(), 2);
    EXPECT_NE(InstantCast<TLine>(Folder->GetNodes(0)), nullptr);
}

} // namespace

namespace {

// The page as the project window hosts it, beside the explorer.
TEST_F(ContentViewTest, InTheProjectViewLinesFollowOneAnother)
{
    TProjectViewForm View;
    View.SetProject(Project);
    Hosted = AttachContentPage(View);
    View.resize(1200, 600);
    View.show();
    QApplication::setActiveWindow(&View);
    // Focus and keys need an active window, so nothing is typed before the view has become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&View));
    // The page is not given the folder directly: choosing it in the explorer must bring it there.
    View.Explorer()->setCurrentItem(View.TreeNodeOf(Folder.get()));
    EXPECT_EQ(Hosted->Node(), Folder.get());
    Grid()->setFocus();
    TypeLines({{MountedProduct + u"01"_s, u"6"_s}, {u"100202000076503"_s, u"2"_s}});
    ASSERT_EQ(Folder->GetNodeCount(), 2);
    EXPECT_EQ(LineAt(1)->GetQuantity(), 2);
    // The explorer shows the folder's lines as its own, not as folders.
    EXPECT_EQ(View.TreeNodeOf(Folder.get())->childCount(), 0);
    // View is a local and ends with the test, so the fixture must not go on pointing at the page
    // attached to it.
    Hosted = nullptr;
}

} // namespace

TEST_F(ContentViewTest, EscapeOnTheNewRowAfterAPostedLineDropsItQuietly)
{
    Show(Folder.get());
    TypeNewNumber(LabourNumber);
    Type(u"3"_s);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Questions(), QStringList());
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Browse);
    // The labour line was posted and survives both Escapes; only the open row after it is dropped,
    // and without a question.
    EXPECT_EQ(Folder->GetNodeCount(), 1);
}
