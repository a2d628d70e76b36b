#pragma once

#include "design/theme/Palette.h"

#include <QFrame>

#include <optional>

namespace orvo {

// An area of the shell filled with a palette colour, optionally with a
// one-point rule along its bottom edge. Both resolve when it paints, and it
// repaints when the theme's appearance changes, so nothing keeps the old look.
class ThemedPane : public QFrame
{
    Q_OBJECT

public:
    explicit ThemedPane(DynamicColor fill, QWidget *parent = nullptr, std::optional<DynamicColor> bottomRule = {});
    ~ThemedPane() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DynamicColor m_fill;
    std::optional<DynamicColor> m_bottomRule;
};

} // namespace orvo
