#pragma once

#include <QAbstractButton>

namespace orvo {

class OrvoTransition;

// The one main action of a sign-in or gate screen: a full-width plate of
// textPrimary (0.9 under the pointer) with the label in canvas, monospaced
// 13 bold, upper case; disabled: a faint textSecondary plate. Shrinks to 0.99
// while held.
class AuthPrimaryButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AuthPrimaryButton(const QString &text = {}, QWidget *parent = nullptr);
    ~AuthPrimaryButton() override;

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    OrvoTransition *m_hover = nullptr;
    OrvoTransition *m_press = nullptr;
};

} // namespace orvo
