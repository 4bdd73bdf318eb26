/*
 * Fills a filer collection with simple test filers and compares the whole filter string built from
 * it. The string alternates a label and its patterns, separated by bars: first all projects
 * together, then an entry per readable filer in the order added, and finally all files.
 */
#include "ui/project/document/OpenFilter.h"

#include "foundation/Filer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns just what it was constructed with. Add supplies the collection, so callers pass only the
// last three arguments.
class TTestFiler : public TFiler
{
public:
    TTestFiler(TFilers& Collection, QString Extension, QString Description, TFilerCapabilities Capabilities)
        : TFiler(Collection)
        , FExtension(std::move(Extension))
        , FDescription(std::move(Description))
        , FCapabilities(Capabilities)
    {
    }
    QString GetExtension() const override { return FExtension; }
    QString GetDescription() const override { return FDescription; }
    TFilerCapabilities GetCapabilities() const override { return FCapabilities; }

private:
    QString FExtension;
    QString FDescription;
    TFilerCapabilities FCapabilities;
};

TEST(OpenFilterTest, AllProjectsListsEachReadableExtensionOnceAndAllFilesComesLast)
{
    TFilers Filers;
    Filers.Add<TTestFiler>(u"prj"_s, u"Projekter (Standard format)"_s, fcRead | fcWrite);
    Filers.Add<TTestFiler>(u"prx"_s, u"Projekter (Åbent format)"_s, fcRead);
    Filers.Add<TTestFiler>(u"prj"_s, u"Projekter (Akkord format)"_s, fcRead | fcWrite);
    // Write-only, so it appears nowhere in the result.
    Filers.Add<TTestFiler>(u"csv"_s, u"Projekter (CSV format)"_s, fcWrite);
    // Extensions are compared with case: PRJ is listed beside prj, while the second prj adds only
    // its own entry.
    Filers.Add<TTestFiler>(u"PRJ"_s, u"Gammelt"_s, fcRead);
    EXPECT_EQ(BuildOpenFilter(Filers), u"Alle projekter (*.prj;*.prx;*.PRJ)|*.prj;*.prx;*.PRJ|"
                                       u"Projekter (Standard format) (*.prj)|*.prj|"
                                       u"Projekter (Åbent format) (*.prx)|*.prx|"
                                       u"Projekter (Akkord format) (*.prj)|*.prj|"
                                       u"Gammelt (*.PRJ)|*.PRJ|"
                                       u"Alle filer (*.*)|*.*"_s);
}

} // namespace
