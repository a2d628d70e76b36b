#include "events/seating_guests/SeatingGuestFixture.h"
#include "events/views/EventsViewsTestSupport.h"

#include "events/seating/SeatingDemoDinner.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/SeatingLabels.h"
#include "events/views/guestdetail/GuestDetailKit.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "localbackend/directory/DirectoryStandIn.h"

#include <QLabel>
#include <QTest>

#include <algorithm>

namespace orvo::test {
namespace {

using namespace seating;

// The demo workspace's supper: the sidebar, the assign modal, a seated
// guest's panel with dietary tags and the live-layout question.
class SeatingGuestDemoTest : public EventsStateTest
{
protected:
    // Set in the constructor because googletest runs SetUp after it, so the base fixture finds the
    // flag already in place.
    SeatingGuestDemoTest() { ownEventsArea = false; }

    // Returns void because a failing ASSERT leaves by a plain return; that ends this helper, not
    // the test that called it.
    void openSupper()
    {
        // The events are loaded first, as the dinner's id comes from that list; the layout is
        // asserted only after the event and its detail have been read. If several dinners matched,
        // the last one would be taken.
        await(store->loadEvents(true), kStandInFinishes);
        std::optional<EventRow> dinner;
        for (const EventRow &event : store->events) {
            if (event.eventType == QStringLiteral("dinner") && event.title.contains(QStringLiteral("Collectors")))
                dinner = event;
        }
        ASSERT_TRUE(dinner);
        store->openEvent(dinner->id, EventDetailTab::seating);
        await(store->refreshEvent(dinner->id, false), kStandInFinishes);
        await(store->loadEventDetail(dinner->id, false), kStandInFinishes);
        ASSERT_TRUE(store->seatingLayout);
    }

    // The first free seat of the first round table.
    std::optional<SeatingSeat> freeSeat() const
    {
        // The taken seats are indexed by seat id once per call, so a seat filled since the last
        // call is no longer offered. The layout and its elements are dereferenced unchecked, so
        // openSupper must have succeeded first.
        const QHash<QUuid, SeatingAssignment> taken = assignmentsBySeatId(store->seatingLayout);
        for (const SeatingElement &element : *store->seatingLayout->elements) {
            for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>())) {
                // Free seats at other kinds of table are passed over; when the first round table
                // is full the walk goes on to the next one.
                if (!taken.contains(seat.id) && element.elementType == QStringLiteral("round_table"))
                    return seat;
            }
        }
        return std::nullopt;
    }

    std::optional<SeatingAssignment> seatedNamed(const QString &name) const
    {
        // An assignment without a guest name equals no name and is skipped. The result is a copy,
        // so it keeps the old seat after a move; call again to see the new one.
        for (const SeatingAssignment &a : store->seatingLayout->assignments.value_or(QList<SeatingAssignment>())) {
            if (a.guestName == name)
                return a;
        }
        return std::nullopt;
    }
};

