/*
 * Reads and writes settings as lines of text, with typed values converted on top of ReadString and
 * WriteString. TIniFile splits its file into a preamble and sections of lines, each keeping its
 * raw text until it is changed. A write, deletion or erasure acts on these lines at once and, when
 * it changed something, is added to FJournal. UpdateFile then locks, reads the file again, replays
 * the journal on that copy, saves it and takes it over as its own state. The Apply methods serve
 * both the direct change and the replay, so they neither check nor journal.
 */
#include "platform/rtl/IniFile.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileLock.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

bool TCustomIniFile::SectionExists(const QString& Section) const
{
    return ReadSections().contains(Section, Qt::CaseInsensitive);
}

// A missing key reads as empty text, which is no integer, and so gives Default. The same goes for
// a number outside the range of int, such as "0xFFFFFFFF".
int TCustomIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const
{
    const QString Text = ReadString(Section, Key, QString());
    bool Ok = false;
    const int Value =
        Text.startsWith(u"0x"_s, Qt::CaseInsensitive) ? Text.mid(2).toInt(&Ok, 16) : Text.toInt(&Ok, 10);
    return Ok ? Value : Default;
}

// Any integer but 0 is true; words such as "true" are no integer and give Default.
bool TCustomIniFile::ReadBool(const QString& Section, const QString& Key, bool Default) const
{
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

// The neutral form is tried first, so "1.234" is 1.234 for users of all regions. Group separators
// are refused, or "1,234" would pass as 1234 here and never reach the user's locale, where the
// comma may be the decimal point. Ok must not be null.
double TCustomIniFile::TextToFloat(const QString& Text, bool* Ok)
{
    QLocale Neutral = QLocale::c();
    Neutral.setNumberOptions(QLocale::RejectGroupSeparator);
    const double Value = Neutral.toDouble(Text, Ok);
    if (*Ok)
        return Value;
    QLocale User;
    User.setNumberOptions(QLocale::RejectGroupSeparator);
    return User.toDouble(Text, Ok);
}

QString TCustomIniFile::FloatToText(double Value)
{
    // Fifteen digits keep binary remainders out of the file, but the last bits of a double may not
    // survive writing and reading.
    return QLocale::c().toString(Value, 'g', 15);
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Key, double Default) const
{
    bool Ok = false;
    const double Value = TextToFloat(ReadString(Section, Key, QString()), &Ok);
    return Ok ? Value : Default;
}

namespace {

// Tries the forms from the fixed to the regional: ISO first, so that what DateTimeToText wrote
// does not depend on the user's settings, then forms with a time, then bare dates. Returns an
// invalid value when none fits.
QDateTime ReadDateTimeText(const QString& Text)
{
    QDateTime Value = QDateTime::fromString(Text, Qt::ISODateWithMs);
    if (Value.isValid())
        return Value;
    const QDate Day = QDate::fromString(Text, Qt::ISODate);
    if (Day.isValid())
        return Day.startOfDay();
    // Files written by the Windows program hold the regional form of that time.
    const QLocale User;
    for (const QString& Format :
         {User.dateTimeFormat(QLocale::ShortFormat), User.dateTimeFormat(QLocale::LongFormat),
          u"dd-MM-yyyy HH:mm:ss"_s, u"dd-MM-yyyy HH:mm"_s}) {
        Value = User.toDateTime(Text, Format);
        if (Value.isValid())
            return Value;
    }
    for (const QString& Format : {User.dateFormat(QLocale::ShortFormat), u"dd-MM-yyyy"_s}) {
        const QDate Date = User.toDate(Text, Format);
        if (Date.isValid())
            return Date.startOfDay();
    }
    return {};
}

} // namespace

QDateTime TCustomIniFile::TextToDateTime(const QString& Text)
{
    // The Windows program wrote its "no date" (day 0) as 30 December 1899.
    const QDateTime Value = ReadDateTimeText(Text);
    // The time must be midnight as well; another time on that day is kept as a value.
    return Value == QDateTime(QDate(1899, 12, 30), QTime(0, 0)) ? QDateTime() : Value;
}

// "No date" becomes empty text, which TextToDateTime reads as invalid again. Milliseconds are
// written when there are some, so that they are not lost.
QString TCustomIniFile::DateTimeToText(const QDateTime& Value)
{
    if (!Value.isValid())
        return {};
    return Value.time().msec() != 0 ? Value.toString(Qt::ISODateWithMs) : Value.toString(Qt::ISODate);
}

// A stored "no date" cannot be told from a missing key: both give Default.
QDateTime TCustomIniFile::ReadDateTime(const QString& Section, const QString& Key,
                                       const QDateTime& Default) const
{
    const QDateTime Value = TextToDateTime(ReadString(Section, Key, QString()));
    return Value.isValid() ? Value : Default;
}

QByteArray TCustomIniFile::ReadBinary(const QString& Section, const QString& Key) const
{
    // QByteArray::fromHex skips characters that are not hexadecimal digits, so damaged text gives
    // other bytes instead of an error.
    return QByteArray::fromHex(ReadString(Section, Key, QString()).toLatin1());
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Key, bool Value)
{
    WriteString(Section, Key, Value ? u"1"_s : u"0"_s);
}

void TCustomIniFile::WriteFloat(const QString& Section, const QString& Key, double Value)
{
    WriteString(Section, Key, FloatToText(Value));
}

void TCustomIniFile::WriteDateTime(const QString& Section, const QString& Key, const QDateTime& Value)
{
    WriteString(Section, Key, DateTimeToText(Value));
}

void TCustomIniFile::WriteBinary(const QString& Section, const QString& Key, const QByteArray& Value)
{
    WriteString(Section, Key, QString::fromLatin1(Value.toHex().toUpper()));
}

TIniFile::TIniFile(const QString& FileName)
    : FFileName(FileName)
{
    Load();
}

// A file that cannot be opened leaves the object empty without an error, so a first start needs no
// file.
void TIniFile::Load()
{
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly))
        return;
    QByteArray Bytes = File.readAll();
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        FEncoding = Bytes.startsWith("\xFF\xFE") ? TEncoding::Utf16LE : TEncoding::Utf16BE;
        QStringDecoder Utf16(FEncoding == TEncoding::Utf16LE ? QStringDecoder::Utf16LE
                                                             : QStringDecoder::Utf16BE);
        const QString Text = Utf16.decode(QByteArrayView(Bytes).sliced(2));
        // The decoder holds back an odd last byte as the start of a next unit and reports no error
        // for it, so the size is tested too. The mark's two bytes do not change whether it is
        // even.
        FUndecodable = Utf16.hasError() || Bytes.size() % 2 != 0;
        if (!FUndecodable)
            Parse(Text);
        return;
    }
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        Bytes.remove(0, 3);
    // Line by line: a file the Windows program wrote in Windows-1252 and that was later saved
    // as UTF-8 holds both, and one old line must not turn the others into mojibake.
    QStringList Lines;
    // Splitting the bytes before decoding works because a line feed's byte never occurs inside a
    // multi-byte UTF-8 character.
    for (const QByteArray& Line : Bytes.split('\n')) {
        // A new decoder for each line, so that an error in one does not mark the lines after it.
        QStringDecoder Utf8(QStringDecoder::Utf8);
        const QString Decoded = Utf8.decode(Line);
        Lines << (Utf8.hasError() ? AnsiToString(Line) : Decoded);
    }
    const QString Text = Lines.join(u'\n');
    Parse(Text);
}

