/*
 * Declares a self-painted button that runs a stored callback on click and fades its colours on
 * hover.
 */
#pragma once

#include <QAbstractButton>

#include <functional>

namespace orvo {

class OrvoTransition;

// The bracketed "[ SIGN OUT ]" of the toolbar; pressing it runs the host's action.
class TopBarSignOutButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TopBarSignOutButton(std::function<void()> action, QWidget *parent = nullptr);
    ~TopBarSignOutButton() override;

    // Changes at once on enter and leave, while the fade in m_hover follows.
    bool isHovered() const noexcept { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    // May be empty; a click then does nothing.
    std::function<void()> m_action;
    bool m_hovered = false;
    // Created as a child of the button, so Qt deletes it with its parent.
    OrvoTransition *m_hover;
};

} // namespace orvo
