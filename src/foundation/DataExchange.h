#pragma once

#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// The values of the current record of an import file.
class TDataRecord
{
public:
    virtual ~TDataRecord() = default;

    virtual int GetFieldCount() = 0;
    virtual QString GetFieldName(int Index) = 0;
    virtual bool IsNull(const QString&) { return false; }
    virtual QString GetRecordType() { return QString(); }
    virtual QVariant GetValue(const QString& Name) = 0;

    QVariant GetValueDef(const QString& Name, const QVariant& Default);
    // The first field of exactly that name; -1 when none.
    int IndexOfField(const QString& Name);
};

// A source of records, read one after the other.
class TDataReader : public TDataRecord
{
public:
    virtual qint64 GetPosition() { return 0; }
    virtual qint64 GetSize() { return 0; }
    virtual void SetPosition(qint64) {}
    // Moves to the next record; false at the end.
    virtual bool ReadNext() = 0;

    // The position in percent of the size; 0 when the size is not known.
    int Progress();
};

// Runs one exchange with a file.
class TDataExchanger
{
public:
    // Percent done; setting Abort stops the run.
    using TProgressEvent = std::function<void(TDataExchanger& Sender, int Percent, bool& Abort)>;

    explicit TDataExchanger(QString FileName);
    virtual ~TDataExchanger() = default;

    QString FileName;
    TProgressEvent OnProgress;

    void Execute();

protected:
    virtual QString ClassName() const { return QStringLiteral("TDataExchanger"); }
    virtual void AfterExecute() {}
    virtual void BeforeExecute() {}
    virtual void DoProgress(int Percent, bool& Abort);
    virtual void DoExecute() {}
};

// Imports a file record by record; derived importers act on each record in AcceptRecord.
// Create importers with CreateImporter, which analyses the file once the object is complete.
class TDataImporter : public TDataExchanger
{
public:
    enum TEncoding : unsigned char { Ansi = 0, Utf8 = 1 };

    using TImportEvent = std::function<void(TDataImporter& Sender, TDataReader& Reader)>;
    using TNotifyEvent = std::function<void(TDataImporter& Sender)>;
    using TAcceptRecordEvent =
        std::function<void(TDataImporter& Sender, TDataReader& Reader, bool& Continue, bool& Accept)>;

    TDataImporter(QString FileName, unsigned char Encoding);

    unsigned char Encoding() const { return FEncoding; }
    QDate FileDate() const { return FFileDate; }
    int AcceptedCount() const { return FAcceptedCount; }
    int RowCount() const { return FRowCount; }
    int TotalRows() const { return FTotalRows; }
    // Whether the last reading of rows was stopped by the progress handler.
    bool Aborted() const { return FAborted; }
    const QString& TempFileName() const { return FTempFileName; }

    TNotifyEvent OnAfterImport;
    TNotifyEvent OnBeforeImport;
    TImportEvent OnImport;
    TAcceptRecordEvent OnAcceptRecord;

    // False when the file does not exist; otherwise keeps its date and reads its header.
    virtual bool Analyze();
    virtual void GetFieldReport(QStringList&) {}
    virtual bool IsValid() { return false; }
    static QString ConvertOemText(const QString& S);

protected:
    QString ClassName() const override { return QStringLiteral("TDataImporter"); }
    void DoExecute() override;
    virtual void DoAfterImport();
    virtual void DoBeforeImport();
    // The file to import, read-only; a UTF-8 file is read through an ANSI copy (of its first
    // 1024 bytes for the preview) that lives until the analysis or the import is over.
    virtual std::unique_ptr<QIODevice> OpenPreviewStream();
    virtual std::unique_ptr<QIODevice> OpenStream();
    virtual std::unique_ptr<TDataReader> CreateReader(QIODevice* Stream) = 0;
    virtual bool AcceptRecord(TDataReader& Reader, bool& Continue);
    // Errors while handling a record name the record (RecordErrorText).
    virtual void ReadRows(TDataReader& Reader);
    virtual void ReadHeader();
    virtual void AnalyzeHeader(TDataReader&) {}

    int FTotalRows = 0;

private:
    std::unique_ptr<QIODevice> PrepareStream(int MaxBytes);
    void DeleteTempFile();

    unsigned char FEncoding;
    QDate FFileDate;
    int FAcceptedCount = 0;
    int FRowCount = 0;
    bool FAborted = false;
    QString FTempFileName;
};

// The message of an error at the record numbered Record (1 for the first record an importer
// reads): "Fejl i post %d: %s".
QString RecordErrorText(int Record, const QString& Message);

// A column that a CSV importer expects in the header.
struct TCsvFieldInfo
{
    TCsvFieldInfo(QString Name, bool Required, QString Caption)
        : Caption(std::move(Caption))
        , Name(std::move(Name))
        , Required(Required)
    {
    }

    QString Caption;
    bool Found = false;
    QString Name;
    bool Required;
};

using TCsvFieldInfos = std::vector<TCsvFieldInfo>;

// Imports CSV files with a header line, ";" between values and the double quote around them;
// UTF-8 when the file begins with the byte-order mark or is UTF-8 throughout without it
// (IsUtf8File), else ANSI.
class TCsvImporter : public TDataImporter
{
public:
    explicit TCsvImporter(QString FileName);

    TCsvFieldInfos& FieldInfos();
    bool IsValid() override;
    // "Caption (Name): status", status "Mangler", "OK" or "Ikke oplyst".
    void GetFieldReport(QStringList& Strings) override;

protected:
    QString ClassName() const override { return QStringLiteral("TCsvImporter"); }
    std::unique_ptr<TDataReader> CreateReader(QIODevice* Stream) override;
    void AnalyzeHeader(TDataReader& Reader) override;
    virtual void DefineFields(TCsvFieldInfos& List) = 0;

private:
    std::unique_ptr<TCsvFieldInfos> FFieldInfos;
};

// Creates an importer and analyses its file, which needs the finished object.
template <class T, class... TArgs>
std::unique_ptr<T> CreateImporter(TArgs&&... Args)
{
    auto Importer = std::make_unique<T>(std::forward<TArgs>(Args)...);
    Importer->Analyze();
    return Importer;
}
