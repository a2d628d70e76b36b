// The Outcomes module view over the store, rendered offscreen against the
// stand-in: the event list with its badges, the pending-review button, the
// outcome pane, no events and a failed load (screenshots under the build
// folder's screenshots/outcomes).
#include "OutcomesFixture.h"

#include "outcomes/OutcomesModule.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "support/GroundClicks.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class OutcomesViewTest : public OutcomesTest
{
protected:
    static QString screenshots() { return QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes")); }

    // The module as the shell's registry builds it.
    OutcomesModuleView *moduleView(QWidget &parent)
    {
        // The cast below is unchecked: it holds only while the entry's `makeView` builds an
        // `OutcomesModuleView`. The view gets the test window as its parent, which is how `shoot`
        // finds it again with `findChild`.
        const ModuleEntry entry = outcomesModule(*store, TenantContext{});
        return static_cast<OutcomesModuleView *>(entry.makeView(&parent));
    }
    // Waits for the first load the view starts when shown.
    bool settled() const
    {
        // Idle flags alone would also pass before a load has begun, so the review counts must be
        // there too. Once a store has counts from an earlier load, only the two flags are left to
        // wait on.
        return waitUntil([this] {
            return !store->isLoadingEvents() && !store->isLoadingSummary() && store->workspaceReviewCounts();
        }, kStandInFinishes);
    }
    void shoot(const QString &name, const std::function<void(OutcomesModuleView &)> &then = {})
    {
        saveThemeScreenshots(
            screenshots(), name, [this](QWidget &window) { return moduleView(window); }, QSize(900, 560),
            [this, then](QWidget &window) -> QWidget * {
                EXPECT_TRUE(settled());
                if (then)
                    then(*window.findChild<OutcomesModuleView *>());
                // `then` may start a load of its own, as selecting a row does, so the store has to
                // settle a second time before the picture is taken. The event pass after it lets
                // queued updates reach the widgets.
                EXPECT_TRUE(settled());
                QCoreApplication::processEvents();
                return &window;
            });
    }
};

TEST_F(OutcomesViewTest, BadgesShowPastOrTheStatusInItsColour)
{
    // A fixed clock keeps the past and future rows of the table apart whatever day the test runs.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);
    struct Case
    {
        const char *status; // none: no status
        const char *startsAt;
        OutcomesEventBadge::Kind kind;
        const char *text;
        palette::Name ink;
    };
    // Read together, the rows fix the precedence. CANCELLED wins over a start in the past, while
    // "active" with the unreadable start "soon" comes out as PAST. Status text is matched without
    // regard to case and shown in capitals, and a status with no colour of its own, such as "on
    // hold", is muted.
    const std::vector<Case> table{
        {"CANCELLED", "2026-01-01T10:00:00Z", OutcomesEventBadge::Kind::status, "CANCELLED", palette::Name::danger},
        {nullptr, "2026-01-01T10:00:00Z", OutcomesEventBadge::Kind::past, "PAST", palette::Name::textMuted},
        {nullptr, "2026-09-01T10:00:00.250Z", OutcomesEventBadge::Kind::none, "", palette::Name::textMuted},
        {"Published", "2026-09-01T10:00:00Z", OutcomesEventBadge::Kind::status, "PUBLISHED", palette::Name::accent},
        {"planning", "2026-09-01T10:00:00Z", OutcomesEventBadge::Kind::status, "PLANNING", palette::Name::warning},
        {"on hold", "2026-09-01T10:00:00Z", OutcomesEventBadge::Kind::status, "ON HOLD", palette::Name::textMuted},
        {"active", "soon", OutcomesEventBadge::Kind::past, "PAST", palette::Name::textMuted},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.startsAt);
        EventRow event;
        // A null status leaves the field as `EventRow` builds it, which is a different case from
        // an empty string.
        if (c.status)
            event.status = QString::fromLatin1(c.status);
        event.startsAt = QString::fromLatin1(c.startsAt);
        const OutcomesEventBadge badge = outcomesEventBadge(event, now);
        EXPECT_EQ(badge.kind, c.kind);
        EXPECT_EQ(badge.text, QString::fromLatin1(c.text));
        // A badge of kind none has no colour to check, so the ink in that table row only fills the
        // field.
        if (badge.kind != OutcomesEventBadge::Kind::none) {
            EXPECT_EQ(badge.ink, palette::entry(c.ink));
        }
    }
    const auto startingAt = [](const char *startsAt) {
        EventRow event;
        event.startsAt = QString::fromLatin1(startsAt);
        return event;
    };
    EXPECT_EQ(outcomesEventDateText(startingAt("soon")), QStringLiteral("soon")) << "shown as sent";
    // Fractions of a second must parse and must not change the text: 12:00:00.5 and 12:00:00 read
    // the same.
    EXPECT_EQ(outcomesEventDateText(startingAt("2026-03-05T12:00:00.5Z")),
              outcomesEventDateText(startingAt("2026-03-05T12:00:00Z")));
}

