/*
 * Loads the catalogue and user data from two folders of CSV files, one file for each table, and
 * checks them together as one body of data. Static lists describe the tables, their columns and
 * keys, and the references between them; loading and checking both follow these lists. Load first
 * fills FTables from both folders, checking columns and value forms as it goes, and then checks
 * keys, references and content lines in that order. Rows refer to each other by text keys, which
 * are compared case-folded. Faults are reported through Fail on the table or record concerned.
 */
#include "Common/Model/data/CatalogueSource.h"

#include <QDir>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// One CSV file and what its rows must look like. Key holds plain column names without a type
// suffix, as they are passed straight to Record.Text; an empty Key means that rows may repeat.
struct TTableSpec
{
    // Also the file's name without ".csv" and the table's key in FTables, so it must be unique
    // across the catalogue and user lists.
    QString Name;
    // Each column's name, followed by ":f" for a number, ":i" a whole number, ":b" 0 or 1 and
    // ":d" a date and time; other columns are text.
    QStringList Columns;
    // The columns that together identify a row.
    QStringList Key;
};

// Where a value of Column (when not empty) must name the key of a row of Target, or Root.
struct TReferenceSpec
{
    // The value is looked up in the Id column of Target, so a target needs an Id that identifies
    // its rows alone.
    QString Table;
    QString Column;
    QString Target;
    // A value that stands for a root the program makes and never stores.
    QString Root = {};
};

