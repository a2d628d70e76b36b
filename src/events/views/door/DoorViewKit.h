#pragma once

#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPainter;

namespace orvo {

// The colour roles of the guest detail sheets and the door screen, as the
// design palette names them.
namespace guest_colors {
inline DynamicColor background() { return palette::entry(palette::Name::canvas); }
inline DynamicColor surface() { return palette::entry(palette::Name::surfaceRaised); }
inline DynamicColor hairline() { return palette::entry(palette::Name::surfaceInset); }
inline DynamicColor border() { return palette::entry(palette::Name::border); }
inline DynamicColor ink() { return palette::entry(palette::Name::textPrimary); }
inline DynamicColor muted() { return palette::entry(palette::Name::textSecondary); }
inline DynamicColor green() { return palette::entry(palette::Name::accent); }
inline DynamicColor amber() { return palette::entry(palette::Name::warning); }
inline DynamicColor amberBright() { return palette::entry(palette::Name::amberFixed); }
inline DynamicColor red() { return palette::entry(palette::Name::danger); }
inline DynamicColor blue() { return palette::entry(palette::Name::info); }
// The toolkit's quiet text styles, not palette entries.
inline DynamicColor secondary()
{
    return dynamicColor(secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light));
}
inline DynamicColor tertiary()
{
    return dynamicColor(QColor(255, 255, 255, 64), QColor(0, 0, 0, 66));
}
} // namespace guest_colors

// A button without chrome that paints itself with the given function; the
// pointer turns into a hand over it.
class PaintedButton;

// Joins `segments` into one choice the keyboard meets as a group: Tab stops at
// the selected one (`selected` answers its index), the arrows, Home and End
// call `select` with a neighbour's index and move the focus with it, each
// reads as a radio button checked while selected, and the ring runs round
// `group`, which reads as a group with its selected item.
void joinAsChoice(QWidget *group, const QList<PaintedButton *> &segments, std::function<int()> selected,
                  std::function<void(int)> select);
// Takes the selection `selected` answers now into the segments' state.
void syncChoice(const QList<PaintedButton *> &segments, int selected);

class PaintedButton final : public QAbstractButton
{
public:
    using Painter = std::function<void(QPainter &, const PaintedButton &)>;
    // `ringsItself` false: its owner attaches the focus ring (one round a group).
    PaintedButton(QSize size, Painter paint, QWidget *parent, bool ringsItself = true);
    QSize sizeHint() const override { return m_size; }
    void setPreferredSize(QSize size);
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QSize m_size;
    Painter m_paint;
    bool m_hovered = false;
};

// A plain text button: a bracketed caption in the monospaced face, bold, in
// one colour, dimmed while disabled.
class CaptionButton final : public QAbstractButton
{
public:
    CaptionButton(const QString &text, qreal size, DynamicColor color, QWidget *parent, qreal tracking = 0.3);
    void setColor(DynamicColor color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *event) override;

private:
    DynamicColor m_color;
};

} // namespace orvo
