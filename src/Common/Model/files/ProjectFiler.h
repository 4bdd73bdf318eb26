#pragma once

#include "foundation/Filer.h"
#include "platform/persistence/InstantStream.h"
#include "platform/persistence/InstantTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_set>
#include <vector>

class TAbacusSubject;
class TLine;
class TProject;

// The place of each project format in the registry. The order decides which filer wins a file
// name and the positions of the open and save dialogs' filters, whatever order the formats
// register in.
enum class TProjectFilerRow {
    Standard = 1,
    Piecework,
    Open,
    Exchange,
    Json,
    Csv,
    Legacy,
    LegacyEx,
    ExcelXml,
    Excel,
    Caddy,
};

// Operations asked of GetProjectFiler.
enum class TProjectFilerOperation { Load = 0, Save = 1 };

// A format in which a whole project is loaded or saved. The project attaches itself before
// each operation; the filer reaches the disk only through the project's OpenFileStream.
class TProjectFiler : public TFiler
{
public:
    TProjectFiler(TFilers& Collection, TProjectFilerRow Row);

    TProjectFilerRow Row() const { return FRow; }
    TProject* Project() const { return FProject; }
    // Stores the project (none detaches) and runs ProjectAssigned.
    void SetProject(TProject* Project);
    // Set by the project before a load: each line's subject and prices are read as it arrives.
    bool PreloadSubjects = false;
    // The standard format (either mode): the project validates what it wrote in it.
    virtual bool IsNative() const { return false; }
    // What of Project a file of this format does not give back when it is opened again, each
    // a short Danish phrase ("noter"); none when it holds the whole project. A save that loses
    // anything is an export: the project keeps its own file name and its changes. Here: the
    // whole project when the format cannot be opened, else nothing.
    virtual QStringList Losses(TProject& Project);
    // After a load: whether the upgrade walk could change a line of it. True unless every line
    // of the project passed the object stream's progress with the preload on (other formats
    // build their lines otherwise), and none may need the walk (TLine::MayNeedUpgrade) or
    // named a subject that was not found.
    bool LinesMayNeedUpgrade() const { return !FLinesChecked || FLineNeedsUpgrade; }

    // The project's stream for FileName; "Unassigned Project" without a project.
    std::unique_ptr<QIODevice> CreateStream(const QString& FileName, bool ForWriting) override;
    // The file is replaced only once SaveToStream completed; it and its backups stay as they
    // were when anything fails.
    void SaveToFile(const QString& FileName) override;

protected:
    virtual void ProjectAssigned() {}
    // The per-object notification for the object-stream reader and writer: preloads lines,
    // reports progress through the project and ends the operation with EAbort on cancel.
    TInstantStreamProgress StreamProgress();
    // Writes Data to Stream in portions, reporting each portion's progress through the project.
    void WriteWithProgress(QIODevice& Stream, const QByteArray& Data);
    // The project's progress for Position of Size; EAbort when the project's handler cancels.
    void ReportProgress(qint64 Position, qint64 Size);

private:
    // Lines read wait in a batch whose subjects are fetched together; the batch is preloaded
    // when full and when the project itself is read.
    void QueueLine(TLine* Line);
    void PreloadQueuedLines();
    void PreloadLine(TLine& Line);

    TProjectFilerRow FRow;
    TProject* FProject = nullptr;
    std::vector<TInstantPtr<TInstantObject>> FQueuedLines;
    // Lines share subjects: a subject's prices are read for the first line of the load that
    // names it, the others find what that reading prepared. The lines hold the subjects while
    // the load lasts.
    std::unordered_set<const TAbacusSubject*> FPricedSubjects;
    bool FLinesChecked = false;
    bool FLineNeedsUpgrade = false;
};

// The registry of project formats, filled once at start.
TFilers& ProjectFilers();

// Creates a filer of class T in its row of the registry; a row already filled keeps its filer.
template <typename T, typename... TArgs>
T& RegisterProjectFiler(TProjectFilerRow Row, TArgs&&... Args)
{
    TFilers& Filers = ProjectFilers();
    int Index = 0;
    for (; Index < Filers.Count(); ++Index) {
        auto& Filer = static_cast<TProjectFiler&>(Filers.Items(Index));
        if (Filer.Row() == Row)
            return dynamic_cast<T&>(Filer);
        if (Filer.Row() > Row)
            break;
    }
    return Filers.Insert<T>(Index, Row, std::forward<TArgs>(Args)...);
}

// The first filer, in the registry's order, that can handle FileName; none when none can.
TProjectFiler* FindProjectFiler(const QString& FileName);
// The filer for FileName that can do Operation: "Ukendt fil format: %s" when no filer takes the
// name, "Formatet understøttes ikke: %s" when the one that does cannot do Operation.
TProjectFiler& GetProjectFiler(const QString& FileName, TProjectFilerOperation Operation);
// The standard format; none until it is registered.
TProjectFiler* DefaultProjectFiler();

// The filter text of a file dialog listing Filers, and the filers that the open and save dialogs
// list, in the registry's order: a save dialog's filter index is an index into its list.
QString ProjectDialogFilter(const TFilers::TFilerList& Filers);
TFilers::TFilerList ProjectReaders();
TFilers::TFilerList ProjectWriters();
