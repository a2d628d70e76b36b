#pragma once

#include "platform/json/WireField.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialIssue.h"
#include "editorial/EditorialLoad.h"
#include "editorial/EditorialJSON.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialReader;
class FastJsonReader;

// The desk's records, read with the editorial key rule (EditorialReader, or
// the fast reader's form of it for whole answers) and
// written in their saved-copy form (camelCase field names, absent optional
// fields left out). Required fields fail the read when missing, null or of
// the wrong type; optional ones are absent when missing or null.

// Who represents a person, as a desk entry carries it. The record itself is
// the Directory's PersonRepresentation; the desk only carries and compares it,
// so it is kept as read (top-level keys converted, values as sent).
struct DeskPersonRepresentation
{
    EditorialJSON::Object fields;

    static DeskPersonRepresentation read(const EditorialReader &reader);

    static DeskPersonRepresentation fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const DeskPersonRepresentation &, const DeskPersonRepresentation &) = default;
};

// The operator's access to the editorial desk.
struct EditorialAccess
{
    std::optional<QUuid> tenantId;
    std::optional<QUuid> actorId;
    std::optional<QString> actorName;
    std::optional<QString> level;
    bool canRead = false;
    bool canWrite = false;
    bool canManage = false;
    std::optional<QString> reason;
    QString accessRevision;
    std::optional<bool> directoryCanWrite;          // absent counts as false
    std::optional<bool> directoryCanFillDiscipline; // absent counts as false

    static EditorialAccess read(const EditorialReader &reader);

    static EditorialAccess fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialAccess &, const EditorialAccess &) = default;

    template <typename R = EditorialAccess>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"tenantId", &R::tenantId),
            field(u"actorId", &R::actorId),
            field(u"actorName", &R::actorName),
            field(u"level", &R::level),
            field(u"canRead", &R::canRead),
            field(u"canWrite", &R::canWrite),
            field(u"canManage", &R::canManage),
            field(u"reason", &R::reason),
            field(u"accessRevision", &R::accessRevision),
            field(u"directoryCanWrite", &R::directoryCanWrite),
            field(u"directoryCanFillDiscipline", &R::directoryCanFillDiscipline),
        };
    }
};

// One colleague's pick on a shortlist entry.
struct EditorialInterest
{
    QUuid actorId;
    QString name;
    std::optional<bool> active; // absent counts as active

    // The name, followed by " (former)" for a colleague who left.
    QString displayName() const;

    static EditorialInterest read(const EditorialReader &reader);

    static EditorialInterest fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialInterest &, const EditorialInterest &) = default;

    template <typename R = EditorialInterest>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"actorId", &R::actorId),
            field(u"name", &R::name),
            field(u"active", &R::active),
        };
    }
};

// One person on the shortlist of one issue.
struct EditorialEntry
{
    QUuid id;
    QUuid issueId;
    qint64 revision = 0;
    bool archived = false;
    QString discipline;
    EditorialIdentity identity;
    QString suggestedName;
    QList<EditorialInterest> interests;
    std::optional<QUuid> referenceId;
    std::optional<QString> agencyLabel;
    std::optional<DeskPersonRepresentation> representation;
    std::optional<bool> representationResolved; // absent counts as false
    std::optional<QString> currentCity;
    bool mine = false;
    qint64 preferenceRevision = 0;

    // The current city when it differs (ignoring case) from the identity's city.
    std::optional<QString> distinctCurrentCity() const;

    static EditorialEntry read(const EditorialReader &reader);

    static EditorialEntry fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialEntry &, const EditorialEntry &) = default;

    template <typename R = EditorialEntry>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"issueId", &R::issueId),
            field(u"revision", &R::revision),
            field(u"archived", &R::archived),
            field(u"discipline", &R::discipline),
            field(u"identity", &R::identity),
            field(u"suggestedName", &R::suggestedName),
            field(u"interests", &R::interests),
            field(u"referenceId", &R::referenceId),
            field(u"agencyLabel", &R::agencyLabel),
            field(u"representation", &R::representation),
            field(u"representationResolved", &R::representationResolved),
            field(u"currentCity", &R::currentCity),
            field(u"mine", &R::mine),
            field(u"preferenceRevision", &R::preferenceRevision),
        };
    }
};

// One desk read: the access it was made under, the issues and the entries.
struct EditorialWorkspace
{
    EditorialAccess access;
    QList<EditorialIssue> issues;
    std::optional<QUuid> selectedIssueId;
    QList<EditorialEntry> entries;

    static EditorialWorkspace read(const EditorialReader &reader);

    static EditorialWorkspace fromJson(const FastJsonReader &reader);
    // orvo_tovel_get_editorial_workspace answers null for no workspace.
    static std::optional<EditorialWorkspace> decodeOptional(QByteArrayView body);
    // A whole answer on the fast path (its keys through the editorial rule).
    static EditorialWorkspace decode(QByteArrayView body);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialWorkspace &, const EditorialWorkspace &) = default;

    template <typename R = EditorialWorkspace>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"access", &R::access),
            field(u"issues", &R::issues),
            field(u"selectedIssueId", &R::selectedIssueId),
            field(u"entries", &R::entries),
        };
    }
};

// A colleague of the workspace as the desk lists them (not comparable).
struct EditorialColleague
{
    QUuid id;
    QString name;
    QString role;
    bool tovelAccess = false;
    QString level;

    static EditorialColleague read(const EditorialReader &reader);

    static EditorialColleague fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;

    template <typename R = EditorialColleague>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"name", &R::name),
            field(u"role", &R::role),
            field(u"tovelAccess", &R::tovelAccess),
            field(u"level", &R::level),
        };
    }
};

// One city of the workspace's city list; identified by its slug.
struct EditorialCity
{
    QString slug;
    QString name;
    QString countryCode;

    const QString &id() const noexcept { return slug; }
    static EditorialCity read(const EditorialReader &reader);
    static EditorialCity fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialCity &, const EditorialCity &) = default;

    template <typename R = EditorialCity>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"slug", &R::slug),
            field(u"name", &R::name),
            field(u"countryCode", &R::countryCode),
        };
    }
};

// The last shortlist removal that may still be undone (memory only).
struct EditorialRemoval
{
    QUuid entryId;
    QUuid issueId;
    QString name;
    QString issueName; // "this Issue" when the issue was not loaded
    qint64 revision = 0;

    friend bool operator==(const EditorialRemoval &, const EditorialRemoval &) = default;
};

} // namespace orvo
