/*
 * Loads, reorders and saves the supplier priority list on real files, with a user database that
 * knows two suppliers. The list resolves each number through the lookup that MakeList gives it, so
 * FUser has to live as long as the list. The tests compare raw bytes, because both the line
 * endings and the moment of saving matter.
 */
#include "Common/Model/suppliers/Priority.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantSQLite.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class Priority : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        FUser = std::make_unique<TUserDataContext>(nullptr, PathOf(u"Quorva.prvdb"_s), false);
        FUser->Connect();
        for (const QString& Id : {u"1100017"_s, u"1200024"_s}) {
            TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>(FUser->Connector());
            Supplier->SetId(Id);
            Supplier->Store();
        }
    }

    std::unique_ptr<TPriority> MakeList()
    {
        return std::make_unique<TPriority>([this](const QString& Id) { return FUser->FindSupplier(Id); });
    }

    void WriteFile(const QByteArray& Bytes)
    {
        QFile File(PathOf(u"Quorva.pri"_s));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Bytes);
    }

    // A missing file reads as empty, so this can't tell the two apart.
    QByteArray ReadFile()
    {
        QFile File(PathOf(u"Quorva.pri"_s));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    QStringList Ids(const TPriority& List)
    {
        QStringList Result;
        for (int I = 0; I < List.Count(); ++I)
            Result.append(List.Items(I)->Id());
        return Result;
    }

    std::unique_ptr<TUserDataContext> FUser;
};

TEST_F(Priority, ANumberOfNoSupplierIsDroppedWhenTheListIsSaved)
{
    // Mixed line endings on purpose: both are read, and saving writes CR LF throughout.
    WriteFile("1200024\r\n4242424\n1100017\n");
    auto List = MakeList();
    List->LoadFromFile(PathOf(u"Quorva.pri"_s));
    EXPECT_EQ(Ids(*List), QStringList({u"1200024"_s, u"1100017"_s}));
    // Dropping the unknown number does not count as a change, yet an explicit SaveToFile still
    // writes the shorter list.
    EXPECT_FALSE(List->Modified());
    List->SaveToFile();
    EXPECT_EQ(ReadFile(), "1200024\r\n1100017\r\n");
}

TEST_F(Priority, MovesChangeTheOrderAndAreSavedWhenTheListGoes)
{
    WriteFile("1200024\n1100017\n");
    auto List = MakeList();
    List->LoadFromFile(PathOf(u"Quorva.pri"_s));
    int Changes = 0;
    List->OnChange = [&](TPriority&) {
        ++Changes;
    };
    TSupplier* First = List->Items(0);
    // A move past either end returns -1 and must neither mark the list as modified nor call
    // OnChange.
    EXPECT_EQ(List->MoveUp(First), -1);
    EXPECT_EQ(List->MoveDown(List->Items(1)), -1);
    EXPECT_FALSE(List->Modified());
    EXPECT_EQ(Changes, 0);
    // A move that succeeds returns the new index, here from 0 to 1.
    EXPECT_EQ(List->MoveDown(First), 1);
    EXPECT_TRUE(List->Modified());
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(ReadFile(), "1200024\n1100017\n") << "saved only when the list goes";
    // Destroying a modified list writes it to the file it was loaded from.
    List.reset();
    EXPECT_EQ(ReadFile(), "1100017\r\n1200024\r\n");
}

TEST_F(Priority, AMissingFileGivesAnEmptyListThatRemembersItsName)
{
    auto List = MakeList();
    List->LoadFromFile(PathOf(u"Quorva.pri"_s));
    EXPECT_EQ(List->Count(), 0);
    EXPECT_EQ(List->FileName(), PathOf(u"Quorva.pri"_s));
    EXPECT_FALSE(QFile::exists(PathOf(u"Quorva.pri"_s)));
}

} // namespace
