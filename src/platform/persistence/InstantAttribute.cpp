/*
 * Lets generic code copy, compare, reset and convert an attribute without knowing its kind. Most
 * handle methods first call VisitValue, which passes the typed member to a generic lambda; when it
 * answers false the attribute is object-valued and a second switch turns to the part or reference
 * class. New simple values go through SetValue with the handle's owner, so the object hears of a
 * change. Declarations made while a prototype is built go to the active collector, and
 * object-valued members later find that entry again through their owner.
 */
#include "platform/persistence/InstantAttribute.h"

#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

using namespace Qt::StringLiterals;

namespace {
// Calls Do with the member of a simple attribute, typed; answers false for object-valued ones.
template <class Action>
bool VisitValue(const TInstantAttribute& Attribute, Action&& Do)
{
    switch (Attribute.AttributeType()) {
    case TInstantAttributeType::String:
        Do(Attribute.As<TInstantString>());
        return true;
    case TInstantAttributeType::Memo:
        Do(Attribute.As<TInstantMemo>());
        return true;
    case TInstantAttributeType::Integer:
        Do(Attribute.As<TInstantInteger>());
        return true;
    case TInstantAttributeType::Float:
        Do(Attribute.As<TInstantFloat>());
        return true;
    case TInstantAttributeType::Boolean:
        Do(Attribute.As<TInstantBoolean>());
        return true;
    case TInstantAttributeType::DateTime:
        Do(Attribute.As<TInstantDateTime>());
        return true;
    case TInstantAttributeType::Blob:
        Do(Attribute.As<TInstantBlob>());
        return true;
    default:
        return false;
    }
}

template <class A>
typename A::ValueType DeclaredDefault(const TInstantAttribute& Attribute)
{
    // QVariant's value() answers a default-built value when the variant holds nothing that
    // converts, so an attribute declared without a default compares with an empty or zero one.
    return Attribute.Metadata().DefaultValue.template value<typename A::ValueType>();
}
} // namespace

void InstantDeclareAttribute(const TInstantObject* Owner, const void* Member, const char* Name,
                             TInstantAttributeType Type, int Size, QVariant Default,
                             const char* ObjectClassName)
{
    TInstantAttributeCollector* Collector = TInstantAttributeCollector::Active();
    if (!Collector)
        return;
    TInstantAttributeMetadata Metadata;
    Metadata.Name = QString::fromLatin1(Name);
    Metadata.AttributeType = Type;
    Metadata.Size = Size;
    Metadata.DefaultValue = std::move(Default);
    // Simple attributes pass null here, and their ObjectClassName stays unset.
    if (ObjectClassName)
        Metadata.ObjectClassName = QString::fromLatin1(ObjectClassName);
    Collector->Add(Owner, Member, std::move(Metadata));
}

void InstantAttributeChanged(TInstantObject* Owner, const void* Member)
{
    Owner->HandleAttributeChanged(Member);
}

void TInstantAttribute::Assign(const TInstantAttribute& Source) const
{
    if (Source.AttributeType() != AttributeType())
        throw EInstantError(u"Cannot assign attribute %1 to %2"_s.arg(Source.Name(), Name()));
    // The same object and the same metadata entry mean the attribute itself. Leaving here keeps a
    // part or a list from being asked to copy from itself.
    if (Source.FOwner == FOwner && Source.FMetadata == FMetadata)
        return;
    const bool Simple = VisitValue(*this, [&](auto& Target) {
        using A = std::remove_reference_t<decltype(Target)>;
        // Source.As cannot raise here, since the kinds were compared above. SetValue compares
        // first, so copying an equal value tells the owner nothing.
        Target.SetValue(FOwner, Source.As<A>().Value());
    });
    if (Simple)
        return;
    switch (AttributeType()) {
    case TInstantAttributeType::Part:
        As<TInstantPart>().Assign(Source.As<TInstantPart>());
        break;
    case TInstantAttributeType::Parts:
        As<TInstantParts>().Assign(Source.As<TInstantParts>());
        break;
    case TInstantAttributeType::Reference:
        As<TInstantReference>().Assign(Source.As<TInstantReference>());
        break;
    // References is what remains after the simple kinds and the three cases above; As still checks
    // the kind and raises for anything else.
    default:
        As<TInstantReferences>().Assign(Source.As<TInstantReferences>());
        break;
    }
}

void TInstantAttribute::RaiseOtherKind() const
{
    throw EInstantError(u"Attribute %1 is of another kind"_s.arg(Name()));
}

// VisitValue answers just whether the kind is simple, so the comparison comes back through Result.
// An integer declared with default 5 is default while it holds 5, and not when it holds 0.
bool TInstantAttribute::IsDefault() const
{
    bool Result = false;
    if (VisitValue(*this, [&](auto& Value) {
            using A = std::remove_reference_t<decltype(Value)>;
            // This is the value type's own ==, without tolerance for floats; a NaN equals nothing
            // and so does not count as default.
            Result = Value.Value() == DeclaredDefault<A>(*this);
        }))
        return Result;
    switch (AttributeType()) {
    case TInstantAttributeType::Part:
        return !As<TInstantPart>().HasValue();
    case TInstantAttributeType::Parts:
        return As<TInstantParts>().Count() == 0;
    case TInstantAttributeType::Reference:
        return !As<TInstantReference>().HasReference();
    default:
        return As<TInstantReferences>().Count() == 0;
    }
}

void TInstantAttribute::SetToDefault() const
{
    if (VisitValue(*this, [&](auto& Value) {
            using A = std::remove_reference_t<decltype(Value)>;
            // Goes through SetValue and not LoadValue, so the owner is told when the reset really
            // changes the value.
            Value.SetValue(FOwner, DeclaredDefault<A>(*this));
        }))
        return;
    switch (AttributeType()) {
    case TInstantAttributeType::Part:
        As<TInstantPart>().SetValue(nullptr);
        break;
    case TInstantAttributeType::Parts:
        As<TInstantParts>().Clear();
        break;
    case TInstantAttributeType::Reference:
        As<TInstantReference>().SetToDefault();
        break;
    default:
        As<TInstantReferences>().Clear();
        break;
    }
}

QVariant TInstantAttribute::AsVariant() const
{
    QVariant Result;
    VisitValue(*this, [&](auto& Value) { Result = QVariant::fromValue(Value.Value()); });
    return Result;
}

void TInstantAttribute::SetAsVariant(const QVariant& Value) const
{
    const bool Simple = VisitValue(*this, [&](auto& Target) {
        using A = std::remove_reference_t<decltype(Target)>;
        // The variant is converted to the member's type: the text "42" gives an integer attribute
        // 42, while a text that is no number gives 0 and raises nothing.
        Target.SetValue(FOwner, Value.value<typename A::ValueType>());
    });
    if (!Simple)
        throw EInstantError(u"Attribute %1 has no simple value"_s.arg(Name()));
}

TInstantObjectAttribute::TInstantObjectAttribute(TInstantObject* Owner, const char* Name,
                                                 TInstantAttributeType Type, const char* ObjectClassName)
    : FOwner(Owner)
{
    if (TInstantAttributeCollector::Active())
        InstantDeclareAttribute(Owner, this, Name, Type, 0, {}, ObjectClassName);
}

const TInstantAttributeMetadata& TInstantObjectAttribute::Metadata() const
{
    // The member keeps no metadata pointer. The owner is asked with the address of this base, the
    // same address the constructor declared.
    return FOwner->MetadataOfMember(this);
}

void TInstantObjectAttribute::Changed()
{
    FOwner->HandleAttributeChanged(this);
}
