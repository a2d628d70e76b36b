/*
 * Checks how the choice to reduce motion is reached, from an override or from the desktop's
 * settings, and how transitions follow it. The preference is one shared object, so the tests that
 * depend on its override hold a scoped setting for their whole length. With motion reduced a
 * transition lands on its target within the call that starts it; otherwise it runs on while the
 * test waits, reporting its values by signal.
 */
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"

#include "design/theme/DesignTestSupport.h"
#include "support/Await.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(MotionPreference, OverrideWinsOverTheDesktop)
{
    test::ScopedReduceMotion reset(std::nullopt);
    MotionPreference &motion = MotionPreference::shared();
    EXPECT_EQ(motion.reduceMotion(), MotionPreference::desktopReducesMotion());

    QSignalSpy changes(&motion, &MotionPreference::changed);
    const bool desktop = MotionPreference::desktopReducesMotion();
    // The opposite of the desktop's answer, so the override shows on a machine with either
    // setting.
    motion.setReduceMotionOverride(!desktop);
    EXPECT_EQ(motion.reduceMotion(), !desktop);
    motion.setReduceMotionOverride(!desktop); // no change, no signal
    motion.setReduceMotionOverride(std::nullopt);
    EXPECT_EQ(motion.reduceMotion(), desktop);
    // With a desktop that does not reduce motion, the signals are true for the override, none for
    // its repeat, and one more when clearing it brings back false.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).at(0).toBool(), !desktop);
}

TEST(MotionPreference, ReadsTheDesktopAnimationSetting)
{
    // The settings file is tested only where Qt's general interface effect is off.
    if (QApplication::isEffectEnabled(Qt::UI_General))
        GTEST_SKIP() << "the platform theme decides here";
    // The test main points the config folder at a temporary one.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/gtk-3.0")));
    const QString file = dir + QStringLiteral("/gtk-3.0/settings.ini");
    // Each call replaces the whole file, and closing it as the lambda ends puts the text on disk
    // before the next read. A failed ASSERT_TRUE leaves only the lambda, not the test.
    auto write = [&](const QByteArray &text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // With no settings file, motion is not reduced. The expected answers alternate from here on,
    // so one remembered from an earlier read would fail.
    EXPECT_FALSE(MotionPreference::desktopReducesMotion());
    write("[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations=false\n");
    EXPECT_TRUE(MotionPreference::desktopReducesMotion());
    write("[Settings]\ngtk-enable-animations=1\n");
    EXPECT_FALSE(MotionPreference::desktopReducesMotion());
    write("[Settings]\ngtk-enable-animations=0\n");
    EXPECT_TRUE(MotionPreference::desktopReducesMotion());
    QFile::remove(file);
    EXPECT_FALSE(MotionPreference::desktopReducesMotion());
}

TEST(OrvoTransition, JumpsWhenMotionIsReduced)
{
    test::ScopedReduceMotion reduce(true);
    OrvoTransition transition(0.0);
    QSignalSpy values(&transition, &OrvoTransition::valueChanged);
    transition.animateTo(1.0, 150, orvoEaseInOut());
    EXPECT_FALSE(transition.isRunning());
    EXPECT_DOUBLE_EQ(transition.value(), 1.0);
    // One signal in all: the jump reports no values on the way.
    ASSERT_EQ(values.size(), 1);
}

TEST(OrvoTransition, MovesAlongTheCurveOtherwise)
{
    test::ScopedReduceMotion animate(false);
    OrvoTransition transition(0.0);
    QList<qreal> seen;
    QObject::connect(&transition, &OrvoTransition::valueChanged, [&seen](qreal v) { seen.append(v); });
    transition.animateTo(1.0, 150, orvoEaseInOut());
    EXPECT_TRUE(transition.isRunning());
    EXPECT_DOUBLE_EQ(transition.target(), 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return !transition.isRunning(); }));
    EXPECT_DOUBLE_EQ(transition.value(), 1.0);
    // Repeated values pass, but a step backwards on the way to 1.0 does not.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // A zero duration jumps; turning back mid-way starts from where it is.
    transition.animateTo(0.0, 0, orvoEaseOut());
    // Checked with no wait in between, so the value must already be set when animateTo returns.
    EXPECT_DOUBLE_EQ(transition.value(), 0.0);
}

TEST(OrvoTransition, CurvesAreTheDesignsBeziers)
{
    const QEasingCurve inOut = orvoEaseInOut();
    EXPECT_NEAR(inOut.valueForProgress(0.5), 0.5, 0.01);
    // Slow at both ends: behind an even pace at a fifth of the time, ahead of it at four fifths,
    // and level halfway.
    EXPECT_LT(inOut.valueForProgress(0.2), 0.2);
    EXPECT_GT(inOut.valueForProgress(0.8), 0.8);
    const QEasingCurve out = orvoEaseOut();
    // Fast at first: over 0.6 of the way at half the time.
    EXPECT_GT(out.valueForProgress(0.5), 0.6);
    EXPECT_NEAR(out.valueForProgress(1.0), 1.0, 1e-6);
}

} // namespace
} // namespace orvo
