/*
 * Reads scheme definitions from an ini file into a collection. The Schemes section names each
 * scheme with its class word and an optional base; the sections called after the scheme, alone or
 * followed by a dot and a record type, list its fields. Control runs from LoadTextSchemes through
 * ReadLayouts and ReadLayout to ReadField, which appends each field to its layout. An error
 * removes the layout and the scheme being read on its way out, while the schemes finished earlier
 * stay.
 */
#include "Common/Trenqo/TrenqoStrUtils.h"
#include "foundation/DelimitedFiles.h"
#include "foundation/FixedFiles.h"
#include "foundation/TextReaders.h"
#include "foundation/TextSchemes.h"
#include "platform/rtl/IniFile.h"

#include <QBuffer>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TTextScheme> CreateScheme(const QString& ClassWord, const QString& Name)
{
    if (ClassWord == u"Fixed"_s)
        return std::make_unique<TFixedScheme>(Name);
    if (ClassWord == u"Delimited"_s)
        return std::make_unique<TDelimitedScheme>(Name);
    if (ClassWord == u"DelimitedUnquoted"_s)
        return std::make_unique<TDelimitedUnquotedScheme>(Name);
    throw Exception(u"Unknown scheme class: "_s + ClassWord);
}

// No record file has lines this long; the limit keeps column arithmetic in range and refuses
// definitions that would allocate gigabytes for one line.
constexpr int MaxSchemeColumn = 65535;

// A position below 1 would write before the line; a length of 0 is valid (a field without
// parameters has it).
void CheckColumns(const TTextSchemeField& Field)
{
    // Summed in 64 bits so that huge numbers cannot overflow before the test. Position 65535 with
    // length 1 ends at 65535 and passes; length 2 ends at 65536 and is refused.
    const qint64 End = qint64(Field.Position()) + Field.Length() - 1;
    if (Field.Position() < 1 || Field.Position() > MaxSchemeColumn || End > MaxSchemeColumn)
        throw Exception(u"Field %1: position %2 with length %3 lies outside columns 1 to %4"_s.arg(
            Field.Name(), QString::number(Field.Position()), QString::number(Field.Length()),
            QString::number(MaxSchemeColumn)));
}

void ReadField(TTextSchemeLayout& Layout, const QString& Name, const QString& Definition)
{
    QString TypeWord = Definition;
    QString Parameters;
    // "String(1,10)" has the bracket at index 6 and 12 characters, so the parameters are the 4
    // characters from index 7: "1,10".
    const qsizetype Open = Definition.indexOf(QLatin1Char('('));
    if (Open >= 0) {
        TypeWord = Definition.left(Open);
        Parameters = Definition.mid(Open + 1, Definition.size() - Open - 2);
    }
    TTextSchemeField* Field = Layout.AddField(TypeWord, Name);
    // A field without parameters keeps its ordinal as position and length 0; an unknown type word
    // adds no field.
    if (Field == nullptr || Parameters.isEmpty())
        return;
    QByteArray Bytes = Parameters.toUtf8();
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TTextReader Reader(&Buffer);
    Field->ReadParameters(Reader);
    CheckColumns(*Field);
}

void ReadLayout(TTextScheme& Scheme, const TIniFile& Ini, const QString& SectionName)
{
    const qsizetype Dot = SectionName.indexOf(QLatin1Char('.'));
    const QString RecordType = Dot < 0 ? QString() : SectionName.mid(Dot + 1);
    TTextSchemeLayout& Layout = Scheme.Layouts().FindOrAdd(RecordType);
    // The layout may already hold fields of the base scheme; a failure discards them too.
    try {
        // A repeated field name reads the definition of its first occurrence.
        for (const QString& Name : Ini.ReadSection(SectionName))
            ReadField(Layout, Name, Ini.ReadString(SectionName, Name, QString()));
    } catch (...) {
        Scheme.Layouts().Remove(&Layout);
        throw;
    }
}

void ReadLayouts(TTextScheme& Scheme, const TIniFile& Ini, const QString& Name)
{
    for (const QString& Section : Ini.ReadSections()) {
        // The dot in the prefix keeps a scheme "A" from taking the sections of a scheme "AB".
        if (Section == Name || Section.startsWith(Name + QLatin1Char('.')))
            ReadLayout(Scheme, Ini, Section);
    }
}

} // namespace

void LoadTextSchemes(TTextSchemeCollection& Collection, const QString& FileName)
{
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return;
    if (!Info.isReadable())
        throw Exception(u"Cannot read the scheme file "_s + FileName);
    const TIniFile Ini(FileName);
    const QString Schemes = u"Schemes"_s;
    for (const QString& Name : Ini.ReadSection(Schemes)) {
        const QString Value = Ini.ReadString(Schemes, Name, QString());
        TTextScheme& Scheme = Collection.Add(CreateScheme(ExtractWord(Value, 1, QLatin1Char(';')), Name));
        try {
            // Base sections come first, so their fields get the lower ordinals and are found first
            // by name. Only the sections of the base are read; a base that it names itself is not
            // followed.
            const QString BaseName = ExtractWord(Value, 2, QLatin1Char(';'));
            if (!BaseName.isEmpty())
                ReadLayouts(Scheme, Ini, BaseName);
            ReadLayouts(Scheme, Ini, Name);
        } catch (...) {
            Collection.Remove(&Scheme);
            throw;
        }
    }
}
