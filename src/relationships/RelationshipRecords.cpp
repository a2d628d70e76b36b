/*
 * Maps the relationship records to and from JSON and answers a few lookups on them. Each record
 * lists its keys and members in wireFields, the coding macros turn those lists into readers and
 * writers, and the readAnswer methods decode service answers with them. Saved copies take the
 * JsonReader route through fromSavedCopy instead, and directoryCopy makes the reduced workspace
 * that the Directory stores. TovelOrganisationKind converts between kind texts and values, and
 * TovelDirectoryTarget searches a workspace for a person's identity.
 */
#include "relationships/RelationshipRecords.h"

#include "editorial/EditorialReader.h"
#include "platform/json/FastJsonReader.h"
#include "editorial/EditorialWire.h"
#include "platform/json/WireRecord.h"

#include <QJsonArray>

#include <algorithm>
#include <string>
#include <string_view>

namespace orvo {

using wire::field;

// Each field pairs a JSON key with the member it fills, so a member left out of a tuple is neither
// read nor written. tenantId and actorId are also what snapshotAccess reads to tell whose saved
// copy it holds, so a renamed key would no longer fit copies already stored.
auto TovelRelationshipAccess::wireFields()
{
    using R = TovelRelationshipAccess;
    return std::tuple{field(u"tenantId", &R::tenantId),
                      field(u"actorId", &R::actorId),
                      field(u"actorName", &R::actorName),
                      field(u"canRead", &R::canRead),
                      field(u"directoryCanWrite", &R::directoryCanWrite),
                      field(u"editorialCanRead", &R::editorialCanRead),
                      field(u"editorialCanWrite", &R::editorialCanWrite)};
}

// One shape serves brands and agencies: directoryCopy reduces both lists through TovelBrand.
auto TovelBrand::wireFields()
{
    using R = TovelBrand;
    return std::tuple{field(u"annualPartner", &R::annualPartner), field(u"id", &R::id),
                      field(u"name", &R::name),                   field(u"website", &R::website),
                      field(u"instagram", &R::instagram),         field(u"revision", &R::revision),
                      field(u"archived", &R::archived)};
}

// Used for brand links and agency links alike. identity carries what TovelDirectoryTarget::matches
// checks, so without that key a linked person could not be found through these lists.
auto TovelBrandAssociation::wireFields()
{
    using R = TovelBrandAssociation;
    return std::tuple{field(u"id", &R::id),
                      field(u"brandId", &R::brandId),
                      field(u"contactId", &R::contactId),
                      field(u"memberId", &R::memberId),
                      field(u"kind", &R::kind),
                      field(u"association", &R::association),
                      field(u"roleTitle", &R::roleTitle),
                      field(u"scope", &R::scope),
                      field(u"provenance", &R::provenance),
                      field(u"revision", &R::revision),
                      field(u"ended", &R::ended),
                      field(u"identity", &R::identity)};
}

// revision guards relationship_edit in apply, which changes the classification and then raises the
// number by one. identity can be absent here, unlike in the link records, so readers must test it
// before use.
auto TovelContinuingRelationship::wireFields()
{
    using R = TovelContinuingRelationship;
    return std::tuple{field(u"id", &R::id),
                      field(u"kind", &R::kind),
                      field(u"brandId", &R::brandId),
                      field(u"referenceId", &R::referenceId),
                      field(u"archived", &R::archived),
                      field(u"classification", &R::classification),
                      field(u"revision", &R::revision),
                      field(u"identity", &R::identity)};
}

auto TovelRepresentative::wireFields()
{
    using R = TovelRepresentative;
    return std::tuple{field(u"id", &R::id),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"agencyId", &R::agencyId),
                      field(u"capacity", &R::capacity),
                      field(u"scope", &R::scope),
                      field(u"provenance", &R::provenance),
                      field(u"revision", &R::revision),
                      field(u"ended", &R::ended),
                      field(u"identity", &R::identity)};
}

// nextAction and nextStepCompleted belong together: apply clears the flag when the wording
// changes. revision covers the whole record, so an applied change to one field makes a mutation
// prepared against the old number miss, whichever field that one is about.
auto TovelOpportunity::wireFields()
{
    using R = TovelOpportunity;
    return std::tuple{field(u"nextStepCompleted", &R::nextStepCompleted),
                      field(u"targetSlot", &R::targetSlot),
                      field(u"brandTieIn", &R::brandTieIn),
                      field(u"id", &R::id),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"title", &R::title),
                      field(u"summary", &R::summary),
                      field(u"stage", &R::stage),
                      field(u"ownerId", &R::ownerId),
                      field(u"nextAction", &R::nextAction),
                      field(u"actionOwnerId", &R::actionOwnerId),
                      field(u"dueDate", &R::dueDate),
                      field(u"outcome", &R::outcome),
                      field(u"contactAssociationId", &R::contactAssociationId),
                      field(u"representativeId", &R::representativeId),
                      field(u"revision", &R::revision),
                      field(u"archived", &R::archived),
                      field(u"issueIds", &R::issueIds),
                      field(u"storyIds", &R::storyIds)};
}

