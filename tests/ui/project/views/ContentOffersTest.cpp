#include "ui/project/views/ContentFixture.h"

#include "ui/project/views/ExtrasEditForm.h"

#include "Common/Agents/ExtrasCandidate.h"
#include "Common/Model/catalogue/Product.h"
#include "platform/persistence/InstantPart.h"

#include "foundation/forms/ModalHelper.h"
#include "ui/project/dialogs/CheckListEditForm.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>

namespace {

// Answers every "Vælg supplerende emner" while it lives: ticks the first Ticked items and
// confirms, or cancels when Ticked is 0; counts the offers.
class TSupplementalsAnswer
{
public:
    explicit TSupplementalsAnswer(int Ticked = 0)
        : FTicked(Ticked)
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* Dialog = qobject_cast<TCheckListEditForm*>(QApplication::activeModalWidget());
            if (!Dialog || !Dialog->isVisible())
                return;
            ++Offers;
            Caption = Dialog->windowTitle();
            for (int I = 0; I < FTicked && I < Dialog->CheckListBox->count(); ++I)
                Dialog->CheckListBox->item(I)->setCheckState(Qt::Checked);
            (FTicked > 0 ? Dialog->OkButton : Dialog->CancelButton)->click();
        });
        FTimer.start();
    }

    int Offers = 0;
    QString Caption;

private:
    int FTicked;
    QTimer FTimer;
};

// Runs Action on the next modal window but the supplemental subjects, which a
// TSupplementalsAnswer answers.
void WhenOtherModal(std::function<void(QWidget& Modal)> Action)
{
    WhenModal([Action = std::move(Action)](QWidget& Modal) mutable {
        if (qobject_cast<TCheckListEditForm*>(&Modal))
            WhenOtherModal(std::move(Action));
        else
            Action(Modal);
    });
}

// A product of the project's own whose assembly "01" offers a labour line twice as its optional
// extra, and whose supplemental content names the labour item.
class ContentOffersTest : public ContentViewTest
{
protected:
    TAssembly* LocalAssembly(bool Imposed, const QString& Number = u"L1"_s)
    {
        FProduct = InstantCreate<TProduct>();
        FProduct->SetNumber(Number);
        FProduct->SetText(u"Lokal dåse"_s);
        Project->AddSubject(FProduct.get());
        auto Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(u"01"_s);
        FProduct->AddAssembly(Assembly);
        Assembly->SetIsOptionalContentImposed(Imposed);
        AddLabour(Assembly->OptionalContent(), 2);
        AddLabour(static_cast<TAbacusFolder*>(
                      FProduct->AttributeByName(u"SupplementalContent"_s).As<TInstantPart>().Value()),
                  1);
        return Assembly.get();
    }
    void AddLabour(TAbacusFolder* Parent, double Quantity)
    {
        auto Probe = InstantCreate<TLine>();
        Probe->SetProject(Project.get());
        Probe->SetNumber(LabourNumber);
        auto Line = InstantCreate<TLine>();
        Line->SetSubject(Probe->Subject());
        Line->SetQuantity(Quantity);
        Parent->Add(Line.get());
    }
    TLine* AddLineOf(TSubject* Subject)
    {
        auto Line = InstantCreate<TLine>();
        Line->SetSubject(Subject);
        Folder->Add(Line.get());
        return Line.get();
    }
    static QStringList Extras(TLine* Line)
    {
        QStringList Lines;
        for (int Index = 0; Line->HasExtras() && Index < Line->Extras()->GetNodeCount(); ++Index) {
            TAbacusNode* Extra = Line->Extras()->GetNodes(Index);
            Lines << InstantCast<TLine>(Extra)->Subject()->GetNumber() + u'=' +
                         QString::number(Extra->GetQuantity());
        }
        return Lines;
    }

    TInstantPtr<TProduct> FProduct;
};

