#pragma once

#include "ui/project/views/DemoFolderFixture.h"

#include "ui/project/summaries/NodeSummaryView.h"
#include "ui/project/summaries/SummaryGridView.h"

#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/suppliers/Priority.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// The summary page over a folder of the demo catalogue: materials of the two wholesalers
// (Ravnsborg's in two discount groups, Kattegat's in one) and two labours.
class SummaryPageTest : public DemoFolderTest
{
protected:
    void SetUp() override
    {
        DemoFolderTest::SetUp();
        // Ravnsborg first, then Kattegat: each product is bought from the one that has it.
        QFile Priorities(FPriorityFolder.filePath(u"Test.pri"_s));
        ASSERT_TRUE(Priorities.open(QIODevice::WriteOnly));
        Priorities.write("1100017\r\n1200024\r\n");
        Priorities.close();
        GlobalObjects().SynchronizeData();
        GlobalObjects().GetPriorities().LoadFromFile(Priorities.fileName());
        Folder->SetText(u"Stue"_s);
        for (const auto& [Number, Quantity] : {std::pair{u"1001010000114"_s, 10.0},
                                               {u"1001010000156"_s, 4.0},
                                               {u"1002010000576"_s, 3.0},
                                               {u"1001010000121"_s, 7.0},
                                               {u"1001010000163"_s, 2.0},
                                               {u"101100000003"_s, 2.0},
                                               {u"1001010000114"_s, 5.0}})
            AddLine(Folder.get(), Number, Quantity);
        MakePage();
    }
    // A new page over the folder, showing its grouped materials.
    void MakePage()
    {
        Page.reset();
        Page = CreateForm<TNodeSummaryViewForm>();
        Page->resize(1000, 700);
        Page->SetNode(Folder.get());
        Page->Refresh();
        Page->show();
    }
    void TearDown() override
    {
        Page.reset();
        DemoFolderTest::TearDown();
    }
    static TLine* AddLine(TAbacusNode* Parent, const QString& Number, double Quantity)
    {
        auto Line = InstantCreate<TLine>();
        Parent->Add(Line.get());
        const TInstantPtr<TElement> Element = FindSingleElement(Number, nullptr);
        EXPECT_TRUE(Element) << Number.toStdString();
        Line->SetSubject(Element.get());
        Line->SetQuantity(Quantity);
        return Line.get();
    }
    // Shows the view of a button (1 to 4).
    TSummaryGridViewForm& Show(int Tag)
    {
        Page->ViewButtonClick(Page->ViewButton(Tag));
        return *Page->CurrentView();
    }
    // Lets the edits the grid queued run.
    static void Settle() { QCoreApplication::processEvents(); }

    QTemporaryDir FPriorityFolder;
    std::unique_ptr<TNodeSummaryViewForm> Page;
};
