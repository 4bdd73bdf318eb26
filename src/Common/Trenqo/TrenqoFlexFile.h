#pragma once

#include "Common/Trenqo/TrenqoFlexSchemes.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QVariant>

class TTrenqoFlexFile;

// An error of a flex file: its name, class, the problem and the file, on three lines.
class ETrenqoFlexFileError : public Exception
{
public:
    using Exception::Exception;
};

enum class TFlexFieldType { Unknown, String, Date, Boolean, Float };
enum class TFlexState { Inactive, Browse, Edit, Insert };

// A field of the flex file, named record type + "." + field name; it reads and writes the
// columns of the current record.
class TTrenqoFlexField
{
public:
    TTrenqoFlexField(TTrenqoFlexFile* DataSet, const TTrenqoFlexScheme* Scheme,
                     const TTrenqoFlexSchemeField* Field, int FieldNo);

    const QString& FieldName() const { return FFieldName; }
    int FieldNo() const { return FFieldNo; }
    TFlexFieldType DataType() const { return FDataType; }
    int Size() const { return FField->Length; }
    const QString& RecordType() const { return FScheme->RecordType(); }
    const TTrenqoFlexSchemeField& SchemeField() const { return *FField; }

    // Null when the columns are blank or the field belongs to another record type.
    QVariant Value() const;
    bool IsNull() const { return Value().isNull(); }
    QString AsString() const { return Value().toString(); }
    double AsFloat() const { return Value().toDouble(); }
    bool AsBoolean() const { return Value().toBool(); }
    QDate AsDate() const { return Value().toDate(); }

    // Text is cut at the field's size; a number or date that does not fit raises.
    void SetValue(const QVariant& Value);
    void Clear() { SetValue(QVariant()); }

private:
    friend class TTrenqoFlexFile;
    QString ColumnText() const;
    QString ColumnText(const QString& Record) const;
    bool BelongsToCurrentRecord() const;

    TTrenqoFlexFile* FDataSet;
    const TTrenqoFlexScheme* FScheme;
    const TTrenqoFlexSchemeField* FField;
    QString FFieldName;
    int FFieldNo;
    TFlexFieldType FDataType;
    bool FIsRecordType;
};

// A cursor over a text file of fixed-width records of several record types, each record a
// line ended by CR LF, optionally in the OEM code page and scrambled with a key.
class TTrenqoFlexFile
{
public:
    TTrenqoFlexFile() = default;
    TTrenqoFlexFile(const TTrenqoFlexFile&) = delete;
    TTrenqoFlexFile& operator=(const TTrenqoFlexFile&) = delete;
    virtual ~TTrenqoFlexFile();

    QString Name;
    QString FileName;
    bool ReadOnly = false;
    bool OEM = false;
    QString DateFormat = QStringLiteral("yyyymmdd");
    QString EncryptionKey;

    // Assigning a list drops the scheme rows and the other way round.
    const QStringList& SchemeList() const { return FSchemeList; }
    void SetSchemeList(const QStringList& Lines);
    void SetSchemeData(const std::vector<TTrenqoFlexSchemeRow>& Rows);

    void Open();
    void Close();
    bool Active() const { return FState != TFlexState::Inactive; }
    TFlexState State() const { return FState; }
    // Creates FileName empty (an existing file is emptied).
    virtual void CreateEmptyFile();

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecNo() const { return FRecNo; }
    // The file size divided by the longest record size: exact only when all records are.
    qint64 RecordCount() const;
    qint64 GetBookmark() const { return FCurrentPos; }
    void GotoBookmark(qint64 Bookmark);

    // A new record of blanks, posted at the end of the file.
    void Append();
    void Edit();
    // Raises EFileWriteError when the file does not take the record.
    void Post();
    void Cancel();

    int FieldCount() const { return int(FFields.size()); }
    TTrenqoFlexField& Field(int Index) const { return *FFields[size_t(Index)]; }
    TTrenqoFlexField* FindField(const QString& FieldName) const;
    TTrenqoFlexField& FieldByName(const QString& FieldName) const;

    void GetCurrentRecordType(QString& RecordType) const;
    QString CurrentRecordType() const;
    void SetCurrentRecordType(const QString& RecordType);
    void GetRecordTypeText(QString& Text) const;
    TTrenqoFlexField& FieldByRecordName(const QString& Name) const;
    TTrenqoFlexField* FindRecordField(const QString& Name) const;
    void GetRecordTypeFields(const QString& RecordType, std::vector<TTrenqoFlexField*>& List) const;
    // A text spread over consecutive records of the current type; leaves the cursor on the
    // first record of another type (or at the end).
    void ReadMemoText(const QString& FieldName, QString& Text);

protected:
    virtual std::unique_ptr<TTrenqoFlexSchemes> CreateSchemes();
    [[noreturn]] void Fail(const QString& Text) const;

private:
    friend class TTrenqoFlexField;
    const QString& ActiveRecord() const;
    QString& WritableRecord();
    TTrenqoFlexField* RecordTypeField() const;
    QString RecordTypeOf(const QString& Record) const;
    bool ReadRecord(qint64 Position, QString& Record);
    void WriteRecord(qint64 Position, const QString& Record);
    qint64 NextRecordStart(qint64 Position);
    qint64 PriorRecordStart(qint64 Position);
    int CountRecordsBefore(qint64 Position);
    QByteArray Encode(QStringView Data) const;
    QString Decode(QByteArray Bytes) const;

    QStringList FSchemeList;
    std::vector<TTrenqoFlexSchemeRow> FSchemeData;
    bool FHasSchemeData = false;
    std::unique_ptr<TTrenqoFlexSchemes> FSchemes;
    std::vector<std::unique_ptr<TTrenqoFlexField>> FFields;
    TTrenqoFlexField* FRecordTypeField = nullptr;
    // Fields by their case-folded names.
    QHash<QString, TTrenqoFlexField*> FFieldIndex;
    QFile FStream;
    // What a file opened read-only held, read from memory.
    QBuffer FContent;
    // Where records are read: the file, or its content when it is only read.
    QIODevice* FDevice = &FStream;
    TFlexState FState = TFlexState::Inactive;
    int FRecordSize = 0;
    qint64 FCurrentPos = -1;
    int FRecNo = 0;
    bool FEof = true;
    bool FBof = true;
    bool FAtLast = false;
    QString FCurrent;
    QString FEditBuffer;
};
