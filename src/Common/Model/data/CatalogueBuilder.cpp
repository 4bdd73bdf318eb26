/*
 * Builds a catalogue database and a user database, both as new files, from the tables of a CSV
 * source. Each table goes through a TTableWriter, which makes one object per row, stores it and
 * commits in batches; Finish must follow the last Store. Rows that belong to an owner are gathered
 * first and added to it before the owner is stored. Content lines are indexed once for the whole
 * run and then filled into assemblies and modules. The indexes point at the source's own records,
 * so the source must stay unchanged and alive throughout.
 */
#include "Common/Model/data/CatalogueBuilder.h"

#include "Common/AbacusSubject.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QMultiHash>

using namespace Qt::StringLiterals;

namespace {

// Rows stored in one transaction: a large catalogue is not held in memory whole.
constexpr int BatchSize = 1000;

// The attribute's type decides how the cell is read; a type without a case of its own is read as
// text.
QVariant ValueOf(const TCsvRecord& Record, const QString& Column, TInstantAttributeType Type)
{
    switch (Type) {
    case TInstantAttributeType::Integer:
        return Record.Integer(Column);
    case TInstantAttributeType::Float:
        return Record.Float(Column);
    case TInstantAttributeType::Boolean:
        return Record.Boolean(Column);
    case TInstantAttributeType::DateTime:
        return Record.DateTime(Column);
    default:
        return Record.Text(Column);
    }
}

template <class A>
A& AttributeOf(TInstantObject& Object, const QString& Name)
{
    return Object.AttributeByName(Name).As<A>();
}

// Fills the objects of one table's rows and stores them in batches.
class TTableWriter
{
public:
    // Source and connector are kept as references, so both must outlive the writer.
    TTableWriter(const TCatalogueSource& Source, TInstantConnector& Connector, QString Table)
        : FSource(Source)
        , FConnector(Connector)
        , FTable(std::move(Table))
    {
    }

    // A new object of the table's class for Record, its Id and every column but the Owned
    // ones set: "Part.Name" on the part, references to the table they name.
    TInstantPtr<TInstantObject> Make(const TCsvRecord& Record, const QString& Id,
                                     const QStringList& Owned = {}) const
    {
        // The class name is the table's name with a "T" before it: "Product" makes a TProduct. A
        // table can be written here only if such a class is registered.
        TInstantPtr<TInstantObject> Object = InstantCreateByName(u'T' + FTable, &FConnector);
        // Stored values as they stand: no hook of a user's change (an article's update time, a
        // supplier's customised flag) runs while they are set.
        const TInstantChangesDisabler Quiet(Object.get());
        // An assembly's number follows from its element: its Id is its code.
        if (auto* Assembly = InstantCast<TAssembly>(Object.get()))
            Assembly->SetAssemblyCode(Id);
        else if (auto* Subject = InstantCast<TAbacusSubject>(Object.get()))
            Subject->SetNumber(Id);
        else
            Object->SetId(Id);
        // Id is skipped because it has just been set, perhaps from a composed value instead of the
        // row's own. An Owned column merely tells which owner the row belongs to, so it is not set
        // on the part.
        for (const QString& Column : FSource.Table(FTable).Columns())
            if (Column != u"Id" && !Owned.contains(Column))
                SetColumn(*Object, Record, Column);
        return Object;
    }

    // Stores Object, committing after every BatchSize objects.
    void Store(TInstantObject& Object)
    {
        // The transaction is opened on demand, so the first Store after a batch commit starts the
        // next one. Several writers may share a connector: whichever comes second joins the open
        // transaction.
        if (!FConnector.InTransaction())
            FConnector.StartTransaction();
        Object.Store();
        // The counter runs on over the writer's whole life: with 2500 objects the commits come
        // after 1000 and 2000, and the last 500 wait for Finish.
        if (++FStored % BatchSize == 0)
            FConnector.CommitTransaction();
    }

    // Commits what the last full batch left over. When the count was an exact multiple of
    // BatchSize, or another writer on the connector has already committed, no transaction is open
    // and nothing happens.
    void Finish()
    {
        if (FConnector.InTransaction())
            FConnector.CommitTransaction();
    }

private:
    void SetColumn(TInstantObject& Object, const TCsvRecord& Record, const QString& Column) const
    {
        TInstantObject* Target = &Object;
        QString Name = Column;
        // For "Part.Name" the target becomes the object held by the attribute Part, and Name is
        // looked up there. Only the first dot splits. The cell itself is still read under the full
        // column name.
        if (const qsizetype Dot = Column.indexOf(u'.'); Dot >= 0) {
            Target = AttributeOf<TInstantPart>(Object, Column.first(Dot)).Value();
            Name = Column.sliced(Dot + 1);
        }
        const TInstantAttribute Attribute = Target->AttributeByName(Name);
        if (Attribute.AttributeType() != TInstantAttributeType::Reference) {
            Attribute.SetAsVariant(ValueOf(Record, Column, Attribute.AttributeType()));
            return;
        }
        // An empty cell leaves the reference unset. Otherwise the target is named by class and Id,
        // the class following from the table that ReferencedTable gives for this column.
        const QString Id = Record.Text(Column);
        if (!Id.isEmpty())
            Attribute.As<TInstantReference>().ReferenceObject(
                u'T' + TCatalogueSource::ReferencedTable(FTable, Column), Id);
    }

