#include "events/preview/views/PhoneFrameView.h"

#include "design/theme/Drawing.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QPolygon>
#include <QRegion>

#include <cmath>

namespace orvo {

// Drawn over the screen: the bezel's inner corners (so the scrolled content
// keeps the screen's rounded shape), the status bar, the island and the home
// indicator. Takes no input, so the screen below still scrolls.
class PhoneFrameView::Chrome : public QWidget
{
public:
    Chrome(qreal scale, QWidget *parent)
        : QWidget(parent)
        , m_s(scale)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal s = m_s;
        const QColor chrome = PhoneFrameView::chrome();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF phone(0, 0, kPhoneWidth * s, kPhoneHeight * s);
        const QRectF screen = phone.adjusted(2 * s, 2 * s, -2 * s, -2 * s);

        // Bezel ring between the phone's outline and the screen's.
        QPainterPath ring = continuousRoundedRect(phone, kBezelRadius * s);
        ring = ring.subtracted(continuousRoundedRect(screen, kScreenRadius * s));
        p.fillPath(ring, Qt::black);
        QPen edge(QColor(255, 255, 255, int(255 * 0.06)), 1);
        p.strokePath(continuousRoundedRect(phone.adjusted(0.5, 0.5, -0.5, -0.5), kBezelRadius * s), edge);

        // Status bar.
        const QRectF bar(screen.left(), screen.top(), screen.width(), kStatusBarHeight * s);
        QFont clock = QFont(QStringLiteral("Inter"));
        clock.setPixelSize(qMax(1, int(std::lround(14 * s))));
        clock.setWeight(QFont::DemiBold);
        clock.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
        p.setFont(clock);
        p.setPen(chrome);
        p.drawText(QRectF(bar.left() + 28 * s, bar.top(), 100 * s, bar.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("9:41"));

        // Right group, from the right edge: battery, Wi-Fi, signal bars.
        const qreal midY = bar.center().y();
        qreal x = bar.right() - 28 * s;
        const QRectF battery(x - 25 * s, midY - 5.5 * s, 22 * s, 11 * s);
        p.setPen(QPen(QColor(255, 255, 255, int(255 * 0.35)), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousRoundedRect(battery, 2.5 * s));
        p.setPen(Qt::NoPen);
        p.fillPath(continuousRoundedRect(QRectF(battery.left() + 2 * s, midY - 4 * s, 18 * s, 8 * s), 1.5 * s), chrome);
        QColor cap = chrome;
        cap.setAlphaF(0.4);
        p.fillPath(continuousRoundedRect(QRectF(battery.left() + 23 * s, midY - 2 * s, 2 * s, 4 * s), 1 * s), cap);
        x = battery.left() - 5 * s;

        // Wi-Fi: three arcs over a dot, about 15 × 11.
        const qreal wifiW = 15 * s;
        const QPointF base(x - wifiW / 2, midY + 5 * s);
        p.setPen(QPen(chrome, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
        for (int i = 1; i <= 3; ++i) {
            const qreal r = 3.4 * s * i;
            p.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(chrome);
        p.drawEllipse(base, 1.3 * s, 1.3 * s);
        x -= wifiW + 5 * s;

        // Signal bars on a common baseline.
        const qreal heights[] = {4, 6.5, 9, 11};
        const qreal barsWidth = 4 * 3 * s + 3 * 1.2 * s;
        qreal bx = x - barsWidth;
        for (qreal h : heights) {
            p.fillPath(continuousRoundedRect(QRectF(bx, midY + 5.5 * s - h * s, 3 * s, h * s), 0.5 * s), chrome);
            bx += 3 * s + 1.2 * s;
        }

        // The island, moved up by 4.
        const QRectF island(bar.center().x() - kIslandWidth * s / 2, midY - kIslandHeight * s / 2 - 4 * s,
                            kIslandWidth * s, kIslandHeight * s);
        p.fillPath(capsulePath(island), Qt::black);

        // Home indicator strip.
        const QRectF strip(screen.left(), screen.bottom() - kHomeIndicatorHeight * s, screen.width(),
                           kHomeIndicatorHeight * s);
        QColor indicator = chrome;
        indicator.setAlphaF(0.25);
        p.fillPath(capsulePath(QRectF(strip.center().x() - 67 * s, strip.bottom() - 8 * s - 5 * s, 134 * s, 5 * s)),
                   indicator);
    }

private:
    qreal m_s;
};

PhoneFrameView::PhoneFrameView(qreal scale, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_content(content)
{
    const QSizeF size = frameSize(scale);
    setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));

    m_screen = new QScrollArea(this);
    m_screen->setFrameShape(QFrame::NoFrame);
    m_screen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_screen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_screen->setWidgetResizable(true);
    QPalette ground = m_screen->palette();
    ground.setColor(QPalette::Window, screenFill());
    ground.setColor(QPalette::Base, screenFill());
    m_screen->setPalette(ground);
    m_screen->setAutoFillBackground(true);
    m_screen->viewport()->setPalette(ground);
    m_screen->viewport()->setAutoFillBackground(true);
    m_screen->setWidget(content);
    content->setAutoFillBackground(false);

    m_chrome = new Chrome(scale, this);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 8);
    setGraphicsEffect(shadow);
}

QSizeF PhoneFrameView::frameSize(qreal scale)
{
    return {kPhoneWidth * scale, kPhoneHeight * scale};
}

void PhoneFrameView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const qreal s = m_scale;
    const QRectF screen = QRectF(QPointF(0, 0), frameSize(s)).adjusted(2 * s, 2 * s, -2 * s, -2 * s);
    const QRectF scroll(screen.left(), screen.top() + kStatusBarHeight * s, screen.width(),
                        screen.height() - (kStatusBarHeight + kHomeIndicatorHeight) * s);
    const QRect scrollRect = scroll.toAlignedRect();
    m_screen->setGeometry(scrollRect);
    // The screen's rounded corners reach into the scrolled area at the bottom:
    // nothing scrolled may show past them (the bezel drawn over the edge
    // smooths the cut).
    const QPainterPath rounded = continuousRoundedRect(screen.translated(-scrollRect.topLeft()), kScreenRadius * s);
    m_screen->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    m_chrome->setGeometry(rect());
    m_chrome->raise();
}

void PhoneFrameView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = m_scale;
    const QRectF phone(QPointF(0, 0), frameSize(s));
    p.fillPath(continuousRoundedRect(phone, kBezelRadius * s), Qt::black);
    p.fillPath(continuousRoundedRect(phone.adjusted(2 * s, 2 * s, -2 * s, -2 * s), kScreenRadius * s), screenFill());
}

} // namespace orvo
