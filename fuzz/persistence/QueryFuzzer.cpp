// Feeds arbitrary text to the query language. A command it translates must yield SQL made only
// of keywords, operators, placeholders and the quoted names of known tables and columns (no
// text of the command reaches SQL), and that SQL must run.
#include "platform/persistence/InstantQuery.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"
#include "support/FuzzSupport.h"

#include "platform/persistence/TestModel.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Members are destroyed in reverse order, so Connector goes before Folder removes the directory
// that holds its database file.
struct TDatabase
{
    QTemporaryDir Folder;
    std::unique_ptr<TInstantSQLiteConnector> Connector;
    QSet<QString> Names; // what SQL may quote
};

// Built on the first call and shared by all inputs, so the tables and rows are made once per
// process.
TDatabase& Database()
{
    static TDatabase Instance = [] {
        TDatabase Result;
        Result.Connector = std::make_unique<TInstantSQLiteConnector>(Result.Folder.filePath(u"fuzz.qdb"_s));
        const TInstantModel& Model = TInstantModel::Instance();
        Result.Connector->SetModel(
            {&Model.ClassByName(u"TTestItem"_s), &Model.ClassByName(u"TTestFolder"_s)});
        Result.Connector->BuildDatabase([](TInstantSchema&) {});
        Result.Connector->Connect();
        // Three rows with ids 0 to 2 and prices 0, 10 and 20 give translated queries something to
        // select.
        for (int I = 0; I < 3; ++I) {
            TInstantPtr<TTestItem> Item = InstantCreate<TTestItem>(Result.Connector.get());
            Item->SetId(QString::number(I));
            Item->SetName(u"Æble %1"_s.arg(I));
            Item->SetPrice(I * 10);
            Item->Store();
        }
        Result.Names = {u"Id"_s, u"Class"_s};
        for (const TInstantClassMetadata* Class : Model.Classes()) {
            Result.Names << Class->StorageName();
            // Each attribute is entered under three names: one called X allows "X", "XId" and
            // "XClass".
            for (const TInstantAttributeMetadata& Attribute : Class->Attributes())
                Result.Names << Attribute.Name << Attribute.Name + u"Id"_s << Attribute.Name + u"Class"_s;
        }
        return Result;
    }();
    return Instance;
}

// True when Sql holds nothing but keywords, numbers, operators, placeholders and known names.
bool IsPlainSql(const QString& Sql, const QSet<QString>& Names)
{
    static const QRegularExpression Quoted(u"\"([^\"]*)\""_s);
    static const QRegularExpression Order(u"^Order[0-9]+$"_s);
    QString Rest = Sql;
    // Quoted names are checked first and then blanked out of Rest; otherwise the keyword test
    // below would reject table and column names as foreign words. Names of the form Order1 pass
    // without being in Names.
    for (const QRegularExpressionMatch& Match : Quoted.globalMatch(Sql)) {
        const QString Name = Match.captured(1);
        if (!Names.contains(Name) && !Order.match(Name).hasMatch())
            return false;
    }
    Rest.replace(Quoted, u" "_s);
    static const QSet<QString> Keywords = {
        u"SELECT"_s, u"FROM"_s, u"WHERE"_s, u"AND"_s,  u"OR"_s,    u"NOT"_s,   u"LIKE"_s, u"IS"_s, u"NULL"_s,
        u"ORDER"_s,  u"BY"_s,   u"ASC"_s,   u"DESC"_s, u"LIMIT"_s, u"UNION"_s, u"ALL"_s,  u"AS"_s};
    // The match is case-sensitive and takes letters and underscores only, so "select" is refused
    // while digits are left to the last test.
    static const QRegularExpression Word(u"[A-Za-z_]+"_s);
    for (const QRegularExpressionMatch& Match : Word.globalMatch(Rest))
        if (!Keywords.contains(Match.captured()))
            return false;
    // This catches what is not a word, such as a semicolon, an apostrophe or a double quote
    // without a partner. For example, WHERE "Id" = ? shrinks to WHERE and = ? and passes, but
    // WHERE "Id" = 'x' already fails at the word x.
    static const QRegularExpression Allowed(u"^[A-Za-z_0-9 (),?=<>*]*$"_s);
    return Allowed.match(Rest).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The application object must exist before the database code runs. Building the database here
    // keeps that work out of the first input.
    EnsureFuzzApplication();
    Database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TDatabase& Db = Database();
    const QString Command = QString::fromUtf8(FuzzInput(Data, Size));
    TInstantTranslatedQuery Query;
    try {
        Query = TInstantQueryTranslator(*Db.Connector).Translate(Command, {}, 0, false);
    } catch (const EInstantError&) {
        return 0;
    }
    // The SQL is printed before the check repeats the test, since the check aborts and shows only
    // its condition, not the text.
    if (!IsPlainSql(Query.Sql, Db.Names))
        std::fprintf(stderr, "SQL with foreign text: %s\n", qPrintable(Query.Sql));
    QUORVA_FUZZ_CHECK(IsPlainSql(Query.Sql, Db.Names));
    // The selector gets the command rather than Query.Sql, which from here on serves only the
    // error message.
    TInstantSelector Selector(Db.Connector.get());
    Selector.SetCommand(Command);
    try {
        Selector.Open();
    } catch (const EInstantError& Error) {
        // Parameters are required when a selector runs; anything else is SQL that SQLite refused.
        if (!Error.Message().startsWith(u"Parameter "_s))
            std::fprintf(stderr, "%s\n%s\n", qPrintable(Error.Message()), qPrintable(Query.Sql));
        QUORVA_FUZZ_CHECK(Error.Message().startsWith(u"Parameter "_s));
    }
    return 0;
}
