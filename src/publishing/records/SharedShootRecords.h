#pragma once

// A Story's shared shoots as they travel: the shoots and their days, the
// people on a day, the shoot history, the Story team members a day may take,
// the shoots a Story may link, the call sheets a day may follow, the
// operator's access and the workspace answer bundling them. Read with the
// editorial key rule (the server's snake_case and the local copies' field
// names read alike), written with the field names. Day dates ("yyyy-MM-dd")
// and zones stay the text the server sent; they are parsed only where shown.

#include "platform/json/WireField.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class EditorialReader;
class FastJsonReader;

// A participant of a shoot day.
struct SharedShootPerson
{
    QUuid id;
    std::optional<QUuid> candidateId; // the Story team member it comes from
    QString roleKey;                  // a key of the role catalogue
    QString name;
    bool available = false;
    qint64 revision = 0;
    std::optional<QUuid> contactId;
    std::optional<QUuid> memberId;

    static SharedShootPerson read(const EditorialReader &reader);
    static SharedShootPerson fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootPerson &, const SharedShootPerson &) = default;

    template <typename R = SharedShootPerson>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),           field(u"candidateId", &R::candidateId),
                          field(u"roleKey", &R::roleKey), field(u"name", &R::name),
                          field(u"available", &R::available), field(u"revision", &R::revision),
                          field(u"contactId", &R::contactId), field(u"memberId", &R::memberId)};
    }
};

// One day of a shoot: its own plan, its completion and the schedule that
// applies (its own plan's or the linked call sheet's).
struct SharedShootDay
{
    QUuid id;
    QUuid shootId;
    QString label; // may be empty
    std::optional<QString> plannedOn;
    std::optional<QString> timezone;
    QString planState; // "proposed", "confirmed"
    QString state;     // "planned", "completed", "cancelled"
    std::optional<QString> occurredOn;
    QString occurrenceSource;
    bool sheetDesignated = false;
    std::optional<QUuid> callSheetId;
    qint64 revision = 0;
    QString scheduleSource; // "planning", "call_sheet", "cancelled", "unavailable"
    std::optional<QString> scheduledOn;
    std::optional<QString> scheduleTimezone;
    std::optional<qint64> sheetRevision;
    std::optional<QString> sheetTitle;
    std::optional<QString> sheetStatus;
    std::optional<QString> location; // never kept in the read cache
    QList<SharedShootPerson> people;
    std::optional<QString> rosterRevision; // opaque; sent back as text
    std::optional<QString> rosterSource;   // carried, not read

    static SharedShootDay read(const EditorialReader &reader);
    static SharedShootDay fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootDay &, const SharedShootDay &) = default;

    template <typename R = SharedShootDay>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"shootId", &R::shootId),
                          field(u"label", &R::label),
                          field(u"plannedOn", &R::plannedOn),
                          field(u"timezone", &R::timezone),
                          field(u"planState", &R::planState),
                          field(u"state", &R::state),
                          field(u"occurredOn", &R::occurredOn),
                          field(u"occurrenceSource", &R::occurrenceSource),
                          field(u"sheetDesignated", &R::sheetDesignated),
                          field(u"callSheetId", &R::callSheetId),
                          field(u"revision", &R::revision),
                          field(u"scheduleSource", &R::scheduleSource),
                          field(u"scheduledOn", &R::scheduledOn),
                          field(u"scheduleTimezone", &R::scheduleTimezone),
                          field(u"sheetRevision", &R::sheetRevision),
                          field(u"sheetTitle", &R::sheetTitle),
                          field(u"sheetStatus", &R::sheetStatus),
                          field(u"location", &R::location),
                          field(u"people", &R::people),
                          field(u"rosterRevision", &R::rosterRevision),
                          field(u"rosterSource", &R::rosterSource)};
    }
};

// One shoot of a Story.
struct SharedShoot
{
    QUuid id;
    QUuid tenantId;
    QString title;
    std::optional<QUuid> ownerId;
    QString organiser; // "internal", "external"
    QString note;      // the brief
    QString expectedMaterial;
    std::optional<QString> deliveryOn;
    qint64 revision = 0;
    QString state; // "planned", "partly_completed", "completed", "cancelled"
    std::optional<QString> nextOn;
    QList<SharedShootDay> days; // in the server's order

    static SharedShoot read(const EditorialReader &reader);
    static SharedShoot fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShoot &, const SharedShoot &) = default;

    template <typename R = SharedShoot>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"tenantId", &R::tenantId),
                          field(u"title", &R::title),
                          field(u"ownerId", &R::ownerId),
                          field(u"organiser", &R::organiser),
                          field(u"note", &R::note),
                          field(u"expectedMaterial", &R::expectedMaterial),
                          field(u"deliveryOn", &R::deliveryOn),
                          field(u"revision", &R::revision),
                          field(u"state", &R::state),
                          field(u"nextOn", &R::nextOn),
                          field(u"days", &R::days)};
    }
};