// A table that others refer to stands before them in the list, and CatalogueTables gives the names
// in this same order. The order of the columns within a file is free, since LoadTable goes by
// name. A new column must be added here before a file may contain it.
const QList<TTableSpec>& CatalogueSpecs()
{
    // Built once, on the first call, so the references and pointers handed out stay valid for the
    // rest of the run.
    static const QList<TTableSpec> Specs = {
        {u"System"_s,
         {u"Id"_s, u"DatabaseLevel:i"_s, u"DatabaseTime:d"_s, u"DatabaseVersion"_s, u"LabourHourPrice:f"_s},
         {u"Id"_s}},
        {u"DataProvider"_s,
         {u"Id"_s, u"CompanyName"_s, u"ShortName"_s, u"DisplayName"_s, u"GlobalName"_s, u"Category"_s,
          u"Phone"_s, u"Fax"_s, u"Address.Street"_s, u"Address.PostalCode"_s, u"Address.City"_s,
          u"Address.Country"_s, u"IsDataProvider:b"_s, u"HomePageUrl"_s, u"DataUpdateTime:d"_s},
         {u"Id"_s}},
        {u"WebLink"_s,
         {u"Id"_s, u"IsActive:b"_s, u"IsLimited:b"_s, u"NotFoundText"_s, u"Title"_s, u"Url"_s},
         {u"Id"_s}},
        {u"DiscountGroupDefinition"_s,
         {u"DataProvider"_s, u"Id"_s, u"Text"_s},
         {u"DataProvider"_s, u"Id"_s}},
        {u"TradeGroup"_s, {u"Id"_s, u"Text"_s, u"ComponentGroupId"_s}, {u"Id"_s}},
        {u"ProductGroup"_s, {u"Id"_s, u"Name"_s, u"ParentGroup"_s, u"PublishPhase:i"_s}, {u"Id"_s}},
        {u"LabourGroup"_s, {u"Id"_s, u"Name"_s, u"ParentGroup"_s}, {u"Id"_s}},
        {u"AssemblyType"_s,
         {u"Id"_s, u"Text"_s, u"Title"_s, u"Description"_s, u"IsActive:b"_s, u"IsCustom:b"_s},
         {u"Id"_s}},
        {u"EnvironmentType"_s,
         {u"Id"_s, u"Category"_s, u"Name"_s, u"PersonalFactor:f"_s, u"IndirectFactorLow:f"_s,
          u"IndirectFactorMedium:f"_s, u"IndirectFactorHigh:f"_s, u"WorkplaceFactorLow:f"_s,
          u"WorkplaceFactorMedium:f"_s, u"WorkplaceFactorHigh:f"_s},
         {u"Id"_s}},
        {u"Product"_s,
         {u"Id"_s, u"Text"_s, u"UnitName"_s, u"Alias"_s, u"Category"_s, u"TradeCode"_s, u"ProductGroup"_s,
          u"Completeness:i"_s, u"Status:i"_s, u"MaxPriceVariation:f"_s, u"Taxes.Tax1:f"_s, u"Taxes.Tax2:f"_s,
          u"Taxes.Tax3:f"_s, u"Taxes.Tax4:f"_s, u"Taxes.Tax5:f"_s, u"CreateTime:d"_s},
         {u"Id"_s}},
        {u"Article"_s,
         {u"Product"_s, u"Id"_s, u"Text"_s, u"PackagePrice:f"_s, u"PackageQuantity:f"_s, u"PackageUnit"_s,
          u"DiscountCode"_s, u"CatalogItemNumber"_s, u"DistributorItemNumber"_s, u"UpdateTime:d"_s,
          u"DeleteTime:d"_s},
         {u"Product"_s, u"Id"_s}},
        {u"Labour"_s,
         {u"Id"_s, u"Text"_s, u"Price:f"_s, u"IsWorkPrice:b"_s, u"LabourGroup"_s, u"Product"_s,
          u"TradeCode"_s},
         {u"Id"_s}},
        {u"Addition"_s, {u"Id"_s, u"Text"_s, u"ArticlePercent:f"_s, u"LabourPercent:f"_s}, {u"Id"_s}},
        {u"Assembly"_s,
         {u"Element"_s, u"Id"_s, u"DataProvider"_s, u"IsFixedPrice:b"_s, u"ArticlePrice:f"_s,
          u"LabourPrice:f"_s, u"IsOptionalContentImposed:b"_s},
         {u"Element"_s, u"Id"_s}},
        {u"Module"_s,
         {u"Id"_s, u"Text"_s, u"Content.Description"_s, u"Content.UnitName"_s, u"Content.Units:f"_s},
         {u"Id"_s}},
        {u"ContentLine"_s, {u"Owner"_s, u"Assembly"_s, u"Folder"_s, u"Subject"_s, u"Quantity:f"_s}, {}},
        {u"OptionalLine"_s, {u"Owner"_s, u"Assembly"_s, u"Folder"_s, u"Subject"_s, u"Quantity:f"_s}, {}},
    };
    return Specs;
}

// These tables come from the user folder but land in the same FTables as the catalogue's; a name
// used in both lists would replace the earlier table.
const QList<TTableSpec>& UserSpecs()
{
    static const QList<TTableSpec> Specs = {
        {u"Supplier"_s,
         {u"Id"_s, u"CompanyName"_s, u"ShortName"_s, u"Phone"_s, u"Fax"_s, u"Address.Street"_s,
          u"Address.PostalCode"_s, u"Address.City"_s, u"Address.Country"_s, u"IsCustomized:b"_s},
         {u"Id"_s}},
        {u"DiscountGroup"_s,
         {u"Supplier"_s, u"GroupNumber"_s, u"Text"_s, u"Discount:f"_s},
         {u"Supplier"_s, u"GroupNumber"_s}},
        {u"ArticlePricing"_s,
         {u"Supplier"_s, u"ProductId"_s, u"ListPrice:f"_s, u"NetPrice:f"_s, u"DiscountRate:f"_s, u"Text"_s,
          u"UnitName"_s},
         {u"Supplier"_s, u"ProductId"_s}},
    };
    return Specs;
}