// changes holds free-form JSON whose inner keys, such as before, after and next_action, are looked
// up by their wire spelling, while the fields listed here are matched by name. createdAt stays
// text and is parsed when a row is shown.
auto TovelRelationshipEvent::wireFields()
{
    using R = TovelRelationshipEvent;
    return std::tuple{field(u"id", &R::id),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"opportunityId", &R::opportunityId),
                      field(u"brandId", &R::brandId),
                      field(u"eventType", &R::eventType),
                      field(u"title", &R::title),
                      field(u"detail", &R::detail),
                      field(u"actorName", &R::actorName),
                      field(u"statementSource", &R::statementSource),
                      field(u"statementIdentity", &R::statementIdentity),
                      field(u"supersedes", &R::supersedes),
                      field(u"contextIssues", &R::contextIssues),
                      field(u"contextStories", &R::contextStories),
                      field(u"changes", &R::changes),
                      field(u"createdAt", &R::createdAt),
                      field(u"actorId", &R::actorId),
                      field(u"noteRevision", &R::noteRevision)};
}

auto TovelAgencyContact::wireFields()
{
    using R = TovelAgencyContact;
    return std::tuple{field(u"id", &R::id), field(u"agencyId", &R::agencyId), field(u"capacity", &R::capacity),
                      field(u"identity", &R::identity)};
}

auto TovelAgencyTalent::wireFields()
{
    using R = TovelAgencyTalent;
    return std::tuple{field(u"id", &R::id),
                      field(u"agencyId", &R::agencyId),
                      field(u"referenceId", &R::referenceId),
                      field(u"capacity", &R::capacity),
                      field(u"identity", &R::identity),
                      field(u"agent", &R::agent),
                      field(u"associationId", &R::associationId),
                      field(u"revision", &R::revision)};
}

// agencyTalent may be absent as a whole, which differs from an empty list, so readers test it
// before looping. events must stay newest first, since apply prepends to it and completedNextSteps
// walks it backwards.
auto TovelRelationshipWorkspace::wireFields()
{
    using R = TovelRelationshipWorkspace;
    return std::tuple{field(u"agencyTalent", &R::agencyTalent),
                      field(u"generalUpdates", &R::generalUpdates),
                      field(u"contactLinkCreation", &R::contactLinkCreation),
                      field(u"leadControlsVersion", &R::leadControlsVersion),
                      field(u"issues", &R::issues),
                      field(u"agencies", &R::agencies),
                      field(u"agencyAssociations", &R::agencyAssociations),
                      field(u"agencyContacts", &R::agencyContacts),
                      field(u"access", &R::access),
                      field(u"brands", &R::brands),
                      field(u"associations", &R::associations),
                      field(u"relationships", &R::relationships),
                      field(u"representatives", &R::representatives),
                      field(u"opportunities", &R::opportunities),
                      field(u"events", &R::events)};
}

// Carries ids alone, no revisions or records, so a reader that needs the new state must get it
// elsewhere.
auto TovelRelationshipReceipt::wireFields()
{
    using R = TovelRelationshipReceipt;
    return std::tuple{field(u"contactId", &R::contactId),
                      field(u"operationId", &R::operationId),
                      field(u"entityId", &R::entityId),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"opportunityId", &R::opportunityId),
                      field(u"brandId", &R::brandId),
                      field(u"storyId", &R::storyId),
                      field(u"eventId", &R::eventId)};
}

auto TovelRelationshipOperation::wireFields()
{
    using R = TovelRelationshipOperation;
    return std::tuple{field(u"state", &R::state), field(u"response", &R::response)};
}

// These lines must stay below the wireFields bodies: an auto return type is deduced from the body,
// and a use before that does not compile. The receipt and the operation get decoding alone, so
// they have no writer.
ORVO_WIRE_DEFINE_CODING(TovelRelationshipAccess)
ORVO_WIRE_DEFINE_CODING(TovelBrand)
ORVO_WIRE_DEFINE_CODING(TovelBrandAssociation)
ORVO_WIRE_DEFINE_CODING(TovelContinuingRelationship)
ORVO_WIRE_DEFINE_CODING(TovelRepresentative)
ORVO_WIRE_DEFINE_CODING(TovelOpportunity)
ORVO_WIRE_DEFINE_CODING(TovelRelationshipEvent)
ORVO_WIRE_DEFINE_CODING(TovelAgencyContact)
ORVO_WIRE_DEFINE_CODING(TovelAgencyTalent)
ORVO_WIRE_DEFINE_CODING(TovelRelationshipWorkspace)
ORVO_WIRE_DEFINE_DECODING(TovelRelationshipReceipt)
ORVO_WIRE_DEFINE_DECODING(TovelRelationshipOperation)

