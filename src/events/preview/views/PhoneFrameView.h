#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QScrollArea;

namespace orvo {

// A drawn phone (bezel with shadow, screen, status bar reading "9:41" with
// signal bars, Wi-Fi glyph and battery, the island, the home indicator)
// whose screen scrolls the hosted widget vertically. Every length is
// multiplied by `scale`; line widths and the shadow are not. The member app
// is always dark, so its colours are fixed.
class PhoneFrameView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kPhoneWidth = 393;
    static constexpr qreal kPhoneHeight = 852;
    static constexpr qreal kStatusBarHeight = 54;
    static constexpr qreal kHomeIndicatorHeight = 34;
    static constexpr qreal kBezelRadius = 55;
    static constexpr qreal kScreenRadius = 47;
    static constexpr qreal kIslandWidth = 126;
    static constexpr qreal kIslandHeight = 37;
    static QColor screenFill() { return QColor(15, 15, 15); }
    static QColor chrome() { return Qt::white; }

    // Takes ownership of `content`.
    PhoneFrameView(qreal scale, QWidget *content, QWidget *parent = nullptr);

    qreal scale() const noexcept { return m_scale; }
    // The phone's exact size at a scale (the widget is this, rounded up).
    static QSizeF frameSize(qreal scale);
    static qreal statusBarHeight(qreal scale) { return kStatusBarHeight * scale; }
    QScrollArea *screen() const noexcept { return m_screen; }
    QWidget *content() const noexcept { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Chrome;

    qreal m_scale;
    QWidget *m_content;
    QScrollArea *m_screen;
    Chrome *m_chrome;
};

} // namespace orvo
