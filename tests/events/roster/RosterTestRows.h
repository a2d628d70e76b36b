#pragma once

#include "events/EventTestJson.h"
#include "events/records/EventGuest.h"
#include "events/records/EventWire.h"
#include "events/records/LegacyEventGuest.h"

#include <QString>
#include <QUuid>

#include <optional>

// Small builders of roster records for the roster tests.
namespace orvo::roster_test {

// A stable id from a small number, so expectations can name rows.
inline QUuid rosterId(int prefix, int n)
{
    return QUuid(QStringLiteral("%1-0000-4000-8000-%2").arg(prefix, 8, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0')));
}

inline EventGuest member(int n, const QString &name, std::optional<int> memberNumber = std::nullopt)
{
    EventGuest guest;
    guest.outId = rosterId(10, n);
    guest.outDisplayName = name;
    if (memberNumber)
        guest.outMemberId = rosterId(20, *memberNumber);
    return guest;
}

inline EventGuest companionOf(int n, const QString &name, std::optional<int> parent)
{
    EventGuest guest;
    guest.outId = rosterId(10, n);
    guest.outGuestKind = QStringLiteral("companion");
    guest.outGuestName = name;
    if (parent)
        guest.outParentGuestId = rosterId(10, *parent);
    return guest;
}

inline EventInvitation invitation(int memberNumber, std::optional<QString> rsvp,
                                  std::optional<QString> lifecycle = QStringLiteral("issued"))
{
    EventInvitation result;
    result.memberId = rosterId(20, memberNumber);
    result.rsvpStatus = std::move(rsvp);
    result.invitationLifecycle = std::move(lifecycle);
    return result;
}

// A legacy guest read from its wire form, as the backend answers it; `extra`
// is a JSON object text whose keys are added (companions, names, ...).
inline LegacyEventGuest legacy(int n, const char *extra = "{}")
{
    QJsonObject row = event_test::object(extra);
    row.insert(QStringLiteral("id"), rosterId(30, n).toString(QUuid::WithoutBraces));
    row.insert(QStringLiteral("event_id"), rosterId(1, 1).toString(QUuid::WithoutBraces));
    row.insert(QStringLiteral("legacy_contact_id"), rosterId(40, n).toString(QUuid::WithoutBraces));
    row.insert(QStringLiteral("tenant_id"), rosterId(2, 1).toString(QUuid::WithoutBraces));
    if (!row.contains(QStringLiteral("is_checked_in")))
        row.insert(QStringLiteral("is_checked_in"), false);
    return event_wire::decodeObject<LegacyEventGuest>(row);
}

} // namespace orvo::roster_test
