#pragma once

#include "platform/json/WireField.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <tuple>
#include <variant>

namespace orvo {

class EditorialJSON;
class JsonReader;

enum class CredentialPublicState { active, expired, revoked };

// A letter's state in the one word every screen shows for it ("VALID",
// "EXPIRED", "WITHDRAWN"), from VerifyCredential::publicState(): a letter past
// its last valid day reads expired wherever it is listed.
QString letterStateWord(CredentialPublicState state);

// The letters list shows one segment at a time; raw values are the labels.
enum class LettersSegment { active, past, archived };
QString lettersSegmentRawValue(LettersSegment segment);
// Exact, case-sensitive.
std::optional<LettersSegment> lettersSegmentFromRawValue(QStringView raw);

// The start of the day the text names ("yyyy-MM-dd", anything after the
// tenth character ignored), in the local time zone; none when it does not parse.
std::optional<QDateTime> dayDate(QStringView text);
// The local calendar day of an instant as "yyyy-MM-dd".
QString localDayText(const QDateTime &instant);

// One issued letter of responsibility as the letter read answers it. What
// the letter is now is the server's public state, except that a letter past
// its last valid day is expired.
struct VerifyCredential
{
    QUuid id;
    QUuid tenantId;
    QString credentialType;
    QString token;
    QString status;
    QUuid recipientId;
    QString addresseeMode; // "named" or "unaddressed"
    QString projectTitle;
    std::optional<QString> issueLabel;
    std::optional<QString> seasonLabel;
    std::optional<QString> expectedRelease;
    std::optional<QString> pageExtent;
    std::optional<QString> photographerName;
    std::optional<QString> talentName;
    std::optional<QString> shootDate;
    std::optional<QString> shootLocation;
    std::optional<QString> issuedPlace;
    std::optional<QString> issuedOn;
    std::optional<QString> validFrom;
    std::optional<QString> validUntil;
    QString bodyText;
    QString signatoryName;
    std::optional<QString> signatoryTitle;
    std::optional<QString> pdfPath;
    std::optional<QString> deliveredAt;
    std::optional<QString> deliveredTo;
    std::optional<QString> deliveredFrom;
    std::optional<QString> revokedAt;
    std::optional<QString> archivedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> bearerFullName;
    std::optional<QString> bearerEmail;
    std::optional<QString> bearerRole;
    std::optional<QUuid> bearerContactId;
    std::optional<QUuid> bearerMemberId;
    bool heldInOrvoId = false;
    QString publicStateRaw;
    std::optional<QString> sendBlockReason; // "withdrawn", "no_document", "no_bearer_email"
    bool isSendable = false;
    bool documentIsStale = false;

    static VerifyCredential fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const VerifyCredential &) const = default;

    // Any text but the three raw values counts as active, unless the
    // letter's valid-until day has passed.
    CredentialPublicState publicState() const;
    LettersSegment segment() const;
    bool isExpiredOrRevoked() const;
    bool canActivate() const;
    QStringList notices() const;
    std::optional<QString> issuedOnDay() const;
    // The token as one path segment under the https base; none without a
    // token or such a base.
    std::optional<QUrl> verificationURL(const QUrl &base) const;
    std::optional<QUrl> shareURL(const QUrl &base) const;
    // The same with the process's verification base setting.
    std::optional<QUrl> verificationURL() const;
    std::optional<QUrl> shareURL() const;

    // The letter read's select list: exactly these keys in this order.
    static QString selectList();

