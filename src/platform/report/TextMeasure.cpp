/*
 * Measures report text in millimetres through a 1200 dpi font metrics device. Characters from
 * U+0020 up to the table end get their advances cached one at a time and summed. Any other
 * character sends the whole text to shaping. fit() finds the longest prefix that fits a width: by
 * summing for table characters, otherwise by a binary search over shaped prefixes.
 */
#include "platform/report/TextMeasure.h"

#include <QImage>

namespace {

constexpr double kMeasureDpi = 1200.0;
// One pixel at 1200 dpi is 25.4 / 1200 ≈ 0.0212 mm, so an advance of 100 px becomes about 2.12 mm.
constexpr double kMmPerPx = 25.4 / kMeasureDpi;

const QPaintDevice *measureDevice()
{
    // A 1x1 image is enough: only its resolution matters to the metrics. Being static, it is built
    // once and shared by every TextMeasure.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return img;
    }();
    return &device;
}

} // namespace

TextMeasure::TextMeasure(const QFont &font)
    : m_fm(font, measureDevice()), m_ascent(m_fm.ascent() * kMmPerPx),
      m_height(m_fm.height() * kMmPerPx)
{
    // -1 marks an advance not yet measured; every real advance is zero or more.
    m_advances.fill(-1);
}

double TextMeasure::advance(QChar c) const
{
    // The reference lets the measured value be stored in the mutable cache. The index is valid
    // only for characters inTable() accepts, which both callers check first.
    double &a = m_advances[c.unicode()];
    if (a < 0)
        a = m_fm.horizontalAdvance(c) * kMmPerPx;
    return a;
}

double TextMeasure::shaped(QStringView text) const
{
    return m_fm.horizontalAdvance(text.toString()) * kMmPerPx;
}

double TextMeasure::width(QStringView text) const
{
    double w = 0;
    for (QChar c : text) {
        // The sum so far is dropped and the whole text is shaped, so one non-table character costs
        // a full shaping of the text.
        if (!inTable(c))
            return shaped(text);
        w += advance(c);
    }
    return w;
}

qsizetype TextMeasure::fit(QStringView text, double widthMm, double *fitWidth) const
{
    double w = 0;
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        const QChar c = text[n];
        if (!inTable(c))
            break;
        const double next = w + advance(c);
        // Stops at the first character that would overflow. With widthMm below the first advance,
        // this returns 0 with fitWidth 0.
        if (next > widthMm) {
            if (fitWidth)
                *fitWidth = w;
            return n;
        }
        w = next;
    }
    if (n == text.size()) {
        if (fitWidth)
            *fitWidth = w;
        return n;
    }
    // Another script: shaped prefixes, by halves; a surrogate pair is never split.
    const double whole = shaped(text);
    // The shaped path starts over from the whole text, since the summed prefix ignored shaping.
    if (whole <= widthMm) {
        if (fitWidth)
            *fitWidth = whole;
        return text.size();
    }
    // The whole text is already known to be too wide, so hi starts at size - 1. lo always names a
    // prefix that fits, and 0 trivially does.
    qsizetype lo = 0, hi = text.size() - 1;
    while (lo < hi) {
        // Rounding mid up guarantees progress: with lo = 2 and hi = 3, mid is 3, so the loop
        // cannot stall at lo.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (shaped(text.left(mid)) <= widthMm)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A prefix ending on a high surrogate would cut a pair, so that character goes back to the
    // unfitted part.
    if (lo > 0 && text[lo - 1].isHighSurrogate())
        --lo;
    if (fitWidth)
        *fitWidth = shaped(text.left(lo));
    return lo;
}
