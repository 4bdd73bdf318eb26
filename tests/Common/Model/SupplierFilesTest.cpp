/*
 * Checks two small helpers of the supplier model: the one that reads and writes a list of numbers
 * as a text file, and the one that looks up the longest known beginning of a code. The file tests
 * compare raw bytes with parsed lists in both directions inside a temporary folder. The lookup
 * test passes in its own finder over a list in memory, so it needs no database.
 */
#include "Common/Model/suppliers/LongestPrefix.h"
#include "Common/Model/suppliers/PriorityFile.h"

#include "support/ErrorMessage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

TEST(PriorityFile, ReadsOneNumberALineWithEitherLineEnd)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(u"Quorva.pri"_s);
    EXPECT_TRUE(ReadPriorityFile(Name).isEmpty()) << "a missing file holds no numbers";
    struct TCase
    {
        QByteArray Bytes;
        QStringList Ids;
    };
    // A blank line between numbers is kept as an empty entry, while the line end after the last
    // number adds none.
    const TCase Cases[] = {
        {"1100017\r\n1200024\r\n0000001\r\n", {u"1100017"_s, u"1200024"_s, u"0000001"_s}},
        {"1100017\n1200024", {u"1100017"_s, u"1200024"_s}},
        {"1100017\r\n\r\n1200024\n", {u"1100017"_s, QString(), u"1200024"_s}},
        {"", {}},
    };
    for (const TCase& C : Cases) {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(C.Bytes);
        File.close();
        EXPECT_EQ(ReadPriorityFile(Name), C.Ids) << C.Bytes.toStdString();
    }
}

TEST(PriorityFile, WritesWholeLinesEndedByCrLf)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(u"Quorva.pri"_s);
    WritePriorityFile(Name, {u"1200024"_s, u"0000001"_s});
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "1200024\r\n0000001\r\n");
    EXPECT_EQ(ReadPriorityFile(Name), QStringList({u"1200024"_s, u"0000001"_s}));

    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString Unwritable = Dir.filePath(u"missing/Quorva.pri"_s);
    EXPECT_TRUE(ErrorMessage([&] {
                    WritePriorityFile(Unwritable, {u"1"_s});
                }).startsWith(u"Filen \"" + Unwritable + u"\" kan ikke gemmes: "));
}

TEST(LongestPrefix, TheLongestStoredLeadingPartWins)
{
    const QStringList Stored{u"12"_s, u"1234"_s, u"K1"_s};
    const auto Find = [&](const QString& Part) -> std::optional<QString> {
        if (Stored.contains(Part))
            return Part;
        return std::nullopt;
    };
    struct TCase
    {
        QString Code;
        std::optional<QString> Found;
    };
    // For 1299 neither the whole code nor 129 is stored, which leaves 12. An empty code has no
    // leading part to try.
    const TCase Cases[] = {
        {u"123456"_s, u"1234"_s}, {u"1234"_s, u"1234"_s},    {u"1299"_s, u"12"_s}, {u"12"_s, u"12"_s},
        {u"9"_s, std::nullopt},   {QString(), std::nullopt}, {u"K10"_s, u"K1"_s},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(FindByLongestPrefix(C.Code, Find), C.Found) << C.Code.toStdString();
}

} // namespace
