#pragma once

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class TTabularPreview;
class TTextReader;
class TTabularProfile;

// Delivers the mapped values of one input row at a time.
class TTabularReader
{
public:
    // Option bit 0: join the values of every input column mapped to the same field.
    static constexpr unsigned char JoinMappedColumns = 1;

    TTabularReader(const TTabularProfile& Profile, unsigned char Options);
    virtual ~TTabularReader() = default;
    TTabularReader(const TTabularReader&) = delete;
    TTabularReader& operator=(const TTabularReader&) = delete;

    const TTabularProfile& Profile() const { return FProfile; }
    unsigned char Options() const { return FOptions; }
    bool JoinsColumns() const { return FOptions & JoinMappedColumns; }

    virtual void First() = 0;
    virtual int RecordCount() = 0;
    // The value of the current row for the target field; empty when no column feeds it.
    virtual QString GetValue(const QString& FieldName) = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;

private:
    const TTabularProfile& FProfile;
    unsigned char FOptions;
};

// The first records of a delimited text file (at most MaxCount), read as TTabularCsvFileReader
// reads them, for the wizard's preview: without the byte-order mark, each as UTF-8 when it
// holds UTF-8 sequences, else as ANSI.
QStringList ReadDelimitedRecords(QIODevice& File, QChar Delimiter, int MaxCount);

// A delimited text file read record by record: a quoted value may hold line breaks, and a lone
// 0x1A at the end of the file ends it (TTextReader::ReadCsvRecord). A UTF-8 file with the
// byte-order mark is read through an ANSI copy in the private temporary folder, which goes
// with the reader. Without the mark a record that holds UTF-8 sequences is read as UTF-8, else
// as ANSI, as the preview reads it.
class TTabularCsvFileReader : public TTabularReader
{
public:
    // Raises the file errors, the UTF-8 error included, leaving no copy behind.
    TTabularCsvFileReader(const TTabularProfile& Profile, unsigned char Options, QString FileName,
                          QChar Delimiter, bool SkipFirstLine);
    ~TTabularCsvFileReader() override;

    void First() override;
    // Every record of the file, a skipped header included.
    int RecordCount() override;
    // The values of the mapped columns joined with nothing between them.
    QString GetValue(const QString& FieldName) override;
    void Next() override;
    bool Eof() const override { return FEof; }

private:
    void OpenFile();
    void ReadRow();

    QString FFileName;
    QChar FDelimiter;
    bool FSkipFirstLine;
    QString FTempFileName;
    std::unique_ptr<QFile> FFile;
    std::unique_ptr<TTextReader> FReader;
    QStringList FFields;
    bool FEof = true;
};

// The records of a preview, in their order.
class TTabularDataSetReader : public TTabularReader
{
public:
    TTabularDataSetReader(const TTabularProfile& Profile, unsigned char Options,
                          const TTabularPreview& Preview);

    void First() override { FRecord = 0; }
    int RecordCount() override;
    // The values of the fields mapped to FieldName, in field order, joined with one blank.
    QString GetValue(const QString& FieldName) override;
    void Next() override { ++FRecord; }
    bool Eof() const override;

private:
    const TTabularPreview& FPreview;
    int FRecord = 0;
};
