#include "platform/storage/CompoundFile.h"

#include "platform/rtl/Exceptions.h"

#include <QIODevice>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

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

void TCompoundFile::SaveTo(QIODevice& Device) const
{
    TOutputPtr Sink(gsf_output_memory_new());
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
    // Closing the storage closes its sink too.
    Close(Root.get(), u"storage"_s);
    const auto* Bytes =
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(Sink.get())));
    const qint64 Size = gsf_output_size(Sink.get());
    if (Device.write(Bytes, Size) != Size)
        throw Exception(u"Compound file: "_s + Device.errorString());
}
