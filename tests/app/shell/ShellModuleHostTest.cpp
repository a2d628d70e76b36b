// The shell's module host: the availability it follows, a failed check's
// retry, and the screen kept through a failed re-read.
#include "app/shell/ShellSheetsFixture.h"

#include "app/shell/ModuleContentView.h"
#include "support/GroundClicks.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

struct HostCase
{
    const char *name;
    TovelModule module;
    std::function<void(TovelModuleAvailability &)> shape; // none: not loaded
    ModuleContentView::Shows shows;
    QStringList texts; // the module placeholder's symbol is an unlabelled picture
};

// What the module host shows for a loaded or missing availability record.
TEST_F(ShellSheetsTest, ModuleHostFollowsTheAvailability)
{
    using Shows = ModuleContentView::Shows;
    const QString unavailable = QStringLiteral("This module is unavailable.");
    const QList<HostCase> cases{
        {"loading", TovelModule::overview, {}, Shows::loading, {}},
        {"settings while loading", TovelModule::settings, {}, Shows::module,
         {QString(), title(TovelModule::settings)}},
        {"admitted", TovelModule::discovery, [](TovelModuleAvailability &) {}, Shows::module,
         {QString(), title(TovelModule::discovery)}},
        {"operator lacks discovery",
         TovelModule::discovery, [](TovelModuleAvailability &a) { a.operatorModules.remove(QStringLiteral("discovery")); },
         Shows::unavailable, {unavailable}},
        {"assets", TovelModule::assets, [](TovelModuleAvailability &) {}, Shows::unavailable, {unavailable}},
        {"communications", TovelModule::communications, [](TovelModuleAvailability &) {}, Shows::unavailable,
         {unavailable}},
    };
    for (const HostCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        std::optional<TovelModuleAvailability> availability;
        if (c.shape) {
            availability = allModulesAvailability();
            c.shape(*availability);
        }
        AppStateTestAccess::setModuleAvailability(s, availability);
        ModuleContentView host(s, c.module, sampleContext());
        EXPECT_EQ(host.shows(), c.shows);
        if (c.shows != Shows::loading) {
            EXPECT_EQ(visibleTexts(&host), c.texts);
        }
    }
}

// A failed load shows the notice with "RETRY" for every module but Settings;
// the retry reloads the record and the module appears.
TEST_F(ShellSheetsTest, ModuleHostRetriesAFailedCheck)
{
    newState();
    answer(kModules, QStringLiteral("not a record"));
    signInAndOpen();
    AppState &s = state();
    ASSERT_EQ(s.phase().kind, AppPhase::Kind::ready);
    ASSERT_TRUE(s.moduleAvailabilityFailed());

    ModuleContentView settings(s, TovelModule::settings, sampleContext());
    EXPECT_EQ(settings.shows(), ModuleContentView::Shows::module);
    ModuleContentView host(s, TovelModule::overview, sampleContext());
    ASSERT_EQ(host.shows(), ModuleContentView::Shows::checkFailed);
    EXPECT_EQ(visibleTexts(&host),
              (QStringList{QStringLiteral("Module access could not be checked."), QStringLiteral("RETRY")}));

    const qsizetype before = callsOf(kModules);
    answer(kModules, QJsonArray{modulesRow({QStringLiteral("overview"), QStringLiteral("settings")})});
    auto *retry = host.findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return host.shows() == ModuleContentView::Shows::module; }, kAuthFinishes));
    EXPECT_EQ(callsOf(kModules), before + 1);
    EXPECT_FALSE(s.moduleAvailabilityFailed());
}

// A re-read that fails while a module is on screen shows the notice with
// "RETRY", but the module's screen waits behind it: what was typed, and a
// sheet open over it, come back as they were once a retry admits it again.
TEST_F(ShellSheetsTest, ModuleHostKeepsTheScreenThroughAFailedReread)
{
    const QJsonArray admitted{modulesRow({QStringLiteral("overview"), QStringLiteral("settings")})};
    newState();
    answer(kModules, admitted);
    signInAndOpen();
    AppState &s = state();
    ASSERT_TRUE(s.moduleAvailability());

    QWidget window;
    window.resize(600, 400);
    auto *host = new ModuleContentView(s, TovelModule::overview, sampleContext(), &window);
    (new QVBoxLayout(&window))->addWidget(host);
    window.show();
    ASSERT_EQ(host->shows(), ModuleContentView::Shows::module);
    QWidget *screen = host->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(screen, nullptr);
    QPointer<QWidget> kept(screen);
    QPointer<QLineEdit> field = new QLineEdit(screen);
    field->setText(QStringLiteral("Half a note & more"));
    // The screen's own: it goes with the screen.
    QPointer<SheetHost> sheet =
        new SheetHost(screen, nullptr, [](QDialog &dialog) -> QWidget * { return new QLineEdit(&dialog); }, [] {});
    sheet->setRequested(true);
    ASSERT_TRUE(waitUntil([&] { return sheet->isShown(); }, kAuthFinishes));

    answer(kModules, QStringLiteral("not a record"));
    s.loadModuleAvailability();
    ASSERT_TRUE(waitUntil([&] { return host->shows() == ModuleContentView::Shows::checkFailed; }, kAuthFinishes));
    const QStringList notice{QStringLiteral("Module access could not be checked."), QStringLiteral("RETRY")};
    EXPECT_TRUE(waitUntil([&] { return visibleTexts(host) == notice; }, kAuthFinishes)) << visibleTexts(host).join(u'|').toStdString();
    ASSERT_FALSE(kept.isNull()) << "the module's screen was torn down by one failed read";
    ASSERT_FALSE(sheet.isNull());
    EXPECT_FALSE(kept->isVisible());
    EXPECT_FALSE(sheet->isShown()) << "the sheet stays over a module that is closed";
    EXPECT_TRUE(sheet->isRequested());

    answer(kModules, admitted);
    host->findChild<QAbstractButton *>(QStringLiteral("retry"))->click();
    ASSERT_TRUE(waitUntil([&] { return host->shows() == ModuleContentView::Shows::module; }, kAuthFinishes));
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Half a note & more"));
    EXPECT_TRUE(waitUntil([&] { return sheet->isShown(); }, kAuthFinishes));
    EXPECT_EQ(host->findChildren<QAbstractButton *>(QStringLiteral("retry")).size(), 0);
}

// RETRY gives way to the module once the check passes: its click leaves the
// keys in the field the operator is typing in (beside the host, as the
// shell's search), and Tab still stops at it.
TEST_F(ShellSheetsTest, ModuleHostRetryLeavesTheKeysInTheField)
{
    newState();
    answer(kModules, QStringLiteral("not a record"));
    signInAndOpen();
    AppState &s = state();
    ASSERT_TRUE(s.moduleAvailabilityFailed());

    QWidget window;
    window.resize(600, 400);
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    column->addWidget(field);
    auto *host = new ModuleContentView(s, TovelModule::overview, sampleContext(), &window);
    column->addWidget(host);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(host->shows(), ModuleContentView::Shows::checkFailed);
    auto *retry = host->findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(retry->hasFocus()) << "Tab from the field";

    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("Oslo"));
    answer(kModules, QJsonArray{modulesRow({QStringLiteral("overview"), QStringLiteral("settings")})});
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host->shows() == ModuleContentView::Shows::module; }, kAuthFinishes));
    EXPECT_TRUE(field->hasFocus()) << "the retry gave the keys to " << keysHolder();
    EXPECT_EQ(field->text(), QStringLiteral("Oslo"));
}

} // namespace
} // namespace orvo::test
