/*
 * Loads and saves one object through a file stream, and turns a failed open or commit into an
 * exception that names the file and carries Qt's reason text.
 */
#include "Common/AbacusFiles.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
[[noreturn]] void RaiseFileError(const QString& Verb, const QString& FileName, const QString& Reason)
{
    throw Exception(u"Cannot %1 file \"%2\". %3"_s.arg(Verb, FileName, Reason));
}
} // namespace

void LoadObjectFromFile(const QString& FileName, TInstantObject* Object, TInstantStreamFormat Format)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        RaiseFileError(u"open"_s, FileName, File.errorString());
    InstantReadObject(&File, Object, Format);
}

void SaveObjectToFile(const QString& FileName, TInstantObject* Object, TInstantStreamFormat Format)
{
    // If InstantWriteObject throws, commit is not reached and the destructor discards the
    // temporary file, so an existing target keeps its contents.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        RaiseFileError(u"create"_s, FileName, File.errorString());
    InstantWriteObject(&File, Object, Format);
    if (!File.commit())
        RaiseFileError(u"write"_s, FileName, File.errorString());
}
