// The guest list in the seeded walk: a guest a collaborator added, opened
// from her line and taken into the Directory with [ ADD TO DIRECTORY ],
// while a colleague takes the same contact in.
#include "events/walk/GuestListScreenWalk.h"
#include "design/table/PaintedTable.h"

namespace orvo::test {

using namespace screen_walk;

LegacyGuestDetailSheet *GuestListScreenWalkStore::reviewSheet() const
{
    SheetHost *host = m_t.shownSheet();
    auto *sheet = host ? qobject_cast<LegacyGuestDetailSheet *>(host->content()) : nullptr;
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

// A contact that is not found gives an empty string, which counts as neither pending nor active.
QString GuestListScreenWalkStore::reviewStatusHeld() const
{
    QJsonObject *contact = m_t.events->contact(m_reviewContact);
    return contact ? contact->value(QStringLiteral("directory_status")).toString() : QString();
}

// The collaborator's guest's line, its name clicked: her sheet opens.
QCoro::Task<void> GuestListScreenWalkStore::openReviewGuest()
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    GuestTableView *table = guestTable();
    if (!table)
        co_return;
    for (int i = 0; i < table->model()->rowCount(); ++i) {
        const GuestTableLine *line = table->model()->line(i);
        if (!line || line->isCompanion() || line->row.displayName != QLatin1String(kReviewGuest))
            continue;
        // The line is scrolled into view and events are processed before its rectangle is read, as
        // the click needs the cell's position after scrolling.
        table->scrollToGuest(line->row.id);
        QCoreApplication::processEvents();
        QWidget *viewport = table->table()->listView()->viewport();
        const QPoint at = table->cellRect(i, GuestColumns::name).center().toPoint();
        // A point outside the viewport would not hit the name, so the move ends without a click.
        if (!viewport->rect().contains(at))
            co_return;
        if (!click(viewport, at))
            co_return;
        QCoreApplication::processEvents();
        waitUntil([this] { return reviewSheet() != nullptr || m_t.sheetCannotShowNow(); }, kScreenAppears);
        co_return;
    }
}

// [ ADD TO DIRECTORY ] on her sheet; judged once it ended.
QCoro::Task<void> GuestListScreenWalkStore::addToDirectory()
{
    LegacyGuestDetailSheet *sheet = reviewSheet();
    const EventWriteSlots &slot = m_t.store->rosterWrite(EventsState::RosterWrite::confirmContact);
    // Read before the press, so that a write already running is not taken for this one.
    const bool busyBefore = slot.busy();
    ReviewPress made;
    made.step = step();
    // Only a contact still under review is taken in by the press.
    made.pendingAtPress = reviewStatusHeld() == QLatin1String("pending_review");
    // The order counts: no sheet means no press, and only after the press is the slot's change
    // from idle to busy checked. If the slot was busy before, the button is still pressed but the
    // press is not recorded.
    if (!sheet || !press(shown(sheet, QStringLiteral("guestAddToDirectory"))) || busyBefore || !slot.busy())
        co_return;
    // The sheet may be destroyed during the wait, so it is held by a pointer that turns null.
    QPointer<LegacyGuestDetailSheet> pressed = sheet;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this, &slot] { return !slot.busy() && m_t.networkIdle(); });
    co_await std::move(waiting);
    // The wait can also end with a request still held; such a press is left unjudged.
    if (slot.busy() || !m_t.networkIdle() || !pressed || !reviewSheet())
        co_return;
    const std::optional<QString> &error = pressed->model().sheetError();
    // No error on the sheet counts as success, the unclear and checking texts as unclear, and
    // other text as failure.
    made.shown = !error ? ShownOutcome::success()
        : *error == QLatin1String(WriteOutcome::kUnclearText) || *error == QString::fromUtf8(WriteOutcome::kCheckingText)
        ? ShownOutcome::unclear(*error)
        : ShownOutcome::failure(*error);
    // The sheet is built again a turn of the event loop after the change.
    const auto asks = [&pressed] {
        return pressed && shown<QWidget>(pressed.data(), QStringLiteral("guestDirectoryReview")) != nullptr;
    };
    // Only a success should make the review go away. If it is still there after 500 ms, stillAsked
    // records that.
    if (!error)
        waitUntil([&] { return !asks(); }, std::chrono::milliseconds(500));
    made.stillAsked = asks();
    m_reviewPresses.push_back(made);
}

void GuestListScreenWalkStore::judgeReviews(WalkChecks &checks)
{
    const bool taken = reviewStatusHeld() == QLatin1String("active");
    for (const ReviewPress &press : m_reviewPresses) {
        const QString what = QStringLiteral("[ ADD TO DIRECTORY ] of step %1").arg(press.step);
        // A colleague's change at or after the press could explain the status, so the press is
        // skipped: pressed at step 12, changed at 15. With no such change the value stays -1 and
        // nothing is skipped.
        if (m_colleagueReviewed >= press.step)
            continue;
        // A success needs the contact active and the review gone. A failure is checked only if the
        // contact was pending at the press, since an active one would prove nothing. Unclear ends
        // are not checked.
        if (press.shown.kind == ShownOutcome::Kind::success)
            checks.expect(WalkRule::shownIsTrue, taken && !press.stillAsked,
                          what + QStringLiteral(" shown done, and the contact is %1 on the stand-in%2")
                                     .arg(reviewStatusHeld(), press.stillAsked ? QStringLiteral(", the sheet still asking")
                                                                                 : QString()));
        else if (press.shown.kind == ShownOutcome::Kind::failure && press.pendingAtPress)
            checks.expect(WalkRule::shownIsTrue, !taken, what + QStringLiteral(" was made, and shown: ") + press.shown.text);
    }
    m_reviewPresses.clear();
}

// Another desk takes the contact into the Directory.
QCoro::Task<void> GuestListScreenWalkStore::colleagueReviews()
{
    // Only a pending contact is changed, so repeating the move does not shift the recorded step.
    if (QJsonObject *contact = m_t.events->contact(m_reviewContact);
        contact && contact->value(QStringLiteral("directory_status")).toString() == QLatin1String("pending_review")) {
        contact->insert(QStringLiteral("directory_status"), QStringLiteral("active"));
        m_t.events->contactChanged();
        // Guest rows carry their own copy of the status, so matching rows in every event's list
        // are updated along with the contact.
        for (QList<QJsonObject> &list : m_t.events->legacyGuests) {
            for (QJsonObject &guest : list) {
                if (guest.value(QStringLiteral("legacy_contact_id")).toString().compare(m_reviewContact, Qt::CaseInsensitive) == 0)
                    guest.insert(QStringLiteral("directory_status"), QStringLiteral("active"));
            }
        }
        m_colleagueReviewed = step();
    }
    co_return;
}

} // namespace orvo::test
