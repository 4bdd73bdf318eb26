#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QFileDevice;

// The bytes of one stream of a compound file, built in memory: written at a position that may
// be moved back (to patch what was written before), and grown by inserting bytes in between.
class TCompoundStream
{
public:
    explicit TCompoundStream(QString Name)
        : FName(std::move(Name))
    {
    }

    const QString& Name() const { return FName; }
    const QByteArray& Data() const { return FData; }
    qint64 Position() const { return FPosition; }
    qint64 Size() const { return FData.size(); }
    // A position beyond the end is refused.
    void Seek(qint64 Position);
    void SeekToEnd() { FPosition = FData.size(); }
    // Overwrites from the position on and extends the stream where needed.
    void Write(const char* Bytes, qint64 Count);
    void Write(const QByteArray& Bytes) { Write(Bytes.constData(), Bytes.size()); }
    // Moves everything from Position on back by the size of Bytes and puts them there; the
    // current position stays on the same byte.
    void Insert(qint64 Position, const QByteArray& Bytes);

private:
    QString FName;
    QByteArray FData;
    qint64 FPosition = 0;
};

// An OLE compound file of named streams in its root storage. The streams are built in memory and
// the file is laid out when it is saved (512-byte sectors, streams under 4096 bytes in the mini
// stream, as every reader of Excel 5.0 to 2003 files expects).
class TCompoundFile
{
public:
    TCompoundFile();
    ~TCompoundFile();
    TCompoundFile(const TCompoundFile&) = delete;
    TCompoundFile& operator=(const TCompoundFile&) = delete;

    TCompoundStream& CreateStream(const QString& Name);
    // Writes the whole compound file into File, which is open for writing and still empty;
    // raises Exception with the library's or the system's error.
    void SaveTo(QFileDevice& File) const;

private:
    std::vector<std::unique_ptr<TCompoundStream>> FStreams;
};
