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

TInstantPtr<TIntelJournal> TIntelJournal::LoadFromFile(const QString& FileName)
{
    RegisterClasses();
    TInstantPtr<TIntelJournal> Journal = InstantCreate<TIntelJournal>();
    QFile File(FileName);
    if (!File.exists())
        return Journal;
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
