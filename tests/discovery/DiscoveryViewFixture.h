#pragma once

// The Discovery screen offscreen against the stand-in's member network: the
// screen shown on demand with its debounce ticked by the test, and the
// members the refresh table's rows number, rename and read back.
#include "DebounceTicker.h"
#include "DiscoveryTestSupport.h"

#include "design/theme/Fonts.h"
#include "discovery/views/DiscoveryModule.h"
#include "discovery/views/DiscoveryRow.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QTest>

namespace orvo::test {

class DiscoveryViewTest : public DiscoveryTest
{
protected:
    void SetUp() override
    {
        DiscoveryTest::SetUp();
        static const bool fonts = [] { return registerBundledFonts() > 0; }();
        Q_UNUSED(fonts);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        state = makeState();
    }
    void TearDown() override
    {
        screen.reset();
        state.reset();
        QLocale::setDefault(QLocale::c());
        DiscoveryTest::TearDown();
    }

    DiscoveryModule &showScreen()
    {
        if (!screen) {
            screen = std::make_unique<DiscoveryModule>(*state, nullptr);
            screen->setDebounceSleep([ticker = QPointer<DebounceTicker>(&ticker)](CancelToken token) {
                return waitForTick(ticker, std::move(token));
            });
            screen->resize(420, 640);
        }
        screen->show();
        return *screen;
    }

    bool searchesReach(qsizetype count)
    {
        return waitUntil([&] { return searchCalls().size() >= count && !state->isLoading(); }) && searchCalls().size() == count;
    }

    // Lets a moment pass for anything that should not happen.
    static void settle() { QTest::qWait(50); }

    void addNetwork(const QString &id, const QString &name, const QJsonObject &extra = {})
    {
        directory->network.append(networkRow(id, name, extra));
    }

    // The refresh table's rows: a page of numbered members, their results
    // shown, one renamed on the stand-in, one read back from the screen.
    static QString numberedMember(int n) { return QStringLiteral("m-%1").arg(n, 2, 10, QLatin1Char('0')); }
    void addNumberedMembers(int count)
    {
        for (int n = 0; n < count; ++n)
            addNetwork(numberedMember(n), QStringLiteral("Member %1").arg(n, 2, 10, QLatin1Char('0')));
    }
    QWidget *showResults(int count)
    {
        DiscoveryModule &view = showScreen();
        view.resize(420, 520);
        QApplication::setActiveWindow(&view);
        EXPECT_TRUE(searchesReach(1));
        EXPECT_EQ(view.rows().size(), count);
        return &view;
    }
    void renameMember(const QString &id, const QString &name)
    {
        for (QJsonObject &row : directory->network)
            if (row.value(QStringLiteral("member_id")).toString() == id)
                row.insert(QStringLiteral("display_name"), name);
    }
    DiscoveryRow *shownRow(const QString &id) const
    {
        for (DiscoveryRow *row : screen->rows())
            if (row->member().memberId == id)
                return row;
        return nullptr;
    }
    const DiscoveryMember *shownMember(const QString &id) const
    {
        DiscoveryRow *row = shownRow(id);
        return row ? &row->member() : nullptr;
    }

    DebounceTicker ticker;
    std::unique_ptr<DiscoveryState> state;
    std::unique_ptr<DiscoveryModule> screen;
};

} // namespace orvo::test
