#include "platform/storage/CompoundFile.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Owns one reference of a GObject.
struct TUnref
{
    void operator()(gpointer Object) const { g_object_unref(Object); }
};
using TOutputPtr = std::unique_ptr<GsfOutput, TUnref>;

[[noreturn]] void Fail(GsfOutput* Output, const QString& What)
{
    const GError* Error = gsf_output_error(Output);
    throw Exception(
        u"Compound file: %1: %2"_s.arg(What, Error ? QString::fromUtf8(Error->message) : u"write failed"_s));
}

void Close(GsfOutput* Output, const QString& What)
{
    if (!gsf_output_close(Output))
        Fail(Output, What);
}

// The storage is laid out straight into the file through a stream of its own on a copy of the
// descriptor: no copy of the whole file is built in memory first.
TOutputPtr OpenSink(QFileDevice& File)
{
    if (!File.flush() || File.handle() < 0)
        throw Exception(u"Compound file: "_s + File.errorString());
    const int Descriptor = dup(File.handle());
    FILE* Stream = Descriptor < 0 ? nullptr : fdopen(Descriptor, "wb");
    if (!Stream) {
        const int Error = errno;
        if (Descriptor >= 0)
            close(Descriptor);
        throw Exception(u"Compound file: "_s + QString::fromLocal8Bit(std::strerror(Error)));
    }
    const QByteArray Name = QFile::encodeName(File.fileName());
    return TOutputPtr(gsf_output_stdio_new_FILE(Name.constData(), Stream, false));
}

} // namespace

void TCompoundStream::Seek(qint64 Position)
{
    if (Position < 0 || Position > FData.size())
        throw Exception(u"Compound file: seek to %1 outside the stream \"%2\""_s.arg(Position).arg(FName));
    FPosition = Position;
}

void TCompoundStream::Write(const char* Bytes, qint64 Count)
{
    const qint64 Overlap = std::min(Count, FData.size() - FPosition);
    std::copy_n(Bytes, Overlap, FData.data() + FPosition);
    FData.append(Bytes + Overlap, Count - Overlap);
    FPosition += Count;
}

void TCompoundStream::Insert(qint64 Position, const QByteArray& Bytes)
{
    Seek(Position);
    FData.insert(Position, Bytes);
    if (FPosition >= Position)
        FPosition += Bytes.size();
}

TCompoundFile::TCompoundFile() = default;
TCompoundFile::~TCompoundFile() = default;

TCompoundStream& TCompoundFile::CreateStream(const QString& Name)
{
    FStreams.push_back(std::make_unique<TCompoundStream>(Name));
    return *FStreams.back();
}

void TCompoundFile::SaveTo(QFileDevice& File) const
{
    TOutputPtr Sink(OpenSink(File));
    TOutputPtr Root(GSF_OUTPUT(gsf_outfile_msole_new(Sink.get())));
    if (!Root)
        Fail(Sink.get(), u"cannot create the storage"_s);
    for (const auto& Stream : FStreams) {
        const QByteArray Name = Stream->Name().toUtf8();
        TOutputPtr Child(gsf_outfile_new_child(GSF_OUTFILE(Root.get()), Name.constData(), false));
        if (!Child)
            Fail(Root.get(), u"cannot create the stream \"%1\""_s.arg(Stream->Name()));
        const QByteArray& Data = Stream->Data();
        if (!Data.isEmpty() && !gsf_output_write(Child.get(), size_t(Data.size()),
                                                 reinterpret_cast<const guint8*>(Data.constData())))
            Fail(Child.get(), Stream->Name());
        Close(Child.get(), Stream->Name());
    }
    // Closing the storage closes its sink too, which flushes and closes the descriptor's copy.
    Close(Root.get(), u"storage"_s);
}
