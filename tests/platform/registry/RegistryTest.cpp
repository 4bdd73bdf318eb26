#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/rtl/FileLock.h"
#include "support/RegistryKeyTest.h"

#include <QDir>
#include <QElapsedTimer>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString TestKey = u"Software\\Tolvance\\RegistryTest"_s;

class RegistryTest : public TRegistryKeyTest
{
protected:
    RegistryTest()
        : TRegistryKeyTest({TestKey})
    {
    }
};

QByteArray ReadStoreFile()
{
    QFile File(TRegistry::StoreFileName(TRegistryRoot::CurrentUser));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

TEST_F(RegistryTest, TypedValuesSurviveTheFileAndKeepTheirTypes)
{
    {
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey(TestKey + u"\\Preferences"_s, true));
        EXPECT_TRUE(Registry.WriteString(u"FullName"_s, u"Søren \"Sø\" Ærø\\\r\nx"_s));
        EXPECT_TRUE(Registry.WriteInteger(u"Count"_s, -7));
        EXPECT_TRUE(Registry.WriteBool(u"Flag"_s, true));
        EXPECT_TRUE(Registry.WriteFloat(u"Price"_s, 132.25));
        EXPECT_TRUE(Registry.WriteBinaryData(u"Blob"_s, QByteArray("\x00\xff\x10", 3)));
        EXPECT_TRUE(Registry.CloseKey());
    }
    // What the file says is what a fresh start reads.
    const auto Tree = ParseRegistry(ReadStoreFile());
    const TRegistryNode* Node = Tree->Find(QString(TestKey + u"\\Preferences"_s).split(u'\\'));
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(std::get<QString>(*Node->FindValue(u"fullname"_s)), u"Søren \"Sø\" Ærø\\\r\nx"_s);
    EXPECT_EQ(std::get<qint32>(*Node->FindValue(u"Count"_s)), -7);
    EXPECT_EQ(std::get<QByteArray>(*Node->FindValue(u"Blob"_s)), QByteArray("\x00\xff\x10", 3));

    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKeyReadOnly(u"SOFTWARE\\tolvance\\RegistryTest\\preferences"_s));
    EXPECT_EQ(Registry.ReadFloat(u"Price"_s), 132.25);
    EXPECT_EQ(Registry.ReadBool(u"Flag"_s), true);
    EXPECT_EQ(Registry.GetDataType(u"Count"_s), TRegDataType::Integer);
    EXPECT_EQ(Registry.GetDataSize(u"Blob"_s), 3);
    EXPECT_EQ(Registry.GetDataSize(u"Missing"_s), -1);
    // A value of another type is no value, and the error names it.
    EXPECT_FALSE(Registry.ReadInteger(u"Blob"_s).has_value());
    EXPECT_TRUE(Registry.LastError().contains(u"Blob"_s));
    EXPECT_FALSE(Registry.ReadString(u"Count"_s).has_value());
    // Opened read-only: nothing may change.
    EXPECT_FALSE(Registry.WriteInteger(u"Count"_s, 1));
    EXPECT_FALSE(Registry.DeleteValue(u"Count"_s));
    EXPECT_EQ(Registry.ReadInteger(u"Count"_s), -7);
}

TEST_F(RegistryTest, KeysOpenRelativeAndAbsoluteAndDeleteWithTheirSubKeys)
{
    TRegistry Registry;
    EXPECT_FALSE(Registry.OpenKey(TestKey, false));
    ASSERT_TRUE(Registry.OpenKey(TestKey, true));
    ASSERT_TRUE(Registry.CreateKey(u"Profiles\\Profile0"_s));
    ASSERT_TRUE(Registry.CreateKey(u"Profiles\\Profile1\\Deep"_s));
    ASSERT_TRUE(Registry.OpenKey(u"Profiles"_s, false));
    EXPECT_EQ(Registry.CurrentPath(), TestKey + u"\\Profiles"_s);
    EXPECT_EQ(Registry.GetKeyNames(), (QStringList{u"Profile0"_s, u"Profile1"_s}));
    EXPECT_TRUE(Registry.HasSubKeys());
    EXPECT_TRUE(Registry.KeyExists(u"\\"_s + TestKey));

    ASSERT_TRUE(Registry.DeleteKey(u"Profile1"_s));
    EXPECT_FALSE(Registry.KeyExists(u"Profile1\\Deep"_s));
    EXPECT_FALSE(Registry.DeleteKey(u"Profile1"_s));
    EXPECT_TRUE(Registry.KeyExists(u"Profile0"_s));
    Registry.CloseKey();

    ASSERT_TRUE(Registry.DeleteKey(TestKey));
    EXPECT_FALSE(Registry.KeyExists(TestKey));
    EXPECT_TRUE(Registry.KeyExists(u"Software\\Tolvance"_s));
    EXPECT_FALSE(Registry.WriteString(u"NoKeyOpen"_s, u"x"_s));
}

