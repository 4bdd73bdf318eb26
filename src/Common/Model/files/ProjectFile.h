#pragma once

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// How a project filer opens a file through its project.
enum class TProjectOpenMode { Read = 0, Write = 1 };

// A project's progress handler during long loads and saves; clearing Continue cancels.
using TProjectProgressEvent = std::function<void(int Percent, bool& Continue)>;

// A project file that cannot be opened as asked.
class EOpenError : public Exception
{
public:
    using Exception::Exception;
};

// Another program (or window) holds the file: "Sharing Violation".
class ESharingViolation : public EOpenError
{
public:
    ESharingViolation();
};

// The file may not be opened as asked: "Access Denied".
class EAccessDenied : public EOpenError
{
public:
    EAccessDenied();
};

// FileName with its extension (the text from the last dot of its name) replaced by Extension,
// (with or without its dot).
QString ChangeFileExtension(const QString& FileName, const QString& Extension);

// The file of a project while it is open (not stored): its name, whether the project owns it
// (loaded from or saved to it), how it was opened, and the lock on it.
struct TProjectFileState
{
    TProjectFileState() = default;
    TProjectFileState(const TProjectFileState&) = delete;
    TProjectFileState& operator=(const TProjectFileState&) = delete;
    // Removes the safety copy of a project without file name.
    ~TProjectFileState();

    QString FileName;
    bool OwnsFile = false;
    // The last load fell back to a shared read, because another holds the file (locked by
    // another) or because it may not be written.
    bool OpenedReadOnly = false;
    bool LockedByAnother = false;
    // A private copy read by the validator; it joins no list of the application.
    bool ValidationOnly = false;
    // The file held open with writers excluded.
    std::unique_ptr<QFile> Lock;
    // Where the safety copy of a project without file name goes, in the application-data folder.
    QString SafetyCopyName;
};