    const TCatalogueSource& FSource;
    TInstantConnector& FConnector;
    QString FTable;
    int FStored = 0;
};

// The rows of Table by the value of their Column.
QMultiHash<QString, const TCsvRecord*> RowsBy(const TCsvTable& Table, const QString& Column)
{
    // The hash holds pointers into Table and copies no records, so Table must not change while the
    // result is in use.
    QMultiHash<QString, const TCsvRecord*> Rows;
    for (const TCsvRecord& Record : Table)
        Rows.insert(Record.Text(Column), &Record);
    return Rows;
}

// The parts of Owner's Name from Rows, in the order of their Ids.
void AddParts(TInstantObject& Owner, const QString& Name, const TTableWriter& Writer,
              QList<const TCsvRecord*> Rows, const QString& OwnerColumn)
{
    // The sort is needed because a multi-hash hands back the rows of one key latest first. Ids
    // compare as text, so "10" comes before "9".
    std::sort(Rows.begin(), Rows.end(),
              [](const TCsvRecord* A, const TCsvRecord* B) { return A->Text(u"Id") < B->Text(u"Id"); });
    auto& Parts = AttributeOf<TInstantParts>(Owner, Name);
    for (const TCsvRecord* Row : Rows)
        Parts.Add(Writer.Make(*Row, Row->Text(u"Id"), {OwnerColumn}));
}

// What a content line's number names: the class and Id to refer to, and the code when the
// number is an assembly, its element's number followed by the code.
struct TContentSubject
{
    QString ClassName;
    QString Id;
    QString AssemblyCode;
};

QString OwnerKey(const QString& Owner, const QString& AssemblyCode)
{
    // The separator keeps the two parts distinct: owner "1" with code "23" and owner "12" with
    // code "3" would otherwise share a key.
    return QString(Owner + u'\x1f' + AssemblyCode).toCaseFolded();
}

// The content lines and the subjects they name, found as the databases compare: ignoring case.
class TContentLines
{
public:
    explicit TContentLines(const TCatalogueSource& Source)
    {
        // The key is the case-folded Id and a later insert replaces an earlier one, so if two of
        // these tables hold the same Id, the table listed later wins.
        for (const auto& [Table, ClassName] : {std::pair{u"Product"_s, u"TProduct"_s},
                                               {u"Labour"_s, u"TLabour"_s},
                                               {u"Addition"_s, u"TAddition"_s},
                                               {u"Module"_s, u"TModule"_s}})
            for (const TCsvRecord& Record : Source.Table(Table))
                FSubjects.insert(Record.Text(u"Id").toCaseFolded(), {ClassName, Record.Text(u"Id"), {}});
        for (const TCsvRecord& Record : Source.Table(u"Assembly")) {
            const QString Element = Record.Text(u"Element");
            // Element "1002020" with the assembly "01" is entered under "100202001". A line with
            // that number then refers to the product "1002020" and carries the code "01"
            // separately, as the assembly is a part of the product.
            FSubjects.insert(QString(Element + Record.Text(u"Id")).toCaseFolded(),
                             {u"TProduct"_s, Element, Record.Text(u"Id")});
        }
        // Appending keeps the table's row order, which is the order Fill gives the lines.
        for (const TCsvRecord& Record : Source.Table(u"ContentLine"))
            FLines[OwnerKey(Record.Text(u"Owner"), Record.Text(u"Assembly"))].append(&Record);
        for (const TCsvRecord& Record : Source.Table(u"OptionalLine"))
            FOptionalLines[OwnerKey(Record.Text(u"Owner"), Record.Text(u"Assembly"))].append(&Record);
    }

