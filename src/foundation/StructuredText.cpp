/*
 * Turns persistent objects into readable text and back. TTextStreamer picks the route by its
 * format number: JSON goes straight between object and stream, while XML passes through a binary
 * object stream held in memory, which is also where its progress is measured. WriteObjectAsXml and
 * ReadObjectFromXml work without that binary step but share the naming rules of the converters.
 * Those rules drop the family's prefix on writing and find the class again on reading through the
 * class registry, so a class has to be registered before its elements can be read.
 */
#include "foundation/StructuredText.h"

#include "foundation/Json.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantStream.h"

#include <QBuffer>
#include <QMetaClassInfo>

using namespace Qt::StringLiterals;

namespace {

// Null both for an unregistered name and for a registered class outside TTextStreamableObject, so
// callers need a single test before they ask for the prefix.
const TInstantClassMetadata* StreamableClass(const QString& ClassName)
{
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassName);
    if (Class == nullptr || !Class->MetaObject()->inherits(&TTextStreamableObject::staticMetaObject))
        return nullptr;
    return Class;
}

// Streamable classes are written under their name without the family's prefix.
TInstantElementNames WritingNames()
{
    // The first function maps a class to its element name, the second an element to its class; a
    // writer fills the first and a reader the second.
    return {[](const QString& ClassName) {
                const TInstantClassMetadata* Class = StreamableClass(ClassName);
                if (Class == nullptr)
                    return ClassName;
                // The prefix is cut off by its length alone, so a class name has to begin with the
                // prefix that its class declares: TIntelJournal with TIntel loses six characters
                // and becomes Journal.
                return ClassName.mid(TTextStreamableObject::ClassPrefixOf(Class->MetaObject()).size());
            },
            {}};
}

// A class of the family, by the element's own name first, then with the prefix in front. Any
// other registered class is refused: a file names only the classes of its own family, so that
// it cannot have the reader build a business object inside a family's objects.
TInstantElementNames ReadingNames(const QString& Prefix)
{
    // Prefix is captured by value because the function outlives this call inside the reader.
    return {{}, [Prefix](const QString& Element) -> QString {
                // With the prefix TIntel, the element Journal is tried as Journal and then as
                // TIntelJournal. A class that exists but declares another prefix does not end the
                // search; the second name still gets its turn.
                for (const QString& Name : {Element, QString(Prefix + Element)})
                    if (const TInstantClassMetadata* Class = StreamableClass(Name);
                        Class && TTextStreamableObject::ClassPrefixOf(Class->MetaObject()) == Prefix)
                        return Name;
                throw EInstantError(u"unknown class \"%1\""_s.arg(Element));
            }};
}

} // namespace

QString TTextStreamableObject::ClassPrefixOf(const QMetaObject* MetaObject)
{
    // Qt searches the base classes too, so a prefix declared on the common base of a family holds
    // for the classes derived from it.
    const int Index = MetaObject->indexOfClassInfo("ClassPrefix");
    if (Index < 0)
        throw Exception(
            u"No class prefix declared for %1"_s.arg(QLatin1StringView(MetaObject->className())));
    return QString::fromLatin1(MetaObject->classInfo(Index).value());
}

void ConvertBinaryToXml(QIODevice* Input, QIODevice* Output)
{
    TInstantBinaryReader Reader(Input);
    const TInstantPtr<TInstantObject> Object = Reader.ReadObject();
    TInstantXmlWriter Writer(Output);
    Writer.SetElementNames(WritingNames());
    Writer.WriteObject(Object.get());
}

namespace {
// Runs Read, naming Input's position in any failure but a cancel.
template <typename TRead>
auto ConvertingXml(QIODevice* Input, TRead Read)
{
    try {
        return Read();
    } catch (const EAbort&) {
        // A cancel goes on as EAbort; wrapped like the other failures, it would reach the user as
        // an error.
        throw;
    } catch (const Exception& E) {
        throw Exception(u"Stream conversion failed at position %1: %2"_s.arg(Input->pos()).arg(E.Message()));
    }
}
} // namespace

