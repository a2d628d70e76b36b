/*
 * Tests the launch, recovery and error screens as real widgets: what text they show, where their
 * items stand, which colours they take and what their buttons do. Each test builds a screen
 * directly, and those that need a state get it from the fixture's quietState(), so the screen does
 * not depend on start-up reaching it. The button test forces a phase, clicks, then reads the
 * recorded phases. The last test only writes images for people and checks that each was saved.
 */
#include "app/launch/ErrorView.h"
#include "app/launch/LaunchSymbol.h"
#include "app/launch/LaunchTestSupport.h"
#include "app/launch/LaunchView.h"
#include "app/launch/ProgressSpinner.h"
#include "app/launch/SessionRecoveryView.h"
#include "design/brand/IridescentWordmark.h"

#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;

using LaunchScreensTest = LaunchScreenTest;

TEST_F(LaunchScreensTest, LaunchShowsTheMessageOnlyWhenGiven)
{
    struct Case
    {
        const char *name;
        std::optional<QString> message;
        QStringList texts;
    };
    const QList<Case> cases{
        {"starting", std::nullopt, {}},
        {"signing in", LaunchView::authenticatingMessage(), {QStringLiteral("// AUTHENTICATING...")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchView view(c.message);
        view.resize(800, 600);
        view.show();
        EXPECT_EQ(visibleTexts(&view), c.texts);
        // Without a message there is no label at all, not an empty one, so callers must expect a
        // null pointer here.
        EXPECT_EQ(view.messageLabel() == nullptr, !c.message.has_value());
        EXPECT_EQ(view.wordmark()->text(), QStringLiteral("Orvo"));
        EXPECT_TRUE(view.wordmark()->isAnimated());
        EXPECT_TRUE(view.wordmark()->usesToolbarPadding());
        EXPECT_TRUE(view.spinner()->isVisible());
        EXPECT_TRUE(view.spinner()->isSpinning());
        // Items stand 24 apart, with 8 more above the spinner.
        const QWidget *above = c.message ? static_cast<QWidget *>(view.messageLabel()) : view.wordmark();
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: an item in rows
        // 0 to 19 and a spinner starting at row 52 give 52 - 19 - 1 = 32. Both geometries are
        // relative to their parent, so the two widgets must share one.
        EXPECT_EQ(view.spinner()->geometry().top() - above->geometry().bottom() - 1, 24 + 8);
    }
}

// Both buttons start their operation of the state: retry runs start-up again
// (no saved sign-in here, so it ends signed out), sign-out signs out.
TEST_F(LaunchScreensTest, RecoveryAndErrorButtonsCallTheState)
{
    struct Case
    {
        const char *name;
        AppPhase phase;
        QString button;
        QList<Kind> passesThrough;
    };
    const QList<Case> cases{
        {"recovery retry", AppPhase::of(Kind::recovering), QStringLiteral("retry"), {Kind::launching}},
        {"error retry", AppPhase::error(QStringLiteral("Offline")), QStringLiteral("retry"), {Kind::launching}},
        {"error sign-out", AppPhase::error(QStringLiteral("Offline")), QStringLiteral("signOut"), {Kind::signingOut}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = quietState();
        // The phase set here differs from unauthenticated, so the wait below cannot pass before
        // the click has had an effect.
        AppStateTestAccess::setPhase(s, c.phase);
        std::unique_ptr<QWidget> view;
        if (c.phase.kind == Kind::recovering)
            view = std::make_unique<SessionRecoveryView>(s);
        else
            view = std::make_unique<ErrorView>(s, c.phase.text);
        view->show();
        // Cleared after the setup and just before the click, so a phase left by setPhase or by the
        // previous case cannot count as passed through.
        phases.clear();
        auto *button = view->findChild<QAbstractButton *>(c.button);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return s.phase().kind == Kind::unauthenticated; }, kAuthFinishes));
        // The phases in between may be gone by the time the wait ends, so they are looked up in
        // the record and not in the current phase.
        for (Kind kind : c.passesThrough)
            EXPECT_TRUE(phases.contains(kind));
        EXPECT_TRUE(button->isEnabled()) << "presses are never held back";
    }
}

TEST_F(LaunchScreensTest, ErrorShowsEverythingEvenWithoutAMessage)
{
    AppState &s = quietState();
    ErrorView view(s, QString());
    view.resize(800, 600);
    view.show();
    // The empty entry is the message label, which stays visible with no text; dropping it from the
    // screen would shorten this list.
    EXPECT_EQ(visibleTexts(&view),
              QStringList({QStringLiteral("// ERROR"), QString(), QStringLiteral("[ RETRY ]"), QStringLiteral("[ SIGN OUT ]")}));
    EXPECT_TRUE(view.symbol()->isVisible());
    EXPECT_EQ(view.symbol()->shape(), LaunchSymbol::Shape::exclamationmarkTriangle);
}

