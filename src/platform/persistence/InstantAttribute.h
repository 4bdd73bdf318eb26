#pragma once

#include "platform/persistence/InstantMetadata.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TInstantObject;

// Attributes are members of their object's class. A simple attribute (string, memo, integer,
// float, Boolean, date-time) is its value and nothing more: the class metadata, built from a
// prototype, knows its name, kind, default and where it lies in the object, so a change goes
// through the object that holds it (SetValue takes that object). Object-valued attributes
// (InstantPart.h, InstantReference.h) act on other objects and keep their owner.

// Records a member's declaration while the class metadata is built from a prototype, else
// nothing; Owner is the object the member belongs to.
void InstantDeclareAttribute(const TInstantObject* Owner, const void* Member, const char* Name,
                             TInstantAttributeType Type, int Size, QVariant Default,
                             const char* ObjectClassName);
// Tells Owner that its attribute Member changed.
void InstantAttributeChanged(TInstantObject* Owner, const void* Member);

// One attribute of one object as the generic code (streams, storage, copies, hooks) sees it:
// the object and the metadata's entry that says where the attribute lies in it. A handle is a
// small value; it stays valid while the object lives.
class TInstantAttribute
{
public:
    TInstantAttribute(TInstantObject* Owner, const TInstantAttributeMetadata& Metadata)
        : FOwner(Owner)
        , FMetadata(&Metadata)
    {
    }

    TInstantObject* Owner() const { return FOwner; }
    const TInstantAttributeMetadata& Metadata() const { return *FMetadata; }
    const QString& Name() const { return FMetadata->Name; }
    int Index() const { return FMetadata->Index; }
    TInstantAttributeType AttributeType() const { return FMetadata->AttributeType; }
    // Whether this is the member Member of its object.
    template <class A>
    bool Is(const A* Member) const
    {
        return FMetadata->AttributeType == A::Kind && &As<A>() == Member;
    }
    // The member itself as an A, the class it was declared with (or its base); raises
    // EInstantError when the attribute is of another kind.
    template <class A>
    A& As() const;

    // Takes the value of an attribute of the same kind (parts deep, references by target);
    // raises EInstantError for another kind.
    void Assign(const TInstantAttribute& Source) const;
    bool IsDefault() const;
    // Back to the declared default (empty for object-valued attributes).
    void SetToDefault() const;
    // The value of a simple attribute; object-valued attributes answer an invalid variant.
    QVariant AsVariant() const;
    // Raises EInstantError for an object-valued attribute.
    void SetAsVariant(const QVariant& Value) const;

private:
    void* Address() const { return reinterpret_cast<char*>(FOwner) + FMetadata->Offset; }
    [[noreturn]] void RaiseOtherKind() const;

    TInstantObject* FOwner;
    const TInstantAttributeMetadata* FMetadata;
};

template <class T, TInstantAttributeType K>
class TInstantValueAttribute
{
public:
    using ValueType = T;
    static constexpr TInstantAttributeType Kind = K;

    TInstantValueAttribute(const TInstantValueAttribute&) = delete;
    TInstantValueAttribute& operator=(const TInstantValueAttribute&) = delete;

    const T& Value() const { return FValue; }
    // Stores Value; Owner, the object this attribute is a member of, hears of a change.
    void SetValue(TInstantObject* Owner, const T& Value)
    {
        if constexpr (std::is_same_v<T, QDateTime>) {
            SetExactValue(Owner,
                          Value.isValid() ? QDateTime(Value.date(), Value.time(), Qt::UTC) : QDateTime());
        } else {
            SetExactValue(Owner, Value);
        }
    }
    // For readers that fill an object whose changes are disabled and that mark it unchanged
    // afterwards: takes Value as it is, without comparing it or telling the owner. A date and
    // time must be in Qt::UTC already.
    void LoadValue(T Value) { FValue = std::move(Value); }

protected:
    TInstantValueAttribute(const TInstantObject* Owner, const char* Name, int Size, T Default)
        : FValue(std::move(Default))
    {
        // Only the prototype that builds the class metadata declares; every other object skips
        // making the default's variant.
        if (TInstantAttributeCollector::Active())
            InstantDeclareAttribute(Owner, this, Name, K, Size, QVariant::fromValue(FValue), nullptr);
    }

private:
    void SetExactValue(TInstantObject* Owner, const T& Value)
    {
        if (!(FValue == Value)) {
            FValue = Value;
            InstantAttributeChanged(Owner, this);
        }
    }
    T FValue;
};

