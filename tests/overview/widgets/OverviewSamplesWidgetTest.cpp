#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "overview/feeds/OverviewSamplesFeed.h"
#include "overview/views/widgets/OverviewSamplesWidget.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesOverviewState.h"
#include "samples/SamplesState.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace orvo::test {
namespace {

// Each item gets a random id and leaves its last field unset, so the tests below can tell items
// apart by title alone.
SamplesOverviewItem sampleItem(const char *kind, const char *title)
{
    return {QString::fromLatin1(kind), QUuid::createUuid(), QString::fromLatin1(title), std::nullopt};
}

// The type is matched exactly, case included: "samples.Requests" is not taken as requests but
// falls to returns, just as the unrelated "other" does.
TEST(OverviewSamplesFeedTest, KindStatusAndRows)
{
    EXPECT_EQ(overviewSamplesKind(QStringLiteral("samples.requests")), OverviewSamplesKind::requests);
    EXPECT_EQ(overviewSamplesKind(QStringLiteral("samples.dispatch")), OverviewSamplesKind::dispatch);
    EXPECT_EQ(overviewSamplesKind(QStringLiteral("samples.returns")), OverviewSamplesKind::returns);
    EXPECT_EQ(overviewSamplesKind(QStringLiteral("samples.Requests")), OverviewSamplesKind::returns);
    EXPECT_EQ(overviewSamplesKind(QStringLiteral("other")), OverviewSamplesKind::returns);

    // Left at its defaults, which the cases below read as zero of everything.
    SamplesOverviewSnapshot none;
    SamplesOverviewSnapshot some;
    // The four counts all differ, so a line built from the wrong one shows: "3 overdue" can only
    // come from overdueCount, not from the 4 returns.
    some.requestsCount = 5;
    some.dispatchCount = 2;
    some.returnsCount = 4;
    some.overdueCount = 3;
    using K = OverviewSamplesKind;
    const QString paused = QStringLiteral("Updates paused. Showing the last check.");
    struct Case
    {
        const char *name;
        K kind;
        // An empty optional means that nothing has been read yet, which is not the same as a
        // snapshot whose counts are zero.
        std::optional<SamplesOverviewSnapshot> snapshot;
        std::optional<QString> issue;
        // Empty when the widget has no line to show. Of the two flags after the text, the first is
        // true only in the row with overdue returns and the second only where a read failed with
        // no snapshot to fall back on.
        std::optional<OverviewSamplesStatus> status;
    };
    // An issue goes before the figures: requests with 5 waiting have no line of their own, yet the
    // same snapshot with an issue shows the issue's text. RETRY goes with the missing snapshot,
    // not with the issue alone.
    const std::vector<Case> cases{
        {"nothing read", K::requests, std::nullopt, std::nullopt, std::nullopt},
        {"a failed first read offers RETRY", K::returns, std::nullopt, QStringLiteral("Samples could not be loaded."),
         OverviewSamplesStatus{"Samples could not be loaded.", false, true}},
        {"a held snapshot keeps its figures", K::requests, some, paused, OverviewSamplesStatus{paused, false, false}},
        {"no requests", K::requests, none, std::nullopt, OverviewSamplesStatus{"No requests need review.", false, false}},
        {"no dispatches", K::dispatch, none, std::nullopt,
         OverviewSamplesStatus{"No dispatches to prepare.", false, false}},
        {"requests waiting: no line", K::requests, some, std::nullopt, std::nullopt},
        {"returns, none overdue", K::returns, none, std::nullopt,
         OverviewSamplesStatus{"Overdue and next 7 days", false, false}},
        {"returns overdue", K::returns, some, std::nullopt,
         OverviewSamplesStatus{"3 overdue · next 7 days", true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so a missing line and a line with empty text would not pass
        // for each other.
        EXPECT_EQ(overviewSamplesStatus(c.kind, c.snapshot, c.issue), c.status);
    }

    // Only the kind's items, the first three in the server's order.
    SamplesOverviewSnapshot mixed;
    // The kinds are interleaved to fix the order of the two steps. Cutting to three before
    // filtering would keep D1, R1 and D2 and so show only two dispatches; filtering first gives
    // D1, D2 and D3.
    mixed.items = {sampleItem("dispatch", "D1"), sampleItem("returns", "R1"), sampleItem("dispatch", "D2"),
                   sampleItem("dispatch", "D3"), sampleItem("requests", "Q1"), sampleItem("dispatch", "D4"),
                   sampleItem("dispatch", "D5")};
    QStringList titles;
    for (const SamplesOverviewItem &item : overviewSamplesRows(K::dispatch, mixed))
        titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{"D1", "D2", "D3"}));
    // Q1 stands fifth in the list and is still found, for the same reason.
    EXPECT_EQ(overviewSamplesRows(K::requests, mixed).size(), 1);
    EXPECT_TRUE(overviewSamplesRows(K::requests, std::nullopt).isEmpty());
}

class OverviewSamplesWidgetTest : public OverviewWidgetTest
{
protected:
    // One state serves the whole session, and show() hands its address to each widget, so a reload
    // made here also reaches widgets that are already open.
    SamplesOverviewState &source() const { return session->samplesOverview(); }

