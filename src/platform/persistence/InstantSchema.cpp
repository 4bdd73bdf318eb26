/*
 * Turns class metadata into table descriptions, and those into SQL text. The constructor maps the
 * stored, concrete classes to tables through TableOf; indexes can then be added to a table, and
 * CreateTable renders it as statements, the table first and its indexes after it. Nothing here
 * runs the SQL. The descriptions point to the metadata without owning it, so the metadata must
 * outlive them.
 */
#include "platform/persistence/InstantSchema.h"

#include "platform/persistence/InstantMetadata.h"

using namespace Qt::StringLiterals;

// Fields takes column names, not attribute names: a reference Customer is indexed as
// CustomerClass;CustomerId. Neither unknown names nor duplicate indexes are checked here.
void TInstantTableSchema::AddIndex(const QString& IndexName, const QString& Fields, bool Unique)
{
    Indexes.push_back({IndexName, Fields, Unique});
}

TInstantSchema::TInstantSchema(const std::vector<const TInstantClassMetadata*>& Classes)
{
    for (const TInstantClassMetadata* Class : Classes)
        if (Class->IsStored() && !Class->IsAbstract())
            FTables.push_back(TableOf(*Class));
}

// The pointer leads into the vector of tables, so adding or removing tables makes it invalid.
TInstantTableSchema* TInstantSchema::FindTable(const QString& Name)
{
    for (TInstantTableSchema& Table : FTables)
        if (Table.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &Table;
    return nullptr;
}

TInstantTableSchema TInstantSchema::TableOf(const TInstantClassMetadata& Class)
{
    TInstantTableSchema Table;
    Table.Name = Class.StorageName();
    Table.Class = &Class;
    // These two sizes are the same as those of the reference columns below, so a reference has
    // room for the class name and Id of its target.
    Table.Columns.push_back({ClassColumn(), TInstantColumnType::Text, 64});
    Table.Columns.push_back({IdColumn(), TInstantColumnType::Text, 255});
    for (const TInstantAttributeMetadata& Attribute : Class.Attributes()) {
        // There is no default branch: an attribute type without a case here would get no column,
        // and no error.
        switch (Attribute.AttributeType) {
        case TInstantAttributeType::String:
            Table.Columns.push_back({Attribute.Name, TInstantColumnType::Text, Attribute.Size});
            break;
        case TInstantAttributeType::Memo:
            Table.Columns.push_back({Attribute.Name, TInstantColumnType::Memo, 0});
            break;
        case TInstantAttributeType::Integer:
            Table.Columns.push_back({Attribute.Name, TInstantColumnType::Integer, 0});
            break;
        case TInstantAttributeType::Float:
            Table.Columns.push_back({Attribute.Name, TInstantColumnType::Float, 0});
            break;
        case TInstantAttributeType::Boolean:
            Table.Columns.push_back({Attribute.Name, TInstantColumnType::Boolean, 0});
            break;
        case TInstantAttributeType::DateTime:
            Table.Columns.push_back({Attribute.Name, TInstantColumnType::DateTime, 0});
            break;
        case TInstantAttributeType::Reference:
            // Tables are per class, so an Id alone would not tell which table holds the target. An
            // attribute Customer becomes CustomerClass and CustomerId.
            Table.Columns.push_back({Attribute.Name + u"Class"_s, TInstantColumnType::Text, 64});
            Table.Columns.push_back({Attribute.Name + u"Id"_s, TInstantColumnType::Text, 255});
            break;
        // Contained objects and lists of references take one blob in the owner's row instead of
        // rows of their own.
        case TInstantAttributeType::Part:
        case TInstantAttributeType::Parts:
        case TInstantAttributeType::References:
        case TInstantAttributeType::Blob:
            Table.Columns.push_back({Attribute.Name, TInstantColumnType::Blob, 0});
            break;
        }
    }
    return Table;
}

QString TInstantSqlDialect::Quote(const QString& Identifier)
{
    QString Quoted = Identifier;
    // An inner quote is doubled so that it cannot end the identifier early: a"b becomes "a""b".
    Quoted.replace(u'"', u"\"\""_s);
    return u'"' + Quoted + u'"';
}

// ISO 8601 with milliseconds and "Z" as Qt writes it, composed directly for the years of four
// digits: every stored row and date parameter takes this path.
QString TInstantSqlDialect::DateTimeText(const QDateTime& When)
{
    const QDate Date = When.date();
    const QTime Time = When.time();
    // The digit loop below handles four-digit, non-negative years; a year such as 12025 would lose
    // its first digit there, so Qt writes it.
    if (Date.year() < 0 || Date.year() > 9999)
        return QDateTime(Date, Time, Qt::UTC).toString(Qt::ISODateWithMs);
    const struct
    {
        int Value;
        int Digits;
        char16_t After;
    } Fields[] = {{Date.year(), 4, u'-'}, {Date.month(), 2, u'-'},  {Date.day(), 2, u'T'},
                  {Time.hour(), 2, u':'}, {Time.minute(), 2, u':'}, {Time.second(), 2, u'.'},
                  {Time.msec(), 3, u'Z'}};
    // Seventeen digits and seven separators fill the array exactly. There is no terminating zero,
    // which is why the length is passed to fromUtf16.
    char16_t Text[24];
    int At = 0;
    for (const auto& Field : Fields) {
        // Fills each field from its last digit backwards, which gives the leading zeros: month 7
        // writes 7 at At + 1, then 0 at At.
        for (int I = Field.Digits - 1, Value = Field.Value; I >= 0; --I, Value /= 10)
            Text[At + I] = char16_t(u'0' + Value % 10);
        At += Field.Digits;
        Text[At++] = Field.After;
    }
    return QString::fromUtf16(Text, 24);
}

QString TInstantSqlDialect::ColumnDefinition(const TInstantColumnSchema& Column) const
{
    // Set on the column itself, so comparisons and indexes on it use the collation without naming
    // it.
    const QString Collate = u" COLLATE "_s + Collation;
    QString Type;
    switch (Column.ColumnType) {
    case TInstantColumnType::Text:
        // A size of 0 means that none was declared and becomes 255. SQLite itself does not enforce
        // the length.
        Type = (Column.Size > 0 ? u"VARCHAR(%1)"_s.arg(Column.Size) : u"VARCHAR(255)"_s) + Collate;
        break;
    case TInstantColumnType::Memo:
        Type = u"TEXT"_s + Collate;
        break;
    case TInstantColumnType::Integer:
        Type = u"INTEGER"_s;
        break;
    case TInstantColumnType::Float:
        Type = u"DOUBLE PRECISION"_s;
        break;
    case TInstantColumnType::Boolean:
        Type = u"BOOLEAN"_s;
        break;
    case TInstantColumnType::DateTime:
        // SQLite gives this type numeric affinity, but an ISO 8601 text does not read as a number
        // and so is stored unchanged.
        Type = u"TIMESTAMP"_s;
        break;
    case TInstantColumnType::Blob:
        Type = u"BLOB"_s;
        break;
    }
    return Quote(Column.Name) + u' ' + Type;
}

QStringList TInstantSqlDialect::CreateTable(const TInstantTableSchema& Table) const
{
    QStringList Columns;
    // NOT NULL is spelled out because SQLite otherwise accepts NULL in a primary key that is not
    // an integer. The key also follows the column's collation, so Ids that differ only in case
    // collide.
    for (const TInstantColumnSchema& Column : Table.Columns)
        Columns << ColumnDefinition(Column) +
                       (Column.Name == TInstantSchema::IdColumn() ? u" NOT NULL PRIMARY KEY"_s : QString());
    // Both texts go into one arg call, so a %1 or %2 inside a name is not taken for a placeholder.
    QStringList Statements{u"CREATE TABLE %1 (%2)"_s.arg(Quote(Table.Name), Columns.join(u", "_s))};
    for (const TInstantIndexSchema& Index : Table.Indexes) {
        QStringList Fields;
        // Spaces around names and a trailing separator do no harm: "Name; Id;" gives the two
        // columns Name and Id.
        for (const QString& Field : Index.Fields.split(u';', Qt::SkipEmptyParts))
            Fields << Quote(Field.trimmed());
        Statements << u"CREATE %1INDEX %2 ON %3 (%4)"_s.arg(Index.Unique ? u"UNIQUE "_s : QString(),
                                                            Quote(Index.Name), Quote(Table.Name),
                                                            Fields.join(u", "_s));
    }
    return Statements;
}
