// The guests walk's store (EventsGuestWalk.h): the colleague's changes,
// straight into the stand-in.
#include "events/walk/EventsGuestWalk.h"

namespace orvo::test {

// Draws one guest and edits that guest's row in place through at.row, so no request of the
// operator's store is involved. Each edit is then noted in m_colleague with the current step,
// which lets the judging skip a value replaced at or after the step of the operator's press.
QCoro::Task<void> EventsGuestWalkStore::colleagueSets(WalkRandom &random, QString column)
{
    const QUuid guest = drawnGuest(random);
    localbackend::EventsStandIn::LegacyGuestAt at = m_events->legacyGuest(uuidText(guest));
    if (!at.row)
        co_return;
    if (column == QLatin1String("rsvp_status")) {
        static const QStringList statuses{QStringLiteral("accepted"), QStringLiteral("declined"), QStringLiteral("pending")};
        // The drawn status may be the one already held; it is still noted as a change.
        at.row->insert(column, statuses.at(random.below(statuses.size())));
    } else if (column == QLatin1String("is_checked_in")) {
        // As the door of another desk checks the guest in or out.
        const bool in = !at.row->value(column).toBool();
        at.row->insert(column, in);
        // Check-out writes null into both keys rather than removing them, so the three keys move
        // together.
        at.row->insert(QStringLiteral("checked_in_at"), in ? QJsonValue(QStringLiteral("2031-05-01T18:30:00Z")) : QJsonValue());
        at.row->insert(QStringLiteral("checkin_method"), in ? QJsonValue(QStringLiteral("manual")) : QJsonValue());
    } else if (column == QLatin1String("dietary_preferences")) {
        QJsonObject answers = at.row->value(column).toObject();
        const QString key = kDietaryKeys.at(random.below(kDietaryKeys.size()));
        // A missing answer reads as false, so its first flip stores true; the other answers stay.
        answers.insert(key, !answers.value(key).toBool());
        at.row->insert(column, answers);
        // The judging of dietary saves looks answers up one by one, under column and key joined by
        // a dot; the entry for the whole column follows below.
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
