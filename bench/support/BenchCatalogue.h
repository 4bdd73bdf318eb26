#pragma once

#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/ScaledCatalogue.h"

#include <QString>
#include <QTemporaryDir>

// The large catalogue of the benchmarks: the demo catalogue under DataFolder scaled to
// Products products and built into a database, once per run, unless QUORVA_LOOKUP_CATALOGUE
// names a catalogue built by Quorva.Catalogue.
namespace BenchCatalogue {

inline QString File(const QString& DataFolder, int Products)
{
    using namespace Qt::StringLiterals;
    static QTemporaryDir Folder;
    static const QString Built = [&] {
        if (const QString Given = qEnvironmentVariable("QUORVA_LOOKUP_CATALOGUE"); !Given.isEmpty())
            return Given;
        const TCatalogueSource Demo =
            TCatalogueSource::Load(DataFolder + u"/catalogue"_s, DataFolder + u"/user"_s);
        WriteScaledCatalogue(Demo, Products, Folder.filePath(u"catalogue"_s), Folder.filePath(u"user"_s));
        const TCatalogueSource Scaled =
            TCatalogueSource::Load(Folder.filePath(u"catalogue"_s), Folder.filePath(u"user"_s));
        const QString Database = Folder.filePath(u"big.qdb"_s);
        BuildCatalogueDatabases(Scaled, Database, Folder.filePath(u"big.prvdb"_s));
        return Database;
    }();
    return Built;
}

} // namespace BenchCatalogue
