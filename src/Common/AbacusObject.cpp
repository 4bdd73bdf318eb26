/*
 * Writes objects as XML from their readable properties, copies them attribute by attribute, and
 * tells dependents when an object is finalised. XML output runs from GetAsXML through
 * SaveXMLToStream and WriteXML to WriteXMLContent, which filters, sorts and formats the
 * properties; a subclass can replace any of the last three. Duplicate and CopyAttributesFrom call
 * each other to carry parts along at any depth. Stores, stream reads and refreshes also send
 * notice onward, to the references' miss memory or to the factor inputs, so overrides have to call
 * the inherited method.
 */
#include "Common/AbacusObject.h"

#include "Common/AbacusFactors.h"
#include "Common/AbacusReference.h"

#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

#include <QBuffer>
#include <QLocale>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The objects whose store is in progress on this thread.
thread_local std::vector<const TInstantObject*> GStoring;

const bool Registered = [] {
    InstantRegisterClass<TAbacusObject>();
    return true;
}();

bool IsFloat(int TypeId)
{
    return TypeId == QMetaType::Double || TypeId == QMetaType::Float;
}

bool IsWideInteger(int TypeId)
{
    return TypeId == QMetaType::LongLong || TypeId == QMetaType::ULongLong;
}

bool IsOrdinal(const QMetaProperty& Property)
{
    switch (Property.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::Bool:
        return true;
    default:
        return Property.isEnumType();
    }
}

// Object-valued properties contribute nothing: the classes written this way publish values.
bool IsWritten(const QMetaProperty& Property)
{
    const QMetaType Type = Property.metaType();
    return Property.isReadable() &&
           !(Type.flags() & (QMetaType::PointerToQObject | QMetaType::PointerToGadget));
}

// Decides whether a property is left out of the XML. Ordinals need a declared default to be left
// out: a bool without one is written even when false. Floats and 64-bit integers are left out at
// zero and strings when empty, whatever default is declared. Other types, such as dates, are
// written in each case.
bool IsDefaultValue(const QMetaProperty& Property, const QVariant& Value, const QVariant& Declared)
{
    const int TypeId = Property.typeId();
    if (IsOrdinal(Property))
        return Declared.isValid() && Value.toLongLong() == Declared.toLongLong();
    if (IsFloat(TypeId) || IsWideInteger(TypeId))
        return Value.toDouble() == 0;
    if (TypeId == QMetaType::QString || TypeId == QMetaType::QByteArray)
        return Value.toString().isEmpty();
    return false;
}

