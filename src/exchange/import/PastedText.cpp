/*
 * Turns pasted text into lines and a delimited line into items, respecting double quotes. Line
 * splitting first normalises the text, so that a break inside a quoted field cannot divide its
 * row.
 */
#include "exchange/import/PastedText.h"

#include <QRegularExpression>

namespace {

constexpr QChar Quote = u'"';

bool IsBreak(QChar C)
{
    return C == u'\t' || C == u'\n' || C == u'\r';
}

// Covers tabs and other control characters as well as the space, but not the null character.
bool IsBlank(QChar C)
{
    return C.unicode() >= 1 && C.unicode() <= u' ';
}

} // namespace

// Keeps the quotes and replaces tabs and line breaks inside a quoted field by one space each. A
// quote opens a field only at its start, so the one in 12" stays plain text. An unclosed quote
// runs to the end of the text.
QString NormalizePastedText(const QString& Text)
{
    QString Result;
    Result.reserve(Text.size());
    bool InQuotes = false;
    bool AtFieldStart = true;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (InQuotes && C == Quote) {
            // A doubled quote is copied as two and does not close the field.
            if (I + 1 < Text.size() && Text[I + 1] == Quote) {
                Result += Quote;
                ++I;
            } else {
                InQuotes = false;
            }
            Result += Quote;
        } else if (IsBreak(C)) {
            Result += InQuotes ? QChar(u' ') : C;
            AtFieldStart = AtFieldStart || !InQuotes;
        } else {
            if (C == Quote && AtFieldStart)
                InQuotes = true;
            Result += C;
            AtFieldStart = false;
        }
    }
    return Result;
}

QStringList PastedTextLines(const QString& Text)
{
    // "\r\n" stands first so that the pair counts as one break and adds no empty line.
    static const QRegularExpression LineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList Lines = NormalizePastedText(Text).split(LineBreak);
    // Drops just one final empty line: "a\n" gives one line, "a\n\n" two, and empty text none.
    if (!Lines.isEmpty() && Lines.last().isEmpty())
        Lines.removeLast();
    return Lines;
}

// Blanks separate items as the delimiter does: "a b;c" gives three. Quoted items lose their outer
// quotes and have doubled ones halved.
QStringList SplitDelimitedLine(const QString& Line, QChar Delimiter)
{
    QStringList Items;
    const qsizetype N = Line.size();
    qsizetype P = 0;
    const auto SkipBlanks = [&] {
        while (P < N && IsBlank(Line[P]))
            ++P;
    };
    SkipBlanks();
    while (P < N) {
        QString Item;
        if (Line[P] == Quote) {
            for (++P; P < N; ++P) {
                if (Line[P] != Quote) {
                    Item += Line[P];
                } else if (P + 1 < N && Line[P + 1] == Quote) {
                    Item += Quote;
                    ++P;
                } else {
                    ++P;
                    break;
                }
            }
        } else {
            const qsizetype Start = P;
            // May take nothing when a delimiter stands here; the empty item is kept and the
            // delimiter consumed below, so "a;;b" gives three items and the loop still advances.
            while (P < N && !IsBlank(Line[P]) && Line[P] != Delimiter)
                ++P;
            Item = Line.mid(Start, P - Start);
        }
        Items << Item;
        SkipBlanks();
        if (P < N && Line[P] == Delimiter) {
            // A delimiter as the very last character adds an empty item, since the loop ends
            // before it could: "a;" gives two.
            if (P + 1 == N)
                Items << QString();
            ++P;
            SkipBlanks();
        }
    }
    return Items;
}
