#pragma once

#include "Common/AbacusObject.h"

#include "platform/persistence/InstantAttribute.h"

#include <QObject>
#include <QStringList>

// Registered in their own namespace, so that the note's properties are enumerations.
namespace AbacusNoteTypes {
Q_NAMESPACE

enum TAbacusNoteKind { nkUser = 0, nkSystem = 1 };
Q_ENUM_NS(TAbacusNoteKind)

enum TAbacusSeverity { seInternal = 0, seReminder = 1, seInformation = 2, seWarning = 3, seError = 4 };
Q_ENUM_NS(TAbacusSeverity)

} // namespace AbacusNoteTypes

using AbacusNoteTypes::TAbacusNoteKind;
using AbacusNoteTypes::TAbacusSeverity;
using enum AbacusNoteTypes::TAbacusNoteKind;
using enum AbacusNoteTypes::TAbacusSeverity;

// A node's short note: a text of at most 255 characters with severity and kind, plus a list of
// properties kept as ";"-delimited text.
class TAbacusNote : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(AbacusNoteTypes::TAbacusSeverity Severity READ Severity WRITE SetSeverity)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool IsCompleted READ IsCompleted WRITE SetIsCompleted)
    Q_PROPERTY(AbacusNoteTypes::TAbacusNoteKind NoteKind READ NoteKind WRITE SetNoteKind)
    Q_PROPERTY(QString PropertiesText READ PropertiesText)

public:
    enum { MaxTextLength = 255 };

    TAbacusNote();
    ~TAbacusNote() override;

    QString Text() const;
    void SetText(const QString& Value);
    TAbacusSeverity Severity() const { return TAbacusSeverity(FSeverity.Value()); }
    void SetSeverity(TAbacusSeverity Value) { FSeverity.SetValue(this, int(Value) & 0x7F); }
    TAbacusNoteKind NoteKind() const { return TAbacusNoteKind(FNoteKind.Value()); }
    void SetNoteKind(TAbacusNoteKind Value) { FNoteKind.SetValue(this, int(Value) & 0x7F); }
    bool IsCompleted() const { return FIsCompleted.Value(); }
    void SetIsCompleted(bool Value) { FIsCompleted.SetValue(this, Value); }
    QString PropertiesData() const { return FPropertiesData.Value(); }
    void SetPropertiesData(const QString& Value) { FPropertiesData.SetValue(this, Value); }

    // The text up to its first carriage return.
    QString Caption() const override;
    bool IsEmpty() const;
    bool HasProperties() const;
    const QStringList& Properties() const;
    void SetProperties(const QStringList& Value);
    QString PropertiesText() const;
    void LoadProperties() const;
    void SaveProperties();

protected:
    void BeforeStore() override;
    void BeforeWriteToStream() override;
    void AfterReadFromStream() override;
    void AfterRefresh() override;
    void Finalize() override;

private:
    TInstantBoolean FIsCompleted{this, "IsCompleted"};
    TInstantInteger FNoteKind{this, "NoteKind", nkUser};
    TInstantMemo FPropertiesData{this, "PropertiesData"};
    TInstantInteger FSeverity{this, "Severity", seReminder};
    TInstantMemo FText{this, "Text"};
    mutable std::unique_ptr<QStringList> FProperties;
};

// A note the system puts on a node to tell what went wrong with it: kind nkSystem, severity
// seError.
TInstantPtr<TAbacusNote> CreateErrorNote(const QString& Text);

// A free string value kept with a node; the business layer registers its own subclass.
class TAbacusCustomValue : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    QString Value() const { return FValue.Value(); }
    void SetValue(const QString& Value) { FValue.SetValue(this, Value); }

private:
    TInstantString FValue{this, "Value", 255};
};