TEST_F(RegistryTest, OnlyTheUserMayReadTheFile)
{
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(TestKey + u"\\Extensions"_s, true));
    ASSERT_TRUE(Registry.WriteString(u"Password"_s, u"hemmelig"_s));
    ASSERT_TRUE(Registry.CloseKey());

    const QByteArray FileName = QFile::encodeName(TRegistry::StoreFileName(TRegistryRoot::CurrentUser));
    struct stat Info
    {
    };
    ASSERT_EQ(::stat(FileName.constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0600u);
    const QByteArray Folder = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(FileName)).absolutePath());
    ASSERT_EQ(::stat(Folder.constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0077, 0u);
}

TEST_F(RegistryTest, WritingKeepsWhatAnotherProcessWroteMeanwhile)
{
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(TestKey + u"\\Mine"_s, true));
    ASSERT_TRUE(Registry.WriteInteger(u"Before"_s, 1));
    ASSERT_TRUE(Registry.Flush());

    // Another process rewrites the file with a key of its own.
    QByteArray Text = ReadStoreFile();
    Text += "[" + TestKey.toUtf8() + "\\Theirs]\n\"Value\"=sz:\"fra den anden\"\n";
    QSaveFile Other(TRegistry::StoreFileName(TRegistryRoot::CurrentUser));
    ASSERT_TRUE(Other.open(QIODevice::WriteOnly));
    Other.write(Text);
    ASSERT_TRUE(Other.commit());

    ASSERT_TRUE(Registry.WriteInteger(u"After"_s, 2));
    ASSERT_TRUE(Registry.CloseKey());

    TRegistry Reader;
    ASSERT_TRUE(Reader.OpenKeyReadOnly(TestKey + u"\\Theirs"_s));
    EXPECT_EQ(Reader.ReadString(u"Value"_s), u"fra den anden"_s);
    ASSERT_TRUE(Reader.OpenKeyReadOnly(u"\\"_s + TestKey + u"\\Mine"_s));
    EXPECT_EQ(Reader.GetValueNames(), (QStringList{u"Before"_s, u"After"_s}));
}

TEST(RegistryFormat, UnreadableLinesAreSkippedAndTheRestIsKept)
{
    const auto Tree = ParseRegistry("garbage line\n"
                                    "[A\\B]\n"
                                    "\"Good\"=dword:0000002a\n"
                                    "\"Bad\"=dword:zz\n"
                                    "\"Odd\"=hex:abc\n"
                                    "\"Open=sz:\"x\n"
                                    "[A\\Empty]\n");
    const TRegistryNode* Node = Tree->Find({u"a"_s, u"b"_s});
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(Node->Values.size(), 1u);
    EXPECT_EQ(std::get<qint32>(Node->Values.front().second), 42);
    EXPECT_NE(Tree->Find({u"A"_s, u"Empty"_s}), nullptr);
}

TEST_F(RegistryTest, ASaveWaitsWhileAnotherProcessHoldsTheLockAndThenWrites)
{
    const QString FileName = TRegistry::StoreFileName(TRegistryRoot::CurrentUser);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(FileName).absolutePath()));
    TFileLock Other(FileName + u".lock"_s);
    QString Error;
    ASSERT_TRUE(Other.Lock(1000, Error)) << Error.toStdString();
    QElapsedTimer Clock;
    Clock.start();
    std::atomic<qint64> Released{-1};
    std::thread Release([&Other, &Clock, &Released] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        Other.Unlock();
        Released = Clock.elapsed();
    });
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(TestKey, true));
    EXPECT_TRUE(Registry.WriteInteger(u"Waited"_s, 7));
    EXPECT_TRUE(Registry.Flush());
    const qint64 Saved = Clock.elapsed();
    Release.join();
    EXPECT_GE(Saved, 1900);
    // Measured from the release, so that a busy machine's late wake-up of the releasing thread
    // does not count against the save.
    EXPECT_LT(Saved - Released, 600) << "the release wakes the save, which polled no lock";
    EXPECT_TRUE(ReadStoreFile().contains("\"Waited\"=dword:00000007"));
}
