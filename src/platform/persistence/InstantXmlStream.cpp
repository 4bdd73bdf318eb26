/*
 * Turns a tree of persistent objects into XML and back. Writing recurses from an object element to
 * its attribute elements and from there into the part objects; reading follows the same path, with
 * the XML reader's position as the shared state. A reading method is entered on a start element
 * and must leave the reader at the matching end element, or the loop of its caller loses its
 * place. XML attributes have to be fetched before the reader moves on. Reading failures of the
 * persistence layer leave as EInstantStreamError with line and column.
 */
#include "platform/persistence/InstantStream.h"

#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantStreamPolicy.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

// An element per object named after its class, with the Id as XML attribute; inside, an element
// per attribute that differs from its default. Texts that XML cannot carry literally (control
// characters, non-characters, lone surrogates) are written as base64 of their UTF-16.
namespace {
// The outermost object has depth 0 and each part inside adds 1, so 200 is still read and 201 is
// refused. This bounds the recursion of the reader.
constexpr int MaxDepth = 200;
const QString IdName = u"Id"_s;
const QString ClassName = u"Class"_s;
const QString EncodingName = u"Encoding"_s;
const QString Base64 = u"Base64"_s;
const QString ReferenceElement = u"Reference"_s;

bool IsCarriedLiterally(const QString& Text)
{
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        if (C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r')
            return false;
        if (C == 0xFFFE || C == 0xFFFF)
            return false;
        // A high surrogate counts only together with the low one after it: D83D DE00 passes, D83D
        // alone or at the end of the text fails.
        if (QChar::isHighSurrogate(C)) {
            if (I + 1 >= Text.size() || !QChar::isLowSurrogate(Text[I + 1].unicode()))
                return false;
            // Steps over the low half, which the next round would otherwise take for a lone
            // surrogate.
            ++I;
        } else if (QChar::isLowSurrogate(C)) {
            return false;
        }
    }
    return true;
}

bool IsPlainAttributeValue(const QString& Text)
{
    return IsCarriedLiterally(Text) && !Text.contains(u'\r') && !Text.contains(u'\n') &&
           !Text.contains(u'\t');
}

// Encodes the UTF-16 code units as they lie in memory, so lone surrogates survive, which a
// conversion to UTF-8 would replace. On a little-endian machine "A" is the bytes 41 00 and becomes
// "QQA=".
QString ToBase64(const QString& Text)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t)))
            .toBase64());
}

// Uses the fewest digits that still read back as the same double: 0.1 gives "0.1", not a long row
// of digits.
QString FloatText(double Value)
{
    return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

// XML normalises blanks in attribute values: anything but plain text goes as base64.
void WriteTextAttribute(QXmlStreamWriter& Writer, const QString& Name, const QString& Value)
{
    // The name tells the reader which form it has: an Id goes as Id when plain and as IdBase64
    // when encoded. TextAttribute looks for both.
    if (IsPlainAttributeValue(Value))
        Writer.writeAttribute(Name, Value);
    else
        Writer.writeAttribute(Name + Base64, ToBase64(Value));
}
} // namespace

TInstantXmlWriter::TInstantXmlWriter(QIODevice* Device)
    : FDevice(Device)
    , FWriter(std::make_unique<QXmlStreamWriter>(Device))
{
}

TInstantXmlWriter::~TInstantXmlWriter() = default;

void TInstantXmlWriter::WriteObject(TInstantObject* Object)
{
    WriteObjectElement(Object);
    // The error state of the XML writer stays set once a write fails, so one check after the whole
    // tree is enough.
    if (FWriter->hasError())
        throw EInstantStreamError(u"Cannot write object stream: %1"_s.arg(FDevice->errorString()));
}

