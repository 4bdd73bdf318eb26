/*
 * Splits texts into lower-case search words and keeps each word once.
 */
#include "Common/Model/catalogue/KeywordList.h"

#include <QLocale>

void TKeywordList::AddText(const QString& Text)
{
    const QString Lower = QLocale().toLower(Text);
    qsizetype Start = 0;
    // The pass at I == size closes the last word; "Red  red Cable" gives "red", "" and "cable".
    for (qsizetype I = 0; I <= Lower.size(); ++I) {
        if (I < Lower.size() && Lower[I] != u' ' && Lower[I] != u'\t')
            continue;
        const QString Word = Lower.sliced(Start, I - Start).trimmed();
        if (!FWords.contains(Word, Qt::CaseInsensitive))
            FWords.append(Word);
        Start = I + 1;
    }
}