    // Fills Content with the lines of its owner in their order (the extras an assembly offers
    // when Optional); a line that names a folder goes into the sub-folder of that text, placed
    // where its first line comes.
    void Fill(TInstantObject& Content, const QString& Owner, const QString& AssemblyCode,
              bool Optional = false) const
    {
        // Content has to be a TAbacusFolder, since all lines and sub-folders are added through
        // this pointer.
        auto* Folder = InstantCast<TAbacusFolder>(&Content);
        QHash<QString, TAbacusFolder*> SubFolders;
        for (const TCsvRecord* Row :
             (Optional ? FOptionalLines : FLines).value(OwnerKey(Owner, AssemblyCode))) {
            TAbacusFolder* Target = Folder;
            if (const QString Name = Row->Text(u"Folder"); !Name.isEmpty()) {
                // The slot is null the first time a name occurs, so the sub-folder is made once
                // and later lines reuse it. Lines a, b in X, c, d in X give a, X with b and d,
                // then c. Unlike the subject keys, folder names are told apart by case.
                TAbacusFolder*& SubFolder = SubFolders[Name];
                if (!SubFolder) {
                    TInstantPtr<TFolder> New = InstantCreate<TFolder>();
                    New->SetText(Name);
                    New->SetQuantity(1);
                    Folder->Add(New.get());
                    // The map keeps a bare pointer, so it relies on the parent folder to hold the
                    // sub-folder once New has gone out of scope.
                    SubFolder = New.get();
                }
                Target = SubFolder;
            }
            const TContentSubject Subject = FSubjects.value(Row->Text(u"Subject").toCaseFolded());
            TInstantPtr<TLine> Line = InstantCreate<TLine>();
            Line->SubjectReference().ReferenceObject(Subject.ClassName, Subject.Id);
            // The code is empty for a subject that is not an assembly.
            Line->AttributeByName(u"AssemblyCode"_s).SetAsVariant(Subject.AssemblyCode);
            Line->SetQuantity(Row->Float(u"Quantity"));
            Target->Add(Line.get());
        }
    }

private:
    QHash<QString, TContentSubject> FSubjects;
    QHash<QString, QList<const TCsvRecord*>> FLines;
    QHash<QString, QList<const TCsvRecord*>> FOptionalLines;
};

// For tables whose rows stand on their own: each row becomes one stored object under the Id it has
// in the source.
void WriteTable(const TCatalogueSource& Source, TInstantConnector& Connector, const QString& Table)
{
    TTableWriter Writer(Source, Connector, Table);
    for (const TCsvRecord& Record : Source.Table(Table))
        Writer.Store(*Writer.Make(Record, Record.Text(u"Id")));
    Writer.Finish();
}

void WriteDataProviders(const TCatalogueSource& Source, TInstantConnector& Connector)
{
    const auto Definitions = RowsBy(Source.Table(u"DiscountGroupDefinition"), u"DataProvider"_s);
    const auto Links = RowsBy(Source.Table(u"WebLink"), u"Id"_s);
    TTableWriter Writer(Source, Connector, u"DataProvider"_s);
    TTableWriter LinkWriter(Source, Connector, u"WebLink"_s);
    // This writer only makes parts and never stores, so it needs no Finish.
    const TTableWriter DefinitionWriter(Source, Connector, u"DiscountGroupDefinition"_s);
    for (const TCsvRecord& Record : Source.Table(u"DataProvider")) {
        const QString Id = Record.Text(u"Id");
        TInstantPtr<TInstantObject> Provider = Writer.Make(Record, Id);
        AddParts(*Provider, u"DiscountGroups"_s, DefinitionWriter, Definitions.values(Id),
                 u"DataProvider"_s);
        // A provider's link is the WebLink row with the provider's own Id. A provider without one
        // gets a null pointer here and its reference stays unset; with several rows the last one
        // read is taken.
        if (const TCsvRecord* Link = Links.value(Id)) {
            LinkWriter.Store(*LinkWriter.Make(*Link, Id));
            AttributeOf<TInstantReference>(*Provider, u"ProductLink"_s).ReferenceObject(u"TWebLink"_s, Id);
        }
        Writer.Store(*Provider);
    }
    // Both writers share one connector and so one transaction: this call commits the remaining
    // providers too, and the next one then finds nothing open.
    LinkWriter.Finish();
    Writer.Finish();
}

void WriteProducts(const TCatalogueSource& Source, TInstantConnector& Connector, const TContentLines& Lines)
{
    const auto Articles = RowsBy(Source.Table(u"Article"), u"Product"_s);
    const auto Assemblies = RowsBy(Source.Table(u"Assembly"), u"Element"_s);
    TTableWriter Writer(Source, Connector, u"Product"_s);
    const TTableWriter ArticleWriter(Source, Connector, u"Article"_s);
    const TTableWriter AssemblyWriter(Source, Connector, u"Assembly"_s);
    for (const TCsvRecord& Record : Source.Table(u"Product")) {
        const QString Id = Record.Text(u"Id");
        TInstantPtr<TInstantObject> Product = Writer.Make(Record, Id);
        AddParts(*Product, u"Articles"_s, ArticleWriter, Articles.values(Id), u"Product"_s);
        // Parts refers to the same attribute that AddParts fills next, so the loop below sees the
        // new assemblies.
        auto& Parts = AttributeOf<TInstantParts>(*Product, u"Assemblies"_s);
        AddParts(*Product, u"Assemblies"_s, AssemblyWriter, Assemblies.values(Id), u"Element"_s);
        // The contents must be filled before the product is stored, as assemblies are stored only
        // as parts of it. An assembly's Id is its code, which together with the product's Id finds
        // its lines.
        for (int I = 0; I < Parts.Count(); ++I) {
            Lines.Fill(*AttributeOf<TInstantPart>(*Parts.Items(I), u"Content"_s).Value(), Id,
                       Parts.Items(I)->Id());
            Lines.Fill(*AttributeOf<TInstantPart>(*Parts.Items(I), u"OptionalContent"_s).Value(), Id,
                       Parts.Items(I)->Id(), true);
        }
        Writer.Store(*Product);
    }
    Writer.Finish();
}

void WriteModules(const TCatalogueSource& Source, TInstantConnector& Connector, const TContentLines& Lines)
{
    TTableWriter Writer(Source, Connector, u"Module"_s);
    for (const TCsvRecord& Record : Source.Table(u"Module")) {
        const QString Id = Record.Text(u"Id");
        TInstantPtr<TInstantObject> Module = Writer.Make(Record, Id);
        // A module has no assembly code, so its lines are the ContentLine rows that name it as
        // owner and leave the Assembly column empty.
        Lines.Fill(*AttributeOf<TInstantPart>(*Module, u"Content"_s).Value(), Id, QString());
        Writer.Store(*Module);
    }
    Writer.Finish();
}

// Tables that are written as parts of their owners.
const QStringList OwnedTables{u"DiscountGroupDefinition"_s,
                              u"WebLink"_s,
                              u"Article"_s,
                              u"Assembly"_s,
                              u"ContentLine"_s,
                              u"OptionalLine"_s};

void WriteUserTables(const TCatalogueSource& Source, TInstantConnector& Connector)
{
    WriteTable(Source, Connector, u"Supplier"_s);
    // These rows get an Id composed of the supplier and the key column: supplier "12" with group
    // "0340" is stored as "12-0340". Both columns are also set as attributes, since neither is
    // passed as Owned.
    for (const auto& [Table, KeyColumn] :
         {std::pair{u"DiscountGroup"_s, u"GroupNumber"_s}, std::pair{u"ArticlePricing"_s, u"ProductId"_s}}) {
        TTableWriter Writer(Source, Connector, Table);
        for (const TCsvRecord& Record : Source.Table(Table))
            Writer.Store(*Writer.Make(Record, Record.Text(u"Supplier") + u'-' + Record.Text(KeyColumn)));
        Writer.Finish();
    }
}

void RequireNewFile(const QString& FileName)
{
    if (QFile::exists(FileName))
        throw Exception(u"The database \"%1\" exists already"_s.arg(FileName));
}

} // namespace