void TInstantXmlWriter::WriteObjectElement(TInstantObject* Object)
{
    // Comes before the Id and the attributes are looked at, so that a change made here still
    // reaches the stream.
    TInstantStreamAccess::BeforeWrite(Object);
    const TInstantClassMetadata& Class = Object->ClassMetadata();
    // When ElementOf renames a class, the reader needs a ClassOf that maps the element name back,
    // or it finds no class.
    FWriter->writeStartElement(FNames.ElementOf ? FNames.ElementOf(Class.Name()) : Class.Name());
    // An empty Id is left out; the reader takes a missing one as empty.
    if (!Object->Id().isEmpty())
        WriteTextAttribute(*FWriter, IdName, Object->Id());
    const auto Always = InstantStreamedAlways(Class);
    // An attribute at its default is skipped unless its flag in Always is set. The reader starts
    // from a new or reset object, so a skipped attribute keeps the default there.
    for (const TInstantAttributeMetadata& Metadata : Class.Attributes())
        if ((*Always)[size_t(Metadata.Index)] || !Object->AttributeAt(Metadata.Index).IsDefault())
            WriteAttribute(Object, Metadata);
    FWriter->writeEndElement();
    // Reported after the end element, so parts come before their owner. The final size is not
    // known while writing, hence the position is passed twice. By the time EAbort is thrown,
    // output may already be on the device.
    if (FProgress) {
        bool Continue = true;
        FProgress(Object, FDevice->pos(), FDevice->pos(), Continue);
        if (!Continue)
            throw EAbort();
    }
}

