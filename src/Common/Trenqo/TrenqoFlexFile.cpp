/*
 * Moves a cursor over a file of CR LF ended records and edits one record at a time in memory. Open
 * builds the schemes, the fields and their name index and goes to the first record; the moves then
 * look for line ends around FCurrentPos, a byte offset, since records differ in length. Edit and
 * Append fill FEditBuffer, the fields change it, and Post pads, encodes and writes it, while
 * Cancel drops it. FEof, FBof, FAtLast and FRecNo have to be kept in step with FCurrentPos by each
 * move.
 */
#include "Common/Trenqo/TrenqoFlexFile.h"

#include "Common/Trenqo/TrenqoCrypt.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileErrors.h"

#include <cerrno>

#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// Keeps other writers out while the file is open for writing; readers are not held back.
bool LockForWriting(QFile& File)
{
    // The zeroed start and length make the lock cover the whole file, and this kind of lock
    // requires a process id of 0. F_OFD_SETLK does not wait: a conflicting lock makes it fail at
    // once. The lock belongs to the open file, so closing it releases the lock.
    struct flock Lock = {};
    Lock.l_type = F_WRLCK;
    Lock.l_whence = SEEK_SET;
    return fcntl(File.handle(), F_OFD_SETLK, &Lock) == 0;
}

} // namespace

TTrenqoFlexFile::~TTrenqoFlexFile()
{
    Close();
}

void TTrenqoFlexFile::Fail(const QString& Text) const
{
    throw ETrenqoFlexFileError(Name + u": TTrenqoFlexFile\r\n"_s + Text + u"\r\n"_s + FileName);
}

void TTrenqoFlexFile::SetSchemeList(const QStringList& Lines)
{
    FSchemeList = Lines;
    FSchemeData.clear();
    FHasSchemeData = false;
}

void TTrenqoFlexFile::SetSchemeData(const std::vector<TTrenqoFlexSchemeRow>& Rows)
{
    FSchemeData = Rows;
    // Kept apart from the rows themselves, so that an empty set of rows is reported as such and
    // does not fall back to the list.
    FHasSchemeData = true;
    FSchemeList.clear();
}

// A duplicate comes back as a name beside an empty set of schemes. Raising here means Open gets at
// least one scheme, which its call to front() relies on.
std::unique_ptr<TTrenqoFlexSchemes> TTrenqoFlexFile::CreateSchemes()
{
    QString Duplicate;
    std::unique_ptr<TTrenqoFlexSchemes> Schemes;
    if (FHasSchemeData) {
        if (FSchemeData.empty())
            Fail(u"No records in SchemeData"_s);
        Schemes = TTrenqoFlexSchemes::FromRows(FSchemeData, Duplicate);
    } else {
        if (FSchemeList.isEmpty())
            Fail(u"No items in SchemeList"_s);
        Schemes = TTrenqoFlexSchemes::FromLines(FSchemeList, Duplicate);
    }
    if (!Duplicate.isEmpty())
        Fail(u"Duplicate field name: "_s + Duplicate);
    return Schemes;
}

