#pragma once

#include <QAbstractButton>

namespace orvo {

class OrvoTransition;

// A bare text button for the secondary actions of sign-in and gate screens:
// monospaced 11 bold, upper case, textSecondary turning textPrimary under the
// pointer. No look of its own for pressed or disabled; the keyboard focus
// rings it, in a little room kept around the label for that.
class AuthQuietButton : public QAbstractButton
{
    Q_OBJECT

public:
    // Room around the label for the focus ring.
    static constexpr int kFocusPadX = 6;
    static constexpr int kFocusPadY = 4;

    explicit AuthQuietButton(const QString &text = {}, QWidget *parent = nullptr);
    ~AuthQuietButton() override;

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
};

} // namespace orvo
