/*
 * Turns report fonts into Qt fonts whose pixel is a micrometre and measures and wraps texts with
 * them. Each public measurement goes through Entry, which finds or creates the cache entry of the
 * font; widths are then kept per text, height and ascent per font. WrapLines builds on Width
 * alone, so it fills the same cache. Measuring changes the caches without a lock, so one object
 * must not be shared between threads unguarded.
 */
#include "platform/reporting/ReportTextMeasure.h"

#include <algorithm>
#include <cmath>

namespace {

qint32 ToMicrons(qreal Pixels)
{
    return static_cast<qint32>(std::lround(Pixels));
}

} // namespace

QString TReportTextMeasure::SubstituteFamily(const QString& Family)
{
    if (Family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (Family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (Family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return Family;
}

QFont TReportTextMeasure::QtFont(const TReportFont& Font)
{
    QFont Result(SubstituteFamily(Font.Family));
    // A point is 1/72 inch, so 10 points are 10 * 25.4 / 72 = 3.528 mm, or 3528 pixels.
    Result.setPixelSize(ReportMicrons(Font.Size * 25.4 / 72.0));
    Result.setBold(Font.Bold);
    Result.setItalic(Font.Italic);
    Result.setHintingPreference(QFont::PreferNoHinting);
    Result.setKerning(false);
    Result.setStyleStrategy(QFont::ForceOutline);
    return Result;
}

// Members are initialised in the order of their declaration: Metrics must stay declared before
// Height and Ascent, which read it.
TReportTextMeasure::TFontEntry::TFontEntry(const TReportFont& Font)
    : Font(Font)
    , Metrics(QtFont(Font))
    , Height(ToMicrons(Metrics.height()))
    , Ascent(ToMicrons(Metrics.ascent()))
{
}

TReportTextMeasure::TFontEntry& TReportTextMeasure::Entry(const TReportFont& Font)
{
    // Runs of calls in one font skip the search.
    if (FLast && FLast->Font == Font)
        return *FLast;
    auto Found =
        std::find_if(FFonts.begin(), FFonts.end(), [&](const TFontEntry& E) { return E.Font == Font; });
    FLast = Found != FFonts.end() ? &*Found : &FFonts.emplace_back(Font);
    return *FLast;
}

qint32 TReportTextMeasure::Width(const TReportFont& Font, const QString& Text)
{
    TFontEntry& Fonts = Entry(Font);
    auto Found = Fonts.Widths.constFind(Text);
    if (Found == Fonts.Widths.constEnd())
        Found = Fonts.Widths.insert(Text, ToMicrons(Fonts.Metrics.horizontalAdvance(Text)));
    return *Found;
}

qint32 TReportTextMeasure::Height(const TReportFont& Font)
{
    return Entry(Font).Height;
}

qint32 TReportTextMeasure::Ascent(const TReportFont& Font)
{
    return Entry(Font).Ascent;
}

QStringList TReportTextMeasure::WrapLines(const TReportFont& Font, const QString& Text, qint32 Width)
{
    QStringList Lines;
    QString Normalised = Text;
    // The pair goes first; replacing single carriage returns before it would make two breaks of
    // one.
    Normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& Paragraph : Normalised.split(QLatin1Char('\n'))) {
        QString Line;
        const auto Flush = [&] {
            Lines << Line;
            Line.clear();
        };
        for (const QString& Word : Paragraph.split(QLatin1Char(' '))) {
            const QString Candidate = Line.isEmpty() ? Word : Line + QLatin1Char(' ') + Word;
            // An empty line takes the word whatever its width; the loop below cuts it if needed.
            if (Line.isEmpty() || this->Width(Font, Candidate) <= Width) {
                Line = Candidate;
            } else {
                Flush();
                Line = Word;
            }
            // A word wider than the column is cut where it must be, never dropped.
            while (Line.size() > 1 && this->Width(Font, Line) > Width) {
                // The whole line is known to be too wide, so the search starts one character
                // shorter. It stops at one, so each cut takes something and the loop ends.
                int Fit = Line.size() - 1;
                while (Fit > 1 && this->Width(Font, Line.left(Fit)) > Width)
                    --Fit;
                Lines << Line.left(Fit);
                Line = Line.mid(Fit);
            }
        }
        // Also runs for an empty paragraph: blank lines are kept, and an empty text gives one
        // empty line.
        Flush();
    }
    return Lines;
}