void TTrenqoFlexFile::Open()
{
    if (Active())
        return;
    // Built before the file is opened, so an error in the schemes leaves no open file or lock
    // behind.
    std::unique_ptr<TTrenqoFlexSchemes> Schemes = CreateSchemes();
    if (FileName.isEmpty())
        Fail(u"FileName missing"_s);
    FStream.setFileName(FileName);
    // ExistingOnly makes a missing file an error; plain ReadWrite would create it.
    const QIODevice::OpenMode Mode =
        ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite | QIODevice::ExistingOnly;
    if (!FStream.open(Mode))
        Fail(u"Unable to open file"_s);
    if (!ReadOnly && !LockForWriting(FStream)) {
        FStream.close();
        Fail(u"Unable to open file"_s);
    }
    // A file only read is read whole: finding each record moves back and forth, which on the
    // file itself costs a system call or two per record.
    if (ReadOnly) {
        FContent.setData(FStream.readAll());
        FStream.close();
        FContent.open(QIODevice::ReadOnly);
        FDevice = &FContent;
    }
    FSchemes = std::move(Schemes);
    int FieldNo = 0;
    for (const auto& Scheme : FSchemes->Items()) {
        for (const TTrenqoFlexSchemeField& Field : Scheme->Fields()) {
            // Numbers run on from 1 across the schemes. Each field points into a scheme owned by
            // FSchemes, which was therefore stored first.
            FFields.push_back(std::make_unique<TTrenqoFlexField>(this, Scheme.get(), &Field, ++FieldNo));
            const QString Key = FFields.back()->FieldName().toCaseFolded();
            // The first field of a name wins. A record type whose list lines are split by another
            // type yields its scheme twice, and with it the same names.
            if (!FFieldIndex.contains(Key))
                FFieldIndex.insert(Key, FFields.back().get());
        }
    }
    // The first scheme's type column is used for records of whatever type, since the type must be
    // known before the right scheme can be chosen. Without such a column this stays null and
    // RecordTypeOf answers "0".
    FRecordTypeField = FindField(FSchemes->Items().front()->RecordType() + u".Record type"_s);
    // The longest record plus its CR LF, so that one read takes in a whole record of any type.
    FRecordSize = FSchemes->MaxRecordLength() + 2;
    FState = TFlexState::Browse;
    First();
}

void TTrenqoFlexFile::Close()
{
    FStream.close();
    FContent.close();
    FContent.setData(QByteArray());
    FDevice = &FStream;
    FRecordTypeField = nullptr;
    FFieldIndex.clear();
    // The index and the fields go before the schemes they point into. An edit that was not posted
    // is lost here.
    FFields.clear();
    FSchemes.reset();
    FState = TFlexState::Inactive;
    FCurrentPos = -1;
    FRecNo = 0;
    FEof = FBof = true;
    FAtLast = false;
    FCurrent.clear();
    FEditBuffer.clear();
}

void TTrenqoFlexFile::CreateEmptyFile()
{
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(u"Unable to create file"_s);
}

QByteArray TTrenqoFlexFile::Encode(QStringView Data) const
{
    QByteArray Bytes = OEM ? StringToOem(Data) : StringToAnsi(Data);
    // Encode and Decode make the same scrambling call, so it has to undo itself. It works on
    // bytes: after the code page conversion here, before it in Decode.
    if (!EncryptionKey.isEmpty())
        ScrambleBuffer(Bytes, StringToAnsi(EncryptionKey), LineEnd);
    return Bytes;
}

QString TTrenqoFlexFile::Decode(QByteArray Bytes) const
{
    if (!EncryptionKey.isEmpty())
        ScrambleBuffer(Bytes, StringToAnsi(EncryptionKey), LineEnd);
    return OEM ? OemToString(Bytes) : AnsiToString(Bytes);
}

bool TTrenqoFlexFile::ReadRecord(qint64 Position, QString& Record)
{
    FDevice->seek(Position);
    QByteArray Bytes = FDevice->read(FRecordSize);
    const qsizetype Count = Bytes.size();
    // The record ends at its line end, which the scrambler never produces: a short line of
    // another program must not lend its fields the start of the next record.
    const qsizetype End = Bytes.indexOf(LineEnd);
    // A last line without CR LF is kept as far as it was read.
    if (End >= 0)
        Bytes.truncate(End);
    Record = Decode(Bytes);
    // The bytes read are counted, not the record's length. At the end of the file a lone CR LF is
    // no record, while an empty line with more data after it is one, with empty text.
    return Count > 2;
}

void TTrenqoFlexFile::WriteRecord(qint64 Position, const QString& Record)
{
    const QString RecordType = RecordTypeOf(Record);
    const int Length = FSchemes->RecordLengthOf(RecordType);
    if (Length < 0)
        Fail(u"Unsupported record type: "_s + RecordType);
    // The type in the record sets its length, so the record is padded or cut to fit: with a
    // longest record of 80 and a type of 60, Append's 80 characters are cut to 60 and 62 bytes are
    // written.
    const QByteArray Bytes = Encode(Record.leftJustified(Length, QLatin1Char(' '), true)) + LineEnd;
    FStream.seek(Position);
    // A disk that takes a record only in part leaves Qt's "Unknown error": the reason is errno.
    errno = 0;
    // Qt may still hold the bytes in its own buffer, so the write counts as done only after the
    // flush.
    if (FStream.write(Bytes) != Bytes.size() || !FStream.flush())
        throw EFileWriteError(FileName, FileWriteReason(errno));
}

