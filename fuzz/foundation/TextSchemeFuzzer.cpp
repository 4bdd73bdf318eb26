// Feeds arbitrary text to the scheme loader as a scheme file. Every field of what it loads
// must write a value into a record and read one from it without harm, whatever its columns.
#include "foundation/TextSchemes.h"
#include "support/FuzzSupport.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

void Exercise(TTextScheme& Scheme)
{
    const QVariant Values[] = {u"Æ1"_s, 42, 1.5, QDate(2024, 1, 31)};
    for (int L = 0; L < Scheme.Layouts().Count(); ++L) {
        TTextSchemeLayout& Layout = Scheme.Layouts().Item(L);
        try {
            Scheme.NewRecord(Layout.RecordType());
        } catch (const Exception&) {
            continue;
        }
        for (int F = 0; F < Layout.FieldCount(); ++F) {
            TTextSchemeField& Field = Layout.Field(F);
            for (const QVariant& Value : Values) {
                try {
                    Field.SetValue(Value);
                } catch (const Exception&) {
                }
            }
        }
        Scheme.SetLine(Scheme.Line());
        for (int F = 0; F < Layout.FieldCount(); ++F) {
            try {
                Layout.Field(F).GetValue();
            } catch (const Exception&) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const QTemporaryDir Folder;
    const QString FileName = Folder.filePath(u"Quorva.sch"_s);
    {
        QFile File(FileName);
        QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly));
        File.write(FuzzInput(Data, Size));
    }
    TTextSchemeCollection Schemes;
    try {
        LoadTextSchemes(Schemes, FileName);
    } catch (const Exception&) {
    }
    for (int I = 0; I < Schemes.Count(); ++I)
        Exercise(Schemes.Item(I));
    return 0;
}
