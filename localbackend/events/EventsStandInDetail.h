#pragma once

#include "localbackend/events/EventsStandIn.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Helpers the events stand-in's procedure files share.
namespace orvo::localbackend::events_standin_detail {

using namespace procedure_kit;

// The event of a call's "p_event_id": a refusal when it is another
// workspace's or (with `mustExist`) unknown, else the event (null when
// unknown and not required).
struct EventLookup
{
    QJsonObject *event = nullptr;
    std::optional<RpcResult> refusal;
};
EventLookup eventOf(EventsStandIn &events, const RpcCall &call, bool mustExist);

void installEventProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events);
void installGuestProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events);
void installSeatingProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events);
void installShareProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events);
// The RSVP confirmation and share-link mail functions.
void installMailFunctions(FunctionsService &functions, RestService *rest, const std::shared_ptr<EventsStandIn> &events);

// Adds a member as a guest of the event: the guest row and its invitation.
QJsonObject addMemberGuest(EventsStandIn &events, const QString &eventId, const QJsonObject &member);
// Adds a legacy contact as a guest of the event.
QJsonObject addLegacyContactGuest(EventsStandIn &events, const QString &eventId, const QJsonObject &contact,
                                  const std::optional<QString> &inviteEmail);

} // namespace orvo::localbackend::events_standin_detail