// In the demo workspace an operator seats a waiting guest at the shared
// supper and then moves her; each change asks first and mails her once.
TEST_F(SeatingGuestDemoTest, AnOperatorSeatsAndMovesAGuestAtTheSupper)
{
    openSupper();
    SeatingEditorView view(*store, *store->selectedEvent);
    view.resize(1400, 860);
    view.show();
    SeatingGuestModel &guests = view.guests();
    std::optional<UnassignedGuest> waiting;
    // A display name is required because the guest is found again by name once seated. With
    // several such guests the last one is used.
    for (const UnassignedGuest &guest : store->unassignedGuests) {
        if (guest.guestKind == QStringLiteral("legacy") && guest.displayName)
            waiting = guest;
    }
    ASSERT_TRUE(waiting) << "a legacy guest waits for a seat";
    const QString name = *waiting->displayName;
    // Counts from the whole request log at each call, so the totals expected below are 1 after
    // seating and 2 after the move, not 1 each time.
    const auto mails = [&] {
        return standIn.requestsTo(QStringLiteral("/functions/v1/orvo-send-seat-assignment")).size();
    };

    const std::optional<SeatingSeat> first = freeSeat();
    ASSERT_TRUE(first);
    guests.handleSeatTap(*first, std::nullopt);
    ASSERT_TRUE(view.guestOverlays().assignModal());
    // The seat named as the plan names it, not by a stored code.
    auto *seatLine = view.guestOverlays().assignModal()->findChild<QLabel *>(QStringLiteral("seatingAssignSeat"));
    ASSERT_TRUE(seatLine);
    EXPECT_EQ(seatLine->text(), QStringLiteral("Seat: ") + first->seatLabel.value_or(QString()));
    // Choosing the guest does not seat her yet: on a shared layout the live question comes up
    // first, and the press on its proceed button lets the change go on.
    guests.assignGuest(*waiting, first->id);
    ASSERT_TRUE(view.guestOverlays().liveGuardDialog());
    view.guestOverlays().liveGuardDialog()->proceedButton()->click();
    ASSERT_TRUE(waitUntil([&] { return seatedNamed(name).has_value(); }, kStandInFinishes));
    EXPECT_EQ(seatedNamed(name)->seatId, first->id);
    // The mail is waited for apart from the seat, since the seat showing in the store does not
    // prove that the mail request has arrived.
    ASSERT_TRUE(waitUntil([&] { return mails() == 1; }, kStandInFinishes));

    // The layout now holds the first seat as taken, so this search yields a different one.
    const std::optional<SeatingSeat> second = freeSeat();
    ASSERT_TRUE(second);
    // The move needs the guest's detail, which is dereferenced two lines on, so the panel's guest
    // is set and checked before the move begins.
    guests.setGuestDetailId(seatedNamed(name)->guestId);
    ASSERT_TRUE(guests.guestDetail());
    guests.beginMove(first->id, *guests.guestDetail());
    guests.handleSeatTap(*second, std::nullopt);
    // The live question is answered on the model this time, where the seating above pressed the
    // dialog's button.
    guests.proceedLiveAction();
    // The guest is looked up before her seat is compared, so a poll that finds no assignment under
    // her name counts as not done yet and dereferences nothing.
    ASSERT_TRUE(waitUntil([&] { return seatedNamed(name) && seatedNamed(name)->seatId == second->id; },
                          kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return mails() == 2; }, kStandInFinishes));
    EXPECT_FALSE(store->seatingError) << store->seatingError.value_or("").toStdString();
}

// The sidebar's rows named `name` (the sidebar shows names in capitals).
QList<QWidget *> seatingSidebarRows(QWidget &sidebar, const char *rowName, const QString &name)
{
    // A row counts only if its name text is visible within the sidebar and matches in full: "Yuki
    // Tanaka" is looked for as "YUKI TANAKA". Several guests of one name give several rows, which
    // is why callers check the count.
    QList<QWidget *> out;
    for (QWidget *row : sidebar.findChildren<QWidget *>(QString::fromLatin1(rowName))) {
        if (seatingGuestTextIn(*row, QStringLiteral("seatingGuestName"), name.toUpper()))
            out.append(row);
    }
    return out;
}

bool seatingRowSaysIn(QWidget &row)
{
    // The badge text must be exactly IN; a row with other badges, or with none, is not read as
    // checked in.
    for (const GuestBadge *badge : row.findChildren<GuestBadge *>()) {
        if (badge->text() == QStringLiteral("IN"))
            return true;
    }
    return false;
}