    // The summary answers this snapshot.
    void answer(int requests, int overdue, const QJsonArray &items)
    {
        // The reply has to be in place before the reload below asks for it. The dispatch count is
        // fixed at 0 and the returns count at 2, and tests rely on both.
        standIn.answer(QStringLiteral("orvo_sample_get_overview"),
                       QJsonObject{{"as_of", "2026-12-29T10:00:00Z"}, {"returns_through", "2027-01-05"},
                                   {"requests_count", requests}, {"dispatch_count", 0}, {"returns_count", 2},
                                   {"overdue_count", overdue}, {"items", items}});
        session->appState().runDetached(source().reload());
        // The requests count is what tells the new snapshot from the one held before, so
        // successive answers in one test need different counts. A failed ASSERT here leaves only
        // this helper; the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return source().snapshot() && source().snapshot()->requestsCount == requests
                                           && !source().loading(); },
                              kStandInFinishes));
    }

    // The caller owns the widget, and the labels and buttons found inside it live no longer than
    // it does.
    std::unique_ptr<OverviewSamplesWidget> show(const char *type, WidgetSize size, bool editing = false)
    {
        OverviewWidgetInstance instance;
        instance.typeID = QString::fromLatin1(type);
        instance.size = size;
        auto widget = std::make_unique<OverviewSamplesWidget>(instance, editing, &session->appState(), &source(),
                                                              &session->samplesState(), nullptr);
        // A small widget is a square of 176; the other size used here keeps that height and is 364
        // wide.
        widget->resize(size == WidgetSize::s ? 176 : 364, 176);
        widget->show();
        return widget;
    }
};