    template <typename R = VerifyCredential>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id), field(u"tenant_id", &R::tenantId), field(u"credential_type", &R::credentialType),
            field(u"token", &R::token), field(u"status", &R::status), field(u"recipient_id", &R::recipientId),
            field(u"addressee_mode", &R::addresseeMode), field(u"project_title", &R::projectTitle),
            field(u"issue_label", &R::issueLabel), field(u"season_label", &R::seasonLabel),
            field(u"expected_release", &R::expectedRelease), field(u"page_extent", &R::pageExtent),
            field(u"photographer_name", &R::photographerName), field(u"talent_name", &R::talentName),
            field(u"shoot_date", &R::shootDate), field(u"shoot_location", &R::shootLocation),
            field(u"issued_place", &R::issuedPlace), field(u"issued_on", &R::issuedOn),
            field(u"valid_from", &R::validFrom), field(u"valid_until", &R::validUntil),
            field(u"body_text", &R::bodyText), field(u"signatory_name", &R::signatoryName),
            field(u"signatory_title", &R::signatoryTitle), field(u"pdf_path", &R::pdfPath),
            field(u"delivered_at", &R::deliveredAt), field(u"delivered_to", &R::deliveredTo),
            field(u"delivered_from", &R::deliveredFrom), field(u"revoked_at", &R::revokedAt),
            field(u"archived_at", &R::archivedAt), field(u"created_at", &R::createdAt),
            field(u"updated_at", &R::updatedAt), field(u"bearer_name", &R::bearerFullName),
            field(u"bearer_email", &R::bearerEmail), field(u"bearer_role", &R::bearerRole),
            field(u"bearer_contact_id", &R::bearerContactId), field(u"bearer_member_id", &R::bearerMemberId),
            field(u"held_in_orvo_id", &R::heldInOrvoId), field(u"public_state", &R::publicStateRaw),
            field(u"send_block_reason", &R::sendBlockReason), field(u"is_sendable", &R::isSendable),
            field(u"document_is_stale", &R::documentIsStale)};
    }
};

// What the operator types into the letter composer.
struct LORDraft
{
    QString bearerName;
    QString bearerEmail;
    std::optional<QUuid> bearerContactId;
    std::optional<QUuid> documentCandidateId;
    bool keepInDirectory = true;
    QString addresseeMode = QStringLiteral("named");
    QString projectTitle;
    QString issueLabel;
    QString seasonLabel;
    QString expectedRelease;
    QString pageExtent;
    QString photographerName;
    QString talentName;
    std::optional<QDateTime> shootDate; // stands for its local calendar day
    QString shootLocation;
    QString issuedPlace;
    std::optional<QDateTime> validUntil;
    QString bodyText;
    QString signatoryName;
    QString signatoryTitle;

    LORDraft() = default;
    // A draft that amends the letter.
    explicit LORDraft(const VerifyCredential &credential);

    // The first problem that keeps the draft from being issued.
    std::optional<QString> validationMessage() const;
    bool isNameOnlyBearer() const;
    // The letter payload story documents save.
    EditorialJSON storyDocumentPayload(const std::optional<QUuid> &recipientId) const;

    // The saved form: the field names as keys; the four optional ones may be
    // missing or null and are left out when none; dates as ISO text.
    static LORDraft fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const LORDraft &) const = default;

    template <typename R = LORDraft>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"bearerName", &R::bearerName), field(u"bearerEmail", &R::bearerEmail),
            field(u"bearerContactId", &R::bearerContactId), field(u"documentCandidateId", &R::documentCandidateId),
            field(u"keepInDirectory", &R::keepInDirectory), field(u"addresseeMode", &R::addresseeMode),
            field(u"projectTitle", &R::projectTitle), field(u"issueLabel", &R::issueLabel),
            field(u"seasonLabel", &R::seasonLabel), field(u"expectedRelease", &R::expectedRelease),
            field(u"pageExtent", &R::pageExtent), field(u"photographerName", &R::photographerName),
            field(u"talentName", &R::talentName), field(u"shootLocation", &R::shootLocation),
            field(u"issuedPlace", &R::issuedPlace), field(u"bodyText", &R::bodyText),
            field(u"signatoryName", &R::signatoryName), field(u"signatoryTitle", &R::signatoryTitle)};
    }
};

// Whether the composer issues a new letter or amends one.
struct LORSheetMode
{
    struct Issue
    {
        bool operator==(const Issue &) const = default;
    };
    struct Amend
    {
        QUuid id;
        bool operator==(const Amend &) const = default;
    };
    std::variant<Issue, Amend> mode;

    static LORSheetMode issue() { return {Issue{}}; }
    static LORSheetMode amend(QUuid id) { return {Amend{id}}; }
    // "issue", or "amend-" and the letter id in upper case.
    QString id() const;
    bool operator==(const LORSheetMode &) const = default;
};

// The issue procedure's answer row.
struct IssueCredentialResult
{
    QUuid credentialId;
    QString token;

    static IssueCredentialResult fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const IssueCredentialResult &) const = default;

    template <typename R = IssueCredentialResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"out_credential_id", &R::credentialId), field(u"out_token", &R::token)};
    }
};

} // namespace orvo