TIniFile TIniFile::FromText(const QString& Text)
{
    TIniFile Ini;
    Ini.Parse(Text);
    return Ini;
}

void TIniFile::Parse(const QString& Text)
{
    // One such line end sets the form for the whole file when it is written back; trimming removes
    // the carriage returns from the lines.
    if (Text.contains(u"\r\n"_s))
        FLineEnd = u"\r\n"_s;
    // Where lines go at the moment. The pointer leads into FSections, whose elements can move when
    // a section is added, so it is set anew right after each push_back.
    std::vector<TLine>* Lines = &FPreamble;
    for (const QString& Raw : Text.split(u'\n')) {
        const QString Line = Raw.trimmed();
        if (Line.startsWith(u'[') && Line.endsWith(u']')) {
            // A repeated section gets an element of its own, so that both are written back where
            // they stood.
            FSections.push_back({Line.mid(1, Line.size() - 2).trimmed(), Line, {}});
            Lines = &FSections.back().Lines;
            continue;
        }
        TLine Entry{false, {}, {}, Line};
        // Lines before the first section header are kept for writing but are not entries, so no
        // read finds them.
        if (!Line.isEmpty() && !Line.startsWith(u';') && Lines != &FPreamble) {
            Entry.IsEntry = true;
            const qsizetype Equals = Line.indexOf(u'=');
            // The first "=" divides the line, so "A=b=c" has the key "A" and the value "b=c". A
            // line without one stays an entry with an empty key.
            if (Equals >= 0) {
                Entry.Key = Line.left(Equals).trimmed();
                Entry.Value = UnquotedValue(Line.mid(Equals + 1).trimmed());
            }
        }
        Lines->push_back(Entry);
    }
    // The split leaves one empty line for the final line end.
    std::vector<TLine>& Last = FSections.empty() ? FPreamble : FSections.back().Lines;
    // Text puts a line end behind each line, so keeping this empty one would make the file grow by
    // a line at every save. One is removed, not more: blank lines at the end of the file stay.
    if (!Last.empty() && !Last.back().IsEntry && Last.back().Raw.isEmpty())
        Last.pop_back();
}

