#pragma once

#include <QWidget>

namespace orvo {

// The product lockup: the network wordmark "Orvo" followed by the product
// word in Inter black (textPrimary). The mark is live (sweeping) or dormant.
// The gap between the two is 0.27 × fontSize − 18, negative below about 66.7,
// which pulls the words together across the wordmark's padding.
class ZazaZidorLockup : public QWidget
{
    Q_OBJECT

public:
    enum class Mark { live, dormant };

    explicit ZazaZidorLockup(qreal fontSize, Mark mark = Mark::dormant, QWidget *parent = nullptr);
    ~ZazaZidorLockup() override;

    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal fontSize);
    Mark mark() const { return m_mark; }
    void setMark(Mark mark);

    static qreal spacing(qreal fontSize) { return 0.27 * fontSize - 18; }
    // The product word ("Tovel").
    static QString productWord();

    // The first item: an IridescentWordmark when live, an OrvoNetworkWordmark
    // when dormant.
    QWidget *markWidget() const { return m_markWidget; }
    // Where the product word is drawn, in this widget's coordinates.
    QRectF productWordRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void place();

    qreal m_fontSize;
    Mark m_mark;
    QWidget *m_markWidget = nullptr;
    QSizeF m_productWordSize;
};

} // namespace orvo
