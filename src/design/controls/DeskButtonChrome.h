#pragma once

#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QFont>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class QFontMetricsF;

namespace orvo {

class OrvoTransition;
class OrvoSurfaceOverlay;

// The desk buttons' shared chrome: the label in the monospaced bold face on a
// rounded plate (radius 6) with a one-point outline, a hover look, pressed at
// opacity 0.92, disabled at 0.45 and a double keyboard focus ring drawn just
// outside the button. Subclasses only choose the look. The caption reads "&"
// as any button does: data goes in through plainActionText.
class DeskButtonChrome : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        DynamicColor fill;
        DynamicColor hoverFill;
        DynamicColor border;
        DynamicColor hoverBorder;
        DynamicColor label;
        qreal labelSize = 11;
        qreal tracking = 0.66;
        // 0: no minimum, and the small paddings (8 by 4 instead of 12 by 6).
        qreal minHeight = 32;
    };

    ~DeskButtonChrome() override;

    const Look &look() const { return m_look; }
    // The pointer is over the button; only changes while it is enabled.
    bool isHovered() const { return m_hovered; }
    // Horizontal and vertical padding around the label.
    QSizeF labelPadding() const;
    // Focused from the keyboard and enabled: the focus rings are drawn.
    bool showsFocusRings() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    DeskButtonChrome(const QString &text, const Look &look, QWidget *parent);
    void setLook(const Look &look);
    // Around the label in place of the paddings chosen by minHeight.
    void setLabelPadding(QSizeF padding);

    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHovered(bool hovered);
    void paintChrome(QPainter &painter, bool enabled) const;
    qreal shownTextWidth(const QFontMetricsF &metrics) const;
    void paintFocusRings(QPainter &painter, const QRectF &buttonRect) const;

    Look m_look;
    std::optional<QSizeF> m_padding;
    // The last size measured and what it was measured from: a layout asks
    // for the size hint many times, and each measure shapes the caption.
    struct Measured
    {
        QString text;
        QFont font;
        bool icon = false;
        QSize iconSize;
        QSizeF padding;
        qreal minHeight = 0;
        QSize size;
    };
    mutable std::optional<Measured> m_measured;
    bool m_hovered = false;
    // Focus given by code (a sheet focusing its cancel button) draws no ring
    // until the keyboard moves it.
    bool m_keyboardFocus = false;
    OrvoTransition *m_hover = nullptr;
    OrvoSurfaceOverlay *m_focusOverlay = nullptr;
};

// The main action of a sheet or screen: green plate, dark label.
class OrvoPrimaryButton : public DeskButtonChrome
{
    Q_OBJECT
public:
    explicit OrvoPrimaryButton(const QString &text = {}, QWidget *parent = nullptr);
    static Look primaryLook();
};

// The other actions: raised plate, outline lights up under the pointer.
class OrvoSecondaryButton : public DeskButtonChrome
{
    Q_OBJECT
public:
    explicit OrvoSecondaryButton(const QString &text = {}, QWidget *parent = nullptr);
    static Look secondaryLook();
};

// Removal and other irreversible actions: red plate, white label.
class OrvoDestructiveButton : public DeskButtonChrome
{
    Q_OBJECT
public:
    explicit OrvoDestructiveButton(const QString &text = {}, QWidget *parent = nullptr);
    static Look destructiveLook();
};

// Small buttons of toolbars, rows and inspectors: 9-pixel label, no minimum
// height.
class OrvoCompactButton : public DeskButtonChrome
{
    Q_OBJECT
public:
    enum class Kind { secondary, selected, primary, destructive };

    explicit OrvoCompactButton(const QString &text = {}, Kind kind = Kind::secondary, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    static Look compactLook(Kind kind);

private:
    Kind m_kind;
};

} // namespace orvo
