#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The operations of an ini file that settings code uses. Sections and keys compare without
// regard to case. Typed values are text: numbers and dates are written the same way whatever
// the user's regional settings ("." decimals, ISO 8601 dates) and read in that form or in the
// user's own, so that an installation shared by users of different regions reads alike.
class TCustomIniFile
{
public:
    virtual ~TCustomIniFile() = default;

    virtual QString FileName() const = 0;
    virtual QStringList ReadSections() const = 0;
    virtual bool SectionExists(const QString& Section) const;
    // The keys of Section in file order (a line without "=" has an empty key).
    virtual QStringList ReadSection(const QString& Section) const = 0;
    // The entries of Section as "Key=Value", in file order.
    virtual QStringList ReadSectionValues(const QString& Section) const = 0;
    virtual bool ValueExists(const QString& Section, const QString& Key) const = 0;
    virtual QString ReadString(const QString& Section, const QString& Key, const QString& Default) const = 0;
    virtual void WriteString(const QString& Section, const QString& Key, const QString& Value) = 0;
    virtual void DeleteKey(const QString& Section, const QString& Key) = 0;
    virtual void EraseSection(const QString& Section) = 0;
    // Writes the changes to disk; raises Exception when the file cannot be written.
    virtual void UpdateFile() = 0;

    // Decimal or 0x-hexadecimal; Default when the text is no integer.
    int ReadInteger(const QString& Section, const QString& Key, int Default) const;
    bool ReadBool(const QString& Section, const QString& Key, bool Default) const;
    double ReadFloat(const QString& Section, const QString& Key, double Default) const;
    // An invalid date stands for "no date".
    QDateTime ReadDateTime(const QString& Section, const QString& Key, const QDateTime& Default) const;
    QByteArray ReadBinary(const QString& Section, const QString& Key) const;

    void WriteInteger(const QString& Section, const QString& Key, int Value);
    void WriteBool(const QString& Section, const QString& Key, bool Value);
    void WriteFloat(const QString& Section, const QString& Key, double Value);
    void WriteDateTime(const QString& Section, const QString& Key, const QDateTime& Value);
    // Each byte as two hexadecimal digits.
    void WriteBinary(const QString& Section, const QString& Key, const QByteArray& Value);

    static double TextToFloat(const QString& Text, bool* Ok);
    static QString FloatToText(double Value);
    static QDateTime TextToDateTime(const QString& Text);
    static QString DateTimeToText(const QDateTime& Value);
};

// An ini file read whole into memory and written back with UpdateFile. Lines are trimmed;
// blank lines and lines beginning with ";" are kept as they stand; the blanks around an
// entry's first "=" are dropped, and so is a pair of double quotes enclosing a value (in which
// form values with blanks at either end are written). A repeated key or section reads as its
// first occurrence. Entries keep their order, and untouched lines are written back unchanged.
// What no line can hold (a line break, a key that is empty, holds "=" or begins with ";" or
// "[") is refused with Exception when it is written.
class TIniFile : public TCustomIniFile
{
public:
    // Reads FileName when it exists, each line as UTF-8 when it is valid UTF-8, else as
    // Windows-1252 as the Windows program wrote it; written back as UTF-8. A file that begins
    // with a UTF-16 byte-order mark (little or big endian), as Windows reads them, is read and
    // written back in that encoding; one that is not valid UTF-16 is read as empty and never
    // written.
    explicit TIniFile(const QString& FileName);
    // An ini text held in memory only (UpdateFile raises).
    static TIniFile FromText(const QString& Text);

    QString FileName() const override { return FFileName; }
    QStringList ReadSections() const override;
    QStringList ReadSection(const QString& Section) const override;
    QStringList ReadSectionValues(const QString& Section) const override;
    bool ValueExists(const QString& Section, const QString& Key) const override;
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const override;
    void WriteString(const QString& Section, const QString& Key, const QString& Value) override;
    void DeleteKey(const QString& Section, const QString& Key) override;
    void EraseSection(const QString& Section) override;
    // Merges the changes made here into the file as another process may have saved it
    // meanwhile, under a lock shared with the other processes.
    void UpdateFile() override;

    bool Modified() const { return FModified; }
    // Saved so that only the user may read it (for files in the user's own folders that may
    // hold account details).
    void SetOwnerOnly(bool Value) { FOwnerOnly = Value; }
    QString Text() const;

private:
    struct TLine
    {
        bool IsEntry = false;
        QString Key;
        QString Value;
        QString Raw; // empty once the entry was changed
    };
    struct TSection
    {
        QString Name;
        QString Raw;
        std::vector<TLine> Lines;
    };

    struct TChange
    {
        enum TKind { Write, Delete, Erase } Kind;
        QString Section;
        QString Key;
        QString Value;
    };

    TIniFile() = default;
    void Load();
    QByteArray Encoded() const;
    void Parse(const QString& Text);
    static void CheckStorable(const QString& Section, const QString& Key, const QString& Value);
    static QString UnquotedValue(const QString& Text);
    static QString StoredValue(const QString& Value);
    bool ApplyWrite(const QString& Section, const QString& Key, const QString& Value);
    bool ApplyDelete(const QString& Section, const QString& Key);
    bool ApplyErase(const QString& Section);
    const TSection* FindSection(const QString& Name) const;
    TSection* FindSection(const QString& Name);
    static const TLine* FindEntry(const TSection& Section, const QString& Key);

    QString FFileName;
    std::vector<TLine> FPreamble;
    std::vector<TSection> FSections;
    std::vector<TChange> FJournal;
    QString FLineEnd = QStringLiteral("\n");
    enum class TEncoding { Utf8, Utf16LE, Utf16BE };
    TEncoding FEncoding = TEncoding::Utf8;
    // The file is not valid in the encoding its byte-order mark names.
    bool FUndecodable = false;
    bool FModified = false;
    bool FOwnerOnly = false;
};
