#pragma once

#include "design/surfaces/OrvoSurfaceModifier.h"

namespace orvo {

class OrvoTransition;

// A green wash (accent at 0.16) behind a view while active: fades in over
// 0.4 s and out over 1.2 s (ease-out). Active at creation lights up at once
// when the view is first shown.
class OrvoRevealPulseModifier : public OrvoSurfaceModifier
{
    Q_OBJECT

public:
    OrvoRevealPulseModifier(QWidget *view, bool active = false);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    // 0 (not lit) … 1 (lit).
    qreal litLevel() const;

protected:
    void paintBehind(QPainter &painter, const QRectF &rect) override;
    void targetShown() override;
    void targetHidden() override;

private:
    void light(bool lit);

    bool m_active = false;
    OrvoTransition *m_lit = nullptr;
};

} // namespace orvo