// Some references are part of a key and so limit the number of rows: WebLink's Id names a data
// provider, which gives a provider at most one link, and Article's Product and Id allow one
// article for each product and provider. ContentLine and OptionalLine are not here, because their
// owner is made of two columns and their subject may lie in several tables; CheckContentLines
// handles them.
const QList<TReferenceSpec>& ReferenceSpecs()
{
    static const QList<TReferenceSpec> Specs = {
        {u"WebLink"_s, u"Id"_s, u"DataProvider"_s},
        {u"DiscountGroupDefinition"_s, u"DataProvider"_s, u"DataProvider"_s},
        // The top groups hang below the assembly groups' root "0".
        {u"ProductGroup"_s, u"ParentGroup"_s, u"ProductGroup"_s, u"0"_s},
        {u"LabourGroup"_s, u"ParentGroup"_s, u"LabourGroup"_s},
        {u"Product"_s, u"TradeCode"_s, u"TradeGroup"_s},
        {u"Product"_s, u"ProductGroup"_s, u"ProductGroup"_s},
        {u"Article"_s, u"Product"_s, u"Product"_s},
        {u"Article"_s, u"Id"_s, u"DataProvider"_s},
        {u"Labour"_s, u"LabourGroup"_s, u"LabourGroup"_s},
        {u"Labour"_s, u"Product"_s, u"Product"_s},
        {u"Labour"_s, u"TradeCode"_s, u"TradeGroup"_s},
        {u"Assembly"_s, u"Element"_s, u"Product"_s},
        {u"Assembly"_s, u"Id"_s, u"AssemblyType"_s},
        {u"Assembly"_s, u"DataProvider"_s, u"DataProvider"_s},
        {u"DiscountGroup"_s, u"Supplier"_s, u"Supplier"_s},
        {u"ArticlePricing"_s, u"Supplier"_s, u"Supplier"_s},
        {u"ArticlePricing"_s, u"ProductId"_s, u"Product"_s},
    };
    return Specs;
}

// Keys compare as the databases do: without regard to case for every letter.
QString KeyOf(const TCsvRecord& Record, const QStringList& Columns)
{
    QStringList Values;
    for (const QString& Column : Columns)
        Values.append(Record.Text(Column).toCaseFolded());
    // The separator keeps the parts of a key apart: without it "ab" and "c" would give the same
    // key as "a" and "bc".
    return Values.join(u'\x1f');
}

QSet<QString> KeysOf(const TCsvTable& Table, const QString& Column)
{
    // Folded in the same way as the values looked up in it; a caller that forgets to fold its
    // value finds only those already in lower case. A blank value would become a key too, but
    // CheckKeys has already tested the Ids of the reference targets for that.
    QSet<QString> Keys;
    for (const TCsvRecord& Record : Table)
        Keys.insert(Record.Text(Column).toCaseFolded());
    return Keys;
}

// Reads the value as its column's type says, so that a value of the wrong form fails here.
void CheckValue(const TCsvRecord& Record, QStringView Column, QChar Type)
{
    // The values read are dropped; the reading itself is the check. A new type letter needs a case
    // here, or its columns pass unread.
    switch (Type.unicode()) {
    case u'f':
        Record.Float(Column);
        break;
    case u'i':
        Record.Integer(Column);
        break;
    case u'b':
        Record.Boolean(Column);
        break;
    case u'd':
        Record.DateTime(Column);
        break;
    default:
        break;
    }
}

TCsvTable LoadTable(const QString& Folder, const TTableSpec& Spec)
{
    TCsvTable Table = TCsvTable::LoadFromFile(QDir(Folder).filePath(Spec.Name + u".csv"));
    // The names without their type suffix: "LabourHourPrice:f" becomes "LabourHourPrice", and
    // "Address.City" stays as it is.
    QStringList Names;
    for (const QString& Column : Spec.Columns)
        Names.append(Column.section(u':', 0, 0));
    // Together with the next loop this demands exactly the listed columns. A misspelt heading is
    // thus reported instead of its values being silently left out.
    for (const QString& Column : Table.Columns())
        if (!Names.contains(Column))
            Table.Fail(1, u"unknown column %1"_s.arg(Column));
    for (const QString& Column : Names)
        if (!Table.HasColumn(Column))
            Table.Fail(1, u"the column %1 is missing"_s.arg(Column));
    // For "Quantity:f" the part before the colon names the column and the last character is the
    // type. Columns without a colon are text, and any text will do at this stage.
    for (const TCsvRecord& Record : Table)
        for (const QString& Column : Spec.Columns)
            if (Column.contains(u':'))
                CheckValue(Record, QStringView(Column).first(Column.indexOf(u':')), Column.back());
    return Table;
}

