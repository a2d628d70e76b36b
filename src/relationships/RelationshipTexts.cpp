/*
 * Turns relationship records that are already filled in into display texts, reduced Directory
 * copies and match answers. The record methods here only read their record and return new values
 * or a pointer into it. History titles take the longest path: the event's "changes" value is
 * narrowed to its "after" and "before" objects, these are compared key by key, and the differing
 * keys choose the wording of an opportunity edit. Other event types go through lookup tables, an
 * agency table first and then a general one. Codes the tables don't know fall back to a generic
 * label or to the event's own title.
 */
#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvo {

namespace {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QString &relationshipTextsMiddleDot()
{
    static const QString separator = QStringLiteral(" \u00B7 ");
    return separator;
}

// Hands back a copy of the member. A key that is present but holds null still gives a value; only
// a missing key or a non-object gives nothing.
std::optional<EditorialJSON> relationshipTextsMember(const EditorialJSON &object, const QString &key)
{
    if (object.kind() != EditorialJSON::Kind::Object)
        return std::nullopt;
    const EditorialJSON::Object members = object.toObject();
    const auto it = members.constFind(key);
    if (it == members.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

// The payload is taken by value, so the caller's object keeps its content and only the returned
// one carries the key.
EditorialJSON::Object TovelOrganisationKind::applied(EditorialJSON::Object payload) const
{
    if (m_value == Value::agency)
        payload.insert(QStringLiteral("organisation_kind"), EditorialJSON::string(QStringLiteral("creative_agency")));
    return payload;
}

QString TovelBrandAssociation::associationLabel() const
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("works_for"), QStringLiteral("Works for")},
        {QStringLiteral("represents"), QStringLiteral("Represents")},
        {QStringLiteral("represented_by"), QStringLiteral("Represented by")},
        {QStringLiteral("associated_with"), QStringLiteral("Associated with")},
    };
    // An unknown or empty code still gets a label, so summary() always has a first part.
    return labels.value(association, QStringLiteral("Association"));
}

QString TovelBrandAssociation::roleText() const
{
    // An "associated_with" link shows the identity's own role line even when it has a role title.
    // Other links use that line only when their title is empty.
    if (association != QLatin1String("associated_with") && !roleTitle.isEmpty())
        return roleTitle;
    return identity.roleLine();
}

QString TovelBrandAssociation::summary() const
{
    QStringList parts{associationLabel()};
    if (association == QLatin1String("associated_with")) {
        parts.append(identity.roleLine());
    } else {
        parts.append(roleTitle);
        parts.append(scope);
    }
    // A null QString equals an empty one in Qt, so this drops every empty part. It must run before
    // the join, or separators would stand beside nothing: "works_for" with title "Editor" and no
    // scope gives "Works for · Editor".
    parts.removeAll(QString());
    return parts.join(relationshipTextsMiddleDot());
}

bool TovelBrandAssociation::matches(const EditorialIdentity &person) const
{
    // Differing contact ids do not settle the answer: the check goes on to the member ids, so a
    // link with another contact id but the same member id still matches.
    if (person.contactId && contactId && *contactId == *person.contactId)
        return true;
    if (person.memberId)
        return memberId && *memberId == *person.memberId;
    return false;
}

QList<TovelBrandAssociation> TovelBrandAssociation::directoryCopies(const QList<TovelBrandAssociation> &links)
{
    QList<TovelBrandAssociation> copies;
    for (const TovelBrandAssociation &link : links) {
        if (link.ended)
            continue;
        // Starts from a full copy and clears what must not be kept, so a field added to the struct
        // is carried along unless it is cleared here too.
        TovelBrandAssociation copy = link;
        copy.scope.clear();
        copy.provenance.clear();
        copy.identity = link.identity.directoryCopy();
        copies.append(copy);
    }
    return copies;
}

QList<TovelBrand> TovelBrand::directoryCopies(const QList<TovelBrand> &organisations)
{
    QList<TovelBrand> copies;
    copies.reserve(organisations.size());
    for (const TovelBrand &organisation : organisations) {
        // Starts from a blank record, the reverse of the link copies: a new field stays out until
        // it is copied here. Website, Instagram and the partner flag remain absent.
        TovelBrand copy;
        copy.id = organisation.id;
        copy.name = organisation.name;
        copy.revision = organisation.revision;
        copy.archived = organisation.archived;
        copies.append(copy);
    }
    return copies;
}

std::optional<QString> TovelContinuingRelationship::tier() const
{
    // " t2 " becomes "T2" and is accepted; "Tier 2" becomes "TIER 2" and gives no tier.
    const QString tier = classification.trimmed().toUpper();
    if (tier == QLatin1String("T1") || tier == QLatin1String("T2") || tier == QLatin1String("T3"))
        return tier;
    return std::nullopt;
}