class TInstantString final : public TInstantValueAttribute<QString, TInstantAttributeType::String>
{
public:
    TInstantString(const TInstantObject* Owner, const char* Name, int Size, QString Default = {})
        : TInstantValueAttribute(Owner, Name, Size, std::move(Default))
    {
    }
};

class TInstantMemo final : public TInstantValueAttribute<QString, TInstantAttributeType::Memo>
{
public:
    TInstantMemo(const TInstantObject* Owner, const char* Name)
        : TInstantValueAttribute(Owner, Name, 0, QString())
    {
    }
};

class TInstantInteger final : public TInstantValueAttribute<int, TInstantAttributeType::Integer>
{
public:
    TInstantInteger(const TInstantObject* Owner, const char* Name, int Default = 0)
        : TInstantValueAttribute(Owner, Name, 0, Default)
    {
    }
};

class TInstantFloat final : public TInstantValueAttribute<double, TInstantAttributeType::Float>
{
public:
    TInstantFloat(const TInstantObject* Owner, const char* Name, double Default = 0)
        : TInstantValueAttribute(Owner, Name, 0, Default)
    {
    }
};

class TInstantBoolean final : public TInstantValueAttribute<bool, TInstantAttributeType::Boolean>
{
public:
    TInstantBoolean(const TInstantObject* Owner, const char* Name, bool Default = false)
        : TInstantValueAttribute(Owner, Name, 0, Default)
    {
    }
};

// Bytes of a picture or a file, kept as they are.
class TInstantBlob final : public TInstantValueAttribute<QByteArray, TInstantAttributeType::Blob>
{
public:
    TInstantBlob(const TInstantObject* Owner, const char* Name)
        : TInstantValueAttribute(Owner, Name, 0, QByteArray())
    {
    }
};

// A date and time without zone, as the user entered or the program stamped it: the wall-clock
// time is kept as Qt::UTC, so that no value shifts with the time zone or daylight
// saving, and making one costs no time-zone lookup. Read date() and time() for the values.
class TInstantDateTime final : public TInstantValueAttribute<QDateTime, TInstantAttributeType::DateTime>
{
public:
    TInstantDateTime(const TInstantObject* Owner, const char* Name)
        : TInstantValueAttribute(Owner, Name, 0, QDateTime())
    {
    }
};

// The base of the object-valued attributes (part, parts, reference, references): they make,
// adopt and load objects, so each keeps the object it belongs to.
class TInstantObjectAttribute
{
public:
    TInstantObjectAttribute(const TInstantObjectAttribute&) = delete;
    TInstantObjectAttribute& operator=(const TInstantObjectAttribute&) = delete;

    TInstantObject* Owner() const { return FOwner; }
    const TInstantAttributeMetadata& Metadata() const;
    const QString& Name() const { return Metadata().Name; }

protected:
    TInstantObjectAttribute(TInstantObject* Owner, const char* Name, TInstantAttributeType Type,
                            const char* ObjectClassName);
    ~TInstantObjectAttribute() = default;
    void Changed();

private:
    TInstantObject* FOwner;
};

// The metadata records the address of the attribute base, which need not be the member's own
// (a reference has a vtable before it).
template <class A>
A& TInstantAttribute::As() const
{
    if constexpr (std::is_same_v<A, TInstantObjectAttribute>) {
        if (!FMetadata->IsObjectValued())
            RaiseOtherKind();
    } else if (FMetadata->AttributeType != A::Kind) {
        RaiseOtherKind();
    }
    if constexpr (std::is_base_of_v<TInstantObjectAttribute, A>)
        return *static_cast<A*>(static_cast<TInstantObjectAttribute*>(Address()));
    else
        return *static_cast<A*>(
            static_cast<TInstantValueAttribute<typename A::ValueType, A::Kind>*>(Address()));
}
