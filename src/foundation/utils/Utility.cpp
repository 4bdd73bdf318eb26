/*
 * Offers small helpers for rounding, quoting, character tests and URL decoding, plus three pieces
 * that hold state. The busy cursor is a nesting counter shared by the whole program, and just its
 * changes from and to 0 reach UserInteraction. TLapTimer keeps one running lap and moves it to the
 * recorded list when it ends; Report reads that list. TInvoker holds one pending piece of data
 * until its timer hands it to OnInvoke.
 */
#include "foundation/utils/Utility.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DatePattern.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SoftCheck.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The results of the old program depend on the x87 extended format: a double times a power
// of ten up to 10^4 is exact there, so a value stored just below a half stays below it.
static_assert(std::numeric_limits<long double>::digits == 64,
              "rounding needs long double with a 64-bit mantissa (x87 extended)");

namespace {

// Number of Begin calls still open; a plain int without a lock, so both calls belong on one
// thread.
int GHourglassDepth = 0;

constexpr double MSecsPerDay = 86400000.0;

int HexDigit(QChar C)
{
    const char16_t U = C.unicode();
    if (U >= u'0' && U <= u'9')
        return U - u'0';
    if (U >= u'a' && U <= u'f')
        return U - u'a' + 10;
    if (U >= u'A' && U <= u'F')
        return U - u'A' + 10;
    return -1;
}

} // namespace

double RoundDecimals(double Value, int Decimals)
{
    // Decimals indexes the power table below, so it has to lie in 0 to 9.
    QUORVA_CHECK(Decimals >= 0 && Decimals <= 9, Decimals = std::clamp(Decimals, 0, 9));
    static constexpr std::int32_t PowersOfTen[] = {1,      10,      100,      1000,      10000,
                                                   100000, 1000000, 10000000, 100000000, 1000000000};
    const std::int32_t Factor = PowersOfTen[Decimals];
    // The wider type keeps 2.675 * 100 just under 267.5, so it rounds to 267; a double product
    // would land on 267.5 itself and give 268.
    const long double Product = static_cast<long double>(Value) * Factor;
    // The default rounding mode, which nothing in the program changes, sends halves to even;
    // rintl rounds in it without nearbyintl's save and restore of the floating-point state,
    // which cost fifty times as much on every price read.
    return static_cast<double>(std::rintl(Product) / Factor);
}

QString FormatAmount(double Value)
{
    return FormatFloat(u",0.00", Value);
}

QString QuoteValue(const QString& S)
{
    if (S.isEmpty() || S.startsWith(QLatin1Char('"')))
        return S;
    return QLatin1Char('"') + S + QLatin1Char('"');
}

QString JoinQuotedValues(const QStringList& Values)
{
    QString Result;
    for (const QString& Value : Values) {
        if (!Result.isEmpty())
            Result += QLatin1Char(',');
        Result += QuoteValue(Value);
    }
    return Result;
}

void HourglassBegin()
{
    if (GHourglassDepth == 0)
        UserInteraction().SetBusyCursor(true);
    ++GHourglassDepth;
}

void HourglassEnd()
{
    // Counts down first, so an inner End leaves the cursor alone and the outermost one removes it.
    if (--GHourglassDepth == 0)
        UserInteraction().SetBusyCursor(false);
}

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString FileFilterItem(const QString& Description, const QString& Extension)
{
    return Format(u"%s (*.%s)|*.%s", Description, Extension, Extension);
}

QString MakeValidFileName(QString S)
{
    for (QChar& C : S) {
        if (QStringView(u"*/:<>?\\|").contains(C))
            C = QLatin1Char('_');
    }
    return S;
}