QString PropertyText(const QMetaProperty& Property, const QVariant& Value)
{
    if (Property.isEnumType()) {
        const QMetaEnum Enum = Property.enumerator();
        const int Raw = Value.toInt();
        // A flag set can hold several keys, which Qt joins with "|"; the text form separates them
        // with commas, so A|B becomes A,B.
        if (Enum.isFlag())
            return QString::fromLatin1(Enum.valueToKeys(Raw)).replace(u'|', u',');
        // A value without a key in the enumeration has no name to write, so its number is used: a
        // Severity of 5 gives "5".
        const char* Key = Enum.valueToKey(Raw);
        return Key ? QString::fromLatin1(Key) : QString::number(Raw);
    }
    switch (Property.typeId()) {
    case QMetaType::Bool:
        return Value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        // "." whatever the user's locale: QString::number never localises.
        return QString::number(Value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return QLocale().toString(Value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(Value.toDate(), QLocale::ShortFormat);
    default:
        return Value.toString();
    }
}
} // namespace

TAbacusObject::TAbacusObject() = default;

TAbacusObject::~TAbacusObject() = default;

// Collects what the virtual WriteText sends to the writer's stream. The base WriteText writes
// nothing, so a class that does not override it has an empty text.
QString TAbacusObject::GetAsText()
{
    QString Text;
    QTextStream Stream(&Text);
    TTextWriter Writer(Stream);
    WriteText(Writer);
    Stream.flush();
    return Text;
}

void TAbacusObject::WriteXMLContent(QXmlStreamWriter& Producer)
{
    // The property list includes inherited ones, so a subclass gets its base classes' properties
    // without any code of its own.
    const QMetaObject* Meta = metaObject();
    std::vector<QMetaProperty> Properties;
    for (int I = 0; I < Meta->propertyCount(); ++I)
        if (IsWritten(Meta->property(I)))
            Properties.push_back(Meta->property(I));
    // Sorting by name keeps the element order independent of the order in which the properties are
    // declared.
    std::sort(Properties.begin(), Properties.end(), [](const QMetaProperty& A, const QMetaProperty& B) {
        return qstrcmp(A.name(), B.name()) < 0;
    });
    const TInstantClassMetadata& Class = ClassMetadata();
    for (const QMetaProperty& Property : Properties) {
        const QString Name = QString::fromLatin1(Property.name());
        const QVariant Value = Property.readOnGadget(this);
        // Of the five properties a TAbacusNote declares, a new note with the text "Check" writes
        // only Text: Severity, NoteKind and IsCompleted equal their defaults, and PropertiesText
        // is empty.
        if (IsDefaultValue(Property, Value, Class.PropertyDefault(Name)))
            continue;
        Producer.writeTextElement(Name, PropertyText(Property, Value));
    }
}

void TAbacusObject::WriteText(TTextWriter& Writer)
{
    Q_UNUSED(Writer);
}

void TAbacusObject::DependencyDestroyed(TAbacusObject* Object)
{
    Q_UNUSED(Object);
}

QString TAbacusObject::GetElementName() const
{
    return ClassName();
}

TInstantPtr<TAbacusObject> TAbacusObject::Duplicate(TInstantConnector* Connector)
{
    // The object is created from the metadata of the actual class, so a copy made through a base
    // pointer is still of the subclass.
    TInstantPtr<TAbacusObject> Copy(static_cast<TAbacusObject*>(ClassMetadata().CreateObject()));
    // The connector has to be set before the attributes are copied, because CopyAttributesFrom
    // hands the copy's connector on to each part it duplicates.
    Copy->SetConnector(Connector ? Connector : OwnConnector());
    Copy->SetId(Id());
    Copy->CopyAttributesFrom(*this);
    return Copy;
}

void TAbacusObject::WriteXML(QXmlStreamWriter& Producer)
{
    Producer.writeStartElement(GetElementName());
    WriteXMLContent(Producer);
    Producer.writeEndElement();
}

// Writes the element alone, without an XML declaration. The caller supplies a stream that is
// already open for writing.
void TAbacusObject::SaveXMLToStream(QIODevice* Stream)
{
    QXmlStreamWriter Producer(Stream);
    WriteXML(Producer);
}

QString TAbacusObject::GetAsXML()
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    SaveXMLToStream(&Buffer);
    return QString::fromUtf8(Buffer.data());
}

// The list holds plain pointers and does not check for duplicates: an object added twice is told
// twice, and RemoveDependent takes out one entry per call. A dependent that goes away first has to
// remove itself.
void TAbacusObject::AddDependent(TAbacusObject* Object)
{
    if (!FDependents)
        FDependents = std::make_unique<std::vector<TAbacusObject*>>();
    FDependents->push_back(Object);
}

void TAbacusObject::RemoveDependent(TAbacusObject* Object)
{
    if (!FDependents)
        return;
    auto It = std::find(FDependents->begin(), FDependents->end(), Object);
    if (It != FDependents->end())
        FDependents->erase(It);
}

int TAbacusObject::DependentCount() const
{
    return FDependents ? int(FDependents->size()) : 0;
}

TAbacusObject* TAbacusObject::Dependent(int Index) const
{
    // With no list the count is 0, so any index throws here before FDependents is dereferenced.
    if (Index < 0 || Index >= DependentCount())
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
    return (*FDependents)[Index];
}

void TAbacusObject::NotifyDependents()
{
    if (!FDependents)
        return;
    // A dependent may unregister itself while it is told.
    const std::vector<TAbacusObject*> Dependents = *FDependents;
    // The loop runs over a copy because RemoveDependent erases from the live list, which would
    // invalidate the iteration. An entry removed meanwhile is still in the copy and is still told.
    for (TAbacusObject* Object : Dependents)
        Object->DependencyDestroyed(this);
}

