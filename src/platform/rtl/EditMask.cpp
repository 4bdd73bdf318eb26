#include "platform/rtl/EditMask.h"

using namespace Qt::StringLiterals;

namespace {

bool IsPlace(QChar C)
{
    return QStringView(u"09#LlAaCc").contains(C);
}

// Whether the place Place of a picture takes the character C.
bool PlaceTakes(QChar Place, QChar C, QChar Blank)
{
    switch (Place.unicode()) {
    case u'0':
    case u'9':
        return C >= u'0' && C <= u'9';
    case u'#':
        return (C >= u'0' && C <= u'9') || C == u'+' || C == u'-';
    case u'L':
    case u'l':
        return C.isLetter();
    case u'A':
    case u'a':
        return C.isLetterOrNumber();
    default:
        return C != Blank;
    }
}

// The three fields of an edit mask.
struct TMaskFields
{
    // "00-00;0;*" gives the picture "00-00", a value without literals and the blank "*". Only
    // exactly "0" leaves the literals out; a missing or empty field keeps them. Picture is a view
    // into the mask text, which must outlive this object.
    explicit TMaskFields(QStringView EditMask)
    {
        const qsizetype FirstSeparator = EditMask.indexOf(u';');
        Picture = FirstSeparator < 0 ? EditMask : EditMask.first(FirstSeparator);
        const QStringView Rest = FirstSeparator < 0 ? QStringView() : EditMask.sliced(FirstSeparator + 1);
        const qsizetype SecondSeparator = Rest.indexOf(u';');
        const QStringView SaveLiterals = SecondSeparator < 0 ? Rest : Rest.first(SecondSeparator);
        const QStringView BlankField = SecondSeparator < 0 ? QStringView() : Rest.sliced(SecondSeparator + 1);
        ValueHoldsLiterals = SaveLiterals != u"0";
        Blank = BlankField.isEmpty() ? QChar(u'_') : BlankField.front();
    }

    QStringView Picture;
    bool ValueHoldsLiterals;
    QChar Blank;
};

} // namespace

QString FormatMaskText(QStringView EditMask, QStringView Value)
{
    const TMaskFields Mask(EditMask);
    const QStringView Picture = Mask.Picture;
    enum class TCase { AsIs, Upper, Lower } Case = TCase::AsIs;
    QString Result;
    qsizetype Next = 0;
    for (qsizetype I = 0; I < Picture.size(); ++I) {
        const QChar C = Picture[I];
        // Looked for before the single "<", which would otherwise switch to lower case and leave
        // ">" to switch to upper.
        if (C == u'<' && I + 1 < Picture.size() && Picture[I + 1] == u'>') {
            Case = TCase::AsIs;
            ++I;
            continue;
        }
        if (C == u'>' || C == u'<') {
            Case = C == u'>' ? TCase::Upper : TCase::Lower;
            continue;
        }
        if (C == u'!')
            continue;
        if (C == u'\\' || !IsPlace(C)) {
            // Moves on to the escaped character; a backslash at the very end stands for itself.
            if (C == u'\\' && I + 1 < Picture.size())
                ++I;
            Result.append(Picture[I]);
            // The value's own literal is stepped over without comparing it: the picture's is
            // shown. With "00-00", "12-34" gives "12-34"; with "00-00;0", "1234" does.
            if (Mask.ValueHoldsLiterals)
                ++Next;
            continue;
        }
        // Literals after this point still appear: "00-00;0" shows "12" as "12-__".
        if (Next >= Value.size()) {
            Result.append(Mask.Blank);
            continue;
        }
        const QChar V = Value[Next++];
        Result.append(Case == TCase::Upper ? V.toUpper() : Case == TCase::Lower ? V.toLower() : V);
    }
    return Result;
}

std::optional<QString> UnformatMaskText(QStringView EditMask, QStringView Text)
{
    const TMaskFields Mask(EditMask);
    const QStringView Picture = Mask.Picture;
    QString Value;
    qsizetype Next = 0;
    for (qsizetype I = 0; I < Picture.size(); ++I) {
        const QChar C = Picture[I];
        // These take no character of the text, so "<>" needs no case of its own here.
        if (C == u'<' || C == u'>' || C == u'!')
            continue;
        if (Next >= Text.size())
            return std::nullopt;
        const QChar T = Text[Next++];
        if (C == u'\\' || !IsPlace(C)) {
            if (C == u'\\' && I + 1 < Picture.size())
                ++I;
            if (T != Picture[I])
                return std::nullopt;
            if (Mask.ValueHoldsLiterals)
                Value.append(T);
            continue;
        }
        if (!PlaceTakes(C, T, Mask.Blank))
            return std::nullopt;
        Value.append(T);
    }
    // Text left over fails, and an empty picture matches nothing, not even an empty text.
    if (Next != Text.size() || Picture.isEmpty())
        return std::nullopt;
    return Value;
}
