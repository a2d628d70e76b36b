/*
 * Turns the story workspace's JSON into typed records and back, and works out from them whether a
 * story is commissioned, which stage label it shows and how its candidates are ordered. Bytes
 * enter through EditorialStoryWorkspace::decode, which hands the workspace's read function to the
 * reader; that function passes on the read function of each list's record type, and nested records
 * are reached the same way. The toJson methods walk the same tree outwards, mostly through
 * EditorialWriter. No state is shared between calls; what has to hold is that read and toJson
 * spell each key alike.
 */
#include "publishing/EditorialStoryRecords.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialWriter.h"

#include <algorithm>

namespace orvo {

EditorialCommission EditorialCommission::read(const EditorialReader &reader)
{
    // The record starts from its member defaults and is filled key by key, so a member added to
    // the struct but not here would keep its default, such as cycle 0.
    EditorialCommission out;
    out.id = reader.uuid(u"id");
    out.state = reader.string(u"state");
    out.cycle = reader.integer(u"cycle");
    out.revision = reader.integer(u"revision");
    out.actorName = reader.string(u"actorName");
    out.updatedAt = reader.string(u"updatedAt");
    return out;
}

QJsonObject EditorialCommission::toJson() const
{
    return EditorialWriter()
        .put("id", id)
        .put("state", state)
        .put("cycle", cycle)
        .put("revision", revision)
        .put("actorName", actorName)
        .put("updatedAt", updatedAt)
        .object();
}

EditorialBooking EditorialBooking::read(const EditorialReader &reader)
{
    EditorialBooking out;
    out.id = reader.uuid(u"id");
    out.state = reader.string(u"state");
    out.cycle = reader.integer(u"cycle");
    out.revision = reader.integer(u"revision");
    out.routeKey = reader.string(u"routeKey");
    out.actorName = reader.string(u"actorName");
    out.updatedAt = reader.string(u"updatedAt");
    // The member is a std::optional, so a booking without a warning can be told from one whose
    // warning is an empty text.
    out.routeWarning = reader.optionalString(u"routeWarning");
    return out;
}

QJsonObject EditorialBooking::toJson() const
{
    return EditorialWriter()
        .put("id", id)
        .put("state", state)
        .put("cycle", cycle)
        .put("revision", revision)
        .put("routeKey", routeKey)
        .put("actorName", actorName)
        .put("updatedAt", updatedAt)
        .put("routeWarning", routeWarning)
        .object();
}

EditorialContent EditorialContent::read(const EditorialReader &reader)
{
    EditorialContent out;
    out.text = reader.boolean(u"text");
    out.images = reader.boolean(u"images");
    // Both routes are read whatever the two flags say; images being false does not skip
    // imageRoute.
    out.textRoute = reader.string(u"textRoute");
    out.imageRoute = reader.string(u"imageRoute");
    return out;
}

QJsonObject EditorialContent::toJson() const
{
    return EditorialWriter()
        .put("text", text)
        .put("images", images)
        .put("textRoute", textRoute)
        .put("imageRoute", imageRoute)
        .object();
}

EditorialFormat EditorialFormat::read(const EditorialReader &reader)
{
    EditorialFormat out;
    out.id = reader.uuid(u"id");
    out.name = reader.string(u"name");
    // Passing the nested type's own read function keeps the content keys in one place; a story's
    // contentScope is read by the same function.
    out.content = reader.optionalRecord(u"content", &EditorialContent::read);
    out.revision = reader.integer(u"revision");
    return out;
}

QJsonObject EditorialFormat::toJson() const
{
    return EditorialWriter().put("id", id).put("name", name).put("content", content).put("revision", revision).object();
}

SharedShoot SharedShoot::read(const EditorialReader &reader)
{
    // Takes the whole object the reader stands on instead of asking for named keys, so keys this
    // code knows nothing about are carried along too.
    return SharedShoot{EditorialJSON::fromJsonObject(reader.json().json(), reader.path())};
}

QJsonObject SharedShoot::toJson() const
{
    // There is no fixed list of keys to put, so this converts the stored object directly instead
    // of going through EditorialWriter.
    return EditorialJSON::toJsonObject(fields);
}

bool EditorialStory::isCommissioned() const
{
    // The commission is tested before it is dereferenced, because reading through an empty
    // std::optional is undefined behaviour, so these terms must keep their order. A story without
    // a commission gives false, and so does an archived one whose commission is still
    // "commissioned".
    return !archived && stage != QStringLiteral("paused") && commission
           && commission->state == QStringLiteral("commissioned");
}

QString EditorialStory::stageLabel() const
{
    // Pausing is tested first and so hides the commission: stage "paused" with commission state
    // "commissioned" gives "Paused". The archived flag plays no part here, so an archived,
    // unpaused story with that commission is labelled "Commissioned" although isCommissioned()
    // returns false.
    if (stage == QStringLiteral("paused"))
        return QStringLiteral("Paused");
    if (commission && commission->state == QStringLiteral("commissioned"))
        return QStringLiteral("Commissioned");
    if (commission && commission->state == QStringLiteral("reversed"))
        return QStringLiteral("Commission reversed");
    // Takes in everything else: no commission at all, or a commission in a state other than the
    // two tested above. A state this code does not know therefore shows this label and raises no
    // error.
    return QStringLiteral("In development");
}

EditorialStory EditorialStory::read(const EditorialReader &reader)
{
    EditorialStory out;
    out.id = reader.uuid(u"id");
    out.tenantId = reader.uuid(u"tenantId");
    out.title = reader.string(u"title");
    out.conceptText = reader.string(u"concept");
    out.ownerId = reader.optionalUuid(u"ownerId");
    out.ownerName = reader.string(u"ownerName");
    out.ownerEligible = reader.boolean(u"ownerEligible");
    out.issueId = reader.optionalUuid(u"issueId");
    out.formatId = reader.optionalUuid(u"formatId");
    out.formatName = reader.optionalString(u"formatName");
    out.stage = reader.string(u"stage");
    out.archived = reader.boolean(u"archived");
    out.revision = reader.integer(u"revision");
    out.createdAt = reader.string(u"createdAt");
    out.contentScope = reader.optionalRecord(u"contentScope", &EditorialContent::read);
    out.formatRevision = reader.optionalInteger(u"formatRevision");
    out.scopeReason = reader.optionalString(u"scopeReason");
    // The result is an optional list, so code that loops over the shoots has to check that there
    // is a value first.
    out.shoots = reader.optionalRecords(u"shoots", &SharedShoot::read);
    out.commissioningAvailable = reader.optionalBoolean(u"commissioningAvailable");
    out.commission = reader.optionalRecord(u"commission", &EditorialCommission::read);
    out.isCover = reader.optionalBoolean(u"isCover");
    return out;
}

QJsonObject EditorialStory::toJson() const
{
    // Lists of records go through putRecords, here only shoots; contentScope and commission are
    // single records and use put like the plain values.
    return EditorialWriter()
        .put("id", id)
        .put("tenantId", tenantId)
        .put("title", title)
        .put("concept", conceptText)
        .put("ownerId", ownerId)
        .put("ownerName", ownerName)
        .put("ownerEligible", ownerEligible)
        .put("issueId", issueId)
        .put("formatId", formatId)
        .put("formatName", formatName)
        .put("stage", stage)
        .put("archived", archived)
        .put("revision", revision)
        .put("createdAt", createdAt)
        .put("contentScope", contentScope)
        .put("formatRevision", formatRevision)
        .put("scopeReason", scopeReason)
        .putRecords("shoots", shoots)
        .put("commissioningAvailable", commissioningAvailable)
        .put("commission", commission)
        .put("isCover", isCover)
        .object();
}

EditorialChoice EditorialChoice::read(const EditorialReader &reader)
{
    // A braced list is evaluated left to right and fills members in declaration order, so id is
    // read first and the two arguments must stay in the order the struct declares them.
    return EditorialChoice{reader.uuid(u"id"), reader.string(u"name")};
}

QJsonObject EditorialChoice::toJson() const
{
    return EditorialWriter().put("id", id).put("name", name).object();
}

EditorialCandidate EditorialCandidate::read(const EditorialReader &reader)
{
    EditorialCandidate out;
    out.id = reader.uuid(u"id");
    out.storyId = reader.uuid(u"storyId");
    out.referenceId = reader.uuid(u"referenceId");
    out.roleKey = reader.string(u"roleKey");
    out.consideration = reader.string(u"consideration");
    out.selected = reader.boolean(u"selected");
    out.removed = reader.boolean(u"removed");
    out.revision = reader.integer(u"revision");
    // The identity is read with record and not optionalRecord: a candidate is expected to have
    // one, while its booking may be empty.
    out.identity = reader.record(u"identity", &EditorialIdentity::read);
    out.bookingAvailable = reader.optionalBoolean(u"bookingAvailable");
    out.booking = reader.optionalRecord(u"booking", &EditorialBooking::read);
    return out;
}

QJsonObject EditorialCandidate::toJson() const
{
    return EditorialWriter()
        .put("id", id)
        .put("storyId", storyId)
        .put("referenceId", referenceId)
        .put("roleKey", roleKey)
        .put("consideration", consideration)
        .put("selected", selected)
        .put("removed", removed)
        .put("revision", revision)
        .put("identity", identity)
        .put("bookingAvailable", bookingAvailable)
        .put("booking", booking)
        .object();
}

EditorialOutput EditorialOutput::read(const EditorialReader &reader)
{
    EditorialOutput out;
    out.id = reader.uuid(u"id");
    out.storyId = reader.uuid(u"storyId");
    out.title = reader.string(u"title");
    out.purpose = reader.string(u"purpose");
    out.destinationIssueId = reader.optionalUuid(u"destinationIssueId");
    out.archived = reader.boolean(u"archived");
    out.revision = reader.integer(u"revision");
    out.appearanceRole = reader.optionalString(u"appearanceRole");
    return out;
}

QJsonObject EditorialOutput::toJson() const
{
    return EditorialWriter()
        .put("id", id)
        .put("storyId", storyId)
        .put("title", title)
        .put("purpose", purpose)
        .put("destinationIssueId", destinationIssueId)
        .put("archived", archived)
        .put("revision", revision)
        .put("appearanceRole", appearanceRole)
        .object();
}

EditorialStoryHistory EditorialStoryHistory::read(const EditorialReader &reader)
{
    EditorialStoryHistory out;
    out.id = reader.integer(u"id");
    out.objectId = reader.uuid(u"objectId");
    out.action = reader.string(u"action");
    out.actorName = reader.string(u"actorName");
    out.createdAt = reader.string(u"createdAt");
    // Kept as a JSON value without being interpreted, since its shape is not fixed here and may
    // differ from entry to entry.
    out.detail = reader.jsonValue(u"detail");
    return out;
}

QJsonObject EditorialStoryHistory::toJson() const
{
    return EditorialWriter()
        .put("id", id)
        .put("objectId", objectId)
        .put("action", action)
        .put("actorName", actorName)
        .put("createdAt", createdAt)
        .put("detail", detail)
        .object();
}

EditorialStoryWorkspace EditorialStoryWorkspace::read(const EditorialReader &reader)
{
    EditorialStoryWorkspace out;
    // The lists are read with records, not optionalRecords, so the keys are expected even where a
    // list is empty. The result stays flat: candidates and outputs name their story by storyId,
    // and nothing here checks that such a story is in the list.
    out.stories = reader.records(u"stories", &EditorialStory::read);
    out.candidates = reader.records(u"candidates", &EditorialCandidate::read);
    out.outputs = reader.records(u"outputs", &EditorialOutput::read);
    out.owners = reader.records(u"owners", &EditorialChoice::read);
    out.formats = reader.records(u"formats", &EditorialFormat::read);
    out.history = reader.records(u"history", &EditorialStoryHistory::read);
    return out;
}

EditorialStoryWorkspace EditorialStoryWorkspace::decode(QByteArrayView body)
{
    // The view does not own its bytes, so the caller must keep the buffer alive until this
    // returns.
    return EditorialReader::decode(body, &EditorialStoryWorkspace::read);
}

QJsonObject EditorialStoryWorkspace::toJson() const
{
    return EditorialWriter()
        .putRecords("stories", stories)
        .putRecords("candidates", candidates)
        .putRecords("outputs", outputs)
        .putRecords("owners", owners)
        .putRecords("formats", formats)
        .putRecords("history", history)
        .object();
}

QList<EditorialCandidate> orderedStoryCandidates(const QList<EditorialCandidate> &candidates)
{
    // The removed flag is tested before selected, so a candidate with both flags set gets group 2
    // and sorts with the removed ones, not with the selected.
    const auto group = [](const EditorialCandidate &c) { return c.removed ? 2 : (c.selected ? 0 : 1); };
    QList<EditorialCandidate> out = candidates;
    // Only a stable sort keeps the input order among equal groups. For example, A undecided, B
    // removed, C selected and D undecided have groups 1, 2, 0, 1 and come out as C, A, D, B. The
    // comparison must stay a strict less-than, since the algorithm requires that equal elements do
    // not compare as less.
    std::stable_sort(out.begin(), out.end(),
                     [&group](const EditorialCandidate &a, const EditorialCandidate &b) { return group(a) < group(b); });
    return out;
}

bool candidateRoleMatches(const QString &roleKey, const EditorialCandidate &candidate)
{
    // The comparison is case-sensitive, and the selected and removed flags are not looked at, so a
    // removed candidate still matches its role.
    return candidate.roleKey == roleKey;
}

} // namespace orvo
