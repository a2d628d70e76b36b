#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace orvo {

class OrvoTransition;

// The still of an event's invitation on the events card: the picture fitted
// into a 76-point tile of the given height on the tile colour, a rounded
// border that darkens under the pointer (and a slight lift unless motion is
// reduced), eased in and out over 0.15 s. A click runs `onOpen`.
class OverviewEventArtwork : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 76;

    OverviewEventArtwork(QImage image, int height, std::function<void()> onOpen, QWidget *parent = nullptr);

    const QImage &image() const noexcept { return m_image; }
    bool isHovered() const noexcept { return m_hovered; }
    // How far the hover look has come, 0 at rest to 1 under the pointer;
    // the transition behind it, while it runs.
    qreal hoverLevel() const;
    const OrvoTransition &hoverTransition() const noexcept { return *m_hover; }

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
    OrvoTransition *m_hover;
};

} // namespace orvo