const TIniFile::TSection* TIniFile::FindSection(const QString& Name) const
{
    for (const TSection& Section : FSections)
        if (Section.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &Section;
    return nullptr;
}

// The cast is allowed because this object is not const. The pointer holds until FSections changes.
TIniFile::TSection* TIniFile::FindSection(const QString& Name)
{
    return const_cast<TSection*>(std::as_const(*this).FindSection(Name));
}

// Lines without "=" are passed over, so an empty Key does not find them.
const TIniFile::TLine* TIniFile::FindEntry(const TSection& Section, const QString& Key)
{
    for (const TLine& Line : Section.Lines)
        if (Line.IsEntry && !Line.Key.isEmpty() && Line.Key.compare(Key, Qt::CaseInsensitive) == 0)
            return &Line;
    return nullptr;
}

QStringList TIniFile::ReadSections() const
{
    QStringList Names;
    for (const TSection& Section : FSections)
        if (!Names.contains(Section.Name, Qt::CaseInsensitive))
            Names.append(Section.Name);
    return Names;
}

// A repeated key is listed each time it occurs, though ReadString reaches just the first.
QStringList TIniFile::ReadSection(const QString& Section) const
{
    QStringList Keys;
    if (const TSection* Found = FindSection(Section))
        for (const TLine& Line : Found->Lines)
            if (Line.IsEntry)
                Keys.append(Line.Key);
    return Keys;
}

QStringList TIniFile::ReadSectionValues(const QString& Section) const
{
    QStringList Entries;
    if (const TSection* Found = FindSection(Section))
        for (const TLine& Line : Found->Lines)
            if (Line.IsEntry && !Line.Key.isEmpty())
                Entries.append(Line.Key + u'=' + Line.Value);
    return Entries;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    const TSection* Found = FindSection(Section);
    return Found != nullptr && FindEntry(*Found, Key) != nullptr;
}

// An entry with nothing behind its "=" counts as present and gives empty text, not Default.
QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const TSection* Found = FindSection(Section);
    const TLine* Entry = Found != nullptr ? FindEntry(*Found, Key) : nullptr;
    return Entry != nullptr ? Entry->Value : Default;
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    // Checked before anything changes, so a refused value leaves both the lines and the journal as
    // they were.
    CheckStorable(Section, Key, Value);
    // Writing the value already held is not journaled, so a different value another process saved
    // for this key meanwhile survives UpdateFile.
    if (ApplyWrite(Section, Key, Value))
        FJournal.push_back({TChange::Write, Section, Key, Value});
}

