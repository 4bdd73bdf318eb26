#pragma once

#include <QString>
#include <QVariantMap>

// The working status of an element in the catalogue office, stored as the ordinal.
enum TElementStatus {
    esUndefined = 0,
    esSelected = 1,
    esDraft = 2,
    esComplete = 3,
    esCandidate = 4,
    esExamine = 5
};

// A catalogue query as the selectors run it: the command names only classes and attributes;
// every text the user typed is one of the parameters.
struct TSubjectQuery
{
    QString Command;
    QVariantMap Parameters;
};

// The catalogue search's query for a search text. With TextSearch, every word (split at blanks
// and tabs) must occur in the keywords; otherwise six digits find a product by its short
// number, and any other text is the start of a number or an alias; a number written as the
// catalogue shows it is read as its digits (TypedSubjectNumber). ".." stands for any run of
// characters ("%") and a double quote is searched as a single one; "%" and "_" stay wildcards.
// Raises EBusinessError for a text of more words than a query can bind.
TSubjectQuery BuildSubjectSearchQuery(const QString& SearchText, bool TextSearch);
// The lookups' query: six digits find a product by its short number; any other text is the
// start of a number or an alias of an element of SubjectClass (TElement for every kind).
TSubjectQuery BuildLookupQuery(const QString& Text, const QString& SubjectClass);
// The elements of a trade group, and those of a working status (TElementStatus).
TSubjectQuery BuildTradeGroupQuery(const QString& TradeCode);
TSubjectQuery BuildStatusQuery(int Status);
