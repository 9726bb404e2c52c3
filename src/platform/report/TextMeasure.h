#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <array>

// Widths of texts in one report font, in millimetres, as the font's own metrics give them
// (measured at a high resolution with hinting off, so they hold on every device). Report
// fonts print without kerning, so a text is as wide as its characters' advances added up:
// Latin texts are summed from a table, which keeps a long detail run from shaping every
// cell; anything else is shaped whole.
class TextMeasure
{
public:
    explicit TextMeasure(const QFont &font);

    double width(QStringView text) const;
    // Characters of the longest prefix of text no wider than widthMm, and its width.
    qsizetype fit(QStringView text, double widthMm, double *fitWidth = nullptr) const;
    double ascentMm() const { return m_ascent; }
    double heightMm() const { return m_height; }

private:
    static constexpr char16_t kTableEnd = 0x250; // Latin scripts, no combining marks
    static bool inTable(QChar c) { return c.unicode() >= 0x20 && c.unicode() < kTableEnd; }
    double advance(QChar c) const;
    double shaped(QStringView text) const;

    QFontMetricsF m_fm;
    double m_ascent, m_height;
    mutable std::array<double, kTableEnd> m_advances;
};