TEST_F(ContentOffersTest, APostedLineTakesAtOnceOnlyExtrasItsAssemblyImposesWithTheirQuantities)
{
    struct TCase
    {
        bool Imposed;
        bool UseQuantities;
        QStringList Expected;
    };
    const TCase Cases[] = {
        {true, true, {LabourNumber + u"=2"_s}},
        // Offered for a choice in the extras editor, or wanting their quantities typed there:
        // the editor opens, and cancelled it applies nothing.
        {false, true, {}},
        {true, false, {}},
    };
    const TSupplementalsAnswer Declined;
    int Number = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message()
                     << "imposed " << Case.Imposed << ", quantities " << Case.UseQuantities);
        Page.reset();
        Folder->Clear();
        GlobalObjects().GetPreferences().GetUserSettings().FOptionUseExtrasQuantity = Case.UseQuantities;
        TLine* Line = AddLineOf(LocalAssembly(Case.Imposed, u"L%1"_s.arg(++Number)));
        Show(Folder.get());
        Focus(0, u"DisplayQuantity"_s);
        Type(u"3"_s);
        QString Editor;
        if (Case.Expected.isEmpty())
            WhenOtherModal([&Editor](QWidget& Modal) {
                Editor = Modal.windowTitle();
                static_cast<QDialog&>(Modal).reject();
            });
        Page->PostEdits();
        EXPECT_EQ(Line->GetQuantity(), 3);
        EXPECT_EQ(Extras(Line), Case.Expected);
        EXPECT_EQ(Editor, Case.Expected.isEmpty() ? u"Enhedsrelaterede tillægsydelser"_s : QString());
    }
}

// Inserted lines are offered their extras at once, so their own next post offers nothing; a
// cancelled edit forgets that, and the next line posted is offered its extras again.
TEST_F(ContentOffersTest, InsertedLinesTakeTheirExtrasAtOnceAndACancelForgetsThatTheyDid)
{
    GlobalObjects().GetPreferences().GetUserSettings().FOptionUseExtrasQuantity = true;
    const TSupplementalsAnswer Declined;
    TAssembly* Imposed = LocalAssembly(true);
    TLine* Typed = AddLineOf(Imposed);
    Show(Folder.get());
    auto Offered = InstantCreate<TLine>();
    Offered->SetSubject(Imposed);
    Page->InsertLines({Offered}, true);
    auto* Inserted = InstantCast<TLine>(Folder->GetNodes(0));
    ASSERT_NE(Inserted, Typed);
    EXPECT_EQ(Extras(Inserted), QStringList{LabourNumber + u"=2"_s});
    ASSERT_NE(Grid()->Editor(), nullptr);
    QTest::keyClick(Grid()->Editor(), Qt::Key_Escape);
    // A new row started and given up.
    Key(Qt::Key_Insert);
    ASSERT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Insert);
    Key(Qt::Key_Escape);

    Focus(1, u"DisplayQuantity"_s);
    Type(u"3"_s);
    Page->PostEdits();
    EXPECT_EQ(Extras(Typed), QStringList{LabourNumber + u"=2"_s});
}

TEST_F(ContentOffersTest, TheTextShowsTheNoteExtrasAndRelatedLabourIconsWhoseClicksOpenTheirDialogs)
{
    const TSupplementalsAnswer Declined;
    AddLine(Folder.get(), LabourNumber);
    TLine* Line = AddLineOf(LocalAssembly(true));
    Line->Note()->SetText(u"Husk tætning"_s);
    Show(Folder.get());
    EXPECT_EQ(Page->TextIcons(Line),
              (std::vector{TNodeContentViewForm::tiNote, TNodeContentViewForm::tiExtras,
                           TNodeContentViewForm::tiRelatedLabour}));
    EXPECT_TRUE(Page->TextIcons(LineAt(0)).empty());

    Focus(0, u"Number"_s);
    const QRect Text = Grid()->visualRect(Cell(1, u"Text"_s));
    // The note icon opens the note editor, the extras icon the extras editor, both closed here
    // without a change; the related-labour icon offers the supplemental subjects, declined.
    QStringList Opened;
    for (int Slot = 0; Slot < 3; ++Slot) {
        if (Slot < 2)
            WhenOtherModal([&Opened](QWidget& Modal) {
                Opened << Modal.windowTitle();
                static_cast<QDialog&>(Modal).reject();
            });
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          TNodeContentViewForm::TextIconRect(Text, Slot).center());
        EXPECT_EQ(Grid()->currentIndex().row(), 0) << "slot " << Slot;
    }
    // The extras icon offers them for a choice in the extras editor, imposed or not.
    EXPECT_EQ(Opened, (QStringList{u"Note"_s, u"Enhedsrelaterede tillægsydelser"_s}));
    EXPECT_FALSE(Line->HasExtras());
    EXPECT_EQ(Line->Note()->Text(), u"Husk tætning"_s);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Text.topLeft() + QPoint(10, 4));
    EXPECT_EQ(Grid()->currentIndex().row(), 1) << "the text itself is an ordinary cell";
}

