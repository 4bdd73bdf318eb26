#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class TInstantClassMetadata;
class TInstantSQLiteConnector;

// A query command in SQL: every value of the command (parameters and literals alike) is in
// Values, bound in order; no text of the command reaches the SQL except known names.
struct TInstantTranslatedQuery
{
    QString Sql;
    QVariantList Values;
    const TInstantClassMetadata* Class = nullptr;
    // Rows of the class's own table; otherwise rows of (Class, Id) from several tables.
    bool FullRows = true;
    // By value: the parameter it was taken from; empty for a value of the command itself.
    QStringList Sources;

    void AddValue(const QVariant& Value, const QString& Parameter = QString());
    // The values of the same command with other parameters, so that a translation can be kept;
    // raises EInstantError for a parameter not given.
    QVariantList ValuesFor(const QVariantMap& Parameters) const;
};

// Translates the object query language
//   SELECT [TOP n] * FROM [ANY] TClass [WHERE condition] [ORDER BY attribute [ASC|DESC], ...]
// where conditions combine comparisons (=, <>, <, >, <=, >=, LIKE, IS [NOT] NULL) of
// attributes, :Name parameters, "quoted" texts, numbers, True and False with AND, OR, NOT and
// parentheses; a Boolean attribute stands alone as a condition, and a reference attribute
// compares with an id (or an object given as parameter). ANY covers every descendant class.
class TInstantQueryTranslator
{
public:
    explicit TInstantQueryTranslator(const TInstantSQLiteConnector& Connector);

    // Raises EInstantError for a command it cannot translate or a parameter not given. Without
    // RequireParameters a missing parameter binds nothing (for showing the SQL).
    TInstantTranslatedQuery Translate(const QString& Command, const QVariantMap& Parameters, int MaxCount,
                                      bool RequireParameters) const;

private:
    const TInstantSQLiteConnector& FConnector;
};
