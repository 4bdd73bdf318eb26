/*
 * Decodes UTF-8 through a fixed table of slots: a hit needs equal hash and equal text, so
 * colliding hashes only cost a new decoding.
 */
#include "platform/persistence/InstantTextMemo.h"

#include <QAnyStringView>
#include <QHashFunctions>

QString TInstantTextMemo::Text(QByteArrayView Utf8)
{
    if (Utf8.isEmpty())
        return QString();
    const size_t Hash = qHashBits(Utf8.data(), size_t(Utf8.size()));
    TPlace& Kept = FPlaces[Hash % Places];
    if (Kept.Hash != Hash || !QAnyStringView::equal(QUtf8StringView(Utf8), Kept.Text)) {
        Kept.Hash = Hash;
        Kept.Text = QString::fromUtf8(Utf8);
    }
    return Kept.Text;
}