// Attributes are matched by name, so the two classes may differ: what only the source has is
// skipped, and what only this object has keeps its value.
void TAbacusObject::CopyAttributesFrom(const TInstantObject& Source)
{
    const TInstantClassMetadata& Target = ClassMetadata();
    for (const TInstantAttributeMetadata& Attribute : Source.ClassMetadata().Attributes()) {
        const TInstantAttributeMetadata* Own = Target.FindAttribute(Attribute.Name);
        if (!Own)
            continue;
        const TInstantAttribute To = AttributeAt(Own->Index);
        const TInstantAttribute From = Source.AttributeAt(Attribute.Index);
        if (Own->AttributeType == TInstantAttributeType::Reference &&
            From.AttributeType() == TInstantAttributeType::Reference) {
            // The copy loads its own instance of the target.
            auto& Reference = From.As<TInstantReference>();
            auto& Copy = To.As<TInstantReference>();
            // Clearing first means that a source without a reference leaves the copy at its
            // default and not at its former target.
            Copy.SetToDefault();
            if (Reference.HasReference())
                Copy.ReferenceObject(Reference.ObjectClassName(), Reference.ObjectId());
        } else if (Own->AttributeType == TInstantAttributeType::Parts &&
                   From.AttributeType() == TInstantAttributeType::Parts) {
            auto& Parts = From.As<TInstantParts>();
            auto& Copy = To.As<TInstantParts>();
            Copy.Clear();
            for (int I = 0; I < Parts.Count(); ++I) {
                TInstantObject* Part = Parts.Items(I);
                // Parts that are TAbacusObjects go through the virtual Duplicate, which keeps
                // their Ids and copies their own parts in turn; other parts are cloned.
                if (auto* Abacus = InstantCast<TAbacusObject>(Part))
                    Copy.Add(Abacus->Duplicate(Connector()));
                else
                    Copy.Add(Part->Clone(Connector()));
            }
        } else {
            To.Assign(From);
        }
    }
}

void TAbacusObject::DoStore()
{
    // When A refers to B and B back to A, storing A enters A, then B; the second call for A finds
    // it in the list and returns, which ends the cycle.
    if (std::find(GStoring.begin(), GStoring.end(), this) != GStoring.end())
        return;
    struct TStoreScope
    {
        explicit TStoreScope(const TInstantObject* Object)
            : FObject(Object)
        {
            GStoring.push_back(Object);
        }
        // The destructor takes the entry out even when the store throws. A leftover entry would
        // make later stores of this object on the thread return without doing anything.
        ~TStoreScope() { GStoring.erase(std::find(GStoring.begin(), GStoring.end(), FObject)); }
        const TInstantObject* FObject;
    } Scope(this);
    TInstantObject::DoStore();
    // Reached only when the inherited store did not throw. It lets references that failed to find
    // an object of this class search again.
    TAbacusReference::ObjectStored(this);
}

void TAbacusObject::Finalize()
{
    // Dependents are told before the inherited Finalize runs, so they see the object before that
    // step has touched it.
    NotifyDependents();
    TInstantObject::Finalize();
    FDependents.reset();
}

void TAbacusObject::AfterReadFromStream()
{
    TInstantObject::AfterReadFromStream();
    TAbacusFactorInputs::Changed();
}

void TAbacusObject::AfterRefresh()
{
    TInstantObject::AfterRefresh();
    TAbacusFactorInputs::Changed();
}

// Unlike CopyAttributesFrom, this uses the plain Assign for references and parts too, and gives
// them no treatment of their own.
void CopyAttributeValues(const TInstantObject& Source, TInstantObject& Target)
{
    const TInstantClassMetadata& TargetClass = Target.ClassMetadata();
    for (const TInstantAttributeMetadata& Attribute : Source.ClassMetadata().Attributes())
        if (const TInstantAttributeMetadata* Own = TargetClass.FindAttribute(Attribute.Name))
            Target.AttributeAt(Own->Index).Assign(Source.AttributeAt(Attribute.Index));
}
