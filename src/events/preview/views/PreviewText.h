#pragma once

#include "design/theme/Palette.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace orvo {

// Plain text of the preview views (server text is never markup): wraps at
// the width it is given, optionally at most `maxLines` lines ending in "…",
// with extra spacing between lines, in a colour that follows the theme (or a
// fixed one). Takes no input.
class PreviewText : public QWidget
{
    Q_OBJECT

public:
    PreviewText(const QString &text, const QFont &font, DynamicColor color, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const noexcept { return m_text; }
    void setAlignment(Qt::Alignment alignment);
    void setMaxLines(int lines); // 0: no limit
    void setLineSpacing(qreal extra);
    void setWrap(bool wrap);
    void setColor(DynamicColor color);
    // The lines as drawn at the current width (for tests).
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Laid
    {
        QStringList lines;
        qreal height = 0;
    };
    Laid layoutFor(qreal width) const;

    QString m_text;
    QFont m_font;
    DynamicColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_maxLines = 0;
    qreal m_lineSpacing = 0;
    bool m_wrap = true;
};

} // namespace orvo