namespace {

// An answer with every object key known by its field name, at every level
// but inside a history entry's changes, which keep their keys as sent (they
// are read as free-form values). Read on the fast path: the workspace is the
// one large answer, thousands of leads and history entries.
template <typename Record>
Record readRelationshipAnswer(QByteArrayView body)
{
    return wire::decodeEditorialAnswer<Record>(body);
}

} // namespace

TovelRelationshipWorkspace TovelRelationshipWorkspace::readAnswer(QByteArrayView body)
{
    return readRelationshipAnswer<TovelRelationshipWorkspace>(body);
}

TovelRelationshipWorkspace TovelRelationshipWorkspace::fromSavedCopy(const QJsonObject &object)
{
    // A saved copy is a QJsonObject already, so it is read through JsonReader rather than from
    // bytes. A copy that does not fit throws JsonError, which adoptSnapshot turns into false.
    return fromJson(JsonReader(object));
}

TovelRelationshipReceipt TovelRelationshipReceipt::readAnswer(QByteArrayView body)
{
    return readRelationshipAnswer<TovelRelationshipReceipt>(body);
}

TovelRelationshipOperation TovelRelationshipOperation::readAnswer(QByteArrayView body)
{
    return readRelationshipAnswer<TovelRelationshipOperation>(body);
}

TovelRelationshipWorkspace TovelRelationshipWorkspace::directoryCopy() const
{
    // Starts from a new workspace and copies five members, so relationships, representatives,
    // opportunities, events and the rest are left at their initial values. A member added to the
    // workspace stays out of the Directory's cache until it is copied here.
    TovelRelationshipWorkspace copy;
    copy.access = access;
    copy.agencies = TovelBrand::directoryCopies(agencies);
    copy.brands = TovelBrand::directoryCopies(brands);
    copy.agencyAssociations = TovelBrandAssociation::directoryCopies(agencyAssociations);
    copy.associations = TovelBrandAssociation::directoryCopies(associations);
    return copy;
}

std::optional<TovelOrganisationKind> TovelOrganisationKind::fromText(const QString &text)
{
    // The match is exact and case-sensitive, so "Brand" is unknown. An unknown text gives none
    // rather than a default kind, and the caller decides what that means.
    if (text == QLatin1String("brand"))
        return brand();
    if (text == QLatin1String("creative_agency"))
        return agency();
    return std::nullopt;
}

QString TovelOrganisationKind::text() const
{
    // Gives the spelling fromText accepts, so a kind survives the round trip: agency writes
    // "creative_agency", which reads back as agency.
    return m_value == Value::agency ? QStringLiteral("creative_agency") : QStringLiteral("brand");
}

size_t qHash(TovelOrganisationKind kind, size_t seed) noexcept
{
    // The leading :: is needed: inside orvo this overload hides Qt's own qHash for int.
    return ::qHash(static_cast<int>(kind.value()), seed);
}

bool TovelDirectoryTarget::matches(const EditorialIdentity &identity) const
{
    // An identity that is not available or not in the Directory matches no target, even when its
    // ids agree.
    if (identity.state != QLatin1String("available") || identity.inDirectory != true)
        return false;
    // contactId decides alone when it is set: a target with contact A and member M does not match
    // an identity with contact B and member M.
    if (contactId)
        return identity.contactId == contactId;
    // A target without any id names nobody.
    return memberId && identity.memberId == memberId;
}

// First match wins, in a fixed order: brand links, agency links, agency contacts, representatives,
// relationships, agency talent. Someone listed in several places is shown by the earliest, so
// reordering the loops can change which identity is returned. The result is a copy and stays valid
// after the workspace is replaced.
std::optional<EditorialIdentity>
TovelDirectoryTarget::identity(const std::optional<TovelRelationshipWorkspace> &workspace) const
{
    if (!workspace)
        return std::nullopt;
    for (const auto &link : workspace->associations)
        if (matches(link.identity))
            return link.identity;
    for (const auto &link : workspace->agencyAssociations)
        if (matches(link.identity))
            return link.identity;
    for (const auto &contact : workspace->agencyContacts)
        if (matches(contact.identity))
            return contact.identity;
    for (const auto &representative : workspace->representatives)
        if (matches(representative.identity))
            return representative.identity;
    // The optional is tested first, since dereferencing an empty one is undefined.
    for (const auto &relationship : workspace->relationships)
        if (relationship.identity && matches(*relationship.identity))
            return relationship.identity;
    if (workspace->agencyTalent)
        for (const auto &talent : *workspace->agencyTalent)
            if (matches(talent.identity))
                return talent.identity;
    return std::nullopt;
}

} // namespace orvo
