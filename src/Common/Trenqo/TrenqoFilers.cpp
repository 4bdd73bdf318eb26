/*
 * Implements the key-value filer over a section of an ini file and over the open key of a registry
 * object, and converts date-times to day counts and back. The ini filer hands each call on with
 * its section, giving a zero, false, empty or invalid default where the call takes one. The
 * registry filer turns a missing result into EConvertError and a failed write into Exception, both
 * with the registry's last error. Only the registry filer uses the day counts; the ini filer
 * leaves the form of dates to the file object. Both keep references, so the file or registry
 * object must outlive its filer.
 */
#include "Common/Trenqo/TrenqoFilers.h"

#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QDateTime& DayZero()
{
    static const QDateTime Zero(QDate(1899, 12, 30), QTime(0, 0));
    return Zero;
}

constexpr double MillisecondsPerDay = 86400000.0;

} // namespace

double DateTimeToDays(const QDateTime& Value)
{
    if (!Value.isValid())
        return 0;
    // Whole days count by the calendar, so that a change of daylight saving time between the
    // two dates does not shift the time of day.
    const double Days = double(DayZero().date().daysTo(Value.date()));
    const double Fraction = Value.time().msecsSinceStartOfDay() / MillisecondsPerDay;
    // Before day zero the time still counts away from zero: 29 December 1899 at 06:00 is -1.25,
    // not -0.75.
    return Days >= 0 ? Days + Fraction : Days - Fraction;
}

QDateTime DaysToDateTime(double Days)
{
    // Beyond 31 December 9999 (and as far before day zero) no date-time of the Windows
    // program lies; such a number is no date, and would overflow the day count.
    constexpr double LastDay = 2958466;
    if (Days == 0 || !std::isfinite(Days) || std::fabs(Days) >= LastDay)
        return {};
    // The time rounds to whole milliseconds; half a millisecond before midnight is the next
    // day's midnight (the previous day's for dates before day zero, whose time counts back).
    double Whole = std::trunc(Days);
    // trunc cuts towards zero, so the absolute rest is the time of day on both sides of day zero:
    // -1.25 gives day -1 and 21600000 ms, which is 06:00.
    qint64 Msecs = std::llround(std::fabs(Days - Whole) * MillisecondsPerDay);
    // A full day is no valid time and has to be carried into the date: 1.999999999 rounds to
    // 86400000 ms and becomes day 2 at midnight. The sign comes from Days because Whole may be 0,
    // as for -0.999999999, which belongs to day -1.
    if (Msecs >= qint64(MillisecondsPerDay)) {
        Msecs = 0;
        Whole += Days < 0 ? -1 : 1;
    }
    return QDateTime(DayZero().date().addDays(qint64(Whole)), QTime::fromMSecsSinceStartOfDay(int(Msecs)));
}

TTrenqoIniFileFiler::TTrenqoIniFileFiler(TCustomIniFile& IniFile, const QString& Section)
    : FIniFile(IniFile)
    , FSection(Section)
{
}

void TTrenqoIniFileFiler::DeleteValue(const QString& Name)
{
    FIniFile.DeleteKey(FSection, Name);
}

int TTrenqoIniFileFiler::GetDataSize(const QString& Name)
{
    // Counts the bytes that ReadBinaryData returns, at the price of reading the whole value.
    return int(ReadBinaryData(Name).size());
}

QByteArray TTrenqoIniFileFiler::ReadBinaryData(const QString& Name)
{
    return FIniFile.ReadBinary(FSection, Name);
}

bool TTrenqoIniFileFiler::ReadBoolean(const QString& Name)
{
    // A missing value and a stored false look the same here, so a caller that must tell them apart
    // asks ValueExists first, as ReadPublishedProperty does.
    return FIniFile.ReadBool(FSection, Name, false);
}

QDateTime TTrenqoIniFileFiler::ReadDateTime(const QString& Name)
{
    return FIniFile.ReadDateTime(FSection, Name, QDateTime());
}

double TTrenqoIniFileFiler::ReadFloat(const QString& Name)
{
    return FIniFile.ReadFloat(FSection, Name, 0.0);
}

int TTrenqoIniFileFiler::ReadInteger(const QString& Name)
{
    return FIniFile.ReadInteger(FSection, Name, 0);
}

QString TTrenqoIniFileFiler::ReadString(const QString& Name)
{
    return FIniFile.ReadString(FSection, Name, QString());
}

bool TTrenqoIniFileFiler::ValueExists(const QString& Name)
{
    return FIniFile.ValueExists(FSection, Name);
}