// Covers what differs between the sizes: rows and a status line at m, neither rows nor that line
// expected at s, where the overdue figure has a line of its own.
TEST_F(OverviewSamplesWidgetTest, ShowsTheKindsCountLineAndItems)
{
    const QUuid first = QUuid::createUuid();
    // The server counts 5 requests but lists only two, so the headline figure must come from the
    // count and not from the rows. The returns item between them must not appear among the
    // requests, and the last due date is deliberately not a date.
    answer(5, 3,
           QJsonArray{QJsonObject{{"kind", "requests"}, {"id", uuidText(first)}, {"title", "Linen & Silk"},
                                  {"due_on", "2024-03-05"}},
                      QJsonObject{{"kind", "returns"}, {"id", uuidText(QUuid::createUuid())}, {"title", "Coats"}},
                      QJsonObject{{"kind", "requests"}, {"id", uuidText(QUuid::createUuid())}, {"title", "Knits"},
                                  {"due_on", "soon"}}});
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto requests = show("samples.requests", size);
        EXPECT_EQ(childText(*requests, "widgetTitle"), QStringLiteral("SAMPLES"));
        EXPECT_EQ(childText(*requests, "countText"), QStringLiteral("5"));
        EXPECT_EQ(childText(*requests, "kindCaption"), QStringLiteral("REQUESTS TO REVIEW"));
        const QList<QLabel *> titles = requests->findChildren<QLabel *>(QStringLiteral("itemTitle"));
        const QList<QLabel *> dues = requests->findChildren<QLabel *>(QStringLiteral("itemDue"));
        if (size == WidgetSize::m) {
            // Stops the test before the indexing below if a row is missing.
            ASSERT_EQ(titles.size(), 2);
            EXPECT_EQ(titles[0]->text(), QStringLiteral("Linen & Silk"));
            ASSERT_EQ(dues.size(), 2);
            EXPECT_EQ(dues[0]->text(), QStringLiteral("5 Mar 2024"));
            // "soon" cannot be read as a date; the row stays, with a dash in place of the day.
            EXPECT_EQ(dues[1]->text(), QStringLiteral("—"));
            // Requests are waiting, so the feed gives no status, and childText answers with its
            // marker for that.
            EXPECT_EQ(childText(*requests, "statusLine"), QStringLiteral("<none>"));
        } else {
            EXPECT_TRUE(titles.isEmpty()) << "no rows at s";
        }
        auto returns = show("samples.returns", size);
        EXPECT_EQ(childText(*returns, "countText"), QStringLiteral("2"));
        // The overdue figure is shown as sent, 3, although the returns count is 2. At m it is part
        // of the status line instead, together with the seven-day window.
        EXPECT_EQ(childText(*returns, "overdueLine"), size == WidgetSize::s ? QStringLiteral("3 overdue") : QStringLiteral("<none>"));
        if (size == WidgetSize::m) {
            EXPECT_EQ(childText(*returns, "statusLine"), QStringLiteral("3 overdue · next 7 days"));
        }
        EXPECT_TRUE(returns->findChild<QLabel *>(QStringLiteral("kindSymbol")));
        auto editing = show("samples.returns", size, true);
        EXPECT_FALSE(editing->findChild<QLabel *>(QStringLiteral("kindSymbol"))) << "the grip takes its place";
    }
}

TEST_F(OverviewSamplesWidgetTest, AFailedFirstReadOffersRetry)
{
    // The failure comes before any answer, so the state ends up with an issue and no snapshot,
    // which is the case that offers RETRY.
    standIn.fail(QStringLiteral("orvo_sample_get_overview"), QStringLiteral("P0001"), QStringLiteral("down"));
    session->appState().runDetached(source().reload());
    ASSERT_TRUE(waitUntil([&] { return source().issue().has_value() && !source().loading(); }, kStandInFinishes));
    auto widget = show("samples.dispatch", WidgetSize::m);
    EXPECT_EQ(childText(*widget, "widgetTitle"), QStringLiteral("SAMPLES · NOT UPDATED"));
    // A dash and not 0, since no count has been read.
    EXPECT_EQ(childText(*widget, "countText"), QStringLiteral("—"));
    EXPECT_EQ(childText(*widget, "statusLine"), QStringLiteral("Samples could not be loaded."));
    auto *retry = widget->findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_TRUE(retry);
    // The widget from before stays open while answer() makes the reload itself, so the next checks
    // show it recovering without being built again. They do not wait, so it must have followed the
    // state by the time answer() returns.
    answer(0, 0, {});
    EXPECT_EQ(childText(*widget, "widgetTitle"), QStringLiteral("SAMPLES"));
    EXPECT_EQ(childText(*widget, "statusLine"), QStringLiteral("No dispatches to prepare."));
}