QString UrlDecode(QStringView S)
{
    QString Result;
    Result.reserve(S.size());
    for (qsizetype I = 0; I < S.size(); ++I) {
        if (S[I] != QLatin1Char('%') || I + 2 >= S.size()) {
            Result.append(S[I]);
            continue;
        }
        const int High = HexDigit(S[I + 1]);
        const int Low = HexDigit(S[I + 2]);
        if (High < 0 || Low < 0)
            throw EConvertError(Format(u"'%s' is not a valid hexadecimal value", S.mid(I + 1, 2)));
        // Each code is converted by itself: "%41" gives 4 * 16 + 1 = 65, an "A", and a UTF-8
        // sequence of two codes gives two characters.
        Result.append(QChar(AnsiCodePage().ToUnicode(static_cast<unsigned char>(High * 16 + Low))));
        I += 2;
    }
    return Result;
}

bool CharsInSet(QStringView S, QStringView Chars)
{
    for (QChar C : S) {
        if (!Chars.contains(C))
            return false;
    }
    return true;
}

bool ContainsAnyChar(QStringView S, QStringView Chars)
{
    for (QChar C : S) {
        if (Chars.contains(C))
            return true;
    }
    return false;
}

bool IsDateTimeText(QStringView S)
{
    // Looks at the characters alone: empty text passes, and so does "1-/".
    return CharsInSet(S, u"0123456789-/:");
}

bool IsDigitText(QStringView S)
{
    return CharsInSet(S, u"0123456789");
}

bool IsSignedDigitText(QStringView S)
{
    return CharsInSet(S, u"0123456789+");
}

bool IsDecimalText(QStringView S)
{
    return CharsInSet(S, u"0123456789,.") && ContainsAnyChar(S, u",.");
}

// FClock has to be declared before FStart, since the start value is already read through it.
TLapTimer::TLapTimer(TClock Clock)
    : FClock(Clock ? std::move(Clock) : TClock([] { return QDateTime::currentMSecsSinceEpoch(); }))
    , FStart(Now())
{
}

double TLapTimer::Now() const
{
    return static_cast<double>(FClock()) / MSecsPerDay;
}

void TLapTimer::BeginLap(const QString& Name)
{
    FLapStart = Now();
    // A lap still running is reused under the new name and its time so far is dropped; EndLap must
    // come first to keep it.
    if (!FRunning)
        FRunning = std::make_unique<TLap>();
    FRunning->Name = Name;
    FRunning->Duration = 0;
}

void TLapTimer::EndLap()
{
    if (!FRunning)
        return;
    FRunning->Duration = Now() - FLapStart;
    // The move leaves FRunning empty, so a second EndLap does nothing and the next BeginLap makes
    // a new lap.
    FLaps.push_back(std::move(FRunning));
}

void TLapTimer::CancelLap()
{
    FRunning.reset();
}

double TLapTimer::Elapsed() const
{
    return Now() - FStart;
}

namespace {

// A day fraction as a time of day in the long time format, without a time zone.
QString TimeText(double Days)
{
    // Whole days fall away: 1.25 days leave 0.25, or 21,600,000 ms, shown as six hours.
    const auto MSecs = static_cast<int>(std::llround(std::fmod(std::fabs(Days), 1.0) * MSecsPerDay));
    // Rounding can reach a full 86,400,000, which is past the last moment of a day; the remainder
    // makes it 0.
    return QTime::fromMSecsSinceStartOfDay(MSecs % 86400000).toString(UserLongTimeFormat());
}

} // namespace

QString TLapTimer::Report(const QString& Caption) const
{
    QString Result = Caption + QLatin1Char('\r');
    for (const auto& Lap : FLaps)
        Result += QLatin1Char('\r') + Format(u"%s: %s", Lap->Name, TimeText(Lap->Duration));
    return Result + u"\r\r[" + TimeText(Elapsed()) + QLatin1Char(']');
}

TInvoker::TInvoker(QObject* Owner)
    : QObject(Owner)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TInvoker::TimerTick);
}

void TInvoker::Invoke(const QVariant& Data, int Interval)
{
    FData = Data;
    FTimer.start(Interval);
}

void TInvoker::TimerTick()
{
    FTimer.stop();
    // The handler may invoke again: the new data must survive the clearing below.
    const QVariant Data = std::exchange(FData, QVariant());
    // Without a handler the data is gone all the same, since it was taken out above.
    if (OnInvoke)
        OnInvoke(this, Data);
}
