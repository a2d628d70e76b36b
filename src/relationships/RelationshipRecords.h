#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialIssue.h"
#include "editorial/EditorialJSON.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;
struct EditorialMutation;

// The relationship workspace as one read answers it, and the records inside.
// Each record lists its fields once (wireFields(), defined where the records
// are coded) under their camelCase names. The backend's answers are read with
// their snake_case keys known by those names (readAnswer); the saved copies
// use the field names as they are and are read back without any conversion.
// Optional fields are std::optional: a missing key or null is absent, and an
// absent value is left out when written. UUIDs read in either case and are
// written upper case.

// Brand ("brand") or creative agency ("creative_agency").
class TovelOrganisationKind
{
public:
    enum class Value { brand, agency };

    static TovelOrganisationKind brand() { return TovelOrganisationKind(Value::brand); }
    static TovelOrganisationKind agency() { return TovelOrganisationKind(Value::agency); }
    // Exactly "brand" or "creative_agency" (case-sensitive); nothing otherwise.
    static std::optional<TovelOrganisationKind> fromText(const QString &text);

    Value value() const noexcept { return m_value; }
    QString text() const;
    // An agency's action payload gets "organisation_kind": "creative_agency"
    // (replacing what the key held); a brand's payload is returned unchanged.
    EditorialJSON::Object applied(EditorialJSON::Object payload) const;

    friend bool operator==(TovelOrganisationKind, TovelOrganisationKind) = default;

private:
    explicit TovelOrganisationKind(Value value) : m_value(value) {}
    Value m_value;
};

size_t qHash(TovelOrganisationKind kind, size_t seed = 0) noexcept;

struct TovelRelationshipAccess
{
    QUuid tenantId;
    QUuid actorId;
    QString actorName;
    bool canRead = false;
    bool directoryCanWrite = false;
    bool editorialCanRead = false;
    bool editorialCanWrite = false;

    static auto wireFields();
    static TovelRelationshipAccess fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelRelationshipAccess &, const TovelRelationshipAccess &) = default;
};

// A brand (in `brands`) or a creative agency (in `agencies`).
struct TovelBrand
{
    std::optional<bool> annualPartner;
    QUuid id;
    QString name;
    std::optional<QString> website;
    std::optional<QString> instagram;
    qint64 revision = 0;
    bool archived = false;

    // The copies the Directory keeps in its read cache: every organisation,
    // archived ones too, with only id, name, revision and archived.
    static QList<TovelBrand> directoryCopies(const QList<TovelBrand> &organisations);

    static auto wireFields();
    static TovelBrand fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelBrand &, const TovelBrand &) = default;
};

// A person linked to an organisation.
struct TovelBrandAssociation
{
    QUuid id;
    QUuid brandId;
    std::optional<QUuid> contactId;
    std::optional<QUuid> memberId;
    QString kind;
    QString association;
    QString roleTitle;
    QString scope;
    QString provenance;
    qint64 revision = 0;
    bool ended = false;
    EditorialIdentity identity;

    QString associationLabel() const;
    QString roleText() const;
    QString summary() const;
    // The same contact id, else (with a member id on the identity) the same
    // member id; two absent ids never match.
    bool matches(const EditorialIdentity &person) const;
    // The links still in force, reduced to what the Directory keeps.
    static QList<TovelBrandAssociation> directoryCopies(const QList<TovelBrandAssociation> &links);

    static auto wireFields();
    static TovelBrandAssociation fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelBrandAssociation &, const TovelBrandAssociation &) = default;
};

// A standing relationship with a brand ("brand") or a talent ("talent").
struct TovelContinuingRelationship
{
    QUuid id;
    QString kind;
    std::optional<QUuid> brandId;
    std::optional<QUuid> referenceId;
    bool archived = false;
    QString classification;
    qint64 revision = 0;
    std::optional<EditorialIdentity> identity;

    // "T1", "T2" or "T3" from the classification, trimmed and upper-cased.
    std::optional<QString> tier() const;

    static auto wireFields();
    static TovelContinuingRelationship fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelContinuingRelationship &, const TovelContinuingRelationship &) = default;
};

struct TovelRepresentative
{
    QUuid id;
    QUuid relationshipId;
    std::optional<QUuid> agencyId;
    QString capacity;
    QString scope;
    QString provenance;
    qint64 revision = 0;
    bool ended = false;
    EditorialIdentity identity;

    static auto wireFields();
    static TovelRepresentative fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelRepresentative &, const TovelRepresentative &) = default;
};

// A lead within a relationship.
struct TovelOpportunity
{
    std::optional<bool> nextStepCompleted;
    std::optional<QString> targetSlot;
    std::optional<QString> brandTieIn;
    QUuid id;
    QUuid relationshipId;
    QString title;
    QString summary;
    QString stage;
    std::optional<QUuid> ownerId;
    QString nextAction; // empty: no next step
    std::optional<QUuid> actionOwnerId;
    std::optional<QString> dueDate; // "yyyy-MM-dd"
    std::optional<QString> outcome;
    std::optional<QUuid> contactAssociationId;
    std::optional<QUuid> representativeId;
    qint64 revision = 0;
    bool archived = false;
    QList<QUuid> issueIds;
    QList<QUuid> storyIds;

    // The next action while it is not completed and not empty.
    std::optional<QString> openNextAction() const;
    // {"next_action": text, "next_step_completed": bool or null}.
    EditorialJSON nextStepSnapshot() const;

    static auto wireFields();
    static TovelOpportunity fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelOpportunity &, const TovelOpportunity &) = default;
};