QString TovelRelationshipWorkspace::displayName(const TovelContinuingRelationship &relationship) const
{
    // A brand id that is not found in `brands` falls through to the identity. Agencies are not
    // searched.
    if (relationship.brandId) {
        const auto brand = std::find_if(brands.begin(), brands.end(),
                                        [&](const TovelBrand &b) { return b.id == *relationship.brandId; });
        if (brand != brands.end())
            return brand->name;
    }
    if (relationship.identity)
        return relationship.identity->name;
    return QStringLiteral("Identity unavailable");
}

const TovelOpportunity *TovelRelationshipWorkspace::findOpportunity(const QUuid &id) const
{
    const auto found = std::find_if(opportunities.begin(), opportunities.end(),
                                    [&id](const TovelOpportunity &opportunity) { return opportunity.id == id; });
    // The pointer leads into this workspace's own list, so it must not be used after that list
    // changes or the workspace is gone.
    return found != opportunities.end() ? &*found : nullptr;
}

std::optional<QString> TovelOpportunity::openNextAction() const
{
    // Comparing with true matters: an absent flag compares unequal and counts as open, as does
    // false. Testing the optional alone would hide steps explicitly marked not completed.
    if (nextStepCompleted == true || nextAction.isEmpty())
        return std::nullopt;
    return nextAction;
}

EditorialJSON TovelOpportunity::nextStepSnapshot() const
{
    EditorialJSON::Object snapshot;
    snapshot.insert(QStringLiteral("next_action"), EditorialJSON::string(nextAction));
    // Here the test is for presence, so a stored false is written as false and only an absent flag
    // becomes null.
    snapshot.insert(QStringLiteral("next_step_completed"),
                    nextStepCompleted ? EditorialJSON::boolean(*nextStepCompleted) : EditorialJSON::null());
    return EditorialJSON::object(snapshot);
}

namespace {

// The members of an object value's object member, read in place; null where
// either is no object.
const EditorialJSON::Object *relationshipTextsObjectMember(const EditorialJSON &value, const QString &key)
{
    const EditorialJSON::Object *members = value.objectMembers();
    if (!members)
        return nullptr;
    const auto it = members->constFind(key);
    return it == members->constEnd() ? nullptr : it->objectMembers();
}

// Whether `key` with `value` in "after" differs from "before" (none: an
// empty "before").
bool relationshipTextsChanged(const EditorialJSON::Object *before, const QString &key, const EditorialJSON &value)
{
    // With no "before" object, each key in "after" counts as changed.
    if (!before)
        return true;
    const auto old = before->constFind(key);
    // A key new in "after" counts as changed even when its value is null.
    return old == before->constEnd() || !(*old == value);
}

} // namespace

