/*
 * Holds the records that carry a contact import from file rows to the server's answer, with those
 * for matching e-mails to members and contacts. A CSVImportRow is the local form;
 * BulkCreateRow::fromImportRow() turns it into what is sent, and BulkCreateResult holds the
 * answer. The records that travel each list their JSON keys once in wireFields(), which pairs a
 * key with a member. Editable contact columns come from LegacyContactFields, so import rows and
 * single creates share one set.
 */
#pragma once

#include "platform/json/WireField.h"

#include "directory/records/LegacyContact.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// A declaration is enough here, since the reader is only taken by reference.
class JsonReader;

// One member found for an e-mail (the link sheet); identified by memberId.
struct MemberMatch
{
    // Held as a UUID, not as text, so comparing two ids does not depend on the letter case they
    // arrived in.
    QUuid memberId;
    QString displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> preferredEmail;
    std::optional<QString> relationshipStatus;
    bool alreadyLinked = false;
    static MemberMatch fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    // Compares every member, not just memberId: the same person with a changed avatar address is a
    // different value. Code that looks for the same member must compare memberId itself.
    bool operator==(const MemberMatch &) const = default;

    // Being a template, the body is instantiated only where the list is used. The default argument
    // lets callers write wireFields() without naming a type.
    template <typename R = MemberMatch>
    static auto wireFields()
    {
        using wire::field;
        // Each entry ties a key to a member pointer, whose type also carries the value's type.
        // Changing a member's type therefore changes what the key stands for in JSON, while
        // renaming a member leaves the key as it is.
        return std::tuple{
            field(u"member_id", &R::memberId),
            field(u"display_name", &R::displayName),
            field(u"avatar_url", &R::avatarUrl),
            field(u"preferred_email", &R::preferredEmail),
            field(u"relationship_status", &R::relationshipStatus),
            field(u"already_linked", &R::alreadyLinked),
        };
    }
};

// The member behind one contact e-mail.
struct OpportunityResult
{
    // Carries the address the member was found for, which MemberMatch does not, so answers for
    // several addresses can be told apart.
    QString email;
    QUuid memberId;
    QString displayName;
    std::optional<QString> avatarUrl;
    // Read from "connection_status", whereas MemberMatch uses "relationship_status"; the two
    // records cannot share a field list.
    std::optional<QString> connectionStatus;
    bool alreadyLinked = false;
    static OpportunityResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const OpportunityResult &) const = default;

    template <typename R = OpportunityResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"email", &R::email),
            field(u"member_id", &R::memberId),
            field(u"display_name", &R::displayName),
            field(u"avatar_url", &R::avatarUrl),
            field(u"connection_status", &R::connectionStatus),
            field(u"already_linked", &R::alreadyLinked),
        };
    }
};

// Whether an e-mail belongs to a member who is already a connection.
struct SovereignEmailCheck
{
    bool isBlocked = false;
    // Optional here, unlike in the two records above, so a check can hold isBlocked = false with
    // no member at all.
    std::optional<QUuid> memberId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    static SovereignEmailCheck fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const SovereignEmailCheck &) const = default;

    template <typename R = SovereignEmailCheck>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"is_blocked", &R::isBlocked),
            field(u"member_id", &R::memberId),
            field(u"display_name", &R::displayName),
            field(u"avatar_url", &R::avatarUrl),
        };
    }
};

// A legacy contact already linked to a member.
struct LegacyForMember
{
    // The contact's own id. The record has no member id, so a caller must remember which member it
    // asked about.
    QUuid id;
    QString displayName;
    std::optional<QString> primaryEmail;
    std::optional<QString> organization;
    std::optional<QString> roleTitle;
    std::optional<QString> notes;
    bool isVip = false;
    std::optional<QString> avatarUrl;
    std::optional<QString> createdAt;
    static LegacyForMember fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyForMember &) const = default;

    template <typename R = LegacyForMember>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"display_name", &R::displayName),
            field(u"primary_email", &R::primaryEmail),
            field(u"organization", &R::organization),
            field(u"role_title", &R::roleTitle),
            field(u"notes", &R::notes),
            field(u"is_vip", &R::isVip),
            field(u"avatar_url", &R::avatarUrl),
            field(u"created_at", &R::createdAt),
        };
    }
};

// Parameters of orvo_tovel_enrich_member.
struct EnrichMemberParams
{
    // Text, while the member ids in the results above are QUuid; the caller does the formatting.
    QString memberId;
    std::optional<QString> organization;
    std::optional<QString> title;
    std::optional<QString> phone;
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> notes;
    // A plain bool has no unset state: a caller that leaves it alone holds false, not "unchanged".
    // LegacyUpdateParams uses an optional where that difference matters.
    bool isVip = false;
    QJsonObject toJson() const;

