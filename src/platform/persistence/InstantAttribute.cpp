#include "platform/persistence/InstantAttribute.h"

#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

TInstantAttribute::TInstantAttribute(TInstantObject* Owner)
    : FOwner(Owner)
    , FIndex(Owner->FAttributeCount++)
{
}

const TInstantAttributeMetadata& TInstantAttribute::Metadata() const
{
    return FOwner->ClassMetadata().Attributes()[FIndex];
}

void TInstantAttribute::Declare(const char* Name, TInstantAttributeType Type, int Size, QVariant Default,
                                const char* ObjectClassName) const
{
    TInstantAttributeCollector* Collector = TInstantAttributeCollector::Active();
    if (!Collector)
        return;
    TInstantAttributeMetadata Metadata;
    Metadata.Name = QString::fromLatin1(Name);
    Metadata.AttributeType = Type;
    Metadata.Size = Size;
    Metadata.DefaultValue = std::move(Default);
    if (ObjectClassName)
        Metadata.ObjectClassName = QString::fromLatin1(ObjectClassName);
    Collector->Add(this, std::move(Metadata));
}

void TInstantAttribute::SetAsVariant(const QVariant& Value)
{
    Q_UNUSED(Value);
    throw EInstantError(u"Attribute %1 has no simple value"_s.arg(Name()));
}

void TInstantAttribute::Changed()
{
    FOwner->HandleAttributeChanged(this);
}

void TInstantAttribute::CheckAssignable(const TInstantAttribute& Source) const
{
    if (Source.AttributeType() != AttributeType())
        throw EInstantError(u"Cannot assign attribute %1 to %2"_s.arg(Source.Name(), Name()));
}
