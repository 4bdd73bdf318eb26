/*
 * Turns the product summary of a small folder into an order and compares its XML with a stored
 * order.xml. One test takes the XML straight from the order, another reads it from the file an
 * upload extension drops into a temporary folder, so both routes must give the same text. SetUp
 * fills the folder before it asks for the summary they start from. The last test shows that a
 * supplier summary cannot become an order.
 */
#include "Common/Summaries/OrderUpload.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryWorld.h"
#include "Common/Summaries/SupplierSummary.h"
#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The file's bytes as text, so that a difference shows readably.
QString ReadAll(const QString& FileName)
{
    QFile File(FileName);
    // A file that does not open fails the test without stopping it; the text then comes back
    // empty.
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return QString::fromUtf8(File.readAll());
}

QString Expected()
{
    return ReadAll(QString::fromUtf8(TEST_DATA_DIR) + u"/order.xml"_s);
}

// Folder "Hal 2" with two of P1 (list 100, net 65 a unit), a free line with an article value
// of 50 ("Diverse") and none of P2.
class OrderUploadTest : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        Sub->SetText(u"Hal 2"_s);
        // The order takes its id from the folder, so a fixed one is needed to match the stored
        // file.
        Sub->SetExternalId(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s);
        AddLine(Sub.get(), P1.get(), 2);
        TLine* Free = AddLine(Sub.get(), nullptr, 1);
        Free->SetText(u"Stige"_s);
        Free->SetArticleValue(50);
        AddLine(Sub.get(), P2.get(), 0);
        Summary = Sub->GetSummary(&TProductSummary::staticMetaObject);
    }
    void TearDown() override
    {
        // The bridge stops before its settings and registry key are removed, and the summary is
        // released before the world it was made from.
        StopExtensionBridge();
        ExtensibilityBridge().SetSettingsProvider({});
        TRegistry Registry;
        Registry.DeleteKey(ProgramRegistryKey() + u"\\Extensions"_s);
        Registry.Flush();
        Summary = nullptr;
        SummaryWorld::TearDown();
    }

    TInstantPtr<TAbacusSummary> Summary;
};

} // namespace

TEST_F(OrderUploadTest, TheOrderOfASmallSummaryAsXml)
{
    TInstantPtr<TOrder> Order = TOrder::Create(*Summary);
    // P1, the free line and P2: a quantity of 0 still gives an order line.
    ASSERT_EQ(Order->LineCount(), 3);
    EXPECT_EQ(Order->GetLine(1)->Text(), u"Diverse"_s);
    EXPECT_EQ(Order->GetLine(1)->Number(), QString()) << "the miscellaneous product has no number";
    Order->SetId(Sub->GetExternalIdEnsured());
    Order->SetTitle(Sub->Caption());
    EXPECT_EQ(Order->Caption(), u": Hal 2"_s);
    EXPECT_EQ(Order->GetAsXML(), Expected());
}

TEST_F(OrderUploadTest, TheStandInBridgeReceivesTheOrder)
{
    QTemporaryDir Drop;
    ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
    LoadExtensions();
    ASSERT_FALSE(Extensions()->GetOrderUploadExtensions().empty());
    TExtension& Orders = *Extensions()->GetOrderUploadExtensions()[0];
    // The temporary folder starts empty, so the one file found there comes from this upload.
    Orders.SetSettings({u"DropFolder="_s + Drop.path()});

    EXPECT_EQ(UploadOrder(Orders, *Summary, *Sub), QString()) << "the stand-in answers nothing";
    const QStringList Files = QDir(Drop.path()).entryList(QDir::Files);
    ASSERT_EQ(Files.size(), 1);
    EXPECT_EQ(ReadAll(Drop.filePath(Files[0])), Expected());
}

TEST_F(OrderUploadTest, AnEntryOfAnotherKindIsRefused)
{
    TInstantPtr<TAbacusSummary> Suppliers = Sub->GetSummary(&TSupplierSummary::staticMetaObject);
    EXPECT_THROW(TOrder::Create(*Suppliers), Exception);
}
