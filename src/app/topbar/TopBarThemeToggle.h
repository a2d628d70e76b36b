#pragma once

#include <QAbstractButton>
#include <QString>

namespace orvo {

class OrvoTransition;
class ThemeManager;

// The day/night switch of the toolbar: a moon while the theme is light, a sun
// otherwise. Pressing it stores the other mode through the theme manager,
// which tells every view to redraw.
class TopBarThemeToggle : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TopBarThemeToggle(QWidget *parent = nullptr);
    // Over another theme manager (tests); it must outlive the switch.
    explicit TopBarThemeToggle(ThemeManager &themeManager, QWidget *parent = nullptr);
    ~TopBarThemeToggle() override;

    // "moon" while the mode is "light", "sun.max" otherwise.
    QString symbolName() const;
    bool isHovered() const noexcept { return m_hovered; }
    // The mode a press stores: "dark" after exactly "light", else "light".
    static QString nextMode(const QString &mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();
    void setHovered(bool hovered);

    ThemeManager &m_themeManager;
    bool m_hovered = false;
    OrvoTransition *m_hover;
};

} // namespace orvo
