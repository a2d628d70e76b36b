#pragma once

#include "directory/records/LegacyContact.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;

// One member found for an e-mail (the link sheet); identified by memberId.
struct MemberMatch
{
    QUuid memberId;                             // "member_id"
    QString displayName;                        // "display_name"
    std::optional<QString> avatarUrl;           // "avatar_url"
    std::optional<QString> preferredEmail;      // "preferred_email"
    std::optional<QString> relationshipStatus;  // "relationship_status"
    bool alreadyLinked = false;                 // "already_linked"
    static MemberMatch fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberMatch &) const = default;
};

// The member behind one contact e-mail.
struct OpportunityResult
{
    QString email;                            // "email"
    QUuid memberId;                           // "member_id"
    QString displayName;                      // "display_name"
    std::optional<QString> avatarUrl;         // "avatar_url"
    std::optional<QString> connectionStatus;  // "connection_status"
    bool alreadyLinked = false;               // "already_linked"
    static OpportunityResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const OpportunityResult &) const = default;
};

// Whether an e-mail belongs to a member who is already a connection.
struct SovereignEmailCheck
{
    bool isBlocked = false;                // "is_blocked"
    std::optional<QUuid> memberId;         // "member_id"
    std::optional<QString> displayName;    // "display_name"
    std::optional<QString> avatarUrl;      // "avatar_url"
    static SovereignEmailCheck fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const SovereignEmailCheck &) const = default;
};

// A legacy contact already linked to a member.
struct LegacyForMember
{
    QUuid id;                              // "id"
    QString displayName;                   // "display_name"
    std::optional<QString> primaryEmail;   // "primary_email"
    std::optional<QString> organization;   // "organization"
    std::optional<QString> roleTitle;      // "role_title"
    std::optional<QString> notes;          // "notes"
    bool isVip = false;                    // "is_vip"
    std::optional<QString> avatarUrl;      // "avatar_url"
    std::optional<QString> createdAt;      // "created_at"
    static LegacyForMember fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyForMember &) const = default;
};

// Parameters of orvo_tovel_enrich_member.
struct EnrichMemberParams
{
    QString memberId;                     // "p_member_id"
    std::optional<QString> organization;  // "p_organization"
    std::optional<QString> title;         // "p_title"
    std::optional<QString> phone;         // "p_phone"
    std::optional<QString> city;          // "p_city"
    std::optional<QString> country;       // "p_country"
    std::optional<QString> notes;         // "p_notes"
    bool isVip = false;                   // "p_is_vip"
    QJsonObject toJson() const;
};

// An existing legacy contact with the e-mail of an import row.
struct ImportDuplicateResult
{
    QString email;                        // "email"
    QUuid legacyId;                       // "legacy_id"
    QString displayName;                  // "display_name"
    std::optional<QString> organization;  // "organization"
    static ImportDuplicateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const ImportDuplicateResult &) const = default;
};

// One data line of an import file; never sent as it is.
struct CSVImportRow
{
    QUuid id;
    QString firstName;
    QString lastName;
    bool isVip = false;
    LegacyContactFields fields;
    std::optional<QString> avatarImportUrl;
    bool operator==(const CSVImportRow &) const = default;

    // The non-empty names joined by one space; nothing is trimmed.
    QString fullName() const;
};

// One element of "p_rows" of the bulk create.
struct BulkCreateRow
{
    QString firstName;  // "first_name"
    QString lastName;   // "last_name"
    QString source;     // "source"
    bool isVip = false; // "is_vip"
    LegacyContactFields fields;

    // Copies the shared fields one to one; the source is "csv_import".
    static BulkCreateRow fromImportRow(const CSVImportRow &row);
    QJsonObject toJson() const;
};

// The class of an import row; its raw value is also its label.
class ImportRowClassification
{
public:
    enum Case { newLegacy, duplicateLegacy, connectOpportunity, linkOpportunity, alreadyLinked, invalid };

    constexpr ImportRowClassification(Case value) noexcept : m_case(value) {}
    static std::optional<ImportRowClassification> fromRawValue(const QString &raw);
    static QList<ImportRowClassification> allCases();

    Case value() const noexcept { return m_case; }
    QString rawValue() const;
    bool operator==(const ImportRowClassification &) const = default;

private:
    Case m_case;
};

// The answer of the bulk create.
struct BulkCreateResult
{
    qint64 importedCount = 0;                   // "imported_count"
    qint64 skippedCount = 0;                    // "skipped_count"
    qint64 failedCount = 0;                     // "failed_count"
    qint64 totalRows = 0;                       // "total_rows"
    std::optional<QList<QUuid>> importedIds;    // "imported_ids"
    std::optional<QUuid> auditId;               // "audit_id"
    static BulkCreateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const BulkCreateResult &) const = default;
};

// The position of a known legacy talent type value, 25 for anything else.
int knownTalentTypeIndex(const QString &value);

} // namespace orvo