// One entry of the shoot history.
struct SharedShootEvent
{
    qint64 id = 0;
    QUuid shootId;
    std::optional<QUuid> dayId;
    QString action; // an action key of the shoot change
    QString actorName;
    QString recordedAt; // its first ten characters are the calendar date
    EditorialJSON detail; // the key is required; any value, null included

    static SharedShootEvent read(const EditorialReader &reader);
    static SharedShootEvent fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootEvent &, const SharedShootEvent &) = default;

    template <typename R = SharedShootEvent>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),         field(u"shootId", &R::shootId),
                          field(u"dayId", &R::dayId),   field(u"action", &R::action),
                          field(u"actorName", &R::actorName), field(u"recordedAt", &R::recordedAt),
                          field(u"detail", &R::detail)};
    }
};

// A Story team member that can be added to a day.
struct SharedShootCandidate
{
    QUuid id;
    QString roleKey;
    EditorialIdentity identity;

    static SharedShootCandidate read(const EditorialReader &reader);
    static SharedShootCandidate fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootCandidate &, const SharedShootCandidate &) = default;

    template <typename R = SharedShootCandidate>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id), field(u"roleKey", &R::roleKey), field(u"identity", &R::identity)};
    }
};

// An existing shoot the Story can link.
struct SharedShootChoice
{
    QUuid id;
    QString title;
    qint64 revision = 0;

    static SharedShootChoice read(const EditorialReader &reader);
    static SharedShootChoice fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootChoice &, const SharedShootChoice &) = default;

    template <typename R = SharedShootChoice>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id), field(u"title", &R::title), field(u"revision", &R::revision)};
    }
};

// A call sheet a day can follow.
struct SharedShootSheet
{
    QUuid id;
    QString title;
    QString productionDate;
    QString timezone;
    qint64 revision = 0;
    QString status;

    static SharedShootSheet read(const EditorialReader &reader);
    static SharedShootSheet fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootSheet &, const SharedShootSheet &) = default;

    template <typename R = SharedShootSheet>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),         field(u"title", &R::title),
                          field(u"productionDate", &R::productionDate), field(u"timezone", &R::timezone),
                          field(u"revision", &R::revision), field(u"status", &R::status)};
    }
};

// What the operator may do with the Story's shoots.
struct SharedShootAccess
{
    QUuid tenantId;
    QUuid actorId;
    bool canRead = false;
    bool canWrite = false;
    bool globalAccess = false; // carried as the server states it
    std::optional<QString> tenantName;

    static SharedShootAccess read(const EditorialReader &reader);
    static SharedShootAccess fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootAccess &, const SharedShootAccess &) = default;

    template <typename R = SharedShootAccess>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"tenantId", &R::tenantId),   field(u"actorId", &R::actorId),
                          field(u"canRead", &R::canRead),     field(u"canWrite", &R::canWrite),
                          field(u"globalAccess", &R::globalAccess), field(u"tenantName", &R::tenantName)};
    }
};

// The answer of orvo_tovel_get_shoots.
struct SharedShootWorkspace
{
    SharedShootAccess access;
    QList<SharedShoot> shoots;
    QList<SharedShootEvent> history;
    QList<SharedShootCandidate> candidates;
    QList<SharedShootChoice> available;
    QList<SharedShootSheet> sheets;

    static SharedShootWorkspace read(const EditorialReader &reader);
    static SharedShootWorkspace fromJson(const FastJsonReader &reader);
    static SharedShootWorkspace decode(QByteArrayView body);
    QJsonObject toJson() const;
    friend bool operator==(const SharedShootWorkspace &, const SharedShootWorkspace &) = default;

    template <typename R = SharedShootWorkspace>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"access", &R::access),       field(u"shoots", &R::shoots),
                          field(u"history", &R::history),     field(u"candidates", &R::candidates),
                          field(u"available", &R::available), field(u"sheets", &R::sheets)};
    }
};

// The identity a shoot store is bound to; a store that serves no Story has
// none. Compared only, never encoded.
struct SharedShootContext
{
    QUuid tenant;
    QUuid actor;
    std::optional<QUuid> story;

    friend bool operator==(const SharedShootContext &, const SharedShootContext &) = default;
};

// Where a document prepared from a Story comes from.
struct SharedDocumentOrigin
{
    QUuid storyId;
    std::optional<QUuid> shootId;
    std::optional<QUuid> dayId;
    std::optional<QString> fingerprint; // the prepared source's, passed through

    static SharedDocumentOrigin read(const EditorialReader &reader);
    static SharedDocumentOrigin fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    // The procedure parameter: story_id, shoot_id, day_id, fingerprint, all
    // four always present; lower-case ids, null for what is absent.
    EditorialJSON payload() const;
    friend bool operator==(const SharedDocumentOrigin &, const SharedDocumentOrigin &) = default;

    template <typename R = SharedDocumentOrigin>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"storyId", &R::storyId), field(u"shootId", &R::shootId), field(u"dayId", &R::dayId),
                          field(u"fingerprint", &R::fingerprint)};
    }
};

} // namespace orvo