void TIniFile::DeleteKey(const QString& Section, const QString& Key)
{
    // A key not found here is not journaled, so if another process has added it since, it stays in
    // the file.
    if (ApplyDelete(Section, Key))
        FJournal.push_back({TChange::Delete, Section, Key, {}});
}

void TIniFile::EraseSection(const QString& Section)
{
    if (ApplyErase(Section))
        FJournal.push_back({TChange::Erase, Section, {}, {}});
}

// Refuses what Parse would read back as something else: a line break would start a new line, the
// key "a=b" would read as "a", and the key "[x" with the value "y]" would become a section header.
void TIniFile::CheckStorable(const QString& Section, const QString& Key, const QString& Value)
{
    const auto HasLineBreak = [](const QString& Text) {
        return Text.contains(u'\n') || Text.contains(u'\r');
    };
    if (HasLineBreak(Section))
        throw Exception(
            u"Afsnittet \"%1\" kan ikke gemmes i en ini-fil: navnet rummer et linjeskift"_s.arg(Section));
    if (Key.isEmpty() || HasLineBreak(Key) || Key.contains(u'=') || Key.startsWith(u';') ||
        Key.startsWith(u'['))
        throw Exception(
            u"Nøglen \"%1\" kan ikke gemmes i en ini-fil: en nøgle må ikke være tom, rumme \"=\" "
            "eller linjeskift eller begynde med \";\" eller \"[\""_s.arg(Key));
    if (HasLineBreak(Value))
        throw Exception(
            u"Værdien af nøglen \"%1\" kan ikke gemmes i en ini-fil: den rummer et linjeskift"_s.arg(Key));
}

QString TIniFile::UnquotedValue(const QString& Text)
{
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. One pair is removed, so quotes further in stay.
    if (Text.size() >= 2 && Text.startsWith(u'"') && Text.endsWith(u'"'))
        return Text.mid(1, Text.size() - 2);
    return Text;
}

QString TIniFile::StoredValue(const QString& Value)
{
    // Quotes keep blanks at either end, which reading trims, and a value that is itself
    // enclosed in quotes, which reading strips, as the Windows program's reader does.
    if (Value.trimmed() != Value || UnquotedValue(Value) != Value)
        return u'"' + Value + u'"';
    return Value;
}

bool TIniFile::ApplyWrite(const QString& Section, const QString& Key, const QString& Value)
{
    TSection* Found = FindSection(Section);
    if (Found == nullptr) {
        // The header is composed here, because Text writes a section's Raw as it is.
        FSections.push_back({Section, u'[' + Section + u']', {}});
        Found = &FSections.back();
    }
    if (auto* Entry = const_cast<TLine*>(FindEntry(*Found, Key))) {
        // Raw stays, so a line whose value did not change keeps its spacing and quotes.
        if (Entry->Value == Value)
            return false;
        Entry->Value = Value;
        // Makes Text compose the line from Key and Value. Key keeps the spelling the file had,
        // even when the caller's differs in case.
        Entry->Raw.clear();
    } else {
        // New entries go behind the last entry, before trailing blank or comment lines.
        auto At = Found->Lines.end();
        // In a section without entries this reaches the beginning, and the entry goes directly
        // below the header.
        while (At != Found->Lines.begin() && !std::prev(At)->IsEntry)
            --At;
        Found->Lines.insert(At, TLine{true, Key, Value, {}});
    }
    FModified = true;
    return true;
}

// Works on the first section of that name, the one ReadString uses.
bool TIniFile::ApplyDelete(const QString& Section, const QString& Key)
{
    TSection* Found = FindSection(Section);
    if (Found == nullptr)
        return false;
    // Every occurrence goes, so that a repeated key's later value does not come back.
    const auto Erased = std::erase_if(Found->Lines, [&Key](const TLine& Line) {
        return Line.IsEntry && !Line.Key.isEmpty() && Line.Key.compare(Key, Qt::CaseInsensitive) == 0;
    });
    FModified = FModified || Erased > 0;
    return Erased > 0;
}

