#pragma once

#include <QString>
#include <QStringView>

// A date-time value as the old program kept it: days since 30 December 1899, the time of day
// as the fraction. Durations use the same form.
using TDateTime = double;

// Hours (whole days of the magnitude x 24 plus the hour of the day), minutes and seconds of a
// duration; the magnitude is first rounded to whole milliseconds, which are then dropped.
void DecodeDuration(TDateTime Value, int& Hours, int& Minutes, int& Seconds);
void DecodeHours(double Hours, int& H, int& M, int& S);

// 24 hours and more as ",0.##" followed by " t" (25,5 t); less as "hh:mm:ss" of the magnitude;
// a negative value gets "-" in front.
QString FormatHours(double Hours);
QString FormatDuration(TDateTime Value);
double DateTimeToMinutes(TDateTime Value);
// Whole seconds (ties to even), as days.
TDateTime MinutesToDateTime(double Minutes);
// FormatDuration of the minutes, "-" in front when negative: 90 gives "01:30:00".
QString FormatMinutes(double Minutes);
// Whole days plus the time of day of the decoded hours; never negative.
TDateTime HoursToDateTime(double Hours);

// The leading run of digits, ",", "-" and "." as NumberPart, the rest as Suffix.
void SplitNumberText(QStringView S, QString& NumberPart, QString& Suffix);
// A number with an optional unit: "T" hours, "M" or none minutes, "S" seconds. The number is
// read with the user's decimal separator (0 when it cannot be read); false for an empty text
// or another unit.
bool TryParseHours(QStringView S, double& Hours);
// TryParseHours as a duration, else S as a date and/or time in the user's format, else 0.
TDateTime ParseDuration(QStringView S);
// Minutes of a typed duration; a leading "-" negates: "90", "1,5t" and "1:30" give 90.
double ParseMinutes(QStringView S);
// What a user types as a duration, read as ParseDuration and ParseMinutes read it: an empty
// text is 0; a text that is no duration (a number that cannot be read, another unit, no time of
// day or date) raises EConvertError with a Danish message, where the lenient forms give 0.
TDateTime TypedDuration(QStringView S);
double TypedMinutes(QStringView S);
// A typed duration in the standard form.
QString NormalizeDurationText(QStringView S);
