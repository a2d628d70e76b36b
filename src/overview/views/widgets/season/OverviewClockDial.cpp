/*
 * Paints the time of one zone as an analogue dial. The constructor and setDate store the moment
 * and ask for a repaint, and nothing here runs a timer, so the hands move only when the owner
 * calls setDate. Painting goes from back to front: face, rim, ticks, numerals, hands, centre dot.
 * handsAt turns the moment into angles and pointAt turns angles into positions, all scaled from
 * the shorter side of the widget.
 */
#include "overview/views/widgets/season/OverviewClockDial.h"

#include "design/kit/KitColors.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvo {

namespace kc = kit_colors;

namespace {

constexpr double kPi = std::numbers::pi;

// Angle 0 points up and grows clockwise, in radians; y is subtracted because widget coordinates
// grow downwards. At angle pi/2 and distance 10 the point lies 10 to the right of the centre,
// where the 3 stands.
QPointF pointAt(QPointF centre, double angle, double distance)
{
    return {centre.x() + distance * std::sin(angle), centre.y() - distance * std::cos(angle)};
}

} // namespace

OverviewClockDial::OverviewClockDial(OverviewClockLocation location, QDateTime date, bool showsSeconds,
                                     QWidget *parent)
    : QWidget(parent)
    , m_location(std::move(location))
    , m_date(std::move(date))
    , m_showsSeconds(showsSeconds)
{
    setObjectName(QStringLiteral("clockDial"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumSize(84, 84);
    setMinimumSize(24, 24);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Colours are looked up during painting, so a repaint is enough to follow a new appearance.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { update(); });
}

void OverviewClockDial::setDate(const QDateTime &date, bool showsSeconds)
{
    m_date = date;
    m_showsSeconds = showsSeconds;
    update();
}

// Keeps the dial square until the width passes the 84 maximum: 60 gives 60, 200 gives 84.
int OverviewClockDial::heightForWidth(int width) const
{
    return std::min(width, 84);
}

// A full turn is 12 hours at 30 degrees each, or 60 minutes or seconds at 6 degrees each. For
// 15:30:30 the hour hand stands at (0.5 + 3) * 30 = 105, the minute hand at (0.5 + 30) * 6 = 183
// and the second hand at 180.
std::optional<OverviewClockDial::Hands> OverviewClockDial::handsAt(const QDateTime &date, const QString &zone)
{
    const std::optional<ClockTime> time = clockTimeComponents(date, zone);
    if (!time)
        return std::nullopt;
    // The hour hand takes the minutes' fraction, the minute hand the seconds'.
    return Hands{(time->minute / 60.0 + time->hour % 12) * 30.0, (time->second / 60.0 + time->minute) * 6.0,
                 time->second * 6.0};
}

bool OverviewClockDial::drawsHands() const
{
    return handsAt(m_date, m_location.zone).has_value();
}

void OverviewClockDial::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    const double s = std::min(w, h);
    const QPointF centre(w / 2, h / 2);
    // The one unit taken off leaves room for the rim's stroke, which straddles the circle; at 84
    // across, r is 41.
    const double r = s / 2 - 1;

    painter.setPen(Qt::NoPen);
    painter.setBrush(kc::ground().current());
    painter.drawEllipse(centre, r, r);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kc::strokeStrong().current(), 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(centre, r, r);

    // Ticks are 6 degrees apart and every fifth marks an hour: longer, since it starts nearer the
    // centre, and heavier. All end at 0.94 of the radius.
    for (int i = 0; i < 60; ++i) {
        const bool major = i % 5 == 0;
        const double angle = i * kPi / 30;
        QColor ink = major ? kc::textPrimary().current() : kc::textSecondary().atOpacity(0.5).current();
        painter.setPen(QPen(ink, major ? 1.2 : 0.5, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(pointAt(centre, angle, (major ? 0.82 : 0.90) * r), pointAt(centre, angle, 0.94 * r));
    }

    painter.setFont(monoFont(std::max(1.0, 0.11 * s)));
    painter.setPen(kc::textSecondary().current());
    for (const int n : {12, 3, 6, 9}) {
        const QPointF at = pointAt(centre, n * kPi / 6, 0.65 * r);
        // A box centred on the numeral's point, so that centred text sits on it whatever the
        // digits' width.
        const QRectF box(at.x() - s / 4, at.y() - s / 4, s / 2, s / 2);
        painter.drawText(box, Qt::AlignCenter, QString::number(n));
    }

    const std::optional<Hands> hands = handsAt(m_date, m_location.zone);
    if (!hands)
        return; // an unknown zone: no hands, no dot
    // Takes degrees, and a length as a share of the radius. Each hand also reaches 0.12 of the
    // radius past the centre on the opposite side, hence the half turn added to the angle.
    const auto hand = [&](double degrees, double length, double width, const QColor &ink) {
        const double angle = degrees * kPi / 180;
        QPen pen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawLine(pointAt(centre, angle + kPi, 0.12 * r), pointAt(centre, angle, length * r));
    };
    hand(hands->hour, 0.49, 2.4, kc::textPrimary().current());
    hand(hands->minute, 0.76, 1.5, kc::textPrimary().current());
    if (m_showsSeconds)
        hand(hands->second, 0.8, 0.7, kc::green().current());
    // Drawn last so that the dot covers the point where the hands cross.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kc::green().current());
    painter.drawEllipse(centre, 2.0, 2.0);
}

} // namespace orvo
