/*
 * Runs imports that read a file record by record. Execute opens the file, through a temporary ANSI
 * copy if it is UTF-8, has the derived class create a reader, and passes each record to
 * AcceptRecord while counting and reporting progress. Analyze takes the same path over the preview
 * stream, but only to look at the header; the CSV importer uses it to mark which of its expected
 * fields are there, and IsValid and GetFieldReport build on those marks.
 */
#include "foundation/DataExchange.h"

#include "Common/Trenqo/TrenqoStrUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/ShellUtils.h"
#include "foundation/TextDataReaders.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Runs its action when the scope is left, also by an exception.
template <class TAction>
class TFinally
{
public:
    explicit TFinally(TAction Action)
        : FAction(std::move(Action))
    {
    }
    // The action must not throw: an exception leaving a destructor ends the program.
    ~TFinally() { FAction(); }
    // A copy would run the action a second time.
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    TAction FAction;
};

} // namespace

// IsNull is false unless a reader overrides it, so only such readers ever yield Default.
QVariant TDataRecord::GetValueDef(const QString& Name, const QVariant& Default)
{
    return IsNull(Name) ? Default : GetValue(Name);
}

int TDataRecord::IndexOfField(const QString& Name)
{
    const int Count = GetFieldCount();
    for (int I = 0; I < Count; ++I) {
        if (GetFieldName(I) == Name)
            return I;
    }
    return -1;
}

int TDataReader::Progress()
{
    const qint64 Size = GetSize();
    // Multiplies before dividing, so position 50 of 200 gives 25 and not 0.
    return Size > 0 ? int(GetPosition() * 100 / Size) : 0;
}

TDataExchanger::TDataExchanger(QString FileName)
    : FileName(std::move(FileName))
{
}

// An exception from DoExecute skips AfterExecute.
void TDataExchanger::Execute()
{
    if (FileName.isEmpty())
        throw Exception(ClassName() + u": FileName is unassigned"_s);
    BeforeExecute();
    DoExecute();
    AfterExecute();
}

void TDataExchanger::DoProgress(int Percent, bool& Abort)
{
    if (OnProgress)
        OnProgress(*this, Percent, Abort);
}

TDataImporter::TDataImporter(QString FileName, unsigned char Encoding)
    : TDataExchanger(std::move(FileName))
    , FEncoding(Encoding)
{
}

bool TDataImporter::Analyze()
{
    const QFileInfo Info(FileName);
    if (FileName.isEmpty() || !Info.exists())
        return false;
    FFileDate = Info.lastModified().date();
    ReadHeader();
    return true;
}

// Clearing the name makes a second call do nothing.
void TDataImporter::DeleteTempFile()
{
    if (!FTempFileName.isEmpty())
        QFile::remove(FTempFileName);
    FTempFileName.clear();
}

std::unique_ptr<QIODevice> TDataImporter::PrepareStream(int MaxBytes)
{
    QString Name = FileName;
    if (FEncoding == Utf8) {
        // The name is kept in the field before the conversion starts, so the caller's cleanup also
        // finds the file when the conversion throws.
        FTempFileName = CreateTempFile();
        ConvertUtf8FileToAnsi(FileName, FTempFileName, MaxBytes);
        Name = FTempFileName;
    } else if (FEncoding == Ansi) {
        FTempFileName.clear();
    } else {
        throw Exception(u"Unsupported encoding"_s);
    }
    auto File = std::make_unique<QFile>(Name);
    // Names the file the user chose, even when the temporary copy is the one that failed to open.
    if (!File->open(QIODevice::ReadOnly))
        throw Exception(u"Kan ikke åbne filen %1: %2"_s.arg(FileName, File->errorString()));
    return File;
}

std::unique_ptr<QIODevice> TDataImporter::OpenPreviewStream()
{
    return PrepareStream(1024);
}

std::unique_ptr<QIODevice> TDataImporter::OpenStream()
{
    return PrepareStream(0);
}

void TDataImporter::ReadHeader()
{
    // Declared first and therefore run last, after the reader and the stream are gone. Windows
    // would not delete the temporary file while it is still open.
    TFinally Cleanup([this] { DeleteTempFile(); });
    std::unique_ptr<QIODevice> Stream = OpenPreviewStream();
    std::unique_ptr<TDataReader> Reader = CreateReader(Stream.get());
    AnalyzeHeader(*Reader);
}

