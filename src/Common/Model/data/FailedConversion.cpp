/*
 * Keeps one record, the last failed file, in a registry key of its own. Remembering overwrites the
 * record, asking compares it with the file as it is now, and forgetting deletes the key.
 */
#include "Common/Model/data/FailedConversion.h"

#include "foundation/AppValues.h"
#include "platform/registry/Registry.h"

using namespace Qt::StringLiterals;

namespace {

QString Key()
{
    return ProgramRegistryKey() + u"\\FailedConversion"_s;
}

// What tells the file apart from a changed one, as one text.
QString Signature(const QFileInfo& File)
{
    return u"%1|%2|%3"_s.arg(File.absoluteFilePath())
        .arg(File.size())
        .arg(File.lastModified().toMSecsSinceEpoch());
}

} // namespace

void RememberFailedConversion(const QFileInfo& File)
{
    TRegistry Registry;
    if (!Registry.OpenKey(Key(), true))
        return; // the question then only comes as for a changed file
    Registry.WriteString(u"File"_s, Signature(File));
    Registry.WriteString(u"Tried"_s, QDateTime::currentDateTime().toString(Qt::ISODate));
}

std::optional<QDateTime> FailedConversionOf(const QFileInfo& File)
{
    TRegistry Registry;
    // A missing value is an empty optional and so differs from any signature; a new size or
    // modification time also makes the file count as changed.
    if (!Registry.OpenKeyReadOnly(Key()) || Registry.ReadString(u"File"_s) != Signature(File))
        return std::nullopt;
    const QDateTime Tried =
        QDateTime::fromString(Registry.ReadString(u"Tried"_s).value_or(QString()), Qt::ISODate);
    // A time that is missing or cannot be parsed is treated as no remembered failure.
    return Tried.isValid() ? std::optional(Tried) : std::nullopt;
}

void ForgetFailedConversion()
{
    TRegistry Registry;
    if (Registry.KeyExists(Key()))
        Registry.DeleteKey(Key());
}
