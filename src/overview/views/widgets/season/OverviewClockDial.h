#pragma once

#include "overview/season/OverviewWorldClocks.h"

#include <QDateTime>
#include <QWidget>

namespace orvo {

// An analogue dial of one zone's time: face, rim, 60 ticks, the numerals
// 12, 3, 6 and 9, then the hands and the centre dot; a zone the system does
// not know gets no hands and no dot. Square, at most 84 points.
class OverviewClockDial : public QWidget
{
    Q_OBJECT

public:
    OverviewClockDial(OverviewClockLocation location, QDateTime date, bool showsSeconds, QWidget *parent = nullptr);

    void setDate(const QDateTime &date, bool showsSeconds);
    // The hands' angles in degrees clockwise from 12, when the zone is known.
    struct Hands
    {
        double hour = 0;
        double minute = 0;
        double second = 0;
    };
    static std::optional<Hands> handsAt(const QDateTime &date, const QString &zone);
    bool drawsHands() const;
    const QDateTime &date() const noexcept { return m_date; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {84, 84}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OverviewClockLocation m_location;
    QDateTime m_date;
    bool m_showsSeconds;
};

} // namespace orvo
