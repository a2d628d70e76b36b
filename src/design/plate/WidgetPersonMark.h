#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace orvo {

class AvatarView;
class OrvoSurfaceOverlay;
class OrvoTransition;

// A person on an Overview widget: the round avatar, `size` by `size`, standing
// on a soft white glow that brightens and widens while the row is lit
// (eased out over 0.35 s). The glow reaches below the mark's frame.
class WidgetPersonMark : public QWidget
{
    Q_OBJECT

public:
    WidgetPersonMark(const std::optional<QString> &url, const QString &name, qreal size, bool isLit = false,
                     QWidget *parent = nullptr);
    ~WidgetPersonMark() override;

    bool isLit() const { return m_lit; }
    void setLit(bool lit);
    // The eased lit level, 0 to 1.
    qreal litLevel() const;
    AvatarView *avatar() const { return m_avatar; }
    qreal markSize() const { return m_size; }

    // The glow's opacity and blur at a lit level, in the current theme.
    static qreal glowOpacity(bool light, qreal litLevel) { return (light ? 0.16 : 0.14) + 0.1 * litLevel; }
    static qreal glowBlur(qreal litLevel) { return 7 + 2 * litLevel; }

    QSize sizeHint() const override;

private:
    void paintGlow(QPainter &painter, const QRectF &markRect) const;

    qreal m_size;
    bool m_lit;
    AvatarView *m_avatar;
    OrvoTransition *m_litLevel;
    OrvoSurfaceOverlay *m_glow;
};

} // namespace orvo
