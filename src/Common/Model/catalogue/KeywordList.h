#pragma once

#include <QString>
#include <QStringList>

// The search words of an element: the distinct words of its texts in lower case, in order of
// first appearance.
class TKeywordList
{
public:
    // Adds the words of Text: lower-cased for the user's locale and split at every blank and
    // tab, so two in a row give an empty word; words are trimmed and a word already held (in
    // any case) is not added again.
    void AddText(const QString& Text);
    int Count() const { return int(FWords.size()); }
    const QString& Items(int Index) const { return FWords.at(Index); }
    // The words joined by single blanks; empty without words.
    QString GetText() const { return FWords.join(u' '); }

private:
    QStringList FWords;
};
