// Writes the print layouts that the program ships with: "Standard", protected, and a compact
// tender layout, through the program's own layout writer.
#include "platform/rtl/Exceptions.h"
#include "ui/reports/print/ProjectReportLayouts.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// These are the second argument of SetSwitch, the levels are the third and the price kinds the
// fourth. All are plain int, so the compiler does not notice two that are swapped.
constexpr int ScopeArticle = 0, ScopeLabour = 1, ScopeSum = 2, ScopeTime = 3;
constexpr int UnitPrice = 0, TotalPrice = 1;
constexpr int LevelNet = 1, LevelOperation = 0;

void AddStandard(TProjectReportLayouts& Layouts)
{
    TProjectReportLayout& Layout = Layouts.Add();
    Layout.Name = QStringLiteral("Standard");
    Layout.IsProtected = true;
    Layout.SetOption(roIncludeNotes, true);
    Layout.SetOption(roIncludeDescriptions, true);
    // Articles and labour get their unit price and the sum its total, all at net level; time gets
    // its total at operation level.
    for (int Kind : {pkOfferFolder, pkLocalFolder, pkModule}) {
        Layout.SetSwitch(Kind, ScopeArticle, LevelNet, UnitPrice, true);
        Layout.SetSwitch(Kind, ScopeLabour, LevelNet, UnitPrice, true);
        Layout.SetSwitch(Kind, ScopeSum, LevelNet, TotalPrice, true);
        Layout.SetSwitch(Kind, ScopeTime, LevelOperation, TotalPrice, true);
    }
    Layout.SetKindSection(pkOfferFolder, rsTotal, true);
    Layout.SetFlagSection(0, rsTotal, true);
    // AddTender makes no such call, so this choice of active layout is left alone by it.
    Layouts.SetActiveLayout(&Layout);
}

void AddTender(TProjectReportLayouts& Layouts)
{
    TProjectReportLayout& Layout = Layouts.Add();
    Layout.Name = QStringLiteral("Tilbud");
    Layout.IsProtected = true;
    Layout.SetOption(roContinuous, true);
    Layout.SetOption(roIncludeDescriptions, true);
    // Only the total of the sum is switched on here, with no switch for articles, labour or time.
    for (int Kind : {pkOfferFolder, pkLocalFolder, pkModule})
        Layout.SetSwitch(Kind, ScopeSum, LevelNet, TotalPrice, true);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication Application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: Quorva.Layouts <layout file>\n");
        return 2;
    }
    try {
        const QString FileName = QString::fromLocal8Bit(argv[1]);
        // Removed before the layouts object gets the name, so that the new layouts do not build on
        // an earlier file.
        QFile::remove(FileName);
        TProjectReportLayouts Layouts(FileName);
        AddStandard(Layouts);
        AddTender(Layouts);
        Layouts.Save();
    } catch (const Exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}
