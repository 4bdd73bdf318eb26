/*
 * Lists the shared texts with their names and converts their line breaks for display.
 */
#include "foundation/utils/UserTexts.h"

namespace {

#define QUORVA_USER_TEXT_ENTRY(Name, Text) TUserText{#Name, Name},
constexpr TUserText Table[] = {QUORVA_USER_TEXTS(QUORVA_USER_TEXT_ENTRY)};
#undef QUORVA_USER_TEXT_ENTRY

} // namespace

std::span<const TUserText> AllUserTexts()
{
    return Table;
}

QString DisplayText(QStringView Text)
{
    QString Result = Text.toString();
    // Pairs go first, otherwise each CR LF would end as two line feeds.
    Result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Result;
}
