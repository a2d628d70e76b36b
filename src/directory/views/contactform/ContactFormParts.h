#pragma once

#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace orvo {

// The palette entries the contact form paints with, by the form's names.
namespace form_colors {
inline QColor ink() { return palette::textPrimary(); }
inline QColor muted() { return palette::textSecondary(); }
inline QColor fieldFill() { return palette::surfaceInset(); }
inline QColor fieldBorder() { return palette::border(); }
inline QColor focusOutline() { return palette::focusRing(); }
inline QColor warning() { return palette::warning(); }
inline QColor danger() { return palette::danger(); }
inline QColor vipStar() { return palette::amberFixed(); }
inline QColor surface() { return palette::surface(); }
inline QColor canvas() { return palette::surfaceRaised(); }
inline QColor accent() { return palette::accent(); }
} // namespace form_colors

using FormColor = std::function<QColor()>;

// Plain text (never rich text) in one face and palette colour, recoloured
// when the theme changes. Letter spacing in points.
class FormText : public QLabel
{
    Q_OBJECT

public:
    FormText(const QString &text, QFont font, FormColor color, QWidget *parent = nullptr, qreal tracking = 0);
    void setColor(FormColor color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();
    FormColor m_color;
};

// A small glyph drawn by the form itself in one palette colour.
class FormGlyph : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { close, star, warning, lock, chevronDown, chevronUp, person };
    FormGlyph(Shape shape, int side, FormColor color, QWidget *parent = nullptr);
    void setShape(Shape shape);
    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
    int m_side;
    FormColor m_color;
};

// A rounded panel filled with one palette colour (at an opacity).
class FormPane : public QWidget
{
    Q_OBJECT

public:
    FormPane(FormColor fill, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FormColor m_fill;
    qreal m_radius;
};

// A checkbox of record forms: a 14-point rounded box with a tick, then the
// label; the whole row is the hit area.
class FormCheckbox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FormCheckbox(const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A borderless text button in one colour (the form's quiet actions).
class FormTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    FormTextButton(const QString &text, QFont font, FormColor color, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    FormColor m_color;
};

// Gives a multi-line editor the form's field fill and ink, now and after
// every theme change.
void styleFormEditor(QWidget *editor, qreal fillOpacity);

} // namespace orvo
