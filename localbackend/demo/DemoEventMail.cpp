// The demo's event mails, legacy invitations, save-the-date and event media:
// the mail stand-in seeded from the demo events' recorded answers (placed
// around today by installEvents), so that sending from the demo records
// mails and the invitation and save-the-date reads follow them.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/events/EventMailStandIn.h"
#include "localbackend/events/EventPreviewStandIn.h"
#include "localbackend/events/EventMediaStandIn.h"

#include <QJsonArray>
#include <QJsonValue>

#include <memory>

namespace orvo::localbackend::demo {

namespace {

QString demoMailText(const QJsonObject &row, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString text = row.value(QLatin1String(key)).toString();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

void installEventMail(LocalBackend &backend, const QHash<QString, QJsonObject> &answersByEvent)
{
    auto mail = std::make_shared<EventMailStandIn>(tenantId());
    for (auto it = answersByEvent.begin(); it != answersByEvent.end(); ++it) {
        const QString eventId = it.key().toUpper();
        const QJsonObject &answers = it.value();
        for (const QJsonValue &value : answers.value(QStringLiteral("orvo_tovel_get_event_legacy_guests")).toArray()) {
            const QJsonObject guest = value.toObject();
            mail->legacyGuests.append(QJsonObject{
                {QStringLiteral("id"), guest.value(QStringLiteral("id")).toString().toUpper()},
                {QStringLiteral("event_id"), eventId},
                {QStringLiteral("legacy_contact_id"), guest.value(QStringLiteral("legacy_contact_id"))},
                {QStringLiteral("seat_label"), guest.value(QStringLiteral("seat_label"))},
                {QStringLiteral("dietary_preferences"), guest.value(QStringLiteral("dietary_preferences"))},
                {QStringLiteral("companions"), guest.value(QStringLiteral("companions"))},
                {QStringLiteral("recipient_name"), demoMailText(guest, {"display_name"})},
                {QStringLiteral("recipient_email"), demoMailText(guest, {"invite_email", "resolved_email", "primary_email"})}});
        }
        for (const QJsonValue &value : answers.value(QStringLiteral("orvo_tovel_get_legacy_invitation_status")).toArray()) {
            QJsonObject invitation = value.toObject();
            invitation.insert(QStringLiteral("event_id"), eventId);
            mail->legacyInvitations.append(invitation);
        }
        for (const QJsonValue &value : answers.value(QStringLiteral("orvo_console_get_event_guests")).toArray()) {
            const QJsonObject guest = value.toObject();
            mail->memberGuests.append(QJsonObject{
                {QStringLiteral("event_id"), eventId},
                {QStringLiteral("member_id"), demoMailText(guest, {"out_member_id", "member_id"})},
                {QStringLiteral("rsvp_status"), demoMailText(guest, {"out_rsvp_status", "rsvp_status"})}});
        }
        const QJsonArray states = answers.value(QStringLiteral("orvo_tovel_get_event_std_state")).toArray();
        if (!states.isEmpty())
            mail->stdStates.insert(eventId, states.first().toObject());
        for (const QJsonValue &value : answers.value(QStringLiteral("orvo_tovel_get_event_std_guest_signals")).toArray()) {
            QJsonObject signal = value.toObject();
            signal.insert(QStringLiteral("event_id"), eventId);
            mail->stdGuestSignals.append(signal);
        }
    }
    mail->linkEvents(demoEventsStandIn());
    EventMailStandIn::install(backend, mail);
    // The media buckets; the tenant row is the demo tenant's own. Uploads go
    // only into the caller's own workspace folder.
    auto media = std::make_shared<EventMediaStandIn>(tenantId());
    media->ownWorkspaceFoldersOnly = true;
    EventMediaStandIn::install(backend, media);
    // The invitation e-mail preview renders from the draft the console describes.
    EventPreviewStandIn::install(backend, std::make_shared<EventPreviewStandIn>());
}

} // namespace orvo::localbackend::demo
