#pragma once

#include <QAbstractButton>
#include <QString>

class QTextLayout;

namespace orvo {

// A flat button whose label is data (a Story's title or brief): it wraps at
// the width its layout gives it, breaking a run too long for one line
// wherever it must, and is as tall as its lines, up to `maximumLines` (the
// last one shown then ends in "…"). The label shows as typed: no "&" marks a
// shortcut. Its ink is the palette's button text (setThemedInk).
class WrappingTextButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WrappingTextButton(const QString &label, QWidget *parent = nullptr);

    const QString &label() const noexcept { return m_label; }
    void setLabel(const QString &label);
    // 0: as many lines as the label needs.
    void setMaximumLines(int lines);
    int maximumLines() const noexcept { return m_maximumLines; }
    // The lines shown at `width`, after the clamp.
    int shownLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the label out at `width`; answers the number of lines it needs.
    int layOut(QTextLayout &layout, int width) const;

    QString m_label;
    int m_maximumLines = 0;
};

} // namespace orvo