TEST_F(OutcomesViewTest, ListsTheEventsAndTheirPendingReviews)
{
    const EventRow event = eventWithGuests();
    for (int i = 0; i < 3; ++i)
        reviewRow(event.id);
    QWidget window;
    OutcomesModuleView *view = moduleView(window);
    window.resize(900, 560);
    window.show();
    // The list and the pending button depend on separate reads, so both must have arrived before
    // either is checked.
    ASSERT_TRUE(waitUntil([&] { return store->hasLoaded() && store->workspaceReviewCounts(); }, kStandInFinishes));
    EXPECT_EQ(view->listContent(), OutcomesModuleView::ListContent::list);
    EXPECT_EQ(view->eventModel()->rowCount(), store->filteredEvents().size());
    ASSERT_TRUE(view->pendingButton()->isVisible());
    EXPECT_EQ(view->pendingButton()->text(), QStringLiteral("3 pending"));
    EXPECT_EQ(view->subareaText(), QStringLiteral("/ EVENT OUTCOMES"));

    // Typing narrows at once; nothing matching shows the empty line.
    view->searchField()->setText(QStringLiteral("no such event anywhere"));
    EXPECT_EQ(view->listContent(), OutcomesModuleView::ListContent::empty);
    view->searchField()->clear();
    EXPECT_EQ(view->listContent(), OutcomesModuleView::ListContent::list);

    // A tap loads the event's figures into the outcome pane.
    int row = 0;
    // The loop has no bound of its own and relies on the event being in the model. The search
    // therefore has to be cleared first, since a narrowed list could leave the row out.
    while (view->eventModel()->eventAt(row).id != event.id)
        ++row;
    view->selectRow(row);
    ASSERT_TRUE(waitUntil([&] { return store->summary().has_value(); }, kStandInFinishes));
    EXPECT_EQ(view->detailContent(), OutcomesModuleView::DetailContent::record);

    view->pendingButton()->click();
    EXPECT_EQ(store->subarea(), OutcomesSubarea::reviewQueue);
    EXPECT_EQ(view->subareaPage(), 1);
    EXPECT_EQ(view->subareaText(), QStringLiteral("/ REVIEW QUEUE"));
    EXPECT_FALSE(view->pendingButton()->isVisible()) << "only on Event Outcomes";

    // Leaving the module forgets the selection; coming back reads the list again.
    const qsizetype reads = standIn.requestsUnder(QStringLiteral("/rest/v1/orvo_events")).size();
    // The selection is dropped while the review queue is still in front, and the return to Event
    // Outcomes is what triggers the new read. `reads` was counted before both, so the wait below
    // cannot miss that request.
    store->clearSelection();
    store->setSubarea(OutcomesSubarea::eventOutcomes);
    EXPECT_EQ(view->detailContent(), OutcomesModuleView::DetailContent::noSelection);
    ASSERT_TRUE(waitUntil([&] { return standIn.requestsUnder(QStringLiteral("/rest/v1/orvo_events")).size() > reads; },
                          kStandInFinishes));
    // The wait ends when the request is seen, not when its answer is in, so this can look at the
    // list in the middle of the reload.
    EXPECT_EQ(view->listContent(), OutcomesModuleView::ListContent::list) << "the old list stays while it reloads";
}