void TInstantXmlWriter::WriteAttribute(TInstantObject* Object, const TInstantAttributeMetadata& Metadata)
{
    const TInstantAttribute Attribute = Object->AttributeAt(Metadata.Index);
    // The element is opened and closed outside the switch, so a branch adds content only. A branch
    // that writes XML attributes must do so before any text or child, while the start tag is still
    // open.
    FWriter->writeStartElement(Metadata.Name);
    switch (Metadata.AttributeType) {
    case TInstantAttributeType::String:
    case TInstantAttributeType::Memo:
        WriteText(Attribute.AsVariant().toString());
        break;
    case TInstantAttributeType::Integer:
        FWriter->writeCharacters(QString::number(Attribute.As<TInstantInteger>().Value()));
        break;
    case TInstantAttributeType::Float:
        FWriter->writeCharacters(FloatText(Attribute.As<TInstantFloat>().Value()));
        break;
    case TInstantAttributeType::Boolean:
        FWriter->writeCharacters(Attribute.As<TInstantBoolean>().Value() ? u"true"_s : u"false"_s);
        break;
    case TInstantAttributeType::Blob:
        FWriter->writeCharacters(QString::fromLatin1(Attribute.As<TInstantBlob>().Value().toBase64()));
        break;
    case TInstantAttributeType::DateTime: {
        const QDateTime& Value = Attribute.As<TInstantDateTime>().Value();
        // An invalid value leaves the element empty, which reads back as an invalid QDateTime. A
        // valid one gives 23 characters, as in 2024-03-05T07:08:09.010, without a zone; the reader
        // takes the clock value as UTC.
        if (Value.isValid())
            FWriter->writeCharacters(Value.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
        break;
    }
    case TInstantAttributeType::Part:
        // Without a part the element stays empty, and the reader sets a null part.
        if (TInstantObject* Part = Attribute.As<TInstantPart>().Peek())
            WriteObjectElement(Part);
        break;
    case TInstantAttributeType::Parts: {
        auto& Parts = Attribute.As<TInstantParts>();
        for (int I = 0; I < Parts.Count(); ++I)
            WriteObjectElement(Parts.Items(I));
        break;
    }
    case TInstantAttributeType::Reference: {
        // Only the class name and the Id are written, not the object referred to, so objects that
        // refer to each other cause no endless recursion.
        auto& Reference = Attribute.As<TInstantReference>();
        WriteTextAttribute(*FWriter, ClassName, Reference.ObjectClassName());
        WriteTextAttribute(*FWriter, IdName, Reference.ObjectId());
        break;
    }
    case TInstantAttributeType::References: {
        auto& References = Attribute.As<TInstantReferences>();
        for (int I = 0; I < References.Count(); ++I) {
            FWriter->writeStartElement(ReferenceElement);
            WriteTextAttribute(*FWriter, ClassName, References.ItemClassName(I));
            WriteTextAttribute(*FWriter, IdName, References.ItemId(I));
            FWriter->writeEndElement();
        }
        break;
    }
    }
    FWriter->writeEndElement();
}

// A carriage return goes as a character reference, which XML readers keep (a literal one
// they would turn into a line feed).
void TInstantXmlWriter::WriteText(const QString& Text)
{
    // The Encoding mark is an XML attribute and therefore has to precede the characters. ReadText
    // decodes only when it finds this mark.
    if (!IsCarriedLiterally(Text)) {
        FWriter->writeAttribute(EncodingName, Base64);
        FWriter->writeCharacters(ToBase64(Text));
        return;
    }
    // Cuts the text at the carriage returns: "a\rb" goes out as a, &#13; and b. Start is the first
    // character not yet written, and two returns in a row leave no piece between them.
    qsizetype Start = 0;
    for (qsizetype Return = Text.indexOf(u'\r'); Return >= 0; Return = Text.indexOf(u'\r', Start)) {
        if (Return > Start)
            FWriter->writeCharacters(Text.mid(Start, Return - Start));
        FWriter->writeEntityReference(u"#13"_s);
        Start = Return + 1;
    }
    if (Start < Text.size())
        FWriter->writeCharacters(Text.mid(Start));
}

namespace {
// Reverses ToBase64. A character outside the base64 alphabet fails the decoding instead of being
// skipped, and an odd number of bytes cannot be UTF-16. Text is left as it was on failure.
bool FromBase64(const QString& Encoded, QString& Text)
{
    const auto Decoded =
        QByteArray::fromBase64Encoding(Encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!Decoded || Decoded.decoded.size() % 2 != 0)
        return false;
    // Copies the characters, so the decoded bytes may go afterwards. The size counts code units: 4
    // bytes make 2.
    Text = QString(reinterpret_cast<const QChar*>(Decoded.decoded.constData()), Decoded.decoded.size() / 2);
    return true;
}
} // namespace

TInstantXmlReader::TInstantXmlReader(QIODevice* Device)
    : FDevice(Device)
    , FReader(std::make_unique<QXmlStreamReader>(Device))
{
}

TInstantXmlReader::~TInstantXmlReader() = default;

TInstantPtr<TInstantObject> TInstantXmlReader::ReadObject()
{
    if (!NextObjectElement())
        Fail(u"no object"_s);
    try {
        return ReadNewObject(0);
    } catch (const EInstantStreamError&) {
        // This error already names its place in the stream; passing it through Fail would add a
        // second position.
        throw;
    } catch (const EInstantError& Error) {
        Fail(Error.Message());
    }
}

void TInstantXmlReader::ReadObject(TInstantObject* Target)
{
    if (!NextObjectElement())
        Fail(u"no object"_s);
    try {
        const TInstantClassMetadata& Class = ElementClass();
        // Classes may be related in either direction. Where the stream holds a derived class, the
        // attributes that Target lacks are skipped in ReadObjectContent, which goes by the class
        // of Target.
        if (!Class.InheritsFrom(&Target->ClassMetadata()) && !Target->ClassMetadata().InheritsFrom(&Class))
            Fail(u"the stream holds %1, not %2"_s.arg(Class.Name(), Target->ClassName()));
        {
            TInstantChangesDisabler Quiet(Target);
            // The writer leaves out defaults, so without the reset an omitted attribute would keep
            // the old value of Target. The inner block ends the disabler before AfterRead runs.
            Target->ResetAttributes();
            ReadObjectContent(Target, 0);
        }
        TInstantStreamAccess::AfterRead(Target);
    } catch (const EInstantStreamError&) {
        throw;
    } catch (const EInstantError& Error) {
        Fail(Error.Message());
    }
}

// Moves past whatever precedes the next start element, such as the XML declaration and comments.
// False means a clean end of input; broken XML also ends the loop, but raises an error.
bool TInstantXmlReader::NextObjectElement()
{
    if (!FDevice || !FDevice->isReadable())
        throw EInstantStreamError(u"Missing stream"_s);
    while (!FReader->atEnd()) {
        if (FReader->readNext() == QXmlStreamReader::StartElement)
            return true;
    }
    if (FReader->hasError())
        Fail(FReader->errorString());
    return false;
}

// Takes the class from the element the reader stands on, so it must be called before the reader
// advances. An unknown class is an error, unlike an unknown attribute, which is skipped.
const TInstantClassMetadata& TInstantXmlReader::ElementClass()
{
    const QString Element = FReader->name().toString();
    const QString Name = FNames.ClassOf ? FNames.ClassOf(Element) : Element;
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(Name);
    if (!Class)
        Fail(u"unknown class \"%1\""_s.arg(Name));
    return *Class;
}

TInstantPtr<TInstantObject> TInstantXmlReader::ReadNewObject(int Depth)
{
    if (Depth > MaxDepth)
        Fail(u"objects nested too deeply"_s);
    // The counted pointer holds the object from the start, so an exception while its content is
    // read releases it.
    TInstantPtr<TInstantObject> Object(ElementClass().CreateObject());
    {
        TInstantChangesDisabler Quiet(Object.get());
        ReadObjectContent(Object.get(), Depth);
    }
    // Runs when the content is complete and the disabler is gone. Parts were read within that
    // content, so their AfterRead comes before the one of their owner.
    TInstantStreamAccess::AfterRead(Object.get());
    return Object;
}

// Prefers the plain attribute, then the one with the Base64 suffix. With neither the result is
// empty, not an error.
QString TInstantXmlReader::TextAttribute(const QString& Name)
{
    const QXmlStreamAttributes Attributes = FReader->attributes();
    if (Attributes.hasAttribute(Name))
        return Attributes.value(Name).toString();
    QString Text;
    if (Attributes.hasAttribute(Name + Base64) &&
        !FromBase64(Attributes.value(Name + Base64).toString(), Text))
        Fail(u"invalid base64 in %1"_s.arg(Name));
    return Text;
}

void TInstantXmlReader::ReadObjectContent(TInstantObject* Object, int Depth)
{
    // Has to come first: the loop below moves to the child elements, and the XML attributes of the
    // object are then out of reach.
    Object->SetId(TextAttribute(IdName));
    const TInstantClassMetadata& Class = Object->ClassMetadata();
    // Ends at the end element of the object, but also on broken XML, which is why the error is
    // checked after the loop.
    while (FReader->readNextStartElement()) {
        const TInstantAttributeMetadata* Metadata = Class.FindAttribute(FReader->name().toString());
        if (Metadata)
            ReadAttribute(Object, *Metadata, Depth);
        else
            FReader->skipCurrentElement();
    }
    if (FReader->hasError())
        Fail(FReader->errorString());
    ReportProgress(Object);
}

void TInstantXmlReader::ReadAttribute(TInstantObject* Object, const TInstantAttributeMetadata& Metadata,
                                      int Depth)
{
    const TInstantAttribute Attribute = Object->AttributeAt(Metadata.Index);
    // Takes the result of the conversions below; one check after the switch turns a failure into
    // an error that names the attribute.
    bool Ok = true;
    switch (Metadata.AttributeType) {
    case TInstantAttributeType::String:
    case TInstantAttributeType::Memo:
        Attribute.SetAsVariant(ReadText());
        break;
    case TInstantAttributeType::Integer:
        // The conversion fails on empty text and on a number beyond int, such as 2147483648.
        Attribute.As<TInstantInteger>().SetValue(Object, ReadText().toInt(&Ok));
        break;
    case TInstantAttributeType::Float:
        Attribute.As<TInstantFloat>().SetValue(Object, ReadText().toDouble(&Ok));
        break;
    case TInstantAttributeType::Boolean: {
        const QString Text = ReadText();
        // Only these two spellings pass; "True" or "1" is an error and not simply false.
        Ok = Text == u"true"_s || Text == u"false"_s;
        Attribute.As<TInstantBoolean>().SetValue(Object, Text == u"true"_s);
        break;
    }
    case TInstantAttributeType::Blob: {
        const auto Decoded =
            QByteArray::fromBase64Encoding(ReadText().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        Ok = bool(Decoded);
        Attribute.As<TInstantBlob>().SetValue(Object, Decoded.decoded);
        break;
    }
    case TInstantAttributeType::DateTime: {
        const QString Text = ReadText();
        QDateTime Value;
        if (!Text.isEmpty()) {
            // Parsed apart: a local QDateTime would cost a time-zone lookup per value.
            const QDate Date = QDate::fromString(Text.left(10), u"yyyy-MM-dd"_s);
            const QTime Time = QTime::fromString(Text.mid(11), u"HH:mm:ss.zzz"_s);
            // The size is tested first, so that index 10 exists. In 2024-03-05T07:08:09.010 the
            // date takes characters 0 to 9, the T is at 10 and the time takes the 12 from 11 on.
            Ok = Text.size() == 23 && Text[10] == u'T' && Date.isValid() && Time.isValid();
            Value = QDateTime(Date, Time, Qt::UTC);
        }
        Attribute.As<TInstantDateTime>().SetValue(Object, Value);
        break;
    }
    case TInstantAttributeType::Part: {
        TInstantPtr<TInstantObject> Part;
        if (FReader->readNextStartElement()) {
            Part = ReadNewObject(Depth + 1);
            // This call is needed even for a single part: it moves from the end of the part to the
            // end of the attribute element, where the caller expects the reader.
            if (FReader->readNextStartElement())
                Fail(u"more than one object in the part %1"_s.arg(Metadata.Name));
        }
        Attribute.As<TInstantPart>().SetValue(Part);
        break;
    }
    case TInstantAttributeType::Parts: {
        auto& Parts = Attribute.As<TInstantParts>();
        // A second element for the same attribute thus replaces the list instead of adding to it.
        Parts.Clear();
        while (FReader->readNextStartElement())
            Parts.Add(ReadNewObject(Depth + 1));
        break;
    }
    case TInstantAttributeType::Reference:
        Attribute.As<TInstantReference>().ReferenceObject(TextAttribute(ClassName), TextAttribute(IdName));
        // The values sit in the XML attributes; this only moves to the end element.
        FReader->skipCurrentElement();
        break;
    case TInstantAttributeType::References: {
        auto& References = Attribute.As<TInstantReferences>();
        References.Clear();
        // Any child element counts as an item, whatever its name.
        while (FReader->readNextStartElement()) {
            References.AddReference(TextAttribute(ClassName), TextAttribute(IdName));
            FReader->skipCurrentElement();
        }
        break;
    }
    }
    // The loops over child elements stop on broken XML as they do at a normal end; this check
    // tells the two apart.
    if (FReader->hasError())
        Fail(FReader->errorString());
    if (!Ok)
        Fail(u"invalid value of %1"_s.arg(Metadata.Name));
}

QString TInstantXmlReader::ReadText()
{
    // Looked up before readElementText, which moves to the end element and fails if it meets a
    // child element.
    const bool Encoded = FReader->attributes().value(EncodingName) == Base64;
    const QString Text = FReader->readElementText();
    if (FReader->hasError())
        Fail(FReader->errorString());
    if (!Encoded)
        return Text;
    QString Decoded;
    if (!FromBase64(Text, Decoded))
        Fail(u"invalid base64 text"_s);
    return Decoded;
}

void TInstantXmlReader::Fail(const QString& Message) const
{
    // The message goes in last, so a %1 inside it is not taken for a placeholder. The position is
    // where the reader stands, which may be after the faulty value.
    throw EInstantStreamError(u"Invalid object stream at line %1, column %2: %3"_s.arg(FReader->lineNumber())
                                  .arg(FReader->columnNumber())
                                  .arg(Message));
}

void TInstantXmlReader::ReportProgress(TInstantObject* Object)
{
    if (!FProgress)
        return;
    bool Continue = true;
    // The XML reader fetches its input in blocks, so the device position can be ahead of the
    // object just read.
    FProgress(Object, FDevice->pos(), FDevice->size(), Continue);
    if (!Continue)
        throw EAbort();
}
