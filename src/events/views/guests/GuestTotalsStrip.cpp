// The guest list's totals: the figures, and the strip that draws them.
#include "events/views/guests/EventGuestsView.h"

#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvo {

namespace ec = events_colors;

namespace {

QString guestCountText(qint64 count)
{
    return QString::number(count);
}

} // namespace

// The figures must stay ordered with the invited group first, because text() and paintEvent() put
// the CONFIRMED caption before the first figure whose confirmedGroup is set. With 10 members, 3
// member companions, 6 confirmed members, 2 confirmed companions and no legacy guests, the list is
// MEMBERS 10, PAX 13, then MEMBERS 6, +1S 2, TOTAL 8.
QList<GuestTotalsFigure> guestTotalsFigures(const GuestTotals &t)
{
    QList<GuestTotalsFigure> figures;
    const qint64 invitedCompanions = t.memberCompanionCount + t.legacyCompanionCount;
    figures.append({false, QStringLiteral("MEMBERS"), t.memberGuestCount, false});
    if (t.legacyGuestCount > 0)
        figures.append({false, QStringLiteral("LEGACY"), t.legacyGuestCount, false});
    figures.append({false, QStringLiteral("PAX"), t.memberGuestCount + t.legacyGuestCount + invitedCompanions, false});
    figures.append({true, QStringLiteral("MEMBERS"), t.confirmedMemberCount, false});
    // The test uses the invited legacy count again, so LEGACY appears in both groups or in
    // neither, and a confirmed count of 0 is still shown.
    if (t.legacyGuestCount > 0)
        figures.append({true, QStringLiteral("LEGACY"), t.confirmedLegacyCount, false});
    const qint64 confirmedCompanions = t.confirmedMemberCompanionCount + t.confirmedLegacyCompanionCount;
    // This also depends on the invited companions, so "+1S 0" appears while none of them has
    // confirmed.
    if (invitedCompanions > 0)
        figures.append({true, QStringLiteral("+1S"), confirmedCompanions, false});
    figures.append({true, QStringLiteral("TOTAL"), t.confirmedMemberCount + t.confirmedLegacyCount + confirmedCompanions,
                    true});
    return figures;
}

GuestTotalsStrip::GuestTotalsStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guestTotals"));
    repaintOnThemeChange(this);
}

void GuestTotalsStrip::setStatus(std::optional<QString> status, const GuestTotals &totals)
{
    // A status leaves the figures empty, so totals that change behind an unchanged status compare
    // equal below and cause no repaint.
    QList<GuestTotalsFigure> figures = status ? QList<GuestTotalsFigure>() : guestTotalsFigures(totals);
    if (status == m_status && figures == m_figures)
        return;
    m_status = std::move(status);
    m_figures = std::move(figures);
    // The size hint depends on the status or figures just stored, so the layout has to ask for it
    // again; update() alone would repaint at the old width.
    updateGeometry();
    update();
}

// Gives the strip's content as one line, such as "INVITED MEMBERS 10 PAX 13 | CONFIRMED MEMBERS 6
// +1S 2 TOTAL 8".
QString GuestTotalsStrip::text() const
{
    if (m_status)
        return *m_status;
    QStringList parts{QStringLiteral("INVITED")};
    bool confirmed = false;
    for (const GuestTotalsFigure &figure : m_figures) {
        if (figure.confirmedGroup && !confirmed) {
            parts.append(QStringLiteral("| CONFIRMED"));
            confirmed = true;
        }
        parts.append(figure.label + u' ' + guestCountText(figure.count));
    }
    return parts.join(u' ');
}

// Measures with the same fonts and gaps that paintEvent() draws with; a change to one needs the
// same change in the other, or figures may be cut off.
QSize GuestTotalsStrip::sizeHint() const
{
    if (m_status)
        return {QFontMetrics(monoFont(10)).horizontalAdvance(*m_status) + 4, 20};
    const QFontMetrics caption(withTracking(monoFont(9, FontWeight::Bold), 0.6));
    const QFontMetrics label(withTracking(monoFont(10), 0.2));
    const QFontMetrics count(withTracking(monoFont(10, FontWeight::Bold), 0.2));
    // The first 16 + 1 + 16 is the gap, hairline and gap between the groups, which painting steps
    // over as 16 and then 17. The last 16 is spare width.
    int width = caption.horizontalAdvance(QStringLiteral("INVITED")) + caption.horizontalAdvance(QStringLiteral("CONFIRMED"))
        + 16 + 1 + 16 + 16;
    for (const GuestTotalsFigure &figure : m_figures)
        width += 8 + label.horizontalAdvance(figure.label) + 4 + count.horizontalAdvance(guestCountText(figure.count));
    return {width + 4, 20};
}

void GuestTotalsStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int middle = height() / 2;
    if (m_status) {
        painter.setFont(monoFont(10));
        painter.setPen(ec::secondary().current());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, *m_status);
        return;
    }
    const QFont caption = withTracking(monoFont(9, FontWeight::Bold), 0.6);
    const QFont label = withTracking(monoFont(10), 0.2);
    const QFont count = withTracking(monoFont(10, FontWeight::Bold), 0.2);
    int x = 0;
    // Draws at x and moves x past the text. The rectangle is 2 pixels wider than the measured
    // text, but x advances by the measured width alone, so the spacing still matches sizeHint().
    const auto draw = [&](const QString &text, const QFont &font, const QColor &color) {
        painter.setFont(font);
        painter.setPen(color);
        const int w = QFontMetrics(font).horizontalAdvance(text);
        painter.drawText(QRect(x, 0, w + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w;
    };
    draw(QStringLiteral("INVITED"), caption, ec::mutedGrey().current());
    bool confirmed = false;
    for (const GuestTotalsFigure &figure : m_figures) {
        if (figure.confirmedGroup && !confirmed) {
            x += 16;
            // The line is 14 pixels tall around the middle: at a height of 20 it starts at 3 and
            // covers rows 3 to 16.
            painter.fillRect(QRect(x, middle - 7, 1, 14), ec::hairline().current());
            x += 17;
            draw(QStringLiteral("CONFIRMED"), caption, ec::mutedGrey().current());
            confirmed = true;
        }
        x += 8;
        draw(figure.label, label, ec::tertiary().current());
        x += 4;
        draw(guestCountText(figure.count), count, (figure.green ? ec::green() : ec::ink()).current());
    }
}

} // namespace orvo
