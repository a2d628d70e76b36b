#pragma once

#include "design/theme/Palette.h"

#include <QStringList>
#include <QWidget>

namespace orvo {

// A status symbol of the launch and sign-in screens in one palette colour:
// the desktop theme's symbolic icon when it has one, else a plain drawing of
// the same shape.
class LaunchSymbol : public QWidget
{
    Q_OBJECT

public:
    enum class Shape {
        checkmarkCircleFill,    // a filled circle with a check cut out
        exclamationmarkTriangle // a triangle outline with an exclamation mark
    };

    LaunchSymbol(Shape shape, int pointSize, DynamicColor color, QWidget *parent = nullptr);
    ~LaunchSymbol() override;

    Shape shape() const noexcept { return m_shape; }
    const DynamicColor &color() const noexcept { return m_color; }
    // Theme icon names tried in order.
    static QStringList themeNames(Shape shape);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFallback(QPainter &painter, const QRectF &box, const QColor &color) const;

    Shape m_shape;
    int m_pointSize;
    DynamicColor m_color;
};

} // namespace orvo
