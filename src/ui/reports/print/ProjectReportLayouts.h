#pragma once

#include "ui/reports/print/ProjectReportLayout.h"

#include <QString>

#include <memory>
#include <vector>

// The user's print layouts, kept in one file; one of them is active.
class TProjectReportLayouts
{
public:
    explicit TProjectReportLayouts(QString FileName = QString());
    ~TProjectReportLayouts();
    TProjectReportLayouts(const TProjectReportLayouts&) = delete;
    TProjectReportLayouts& operator=(const TProjectReportLayouts&) = delete;

    const QString& FileName() const { return FFileName; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TProjectReportLayout& Items(int Index) const { return *FItems.at(Index); }
    int IndexOf(const TProjectReportLayout* Layout) const;
    TProjectReportLayout& Add();
    // Frees the layout; when it was active the first remaining one becomes active.
    void Delete(TProjectReportLayout* Layout);
    void Clear();

    TProjectReportLayout* ActiveLayout() const { return FActiveLayout; }
    // A layout of another collection is ignored; none clears.
    void SetActiveLayout(TProjectReportLayout* Layout);
    QString ActiveLayoutName() const { return FActiveLayout ? FActiveLayout->Name : QString(); }
    // The first layout of exactly that name; without one the active layout stays.
    void SetActiveLayoutName(const QString& Name);

    // Reads the file when it exists, into a fresh collection that replaces the items only when
    // the whole file was read; then the first layout is made active when none is. A file that
    // cannot be read raises EInstantStreamError and leaves the layouts as they were.
    void Load();
    // Writes the file through a temporary file beside it, renamed over it when complete; on a
    // failure (raised as Exception) the old file stays.
    void Save();
    // Where the file is kept: beside the program, or the user's copy where the program folder
    // cannot be written.
    static QString DefaultFileName();

private:
    QString FFileName;
    std::vector<std::unique_ptr<TProjectReportLayout>> FItems;
    TProjectReportLayout* FActiveLayout = nullptr;
};
