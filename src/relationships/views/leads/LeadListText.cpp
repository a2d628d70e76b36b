#include "relationships/views/leads/LeadListText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvo {

namespace {

// A font's Latin-1 advances, none where the font lacks the glyph; kept per
// font for the process (a list paints in a handful of fonts, compared as
// fonts: their key is a text made on each call).
using LeadListAdvances = std::array<std::optional<qreal>, 256>;

const LeadListAdvances &leadListAdvances(const QFont &font)
{
    static std::vector<std::pair<QFont, std::unique_ptr<LeadListAdvances>>> held;
    for (const auto &[known, advances] : held) {
        if (known == font)
            return *advances;
    }
    if (held.size() >= 16)
        held.clear();
    const QFontMetricsF metrics(font);
    auto advances = std::make_unique<LeadListAdvances>();
    for (int code = 0; code < 256; ++code) {
        const QChar c(code);
        if (c.isPrint() && metrics.inFont(c))
            (*advances)[size_t(code)] = metrics.horizontalAdvance(c);
    }
    held.emplace_back(font, std::move(advances));
    return *held.back().second;
}

} // namespace

bool leadListTextFitsUnmeasured(const QString &text, const QFont &font, qreal width)
{
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0 || font.capitalization() != QFont::MixedCase)
        return false;
    const LeadListAdvances &advances = leadListAdvances(font);
    const qreal room = width * 0.9;
    qreal sum = 0;
    for (const QChar c : text) {
        if (c.unicode() > 0xff || !advances[c.unicode()])
            return false;
        sum += *advances[c.unicode()];
        if (sum > room)
            return false;
    }
    return true;
}

void drawLeadListLine(QPainter &painter, const QRectF &rect, const QString &text, Qt::Alignment alignment)
{
    // Eliding shapes the text as drawing it does: a text that surely fits
    // is drawn as it is, shaped once.
    const QFont font = painter.font();
    const QString shown = leadListTextFitsUnmeasured(text, font, rect.width())
                              ? text
                              : QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

} // namespace orvo
