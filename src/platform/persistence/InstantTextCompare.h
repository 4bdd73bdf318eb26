#pragma once

#include <QString>

// Text comparison that ignores case for every letter (æøå too), as storage and queries need it;
// SQLite's own NOCASE folds ASCII only.
int InstantCompareText(const QString& A, const QString& B);
// SQL LIKE with % and _ (and an optional escape character), ignoring case the same way.
bool InstantLikeMatch(const QString& Pattern, const QString& Text, QChar Escape = QChar());
