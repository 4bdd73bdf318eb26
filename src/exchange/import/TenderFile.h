#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TAbacusNode;
class TETContract;
class TETSection;

// The request for tender that the portal takes: numbered records, one per line, in ANSI text
// with CR LF. Texts lose what would break their record: a double quote becomes "'", CR, LF and
// TAB become blanks.

class TETObject
{
public:
    virtual ~TETObject() = default;
    virtual void WriteTo(QByteArray& Stream) const { Q_UNUSED(Stream); }
};

// One line of the file: its type, its number, its fields.
class TETRecord : public TETObject
{
public:
    explicit TETRecord(const TETObject* Owner)
        : FOwner(Owner)
    {
    }
    const TETObject* Owner() const { return FOwner; }

    void WriteTo(QByteArray& Stream) const override;
    virtual int GetLineNumber() const { return 0; }
    virtual void WriteFields(QByteArray& Stream) const { Q_UNUSED(Stream); }
    virtual QByteArray GetRecordType() const = 0;

protected:
    // Text in double quotes, cleaned and in ANSI.
    static QByteArray Quoted(const QString& Text);

private:
    const TETObject* FOwner;
};

// A record that the contract itself owns.
class TETContractRecord : public TETRecord
{
public:
    explicit TETContractRecord(const TETContract& Contract);
    const TETContract& Contract() const;
};

class TETHeader : public TETContractRecord
{
public:
    using TETContractRecord::TETContractRecord;
    QString ProjectCaption;
    QString ProjectNumber;

    int GetLineNumber() const override { return 1; }
    void WriteFields(QByteArray& Stream) const override;
    QByteArray GetRecordType() const override { return "P71"; }
};

class TETArticle : public TETRecord
{
public:
    explicit TETArticle(const TETSection& Section);
    QString IdType = QStringLiteral("EAN");
    QString ProductId;
    QString Text;
    double Quantity = 0;
    QString UnitName;

    int GetLineNumber() const override;
    void WriteFields(QByteArray& Stream) const override;
    QByteArray GetRecordType() const override { return "P74"; }
};

class TETSection : public TETContractRecord
{
public:
    using TETContractRecord::TETContractRecord;
    QString Text;

    TETArticle& AddArticle();
    int ArticleCount() const { return int(FArticles.size()); }
    int IndexOf(const TETArticle& Article) const;

    void WriteTo(QByteArray& Stream) const override;
    int GetLineNumber() const override;
    void WriteFields(QByteArray& Stream) const override;
    QByteArray GetRecordType() const override { return "P75"; }

private:
    std::vector<std::unique_ptr<TETArticle>> FArticles;
};

class TETFooter : public TETContractRecord
{
public:
    using TETContractRecord::TETContractRecord;

    int GetLineNumber() const override;
    void WriteFields(QByteArray& Stream) const override;
    QByteArray GetRecordType() const override { return "P77"; }
};

class TETContract : public TETObject
{
public:
    // Each is created on first use.
    TETHeader& Header() const;
    TETFooter& Footer() const;
    TETSection& AddSection();
    int SectionCount() const { return int(FSections.size()); }
    const TETSection& Sections(int Index) const { return *FSections[size_t(Index)]; }
    int ArticleCount() const;
    // The line after Section's last article: the next section's or the footer's.
    int LineAfter(const TETSection* Section) const;
    int IndexOf(const TETSection& Section) const;

    // Header, each section followed by its articles, footer.
    void WriteTo(QByteArray& Stream) const override;
    // Written whole through a temporary file, or not at all; raises EFileWriteError.
    void SaveToFile(const QString& FileName) const;

private:
    mutable std::unique_ptr<TETHeader> FHeader;
    mutable std::unique_ptr<TETFooter> FFooter;
    std::vector<std::unique_ptr<TETSection>> FSections;
};

// The folder's direct lines with a product as one section, under the project's caption and
// number; nothing for no folder. Raises Exception, before anything is written, for a line whose
// number holds a ";", and EFileWriteError when the file cannot be written.
void CreateTenderFile(TAbacusNode* Folder, const QString& FileName);
