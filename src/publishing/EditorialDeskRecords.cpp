#include "publishing/EditorialDeskRecords.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialWriter.h"

namespace orvo {

DeskPersonRepresentation DeskPersonRepresentation::read(const EditorialReader &reader)
{
    return DeskPersonRepresentation{EditorialJSON::fromJsonObject(reader.json().json(), reader.path())};
}

QJsonObject DeskPersonRepresentation::toJson() const
{
    return EditorialJSON::toJsonObject(fields);
}

EditorialAccess EditorialAccess::read(const EditorialReader &reader)
{
    EditorialAccess out;
    out.tenantId = reader.optionalUuid(u"tenantId");
    out.actorId = reader.optionalUuid(u"actorId");
    out.actorName = reader.optionalString(u"actorName");
    out.level = reader.optionalString(u"level");
    out.canRead = reader.boolean(u"canRead");
    out.canWrite = reader.boolean(u"canWrite");
    out.canManage = reader.boolean(u"canManage");
    out.reason = reader.optionalString(u"reason");
    out.accessRevision = reader.string(u"accessRevision");
    out.directoryCanWrite = reader.optionalBoolean(u"directoryCanWrite");
    out.directoryCanFillDiscipline = reader.optionalBoolean(u"directoryCanFillDiscipline");
    return out;
}

QJsonObject EditorialAccess::toJson() const
{
    return EditorialWriter()
        .put("tenantId", tenantId)
        .put("actorId", actorId)
        .put("actorName", actorName)
        .put("level", level)
        .put("canRead", canRead)
        .put("canWrite", canWrite)
        .put("canManage", canManage)
        .put("reason", reason)
        .put("accessRevision", accessRevision)
        .put("directoryCanWrite", directoryCanWrite)
        .put("directoryCanFillDiscipline", directoryCanFillDiscipline)
        .object();
}

EditorialIssue EditorialIssue::read(const EditorialReader &reader)
{
    EditorialIssue out;
    out.id = reader.uuid(u"id");
    out.name = reader.string(u"name");
    out.revision = reader.integer(u"revision");
    out.archived = reader.boolean(u"archived");
    return out;
}

QJsonObject EditorialIssue::toJson() const
{
    return EditorialWriter().put("id", id).put("name", name).put("revision", revision).put("archived", archived).object();
}

QString EditorialInterest::displayName() const
{
    return active == false ? name + QStringLiteral(" (former)") : name;
}

EditorialInterest EditorialInterest::read(const EditorialReader &reader)
{
    EditorialInterest out;
    out.actorId = reader.uuid(u"actorId");
    out.name = reader.string(u"name");
    out.active = reader.optionalBoolean(u"active");
    return out;
}

QJsonObject EditorialInterest::toJson() const
{
    return EditorialWriter().put("actorId", actorId).put("name", name).put("active", active).object();
}

std::optional<QString> EditorialEntry::distinctCurrentCity() const
{
    if (!currentCity || currentCity->isEmpty())
        return std::nullopt;
    if (currentCity->compare(identity.city.value_or(QString()), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return currentCity;
}

EditorialEntry EditorialEntry::read(const EditorialReader &reader)
{
    EditorialEntry out;
    out.id = reader.uuid(u"id");
    out.issueId = reader.uuid(u"issueId");
    out.revision = reader.integer(u"revision");
    out.archived = reader.boolean(u"archived");
    out.discipline = reader.string(u"discipline");
    out.identity = reader.record(u"identity", &EditorialIdentity::read);
    out.suggestedName = reader.string(u"suggestedName");
    out.interests = reader.records(u"interests", &EditorialInterest::read);
    out.referenceId = reader.optionalUuid(u"referenceId");
    out.agencyLabel = reader.optionalString(u"agencyLabel");
    out.representation = reader.optionalRecord(u"representation", &DeskPersonRepresentation::read);
    out.representationResolved = reader.optionalBoolean(u"representationResolved");
    out.currentCity = reader.optionalString(u"currentCity");
    out.mine = reader.boolean(u"mine");
    out.preferenceRevision = reader.integer(u"preferenceRevision");
    return out;
}

QJsonObject EditorialEntry::toJson() const
{
    return EditorialWriter()
        .put("id", id)
        .put("issueId", issueId)
        .put("revision", revision)
        .put("archived", archived)
        .put("discipline", discipline)
        .put("identity", identity)
        .put("suggestedName", suggestedName)
        .putRecords("interests", interests)
        .put("referenceId", referenceId)
        .put("agencyLabel", agencyLabel)
        .put("representation", representation)
        .put("representationResolved", representationResolved)
        .put("currentCity", currentCity)
        .put("mine", mine)
        .put("preferenceRevision", preferenceRevision)
        .object();
}

EditorialWorkspace EditorialWorkspace::read(const EditorialReader &reader)
{
    EditorialWorkspace out;
    out.access = reader.record(u"access", &EditorialAccess::read);
    out.issues = reader.records(u"issues", &EditorialIssue::read);
    out.selectedIssueId = reader.optionalUuid(u"selectedIssueId");
    out.entries = reader.records(u"entries", &EditorialEntry::read);
    return out;
}

std::optional<EditorialWorkspace> EditorialWorkspace::decodeOptional(QByteArrayView body)
{
    const QJsonValue value = EditorialReader::parseBody(body);
    if (value.isNull())
        return std::nullopt;
    return read(EditorialReader(value));
}

QJsonObject EditorialWorkspace::toJson() const
{
    return EditorialWriter()
        .put("access", access)
        .putRecords("issues", issues)
        .put("selectedIssueId", selectedIssueId)
        .putRecords("entries", entries)
        .object();
}

EditorialColleague EditorialColleague::read(const EditorialReader &reader)
{
    EditorialColleague out;
    out.id = reader.uuid(u"id");
    out.name = reader.string(u"name");
    out.role = reader.string(u"role");
    out.tovelAccess = reader.boolean(u"tovelAccess");
    out.level = reader.string(u"level");
    return out;
}

QJsonObject EditorialColleague::toJson() const
{
    return EditorialWriter()
        .put("id", id)
        .put("name", name)
        .put("role", role)
        .put("tovelAccess", tovelAccess)
        .put("level", level)
        .object();
}

EditorialCity EditorialCity::read(const EditorialReader &reader)
{
    EditorialCity out;
    out.slug = reader.string(u"slug");
    out.name = reader.string(u"name");
    out.countryCode = reader.string(u"countryCode");
    return out;
}

QJsonObject EditorialCity::toJson() const
{
    return EditorialWriter().put("slug", slug).put("name", name).put("countryCode", countryCode).object();
}

} // namespace orvo
