#pragma once

#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/data/ScaledCatalogue.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/ProjectFilers.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantSelector.h"

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

// The large project of the file benchmarks, with the model's classes and the project formats
// registered: the demo catalogue under DataFolder scaled to Products products, built into a
// database in Folder and connected as the default storage, and a project of Folders folders of
// LinesPerFolder lines that name the first NamedProducts products in turn (each line's quantity
// 1 to 7).
struct TBenchLargeProject
{
    static constexpr int Products = 100000;
    static constexpr int Folders = 20;
    static constexpr int LinesPerFolder = 1000;
    static constexpr int NamedProducts = 10000;

    std::unique_ptr<TPublicDataContext> Catalogue;
    QString Database;
    // The products the lines name, each once, in the order of the lines.
    QStringList ProductIds;
    TInstantPtr<TProject> Project;

    TBenchLargeProject(const QTemporaryDir& Folder, const QString& DataFolder)
    {
        using namespace Qt::StringLiterals;
        RegisterModelClasses();
        RegisterProjectFilers();
        const QString Text = Folder.filePath(u"text"_s);
        WriteScaledCatalogue(TCatalogueSource::Load(DataFolder + u"/catalogue"_s, DataFolder + u"/user"_s),
                             Products, Text + u"/catalogue"_s, Text + u"/user"_s);
        Database = Folder.filePath(u"big.qdb"_s);
        BuildCatalogueDatabases(TCatalogueSource::Load(Text + u"/catalogue"_s, Text + u"/user"_s), Database,
                                Folder.filePath(u"big.prvdb"_s));
        // Prices ask the application state's defaults, whose own catalogue context makes itself
        // the default storage when it is made: it is made before this one, on the same database
        // for whoever connects it.
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath = Database;
        GlobalObjects().Defaults();
        Catalogue = std::make_unique<TPublicDataContext>(nullptr, Database, false, false);
        Catalogue->Connect();

        TInstantSelector Selector;
        Selector.SetCommand(u"SELECT * FROM TProduct"_s);
        Selector.SetMaxCount(NamedProducts);
        Selector.Open();
        for (int P = 0; P < std::min(NamedProducts, Selector.ObjectCount()); ++P)
            ProductIds << Selector.Objects(P)->Id();
        Project = InstantCreate<TProject>();
        for (int F = 0; F < Folders; ++F) {
            auto Folder = InstantCreate<TFolder>();
            Folder->SetText(u"Rum %1"_s.arg(F + 1));
            for (int L = 0; L < LinesPerFolder; ++L) {
                auto Line = InstantCreate<TLine>();
                Line->SetQuantity(1 + L % 7);
                Line->SubjectReference().SetValue(
                    Selector.Objects((F * LinesPerFolder + L) % Selector.ObjectCount()));
                Folder->Add(Line.get());
            }
            Project->Add(Folder.get());
        }
    }
};
