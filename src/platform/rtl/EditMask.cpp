#include "platform/rtl/EditMask.h"

using namespace Qt::StringLiterals;

namespace {

bool IsPlace(QChar C)
{
    return QStringView(u"09#LlAaCc").contains(C);
}

} // namespace

QString FormatMaskText(QStringView EditMask, QStringView Value)
{
    const qsizetype FirstSeparator = EditMask.indexOf(u';');
    const QStringView Picture = FirstSeparator < 0 ? EditMask : EditMask.first(FirstSeparator);
    QStringView Rest = FirstSeparator < 0 ? QStringView() : EditMask.sliced(FirstSeparator + 1);
    const qsizetype SecondSeparator = Rest.indexOf(u';');
    const QStringView SaveLiterals = SecondSeparator < 0 ? Rest : Rest.first(SecondSeparator);
    const QStringView BlankField = SecondSeparator < 0 ? QStringView() : Rest.sliced(SecondSeparator + 1);
    const bool ValueHoldsLiterals = SaveLiterals != u"0";
    const QChar Blank = BlankField.isEmpty() ? QChar(u'_') : BlankField.front();

    enum class TCase { AsIs, Upper, Lower } Case = TCase::AsIs;
    QString Result;
    qsizetype Next = 0;
    for (qsizetype I = 0; I < Picture.size(); ++I) {
        const QChar C = Picture[I];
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
            if (C == u'\\' && I + 1 < Picture.size())
                ++I;
            Result.append(Picture[I]);
            if (ValueHoldsLiterals)
                ++Next;
            continue;
        }
        if (Next >= Value.size()) {
            Result.append(Blank);
            continue;
        }
        const QChar V = Value[Next++];
        Result.append(Case == TCase::Upper ? V.toUpper() : Case == TCase::Lower ? V.toLower() : V);
    }
    return Result;
}