// The count opens the desk's area; a desk holding unsaved work elsewhere
// keeps the Overview where it is, and so does editing.
TEST_F(OverviewSamplesWidgetTest, OpensTheDeskAreaUnlessTheDeskHoldsWork)
{
    answer(5, 0, {});
    auto editing = show("samples.dispatch", WidgetSize::s, true);
    // While editing, a press on the count must not navigate.
    QTest::mouseClick(editing->findChild<QWidget *>(QStringLiteral("samplesCount")), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);

    auto widget = show("samples.dispatch", WidgetSize::s);
    SamplesState &desk = session->samplesState();
    // An open inventory sheet is what makes the desk hold work; the assertion after it makes sure
    // that the refusal below has this cause.
    desk.setInventorySheetOpen(true);
    ASSERT_TRUE(desk.holdsWork());
    QTest::mouseClick(widget->findChild<QWidget *>(QStringLiteral("samplesCount")), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview) << "a refused open changes nothing";
    // The refusal must leave the desk alone as well: it is still in the inventory area and has not
    // moved to loans.
    EXPECT_EQ(desk.area(), SamplesArea::inventory);
    // With the sheet closed the desk no longer refuses, so the same press on the same widget now
    // goes through.
    desk.setInventorySheetOpen(false);

    QTest::mouseClick(widget->findChild<QWidget *>(QStringLiteral("samplesCount")), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::samples);
    // The destination may still be pending or the desk may already have taken it, so either state
    // is accepted. Dispatches open the loans area.
    ASSERT_TRUE(session->appState().pendingDestination() || desk.area() == SamplesArea::loans);
    if (session->appState().pendingDestination()) {
        EXPECT_EQ(session->appState().pendingDestination()->subpage, QStringLiteral("loans"));
    }

    // A request's row opens the requests area, then that request on the desk.
    // The summary names one request (its count tells the answer apart), the
    // widget shows it and its row is pressed, from the Overview.
    const auto pressRequest = [&](int count, const char *title) {
        // The press before this left Samples selected. Going back to the Overview first is what
        // makes both a successful and a refused open visible in selectedModule().
        EXPECT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
        const QUuid id = QUuid::createUuid();
        answer(count, 0, QJsonArray{QJsonObject{{"kind", "requests"}, {"id", uuidText(id)}, {"title", title}}});
        auto requests = show("samples.requests", WidgetSize::m);
        // Rows are named after their item's id, written without braces, so the lookup must use the
        // same form.
        QWidget *row = requests->findChild<QWidget *>(QStringLiteral("item-") + id.toString(QUuid::WithoutBraces));
        EXPECT_TRUE(row);
        // The lambda returns a value, so it cannot use ASSERT_TRUE; this check keeps a missing row
        // from being pressed.
        if (row)
            QTest::mouseClick(row, Qt::LeftButton);
        // The widget is destroyed on return, so anything the press left running has to finish
        // without it.
        return id;
    };
    const QUuid request = pressRequest(1, "Linen");
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::samples);
    // The module changes at once, but the request itself opens later and has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return desk.openedRequest().has_value(); }, kStandInFinishes));
    EXPECT_EQ(desk.openedRequest()->first, request);

    // Choices staged in the requests area: the area would open, the item
    // would drop them, so the row changes nothing.
    ASSERT_TRUE(waitUntil([&] { return !desk.busy(); }, kStandInFinishes));
    // The desk is already in the area that the next press asks for, so only the staged choices can
    // be the reason for a refusal.
    ASSERT_EQ(desk.area(), SamplesArea::requests);
    desk.setStagedRequestChoices(true);
    // The new id is not needed, as the request opened before must stay open.
    pressRequest(2, "Wool");
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview) << "a refused open changes nothing";
    // Lets queued events run, so that an open that was merely delayed would show in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(desk.openedRequest()->first, request);
    EXPECT_TRUE(desk.stagedRequestChoices());
}

} // namespace
} // namespace orvo::test
