#pragma once

#include <QWidget>

class QFont;
class QLineEdit;

namespace orvo {

// The text field of the sign-in and gate screens: a borderless line edit
// inset 16 by 14 on a rounded plate (radius 14) of the field fill with a
// hairline of the border colour at 60%. The field itself has focus, which
// the plate shows: its outline two points wide in the focus ring colour.
class AuthTextField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kInsetX = 16;
    static constexpr int kInsetY = 14;
    static constexpr qreal kRadius = 14;

    AuthTextField(const QString &placeholder, const QFont &font, QWidget *parent = nullptr);
    ~AuthTextField() override;

    QLineEdit *lineEdit() const noexcept { return m_edit; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColors();

    QLineEdit *m_edit;
};

} // namespace orvo