// Long texts wrap inside their widths and stay centred in the window.
TEST_F(LaunchScreensTest, LongTextsWrapWithinTheirWidths)
{
    AppState &s = quietState();
    // Six repeats of 42 characters give 252, enough to need several lines.
    const QString longMessage = QStringLiteral("The workspace could not be opened because ").repeated(6);
    ErrorView error(s, longMessage);
    SessionRecoveryView recovery(s);
    // Both screens are sized and shown before anything is measured, because the label positions
    // below come from the finished layout.
    for (QWidget *view : {static_cast<QWidget *>(&error), static_cast<QWidget *>(&recovery)}) {
        view->resize(1200, 800);
        view->show();
    }
    struct Case
    {
        const char *name;
        QLabel *label;
        int width;
        QWidget *screen;
    };
    for (const Case &c : {Case{"error", error.messageLabel(), ErrorView::kMessageMaxWidth, &error},
                          Case{"recovery", recovery.explanationLabel(), SessionRecoveryView::kTextMaxWidth, &recovery}}) {
        SCOPED_TRACE(c.name);
        // The label's own coordinates are mapped to the screen's, so the check holds however
        // deeply the label is nested.
        const QRect box(c.label->mapTo(c.screen, QPoint(0, 0)), c.label->size());
        EXPECT_LE(box.width(), c.width);
        // The 1 allows for integer rounding: a box from 400 to 799 in a 1200 wide screen has its
        // centre at 599, not 600.
        EXPECT_NEAR(box.center().x(), c.screen->width() / 2, 1);
        // One and a half line heights separate one line from two: with a height of 20 the limit is
        // 30, which a single line of 20 misses and two lines of 40 pass.
        EXPECT_GT(box.height(), c.label->fontMetrics().height() * 3 / 2) << "wrapped onto several lines";
        EXPECT_EQ(c.label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
}

// The look follows the theme without rebuilding the screen.
TEST_F(LaunchScreensTest, ThemeChangeRepaintsInPlace)
{
    ScopedReduceMotion still;
    AppState &s = quietState();
    ErrorView view(s, QStringLiteral("Offline"));
    view.resize(600, 400);
    view.show();
    // Dark comes twice so that the same view must also return to a look it has already had.
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light, Appearance::Dark}) {
        ScopedAppearance look(appearance);
        const QImage shot = grabImage(&view);
        EXPECT_TRUE(colorNear(pixel(shot, 4, 4), palette::canvas(appearance)));
        // The heading's colour is read from its palette, since smoothed glyph edges blend text
        // with background in the image.
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("heading"))->palette().color(QPalette::WindowText),
                  palette::textPrimary(appearance));
        // Somewhere in the symbol's box is the amber of this appearance.
        const QRect box(view.symbol()->mapTo(&view, QPoint(0, 0)), view.symbol()->size());
        // The flag stands in both loop conditions, so the first match ends the whole search. The
        // bounds use <= because bottom() and right() still belong to the box.
        bool amber = false;
        for (int y = box.top(); y <= box.bottom() && !amber; ++y) {
            for (int x = box.left(); x <= box.right() && !amber; ++x)
                amber = colorNear(pixel(shot, x, y), palette::warning(appearance), 10);
        }
        EXPECT_TRUE(amber);
    }
}

// For people to look at: the three screens in both looks.
TEST_F(LaunchScreensTest, Screenshots)
{
    ScopedReduceMotion still;
    AppState &s = quietState();
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance look(appearance);
        // Built after the appearance is set and anew for each one, unlike the theme test, which
        // keeps one view through the changes.
        LaunchView launch(LaunchView::authenticatingMessage());
        SessionRecoveryView recovery(s);
        ErrorView error(s, QStringLiteral("Authentication failed: the sign-in link has expired."));
        const QList<std::pair<QWidget *, QString>> screens{
            {&launch, QStringLiteral("launch")}, {&recovery, QStringLiteral("recovery")}, {&error, QStringLiteral("error")}};
        for (const auto &[screen, name] : screens) {
            screen->resize(900, 600);
            screen->show();
            // The appearance is part of the file name, as in launch-dark.png, so the second round
            // does not overwrite the first and six images result. A failed save is reported
            // without stopping the remaining ones.
            EXPECT_TRUE(saveShot(screen, name, appearance));
        }
    }
}

} // namespace
} // namespace orvo::test
