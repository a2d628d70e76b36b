#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orvo {

class OrvoTransition;
class OrvoSurfaceOverlay;

// A green outline with a glow over a view while active (accent at 0.85,
// 1.5 wide, radius 6; glow accent at 0.25, blur 10): fades in over 0.35 s and
// out over 1.0 s (ease-out). Drawn on a layer above the view that takes no
// pointer events.
class OrvoRevealBorderModifier : public QObject
{
    Q_OBJECT

public:
    OrvoRevealBorderModifier(QWidget *view, bool active = false);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    qreal litLevel() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void light(bool lit);

    QPointer<QWidget> m_view;
    bool m_active = false;
    OrvoTransition *m_lit = nullptr;
    OrvoSurfaceOverlay *m_layer = nullptr;
};

} // namespace orvo
