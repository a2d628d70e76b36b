#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QTimer;

namespace orvo {

// A word drawn through the iridescent spectrum in Inter black. Still, the
// middle third of the spectrum shows under the glyphs; animated, the colours
// sweep from side to side beneath still glyphs (phase from the clock, at most
// 30 redraws a second, still while motion is reduced). Frame: the rounded-up
// text width, or 36 wider with toolbar padding; the line height times 1.1.
class IridescentWordmark : public QWidget
{
    Q_OBJECT

public:
    IridescentWordmark(const QString &text, qreal fontSize, bool isAnimated, QWidget *parent = nullptr);
    ~IridescentWordmark() override;

    QString text() const { return m_text; }
    qreal fontSize() const { return m_fontSize; }
    bool isAnimated() const { return m_animated; }
    bool usesToolbarPadding() const { return m_toolbarPadding; }
    void setUsesToolbarPadding(bool uses);

    // The sweep's phase now: 0 when still or motion is reduced.
    double phase() const;
    // Whether the view redraws by itself now.
    bool isSweeping() const;
    // Seconds since 1 January 2001 (tests pin the clock).
    void setClock(std::function<double()> clock);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints a word through the spectrum at `phase`, centred in `frame`.
    static void paintSpectrumText(QPainter &painter, const QRectF &frame, const QString &text, qreal fontSize,
                                  double phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateFrames();

    QString m_text;
    qreal m_fontSize;
    bool m_animated;
    bool m_toolbarPadding = false;
    QTimer *m_frames;
    std::function<double()> m_clock;
};

} // namespace orvo
