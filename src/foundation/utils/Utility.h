#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Rounds to Decimals places (0 to 9) with ties to the even digit, through an extended-precision
// intermediate as the old program did: 2.675 (stored just below) gives 2.67, 0.125 gives 0.12.
double RoundDecimals(double Value, int Decimals);

// The value with thousands separators and exactly two decimals in the user's regional format.
QString FormatAmount(double Value);

// Clears Dest and appends Source's items in order; Move also empties Source. Nothing when either
// list is missing or both are the same list.
template <typename T>
void TransferListItems(QList<T>* Source, QList<T>* Dest, bool Move)
{
    if (!Source || !Dest || Source == Dest)
        return;
    Dest->clear();
    Dest->append(*Source);
    if (Move)
        Source->clear();
}

// S in one pair of double quotes unless it is empty or already begins with one; inner quotes
// are not escaped.
QString QuoteValue(const QString& S);
// The values quoted and joined by ","; an empty value adds only its comma, and never at the start.
QString JoinQuotedValues(const QStringList& Values);

// The nested busy cursor of long operations: the first Begin shows it, the matching last End
// removes it. Calls must be balanced; THourglass balances them for a scope.
void HourglassBegin();
void HourglassEnd();

class THourglass
{
public:
    THourglass() { HourglassBegin(); }
    ~THourglass() { HourglassEnd(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

// A new GUID as 32 upper-case hexadecimal digits, without braces and dashes.
QString NewGuidText();

// One entry of an open or save dialog filter: "Description (*.ext)|*.ext".
QString FileFilterItem(const QString& Description, const QString& Extension);

// S with each of * / : < > ? \ | replaced by "_" (the double quote stays).
QString MakeValidFileName(QString S);

// Each "%" with two more characters behind it, together with them, becomes the ANSI character of
// that hexadecimal code; "+" stays. Two characters that are not hexadecimal raise EConvertError.
QString UrlDecode(QStringView S);

// Whether every character of S is in Chars (true for an empty S).
bool CharsInSet(QStringView S, QStringView Chars);
// Whether at least one character of S is in Chars (false for an empty S).
bool ContainsAnyChar(QStringView S, QStringView Chars);
bool IsDateTimeText(QStringView S);
bool IsDigitText(QStringView S);
bool IsSignedDigitText(QStringView S);
// Digits with at least one "," or ".": a number written with a decimal mark.
bool IsDecimalText(QStringView S);

// One timed phase; Duration in days, as a date-time value.
struct TLap
{
    QString Name;
    double Duration = 0;
};

// Times the phases of a long operation for the debug trace.
class TLapTimer
{
public:
    // Milliseconds since some fixed moment; the wall clock unless a test passes its own.
    using TClock = std::function<qint64()>;

    explicit TLapTimer(TClock Clock = {});

    // Starts (or restarts) the running lap under Name.
    void BeginLap(const QString& Name);
    // Records the running lap; nothing without one.
    void EndLap();
    // Drops the running lap without recording it.
    void CancelLap();

    int LapCount() const { return static_cast<int>(FLaps.size()); }
    const TLap& Lap(int Index) const { return *FLaps.at(Index); }
    // Days since the timer was created.
    double Elapsed() const;
    // Caption, a blank line, a line "name: duration" per recorded lap, a blank line and the
    // total in brackets; lines end with a lone CR, times in the long time format.
    QString Report(const QString& Caption) const;

private:
    double Now() const;

    TClock FClock;
    double FStart;
    double FLapStart = 0;
    std::unique_ptr<TLap> FRunning;
    std::vector<std::unique_ptr<TLap>> FLaps;
};

// Calls OnInvoke once, a moment later on this thread: the document window runs work after the
// current event this way. Invoking again before it fired replaces Data and restarts the wait.
class TInvoker : public QObject
{
    Q_OBJECT

public:
    using TInvokeEvent = std::function<void(TInvoker* Sender, const QVariant& Data)>;

    explicit TInvoker(QObject* Owner = nullptr);

    void Invoke(const QVariant& Data, int Interval);
    bool Pending() const { return FTimer.isActive(); }

    TInvokeEvent OnInvoke;

private:
    void TimerTick();

    QTimer FTimer;
    QVariant FData;
};
