#include "updates/UpdateList.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <deque>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The sections of an ini text, keys in file order, the first of a repeated key kept.
struct TSection
{
    QList<std::pair<QString, QString>> Entries;
    QSet<QString> Keys;
    void Add(const QString& Key, const QString& Value)
    {
        if (Keys.contains(Key))
            return;
        Keys.insert(Key);
        Entries.append({Key, Value});
    }
};

// One line of a list, trimmed: UTF-8 where it is that, else ANSI.
QString ReadLine(const QByteArray& Line)
{
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Text = Utf8(Line);
    return (Utf8.hasError() ? AnsiToString(Line) : Text).trimmed();
}

// The sections by their lower-case names.
class TSections
{
public:
    TSection& operator[](const QString& Name)
    {
        const auto Found = FIndex.constFind(Name);
        if (Found != FIndex.constEnd())
            return FSections[*Found];
        FIndex.insert(Name, FSections.size());
        return FSections.emplace_back();
    }
    const TSection* Find(const QString& Name) const
    {
        const auto Found = FIndex.constFind(Name);
        return Found == FIndex.constEnd() ? nullptr : &FSections[*Found];
    }

private:
    // A deque keeps every section where it is while others are added.
    std::deque<TSection> FSections;
    QHash<QString, size_t> FIndex;
};

// The lower-case name of the section that Line (read by ReadLine) begins, else none.
std::optional<QString> SectionName(const QString& Line)
{
    if (!Line.startsWith(u'[') || !Line.endsWith(u']'))
        return std::nullopt;
    return Line.mid(1, Line.size() - 2).trimmed().toLower();
}

TSections ReadSections(const QByteArray& Text)
{
    TSections Sections;
    TSection* Current = nullptr;
    for (const QByteArray& Raw : Text.split('\n')) {
        const QString Line = ReadLine(Raw);
        if (Line.isEmpty() || Line.startsWith(u';'))
            continue;
        if (const std::optional<QString> Name = SectionName(Line)) {
            Current = &Sections[*Name];
            continue;
        }
        const qsizetype Equals = Line.indexOf(u'=');
        if (Current && Equals > 0)
            Current->Add(Line.left(Equals).trimmed(), Line.mid(Equals + 1).trimmed());
    }
    return Sections;
}

void AddFiles(TUpdateCollection& List, const TSection* Section)
{
    if (!Section)
        return;
    for (const auto& [Name, Value] : Section->Entries) {
        const qsizetype Semicolon = Value.indexOf(u';');
        TUpdate Update;
        Update.Name = Name;
        Update.FileName = (Semicolon < 0 ? Value : Value.left(Semicolon)).trimmed();
        bool Ok = false;
        const int Version = Semicolon < 0 ? 0 : Value.mid(Semicolon + 1).trimmed().toInt(&Ok);
        Update.Version = Ok ? Version : 0;
        List.Add(Update);
    }
}

bool ParseVersion(const QString& Text, TFileVersion& Version)
{
    const QStringList Parts = Text.split(u'.');
    if (Parts.size() != 4)
        return false;
    for (int Index = 0; Index < 4; ++Index) {
        bool Ok = false;
        Version[Index] = Parts[Index].trimmed().toInt(&Ok);
        if (!Ok || Version[Index] < 0)
            return false;
    }
    return true;
}

} // namespace

QString UpdateStateText(int State)
{
    static const QString Texts[] = {u"Klar"_s,        u"Henter"_s,      u"Hentet"_s,
                                    u"Installerer"_s, u"Installeret"_s, u"Fejl"_s};
    return State >= usReady && State <= usFailed ? Texts[State] : QString();
}

int TUpdateCollection::IndexOf(const QString& Name) const
{
    return FIndex.value(Name, -1);
}

void TUpdateCollection::Add(const TUpdate& Update)
{
    if (FIndex.contains(Update.Name))
        return;
    FIndex.insert(Update.Name, Count());
    FItems.append(Update);
}

void TUpdateCollection::Delete(int Index)
{
    FItems.removeAt(Index);
    Reindex();
}

