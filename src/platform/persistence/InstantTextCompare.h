#pragma once

#include <QString>

// Text comparison that ignores case for every letter (æøå too), as storage and queries need it;
// SQLite's own NOCASE folds ASCII only. Texts are equal when they are equal after simple case
// folding ("aa" is not "å", "ä" is not "æ"); they sort by their folded characters, with the
// Danish letters after z as æ, ø, å.
int InstantCompareText(const QString& A, const QString& B);
// The same order over UTF-8 as SQLite hands it to a collation, without making QStrings.
int InstantCompareUtf8(const char* A, int LengthA, const char* B, int LengthB);
// The order of databases made before the Danish order: å, æ, ø. Their indexes are sorted so.
int InstantCompareTextFolded(const QString& A, const QString& B);
// SQL LIKE with % and _ (and an optional escape character), ignoring case the same way.
bool InstantLikeMatch(const QString& Pattern, const QString& Text, QChar Escape = QChar());
