#pragma once

#include "design/theme/Palette.h"

#include <QWidget>

class QVBoxLayout;

namespace orvo {

// The framed panel of the editorial screens: content padded 15 points on
// every side, as wide as the space offered (content at the leading edge,
// height following it), filled with the caller's colour in a rounded
// rectangle (radius 10) and outlined inside it with a 1-point border in the
// palette's border colour. The fill is a light/dark pair, so a change of
// appearance only repaints.
class EditorialPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPadding = 15;
    static constexpr qreal kRadius = 10;

    // The raised panel surface (palette surfaceRaised) unless told otherwise.
    explicit EditorialPanel(QWidget *parent = nullptr);
    EditorialPanel(DynamicColor fill, QWidget *parent = nullptr);

    // The panel takes the widget (and ownership); a previous one is deleted.
    // A widget whose horizontal policy expands fills the width inside the
    // padding; the policy is read here, once.
    void setContent(QWidget *content);
    QWidget *content() const noexcept { return m_content; }
    void setFill(DynamicColor fill);
    const DynamicColor &fill() const noexcept { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_fill;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace orvo