void BuildCatalogueDatabases(const TCatalogueSource& Source, const QString& CatalogueFile,
                             const QString& UserFile)
{
    // Both files are checked before either is created, so an existing user file stops the run
    // before a catalogue is begun.
    RequireNewFile(CatalogueFile);
    RequireNewFile(UserFile);
    // Has to come before any writing, because the writers create their objects by class name.
    RegisterModelClasses();
    TPublicDataContext Public(nullptr, CatalogueFile, false, false);
    Public.CreateDatabase();
    Public.Connect();
    const TContentLines Lines(Source);
    // Tables whose rows collect parts or links have their own writer function. OwnedTables are
    // passed over, since those functions take their rows along; without that, an article would
    // also be stored as an object of its own.
    for (const QString& Table : TCatalogueSource::CatalogueTables()) {
        if (Table == u"DataProvider")
            WriteDataProviders(Source, *Public.Connector());
        else if (Table == u"Product")
            WriteProducts(Source, *Public.Connector(), Lines);
        else if (Table == u"Module")
            WriteModules(Source, *Public.Connector(), Lines);
        else if (!OwnedTables.contains(Table))
            WriteTable(Source, *Public.Connector(), Table);
    }
    Public.Disconnect();
    TUserDataContext User(nullptr, UserFile, false);
    User.Connect();
    WriteUserTables(Source, *User.Connector());
    User.Disconnect();
}