qint64 TTrenqoFlexFile::NextRecordStart(qint64 Position)
{
    FDevice->seek(Position);
    char Previous = '\0';
    for (;;) {
        const qint64 WindowStart = FDevice->pos();
        const QByteArray Window = FDevice->read(FRecordSize);
        if (Window.isEmpty())
            return FDevice->size();
        // A CR LF can be split between two windows. The last byte of the window before is
        // remembered, and an LF at the start of this one then completes the pair.
        if (Previous == '\r' && Window.front() == '\n')
            return WindowStart + 1;
        const qsizetype At = Window.indexOf(LineEnd);
        if (At >= 0)
            return WindowStart + At + 2;
        Previous = Window.back();
    }
}

qint64 TTrenqoFlexFile::PriorRecordStart(qint64 Position)
{
    // The line end found must lie wholly before the one that ends the previous record.
    qint64 End = Position - 2;
    // Two records of 10 characters start at 0 and 12 and end at 24. From 24, End is 22, which
    // leaves out the CR LF at 22; the one at 10 is found and 12 returned. With fewer than two
    // bytes left no line end fits, so the record starts at 0.
    while (End > 1) {
        const qint64 Begin = std::max<qint64>(0, End - FRecordSize);
        FDevice->seek(Begin);
        const QByteArray Window = FDevice->read(End - Begin);
        const qsizetype At = Window.lastIndexOf(LineEnd, Window.size() - 2);
        if (At >= 0 && At + 1 < Window.size())
            return Begin + At + 2;
        if (Begin == 0)
            break;
        // The next window overlaps this one by a byte, so a CR LF lying across the border is seen
        // whole.
        End = Begin + 1;
    }
    return 0;
}

// Reads the file from its start up to Position, which is why Next and Prior only step FRecNo up or
// down.
int TTrenqoFlexFile::CountRecordsBefore(qint64 Position)
{
    FDevice->seek(0);
    int Count = 0;
    char Previous = '\0';
    while (FDevice->pos() < Position) {
        const QByteArray Chunk = FDevice->read(std::min<qint64>(65536, Position - FDevice->pos()));
        if (Chunk.isEmpty())
            break;
        Count += int(Chunk.count(LineEnd)) + (Previous == '\r' && Chunk.front() == '\n' ? 1 : 0);
        Previous = Chunk.back();
    }
    return Count;
}

void TTrenqoFlexFile::First()
{
    FCurrent.clear();
    FCurrentPos = -1;
    FRecNo = 0;
    FBof = true;
    FEof = !ReadRecord(0, FCurrent);
    // FAtLast may be false on a record that is the last one, as in a file of one record. Post then
    // counts the records where it could have added one.
    FAtLast = FEof;
    if (FEof) {
        FCurrent.clear();
        return;
    }
    FCurrentPos = 0;
    FRecNo = 1;
}

void TTrenqoFlexFile::Next()
{
    if (FCurrentPos < 0) {
        First();
        return;
    }
    const qint64 Position = NextRecordStart(FCurrentPos);
    // Read into a local, so running into the end leaves the cursor and the current record on the
    // last one, with FEof set.
    QString Record;
    if (Position >= FDevice->size() || !ReadRecord(Position, Record)) {
        FEof = true;
        FAtLast = true;
        return;
    }
    FCurrent = Record;
    FCurrentPos = Position;
    ++FRecNo;
    FBof = false;
}

void TTrenqoFlexFile::Prior()
{
    // Covers the first record at 0 as well as an empty file at -1.
    if (FCurrentPos <= 1) {
        FBof = true;
        return;
    }
    FCurrentPos = PriorRecordStart(FCurrentPos);
    ReadRecord(FCurrentPos, FCurrent);
    --FRecNo;
    FEof = false;
    FAtLast = false;
}