TEST_F(ContentOffersTest, TheExtrasEditorStepsThroughItsLinesAndEnterOnTheLastRowGoesToAfslut)
{
    TLine* First = AddLineOf(LocalAssembly(false, u"L1"_s));
    TLine* Second = AddLineOf(LocalAssembly(false, u"L2"_s));
    TExtrasCandidate One(First, true, true);
    TExtrasCandidate Two(Second, true, false);
    struct TCase
    {
        std::vector<TExtrasCandidate*> Candidates;
        bool Selectable;
    };
    for (const TCase& Case : {TCase{{&One}, false}, TCase{{&One, &Two}, true}}) {
        SCOPED_TRACE(Case.Candidates.size());
        auto Editor = CreateForm<TNodeExtrasEditForm>();
        for (TExtrasCandidate* Candidate : Case.Candidates)
            Editor->AddCandidate(Candidate);
        Editor->show();
        QApplication::setActiveWindow(Editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
        Editor->UpdateActions();
        EXPECT_EQ(Editor->CandidateSelector()->isEnabled(), Case.Selectable);
        EXPECT_EQ(Editor->BackButton()->isVisible(), Case.Selectable);
        EXPECT_FALSE(Editor->BackButton()->isEnabled());
        EXPECT_EQ(Editor->ForwardButton()->isEnabled(), Case.Selectable);
        EXPECT_EQ(Editor->OkButton()->text(), u"&Afslut"_s);
        EXPECT_FALSE(Editor->OkButton()->isDefault());
        EXPECT_EQ(Editor->Node(), One.GetCandidates());
        EXPECT_TRUE(Editor->ContentView()->BrowseOnly());
        EXPECT_TRUE(Editor->ContentView()->QuantityMode());
        EXPECT_TRUE(Editor->ContentView()->TopPanel()->isHidden());

        // Enter released on the last row goes to the next line's first row, after the last
        // line to "Afslut".
        TNodeContentViewForm& Page = *Editor->ContentView();
        Page.OnLastRowEntered(Page);
        if (Case.Selectable) {
            EXPECT_EQ(Editor->Node(), Two.GetCandidates());
            Editor->UpdateActions();
            EXPECT_TRUE(Editor->BackButton()->isEnabled());
            EXPECT_FALSE(Editor->ForwardButton()->isEnabled());
            QTest::mouseClick(Editor->BackButton(), Qt::LeftButton);
            EXPECT_EQ(Editor->Node(), One.GetCandidates());
            QTest::mouseClick(Editor->ForwardButton(), Qt::LeftButton);
            Page.OnLastRowEntered(Page);
        }
        EXPECT_TRUE(Editor->OkButton()->hasFocus());
        EXPECT_TRUE(Editor->OkButton()->isEnabled());
    }
}

// One line offered: Enter on its last row goes to "Afslut", a second Enter closes the editor
// and the line takes the quantity typed there.
TEST_F(ContentOffersTest, OneCandidateEnterOnTheLastRowThenEnterAgainAppliesTheTypedQuantity)
{
    GlobalObjects().GetPreferences().GetUserSettings().FOptionUseExtrasQuantity = false;
    TLine* Line = AddLineOf(LocalAssembly(false));
    Show(Folder.get());
    bool Closed = false;
    WhenModal([&Closed](QWidget& Modal) {
        auto& Editor = static_cast<TNodeExtrasEditForm&>(Modal);
        TContentGrid* Rows = Editor.ContentView()->ContentGrid();
        Rows->setFocus();
        Rows->setCurrentIndex(
            Rows->NodeOfRecord(0, Rows->SectionOf(Editor.ContentView()->Column(u"DisplayQuantity"_s))));
        QTest::keyClick(Rows, Qt::Key_Return);
        auto* Typed = qobject_cast<QLineEdit*>(Rows->Editor());
        if (!Typed) {
            ADD_FAILURE() << "no editor opened";
            Editor.reject();
            return;
        }
        Typed->selectAll();
        QTest::keyClicks(Typed, u"4"_s);
        // The key goes down in the editor and comes up in the grid, which has the focus again.
        QTest::keyPress(Typed, Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyRelease(Rows, Qt::Key_Return);
        EXPECT_TRUE(Editor.OkButton()->hasFocus());
        QTest::keyClick(Editor.OkButton(), Qt::Key_Return);
        Closed = !Editor.isVisible();
        if (!Closed)
            Editor.reject();
    });
    EXPECT_TRUE(Page->OfferExtras({Line}, false));
    EXPECT_TRUE(Closed) << Questions().join(u'|').toStdString();
    EXPECT_EQ(Extras(Line), QStringList{LabourNumber + u"=4"_s});
}

// The subjects supplemental to a line are offered, none ticked, after it is posted new or with
// another quantity, when lines are inserted, from its icon and from Ctrl+G; the ticked ones
// become lines after it.
TEST_F(ContentOffersTest, TickedSupplementalSubjectsBecomeLinesAfterTheLine)
{
    // Imposed extras with their quantities apply without their editor.
    GlobalObjects().GetPreferences().GetUserSettings().FOptionUseExtrasQuantity = true;
    TSupplementalsAnswer Ticked(1);
    TAssembly* Mounted = LocalAssembly(true);
    AddLineOf(Mounted);
    AddLine(Folder.get(), {})->SetText(u"Sidst"_s);
    Show(Folder.get());
    const auto Numbers = [this] {
        QStringList Rows;
        for (int I = 0; I < Folder->GetNodeCount(); ++I)
            Rows << (Folder->GetNodes(I)->GetNumber().isEmpty() ? Folder->GetNodes(I)->GetText()
                                                                : Folder->GetNodes(I)->GetNumber());
        return Rows;
    };
    Focus(0, u"DisplayQuantity"_s);
    Type(u"3"_s);
    Page->PostEdits();
    EXPECT_EQ(Ticked.Offers, 1);
    EXPECT_EQ(Ticked.Caption, u"Vælg supplerende emner"_s);
    EXPECT_EQ(Numbers(), (QStringList{u"L101"_s, LabourNumber, u"Sidst"_s}));

    Focus(0, u"Text"_s);
    Page->UpdateActions();
    ASSERT_TRUE(Page->NodeSupplementalsAction()->isEnabled());
    Page->NodeSupplementalsAction()->trigger();
    EXPECT_EQ(Ticked.Offers, 2);
    EXPECT_EQ(Numbers(), (QStringList{u"L101"_s, LabourNumber, LabourNumber, u"Sidst"_s}));

    auto Offered = InstantCreate<TLine>();
    Offered->SetSubject(Mounted);
    Focus(3, u"Number"_s);
    Page->InsertLines({Offered}, true);
    EXPECT_EQ(Ticked.Offers, 3);
    EXPECT_EQ(Numbers(),
              (QStringList{u"L101"_s, LabourNumber, LabourNumber, u"L101"_s, LabourNumber, u"Sidst"_s}));
}

} // namespace
