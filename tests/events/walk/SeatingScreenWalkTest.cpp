// The seating editor in the seeded walk, pressed on screen in the console's
// shell: an empty seat clicked opens the assign modal and a guest's row is
// picked, a taken seat opens the guest's panel and its [ UNASSIGN ] or
// [ MOVE TO ANOTHER SEAT ] is pressed (the move then clicks an empty seat),
// the live layout's question is answered, the layout is read again, the seat
// e-mails are sent again; while a colleague takes seats, unseats guests and
// swaps the guest of the seat the operator named, every network fault and
// the session's moves.
#include "events/walk/SeatingScreenWalk.h"
#include "support/NamedWalkTrace.h"

#include <algorithm>

namespace orvo::test {

using namespace screen_walk;

std::vector<WalkControl> SeatingScreenWalkStore::controls()
{
    std::vector<WalkControl> out;
    SeatingEditorView *view = editor();
    if (!view)
        return out;
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(control(name, std::move(find)));
    };
    QPointer<SeatingEditorView> editorView = view;
    add(QStringLiteral("[ UNASSIGN ]"), [editorView]() -> QWidget * {
        return editorView ? shown(editorView->guestOverlays().detailPanel(), QStringLiteral("seatingPanelUnassign")) : nullptr;
    });
    add(QStringLiteral("[ MOVE TO ANOTHER SEAT ]"), [editorView]() -> QWidget * {
        return editorView ? shown(editorView->guestOverlays().detailPanel(), QStringLiteral("seatingPanelMove")) : nullptr;
    });
    add(QStringLiteral("the assign modal's guest row"), [editorView]() -> QWidget * {
        return editorView ? shown<QWidget>(editorView->guestOverlays().assignModal(), QStringLiteral("seatingAssignRow"))
                          : nullptr;
    });
    add(QStringLiteral("the table's quarter turn"),
        [editorView]() -> QWidget * { return shown(editorView.data(), QStringLiteral("tool:turn")); });
    add(QStringLiteral("the table's end seats"),
        [editorView]() -> QWidget * { return shown(editorView.data(), QStringLiteral("tool:endSeats")); });
    add(QStringLiteral("[ SEND AGAIN ]"), [editorView]() -> QWidget * { return shown(editorView.data(), QStringLiteral("seatingMailRetry")); });
    return out;
}

namespace {

// A seat as a rule's message names it: empty, or whose guest sits there.
QString seatShownAs(const QMap<QString, QString> &seated, const QString &seat)
{
    return seated.contains(seat) ? QStringLiteral("taken by %1").arg(seated.value(seat).left(8)) : QStringLiteral("empty");
}

} // namespace

void SeatingScreenWalkStore::judge(const SeatPress &press, WalkChecks &checks) const
{
    const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
    bool applied = false;
    bool answerLost = false; // made, and its answer never reached the console as sent
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        const bool made = a.path == press.procedure && a.status >= 200 && a.status < 300;
        applied = applied || made;
        answerLost = answerLost || (made && std::ranges::find(ledger().faulted, a.id) != ledger().faulted.end());
    }
    bool refusedByTheService = false;
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        refusedByTheService = refusedByTheService || (a.path == press.procedure && a.status >= 400 && a.status < 500);
    }
    const QMap<QString, QString> held = seatsHeld();
    const bool colleagueSince = std::any_of(ledger().colleague.cbegin(), ledger().colleague.cend(),
                                            [&](const WalkLedger::Colleague &c) { return c.step >= press.step; });
    // An unassign whose guest the colleague moved to another seat before the
    // clearing arrived emptied the seat they had left, not them (the
    // procedure names only the seat: the known fault the nothing-lost rule
    // reports): shown not made is true of the guest it named.
    const QString seatNow = held.key(press.guest);
    const bool movedAway = !press.seats && colleagueSince && !seatNow.isEmpty() && seatNow != press.seat;
    // Made, its answer lost, and the colleague changed the seats since so
    // that they no longer hold what it made (the guest unseated or moved
    // again, or seated again after an unassign): the check reads what it
    // would had the change not been made, and no read can tell the two apart.
    const bool undoneSince = answerLost && colleagueSince
        && (press.seats ? held.value(press.seat) != press.guest : !seatNow.isEmpty());
    if (press.shown.kind == ShownOutcome::Kind::failure) {
        checks.expect(WalkRule::shownIsTrue, !applied || movedAway || undoneSince,
                      what + QStringLiteral(" was made, and shown: ") + press.shown.text);
        // Refused for what the layout holds now: the canvas shows the seat as
        // the read after the refusal found it, unless the line says the
        // layout could not be read (a colleague's change after that read
        // arrived is for the next one to show).
        if (refusedByTheService && press.shown.text != QString::fromUtf8(EventsState::kSeatingConflictUnreadText)
            && !seatsChangedAfterRead(press))
            checks.expect(WalkRule::shownIsTrue, seatsShown().value(press.seat) == held.value(press.seat),
                      what + QStringLiteral(" refused (\"%1\"), and its seat is shown %2 while the stand-in holds it %3")
                                 .arg(press.shown.text, seatShownAs(seatsShown(), press.seat), seatShownAs(held, press.seat)));
    }
    if (press.shown.kind != ShownOutcome::Kind::success)
        return;
    if (colleagueSince)
        return;
    if (press.seats)
        checks.expect(WalkRule::shownIsTrue, held.value(press.seat) == press.guest,
                      what + QStringLiteral(" shown made, and the guest is not on the seat"));
    else
        checks.expect(WalkRule::shownIsTrue, held.value(press.seat) != press.guest,
                      what + QStringLiteral(" shown made, and the guest still sits there"));
}

void SeatingScreenWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    for (const SeatPress &press : m_presses)
        judge(press, checks);
    m_presses.clear();
    for (const TablePress &press : m_tablePresses)
        judgeTable(press, checks);
    m_tablePresses.clear();
    // Once: one seat each, one guest a seat (the stand-in keeps the second).
    QHash<QString, int> seatsOf;
    for (const QString &guest : seatsHeld().values())
        ++seatsOf[guest];
    for (auto it = seatsOf.cbegin(); it != seatsOf.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a guest sits on %1 seats").arg(it.value()));
    // Nothing lost: the colleague's seating stands unless the operator named that guest since.
    const QMap<QString, QString> held = seatsHeld();
    for (auto it = m_colleagueSeated.cbegin(); it != m_colleagueSeated.cend(); ++it) {
        if (m_operatorNamed.value(it.key(), -1) >= it.value().step)
            continue;
        checks.expect(WalkRule::nothingLost, held.value(it.value().seat) == it.key(),
                      QStringLiteral("the colleague's guest seated at step %1 lost the seat to a change that did not name them")
                          .arg(it.value().step));
    }
    if (m_scrollKept) {
        checks.expect(WalkRule::steady, m_scrollKept->second,
                      QStringLiteral("the layout read again at step %1 moved the canvas").arg(m_scrollKept->first));
        m_scrollKept.reset();
    }
    expectOffSaysWhy(controls(), view, checks);
}

bool SeatingScreenWalkStore::busy() const
{
    using W = EventsState::RosterWrite;
    for (W kind : {W::assignSeat, W::moveSeat, W::unassignSeat}) {
        if (m_t.store->rosterWrite(kind).busy())
            return true;
    }
    return m_t.store->isLoadingSeating || m_t.store->isSeatingChangeEnding()
        || m_t.store->rosterWrite(EventsState::RosterWrite::seatMail).busy() || tableSavesRun();
}

QCoro::Task<void> SeatingScreenWalkStore::settle()
{
    // The operator's way back: the layout read again, the seat e-mails that
    // failed sent again.
    QCoro::Task<void> idle = untilOrHeld(m_t.standIn, [this] { return !busy(); });
    co_await std::move(idle);
    if (!editor())
        m_t.openEvent(m_eventId, EventDetailTab::seating);
    QCoro::Task<void> reading = reload();
    co_await std::move(reading);
    for (int round = 0; round < 2; ++round) {
        if (!press(shown(editor(), QStringLiteral("seatingMailRetry"))))
            break;
        QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !busy(); });
        co_await std::move(waiting);
    }
}

void SeatingScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    SeatingEditorView *view = editor();
    if (!view) {
        checks.fail(WalkRule::settles, QStringLiteral("the seating editor is not shown after the settle"));
        return;
    }
    checks.expect(WalkRule::settles, seatsShown() == seatsHeld(), QStringLiteral("the seating shown is not the stand-in's after the settle"));
    // The tables as the stand-in holds them: their turn and their end seats.
    for (const SeatingElement &element : view->model().elements()) {
        const QJsonObject held = heldElement(uuidText(element.id).toLower());
        checks.expect(WalkRule::settles,
                      std::abs(seating::elementRotation(element) - held.value(QStringLiteral("rotation")).toDouble()) < 0.5
                          && element.endSeats()
                                 == held.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("end_seats")).toInteger(0),
                      QStringLiteral("%1 is shown turned %2 with %3 end seats, the stand-in holds %4 and %5 after the settle")
                          .arg(element.label.value_or(QString()))
                          .arg(seating::elementRotation(element))
                          .arg(element.endSeats())
                          .arg(held.value(QStringLiteral("rotation")).toDouble())
                          .arg(held.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("end_seats")).toInteger(0)));
    }
    const QString mails = labelText(view, QStringLiteral("seatingMailFeedback"));
    // Every legacy guest of the dinner has an address: her seat e-mail goes
    // once it is sent again (an unclear or refused send says so instead).
    checks.expect(WalkRule::settles, !mails.contains(QLatin1String(" failed")) || mails.contains(QLatin1String(" 0 failed")),
                  QStringLiteral("the seat e-mails still read \"%1\" after the settle").arg(mails));
}