// Walks "after" only, so a key that was dropped from it is not reported. With before {stage: a,
// title: x} and after {stage: b, summary: s} the result is summary, stage in sorted order:
// "stage", "summary".
QStringList TovelRelationshipEvent::changedFields() const
{
    const EditorialJSON::Object *after = relationshipTextsObjectMember(changes, QStringLiteral("after"));
    if (!after)
        return {};
    const EditorialJSON::Object *before = relationshipTextsObjectMember(changes, QStringLiteral("before"));
    QStringList changed;
    for (auto it = after->constBegin(); it != after->constEnd(); ++it) {
        if (relationshipTextsChanged(before, it.key(), it.value()))
            changed.append(it.key());
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

bool TovelRelationshipEvent::changesField(const QString &field) const
{
    const EditorialJSON::Object *after = relationshipTextsObjectMember(changes, QStringLiteral("after"));
    if (!after)
        return false;
    const auto value = after->constFind(field);
    // Uses the same comparison as changedFields(), so the two agree. "before" is looked up only
    // once the field is known to be in "after".
    return value != after->constEnd()
        && relationshipTextsChanged(relationshipTextsObjectMember(changes, QStringLiteral("before")), field, *value);
}

QString TovelRelationshipEvent::historyTitle() const
{
    if (eventType == QLatin1String("opportunity_edit")) {
        const QStringList fields = changedFields();
        const QSet<QString> changed(fields.begin(), fields.end());
        // True when no changed key lies outside the set, which also holds for no changes at all.
        // That is why each use also requires one particular key.
        const auto within = [&](std::initializer_list<const char *> set) {
            return std::all_of(changed.begin(), changed.end(), [&](const QString &key) {
                return std::any_of(set.begin(), set.end(), [&](const char *name) { return key == QLatin1String(name); });
            });
        };
        // Changes to next_action, due_date and revision give this title. With only due_date and
        // revision the set fits but next_action is missing, so the next test decides. A changed
        // summary breaks both sets.
        if (within({"next_action", "action_owner_id", "due_date", "revision"}) && changed.contains(QStringLiteral("next_action")))
            return QStringLiteral("Next action updated");
        if (within({"due_date", "revision"}) && changed.contains(QStringLiteral("due_date")))
            return QStringLiteral("Due date updated");
        // From here the first hit wins, whatever else changed: summary together with stage reads
        // as a proposal update.
        if (changed.contains(QStringLiteral("summary")))
            return QStringLiteral("Proposal updated");
        if (changed.contains(QStringLiteral("stage")))
            return QStringLiteral("Opportunity stage updated");
        if (changed.contains(QStringLiteral("owner_id")))
            return QStringLiteral("Opportunity owner updated");
        if (changed.contains(QStringLiteral("contact_association_id"))
            || changed.contains(QStringLiteral("representative_id")))
            return QStringLiteral("Professional contact updated");
        // Also reached when nothing changed or only action_owner_id did.
        return QStringLiteral("Opportunity details updated");
    }

    const std::optional<EditorialJSON> after = relationshipTextsMember(changes, QStringLiteral("after"));
    const std::optional<EditorialJSON> kind =
        after ? relationshipTextsMember(*after, QStringLiteral("organisation_kind")) : std::nullopt;
    // Agencies share the "brand_" event types, so the kind recorded in "after" picks the wording.
    // Agency events outside this small table, such as "association_add", go on to the general one.
    if (kind && *kind == EditorialJSON::string(QStringLiteral("creative_agency"))) {
        static const QHash<QString, QString> agencyTitles{
            {QStringLiteral("brand_create"), QStringLiteral("Agency added")},
            {QStringLiteral("brand_edit"), QStringLiteral("Agency details updated")},
            {QStringLiteral("brand_archive"), QStringLiteral("Agency archived")},
            {QStringLiteral("brand_restore"), QStringLiteral("Agency restored")},
        };
        if (const auto it = agencyTitles.constFind(eventType); it != agencyTitles.constEnd())
            return *it;
    }

    static const QHash<QString, QString> titles{
        {QStringLiteral("brand_create"), QStringLiteral("Brand added")},
        {QStringLiteral("brand_edit"), QStringLiteral("Brand details updated")},
        {QStringLiteral("brand_archive"), QStringLiteral("Brand archived")},
        {QStringLiteral("brand_restore"), QStringLiteral("Brand restored")},
        {QStringLiteral("association_add"), QStringLiteral("Contact associated")},
        {QStringLiteral("association_end"), QStringLiteral("Contact association ended")},
        {QStringLiteral("association_restore"), QStringLiteral("Contact association restored")},
        {QStringLiteral("relationship_create"), QStringLiteral("Relationship opened")},
        {QStringLiteral("relationship_edit"), QStringLiteral("Classification updated")},
        {QStringLiteral("relationship_archive"), QStringLiteral("Relationship archived")},
        {QStringLiteral("relationship_restore"), QStringLiteral("Relationship restored")},
        {QStringLiteral("opportunity_create"), QStringLiteral("Opportunity opened")},
        {QStringLiteral("opportunity_archive"), QStringLiteral("Opportunity archived")},
        {QStringLiteral("opportunity_restore"), QStringLiteral("Opportunity restored")},
        {QStringLiteral("issue_link"), QStringLiteral("Issue linked")},
        {QStringLiteral("issue_unlink"), QStringLiteral("Issue unlinked")},
        {QStringLiteral("story_link"), QStringLiteral("Story linked")},
        {QStringLiteral("story_unlink"), QStringLiteral("Story unlinked")},
        {QStringLiteral("develop_story"), QStringLiteral("Story developed")},
        {QStringLiteral("representative_add"), QStringLiteral("Representative associated")},
        {QStringLiteral("representative_end"), QStringLiteral("Representative association ended")},
        {QStringLiteral("representative_restore"), QStringLiteral("Representative association restored")},
        {QStringLiteral("talent_save_directory"), QStringLiteral("Talent saved in Directory")},
        {QStringLiteral("talent_link_directory"), QStringLiteral("Talent linked to Directory")},
    };
    // An unknown event type shows the title stored with the event, which may be empty.
    return titles.value(eventType, title);
}

bool TovelRelationshipEvent::concernsOpportunity(const QUuid &opportunity) const
{
    return opportunityId && *opportunityId == opportunity;
}

bool TovelRelationshipEvent::concernsRelationship(const std::optional<QUuid> &relationship,
                                                  const std::optional<QUuid> &brand) const
{
    // An event tied to an opportunity is left to concernsOpportunity(), even if it also names the
    // relationship.
    if (opportunityId)
        return false;
    // A relationship id on the event decides alone; when it differs, a matching brand does not
    // help.
    if (relationshipId)
        return relationship && *relationship == *relationshipId;
    // Both sides must be present: comparing the optionals directly would make two absent ids
    // equal.
    return brandId && brand && *brand == *brandId;
}

} // namespace orvo
