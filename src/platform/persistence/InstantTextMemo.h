#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>

// Texts decoded before, so that a text read again shares the one copy instead of making its
// own: the rows of a catalogue repeat their units, codes and group numbers, and an article's
// text is mostly its product's. A few hundred texts are kept, each in the place its bytes hash
// to; a text that takes another's place pushes that one out.
class TInstantTextMemo
{
public:
    // The text of the UTF-8 bytes Utf8.
    QString Text(QByteArrayView Utf8);

private:
    // A text and the hash of its bytes, which tells most other texts apart without reading it.
    struct TPlace
    {
        size_t Hash = 0;
        QString Text;
    };
    static constexpr size_t Places = 512;
    std::array<TPlace, Places> FPlaces;
};
