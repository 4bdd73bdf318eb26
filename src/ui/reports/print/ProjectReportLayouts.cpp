/*
 * Owns the layouts, tracks the active one and moves them between memory and their file.
 * FActiveLayout is a plain pointer into FItems, so whatever removes items also has to reset it.
 * Load fills a second collection and takes over its items; Save may switch to the user's own copy
 * and then stays with it.
 */
#include "ui/reports/print/ProjectReportLayouts.h"

#include "foundation/AppUtils.h"
#include "platform/persistence/InstantTypes.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/OverlayIniFile.h"
#include "platform/rtl/WholeFile.h"
#include "ui/reports/print/ProjectReportLayoutStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool CanWrite(const QString& FileName)
{
    const QFileInfo File(FileName);
    if (File.exists())
        return File.isWritable();
    // A file that does not exist yet is judged by its folder, which must exist and be writable.
    const QFileInfo Folder(File.absolutePath());
    return Folder.isDir() && Folder.isWritable();
}

} // namespace

TProjectReportLayouts::TProjectReportLayouts(QString FileName)
    : FFileName(std::move(FileName))
{
}

TProjectReportLayouts::~TProjectReportLayouts() = default;

int TProjectReportLayouts::IndexOf(const TProjectReportLayout* Layout) const
{
    for (int I = 0; I < Count(); ++I)
        if (FItems[I].get() == Layout)
            return I;
    return -1;
}

TProjectReportLayout& TProjectReportLayouts::Add()
{
    FItems.push_back(std::make_unique<TProjectReportLayout>(this));
    return *FItems.back();
}

void TProjectReportLayouts::Delete(TProjectReportLayout* Layout)
{
    const int Index = IndexOf(Layout);
    if (Index < 0)
        return;
    FItems.erase(FItems.begin() + Index);
    if (FActiveLayout == Layout)
        FActiveLayout = FItems.empty() ? nullptr : FItems.front().get();
}

void TProjectReportLayouts::Clear()
{
    FActiveLayout = nullptr;
    FItems.clear();
}

void TProjectReportLayouts::SetActiveLayout(TProjectReportLayout* Layout)
{
    if (!Layout || IndexOf(Layout) >= 0)
        FActiveLayout = Layout;
}

void TProjectReportLayouts::SetActiveLayoutName(const QString& Name)
{
    for (const auto& Layout : FItems)
        if (Layout->Name == Name) {
            FActiveLayout = Layout.get();
            return;
        }
}

void TProjectReportLayouts::Load()
{
    QFile File(FFileName);
    if (!File.exists())
        return;
    if (!File.open(QIODevice::ReadOnly))
        throw EInstantStreamError(
            QStringLiteral("Layoutfilen %1 kan ikke læses: %2").arg(FFileName, File.errorString()));
    TProjectReportLayouts Fresh;
    ReadProjectReportLayouts(File.readAll(), Fresh);
    const QString ActiveName = Fresh.ActiveLayoutName();
    // The old layouts are freed by the assignment below, so the pointer to one of them must go
    // first.
    FActiveLayout = nullptr;
    FItems = std::move(Fresh.FItems);
    // Add gave each layout the temporary collection as its owner; they must point to this one
    // before Fresh is destroyed.
    for (const auto& Layout : FItems)
        Layout->SetLayouts(this);
    SetActiveLayoutName(ActiveName);
    // Reached when the stored name matches no layout.
    if (!FActiveLayout && !FItems.empty())
        FActiveLayout = FItems.front().get();
}

void TProjectReportLayouts::Save()
{
    QString Target = FFileName;
    if (!CanWrite(Target)) {
        Target = TOverlayIniFile::OverlayFileNameFor(FFileName);
        QDir().mkpath(QFileInfo(Target).absolutePath());
    }
    const QByteArray Data = WriteProjectReportLayouts(*this);
    try {
        TWholeFile File(Target);
        File.Write(Data);
        File.Commit();
    } catch (const EFileWriteError& Error) {
        throw Exception(
            QStringLiteral("Layoutfilen \"%1\" kan ikke gemmes: %2. De tidligere gemte layouts er "
                           "uændrede.")
                .arg(Target, Error.Reason()));
    }
    // Set only after a successful commit, so a failed save keeps the former path. After a switch
    // to the user's copy, later calls of Load and Save use that copy.
    FFileName = Target;
}

QString TProjectReportLayouts::DefaultFileName()
{
    const QString ProgramFile = AppFileName(QStringLiteral(".rep"));
    const QString UserCopy = TOverlayIniFile::OverlayFileNameFor(ProgramFile);
    // The user's copy wins whenever it exists, even if the program folder has become writable
    // since.
    return QFile::exists(UserCopy) ? UserCopy : ProgramFile;
}
