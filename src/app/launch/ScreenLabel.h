#pragma once

#include "design/theme/Palette.h"

#include <QLabel>

class QFont;

namespace orvo {

// A line of plain text in a colour that follows the theme. Server text and
// typed text go through here too, so nothing is ever read as rich text.
class ScreenLabel : public QLabel
{
    Q_OBJECT

public:
    ScreenLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent = nullptr);
    ~ScreenLabel() override;

    const DynamicColor &color() const noexcept { return m_color; }
    void setColor(DynamicColor color);

    // The view toolkit's secondary foreground (not a palette entry).
    static DynamicColor secondaryStyle();

    // Wraps the text onto lines at most `width` wide and asks for no more
    // width than the text needs.
    void setWrapWidth(int width);

    QSize sizeHint() const override;

private:
    void applyColor();

    DynamicColor m_color;
    int m_wrapWidth = 0;
};

} // namespace orvo