QStringList NamesOf(const QList<TTableSpec>& Specs)
{
    QStringList Names;
    for (const TTableSpec& Spec : Specs)
        Names.append(Spec.Name);
    return Names;
}

} // namespace

TCatalogueSource TCatalogueSource::Load(const QString& CatalogueFolder, const QString& UserFolder)
{
    TCatalogueSource Source;
    // Both folders must be loaded before any check, because references cross between them:
    // ArticlePricing in the user folder names a Product in the catalogue folder.
    for (const TTableSpec& Spec : CatalogueSpecs())
        Source.FTables.insert(Spec.Name, LoadTable(CatalogueFolder, Spec));
    for (const TTableSpec& Spec : UserSpecs())
        Source.FTables.insert(Spec.Name, LoadTable(UserFolder, Spec));
    // Keys come first, since the two checks after it look values up in sets of Ids, where a
    // duplicate would vanish unseen.
    Source.CheckKeys();
    Source.CheckReferences();
    Source.CheckContentLines();
    return Source;
}

const TCsvTable& TCatalogueSource::Table(QStringView Name) const
{
    // Name must be one from the two lists, in the same case. The assertion is gone in release
    // builds, so a caller must not use this to ask whether a table exists. The reference returned
    // belongs to this object.
    const auto It = FTables.constFind(Name.toString());
    Q_ASSERT(It != FTables.cend());
    return *It;
}

QStringList TCatalogueSource::CatalogueTables()
{
    return NamesOf(CatalogueSpecs());
}

QStringList TCatalogueSource::UserTables()
{
    return NamesOf(UserSpecs());
}

// Gives an empty string for a column that is no reference: "Article" and "Id" give "DataProvider",
// while "Article" and "Text" give nothing. The columns of content lines count as no reference here
// either, although CheckContentLines ties them to other tables.
QString TCatalogueSource::ReferencedTable(QStringView Table, QStringView Column)
{
    for (const TReferenceSpec& Spec : ReferenceSpecs())
        if (Spec.Table == Table && Spec.Column == Column)
            return Spec.Target;
    return QString();
}

void TCatalogueSource::CheckKeys() const
{
    for (const QList<TTableSpec>* Specs : {&CatalogueSpecs(), &UserSpecs()})
        for (const TTableSpec& Spec : *Specs) {
            // Content and optional lines have no key: the same subject may stand twice under one
            // owner.
            if (Spec.Key.isEmpty())
                continue;
            // A new set for each table, so the same Id in Product and in Labour is no clash.
            QSet<QString> Seen;
            for (const TCsvRecord& Record : Table(Spec.Name)) {
                const QString Key = KeyOf(Record, Spec.Key);
                if (Key.isEmpty())
                    Record.Fail(Spec.Key.constLast(), u"the key is empty"_s);
                if (Seen.contains(Key))
                    Record.Fail(Spec.Key.join(u", "), u"a second row with this key"_s);
                Seen.insert(Key);
            }
        }
}

