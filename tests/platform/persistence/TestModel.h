#pragma once

#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

#include <QStringList>

using namespace Qt::StringLiterals;

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QStringList& List, std::ostream* Out)
{
    PrintTo(List.join(u'|'), Out);
}

// Small model classes of the tests' own: a note part, an item with one attribute of each
// simple kind plus a part and a reference, and a folder with parts and references.
class TTestNote : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Severity READ Severity WRITE SetSeverity)

public:
    QString Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    int Severity() const { return FSeverity.Value(); }
    void SetSeverity(int Value) { FSeverity.SetValue(this, Value); }

    QStringList Log;

protected:
    void AttributeChanged(const TInstantAttribute& Attribute) override
    {
        Log << u"changed "_s + Attribute.Name();
    }
    void OwnerChanged(TInstantObject* OldOwner, TInstantObjectAttribute*) override
    {
        Log << (OldOwner ? u"owner from "_s + OldOwner->Id() : u"owner set"_s);
    }

private:
    TInstantMemo FText{this, "Text"};
    TInstantInteger FSeverity{this, "Severity", 1};
};

class TTestItem : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double Price READ Price WRITE SetPrice)

public:
    QString Name() const { return FName.Value(); }
    void SetName(const QString& Value) { FName.SetValue(this, Value); }
    double Price() const { return FPrice.Value(); }
    void SetPrice(double Value) { FPrice.SetValue(this, Value); }

    TInstantString FName{this, "Name", 30};
    TInstantFloat FPrice{this, "Price"};
    TInstantBoolean FActive{this, "Active", true};
    TInstantInteger FCount{this, "Count"};
    TInstantDateTime FWhen{this, "When"};
    TInstantPartOf<TTestNote> FNote{this, "Note"};
    TInstantReferenceOf<TTestItem> FLink{this, "Link"};

    QStringList Log;
    static inline int Finalized = 0;

protected:
    void Initialize() override { Log << u"initialize"_s; }
    void Finalize() override { ++Finalized; }
    void AttributeChanged(const TInstantAttribute& Attribute) override
    {
        Log << u"changed "_s + Attribute.Name();
    }
    void OwnedObjectChanged(TInstantObject* Part) override { Log << u"part changed "_s + Part->ClassName(); }
};

class TTestFolder : public TTestItem
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TInstantPartsOf<TTestItem> FItems{this, "Items"};
    TInstantReferences FLinks{this, "Links", "TTestItem"};
    TInstantBlob FPicture{this, "Picture"};
};
