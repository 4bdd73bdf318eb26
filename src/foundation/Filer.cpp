/*
 * Loads and saves files through format objects, and picks the ones that suit a file name or a
 * dialog. LoadFromFile and SaveToFile get their device from CreateStream and pass it to the stream
 * methods, which do nothing here, so a format overrides those it supports. The registry searches
 * FItems in order and hands out raw pointers that it goes on owning.
 */
#include "foundation/Filer.h"

#include "foundation/SameText.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

TFiler::TFiler(TFilers& Collection)
    : FCollection(Collection)
{
}

std::unique_ptr<QIODevice> TFiler::CreateStream(const QString& FileName, bool ForWriting)
{
    std::unique_ptr<QFileDevice> File;
    if (ForWriting)
        File = std::make_unique<QSaveFile>(FileName);
    else
        File = std::make_unique<QFile>(FileName);
    if (!File->open(ForWriting ? QIODevice::WriteOnly : QIODevice::ReadOnly))
        throw Exception(u"Filen \"%1\" kan ikke åbnes: %2"_s.arg(FileName, File->errorString()));
    return File;
}

QString TFiler::GetFilter() const
{
    return FileFilterItem(GetDescription(), GetExtension());
}

bool TFiler::CanHandle(const QString& FileName) const
{
    const QString Name = QFileInfo(FileName).fileName();
    // The last dot of the bare name counts, so a dot in a folder name does not: "a.b.prj" is
    // compared by ".prj". A name without a dot matches nothing.
    const qsizetype Dot = Name.lastIndexOf(u'.');
    return Dot >= 0 && SameText(QStringView(Name).mid(Dot), QString(u'.' + GetExtension()));
}

void TFiler::LoadFromStream(QIODevice&) {}

void TFiler::LoadFromFile(const QString& FileName)
{
    const auto Stream = CreateStream(FileName, false);
    LoadFromStream(*Stream);
}

void TFiler::SaveToFile(const QString& FileName)
{
    const auto Stream = CreateStream(FileName, true);
    SaveToStream(*Stream);
    // Only commit puts the new content in place; when SaveToStream throws, the stream is destroyed
    // uncommitted. A CreateStream override returning another kind of device skips this step.
    if (auto* File = dynamic_cast<QSaveFile*>(Stream.get()); File != nullptr && !File->commit())
        throw Exception(u"Filen \"%1\" kan ikke gemmes: %2"_s.arg(FileName, File->errorString()));
}

void TFiler::SaveToStream(QIODevice&) {}

TFiler* TFilers::FindFiler(const QString& FileName) const
{
    for (const auto& Filer : FItems)
        if (Filer->CanHandle(FileName))
            return Filer.get();
    return nullptr;
}

TFiler* TFilers::FindFilerByClass(const std::type_info& FilerClass, const TPredicate& Predicate,
                                  bool OnlyEnabled) const
{
    for (const auto& Filer : FItems)
        if (typeid(*Filer) == FilerClass && (!OnlyEnabled || Filer->IsEnabled()) &&
            (!Predicate || Predicate(*Filer)))
            return Filer.get();
    return nullptr;
}

void TFilers::GetCapable(TFilerCapabilities Capability, TFilerList& List) const
{
    // One shared bit is enough: fcRead | fcWrite is 3 and 3 & fcWrite is 2, so such a filer is
    // listed for both. List is not cleared first.
    for (const auto& Filer : FItems)
        if (Filer->IsEnabled() && (Filer->GetCapabilities() & Capability) != 0)
            List.push_back(Filer.get());
}

void TFilers::GetReaders(TFilerList& List) const
{
    GetCapable(fcRead, List);
}

void TFilers::GetWriters(TFilerList& List) const
{
    GetCapable(fcWrite, List);
}

QString TFilers::BuildFilter(const TFilerList& List)
{
    QStringList Filters;
    for (const TFiler* Filer : List)
        Filters.append(Filer->GetFilter());
    return Filters.join(u'|');
}

QString TFilers::GetOpenFilter() const
{
    TFilerList Readers;
    GetReaders(Readers);
    return BuildFilter(Readers);
}

QString TFilers::GetSaveFilter() const
{
    TFilerList Writers;
    GetWriters(Writers);
    return BuildFilter(Writers);
}
