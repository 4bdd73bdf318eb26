// Feeds arbitrary bytes to the flex-file reader: the first byte picks the code page and the
// scrambling, the lines up to the first empty line are the scheme list, the rest is the file.
// Every field of every record must read, or fail with an error, without harm.
#include "Common/Trenqo/TrenqoFlexFile.h"
#include "support/FuzzSupport.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    static const QTemporaryDir Folder;
    const QByteArray Input = FuzzInput(Data + 1, Size - 1);
    const qsizetype Split = Input.indexOf("\n\n");
    const QByteArray Scheme = Split < 0 ? Input : Input.left(Split);
    TTrenqoFlexFile File;
    File.Name = u"Fuzz"_s;
    File.FileName = Folder.filePath(u"records.dat"_s);
    File.ReadOnly = true;
    File.OEM = (Data[0] & 1) != 0;
    if (Data[0] & 2)
        File.EncryptionKey = u"quirly"_s;
    File.SetSchemeList(QString::fromUtf8(Scheme).split(u'\n'));
    {
        QFile Records(File.FileName);
        QUORVA_FUZZ_CHECK(Records.open(QIODevice::WriteOnly));
        Records.write(Split < 0 ? QByteArray() : Input.mid(Split + 2));
    }
    try {
        File.Open();
        for (int Record = 0; Record < 200 && !File.Eof(); ++Record) {
            File.CurrentRecordType();
            for (int I = 0; I < File.FieldCount(); ++I) {
                try {
                    File.Field(I).Value();
                } catch (const Exception&) {
                }
            }
            File.Next();
        }
    } catch (const Exception&) {
    }
    return 0;
}