TEST_P(SeatingScreenWalkTest, HoldsTheSevenRules)
{
    SeatingScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SeatingScreen, SeatingScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kSeatingScreenTraces[] = {
    // Nothing selected: the table's quarter turn was off with nothing on it
    // saying why (so were its capacity, end seats and delete).
    {"TheTableToolsSayWhyTheyAreOff", "seed 1: op:reload"},
    // A table selected and turned, its end seats changed, while a colleague
    // turns it too.
    {"ATableTurnedAndItsEndSeatsChanged",
     "seed 2: op:select-table; op:turn; colleague:turn-table; op:turn; op:select-table; op:end-seats; "
     "net:AppliedThen504@end-seats; op:end-seats; colleague:end-seats; op:end-seats"},
    // A guest's panel open as the session paused: MOVE and UNASSIGN stayed on.
    {"ThePanelFollowsThePausedSession", "seed 192: op:open-taken; session:paused"},
    // The same while the workspace turned read-only.
    {"ThePanelFollowsTheWorkspaceTurningReadOnly", "seed 33: op:open-taken; colleague:take-seat; keychain:ok; keychain:ok; session:readOnly"},
    // The assign modal's rows stayed on under a paused session.
    {"TheAssignModalFollowsThePausedSession", "seed 71: op:open-seat; session:paused"},
    // The seat e-mails' SEND AGAIN stayed on under a paused session.
    {"SendAgainFollowsThePausedSession", "seed 197: op:assign; session:paused"},
    // Under a lost sign-in the panel's changes were off with nothing saying why.
    {"ThePanelSaysWhyUnderALostSignIn", "seed 93: op:open-taken; session:signInRequired"},
    // A colleague took the seat meanwhile: the stand-in refused with 23505,
    // read as "That record already exists." over a layout not read again.
    {"ASeatTakenMeanwhileIsAConflict", "seed 77: op:assign; colleague:swap; net:release; op:assign; op:open-seat; op:pick-guest"},
    // The conflict's read of the layout failed: the line said the latest
    // layout was shown over the stale one.
    {"AConflictWhoseReadFailsSaysSo",
     "seed 28: op:assign; session:recovering; inside:take-seat@assign-seat; op:escape; net:ErrorWithoutSuccess@seat-mail; "
     "colleague:swap; op:open-seat; session:back; net:AppliedThenReadFails@seat-mail; colleague:swap; op:reload; op:reload; "
     "net:ReadFails@seating; colleague:swap; colleague:unseat; colleague:take-seat; inside:take-seat@unassign-seat; "
     "op:pick-guest"},
    // The panel showed a guest a colleague had since moved; UNASSIGN by seat
    // unseated the guest the colleague had put there instead.
    {"UnassignNamesTheGuestShown", "seed 183: inside:swap@seat-mail; op:assign; colleague:swap; keychain:refusing; op:open-taken; op:unassign"},
    // A legacy guest seated on the shared layout: her seat e-mail failed on
    // every send, the stand-in's mailer knowing only its own guests.
    {"ASeatMailReachesAGuestWithAnAddress", "seed 5: op:assign; op:assign; op:assign"},
    // A seat a colleague took while the assign sheet was open, the pick
    // refused: the seat stayed shown empty until a reload.
    {"ASeatPickRefusedShowsTheSeatAsItIs",
     "seed 20: keychain:slow; op:open-taken; session:paused; session:back; held:unseat@move-seat; "
     "net:AppliedThenReadFails@assign-seat; op:unassign; op:reload; op:assign; op:open-seat; op:reload; "
     "colleague:take-seat; op:reload; op:pick-guest; net:AppliedThenDropped@assign-seat; op:open-seat; net:release; "
     "colleague:unseat; op:escape; colleague:unseat; op:open-seat; colleague:take-seat; op:pick-guest"},
    // An unassign pressed while the session was away ran once it came back,
    // its read of the layout finding the guest moved: its conflict, ending
    // after a later assign was made, was shown over that assign.
    {"AnOlderSeatChangeSaysNothingOverANewerOne",
     "seed 6: colleague:swap; op:assign; session:recovering; op:open-taken; op:move; colleague:unseat; op:reload; "
     "net:ServerErrorNotApplied@move-seat; session:back; stale:reload@escape; op:reload; op:escape; stale:reload@assign; "
     "keychain:ok; op:assign; op:assign; net:ServerErrorNotApplied@assign-seat; colleague:take-seat; op:open-taken; "
     "colleague:swap; session:ended; net:Late@seating; keychain:failsAfterReceipt/write; colleague:unseat; session:back; "
     "op:unassign; op:open-taken; op:reload; op:unassign; op:reload; op:escape; stale:reload@open-taken; "
     "stale:reload@escape; op:open-taken; keychain:refusing; net:RefusedWithCode@move-seat; "
     "net:AppliedThen504@seat-mail; op:unassign; inside:take-seat@seat-mail; op:assign"},
    // Under load: the pick refused by a colleague's swap onto that seat, its
    // line emptied while the conflict's read of the layout was on its way,
    // read as the assign made.
    {"ARefusedAssignSaysSoWhileTheLayoutIsRead",
     "seed 17: op:select-table; keychain:ok; op:assign; op:turn; net:LostThenCheckFails@unassign-seat; keychain:ok; "
     "net:LostThenCheckFails@unassign-seat; stale:reload@escape; op:open-seat; colleague:swap; op:pick-guest"},
    // An assign whose reads after the receipt failed ended only after a
    // later quarter turn was refused: the turn's conflict on the shared line
    // was read as the assign's word.
    {"AnOlderSeatPressIsNotJudgedByANewerTablePress",
     "seed 111: net:AppliedThenDropped@end-seats; op:reload; op:turn; net:AppliedThenCheckFails@unassign-seat; stale:reload@assign; net:AppliedThenTimedOut@unassign-seat; op:select-table; keychain:ok; op:select-table; net:AppliedThenReadFails@assign-seat; net:release; keychain:ok; colleague:end-seats; keychain:failsAfterReceipt/read; op:open-seat; held:unseat@seat-mail; op:end-seats; op:end-seats; colleague:turn-table; inside:unseat@seating; net:GateRecovering@seat-mail; op:escape; op:assign; held:unseat@end-seats; net:AppliedThen504@move-seat; op:turn"},
    // A read of the layout pressed before a quarter turn failed after the
    // turn was made: its failure took the line the turn then owned.
    {"AnOlderReadSaysNothingOverANewerPress",
     "seed 169: op:assign; stale:reload@select-table; op:reload; op:select-table; op:assign; op:escape; "
     "keychain:failsAfterReceipt/remove; net:GateRecovering@seat-mail; stale:reload@assign; op:escape; op:turn; op:reload"},
    // The colleague swapped the shown guest away as the unassign arrived,
    // its answer lost: the clearing emptied the seat they had left, and the
    // check found them seated, so "not saved" was true of them.
    {"AnUnassignWhoseGuestWasMovedAwayIsNotMadeForThem",
     "seed 1093: inside:swap@unassign-seat; net:AppliedThenDropped@unassign-seat; op:open-taken; op:unassign"},
    // Not a fault of the editor: the colleague swapped guests once the
    // read after the pick's refusal was answered; the canvas showed that
    // read, and the walk judged it by the stand-in after the swap.
    {"AChangeAfterTheConflictsReadIsTheNextReadsToShow",
     "seed 1201: session:back; colleague:take-seat; inside:swap@seating; op:escape; net:LostThenCheckFails@move-seat; "
     "net:release; net:release; op:escape; op:select-table; session:back; net:release; "
     "net:RefusedWithCode@unassign-seat; keychain:refusing; op:open-seat; op:pick-guest"},
    // Not a fault of the editor: the pick's refusal came back as the
    // session asked for the sign-in, so it landed nowhere and the line
    // stayed empty; the walk read the empty line as the seat made.
    {"APickCutOffByTheSignInShowsNothing",
     "seed 1121: net:AppliedThenReadFails@assign-seat; session:paused; op:assign; op:pick-guest; colleague:swap; "
     "colleague:take-seat; session:back; net:release; op:pick-guest; session:signInRequired"},
    // A quarter turn whose read of the layout after it was held: its step
    // went on in flight, and the turn is judged as that read is released
    // (it was not judged at all before).
    {"ATurnWhoseReadIsHeldIsJudgedAsItEnds", "seed 2: net:Late@seating; op:select-table; op:turn; net:release"},
    // The same of an unassign, whose read of the layout before its write was held.
    {"AnUnassignWhoseReadIsHeldIsJudgedAsItEnds", "seed 2: net:Late@seating; op:open-taken; op:unassign; net:release"},
    // Not a fault of the editor: the unassign was made, the colleague seated
    // that guest on the seat again while its answer was held, and the answer
    // was lost; the check found the guest seated, so "not saved" was all it
    // could read.
    {"AnUnassignUndoneBeforeItsCheckReadsAsNotMade",
     "seed 1626: op:select-table; inside:swap@seat-mail; held:take-seat@unassign-seat; session:back; net:release; "
     "keychain:failsAfterReceipt/read; net:GateRecovering@seat-mail; inside:unseat@transform; op:reload; op:reload; "
     "op:assign; session:back; net:AppliedThenDropped@unassign-seat; op:open-taken; op:unassign"},
    // Not a fault of the editor: the same of an assign, the colleague
    // swapping the guest it seated to another seat, or unseating them.
    {"AnAssignMovedAwayBeforeItsCheckReadsAsNotMade",
     "seed 1748: held:swap@assign-seat; net:AppliedThenTimedOut@assign-seat; op:assign"},
    {"AnAssignUnseatedBeforeItsCheckReadsAsNotMade",
     "seed 1786: op:reload; net:RefusedWithCode@unassign-seat; op:end-seats; session:back; session:paused; "
     "held:unseat@assign-seat; net:AppliedThen504@assign-seat; session:back; op:assign"},
    // Not a fault of the editor: the same of the end seats, the colleague's
    // change to them made while the save's answer was held, then timed out.
    {"EndSeatsChangedBeforeTheirCheckReadAsNotMade",
     "seed 1693: net:AppliedThenTimedOut@seat-mail; held:end-seats@end-seats; colleague:take-seat; session:ended; "
     "op:escape; held:unseat@move-seat; net:AppliedThenReadFails@move-seat; op:escape; session:back; op:escape; "
     "op:reload; op:escape; op:assign; net:AppliedThenCheckFails@end-seats; colleague:turn-table; "
     "net:LostThenCheckFails@assign-seat; net:RefusedWithCode@assign-seat; held:swap@transform; "
     "net:GateRecovering@seat-mail; op:select-table; net:AppliedThenTimedOut@end-seats; op:end-seats"},
};

class SeatingScreenWalkTraceTest : public SeatingScreenWalkTest
{
};

TEST_P(SeatingScreenWalkTraceTest, Holds)
{
    SeatingScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kSeatingScreenTraces[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(SeatingScreen, SeatingScreenWalkTraceTest,
                         namedWalkTraceIndices(kSeatingScreenTraces), namedWalkTraceIndexName(kSeatingScreenTraces));

} // namespace orvo::test