// Removes each section of that name, or a repeated one would come into view. Their comment lines
// go with them.
bool TIniFile::ApplyErase(const QString& Section)
{
    const auto Erased = std::erase_if(FSections, [&](const TSection& Each) {
        return Each.Name.compare(Section, Qt::CaseInsensitive) == 0;
    });
    FModified = FModified || Erased > 0;
    return Erased > 0;
}

QString TIniFile::Text() const
{
    QString Out;
    const auto WriteLines = [&](const std::vector<TLine>& Lines) {
        for (const TLine& Line : Lines) {
            // An entry read from a file has a Raw that is not empty, so an empty one means changed
            // or new. Blank lines have an empty Raw too, but are no entries.
            const bool Changed = Line.IsEntry && Line.Raw.isEmpty();
            Out += (Changed ? Line.Key + u'=' + StoredValue(Line.Value) : Line.Raw) + FLineEnd;
        }
    };
    WriteLines(FPreamble);
    for (const TSection& Section : FSections) {
        Out += Section.Raw + FLineEnd;
        WriteLines(Section.Lines);
    }
    return Out;
}

QByteArray TIniFile::Encoded() const
{
    if (FEncoding == TEncoding::Utf8)
        return Text().toUtf8();
    // The mark has to be written, since Load recognises UTF-16 by nothing else.
    QStringEncoder Utf16(FEncoding == TEncoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                         QStringEncoder::Flag::WriteBom);
    return Utf16.encode(Text());
}

// Writes the file even when the journal is empty. When it throws, the journal and FModified are
// untouched, so a later call tries the same changes again.
void TIniFile::UpdateFile()
{
    if (FFileName.isEmpty())
        throw Exception(u"Ini text without a file cannot be saved"_s);
    // The lock has a file of its own, because saving replaces the ini file itself. It is taken
    // before the file is read again; otherwise a save by another process between that reading and
    // the commit would be lost.
    TFileLock Lock(FFileName + u".lock"_s);
    QString Error;
    if (!Lock.Lock(5000, Error))
        throw Exception(u"Filen \"%1\" kan ikke gemmes: %2"_s.arg(FFileName, Error));
    // The changes are replayed on the file as it is now, so that what another process saved
    // since this one read the file is kept.
    TIniFile Current(FFileName);
    // Replayed in the order they were made: a write after an erasure must not be erased by it.
    for (const TChange& Change : FJournal) {
        if (Change.Kind == TChange::Write)
            Current.ApplyWrite(Change.Section, Change.Key, Change.Value);
        else if (Change.Kind == TChange::Delete)
            Current.ApplyDelete(Change.Section, Change.Key);
        else
            Current.ApplyErase(Change.Section);
    }
    // Such a file was loaded as empty, so saving would leave just the replayed changes in it.
    if (Current.FUndecodable)
        throw Exception(
            u"Filen \"%1\" kan ikke gemmes: den kan ikke læses som UTF-16, og den ville gå tabt"_s.arg(
                FFileName));
    QSaveFile File(FFileName);
    const bool Opened = File.open(QIODevice::WriteOnly);
    // Each step runs only if the one before it succeeded. The permissions are set before the text
    // is written, so that it does not lie readable to others even for a moment. Until commit the
    // old file stays in place.
    if (!Opened || (FOwnerOnly && !File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) ||
        File.write(Current.Encoded()) < 0 || !File.commit())
        throw Exception(u"Filen \"%1\" kan ikke gemmes: %2"_s.arg(FFileName, File.errorString()));
    // Takes over the merged lines, so that reads from now on also see what other processes saved.
    FPreamble = std::move(Current.FPreamble);
    FSections = std::move(Current.FSections);
    FLineEnd = Current.FLineEnd;
    FJournal.clear();
    FModified = false;
}