void TUpdateCollection::RemoveInstalled(const TUpdateCollection& Installed)
{
    FItems.removeIf([&Installed](const TUpdate& Update) {
        const int Found = Installed.IndexOf(Update.Name);
        return Found >= 0 && Installed[Found].Version >= Update.Version;
    });
    Reindex();
}

void TUpdateCollection::Reindex()
{
    FIndex.clear();
    for (int Index = 0; Index < Count(); ++Index)
        FIndex.insert(FItems[Index].Name, Index);
}

TFileVersion ProgramFileVersion()
{
    return {QUORVA_VERSION_MAJOR, QUORVA_VERSION_MINOR, QUORVA_VERSION_PATCH, 0};
}

TUpdateCollection ReadUpdateList(const QByteArray& Text, const TFileVersion& Program)
{
    const TSections Sections = ReadSections(Text);
    TUpdateCollection List;
    AddFiles(List, Sections.Find(u"files"_s));
    const TSection* Addons = Sections.Find(u"addons"_s);
    if (!Addons)
        return List;
    // A section named twice adds nothing the second time.
    QSet<QString> Added{u"files"_s};
    for (const auto& [Section, VersionText] : Addons->Entries) {
        TFileVersion Needed{};
        const QString Name = Section.toLower();
        if (!Added.contains(Name) && ParseVersion(VersionText, Needed) && Program >= Needed) {
            Added.insert(Name);
            AddFiles(List, Sections.Find(Name));
        }
    }
    return List;
}

QByteArray ReadUpdateListText(const QString& FileName)
{
    QFile File(FileName);
    if (!File.exists())
        return {};
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(
            Format(u"Opdateringslisten \"%s\" kan ikke læses: %s", FileName, File.errorString()));
    if (File.size() > MaxUpdateListSize)
        throw Exception(Format(u"Opdateringslisten \"%s\" er for stor", FileName));
    return File.read(MaxUpdateListSize);
}

TUpdateCollection ReadUpdateListFile(const QString& FileName, const TFileVersion& Program)
{
    return ReadUpdateList(ReadUpdateListText(FileName), Program);
}

QByteArray MergeWithInstalled(const QByteArray& List, const TUpdateCollection& Installed,
                              const TFileVersion& Program)
{
    const TUpdateCollection Listed = ReadUpdateList(List, Program);
    const QByteArray Break = List.contains("\r\n") ? "\r\n" : "\n";
    QByteArray Kept;
    for (int Index = 0; Index < Installed.Count(); ++Index) {
        const TUpdate& Package = Installed[Index];
        const int Found = Listed.IndexOf(Package.Name);
        if (Found < 0 || Listed[Found].Version < Package.Version)
            Kept +=
                (Package.Name + u'=' + Package.FileName + u';' + QString::number(Package.Version)).toUtf8() +
                Break;
    }
    if (Kept.isEmpty())
        return List;
    // Right below the first [Files] line, where the first of a repeated name counts; or in a
    // [Files] section of their own at the end, so that no line before the list's first section
    // comes to count.
    QByteArray Merged;
    for (qsizetype Start = 0; Start < List.size() && Merged.isEmpty();) {
        const qsizetype End = List.indexOf('\n', Start);
        const qsizetype Next = End < 0 ? List.size() : End + 1;
        if (SectionName(ReadLine(List.mid(Start, Next - Start))) == u"files"_s)
            Merged = List.left(Next) + (End < 0 ? Break : QByteArray()) + Kept + List.mid(Next);
        Start = Next;
    }
    if (Merged.isEmpty())
        Merged =
            List + (List.isEmpty() || List.endsWith('\n') ? QByteArray() : Break) + "[Files]" + Break + Kept;
    if (Merged.size() > MaxUpdateListSize)
        throw Exception(
            Format(u"Opdateringslisten er for stor: med de installerede pakker, som den udelader "
                   u"eller nævner med en lavere version, fylder den over %d KB",
                   MaxUpdateListSize / 1024));
    return Merged;
}

bool IsPlainFileName(const QString& Name)
{
    if (Name.isEmpty() || Name.contains(u'/') || Name.contains(u'\\') || Name.contains(u".."_s))
        return false;
    return std::none_of(Name.begin(), Name.end(),
                        [](QChar Char) { return Char.unicode() < 0x20 || Char == u'\x7f'; });
}