void TCatalogueSource::CheckReferences() const
{
    for (const TReferenceSpec& Spec : ReferenceSpecs()) {
        // The set is built once for each reference, so each row costs one lookup rather than a
        // search through the target table.
        const QSet<QString> Keys = KeysOf(Table(Spec.Target), u"Id"_s);
        for (const TCsvRecord& Record : Table(Spec.Table)) {
            const QString Value = Record.Text(Spec.Column);
            // A blank value means no reference and passes. A group's ParentGroup of "0" passes by
            // Root without any row "0", but a product's ProductGroup of "0" needs such a row, as
            // that reference has no Root.
            if (!Value.isEmpty() && Value != Spec.Root && !Keys.contains(Value.toCaseFolded()))
                Record.Fail(Spec.Column, u"no %1 has the Id \"%2\""_s.arg(Spec.Target, Value));
        }
    }
}

// A content line belongs to an assembly (Owner the element, Assembly its code) or to a module
// (Assembly empty); its subject is a product, labour, addition or module, or an assembly
// written as the element's number followed by the code. An assembly's line takes its element
// first by itself, so the element is no line of its content, and a fixed-price assembly has
// no content: its fixed prices stand for it. An optional line (an extra an assembly offers)
// belongs to an assembly, fixed-price or not.
void TCatalogueSource::CheckContentLines() const
{
    // Element and code are run together without a separator, unlike in KeyOf, because that is how
    // a Subject writes an assembly: element "100" with code "A" is kept as "100a".
    QSet<QString> Assemblies;
    QSet<QString> FixedPrice;
    for (const TCsvRecord& Record : Table(u"Assembly")) {
        const QString Key = QString(Record.Text(u"Element") + Record.Text(u"Id")).toCaseFolded();
        Assemblies.insert(Key);
        if (Record.Boolean(u"IsFixedPrice"))
            FixedPrice.insert(Key);
    }
    const QSet<QString> Modules = KeysOf(Table(u"Module"), u"Id"_s);
    // One set for every kind of subject: the check tells that a number exists, not which table it
    // is from.
    QSet<QString> Subjects = Assemblies + Modules;
    for (const QString& Name : {u"Product"_s, u"Labour"_s, u"Addition"_s})
        Subjects += KeysOf(Table(Name), u"Id"_s);
    const auto Check = [&](const TCsvRecord& Record, bool Optional) {
        const QString Owner = Record.Text(u"Owner");
        const QString Code = Record.Text(u"Assembly");
        // A blank Assembly marks a module's line only among the content lines. An optional line is
        // looked up among the assemblies whatever its code, so it cannot hang on a module.
        const bool OfModule = Code.isEmpty() && !Optional;
        if (OfModule ? !Modules.contains(Owner.toCaseFolded())
                     : !Assemblies.contains(QString(Owner + Code).toCaseFolded()))
            Record.Fail(u"Owner",
                        u"no %1 \"%2\""_s.arg(OfModule ? u"module"_s : u"assembly"_s, Owner + Code));
        if (!Optional && FixedPrice.contains(QString(Owner + Code).toCaseFolded()))
            Record.Fail(u"Owner",
                        u"the assembly \"%1\" has a fixed price and no content"_s.arg(Owner + Code));
        const QString Subject = Record.Text(u"Subject");
        if (!Subjects.contains(Subject.toCaseFolded()))
            Record.Fail(u"Subject", u"no subject has the number \"%1\""_s.arg(Subject));
        // With Owner "100" and Assembly "A", the Subject "100" would count the element twice. A
        // module has no element, so its lines skip this test.
        if (!Code.isEmpty() && Subject.compare(Owner, Qt::CaseInsensitive) == 0)
            Record.Fail(u"Subject", u"the assembly's own element comes first by itself"_s);
        // Zero fails as well as a negative number; a fraction such as 0.5 passes.
        if (Record.Float(u"Quantity") <= 0)
            Record.Fail(u"Quantity", u"the quantity must be above 0"_s);
    };
    // Both tables have the same columns and share the one check; the flag alone lets optional
    // lines belong to a fixed-price assembly.
    for (const TCsvRecord& Record : Table(u"ContentLine"))
        Check(Record, false);
    for (const TCsvRecord& Record : Table(u"OptionalLine"))
        Check(Record, true);
}
