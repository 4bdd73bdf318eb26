/*
 * Gives a SQLite connection the program's own text comparison: two collations and a replacement
 * for the function behind LIKE. SQLite calls these callbacks while it sorts, searches indexes and
 * evaluates conditions, and they pass the text on to the shared comparison functions. Registration
 * has to come before the statements that rely on it, and again for a new connection, because
 * SQLite keeps collations and functions per connection.
 */
#include "platform/persistence/InstantSQLiteText.h"

#include "platform/persistence/InstantTextCompare.h"
#include "platform/persistence/InstantTypes.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Compares the UTF-8 bytes in place, without building strings. The lengths must go along, as
// SQLite does not promise a terminating zero.
int CompareCollated(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareUtf8(static_cast<const char*>(Text1), Length1, static_cast<const char*>(Text2),
                              Length2);
}

// The order of databases made before the Danish order; their indexes are sorted so.
int CompareFolded(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareTextFolded(QString::fromUtf8(static_cast<const char*>(Text1), Length1),
                                    QString::fromUtf8(static_cast<const char*>(Text2), Length2));
}

QString ValueText(sqlite3_value* Value)
{
    // The length is in bytes of the UTF-8 form, so a zero inside the text does not cut it short.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(Value)),
                             sqlite3_value_bytes(Value));
}

// like(Pattern, Text [, Escape]), the function SQLite calls for "Text LIKE Pattern".
void Like(sqlite3_context* Context, int Count, sqlite3_value** Values)
{
    // NULL on either side gives NULL, as SQL expects, so neither LIKE nor NOT LIKE selects the
    // row.
    if (sqlite3_value_type(Values[0]) == SQLITE_NULL || sqlite3_value_type(Values[1]) == SQLITE_NULL) {
        sqlite3_result_null(Context);
        return;
    }
    QChar Escape;
    if (Count == 3) {
        const QString EscapeText = ValueText(Values[2]);
        // Size counts UTF-16 units, so an empty text is refused, and so is a single character that
        // needs a surrogate pair.
        if (EscapeText.size() != 1) {
            sqlite3_result_error(Context, "ESCAPE expression must be a single character", -1);
            return;
        }
        Escape = EscapeText[0];
    }
    sqlite3_result_int(Context,
                       InstantLikeMatch(ValueText(Values[0]), ValueText(Values[1]), Escape) ? 1 : 0);
}

} // namespace

void RegisterInstantTextFunctions(sqlite3* Database, const TInstantSqlDialect& Dialect)
{
    const QByteArray Collation = Dialect.Collation.toUtf8();
    const QByteArray FoldedCollation = TInstantSqlDialect::FoldedCollation().toUtf8();
    // Innocuous: they read only their arguments, so a stored index or view may use them on a
    // connection that trusts no schema.
    const int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // SQLite tells functions apart by name and argument count, so both forms of LIKE are replaced.
    // The chain stops at the first failure, which leaves sqlite3_errmsg describing that one.
    if (sqlite3_create_collation(Database, Collation.constData(), SQLITE_UTF8, nullptr, &CompareCollated) !=
            SQLITE_OK ||
        sqlite3_create_collation(Database, FoldedCollation.constData(), SQLITE_UTF8, nullptr,
                                 &CompareFolded) != SQLITE_OK ||
        sqlite3_create_function(Database, "like", 2, Flags, nullptr, &Like, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(Database, "like", 3, Flags, nullptr, &Like, nullptr, nullptr) != SQLITE_OK)
        throw EInstantError(
            u"Cannot register text comparison: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(Database))));
}
