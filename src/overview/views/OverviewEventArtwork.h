#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace orvo {

// The still of an event's invitation on the events card: the picture fitted
// into a 76-point tile of the given height on the tile colour, a rounded
// border that darkens under the pointer (and a slight lift unless motion is
// reduced). A click runs `onOpen`.
class OverviewEventArtwork : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 76;

    OverviewEventArtwork(QImage image, int height, std::function<void()> onOpen, QWidget *parent = nullptr);

    const QImage &image() const noexcept { return m_image; }
    bool isHovered() const noexcept { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    std::function<void()> m_onOpen;
    bool m_hovered = false;
};

} // namespace orvo