void TDataImporter::DoExecute()
{
    TFinally Cleanup([this] { DeleteTempFile(); });
    std::unique_ptr<QIODevice> Stream = OpenStream();
    std::unique_ptr<TDataReader> Reader = CreateReader(Stream.get());
    // A handler here takes over the whole import: the before and after events and ReadRows are
    // skipped, and the counters keep their earlier values.
    if (OnImport) {
        OnImport(*this, *Reader);
        return;
    }
    DoBeforeImport();
    ReadRows(*Reader);
    DoAfterImport();
}

void TDataImporter::DoAfterImport()
{
    if (OnAfterImport)
        OnAfterImport(*this);
}

void TDataImporter::DoBeforeImport()
{
    if (OnBeforeImport)
        OnBeforeImport(*this);
}

bool TDataImporter::AcceptRecord(TDataReader& Reader, bool& Continue)
{
    bool Accept = true;
    if (OnAcceptRecord)
        OnAcceptRecord(*this, Reader, Continue, Accept);
    return Accept;
}

void TDataImporter::ReadRows(TDataReader& Reader)
{
    FRowCount = 0;
    FAcceptedCount = 0;
    FAborted = false;
    bool Continue = true;
    bool Abort = false;
    // When AcceptRecord clears Continue, its record still counts, and the reader moves one record
    // further before the loop ends. FAborted stays false in that case.
    while (Reader.ReadNext() && Continue) {
        // Counted before handling, so an error in the first record is reported as record 1.
        ++FRowCount;
        try {
            if (AcceptRecord(Reader, Continue))
                ++FAcceptedCount;
        } catch (const EAbort&) {
            // Passed on unchanged, without the record number that other exceptions get.
            throw;
        } catch (const Exception& E) {
            throw Exception(RecordErrorText(FRowCount, E.Message()));
        }
        // In 64 bits because 30,000,000 rows times 100 no longer fits an int. Without a known row
        // total the reader's position is used.
        DoProgress(FTotalRows > 0 ? int(qint64(FRowCount) * 100 / FTotalRows) : Reader.Progress(), Abort);
        if (Abort) {
            FAborted = true;
            break;
        }
    }
}

QString RecordErrorText(int Record, const QString& Message)
{
    // The message goes in last, so a "%1" within it is not taken for a marker.
    return u"Fejl i post %1: %2"_s.arg(Record).arg(Message);
}

QString TDataImporter::ConvertOemText(const QString& S)
{
    // The OEM mapping works on bytes, so the text is turned back into ANSI bytes first and decoded
    // again afterwards.
    return AnsiToString(OemToAnsiDanish(StringToAnsi(S)));
}

// FileName is used twice in this call, so it is copied and not moved.
TCsvImporter::TCsvImporter(QString FileName)
    : TDataImporter(FileName, IsUtf8File(FileName) ? Utf8 : Ansi)
{
}

// Built on first use because DefineFields is pure virtual and cannot be called from the
// constructor. Later calls return the same list, which keeps the Found marks.
TCsvFieldInfos& TCsvImporter::FieldInfos()
{
    if (!FFieldInfos) {
        FFieldInfos = std::make_unique<TCsvFieldInfos>();
        DefineFields(*FFieldInfos);
    }
    return *FFieldInfos;
}

std::unique_ptr<TDataReader> TCsvImporter::CreateReader(QIODevice* Stream)
{
    return std::make_unique<TTextCsvReader>(Stream, QLatin1Char('"'), QLatin1Char(';'));
}

void TCsvImporter::AnalyzeHeader(TDataReader& Reader)
{
    for (TCsvFieldInfo& Info : FieldInfos())
        Info.Found = Reader.IndexOfField(Info.Name) >= 0;
}

// Before a successful Analyze no field is marked as found, so an importer with a required field is
// not valid.
bool TCsvImporter::IsValid()
{
    const TCsvFieldInfos& Infos = FieldInfos();
    return std::none_of(Infos.begin(), Infos.end(),
                        [](const TCsvFieldInfo& I) { return I.Required && !I.Found; });
}

void TCsvImporter::GetFieldReport(QStringList& Strings)
{
    for (const TCsvFieldInfo& Info : FieldInfos()) {
        // Only a missing required field is reported as "Mangler"; a missing optional one gets
        // "Ikke oplyst".
        const QString Status = Info.Found ? u"OK"_s : Info.Required ? u"Mangler"_s : u"Ikke oplyst"_s;
        Strings.append(u"%1 (%2): %3"_s.arg(Info.Caption, Info.Name, Status));
    }
}
