#pragma once

#include "platform/reporting/ReportDrawList.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

#include <deque>

// Measures report texts at one fixed high resolution, whatever the output device, so that
// preview, PDF and printer break pages and share out text columns alike: fonts are sized in
// pixels of one micrometre, which the painter scales to its device, so measuring and painting
// use the very same glyph advances.
class TReportTextMeasure
{
public:
    // The family that stands in here for a Windows family (Arial, Courier New).
    static QString SubstituteFamily(const QString& Family);
    // The Qt font of a report font, one pixel a micrometre, unhinted.
    static QFont QtFont(const TReportFont& Font);

    qint32 Width(const TReportFont& Font, const QString& Text);
    qint32 Height(const TReportFont& Font);
    qint32 Ascent(const TReportFont& Font);
    // The text broken into lines no wider than Width: at its own line breaks, then between
    // words, and inside a word that alone is too wide.
    QStringList WrapLines(const TReportFont& Font, const QString& Text, qint32 Width);

private:
    // A font's metrics with what was measured in it. A report has a handful of fonts and prints
    // the same texts (values, headings, units) over and over, so each width is taken once.
    struct TFontEntry
    {
        explicit TFontEntry(const TReportFont& Font);

        TReportFont Font;
        QFontMetricsF Metrics;
        qint32 Height;
        qint32 Ascent;
        QHash<QString, qint32> Widths;
    };

    TFontEntry& Entry(const TReportFont& Font);

    // A deque keeps the entries in place as fonts are added.
    std::deque<TFontEntry> FFonts;
    TFontEntry* FLast = nullptr;
};
