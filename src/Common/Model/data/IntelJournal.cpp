/*
 * Keeps number mappings in a list and moves them to and from an XML file. SetMapping looks up the
 * source number first, then replaces or appends, whereas AddMapping appends without looking.
 * LoadFromFile registers the classes before it creates the journal and reads into it.
 */
#include "Common/Model/data/IntelJournal.h"

#include "Common/Model/data/WholeFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QFile>

void TIntelJournal::RegisterClasses()
{
    InstantRegisterClass<TIntelElementMapping>();
    InstantRegisterClass<TIntelJournal>();
}

int TIntelJournal::AddMapping(TInstantPtr<TIntelElementMapping> Mapping)
{
    return FElementMappings.Add(std::move(Mapping));
}

int TIntelJournal::SetMapping(TInstantPtr<TIntelElementMapping> Mapping)
{
    if (!Mapping)
        return -1;
    // The number must be read here, before either branch moves Mapping away.
    const int Index = IndexOfSource(Mapping->SourceNumber());
    if (Index < 0)
        return AddMapping(std::move(Mapping));
    ReplaceMapping(Index, std::move(Mapping));
    return Index;
}

int TIntelJournal::IndexOfSource(const QString& SourceNumber) const
{
    // The first match wins, so a later duplicate added through AddMapping is not found here.
    for (int Index = 0; Index < MappingCount(); ++Index)
        if (GetMapping(Index)->SourceNumber() == SourceNumber)
            return Index;
    return -1;
}

void TIntelJournal::ReplaceMapping(int Index, TInstantPtr<TIntelElementMapping> Mapping)
{
    FElementMappings.SetItems(Index, std::move(Mapping));
}

TInstantPtr<TIntelJournal> TIntelJournal::LoadFromFile(const QString& FileName)
{
    RegisterClasses();
    TInstantPtr<TIntelJournal> Journal = InstantCreate<TIntelJournal>();
    QFile File(FileName);
    if (!File.exists())
        return Journal;
    // A file that exists but cannot be opened raises, so it is not mistaken for an empty journal.
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(Format(u"Filen \"%s\" kan ikke læses: %s", FileName, File.errorString()));
    if (File.size() > 0)
        TTextStreamer(TTextStreamer::Xml).ReadObject(Journal.get(), &File);
    return Journal;
}

void TIntelJournal::SaveToFile(const QString& FileName)
{
    WriteWholeFile(FileName,
                   [this](QIODevice& File) { TTextStreamer(TTextStreamer::Xml).WriteObject(this, &File); });
}
