// Feeds arbitrary search texts to the catalogue search's and the lookups' query builders. Each
// query must translate to the SQL of the same query for plain words (the typed text only in the
// bound values), or be refused with the builder's or the translator's error.
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Model/data/ModelClasses.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantQuery.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/FuzzSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct TCatalogue
{
    QTemporaryDir Folder;
    std::unique_ptr<TInstantSQLiteConnector> Connector;
};

TCatalogue& Catalogue()
{
    static TCatalogue* Instance = [] {
        EnsureFuzzApplication();
        RegisterModelClasses();
        auto* Made = new TCatalogue;
        std::vector<const TInstantClassMetadata*> Classes;
        for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes())
            if (Class->IsStored() && !Class->IsAbstract())
                Classes.push_back(Class);
        Made->Connector = std::make_unique<TInstantSQLiteConnector>(Made->Folder.filePath(u"fuzz.qdb"_s));
        Made->Connector->SetModel(Classes);
        Made->Connector->BuildDatabase();
        return Made;
    }();
    return *Instance;
}

QString Sql(const TSubjectQuery& Query)
{
    return TInstantQueryTranslator(*Catalogue().Connector)
        .Translate(Query.Command, Query.Parameters, 100, true)
        .Sql;
}

// A text of plain words that takes the same path through the builder as Text.
QString PlainLike(const QString& Text, bool TextSearch)
{
    const QString Transformed = QString(Text).replace(u".."_s, u"%"_s).replace(u'"', u'\'');
    if (TextSearch)
        return QStringList(Transformed.split(QRegularExpression(u"[ \\t]"_s)).size(), u"a"_s).join(u' ');
    if (IsShortNumberText(Transformed))
        return u"123456"_s;
    for (const QChar Char : Transformed)
        if (Char != u'%' && Char != u'+' && !Char.isDigit())
            return u"a"_s;
    return u"1"_s;
}

void Check(const TSubjectQuery& Query, const TSubjectQuery& Plain)
{
    QString Translated;
    try {
        Translated = Sql(Query);
    } catch (const EInstantError&) {
        return;
    }
    const QString Expected = Sql(Plain);
    if (Translated != Expected)
        std::fprintf(stderr, "%s\nnot shaped as\n%s\n", qPrintable(Translated), qPrintable(Expected));
    QUORVA_FUZZ_CHECK(Translated == Expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QString Text = QString::fromUtf8(FuzzInput(Data, Size));
    for (const bool TextSearch : {false, true}) {
        try {
            Check(BuildSubjectSearchQuery(Text, TextSearch),
                  BuildSubjectSearchQuery(PlainLike(Text, TextSearch), TextSearch));
        } catch (const EBusinessError&) {
            // Too many words for one query: refused before any query is made.
        }
    }
    const QString Lookup = IsShortNumberText(Text) ? u"123456"_s : u"a"_s;
    for (const QString& Class : {u"TElement"_s, u"TProduct"_s})
        Check(BuildLookupQuery(Text, Class), BuildLookupQuery(Lookup, Class));
    return 0;
}
