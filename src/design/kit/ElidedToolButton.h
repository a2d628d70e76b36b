#pragma once

#include <QString>
#include <QToolButton>

namespace orvo {

// A flat button whose caption is data (a person's name, a web address): it
// asks for its whole caption's width but can be given less, then shows as
// much as fits, cut with "…" at the end, the whole caption in its accessible
// name. "&" shows as typed.
class ElidedToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ElidedToolButton(QWidget *parent = nullptr);

    const QString &fullText() const noexcept { return m_full; }
    // Another whole caption, cut to the width the button has now.
    void setFullText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // What the button's frame and padding take beside its caption.
    int chrome() const;
    void elide();

    QString m_full;
    // Measured once per font and style.
    mutable int m_chrome = -1;
    mutable qint64 m_chromeIcon = 0;
};

} // namespace orvo
