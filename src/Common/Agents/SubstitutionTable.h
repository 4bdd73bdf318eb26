#pragma once

#include <QString>

#include <vector>

// One item of the legacy substitution table: its 1-based position, the subject type codes of
// its two sides (5 for a number that names nothing) and the two numbers (at most 15
// characters each).
struct TSubstitutionTableRow
{
    int Position = 0;
    int SourceType = 0;
    QString SourceNumber;
    int TargetType = 0;
    QString TargetNumber;
};

// Whether FileName ends in ".pms" (any case).
bool IsSubstitutionTableFile(const QString& FileName);
// The table's fields "Position" (integer), "SourceType" (integer), "SourceNumber" (string 15),
// "TargetType" (integer) and "TargetNumber" (string 15) in a file of this program's own layout:
// a format mark, the field list, then the records. A file of another layout (one of the older
// program too) is refused with an error naming it; so is a damaged one. Nothing is returned
// then.
std::vector<TSubstitutionTableRow> ReadSubstitutionTable(const QString& FileName);
// Written whole or not at all; a number longer than its field, or one that Windows-1252 cannot
// hold, is refused.
void WriteSubstitutionTable(const QString& FileName, const std::vector<TSubstitutionTableRow>& Rows);
