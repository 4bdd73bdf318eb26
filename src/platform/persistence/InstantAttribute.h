#pragma once

#include "platform/persistence/InstantMetadata.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TInstantObject;

// One attribute of a persistent object. Attributes are members of their object's class; the
// class metadata (built from a prototype) knows their names, kinds, defaults and positions.
class TInstantAttribute
{
public:
    virtual ~TInstantAttribute() = default;
    TInstantAttribute(const TInstantAttribute&) = delete;
    TInstantAttribute& operator=(const TInstantAttribute&) = delete;

    TInstantObject* Owner() const { return FOwner; }
    int Index() const { return FIndex; }
    const TInstantAttributeMetadata& Metadata() const;
    const QString& Name() const { return Metadata().Name; }
    virtual TInstantAttributeType AttributeType() const = 0;

    // Takes the value of an attribute of the same kind; raises EInstantError for another kind.
    virtual void Assign(const TInstantAttribute& Source) = 0;
    virtual bool IsDefault() const = 0;
    // Back to the declared default (empty for object-valued attributes).
    virtual void SetToDefault() = 0;
    // The value of a simple attribute; object-valued attributes answer an invalid variant.
    virtual QVariant AsVariant() const { return {}; }
    virtual void SetAsVariant(const QVariant& Value);

protected:
    explicit TInstantAttribute(TInstantObject* Owner);
    void Declare(const char* Name, TInstantAttributeType Type, int Size, QVariant Default,
                 const char* ObjectClassName) const;
    void Changed();
    void CheckAssignable(const TInstantAttribute& Source) const;

private:
    TInstantObject* FOwner;
    quint16 FIndex;
};

template <class T, TInstantAttributeType K>
class TInstantValueAttribute : public TInstantAttribute
{
public:
    const T& Value() const { return FValue; }
    void SetValue(const T& Value)
    {
        if constexpr (std::is_same_v<T, QDateTime>) {
            SetExactValue(Value.isValid() ? QDateTime(Value.date(), Value.time(), Qt::UTC) : QDateTime());
        } else {
            SetExactValue(Value);
        }
    }
    TInstantAttributeType AttributeType() const override { return K; }
    void Assign(const TInstantAttribute& Source) override
    {
        CheckAssignable(Source);
        SetValue(static_cast<const TInstantValueAttribute&>(Source).FValue);
    }
    bool IsDefault() const override { return FValue == DeclaredDefault(); }
    void SetToDefault() override { SetValue(DeclaredDefault()); }
    QVariant AsVariant() const override { return QVariant::fromValue(FValue); }
    void SetAsVariant(const QVariant& Value) override { SetValue(Value.value<T>()); }

protected:
    TInstantValueAttribute(TInstantObject* Owner, const char* Name, int Size, T Default)
        : TInstantAttribute(Owner)
        , FValue(std::move(Default))
    {
        Declare(Name, K, Size, QVariant::fromValue(FValue), nullptr);
    }

private:
    void SetExactValue(const T& Value)
    {
        if (!(FValue == Value)) {
            FValue = Value;
            Changed();
        }
    }
    T DeclaredDefault() const { return Metadata().DefaultValue.template value<T>(); }
    T FValue;
};

class TInstantString final : public TInstantValueAttribute<QString, TInstantAttributeType::String>
{
public:
    TInstantString(TInstantObject* Owner, const char* Name, int Size, QString Default = {})
        : TInstantValueAttribute(Owner, Name, Size, std::move(Default))
    {
    }
    using TInstantValueAttribute::SetValue;
};

class TInstantMemo final : public TInstantValueAttribute<QString, TInstantAttributeType::Memo>
{
public:
    TInstantMemo(TInstantObject* Owner, const char* Name)
        : TInstantValueAttribute(Owner, Name, 0, QString())
    {
    }
};

class TInstantInteger final : public TInstantValueAttribute<int, TInstantAttributeType::Integer>
{
public:
    TInstantInteger(TInstantObject* Owner, const char* Name, int Default = 0)
        : TInstantValueAttribute(Owner, Name, 0, Default)
    {
    }
};

class TInstantFloat final : public TInstantValueAttribute<double, TInstantAttributeType::Float>
{
public:
    TInstantFloat(TInstantObject* Owner, const char* Name, double Default = 0)
        : TInstantValueAttribute(Owner, Name, 0, Default)
    {
    }
};

class TInstantBoolean final : public TInstantValueAttribute<bool, TInstantAttributeType::Boolean>
{
public:
    TInstantBoolean(TInstantObject* Owner, const char* Name, bool Default = false)
        : TInstantValueAttribute(Owner, Name, 0, Default)
    {
    }
};

// A date and time without zone, as the user entered or the program stamped it: the wall-clock
// time is kept as Qt::UTC, so that no value shifts with the time zone or daylight
// saving, and making one costs no time-zone lookup. Read date() and time() for the values.
class TInstantDateTime final : public TInstantValueAttribute<QDateTime, TInstantAttributeType::DateTime>
{
public:
    TInstantDateTime(TInstantObject* Owner, const char* Name)
        : TInstantValueAttribute(Owner, Name, 0, QDateTime())
    {
    }
};