void TTrenqoFlexFile::Last()
{
    if (FDevice->size() == 0) {
        First();
        return;
    }
    // The extra 1 puts the search limit inside the closing line end: for 24 bytes End is 23, the
    // final LF is left out and its CR alone does not match. A last line of one character without
    // CR LF is found as well.
    FCurrentPos = PriorRecordStart(FDevice->size() + 1);
    ReadRecord(FCurrentPos, FCurrent);
    FRecNo = CountRecordsBefore(FCurrentPos) + 1;
    FEof = true;
    FAtLast = true;
    FBof = FCurrentPos == 0;
}

void TTrenqoFlexFile::GotoBookmark(qint64 Bookmark)
{
    // A bookmark is a byte offset as given by GetBookmark; that it lies at the start of a record
    // is not checked.
    if (!ReadRecord(Bookmark, FCurrent))
        Fail(u"Record not found"_s);
    FCurrentPos = Bookmark;
    FRecNo = CountRecordsBefore(Bookmark) + 1;
    FEof = FBof = false;
    FAtLast = NextRecordStart(Bookmark) >= FDevice->size();
}

qint64 TTrenqoFlexFile::RecordCount() const
{
    // FRecordSize is 0 until the first Open, and the division would fail.
    return FRecordSize > 0 ? FDevice->size() / FRecordSize : 0;
}

void TTrenqoFlexFile::Append()
{
    if (!Active())
        Fail(u"Dataset not open"_s);
    if (ReadOnly)
        Fail(u"Cannot modify a read-only dataset"_s);
    // A pending edit is written first; if that raises, the edit stays open and no new record is
    // begun.
    if (FState != TFlexState::Browse)
        Post();
    // As wide as the longest record because the type is not known yet; WriteRecord cuts it to its
    // type's length.
    FEditBuffer = QString(FRecordSize - 2, QLatin1Char(' '));
    FState = TFlexState::Insert;
}

void TTrenqoFlexFile::Edit()
{
    if (ReadOnly)
        Fail(u"Cannot modify a read-only dataset"_s);
    if (FState != TFlexState::Browse || FCurrentPos < 0)
        Fail(u"Not in edit mode"_s);
    FEditBuffer = FCurrent;
    FState = TFlexState::Edit;
}

void TTrenqoFlexFile::Post()
{
    if (FState == TFlexState::Insert) {
        const qint64 Position = FDevice->size();
        WriteRecord(Position, FEditBuffer);
        // On the last record, or in an empty file where FRecNo is 0, the new number is one more.
        // Elsewhere it is counted: from record 3 of 10, the new one becomes 11.
        FRecNo = FAtLast || FCurrentPos < 0 ? FRecNo + 1 : CountRecordsBefore(Position) + 1;
        FCurrentPos = Position;
    } else if (FState == TFlexState::Edit) {
        // A changed record type would change the record's length and overwrite its neighbour.
        const QString NewType = RecordTypeOf(FEditBuffer);
        const QString OldType = RecordTypeOf(FCurrent);
        // Types of equal length may replace each other. Two unknown types both give -1 and pass
        // here, but WriteRecord then raises.
        if (FSchemes->RecordLengthOf(NewType) != FSchemes->RecordLengthOf(OldType))
            Fail(u"The record type of a record cannot change from %1 to %2"_s.arg(OldType, NewType));
        WriteRecord(FCurrentPos, FEditBuffer);
    } else {
        Fail(u"Not in edit mode"_s);
    }
    // Reached only after the write succeeded. A failed Post keeps the buffer and the state, so the
    // caller can correct the record and post again, or cancel.
    FCurrent = FEditBuffer;
    FEditBuffer.clear();
    FState = TFlexState::Browse;
    FEof = FBof = false;
    FAtLast = NextRecordStart(FCurrentPos) >= FDevice->size();
}

