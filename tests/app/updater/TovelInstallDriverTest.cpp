/*
 * Tests the driver that sits between the updater and the standard dialogs and can answer the
 * install questions by itself. While autoInstall is set it accepts an update and its installation
 * without asking; otherwise questions go on to the wrapped driver, here a recording one. The table
 * plays one updater call per row and compares what was forwarded, what was answered and whether
 * autoInstall survived. Afterwards the recorded callbacks are called, to show that they still lead
 * back to the updater.
 */
#include "app/updater/TovelInstallDriver.h"

#include "platform/updater/ReleaseFeed.h"
#include "platform/updater/UpdaterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::test {
namespace {

// The answers the install driver gave by itself, and cancels that reached it.
struct Answers
{
    QStringList given;
    int cancels = 0;
};

using Call = std::function<void(TovelInstallDriver &, Answers &)>;

Release releaseOf(bool informationOnly)
{
    Release r;
    r.version = QStringLiteral("0.2.0");
    r.build = 2;
    r.informationOnly = informationOnly;
    return r;
}

Call checkStarted()
{
    // The callback holds a reference to the Answers object, which therefore has to outlive the
    // callbacks kept by the recording driver.
    return [](TovelInstallDriver &d, Answers &a) { d.showUserInitiatedUpdateCheck([&a] { ++a.cancels; }); };
}
Call updateFound(bool informationOnly)
{
    return [informationOnly](TovelInstallDriver &d, Answers &a) {
        d.showUpdateFound(releaseOf(informationOnly), [&a](UpdateFoundChoice c) {
            // Any choice other than Install is recorded as "other", so a wrong automatic answer
            // shows up in the comparison.
            a.given << (c == UpdateFoundChoice::Install ? QStringLiteral("install") : QStringLiteral("other"));
        });
    };
}
Call readyToInstall()
{
    return [](TovelInstallDriver &d, Answers &a) {
        d.showReadyToInstall([&a](ReadyToInstallChoice c) {
            a.given << (c == ReadyToInstallChoice::Install ? QStringLiteral("install") : QStringLiteral("later"));
        });
    };
}
Call plain(std::function<void(TovelInstallDriver &)> call)
{
    // Adapts a call that asks nothing to the common signature, so that one table can hold both
    // kinds.
    return [call](TovelInstallDriver &d, Answers &) { call(d); };
}

TEST(TovelInstallDriver, AnswersByItselfOnlyDuringAnAutomaticInstall)
{
    // The last column tells when automatic mode ends. It survives the steps on the way to an
    // install: check, found, download and installing. It ends with a result, an error, a dismissal
    // or the answer to the ready question. An information-only release ends it as well: the
    // question is forwarded as "found 0.2.0" and nothing is answered.
    const struct
    {
        const char *name;
        bool autoInstall;
        Call call;
        QStringList forwarded;
        QStringList answered;
        bool autoInstallAfter;
    } cases[] = {
        {"check, automatic: not shown", true, checkStarted(), {}, {}, true},
        {"check, manual", false, checkStarted(), {"check"}, {}, false},
        {"found, automatic: installs", true, updateFound(false), {}, {"install"}, true},
        {"found information-only, automatic: asks", true, updateFound(true), {"found 0.2.0"}, {}, false},
        {"found, manual", false, updateFound(false), {"found 0.2.0"}, {}, false},
        {"not found", true, plain([](TovelInstallDriver &d) { d.showUpdateNotFound(); }), {"not found"}, {}, false},
        {"error", true, plain([](TovelInstallDriver &d) { d.showUpdaterError(QStringLiteral("x")); }), {"error"}, {}, false},
        {"download started", true,
         [](TovelInstallDriver &d, Answers &a) { d.showDownloadStarted([&a] { ++a.cancels; }); }, {"download"}, {}, true},
        {"ready, automatic: installs", true, readyToInstall(), {}, {"install"}, false},
        {"ready, manual", false, readyToInstall(), {"ready"}, {}, false},
        {"installing", true, plain([](TovelInstallDriver &d) { d.showInstalling(); }), {"installing"}, {}, true},
        {"installed", true, plain([](TovelInstallDriver &d) { d.showUpdateInstalled(); }), {"installed"}, {}, false},
        {"dismiss", true, plain([](TovelInstallDriver &d) { d.dismissUpdateInstallation(); }), {"dismiss"}, {}, false},
    };
    for (const auto &c : cases) {
        auto standard = std::make_unique<RecordingDriver>();
        // The raw pointer is taken before the move and stays valid as long as the driver that now
        // owns the recorder, which is the rest of this iteration.
        RecordingDriver *recorded = standard.get();
        TovelInstallDriver driver(std::move(standard));
        EXPECT_FALSE(driver.autoInstall) << c.name << ": off at creation";
        driver.autoInstall = c.autoInstall;
        Answers answers;

        c.call(driver, answers);

        EXPECT_EQ(recorded->events, c.forwarded) << c.name;
        EXPECT_EQ(answers.given, c.answered) << c.name;
        EXPECT_EQ(driver.autoInstall, c.autoInstallAfter) << c.name;
        // What is forwarded is forwarded unchanged: the standard driver's
        // answers and cancels reach the updater.
        if (recorded->checkCancel)
            recorded->checkCancel();
        if (recorded->downloadCancel)
            recorded->downloadCancel();
        if (recorded->foundAnswer)
            recorded->foundAnswer(UpdateFoundChoice::Install);
        if (recorded->readyAnswer)
            recorded->readyAnswer(ReadyToInstallChoice::Later);
        // An empty std::function counts as 0. A manual check forwards one callback and expects one
        // cancel, while an automatic check forwards none and expects none.
        const int forwardedCallbacks = int(bool(recorded->checkCancel)) + int(bool(recorded->downloadCancel));
        EXPECT_EQ(answers.cancels, forwardedCallbacks) << c.name;
        // The question reached the standard driver, so the install driver must not have answered
        // as well: the list holds this one answer.
        if (recorded->foundAnswer) {
            EXPECT_EQ(answers.given, QStringList{QStringLiteral("install")}) << c.name;
        }
        // Later is used here because the driver's own answer would be "install", so the two cannot
        // be mixed up.
        if (recorded->readyAnswer) {
            EXPECT_EQ(answers.given, QStringList{QStringLiteral("later")}) << c.name;
        }
    }
}

TEST(TovelInstallDriver, ForwardsProgressUnchanged)
{
    auto standard = std::make_unique<RecordingDriver>();
    RecordingDriver *recorded = standard.get();
    TovelInstallDriver driver(std::move(standard));
    // Automatic mode hides the check dialog and the questions but not the progress, so the
    // operator still sees the download move. The unknown length of -1 passes through as it is, and
    // progress leaves the mode on.
    driver.autoInstall = true;

    driver.showDownloadProgress(-1, 10);
    driver.showDownloadProgress(4096, 2048);

    const QList<std::pair<qint64, qint64>> expected{{-1, 10}, {4096, 2048}};
    EXPECT_EQ(recorded->progress, expected);
    EXPECT_TRUE(driver.autoInstall);
}

} // namespace
} // namespace orvo::test