// With the seating on screen, a guest added and accepted waits under
// UNASSIGNED (and leaves it answering unavailable), and a seated guest
// checked in at the door reads IN, without the seating's refresh.
TEST_F(SeatingGuestDemoTest, RosterChangesShowInTheSidebarAtOnce)
{
    openSupper();
    // Copied out, so the later calls do not depend on the store's selected event staying as it is.
    const QUuid eventId = store->selectedEvent->id;
    SeatingEditorView view(*store, *store->selectedEvent);
    ASSERT_TRUE(showSeatingEditor(view));
    // Belongs to the view, so the reference holds only while the view lives; it is taken after the
    // editor is shown.
    QWidget &sidebar = *view.guestSidebar();

    std::optional<QJsonObject> newcomer;
    // Picks the first directory member who is neither on the event's guest list nor still pending.
    // Someone already invited could have a sidebar row before the test adds them, and the wait for
    // a new row would prove nothing.
    for (const QJsonObject &connection : standIn.demoDirectory()->connections) {
        const QUuid member(connection.value(QStringLiteral("member_id")).toString());
        const bool invited = std::any_of(store->guests.begin(), store->guests.end(),
                                         [&](const EventGuest &guest) { return guest.outMemberId == member; });
        if (!invited && connection.value(QStringLiteral("relationship_status")).toString() != QLatin1String("pending")) {
            newcomer = connection;
            break;
        }
    }
    ASSERT_TRUE(newcomer) << "the demo has a member not yet on the supper";
    const QUuid memberId(newcomer->value(QStringLiteral("member_id")).toString());
    const QString name = newcomer->value(QStringLiteral("display_name")).toString();
    // No row under this name may exist beforehand, so that the single row awaited below can only
    // come from the guest just added.
    ASSERT_TRUE(seatingSidebarRows(sidebar, "seatingUnassignedRow", name).isEmpty());
    ASSERT_TRUE(await(store->addGuest(eventId, memberId), kStandInFinishes));
    await(store->setMemberRsvp(eventId, memberId, QStringLiteral("accepted")), kStandInFinishes);
    EXPECT_TRUE(waitUntil([&] { return seatingSidebarRows(sidebar, "seatingUnassignedRow", name).size() == 1; },
                          kStandInFinishes))
        << name.toStdString() << " waits for a seat";
    // Answered unavailable, the guest is not coming: no seat waits for them.
    await(store->setMemberRsvp(eventId, memberId, QStringLiteral("unavailable")), kStandInFinishes);
    // The row has to go away again by itself: nothing here reloads the seating between the answer
    // and this check.
    EXPECT_TRUE(waitUntil([&] { return seatingSidebarRows(sidebar, "seatingUnassignedRow", name).isEmpty(); },
                          kStandInFinishes))
        << name.toStdString() << " answered unavailable and is still listed under Unassigned";

    // Looks for a member not yet checked in whose name has exactly one assigned row. A name shared
    // by two seated guests would leave it open which row should turn to IN.
    std::optional<DoorAttendee> seated;
    for (const DoorAttendee &attendee : store->doorAttendees()) {
        if (!attendee.checkedInAt && attendee.kind == DoorAttendee::Kind::memberPrimary
            && seatingSidebarRows(sidebar, "seatingAssignedRow", attendee.displayName).size() == 1) {
            seated = attendee;
            break;
        }
    }
    ASSERT_TRUE(seated) << "a seated member is not checked in yet";
    // Used only for the check before the check-in. Afterwards the rows are looked up anew at each
    // poll, since this pointer would dangle if the sidebar replaced its rows.
    QWidget *row = seatingSidebarRows(sidebar, "seatingAssignedRow", seated->displayName).first();
    ASSERT_FALSE(seatingRowSaysIn(*row));
    await(store->setCheckedIn(*seated, true, eventId), kStandInFinishes);
    EXPECT_TRUE(waitUntil(
        [&] {
            // The count is tested before first() is called, because first() on an empty list is
            // not allowed.
            const QList<QWidget *> rows = seatingSidebarRows(sidebar, "seatingAssignedRow", seated->displayName);
            return rows.size() == 1 && seatingRowSaysIn(*rows.first());
        },
        kStandInFinishes))
        << seated->displayName.toStdString() << " reads IN";
}

