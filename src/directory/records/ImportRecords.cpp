#include "directory/records/ImportRecords.h"

#include "directory/records/RecordCoding.h"

#include <QStringList>

#include <array>

namespace orvo {

using record_coding::putOptional;

MemberMatch MemberMatch::fromJson(const JsonReader &object)
{
    MemberMatch match;
    match.memberId = object.uuid(u"member_id");
    match.displayName = object.string(u"display_name");
    match.avatarUrl = object.optionalString(u"avatar_url");
    match.preferredEmail = object.optionalString(u"preferred_email");
    match.relationshipStatus = object.optionalString(u"relationship_status");
    match.alreadyLinked = object.boolean(u"already_linked");
    return match;
}

QJsonObject MemberMatch::toJson() const
{
    QJsonObject object{{QStringLiteral("member_id"), uuidText(memberId)},
                       {QStringLiteral("display_name"), displayName},
                       {QStringLiteral("already_linked"), alreadyLinked}};
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    putOptional(object, QStringLiteral("preferred_email"), preferredEmail);
    putOptional(object, QStringLiteral("relationship_status"), relationshipStatus);
    return object;
}

OpportunityResult OpportunityResult::fromJson(const JsonReader &object)
{
    OpportunityResult result;
    result.email = object.string(u"email");
    result.memberId = object.uuid(u"member_id");
    result.displayName = object.string(u"display_name");
    result.avatarUrl = object.optionalString(u"avatar_url");
    result.connectionStatus = object.optionalString(u"connection_status");
    result.alreadyLinked = object.boolean(u"already_linked");
    return result;
}

QJsonObject OpportunityResult::toJson() const
{
    QJsonObject object{{QStringLiteral("email"), email},
                       {QStringLiteral("member_id"), uuidText(memberId)},
                       {QStringLiteral("display_name"), displayName},
                       {QStringLiteral("already_linked"), alreadyLinked}};
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    putOptional(object, QStringLiteral("connection_status"), connectionStatus);
    return object;
}

SovereignEmailCheck SovereignEmailCheck::fromJson(const JsonReader &object)
{
    SovereignEmailCheck check;
    check.isBlocked = object.boolean(u"is_blocked");
    check.memberId = object.optionalUuid(u"member_id");
    check.displayName = object.optionalString(u"display_name");
    check.avatarUrl = object.optionalString(u"avatar_url");
    return check;
}

QJsonObject SovereignEmailCheck::toJson() const
{
    QJsonObject object{{QStringLiteral("is_blocked"), isBlocked}};
    putOptional(object, QStringLiteral("member_id"), memberId);
    putOptional(object, QStringLiteral("display_name"), displayName);
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    return object;
}

LegacyForMember LegacyForMember::fromJson(const JsonReader &object)
{
    LegacyForMember row;
    row.id = object.uuid(u"id");
    row.displayName = object.string(u"display_name");
    row.primaryEmail = object.optionalString(u"primary_email");
    row.organization = object.optionalString(u"organization");
    row.roleTitle = object.optionalString(u"role_title");
    row.notes = object.optionalString(u"notes");
    row.isVip = object.boolean(u"is_vip");
    row.avatarUrl = object.optionalString(u"avatar_url");
    row.createdAt = object.optionalString(u"created_at");
    return row;
}

QJsonObject LegacyForMember::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), uuidText(id)},
                       {QStringLiteral("display_name"), displayName},
                       {QStringLiteral("is_vip"), isVip}};
    putOptional(object, QStringLiteral("primary_email"), primaryEmail);
    putOptional(object, QStringLiteral("organization"), organization);
    putOptional(object, QStringLiteral("role_title"), roleTitle);
    putOptional(object, QStringLiteral("notes"), notes);
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    putOptional(object, QStringLiteral("created_at"), createdAt);
    return object;
}

QJsonObject EnrichMemberParams::toJson() const
{
    QJsonObject object{{QStringLiteral("p_member_id"), memberId}, {QStringLiteral("p_is_vip"), isVip}};
    putOptional(object, QStringLiteral("p_organization"), organization);
    putOptional(object, QStringLiteral("p_title"), title);
    putOptional(object, QStringLiteral("p_phone"), phone);
    putOptional(object, QStringLiteral("p_city"), city);
    putOptional(object, QStringLiteral("p_country"), country);
    putOptional(object, QStringLiteral("p_notes"), notes);
    return object;
}

