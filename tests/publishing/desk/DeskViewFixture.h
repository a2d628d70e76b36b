#pragma once

#include "publishing/EditorialDeskFixture.h"
#include "support/ScreenshotGuard.h"

#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SleepFor.h"
#include "publishing/desk/EditorialDeskLifecycle.h"
#include "publishing/screens/desk/EditorialDeskView.h"

#include <QApplication>
#include <QDir>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <vector>
#include <memory>

namespace orvo::test {

// The desk loop's sleeps on a clock the test moves: a sleep ends once the
// clock has passed its deadline or its token is cancelled, never on its own.
class DeskTestSleeps
{
public:
    EditorialDeskLifecycle::Sleep sleep()
    {
        return [this](std::chrono::milliseconds duration, CancelToken token) -> QCoro::Task<void> {
            CancelToken wake;
            m_pending.push_back({m_now + duration, wake});
            token.onCancel(&m_context, [wake] { wake.cancel(); });
            try {
                co_await sleepFor(std::chrono::hours(24), wake);
            } catch (const std::exception &) {
                // Woken by the clock or by the loop's cancellation.
            }
        };
    }
    // Moves the clock on and wakes every sleep that is due by then.
    void advance(std::chrono::milliseconds by)
    {
        m_now += by;
        // Woken sleeps may resume at once and sleep again: wake them off the list.
        std::vector<CancelToken> due;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->first <= m_now || it->second.isCancelled()) {
                due.push_back(it->second);
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const CancelToken &wake : due)
            wake.cancel();
        QCoreApplication::processEvents();
    }
    // Sleeps still waiting for the clock.
    qsizetype sleeping() const
    {
        return std::count_if(m_pending.begin(), m_pending.end(), [](const auto &p) { return !p.second.isCancelled(); });
    }
    std::chrono::milliseconds now() const { return m_now; }

private:
    QObject m_context;
    std::chrono::milliseconds m_now{0};
    std::vector<std::pair<std::chrono::milliseconds, CancelToken>> m_pending;
};

// The demo workspace with the small desk of EditorialDeskTest, and the desk
// screen over its store: the inputs the Publishing module gives, the gate of
// the application state, the loop on the test's clock.
class DeskViewTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        registerBundledFonts();
    }
    void TearDown() override
    {
        view.reset();
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        EditorialDeskTest::TearDown();
    }

    EditorialDeskInputs inputs()
    {
        EditorialDeskInputs in;
        in.context = session->context();
        AppState *app = &appState();
        in.sessionGate = [app] { return app->sessionGate(); };
        in.gateSource = app;
        in.directory = &session->directoryState();
        return in;
    }
    // The desk screen shown at the size, its loop on `sleeps`; waits for the
    // first load to end.
    EditorialDeskView &showDesk(QSize size = {1208, 760})
    {
        view = std::make_unique<EditorialDeskView>(desk(), inputs());
        view->lifecycle().setSleep(sleeps.sleep());
        view->resize(size);
        view->show();
        waitUntil([&] { return desk().phase() != EditorialLoad::idle && desk().phase() != EditorialLoad::loading; },
                  kStandInFinishes);
        QCoreApplication::processEvents();
        return *view;
    }
    // Saves the desk as it is now, dark and light, under screenshots/editorial-desk.
    void screenshots(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
        QDir().mkpath(dir);
        OrvoProxyStyle style;
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            view->setPalette(orvoQPalette(a));
            for (QWidget *w : view->findChildren<QWidget *>())
                w->setStyle(&style);
            QApplication::processEvents();
            const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            EXPECT_TRUE(screenshotMayBeSaved(file) && view->grab().save(QDir(dir).filePath(file))) << file.toStdString();
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        for (QWidget *w : view->findChildren<QWidget *>())
            w->setStyle(nullptr);
    }

    DeskTestSleeps sleeps;
    std::unique_ptr<EditorialDeskView> view;
};

} // namespace orvo::test