// The demo supper names everyone it seats or keeps waiting: no guest reads
// as "Unknown" for want of a name in the demo's own records.
TEST_F(SeatingGuestDemoTest, EveryGuestOfTheSupperHasAName)
{
    // The waiting list must not be empty, or the loop over it would pass without checking a name.
    // A missing name and one made of spaces fail alike.
    openSupper();
    ASSERT_FALSE(store->unassignedGuests.isEmpty());
    for (const UnassignedGuest &guest : std::as_const(store->unassignedGuests))
        EXPECT_FALSE(guest.displayName.value_or(QString()).trimmed().isEmpty())
            << uuidText(guest.guestId).toStdString() << " " << guest.guestKind.value_or(QString()).toStdString();
    for (const SeatingAssignment &a : store->seatingLayout->assignments.value_or(QList<SeatingAssignment>()))
        EXPECT_FALSE(a.guestName.value_or(QString()).trimmed().isEmpty()) << uuidText(a.seatId).toStdString();
}

// Takes the pictures in dark and light, and checks on the way that the waiting list, the dietary
// tags and the live question are right.
TEST_F(SeatingGuestDemoTest, Screenshots)
{
    openSupper();
    EXPECT_GE(store->unassignedGuests.size(), 2) << "the demo supper has guests waiting for a seat";
    // None who is not coming waits for a seat (the supper has a guest who answered unavailable).
    for (const UnassignedGuest &waiting : std::as_const(store->unassignedGuests)) {
        // Waiting guests are matched to the roster by id; one without a roster row has no answer
        // to compare and passes.
        for (const EventGuest &guest : std::as_const(store->guests)) {
            if (guest.outId == waiting.guestId)
                EXPECT_FALSE(guest.outRsvpStatus == QStringLiteral("unavailable")
                             || guest.outRsvpStatus == QStringLiteral("declined"))
                    << waiting.displayName.value_or(QString()).toStdString();
        }
    }

    // A seated member with dietary flags, and an empty seat.
    const std::optional<SeatingAssignment> seated = seatedNamed(QStringLiteral("Yuki Tanaka"));
    ASSERT_TRUE(seated) << "the demo seats some of its members";
    const std::optional<SeatingSeat> empty = freeSeat();
    ASSERT_TRUE(empty);

    // Seat and guest are chosen once, before the loop, so both themes show the same scene. That
    // works only because no step inside the loop changes the layout.
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        // Declared before the view, so the view is destroyed first and the theme scope outlives it
        // in each pass.
        EventsThemeScope theme(mode);
        // Cleared before the view is built, so the light pass does not start from canvas state
        // cached during the dark one.
        store->canvasStateCache.clear();
        SeatingEditorView view(*store, *store->selectedEvent);
        ASSERT_TRUE(showSeatingEditor(view));
        QTest::qWait(400);
        SeatingGuestModel &guests = view.guests();
        guests.setSearchQuery(QStringLiteral("a"));
        EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("seating-guests-sidebar-") + mode));
        guests.setSearchQuery(QString());

        guests.handleSeatTap(*empty, std::nullopt);
        ASSERT_TRUE(view.guestOverlays().assignModal());
        EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("seating-guests-assign-modal-") + mode));
        guests.closeAssignModal();

        guests.setGuestDetailId(seated->guestId);
        // The guest's extra data arrives later than the panel's guest is set, and the tags are
        // compared only once it is there; the events still queued are then processed before the
        // panel is read.
        ASSERT_TRUE(waitUntil([&] { return guests.guestExtra().has_value(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        SeatingGuestDetailPanel *panel = view.guestOverlays().detailPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->dietaryTags(), (QStringList{"dairy_free", "shellfish"}));
        EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("seating-guests-panel-") + mode));

        // This only raises the question. Cancelling it below keeps the guest seated, so the second
        // pass finds her in the same seat.
        guests.unassignFromPanel(seated->seatId);
        ASSERT_TRUE(view.guestOverlays().liveGuardDialog()) << "the demo supper is shared";
        EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("seating-guests-live-question-") + mode));
        guests.cancelLiveAction();
    }
}

} // namespace
} // namespace orvo::test
