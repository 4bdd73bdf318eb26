#include "Common/Trenqo/TrenqoCodePages.h"
#include "Common/Trenqo/TrenqoStrUtils.h"
#include "DelimitedFiles.h"
#include "FixedFiles.h"
#include "TextReaders.h"
#include "TextSchemes.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The scheme file's own ini dialect: entry order and repeated keys matter, a repeated key
// reads the value of its first occurrence, and sections are found without regard to case.
class TSchemeIniFile
{
public:
    struct TEntry
    {
        QString Key;
        QString Value;
    };
    struct TSection
    {
        QString Name;
        std::vector<TEntry> Entries;
    };

    explicit TSchemeIniFile(const QString& Text);

    const std::vector<TSection>& Sections() const { return FSections; }
    const TSection* FindSection(const QString& Name) const;
    static QString ValueOf(const TSection& Section, const QString& Key);

private:
    std::vector<TSection> FSections;
};

TSchemeIniFile::TSchemeIniFile(const QString& Text)
{
    const QStringList Lines = Text.split(QRegularExpression(u"\r\n|\r|\n"_s));
    for (const QString& RawLine : Lines) {
        const QString Line = RawLine.trimmed();
        if (Line.isEmpty() || Line.startsWith(QLatin1Char(';')))
            continue;
        if (Line.startsWith(QLatin1Char('[')) && Line.endsWith(QLatin1Char(']'))) {
            FSections.push_back({Line.mid(1, Line.size() - 2).trimmed(), {}});
            continue;
        }
        if (FSections.empty())
            continue;
        const qsizetype Equals = Line.indexOf(QLatin1Char('='));
        if (Equals < 0)
            FSections.back().Entries.push_back({QString(), QString()});
        else
            FSections.back().Entries.push_back(
                {Line.left(Equals).trimmed(), Line.mid(Equals + 1).trimmed()});
    }
}

const TSchemeIniFile::TSection* TSchemeIniFile::FindSection(const QString& Name) const
{
    for (const TSection& Section : FSections) {
        if (Section.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &Section;
    }
    return nullptr;
}

QString TSchemeIniFile::ValueOf(const TSection& Section, const QString& Key)
{
    for (const TEntry& Entry : Section.Entries) {
        if (Entry.Key.compare(Key, Qt::CaseInsensitive) == 0)
            return Entry.Value;
    }
    return QString();
}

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

void ReadField(TTextSchemeLayout& Layout, const QString& Name, const QString& Definition)
{
    QString TypeWord = Definition;
    QString Parameters;
    const qsizetype Open = Definition.indexOf(QLatin1Char('('));
    if (Open >= 0) {
        TypeWord = Definition.left(Open);
        Parameters = Definition.mid(Open + 1, Definition.size() - Open - 2);
    }
    TTextSchemeField* Field = Layout.AddField(TypeWord, Name);
    if (Field == nullptr || Parameters.isEmpty())
        return;
    QByteArray Bytes = Parameters.toUtf8();
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TTextReader Reader(&Buffer);
    Field->ReadParameters(Reader);
}

void ReadLayout(TTextScheme& Scheme, const TSchemeIniFile& Ini, const QString& SectionName)
{
    const qsizetype Dot = SectionName.indexOf(QLatin1Char('.'));
    const QString RecordType = Dot < 0 ? QString() : SectionName.mid(Dot + 1);
    TTextSchemeLayout& Layout = Scheme.Layouts().FindOrAdd(RecordType);
    try {
        const TSchemeIniFile::TSection* Section = Ini.FindSection(SectionName);
        for (const TSchemeIniFile::TEntry& Entry : Section->Entries)
            ReadField(Layout, Entry.Key, TSchemeIniFile::ValueOf(*Section, Entry.Key));
    } catch (...) {
        Scheme.Layouts().Remove(&Layout);
        throw;
    }
}

void ReadLayouts(TTextScheme& Scheme, const TSchemeIniFile& Ini, const QString& Name)
{
    for (const TSchemeIniFile::TSection& Section : Ini.Sections()) {
        if (Section.Name == Name || Section.Name.startsWith(Name + QLatin1Char('.')))
            ReadLayout(Scheme, Ini, Section.Name);
    }
}

} // namespace

void LoadTextSchemes(TTextSchemeCollection& Collection, const QString& FileName)
{
    QFile File(FileName);
    if (!File.exists())
        return;
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(u"Cannot open file %1: %2"_s.arg(FileName, File.errorString()));
    const TSchemeIniFile Ini(AnsiToString(File.readAll()));
    File.close();
    const TSchemeIniFile::TSection* Schemes = Ini.FindSection(u"Schemes"_s);
    if (Schemes == nullptr)
        return;
    for (const TSchemeIniFile::TEntry& Entry : Schemes->Entries) {
        const QString Value = TSchemeIniFile::ValueOf(*Schemes, Entry.Key);
        const QString BaseName = ExtractWord(Value, 2, QLatin1Char(';'));
        TTextScheme& Scheme =
            Collection.Add(CreateScheme(ExtractWord(Value, 1, QLatin1Char(';')), Entry.Key));
        try {
            if (!BaseName.isEmpty())
                ReadLayouts(Scheme, Ini, BaseName);
            ReadLayouts(Scheme, Ini, Entry.Key);
        } catch (...) {
            Collection.Remove(&Scheme);
            throw;
        }
    }
}
