#include "ui/project/views/ContentFixture.h"

#include "Common/AbacusFolder.h"

namespace {

class ContentInsertionTest : public ContentViewTest
{
protected:
    // A line of the catalogue subject Number, outside every folder, as another window hands it.
    TInstantPtr<TAbacusNode> Offered(const QString& Number, double Quantity)
    {
        // A product without assemblies comes as it is.
        bool& Fix = GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly;
        const bool Fixing = std::exchange(Fix, false);
        auto Probe = InstantCreate<TLine>();
        Probe->SetProject(Project.get());
        Probe->SetNumber(Number);
        Fix = Fixing;
        auto Line = InstantCreate<TLine>();
        Line->SetSubject(Probe->Subject());
        Line->SetQuantity(Quantity);
        return Line;
    }
    QStringList Rows() const
    {
        QStringList Described;
        for (int Index = 0; Index < Folder->GetNodeCount(); ++Index) {
            TAbacusNode* Node = Folder->GetNodes(Index);
            auto* Line = InstantCast<TLine>(Node);
            Described << (Line && Line->Subject() ? Describe(Line->Subject()) : Node->GetText()) + u'=' +
                             QString::number(Node->GetQuantity());
        }
        return Described;
    }
    int MountingsAsked = 0;
    // Per dialog shown: whether a new local assembly could be made.
    QList<bool> NewAssemblyOffered;
    void MountWithoutAssembly(int Times)
    {
        if (Times == 0)
            return;
        AnswerMissingAssembly([this, Times](TMissingAssemblyForm& Form) {
            ++MountingsAsked;
            NewAssemblyOffered << Form.OptionButton(TMissingAssemblyForm::moNew)->isEnabled();
            Form.ChooseOption(TMissingAssemblyForm::moNone);
            Form.OkButton()->click();
            MountWithoutAssembly(Times - 1);
        });
    }
};

// The first line fills the new row being edited, the others follow it; a product that has no
// assembly is mounted first, and so is every product when the lines come without that check.
TEST_F(ContentInsertionTest, LinesFillTheNewRowAndFollowItWithTheirProductsMounted)
{
    struct TCase
    {
        bool FixAssemblies;
        int Asked;
        // A product that has assemblies is mounted with one of them or none.
        QList<bool> NewAssemblyOffered;
    };
    for (const TCase& Case : {TCase{true, 1, {true}}, TCase{false, 2, {true, false}}}) {
        SCOPED_TRACE(Case.FixAssemblies);
        Page.reset();
        Folder->Clear();
        MountingsAsked = 0;
        NewAssemblyOffered.clear();
        AddFolder(Folder.get(), u"Før"_s);
        AddFolder(Folder.get(), u"Efter"_s);
        Show(Folder.get());
        Focus(1, u"Number"_s);
        Key(Qt::Key_Insert);
        ASSERT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Insert);
        MountWithoutAssembly(Case.Asked);
        Page->InsertLines({Offered(LabourNumber, 2), Offered(CableProduct, 3), Offered(MountedProduct, 4)},
                          Case.FixAssemblies);
        QApplication::processEvents();
        EXPECT_EQ(MountingsAsked, Case.Asked);
        EXPECT_EQ(NewAssemblyOffered, Case.NewAssemblyOffered);
        EXPECT_EQ(Rows(), (QStringList{u"Før=1"_s, u"TLabour:"_s + LabourNumber + u"=2"_s,
                                       u"TProduct:"_s + CableProduct + u"=3"_s,
                                       u"TProduct:"_s + MountedProduct + u"=4"_s, u"Efter=1"_s}));
        // The cursor goes to the first of them, the quantity ready to be typed.
        EXPECT_EQ(Page->CurrentNode(), Folder->GetNodes(1));
        ASSERT_NE(Grid()->Editor(), nullptr);
        EXPECT_EQ(Grid()->currentIndex().column(), Section(u"DisplayQuantity"_s));
    }
}

// One line in place of the new row is finished like a typed one: a new row follows it.
TEST_F(ContentInsertionTest, ALineInPlaceOfTheNewRowIsFollowedByANewRow)
{
    AddFolder(Folder.get(), u"Før"_s);
    AddFolder(Folder.get(), u"Efter"_s);
    Show(Folder.get());
    Focus(1, u"Number"_s);
    Key(Qt::Key_Insert);
    Page->InsertLines({Offered(LabourNumber, 2)}, true);
    auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
    ASSERT_NE(Editor, nullptr);
    Editor->selectAll();
    QTest::keyClicks(Editor, u"5"_s);
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Folder->GetNodes(1)->GetQuantity(), 5);
    EXPECT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Insert);
    EXPECT_EQ(Page->ContentExposer().RecNo(), 2);
}

TEST_F(ContentInsertionTest, ACancelledMountingInsertsNothing)
{
    AddLine(Folder.get(), LabourNumber);
    Show(Folder.get());
    AnswerMissingAssembly([](TMissingAssemblyForm& Form) { Form.CancelButton()->click(); });
    Page->InsertLines({Offered(LabourNumber, 2), Offered(CableProduct, 3)}, true);
    QApplication::processEvents();
    EXPECT_EQ(Rows(), QStringList{u"TLabour:"_s + LabourNumber + u"=1"_s});
}