// One history entry of a relationship, an opportunity or an organisation.
struct TovelRelationshipEvent
{
    QUuid id;
    std::optional<QUuid> relationshipId;
    std::optional<QUuid> opportunityId;
    std::optional<QUuid> brandId;
    QString eventType;
    QString title;
    QString detail;
    QString actorName;
    QString statementSource;
    std::optional<EditorialIdentity> statementIdentity;
    std::optional<QUuid> supersedes;
    QList<QUuid> contextIssues;
    QList<QUuid> contextStories;
    EditorialJSON changes; // kept exactly as sent, inner keys unconverted
    QString createdAt;
    std::optional<QUuid> actorId;
    std::optional<qint64> noteRevision;

    // The keys of "after" that are new or differ from "before", sorted.
    QStringList changedFields() const;
    // Whether `field` is among changedFields(), without listing them.
    bool changesField(const QString &field) const;
    QString historyTitle() const;
    bool concernsOpportunity(const QUuid &opportunity) const;
    bool concernsRelationship(const std::optional<QUuid> &relationship, const std::optional<QUuid> &brand) const;

    static auto wireFields();
    static TovelRelationshipEvent fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelRelationshipEvent &, const TovelRelationshipEvent &) = default;
};

struct TovelAgencyContact
{
    QUuid id;
    QUuid agencyId;
    QString capacity;
    EditorialIdentity identity;

    static auto wireFields();
    static TovelAgencyContact fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelAgencyContact &, const TovelAgencyContact &) = default;
};

// A talent a creative agency represents, with the agent who handles them.
struct TovelAgencyTalent
{
    QUuid id;
    QUuid agencyId;
    QUuid referenceId;
    QString capacity;
    EditorialIdentity identity;
    EditorialIdentity agent;
    std::optional<QUuid> associationId;
    std::optional<qint64> revision;

    static auto wireFields();
    static TovelAgencyTalent fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelAgencyTalent &, const TovelAgencyTalent &) = default;
};

struct TovelRelationshipWorkspace
{
    std::optional<QList<TovelAgencyTalent>> agencyTalent; // absent differs from empty
    std::optional<bool> generalUpdates;
    std::optional<bool> contactLinkCreation;
    std::optional<qint64> leadControlsVersion;
    QList<EditorialIssue> issues;
    QList<TovelBrand> agencies;
    QList<TovelBrandAssociation> agencyAssociations;
    QList<TovelAgencyContact> agencyContacts;
    TovelRelationshipAccess access;
    QList<TovelBrand> brands;
    QList<TovelBrandAssociation> associations;
    QList<TovelContinuingRelationship> relationships;
    QList<TovelRepresentative> representatives;
    QList<TovelOpportunity> opportunities;
    QList<TovelRelationshipEvent> events; // newest first, as the backend orders them

    // The backend's answer: snake_case keys read as the field names at every
    // level but inside history changes. Throws JsonError; one bad element
    // fails all.
    static TovelRelationshipWorkspace readAnswer(QByteArrayView body);
    // The saved copy: field names only, no conversion.
    static TovelRelationshipWorkspace fromSavedCopy(const QJsonObject &object);
    QJsonObject toSavedCopy() const { return toJson(); }
    // What the Directory keeps: the organisations and links reduced, the
    // access, every other list empty and every optional value absent.
    TovelRelationshipWorkspace directoryCopy() const;

    // The brand's name, else the relationship's identity name, else
    // "Identity unavailable".
    QString displayName(const TovelContinuingRelationship &relationship) const;
    // The first opportunity with this id; null when the workspace holds none.
    const TovelOpportunity *findOpportunity(const QUuid &id) const;
    // Applies one pending operation locally (relationships, opportunities,
    // history); an operation that does not fit leaves the workspace as it is.
    void apply(const EditorialMutation &operation);

    static auto wireFields();
    static TovelRelationshipWorkspace fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const TovelRelationshipWorkspace &, const TovelRelationshipWorkspace &) = default;
};

// The Directory record a relationship view wants to open.
struct TovelDirectoryTarget
{
    std::optional<QUuid> contactId;
    std::optional<QUuid> memberId;

    // An available identity in the Directory with the target's contact id,
    // or (without one) its member id.
    bool matches(const EditorialIdentity &identity) const;
    // The first identity of the workspace the target names: brand links,
    // agency links, agency contacts, representatives, relationships, then
    // agency talent.
    std::optional<EditorialIdentity> identity(const std::optional<TovelRelationshipWorkspace> &workspace) const;

    friend bool operator==(const TovelDirectoryTarget &, const TovelDirectoryTarget &) = default;
};

// What a committed mutation touched.
struct TovelRelationshipReceipt
{
    std::optional<QUuid> contactId;
    QUuid operationId;
    QUuid entityId;
    std::optional<QUuid> relationshipId;
    std::optional<QUuid> opportunityId;
    std::optional<QUuid> brandId;
    std::optional<QUuid> storyId;
    QUuid eventId;

    static TovelRelationshipReceipt readAnswer(QByteArrayView body);

    static auto wireFields();
    static TovelRelationshipReceipt fromJson(const JsonReader &reader);
    friend bool operator==(const TovelRelationshipReceipt &, const TovelRelationshipReceipt &) = default;
};

// The answer of the operation check.
struct TovelRelationshipOperation
{
    QString state; // "committed" when applied
    std::optional<TovelRelationshipReceipt> response;

    static TovelRelationshipOperation readAnswer(QByteArrayView body);

    static auto wireFields();
    static TovelRelationshipOperation fromJson(const JsonReader &reader);
    friend bool operator==(const TovelRelationshipOperation &, const TovelRelationshipOperation &) = default;
};

} // namespace orvo
