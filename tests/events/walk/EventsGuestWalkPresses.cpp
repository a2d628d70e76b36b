// The guests walk's store (EventsGuestWalk.h): the operator's steps no press
// of this walk reaches (EventsGuestWalkRules.cpp says why), each run on the
// store and taken for what it showed, and the colleague's changes.
#include "events/walk/EventsGuestWalk.h"

namespace orvo::test {

// Runs a write; once it ends, its outcome is judged unless another write
// of the operator ran beside it (the error lines are shared).
QCoro::Task<void> EventsGuestWalkStore::writing(GuestOutcome outcome, QCoro::Task<void> task, std::optional<QString> EventsState::*line)
{
    outcome.ledgerFrom = ledger().answered.size();
    outcome.step = step();
    const int generation = ++m_writeGeneration;
    const int sessionEnds = m_sessionEnds;
    ++m_running;
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    --m_running;
    outcome.ledgerTo = ledger().answered.size();
    if (failure)
        std::rethrow_exception(failure);
    if (m_running == 0 && generation == m_writeGeneration) {
        if (sessionEnds != m_sessionEnds) {
            // The session's end cut the write off and emptied the line it
            // would have written: it showed nothing.
            outcome.shown = ShownOutcome();
        } else {
            const std::optional<QString> said = latestPressWord(m_store.*line);
            outcome.shown = shownFromErrorText(said);
            if (!outcome.unclearText.isEmpty() && said == outcome.unclearText)
                outcome.shown = ShownOutcome::unclear(outcome.unclearText);
        }
        m_ended.push_back(outcome);
    }
}

QCoro::Task<void> EventsGuestWalkStore::checkIn(WalkRandom &random, bool twice)
{
    const QList<DoorAttendee> attendees = m_store.doorAttendees();
    std::vector<DoorAttendee> primary;
    for (const DoorAttendee &a : attendees) {
        if (a.kind == DoorAttendee::Kind::legacyPrimary)
            primary.push_back(a);
    }
    if (primary.empty())
        co_return;
    const DoorAttendee attendee = primary.at(std::size_t(random.below(int(primary.size()))));
    const bool in = !attendee.checkedInAt.has_value();
    GuestOutcome outcome = guestOutcome(in ? QStringLiteral("check-in") : QStringLiteral("check-out"),
                                        guestWalkRpcPath(EventsService::kLegacyGuestCheckInProcedure), QStringLiteral("p_legacy_guest_id"),
                                        uuidText(attendee.legacyGuestId.value_or(QUuid())), QStringLiteral("is_checked_in"), in);
    outcome.unclearText = doorCheckInUnclearText(attendee.displayName);
    QCoro::Task<void> first = writing(outcome, m_store.setCheckedIn(attendee, in, m_roster.eventId),
                                      &EventsState::doorCheckInError);
    if (twice) {
        auto one = std::make_shared<detail::AwaitState<void>>();
        m_firstPresses.push_back(one);
        detail::drive<void>(std::move(first), one);
        QCoro::Task<void> second = writing(outcome, m_store.setCheckedIn(attendee, in, m_roster.eventId),
                                           &EventsState::doorCheckInError);
        QCoro::Task<void> waiting8 = untilDoneOrHeld(std::move(second));
        co_await std::move(waiting8);
        // The step ends with both presses, unless an answer is held.
        while (!one->done && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        co_return;
    }
    QCoro::Task<void> waiting9 = untilDoneOrHeld(std::move(first));
    co_await std::move(waiting9);
}

QCoro::Task<void> EventsGuestWalkStore::colleagueSets(WalkRandom &random, QString column)
{
    const QUuid guest = drawnGuest(random);
    localbackend::EventsStandIn::LegacyGuestAt at = m_events->legacyGuest(uuidText(guest));
    if (!at.row)
        co_return;
    if (column == QLatin1String("rsvp_status")) {
        static const QStringList statuses{QStringLiteral("accepted"), QStringLiteral("declined"), QStringLiteral("pending")};
        at.row->insert(column, statuses.at(random.below(statuses.size())));
    } else if (column == QLatin1String("is_checked_in")) {
        // As the door of another desk checks the guest in or out.
        const bool in = !at.row->value(column).toBool();
        at.row->insert(column, in);
        at.row->insert(QStringLiteral("checked_in_at"), in ? QJsonValue(QStringLiteral("2031-05-01T18:30:00Z")) : QJsonValue());
        at.row->insert(QStringLiteral("checkin_method"), in ? QJsonValue(QStringLiteral("manual")) : QJsonValue());
    } else if (column == QLatin1String("dietary_preferences")) {
        QJsonObject answers = at.row->value(column).toObject();
        const QString key = kDietaryKeys.at(random.below(kDietaryKeys.size()));
        answers.insert(key, !answers.value(key).toBool());
        at.row->insert(column, answers);
        m_colleague.push_back({uuidText(guest), column + u'.' + key, step()});
    } else if (column == QLatin1String("companions")) {
        QJsonArray companions = at.row->value(column).toArray();
        companions.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()}, {"name", "Colleague's Plus"}});
        at.row->insert(column, companions);
    }
    m_colleague.push_back({uuidText(guest), column, step()});
    co_return;
}

} // namespace orvo::test