TEST_F(OutcomesViewTest, ScreenshotsOfStatusesPendingAndTheOutcomePane)
{
    const EventRow event = eventWithGuests();
    reviewRow(event.id);
    reviewRow(event.id);
    shoot(QStringLiteral("events-and-pending"));
    shoot(QStringLiteral("event-selected"), [&](OutcomesModuleView &view) {
        for (int row = 0; row < view.eventModel()->rowCount(); ++row) {
            if (view.eventModel()->eventAt(row).id == event.id)
                view.selectRow(row);
        }
        // The pane is filled by a load that the selection starts; waiting here puts the figures in
        // the picture.
        waitUntil([&] { return store->summary().has_value(); }, kStandInFinishes);
    });
}

TEST_F(OutcomesViewTest, ShowsNoEventsAndAFailedLoadWithRetry)
{
    events->events.clear();
    events->publishEvents();
    shoot(QStringLiteral("no-events"), [](OutcomesModuleView &view) {
        EXPECT_EQ(view.listContent(), OutcomesModuleView::ListContent::empty);
    });

    // A fresh store whose first read fails: the error with its Retry.
    OutcomesState failing(nullptr);
    failing.attach(&appState());
    // The fault has to outlast one request: the screenshot views and the window further down all
    // read events through it, until `clearFaults`.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), QStringLiteral("GET")),
                     localbackend::Fault::status(400, R"({"code":"22023","message":"refused"})").persistent());
    saveThemeScreenshots(
        screenshots(), QStringLiteral("load-failure"),
        [&](QWidget &window) { return new OutcomesModuleView(failing, TenantContext{}, &window); }, QSize(900, 560),
        [&](QWidget &window) -> QWidget * {
            // Both halves matter because the views share one store: a failure left by an earlier
            // view could still be set while a newer load is out.
            EXPECT_TRUE(waitUntil([&] { return failing.eventsLoadFailed() && !failing.isLoadingEvents(); },
                                  kStandInFinishes));
            QCoreApplication::processEvents();
            auto *view = window.findChild<OutcomesModuleView *>();
            EXPECT_EQ(view->listContent(), OutcomesModuleView::ListContent::failed);
            EXPECT_TRUE(view->retryButton()->isVisible());
            return &window;
        });
    // Declared after `failing`, so the window and its child view are destroyed before the store
    // they use.
    QWidget window;
    auto *view = new OutcomesModuleView(failing, TenantContext{}, &window);
    window.show();
    window.activateWindow();
    // Focus checks and key clicks through `focusWidget` need an active window; without one
    // `focusWidget` can be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitUntil([&] { return failing.eventsLoadFailed() && !failing.isLoadingEvents(); }, kStandInFinishes));
    // Lifted only once the failure is on screen, so that the click on the retry is the first read
    // that can succeed.
    standIn.clearFaults();
    QAbstractButton *retry = view->retryButton();
    QLineEdit *search = view->searchField();
    search->setFocus(Qt::TabFocusReason);
    // Twenty presses are the limit, so a retry that Tab cannot reach fails the check below instead
    // of looping forever.
    for (int tabs = 0; tabs < 20 && !retry->hasFocus(); ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(retry->hasFocus()) << "Tab reaches the retry";
    // The retry gives way to the list: its click leaves the keys in the search being typed.
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("Ga"));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return failing.hasLoaded(); }, kStandInFinishes));
    EXPECT_TRUE(search->hasFocus()) << "the retry gave the keys to " << keysHolder();
    // Typing goes on where "Ga" stopped. "Gala" shows that the reload kept the text and the
    // cursor's place as well as the focus.
    QTest::keyClicks(search, QStringLiteral("la"));
    EXPECT_EQ(search->text(), QStringLiteral("Gala"));
    search->clear();
    EXPECT_EQ(view->listContent(), OutcomesModuleView::ListContent::empty);
}

TEST_F(OutcomesViewTest, TheListColumnKeepsItsWidths)
{
    QWidget window;
    OutcomesModuleView *view = moduleView(window);
    // The layout stretches the view to the window's 1200 pixels, so the column is measured with
    // ample room beside it.
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    window.resize(1200, 600);
    window.show();
    QCoreApplication::processEvents();
    QWidget *column = view->split()->widget(0);
    EXPECT_EQ(column->minimumWidth(), 260);
    EXPECT_EQ(column->maximumWidth(), 360);
    // The starting width lies between the two limits, so neither 260 nor 360 is what sets it; a
    // column that grew with the window would reach 360.
    EXPECT_EQ(column->width(), 300);
}

} // namespace
} // namespace orvo::test
