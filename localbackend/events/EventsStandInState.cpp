// The events area's records in the stand-in's kept state.
#include "localbackend/events/EventMailStandIn.h"
#include "localbackend/events/EventsStandIn.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

namespace orvo::localbackend {

// Each kept record list once, by its name in the kept state.
template <typename Self, typename Visit>
void EventsStandIn::keptRecords(Self &self, Visit &&visit)
{
    visit("events", self.events);
    visit("guests", self.guests);
    visit("legacy_guests", self.legacyGuests);
    visit("invitations", self.invitations);
    visit("layouts", self.layouts);
    visit("shares", self.shares);
    visit("members", self.members);
    visit("contacts", self.contacts);
    visit("groups", self.groups);
    visit("invite_tokens", self.inviteTokens);
}

QJsonObject EventsStandIn::saveState() const
{
    QJsonObject state = procedure_kit::keptLists([this](auto &&visit) { keptRecords(*this, visit); }, m_keptLists);
    QJsonObject digests;
    for (auto it = sharePasswordDigests.cbegin(); it != sharePasswordDigests.cend(); ++it)
        digests.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    state.insert(QStringLiteral("share_password_digests"), digests);
    return m_keptLists.settled(std::move(state));
}

void EventsStandIn::restoreState(const QJsonObject &state)
{
    procedure_kit::takeBackLists(state, [this](auto &&visit) { keptRecords(*this, visit); });
    sharePasswordDigests.clear();
    const QJsonObject digests = state.value(QStringLiteral("share_password_digests")).toObject();
    for (auto it = digests.begin(); it != digests.end(); ++it)
        sharePasswordDigests.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
}

template <typename Self, typename Visit>
void EventMailStandIn::keptRecords(Self &self, Visit &&visit)
{
    visit("legacy_guests", self.legacyGuests);
    visit("legacy_invitations", self.legacyInvitations);
    visit("member_guests", self.memberGuests);
    visit("std_states", self.stdStates);
    visit("std_guest_signals", self.stdGuestSignals);
    visit("std_mail_state", self.stdMailState);
}

QJsonObject EventMailStandIn::saveState() const
{
    QJsonObject state = procedure_kit::keptLists([this](auto &&visit) { keptRecords(*this, visit); }, m_keptLists);
    QJsonArray sent;
    for (const Mail &mail : mails) {
        sent.append(QJsonObject{{QStringLiteral("function"), mail.function},
                                {QStringLiteral("recipient"), mail.recipient},
                                {QStringLiteral("email"), mail.email}});
    }
    state.insert(QStringLiteral("mails"), sent);
    return m_keptLists.settled(std::move(state));
}

void EventMailStandIn::restoreState(const QJsonObject &state)
{
    procedure_kit::takeBackLists(state, [this](auto &&visit) { keptRecords(*this, visit); });
    mails.clear();
    for (const QJsonValue &value : state.value(QStringLiteral("mails")).toArray()) {
        const QJsonObject mail = value.toObject();
        mails.append({mail.value(QStringLiteral("function")).toString(), mail.value(QStringLiteral("recipient")).toString(),
                      mail.value(QStringLiteral("email")).toString()});
    }
}

} // namespace orvo::localbackend
