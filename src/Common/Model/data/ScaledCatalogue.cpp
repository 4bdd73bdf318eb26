/*
 * Enlarges a catalogue by repeating its products and their articles under new numbers until there
 * are ProductCount products, then writes the tables as CSV files to a catalogue and a user folder.
 * The enlarged rows are built in memory first; the remaining tables are written with their rows
 * unchanged. A ProductCount no larger than the source adds no copies and removes nothing.
 */
#include "Common/Model/data/ScaledCatalogue.h"

#include "Common/Model/data/CatalogueSource.h"

#include <QDir>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QList<QStringList> RowsOf(const TCsvTable& Table)
{
    QList<QStringList> Rows;
    Rows.reserve(Table.Count());
    for (const TCsvRecord& Record : Table)
        Rows.append(Record.Values());
    return Rows;
}

void Save(const QString& Folder, const QString& Name, const TCsvTable& Table, const QList<QStringList>& Rows)
{
    TCsvTable::SaveToFile(QDir(Folder).filePath(Name + u".csv"), Table.Columns(), Rows);
}

// The first short number of the copies lies above every short number of the demo text.
constexpr int FirstCopySerial = 100000;

} // namespace

void WriteScaledCatalogue(const TCatalogueSource& Source, int ProductCount, const QString& CatalogueFolder,
                          const QString& UserFolder)
{
    // Keeps the serial of the last copy within six digits, the width used below. Q_ASSERT checks
    // this in debug builds only.
    Q_ASSERT(ProductCount <= 999999 - FirstCopySerial);
    const TCsvTable& Products = Source.Table(u"Product");
    const TCsvTable& Articles = Source.Table(u"Article");
    const int IdColumn = int(Products.Columns().indexOf(u"Id"_s));
    const int TextColumn = int(Products.Columns().indexOf(u"Text"_s));
    const int AliasColumn = int(Products.Columns().indexOf(u"Alias"_s));
    const int ProductColumn = int(Articles.Columns().indexOf(u"Product"_s));
    const QList<int> ItemColumns{int(Articles.Columns().indexOf(u"CatalogItemNumber"_s)),
                                 int(Articles.Columns().indexOf(u"DistributorItemNumber"_s))};
    // Grouping the articles by product once spares a search through the whole table for every
    // copy.
    QHash<QString, QList<QStringList>> ArticlesOf;
    for (const TCsvRecord& Article : Articles)
        ArticlesOf[Article.Text(u"Product")].append(Article.Values());

    QList<QStringList> ProductRows = RowsOf(Products);
    QList<QStringList> ArticleRows = RowsOf(Articles);
    const int Originals = Products.Count();
    for (int K = Originals; K < ProductCount; ++K) {
        // The copies go round the originals in order. With 3 originals, K = 7 copies record 1,
        // gets the serial 100007 and has " serie 2" added to its text.
        QStringList Product = Products.Records(K % Originals).Values();
        const QString Original = Product[IdColumn];
        // The first seven characters of the number are kept and the rest is replaced, so every
        // original Id must have at least seven.
        const QString Id =
            Original.first(7) + u"%1"_s.arg(qlonglong(FirstCopySerial + K), 6, 10, QChar(u'0'));
        Product[IdColumn] = Id;
        Product[TextColumn] += u" serie %1"_s.arg(K / Originals);
        // An alias names one element.
        Product[AliasColumn].clear();
        ProductRows.append(Product);
        // Article is a copy, so the grouped rows stay as they were for the next round. A product
        // without articles yields an empty list and adds only its own row.
        for (QStringList Article : ArticlesOf.value(Original)) {
            Article[ProductColumn] = Id;
            // Item numbers that contain the original's short number get the new one in its place,
            // so they follow the copied product.
            for (int Column : ItemColumns)
                Article[Column].replace(Original.sliced(7), Id.sliced(7));
            ArticleRows.append(Article);
        }
    }
    QDir().mkpath(CatalogueFolder);
    QDir().mkpath(UserFolder);
    for (const QString& Name : TCatalogueSource::CatalogueTables()) {
        const TCsvTable& Table = Source.Table(Name);
        Save(CatalogueFolder, Name, Table,
             Name == u"Product"   ? ProductRows
             : Name == u"Article" ? ArticleRows
                                  : RowsOf(Table));
    }
    for (const QString& Name : TCatalogueSource::UserTables())
        Save(UserFolder, Name, Source.Table(Name), RowsOf(Source.Table(Name)));
}