// The whole XML is read before the binary writer exists, so a failure in the text leaves Output
// untouched. Obj supplies just the class prefix and is not changed.
void ConvertXmlToBinary(QIODevice* Input, QIODevice* Output, const TTextStreamableObject* Obj)
{
    const TInstantPtr<TInstantObject> Object = ConvertingXml(Input, [&] {
        TInstantXmlReader Reader(Input);
        Reader.SetElementNames(ReadingNames(Obj->GetClassPrefix()));
        return Reader.ReadObject();
    });
    TInstantBinaryWriter Writer(Output);
    Writer.WriteObject(Object.get());
}

void WriteObjectAsXml(TInstantObject* Obj, QIODevice* Output, const TInstantStreamProgress& Progress)
{
    TInstantXmlWriter Writer(Output);
    Writer.SetElementNames(WritingNames());
    Writer.SetOnProgress(Progress);
    Writer.WriteObject(Obj);
}

void ReadObjectFromXml(QIODevice* Input, TTextStreamableObject* Obj, const TInstantStreamProgress& Progress)
{
    ConvertingXml(Input, [&] {
        TInstantXmlReader Reader(Input);
        Reader.SetElementNames(ReadingNames(Obj->GetClassPrefix()));
        Reader.SetOnProgress(Progress);
        Reader.ReadObject(Obj);
    });
}

void TTextStreamer::Progress(qint64 Position, qint64 Size, bool& Continue)
{
    // Position 50 of 200 reports 25. The end itself is not reported, and the comparison also keeps
    // a Size of 0 out of the division.
    if (OnProgress && Position < Size)
        OnProgress(*this, int(Position * 100 / Size), Continue);
}

void TTextStreamer::CheckFormat() const
{
    // The format arrives as a plain byte, not as TFormat, so a value such as 2 can get this far
    // and is refused before the stream is touched.
    if (FFormat != Xml && FFormat != Json)
        throw Exception(u"Unsupported structured text format: %1"_s.arg(FFormat));
}

void TTextStreamer::WriteObject(TInstantObject* Obj, QIODevice* Stream)
{
    CheckFormat();
    if (FFormat == Json) {
        SaveObjectToJsonStream(Obj, Stream);
        return;
    }
    QBuffer Binary;
    Binary.open(QIODevice::ReadWrite);
    // Progress and cancel belong to this step. As the XML is made afterwards, a cancel here leaves
    // Stream without a byte written.
    InstantWriteObject(&Binary, Obj, TInstantStreamFormat::Binary,
                       [this](TInstantObject*, qint64 Position, qint64 Size, bool& Continue) {
                           Progress(Position, Size, Continue);
                       });
    // Writing left the position at the end; without the rewind the converter would find nothing to
    // read.
    Binary.seek(0);
    ConvertBinaryToXml(&Binary, Stream);
}

void TTextStreamer::ReadObject(TInstantObject* Obj, QIODevice* Stream)
{
    CheckFormat();
    if (FFormat == Json) {
        LoadObjectFromJsonStream(Obj, Stream);
        return;
    }
    // Needed for XML alone, where the class prefix decides how element names are resolved; JSON
    // has already returned above.
    const auto* Streamable = InstantCast<TTextStreamableObject>(Obj);
    if (Streamable == nullptr)
        throw Exception(u"%1 cannot be read as structured text"_s.arg(Obj->ClassName()));
    QBuffer Binary;
    Binary.open(QIODevice::ReadWrite);
    ConvertXmlToBinary(Stream, &Binary, Streamable);
    Binary.seek(0);
    InstantReadObject(&Binary, Obj, TInstantStreamFormat::Binary,
                      [this](TInstantObject*, qint64 Position, qint64 Size, bool& Continue) {
                          Progress(Position, Size, Continue);
                      });
}

void WriteObjectAsText(TInstantObject* Obj, QIODevice* Stream, unsigned char Format)
{
    // The temporary streamer has no OnProgress, so this way neither reports progress nor can be
    // cancelled through it.
    TTextStreamer(Format).WriteObject(Obj, Stream);
}

void ReadObjectAsText(TInstantObject* Obj, QIODevice* Stream, unsigned char Format)
{
    TTextStreamer(Format).ReadObject(Obj, Stream);
}