ImportDuplicateResult ImportDuplicateResult::fromJson(const JsonReader &object)
{
    ImportDuplicateResult result;
    result.email = object.string(u"email");
    result.legacyId = object.uuid(u"legacy_id");
    result.displayName = object.string(u"display_name");
    result.organization = object.optionalString(u"organization");
    return result;
}

QJsonObject ImportDuplicateResult::toJson() const
{
    QJsonObject object{{QStringLiteral("email"), email},
                       {QStringLiteral("legacy_id"), uuidText(legacyId)},
                       {QStringLiteral("display_name"), displayName}};
    putOptional(object, QStringLiteral("organization"), organization);
    return object;
}

QString CSVImportRow::fullName() const
{
    QStringList names;
    if (!firstName.isEmpty())
        names.append(firstName);
    if (!lastName.isEmpty())
        names.append(lastName);
    return names.join(QLatin1Char(' '));
}

BulkCreateRow BulkCreateRow::fromImportRow(const CSVImportRow &row)
{
    return {row.firstName, row.lastName, QStringLiteral("csv_import"), row.isVip, row.fields};
}

QJsonObject BulkCreateRow::toJson() const
{
    QJsonObject object{{QStringLiteral("first_name"), firstName},
                       {QStringLiteral("last_name"), lastName},
                       {QStringLiteral("source"), source},
                       {QStringLiteral("is_vip"), isVip}};
    fields.writeTo(object, QString());
    return object;
}

namespace import_classification_detail {
constexpr std::array<const char *, 6> kRawValues{"New Legacy",       "Duplicate Legacy", "Connect Opportunity",
                                                 "Link Opportunity", "Already Linked",   "Invalid"};
} // namespace import_classification_detail

std::optional<ImportRowClassification> ImportRowClassification::fromRawValue(const QString &raw)
{
    const auto &values = import_classification_detail::kRawValues;
    for (size_t i = 0; i < values.size(); ++i) {
        if (raw == QLatin1String(values[i]))
            return ImportRowClassification(static_cast<Case>(i));
    }
    return std::nullopt;
}

QList<ImportRowClassification> ImportRowClassification::allCases()
{
    return {newLegacy, duplicateLegacy, connectOpportunity, linkOpportunity, alreadyLinked, invalid};
}

QString ImportRowClassification::rawValue() const
{
    return QString::fromLatin1(import_classification_detail::kRawValues[static_cast<size_t>(m_case)]);
}

BulkCreateResult BulkCreateResult::fromJson(const JsonReader &object)
{
    BulkCreateResult result;
    result.importedCount = object.integer64(u"imported_count");
    result.skippedCount = object.integer64(u"skipped_count");
    result.failedCount = object.integer64(u"failed_count");
    result.totalRows = object.integer64(u"total_rows");
    result.importedIds = object.optionalList(u"imported_ids", [](const JsonNode &item) { return item.toUuid(); });
    result.auditId = object.optionalUuid(u"audit_id");
    return result;
}

QJsonObject BulkCreateResult::toJson() const
{
    QJsonObject object{{QStringLiteral("imported_count"), importedCount},
                       {QStringLiteral("skipped_count"), skippedCount},
                       {QStringLiteral("failed_count"), failedCount},
                       {QStringLiteral("total_rows"), totalRows}};
    if (importedIds) {
        QJsonArray ids;
        for (const QUuid &id : *importedIds)
            ids.append(uuidText(id));
        object.insert(QStringLiteral("imported_ids"), ids);
    }
    putOptional(object, QStringLiteral("audit_id"), auditId);
    return object;
}

int knownTalentTypeIndex(const QString &value)
{
    static const QStringList known{
        QStringLiteral("model"),        QStringLiteral("photographer"), QStringLiteral("stylist"),
        QStringLiteral("designer"),     QStringLiteral("artist"),       QStringLiteral("musician"),
        QStringLiteral("actor"),        QStringLiteral("director"),     QStringLiteral("editor"),
        QStringLiteral("creative"),     QStringLiteral("producer"),     QStringLiteral("agent"),
        QStringLiteral("collector"),    QStringLiteral("press"),        QStringLiteral("buyer"),
        QStringLiteral("art_director"), QStringLiteral("creative_director"), QStringLiteral("publicist"),
        QStringLiteral("entrepreneur"), QStringLiteral("executive"),    QStringLiteral("hmu_artist"),
        QStringLiteral("choreographer"), QStringLiteral("set_designer"), QStringLiteral("writer"),
        QStringLiteral("other")};
    const qsizetype index = known.indexOf(value);
    return index < 0 ? 25 : static_cast<int>(index);
}

} // namespace orvo
