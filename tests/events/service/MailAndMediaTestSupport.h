#pragma once

#include "events/service/EventsService.h"
#include "localbackend/events/EventMailStandIn.h"
#include "localbackend/events/EventMediaStandIn.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendTestSupport.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <memory>

namespace orvo::test {

inline const QUuid kMailTenant(QStringLiteral("3c9e5a1b-7d24-4f0a-b8e6-1a2b3c4d5e6f"));
inline const QUuid kMailEvent(QStringLiteral("a4b5c6d7-e8f9-4a0b-9c1d-2e3f4a5b6c7d"));

// The stand-in with the events area's mail functions, procedures, buckets
// and tables installed, a signed-in caller and a service that talks to it.
class MailAndMediaTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the steps below work on its backend.
        BackendClientTest::SetUp();
        signIn(userToken());
        mail = std::make_shared<localbackend::EventMailStandIn>(kMailTenant);
        media = std::make_shared<localbackend::EventMediaStandIn>(kMailTenant);
        localbackend::EventMailStandIn::install(*backend, mail);
        localbackend::EventMediaStandIn::install(*backend, media);
    }

    // Builds a new service on each call, so no service object carries over from one step of a test
    // to the next.
    EventsService service() const { return EventsService(*http); }

    // `count` legacy guests of the event, each with an address and a pending
    // invitation; answers the invitation ids in order.
    QList<QUuid> addInvitedGuests(int count, const QUuid &event = kMailEvent)
    {
        QList<QUuid> invitations;
        for (int i = 0; i < count; ++i) {
            const QUuid guest = QUuid::createUuid();
            const QUuid invitation = QUuid::createUuid();
            const QString email = QStringLiteral("guest%1@example.test").arg(i);
            mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), uuidText(guest)},
                                                  {QStringLiteral("event_id"), uuidText(event)},
                                                  {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                  {QStringLiteral("recipient_name"), QStringLiteral("Guest %1").arg(i)},
                                                  {QStringLiteral("recipient_email"), email}});
            // The invitation is tied to its guest by legacy_guest_id and repeats the address. The
            // contact ids of the two rows are drawn separately and differ, so they cannot be used
            // to match them.
            mail->legacyInvitations.append(QJsonObject{{QStringLiteral("invitation_id"), uuidText(invitation)},
                                                       {QStringLiteral("event_id"), uuidText(event)},
                                                       {QStringLiteral("legacy_guest_id"), uuidText(guest)},
                                                       {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                       {QStringLiteral("invite_token"), QStringLiteral("tok-%1-secret").arg(i)},
                                                       {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                                                       {QStringLiteral("recipient_email"), email}});
            invitations.append(invitation);
        }
        // Published once, after the loop, so both lists are complete by then. A count of 0 still
        // publishes and answers an empty list.
        mail->publishTables(*backend);
        return invitations;
    }

    // Follows the order in which guests were appended and does not filter by event: guests added
    // for a second event are in the list too.
    QList<QUuid> legacyGuestIds() const
    {
        QList<QUuid> ids;
        for (const QJsonObject &guest : mail->legacyGuests)
            ids.append(QUuid(guest.value(QStringLiteral("id")).toString()));
        return ids;
    }

    // The bodies the function received, oldest first.
    QList<QJsonObject> bodiesOf(const char *function) const
    {
        // A body that is not a JSON object becomes an empty object, so the list keeps one entry
        // per call and its size can be used as the call count.
        QList<QJsonObject> bodies;
        for (const localbackend::FunctionCall &call : standIn.functions().calls(QString::fromLatin1(function)))
            bodies.append(call.request.jsonBody().toObject());
        return bodies;
    }

    std::shared_ptr<localbackend::EventMailStandIn> mail;
    std::shared_ptr<localbackend::EventMediaStandIn> media;
};

// A value that is not an array gives an empty list. An entry that is not a UUID string becomes a
// null id and is not dropped, so sizes stay comparable.
inline QList<QUuid> idsOf(const QJsonValue &array)
{
    QList<QUuid> ids;
    for (const QJsonValue &id : array.toArray())
        ids.append(QUuid(id.toString()));
    return ids;
}

} // namespace orvo::test
