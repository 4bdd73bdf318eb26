#include "platform/rtl/OverlayIniFile.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool CanWriteFile(const QString& FileName)
{
    const QFileInfo Info(FileName);
    // Saving replaces the file through a temporary file beside it: the folder must be writable.
    if (::access(QFile::encodeName(Info.absolutePath()).constData(), W_OK) != 0)
        return false;
    return !Info.exists() || ::access(QFile::encodeName(FileName).constData(), W_OK) == 0;
}

} // namespace

TOverlayIniFile::TOverlayIniFile(const QString& FileName)
    : TOverlayIniFile(FileName, OverlayFileNameFor(FileName))
{
}

TOverlayIniFile::TOverlayIniFile(const QString& FileName, const QString& OverlayFileName)
    : TOverlayIniFile(FileName, OverlayFileName, !CanWriteFile(FileName))
{
}

TOverlayIniFile::TOverlayIniFile(const QString& FileName, const QString& OverlayFileName, bool UseOverlay)
    : FBase(FileName)
    , FOverlay(OverlayFileName)
    , FUseOverlay(UseOverlay)
{
    FOverlay.SetOwnerOnly(true);
}

QString TOverlayIniFile::OverlayFileNameFor(const QString& FileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Tolvance/"_s +
           QFileInfo(FileName).fileName();
}

QString TOverlayIniFile::RemovedSection(const QString& Section)
{
    return u"Removed:"_s + Section;
}

bool TOverlayIniFile::IsRemoved(const QString& Section, const QString& Key) const
{
    return FOverlay.ValueExists(RemovedSection(Section), Key);
}

QStringList TOverlayIniFile::ReadSections() const
{
    QStringList Names = FBase.ReadSections();
    for (const QString& Name : FOverlay.ReadSections())
        if (!Name.startsWith(u"Removed:"_s) && !Names.contains(Name, Qt::CaseInsensitive))
            Names.append(Name);
    return Names;
}

QStringList TOverlayIniFile::ReadSection(const QString& Section) const
{
    QStringList Keys;
    for (const QString& Key : FBase.ReadSection(Section))
        if (!IsRemoved(Section, Key))
            Keys.append(Key);
    for (const QString& Key : FOverlay.ReadSection(Section))
        if (!Keys.contains(Key, Qt::CaseInsensitive))
            Keys.append(Key);
    return Keys;
}

QStringList TOverlayIniFile::ReadSectionValues(const QString& Section) const
{
    QStringList Entries;
    for (const QString& Key : ReadSection(Section))
        if (!Key.isEmpty())
            Entries.append(Key + u'=' + ReadString(Section, Key, QString()));
    return Entries;
}

bool TOverlayIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    return FOverlay.ValueExists(Section, Key) ||
           (FBase.ValueExists(Section, Key) && !IsRemoved(Section, Key));
}

QString TOverlayIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    if (FOverlay.ValueExists(Section, Key))
        return FOverlay.ReadString(Section, Key, Default);
    if (IsRemoved(Section, Key))
        return Default;
    return FBase.ReadString(Section, Key, Default);
}

void TOverlayIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    if (FUseOverlay) {
        FOverlay.DeleteKey(RemovedSection(Section), Key);
        FOverlay.WriteString(Section, Key, Value);
        return;
    }
    // An overlay left from a time the folder was read-only must not hide the new value.
    FOverlay.DeleteKey(RemovedSection(Section), Key);
    FOverlay.DeleteKey(Section, Key);
    FBase.WriteString(Section, Key, Value);
}

void TOverlayIniFile::DeleteKey(const QString& Section, const QString& Key)
{
    FOverlay.DeleteKey(Section, Key);
    if (!FUseOverlay) {
        FOverlay.DeleteKey(RemovedSection(Section), Key);
        FBase.DeleteKey(Section, Key);
    } else if (FBase.ValueExists(Section, Key)) {
        FOverlay.WriteString(RemovedSection(Section), Key, u"1"_s);
    }
}

void TOverlayIniFile::EraseSection(const QString& Section)
{
    for (const QString& Key : ReadSection(Section))
        DeleteKey(Section, Key);
    if (!FUseOverlay)
        FBase.EraseSection(Section);
    FOverlay.EraseSection(Section);
}

void TOverlayIniFile::UpdateFile()
{
    if (FBase.Modified())
        FBase.UpdateFile();
    if (FOverlay.Modified()) {
        QDir().mkpath(QFileInfo(FOverlay.FileName()).absolutePath());
        FOverlay.UpdateFile();
    }
}
