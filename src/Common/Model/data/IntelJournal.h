#pragma once

#include "foundation/StructuredText.h"
#include "platform/persistence/InstantPart.h"

// The classes of the number-mapping journal, streamed as XML without their "TIntel" prefix.
class TIntelObject : public TTextStreamableObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_CLASSINFO("ClassPrefix", "TIntel")
};

// One decision of the user: a withdrawn catalogue number and the number used in its place.
class TIntelElementMapping : public TIntelObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString SourceNumber READ SourceNumber WRITE SetSourceNumber)
    Q_PROPERTY(QString TargetNumber READ TargetNumber WRITE SetTargetNumber)

public:
    const QString& SourceNumber() const { return FSourceNumber.Value(); }
    void SetSourceNumber(const QString& Value) { FSourceNumber.SetValue(this, Value); }
    const QString& TargetNumber() const { return FTargetNumber.Value(); }
    void SetTargetNumber(const QString& Value) { FTargetNumber.SetValue(this, Value); }

private:
    TInstantString FSourceNumber{this, "SourceNumber", 0};
    TInstantString FTargetNumber{this, "TargetNumber", 0};
};

// The number mappings the user has decided, kept in "UserInfo.dat" between runs.
class TIntelJournal : public TIntelObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(int JournalVersion READ JournalVersion WRITE SetJournalVersion)

public:
    int JournalVersion() const { return FJournalVersion.Value(); }
    void SetJournalVersion(int Value) { FJournalVersion.SetValue(this, Value); }
    int MappingCount() const { return FElementMappings.Count(); }
    TIntelElementMapping* GetMapping(int Index) const { return FElementMappings.Items(Index); }
    // Appends Mapping; answers its index.
    int AddMapping(TInstantPtr<TIntelElementMapping> Mapping);
    // Puts Mapping in place of the mapping of the same source number (at its index), or appends
    // it when there is none; answers the index, -1 for no mapping. Source numbers are compared
    // exactly, letter case included.
    int SetMapping(TInstantPtr<TIntelElementMapping> Mapping);
    // The index of the first mapping of exactly SourceNumber; -1 when none.
    int IndexOfSource(const QString& SourceNumber) const;
    void ReplaceMapping(int Index, TInstantPtr<TIntelElementMapping> Mapping);

    static void RegisterClasses();
    // A new journal: empty for a missing or empty file, else read from it; read errors pass on.
    static TInstantPtr<TIntelJournal> LoadFromFile(const QString& FileName);
    // Writes the whole file (through a temporary file), creating its folder; raises on failure.
    void SaveToFile(const QString& FileName);

private:
    TInstantPartsOf<TIntelElementMapping> FElementMappings{this, "ElementMappings"};
    TInstantInteger FJournalVersion{this, "JournalVersion"};
};