    template <typename R = EnrichMemberParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_member_id", &R::memberId),
            field(u"p_organization", &R::organization),
            field(u"p_title", &R::title),
            field(u"p_phone", &R::phone),
            field(u"p_city", &R::city),
            field(u"p_country", &R::country),
            field(u"p_notes", &R::notes),
            field(u"p_is_vip", &R::isVip),
        };
    }
};

// An existing legacy contact with the e-mail of an import row.
struct ImportDuplicateResult
{
    // The link back to the import: the record names no row, so its e-mail is what ties it to one.
    QString email;
    QUuid legacyId;
    QString displayName;
    std::optional<QString> organization;
    static ImportDuplicateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const ImportDuplicateResult &) const = default;

    template <typename R = ImportDuplicateResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"email", &R::email),
            field(u"legacy_id", &R::legacyId),
            field(u"display_name", &R::displayName),
            field(u"organization", &R::organization),
        };
    }
};

// One data line of an import file; never sent as it is.
struct CSVImportRow
{
    // A default QUuid is null, so a row has no usable id until its creator sets one.
    QUuid id;
    QString firstName;
    QString lastName;
    bool isVip = false;
    LegacyContactFields fields;
    // Not carried over by fromImportRow(), nor are the id and the file lines; code that needs them
    // after the bulk create must keep the import row.
    std::optional<QString> avatarImportUrl;
    // The lines of the file (from 1) the row was read from; 0 when not from a file.
    int fileLine = 0;
    int fileLastLine = 0;
    // Includes the id and the file lines, so two lines with identical texts are still unequal
    // rows.
    bool operator==(const CSVImportRow &) const = default;

    // The non-empty names joined by one space; nothing is trimmed.
    QString fullName() const;
};

// One element of "p_rows" of the bulk create.
struct BulkCreateRow
{
    // The order of these members matters, because fromImportRow() fills them by position.
    QString firstName;
    QString lastName;
    QString source;
    bool isVip = false;
    LegacyContactFields fields;

    // Copies the shared fields one to one; the source is "csv_import".
    static BulkCreateRow fromImportRow(const CSVImportRow &row);
    // Encoding only: the row is sent and has no fromJson().
    QJsonObject toJson() const;

    template <typename R = BulkCreateRow>
    static auto wireFields()
    {
        using wire::field;
        // The empty prefix puts the shared columns beside the names under their bare keys, such as
        // "phone", where the single create writes "p_phone".
        return std::tuple{
            field(u"first_name", &R::firstName),
            field(u"last_name", &R::lastName),
            field(u"source", &R::source),
            field(u"is_vip", &R::isVip),
            wire::prefixedFields(u"", &R::fields),
        };
    }
};

// The class of an import row; its raw value is also its label.
class ImportRowClassification
{
public:
    // Numbered from 0 to 5 and used as indexes into kRawValues, so reordering the cases without
    // the table would give rows the wrong label.
    enum Case { newLegacy, duplicateLegacy, connectOpportunity, linkOpportunity, alreadyLinked, invalid };

    // Left implicit so that a bare Case converts: allCases() builds its list this way, and a
    // classification can be compared directly with a Case.
    constexpr ImportRowClassification(Case value) noexcept : m_case(value) {}
    static std::optional<ImportRowClassification> fromRawValue(const QString &raw);
    static QList<ImportRowClassification> allCases();

    Case value() const noexcept { return m_case; }
    QString rawValue() const;
    bool operator==(const ImportRowClassification &) const = default;

private:
    // Has no default value, and the class has no default constructor, so a classification cannot
    // exist without a chosen case.
    Case m_case;
};

// The answer of the bulk create.
struct BulkCreateResult
{
    qint64 importedCount = 0;
    qint64 skippedCount = 0;
    qint64 failedCount = 0;
    // Held as its own number; nothing here derives it from the three counts above.
    qint64 totalRows = 0;
    // An absent list and an empty one are different values, so test for presence before reading
    // the ids.
    std::optional<QList<QUuid>> importedIds;
    std::optional<QUuid> auditId;
    static BulkCreateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const BulkCreateResult &) const = default;

    template <typename R = BulkCreateResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"imported_count", &R::importedCount),
            field(u"skipped_count", &R::skippedCount),
            field(u"failed_count", &R::failedCount),
            field(u"total_rows", &R::totalRows),
            field(u"imported_ids", &R::importedIds),
            field(u"audit_id", &R::auditId),
        };
    }
};

// The position of a known legacy talent type value, 25 for anything else.
int knownTalentTypeIndex(const QString &value);

} // namespace orvo