void TTrenqoIniFileFiler::WriteBinaryData(const QString& Name, const QByteArray& Value)
{
    FIniFile.WriteBinary(FSection, Name, Value);
}

void TTrenqoIniFileFiler::WriteBoolean(const QString& Name, bool Value)
{
    FIniFile.WriteBool(FSection, Name, Value);
}

void TTrenqoIniFileFiler::WriteDateTime(const QString& Name, const QDateTime& Value)
{
    FIniFile.WriteDateTime(FSection, Name, Value);
}

void TTrenqoIniFileFiler::WriteFloat(const QString& Name, double Value)
{
    FIniFile.WriteFloat(FSection, Name, Value);
}

void TTrenqoIniFileFiler::WriteInteger(const QString& Name, int Value)
{
    FIniFile.WriteInteger(FSection, Name, Value);
}

void TTrenqoIniFileFiler::WriteString(const QString& Name, const QString& Value)
{
    FIniFile.WriteString(FSection, Name, Value);
}

TTrenqoRegistryFiler::TTrenqoRegistryFiler(TRegistry& Registry)
    : FRegistry(Registry)
{
}

namespace {

// The reading is done before this is called, so LastError belongs to it. The result is a copy,
// since the optional is a temporary of the caller.
template <typename T>
T Required(const std::optional<T>& Value, const TRegistry& Registry)
{
    if (!Value)
        throw EConvertError(Registry.LastError());
    return *Value;
}

} // namespace

// Raising here ends a save at the first value that fails; values written before it stay written.
void TTrenqoRegistryFiler::Check(bool Written, const QString& Name) const
{
    if (!Written)
        throw Exception(u"Cannot write the registry value %1: %2"_s.arg(Name, FRegistry.LastError()));
}

void TTrenqoRegistryFiler::DeleteValue(const QString& Name)
{
    // Not passed through Check: StorePublishedProperties deletes values at their default without
    // asking whether they are stored, so a missing one is normal.
    FRegistry.DeleteValue(Name);
}

int TTrenqoRegistryFiler::GetDataSize(const QString& Name)
{
    return FRegistry.GetDataSize(Name);
}

QByteArray TTrenqoRegistryFiler::ReadBinaryData(const QString& Name)
{
    return Required(FRegistry.ReadBinaryData(Name), FRegistry);
}

bool TTrenqoRegistryFiler::ReadBoolean(const QString& Name)
{
    return Required(FRegistry.ReadBool(Name), FRegistry);
}

QDateTime TTrenqoRegistryFiler::ReadDateTime(const QString& Name)
{
    // A value that is no float raises in ReadFloat; a number outside the date range gives an
    // invalid date instead.
    return DaysToDateTime(ReadFloat(Name));
}

double TTrenqoRegistryFiler::ReadFloat(const QString& Name)
{
    return Required(FRegistry.ReadFloat(Name), FRegistry);
}

int TTrenqoRegistryFiler::ReadInteger(const QString& Name)
{
    return Required(FRegistry.ReadInteger(Name), FRegistry);
}

QString TTrenqoRegistryFiler::ReadString(const QString& Name)
{
    // Asking first separates the two cases: a missing text is empty, while an existing value that
    // cannot be read as text still raises.
    if (!FRegistry.ValueExists(Name))
        return {};
    return Required(FRegistry.ReadString(Name), FRegistry);
}

bool TTrenqoRegistryFiler::ValueExists(const QString& Name)
{
    return FRegistry.ValueExists(Name);
}

void TTrenqoRegistryFiler::WriteBinaryData(const QString& Name, const QByteArray& Value)
{
    Check(FRegistry.WriteBinaryData(Name, Value), Name);
}

void TTrenqoRegistryFiler::WriteBoolean(const QString& Name, bool Value)
{
    Check(FRegistry.WriteBool(Name, Value), Name);
}

void TTrenqoRegistryFiler::WriteDateTime(const QString& Name, const QDateTime& Value)
{
    // An invalid date is written as 0, which ReadDateTime turns back into an invalid one.
    Check(FRegistry.WriteFloat(Name, DateTimeToDays(Value)), Name);
}

void TTrenqoRegistryFiler::WriteFloat(const QString& Name, double Value)
{
    Check(FRegistry.WriteFloat(Name, Value), Name);
}

void TTrenqoRegistryFiler::WriteInteger(const QString& Name, int Value)
{
    Check(FRegistry.WriteInteger(Name, Value), Name);
}

void TTrenqoRegistryFiler::WriteString(const QString& Name, const QString& Value)
{
    Check(FRegistry.WriteString(Name, Value), Name);
}
