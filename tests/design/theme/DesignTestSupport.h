#pragma once

#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace orvo::test {

// Switches the shared theme for one test and puts the previous mode back.
class ScopedAppearance
{
public:
    explicit ScopedAppearance(Appearance appearance)
        : m_previous(ThemeManager::shared().mode())
    {
        ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light")
                                                                        : QStringLiteral("dark"));
    }
    ~ScopedAppearance() { ThemeManager::shared().setMode(m_previous); }
    ScopedAppearance(const ScopedAppearance &) = delete;
    ScopedAppearance &operator=(const ScopedAppearance &) = delete;

private:
    QString m_previous;
};

// Sets the motion override for one test (reduced motion makes every
// transition jump, so looks can be sampled at once).
class ScopedReduceMotion
{
public:
    explicit ScopedReduceMotion(std::optional<bool> reduce = true)
        : m_previous(MotionPreference::shared().reduceMotionOverride())
    {
        MotionPreference::shared().setReduceMotionOverride(reduce);
    }
    ~ScopedReduceMotion() { MotionPreference::shared().setReduceMotionOverride(m_previous); }
    ScopedReduceMotion(const ScopedReduceMotion &) = delete;
    ScopedReduceMotion &operator=(const ScopedReduceMotion &) = delete;

private:
    std::optional<bool> m_previous;
};

// fg drawn over an opaque bg, optionally at a further opacity.
inline QColor over(const QColor &bg, const QColor &fg, qreal opacity = 1.0)
{
    const qreal a = fg.alphaF() * opacity;
    auto mix = [a](int b, int f) { return int(std::lround(f * a + b * (1 - a))); };
    return QColor(mix(bg.red(), fg.red()), mix(bg.green(), fg.green()), mix(bg.blue(), fg.blue()));
}

inline ::testing::AssertionResult colorNear(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance
                      && std::abs(actual.green() - expected.green()) <= tolerance
                      && std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

// The widget's pixels at device pixel ratio 1 (offscreen renders at 1).
inline QImage grabImage(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// A plain window with a fixed background colour, so composite colours can be
// computed.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(const QColor &color)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
        setAutoFillBackground(true);
    }
};

// Activates a window so keyboard focus can move inside it.
inline bool activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QApplication::activeWindow() == window;
}

// A gallery's small capitals caption in the secondary ink of an appearance.
inline QLabel *galleryCaption(const QString &text, Appearance a)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, palette::textSecondary(a));
    label->setPalette(p);
    return label;
}

inline QString screenshotDir()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/design"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace orvo::test
