// Feeds arbitrary bytes to the binary and XML object-stream readers. The first byte picks the
// reader. Whatever a reader accepts must write and read back to the same stream.
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantStream.h"

#include "platform/persistence/TestModel.h"
#include "support/FuzzSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {
// Object is only borrowed: the callers keep ownership and may write the same object again.
QByteArray Write(TInstantObject* Object, TInstantStreamFormat Format)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    InstantWriteObject(&Buffer, Object, Format);
    return Buffer.data();
}

TInstantPtr<TInstantObject> Read(const QByteArray& Data, TInstantStreamFormat Format)
{
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    return InstantReadObject(&Buffer, Format);
}

// Seeds for a new corpus: a small tree in both formats.
void WriteSeeds(const QString& Folder)
{
    // The tree has a folder nested in a folder with an item below it, so containment is covered at
    // two levels. The links name their targets by class and id alone; no objects "x" or "y" are
    // made.
    TInstantPtr<TTestFolder> Root = InstantCreate<TTestFolder>();
    Root->SetId(u"r"_s);
    // An XML parser turns a bare carriage return into a line feed, so this name comes back
    // unchanged only if the writer escapes it.
    Root->SetName(u"Æ\r"_s);
    Root->SetPrice(2.5);
    Root->FWhen.SetValue(Root.get(), QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
    Root->FNote.Value()->SetText(u"n"_s);
    Root->FLink.ReferenceObject(u"TTestItem"_s, u"x"_s);
    Root->FLinks.AddReference(u"TTestItem"_s, u"y"_s);
    TInstantPtr<TTestFolder> Sub = InstantCreate<TTestFolder>();
    Sub->FItems.Add(InstantCreate<TTestItem>());
    Root->FItems.Add(Sub);
    QDir().mkpath(Folder);
    for (auto [Format, Name] :
         {std::pair{TInstantStreamFormat::Binary, "binary"}, std::pair{TInstantStreamFormat::Xml, "xml"}}) {
        QFile File(Folder + u'/' + QString::fromLatin1(Name));
        if (File.open(QIODevice::WriteOnly))
            File.write(QByteArray(1, Format == TInstantStreamFormat::Binary ? '\0' : '\1') +
                       Write(Root.get(), Format));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    // Only the lowest bit counts, so 0 and 2 pick binary while 1 and 3 pick XML; the seeds start
    // with 0 or 1 to match.
    const TInstantStreamFormat Format =
        (Data[0] & 1) ? TInstantStreamFormat::Xml : TInstantStreamFormat::Binary;
    const QByteArray Input(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    TInstantPtr<TInstantObject> Object;
    // Just the stream error counts as a refusal. Any other exception leaves the target and ends
    // the run.
    try {
        Object = Read(Input, Format);
    } catch (const EInstantStreamError&) {
        return 0;
    }
    const QByteArray Written = Write(Object.get(), Format);
    // The reference is Written, not Input, because accepted bytes need not be in the writer's own
    // form. This read stands outside the try block, so a reader that refuses the writer's output
    // ends the run too.
    TInstantPtr<TInstantObject> Again = Read(Written, Format);
    if (Write(Again.get(), Format) != Written)
        std::abort();
    return 0;
}
