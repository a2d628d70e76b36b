#pragma once

#include "localbackend/rest/KeptListCache.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo::localbackend {

class LocalBackend;
class RestService;

// The events area as the stand-in keeps it, for the workspace signed-in
// callers belong to (events of other workspaces may sit beside them and are
// never shown or changed): events with their kinds, member guests and their
// companions, legacy guests with theirs, invitations, RSVP answers, door
// check-ins, seating layouts with their versions, guest-list shares, and
// the members, legacy contacts and groups guests are added from.
//
// install() registers every event, guest, seating, group and share
// procedure, the events table (row-level security by workspace), and the
// RSVP confirmation and share-link mail functions. Refusals: anonymous
// callers 42501, unknown arguments PGRST202 (404), records of another
// workspace 42501, records that do not exist PT404, duplicates 23505, unknown
// members or contacts 23503, bad values 22023, an element edit on a stale
// layout version PT409 "layout_version_conflict", edits of a locked layout
// 55000 "layout_locked"; the status change answers the codes of its own
// (EVENT_NOT_FOUND, NOT_AUTHORIZED, EVENT_CANCELLED_TERMINAL,
// CANCELLATION_REASON_REQUIRED, USE_CANCELLATION_OPERATION) in a row whose
// success is false; the mail functions answer "sender_domain_unverified"
// while the sending domain is not verified.
//
// Rows are the wire objects the console reads; ids are compared in either
// letter case. Tests reach the data through the object install() was given.
class EventsStandIn
{
public:
    explicit EventsStandIn(QUuid tenant);

    // Registers everything; the handlers keep `events` alive.
    static void install(LocalBackend &backend, const std::shared_ptr<EventsStandIn> &events);

    const QUuid &tenant() const noexcept { return m_tenant; }
    // Another workspace's events area, with no records yet.
    static std::shared_ptr<EventsStandIn> blankFor(const EventsStandIn &home, const QUuid &workspace);

    // The events area's records as a stand-in with a state folder keeps them
    // across restarts (install() restores what was kept, over what the object
    // holds), and taking them back. The sender switch is not kept.
    static constexpr char kKeptAreaName[] = "events";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // The most rows one roster answer carries, as on the hosted service.
    static constexpr qint64 kMaxRowsPerAnswer = 1000;

    // --- the data ---
    QList<QJsonObject> events;                             // orvo_events rows, each with "tenant_id"
    QHash<QString, QList<QJsonObject>> guests;             // EventGuest rows ("out_" keys) by upper-case event id
    QHash<QString, QList<QJsonObject>> legacyGuests;       // LegacyEventGuest rows by upper-case event id
    QHash<QString, QList<QJsonObject>> invitations;        // EventInvitation rows by upper-case event id
    QHash<QString, QJsonObject> layouts;                   // SeatingLayout objects by upper-case event id
    QHash<QString, QList<QJsonObject>> shares;             // GuestListShare rows by upper-case event id
    // Members and legacy contacts, only without a Directory (allMembers(), contactRecords()).
    QList<QJsonObject> members;      // {"member_id","display_name","email","avatar_url","tenant_is_vip"}
    QList<QJsonObject> contacts;     // legacy contacts: {"id","tenant_id","display_name","first_name","last_name",
                                     //  "primary_email","organization","avatar_url","is_vip","directory_status"}
    QList<QJsonObject> groups;       // {"group_id","tenant_id","name","description","members":[{"member_id"}|
                                     //  {"legacy_contact_id"}]}, only without a Directory (allGroups())
    // The invitation token of each legacy guest (by upper-case legacy guest
    // id), made when first needed.
    QHash<QString, QString> inviteTokens;
    // Shares keep a digest of their password, never the password.
    QHash<QString, QByteArray> sharePasswordDigests; // by upper-case share id
    // While false the mail functions refuse with "sender_domain_unverified".
    bool senderVerified = true;

    // --- lookups (either letter case); null when absent ---
    QJsonObject *event(const QString &id);
    bool isOurs(const QJsonObject &event) const;
    static QString key(const QString &id); // the upper-case form ids are keyed by
    // The event a legacy guest row belongs to, with the row.
    struct LegacyGuestAt
    {
        QString eventId;
        QJsonObject *row = nullptr;
    };
    LegacyGuestAt legacyGuest(const QString &legacyGuestId);
    struct GuestAt
    {
        QString eventId;
        QJsonObject *row = nullptr;
    };
    GuestAt guest(const QString &guestId);
    // The workspace's members and legacy contacts: the Directory's when one
    // is installed (their one home), else `members` and `contacts`. A
    // contact is changed in place and then told with contactChanged().
    QList<QJsonObject> allMembers() const;
    std::optional<QJsonObject> member(const QString &memberId) const;
    bool markMemberVip(const QString &memberId, bool vip);
    QList<QJsonObject> &contactRecords();
    QJsonObject *contact(const QString &contactId);
    void contactChanged();
    // A member or legacy contact of the workspace, added where they live.
    void addMember(const QJsonObject &member);
    void addContact(const QJsonObject &contact);
    // The workspace's contact groups: the Directory's when one is installed
    // (their one home), else `groups`; and a new group added there.
    QList<QJsonObject> allGroups() const;
    void addGroup(const QJsonObject &group);
    // Whether the event with this id belongs to the workspace (false when unknown).
    bool isOurEvent(const QString &eventId);

    // The roster tables the console's event channel listens to.
    static const QStringList &rosterTables();
    // Test hook: tells every realtime channel listening to the event that a
    // row of one of its roster tables (rosterTables()) changed, as the
    // hosted database's change feed would ("INSERT", "UPDATE" or "DELETE").
    // The row carries the event's id in upper case and the workspace; a
    // missing "id" gets a fresh one. Answers how many channels got it.
    int pushRosterChange(LocalBackend &backend, const QString &table, const QString &eventId,
                         const QString &type = QStringLiteral("UPDATE"), QJsonObject record = {}) const;

    // Writes the events table again after a change of `events`.
    void publishEvents();
    // One person the event counts: a guest or a companion, with the answer
    // they go by (a member's from their issued invitation, a companion's
    // its guest's) and when they were checked in (empty: not).
    struct Head
    {
        QString answer;
        QString checkedInAt;
    };
    // Every person of the event's roster, erased members too. The counters
    // below are all read from them, as the console counts its own screens.
    QList<Head> heads(const QString &eventId) const;
    // The check-in counters of one event, as the summary procedure answers
    // them: of the people expected at the door (not declined, not unavailable).
    QJsonObject checkinSummary(const QString &eventId) const;
    // The RSVP counters of one event: the people who accepted, and those with
    // no answer yet (any answer but accepted, declined or unavailable).
    QJsonObject rsvpCounts(const QString &eventId) const;

private:
    // The kept form of the record lists as the last save built it.
    mutable procedure_kit::KeptListCache m_keptLists;
    // Calls visit(name, records) for each record list the kept state holds.
    template <typename Self, typename Visit>
    static void keptRecords(Self &self, Visit &&visit);

    QUuid m_tenant;
    QPointer<RestService> m_rest;
    // The ids of the events this area last wrote to the events table.
    QSet<QString> m_published;
};

} // namespace orvo::localbackend