// FCurrent is not changed by editing, so leaving the state is enough to show the record the cursor
// was on before Edit or Append.
void TTrenqoFlexFile::Cancel()
{
    if (FState == TFlexState::Edit || FState == TFlexState::Insert)
        FState = TFlexState::Browse;
    FEditBuffer.clear();
}

const QString& TTrenqoFlexFile::ActiveRecord() const
{
    return FState == TFlexState::Edit || FState == TFlexState::Insert ? FEditBuffer : FCurrent;
}

QString& TTrenqoFlexFile::WritableRecord()
{
    return FEditBuffer;
}

TTrenqoFlexField* TTrenqoFlexFile::FindField(const QString& FieldName) const
{
    return FFieldIndex.value(FieldName.toCaseFolded());
}

TTrenqoFlexField& TTrenqoFlexFile::FieldByName(const QString& FieldName) const
{
    if (TTrenqoFlexField* Field = FindField(FieldName))
        return *Field;
    throw ETrenqoFlexFileError(u"%1: Field '%2' not found"_s.arg(Name, FieldName));
}

TTrenqoFlexField* TTrenqoFlexFile::RecordTypeField() const
{
    return FRecordTypeField;
}

// Takes the columns straight from the given text, so it also works for a record that is not the
// active one.
QString TTrenqoFlexFile::RecordTypeOf(const QString& Record) const
{
    const TTrenqoFlexField* Field = RecordTypeField();
    return Field != nullptr ? Field->ColumnText(Record) : u"0"_s;
}

QString TTrenqoFlexFile::CurrentRecordType() const
{
    return RecordTypeOf(ActiveRecord());
}

void TTrenqoFlexFile::GetCurrentRecordType(QString& RecordType) const
{
    RecordType = CurrentRecordType();
}

void TTrenqoFlexFile::SetCurrentRecordType(const QString& RecordType)
{
    // Goes through SetValue and so needs the Edit or Insert state; without a type column nothing
    // happens.
    if (TTrenqoFlexField* Field = RecordTypeField())
        Field->SetValue(RecordType);
}

void TTrenqoFlexFile::GetRecordTypeText(QString& Text) const
{
    const TTrenqoFlexField* Field = FindField(u"0.Record type"_s);
    // Falls back to the first type column of any scheme. Its value can be read in a record of
    // another type, because type columns are exempt from the check on the current record.
    for (auto It = FFields.begin(); Field == nullptr && It != FFields.end(); ++It) {
        if ((*It)->SchemeField().Name == u"Record type"_s)
            Field = It->get();
    }
    Text = Field != nullptr ? Field->AsString() : QString();
}

TTrenqoFlexField* TTrenqoFlexFile::FindRecordField(const QString& Name) const
{
    return FindField(CurrentRecordType() + QLatin1Char('.') + Name);
}

TTrenqoFlexField& TTrenqoFlexFile::FieldByRecordName(const QString& Name) const
{
    return FieldByName(CurrentRecordType() + QLatin1Char('.') + Name);
}

void TTrenqoFlexFile::GetRecordTypeFields(const QString& RecordType,
                                          std::vector<TTrenqoFlexField*>& List) const
{
    // The dot keeps type "1" from taking in the fields of type "10". Matches are added to what
    // List already holds.
    const QString Prefix = RecordType + QLatin1Char('.');
    for (const auto& Field : FFields) {
        if (Field->FieldName().startsWith(Prefix, Qt::CaseInsensitive))
            List.push_back(Field.get());
    }
}

void TTrenqoFlexFile::ReadMemoText(const QString& FieldName, QString& Text)
{
    Text.clear();
    const QString RecordType = CurrentRecordType();
    const TTrenqoFlexField& Field = FieldByRecordName(FieldName);
    while (!FEof && CurrentRecordType() == RecordType) {
        // Each piece loses its last character, so "one |" and "two|" give "one two"; a blank
        // before that character survives the trimming of the columns. Field is fixed, but its
        // value follows the cursor as Next moves it.
        Text += Field.AsString().chopped(Field.IsNull() ? 0 : 1);
        Next();
    }
    Text.replace(QChar(1), QLatin1Char('\r')).replace(QChar(2), QLatin1Char('\n'));
}