TEST_F(ContentInsertionTest, LinesGoBeforeTheCurrentRowWhichKeepsItsEditOrAtTheEndOfAnEmptyFolder)
{
    Show(Folder.get());
    Page->InsertLines({Offered(LabourNumber, 5)}, true);
    EXPECT_EQ(Rows(), QStringList{u"TLabour:"_s + LabourNumber + u"=5"_s});
    EXPECT_EQ(Page->CurrentNode(), Folder->GetNodes(0));

    // The quantity being typed into the current row stays.
    Page->ContentExposer().Edit();
    Page->ContentExposer().WriteField(*Page->ContentExposer().FindField(u"DisplayQuantity"_s), 9);
    Page->InsertLines({Offered(LabourNumber, 6)}, true);
    EXPECT_EQ(Rows(),
              (QStringList{u"TLabour:"_s + LabourNumber + u"=6"_s, u"TLabour:"_s + LabourNumber + u"=9"_s}));
    EXPECT_EQ(Page->CurrentNode(), Folder->GetNodes(0));
}

TEST_F(ContentInsertionTest, OnlyTheSelectedLinesAreCopiedNotTheFolders)
{
    AddLine(Folder.get(), LabourNumber, 2);
    AddFolder(Folder.get(), u"Bad"_s);
    Folder->Add(Offered(CableProduct, 7).get());
    Show(Folder.get());
    Grid()->selectAll();
    auto Basket = InstantCreate<TFolder>();
    Page->CopySelectedLinesTo(Basket.get());
    ASSERT_EQ(Basket->GetNodeCount(), 2);
    EXPECT_EQ(Describe(InstantCast<TLine>(Basket->GetNodes(1))->Subject()), u"TProduct:"_s + CableProduct);
    EXPECT_EQ(Basket->GetNodes(1)->GetQuantity(), 7);
    EXPECT_NE(Basket->GetNodes(0), Folder->GetNodes(0));
    EXPECT_EQ(Folder->GetNodeCount(), 3);
}

// A new line in the content of a catalogue assembly, edited without the project's actions,
// ignores its material price; in a project's own assembly or in a project it does not.
TEST_F(ContentInsertionTest, NewLinesInACatalogueAssemblysContentIgnoreTheMaterialPrice)
{
    auto Probe = InstantCreate<TLine>();
    Probe->SetProject(Project.get());
    Probe->SetNumber(MountedProduct + u"01"_s);
    TInstantPtr<TSubject> Catalogue(Probe->Subject());
    ASSERT_NE(InstantCast<TAssembly>(Catalogue.get()), nullptr);
    auto LocalProduct = InstantCreate<TProduct>();
    LocalProduct->SetNumber(u"L1"_s);
    Project->AddSubject(LocalProduct.get());
    auto Local = InstantCreate<TAssembly>();
    Local->SetAssemblyCode(u"01"_s);
    LocalProduct->AddAssembly(Local);

    struct TCase
    {
        bool NodeActions;
        TSubject* Owner;
        bool Ignored;
    };
    const TCase Cases[] = {
        {false, Catalogue.get(), true}, {false, Local.get(), false}, {true, Catalogue.get(), false}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Describe(Case.Owner).toStdString());
        Page.reset();
        Show(Folder.get());
        Page->SetShowNodeActions(Case.NodeActions);
        auto Content = InstantCreate<TFolder>();
        Page->ShowContent(Content.get(), Case.Owner);
        EXPECT_EQ(Page->ContentOwner(), Case.Owner);
        Key(Qt::Key_Insert);
        auto* Line = InstantCast<TLine>(Page->CurrentNode());
        ASSERT_NE(Line, nullptr);
        EXPECT_EQ(Line->IgnoreArticlePrice(), Case.Ignored);
        Key(Qt::Key_Escape);
        Page->SetNode(Folder.get());
        EXPECT_EQ(Page->ContentOwner(), nullptr);
    }
}

TEST_F(ContentInsertionTest, EnterThatClosesAnEditorOnTheLastRowIsAnnounced)
{
    for (int Count = 0; Count < 3; ++Count)
        AddLine(Folder.get(), LabourNumber);
    Show(Folder.get());
    int Announced = 0;
    Page->OnLastRowEntered = [&](TNodeContentViewForm&) {
        ++Announced;
    };
    for (const int Row : {0, 2}) {
        SCOPED_TRACE(Row);
        Announced = 0;
        Focus(Row, u"DisplayQuantity"_s);
        Key(Qt::Key_Return);
        ASSERT_NE(Grid()->Editor(), nullptr);
        EXPECT_EQ(Announced, 0) << "the Enter that opened the editor";
        // The key is let go where the focus is once the editor has closed.
        QTest::keyPress(Grid()->Editor(), Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyRelease(Grid(), Qt::Key_Return);
        EXPECT_EQ(Announced, Row == 2 ? 1 : 0);
        // Without an editor opened since, Enter is no news.
        QTest::keyRelease(Grid(), Qt::Key_Return);
        EXPECT_EQ(Announced, Row == 2 ? 1 : 0);
    }
}

} // namespace
