/*
 * Turns issued letters into what can be listed and amended, and turns drafts into saved or sent
 * JSON. For a VerifyCredential, publicState() is the base on which the segment, the notices and
 * the activation check are decided; a LORDraft built from one takes over its texts and days. Dates
 * are handled as calendar days: dayDate() reads one as the start of the local day and
 * localDayText() writes it back, so both have to use the same zone. storyDocumentPayload() does
 * not call validationMessage(), so a caller that needs a complete draft checks it first.
 */
#include "publishing/records/LetterRecords.h"

#include "editorial/EditorialJSON.h"
#include "platform/json/DayDate.h"
#include "platform/json/WireRecord.h"
#include "publishing/records/WireText.h"
#include "publishing/records/PublishingSettings.h"
#include "publishing/records/VerificationLink.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace orvo {

namespace {

// Blank input becomes an explicit null and not an empty text: two spaces give null, while " Spring
// " gives "Spring".
EditorialJSON letterTrimmedOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? EditorialJSON::null() : EditorialJSON::string(trimmed);
}

EditorialJSON letterDayOrNull(const std::optional<QDateTime> &instant)
{
    return instant ? EditorialJSON::string(localDayText(*instant)) : EditorialJSON::null();
}

EditorialJSON letterUuidOrNull(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

// Tries a plain day first and a full date-time second. "2025-03-09" gives the start of 9 March in
// the local zone; text that does not parse as a day goes on to reader.dateTime().
std::optional<QDateTime> letterDraftDate(const JsonReader &reader, QStringView key)
{
    if (!reader.hasValue(key))
        return std::nullopt;
    // A day kept as the day typed, so a draft opened under another zone
    // keeps it; drafts kept before as an instant still read.
    if (const std::optional<QString> text = reader.optionalString(key)) {
        if (const std::optional<QDate> day = parseDayDate(*text))
            return day->startOfDay(Qt::LocalTime);
    }
    return reader.dateTime(key);
}

} // namespace

QString lettersSegmentRawValue(LettersSegment segment)
{
    switch (segment) {
    case LettersSegment::active:
        return QStringLiteral("Active");
    case LettersSegment::past:
        return QStringLiteral("Past");
    case LettersSegment::archived:
        return QStringLiteral("Archived");
    }
    // Reached only by a value outside the enum. As the switch has no default case, a compiler can
    // warn when a new segment is not handled above.
    return {};
}

std::optional<LettersSegment> lettersSegmentFromRawValue(QStringView raw)
{
    // Compares against lettersSegmentRawValue(), so both directions share one set of texts. A new
    // segment must be added to this list too, or its text gives none.
    for (const LettersSegment segment : {LettersSegment::active, LettersSegment::past, LettersSegment::archived}) {
        if (raw == lettersSegmentRawValue(segment))
            return segment;
    }
    return std::nullopt;
}

std::optional<QDateTime> dayDate(QStringView text)
{
    // The day is cut out of the text and no zone is applied: "2025-06-30T23:30:00Z" gives 30 June
    // on every machine.
    const std::optional<QDate> day = parseDayDate(text.left(10));
    if (!day)
        return std::nullopt;
    // startOfDay() gives the first moment of the day that exists, which matters in zones where a
    // clock change skips midnight.
    return day->startOfDay(Qt::LocalTime);
}

QString localDayText(const QDateTime &instant)
{
    // The shift to local time has to come before the date is taken: 22:30 UTC on 30 June 2025 is
    // 00:30 on 1 July at UTC+2, so the result there is "2025-07-01".
    return formatDayDate(instant.toLocalTime().date());
}

ORVO_WIRE_DEFINE_CODING(VerifyCredential)

QString letterStateWord(CredentialPublicState state)
{
    switch (state) {
    case CredentialPublicState::expired:
        return QStringLiteral("EXPIRED");
    case CredentialPublicState::revoked:
        return QStringLiteral("WITHDRAWN");
    case CredentialPublicState::active:
        break;
    }
    return QStringLiteral("VALID");
}

CredentialPublicState VerifyCredential::publicState() const
{
    if (publicStateRaw == QLatin1String("expired"))
        return CredentialPublicState::expired;
    // Returns before the date is looked at, so a withdrawn letter stays revoked after its last
    // valid day and does not turn into an expired one.
    if (publicStateRaw == QLatin1String("revoked"))
        return CredentialPublicState::revoked;
    // A letter whose last valid day is behind us is never shown valid,
    // whatever a state read before that day still says.
    if (validUntil) {
        const std::optional<QDateTime> lastDay = dayDate(*validUntil);
        // Strictly earlier, so the last day itself still counts: a letter valid until 2025-06-30
        // is active on 30 June and expired from 1 July, by this machine's local date. A text that
        // does not parse leaves the letter active.
        if (lastDay && lastDay->date() < QDate::currentDate())
            return CredentialPublicState::expired;
    }
    return CredentialPublicState::active;
}

LettersSegment VerifyCredential::segment() const
{
    // Archiving wins over the state, so an archived letter that has also expired is listed under
    // archived and not under past. Only the presence of archivedAt is tested, not its text.
    if (archivedAt)
        return LettersSegment::archived;
    // A withdrawn letter is no longer in force: it is a past one, as an expired one is.
    if (publicState() != CredentialPublicState::active)
        return LettersSegment::past;
    return LettersSegment::active;
}

bool VerifyCredential::isExpiredOrRevoked() const
{
    return publicState() != CredentialPublicState::active;
}

bool VerifyCredential::canActivate() const
{
    // Revoked is the only state ruled out, so an expired letter passes if it has a member id and
    // is neither held nor archived.
    return bearerMemberId && !heldInOrvoId && publicState() != CredentialPublicState::revoked && !archivedAt;
}

// Gives at most two lines, the letterhead one first. A block reason other than the three known
// ones adds nothing. For a revoked letter with the reason "withdrawn", "Cannot be sent." appears
// only when deliveredAt is set.
QStringList VerifyCredential::notices() const
{
    QStringList lines;
    if (documentIsStale)
        lines.append(QStringLiteral("Built with earlier letterhead."));
    if (!sendBlockReason)
        return lines;
    QString line;
    if (*sendBlockReason == QLatin1String("withdrawn"))
        line = QStringLiteral("Cannot be sent.");
    else if (*sendBlockReason == QLatin1String("no_document"))
        line = QStringLiteral("Document not built.");
    else if (*sendBlockReason == QLatin1String("no_bearer_email"))
        line = QStringLiteral("No email on file.");
    else
        return lines;
    // A withdrawn letter that never went out shows no send-block line.
    if (publicState() == CredentialPublicState::revoked && !deliveredAt)
        return lines;
    lines.append(line);
    return lines;
}

std::optional<QString> VerifyCredential::issuedOnDay() const
{
    if (!issuedOn)
        return std::nullopt;
    const QString trimmed = issuedOn->trimmed();
    if (trimmed.size() < 10)
        return std::nullopt;
    // Checks the shape and not the calendar, on the first ten characters: "2025-06-30T08:00" gives
    // "2025-06-30" with no zone shift. Being static, the pattern is built once.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString head = trimmed.left(10);
    if (!shape.match(head).hasMatch())
        return std::nullopt;
    return head;
}

std::optional<QUrl> VerifyCredential::verificationURL(const QUrl &base) const
{
    return verificationPageLink(base, token);
}

std::optional<QUrl> VerifyCredential::shareURL(const QUrl &base) const
{
    std::optional<QUrl> link = verificationPageLink(base, token);
    // Without a link there is nothing to mark and none is returned. setQuery() replaces the whole
    // query, so src=share is the only parameter in the result.
    if (link)
        link->setQuery(QStringLiteral("src=share"));
    return link;
}

std::optional<QUrl> VerifyCredential::verificationURL() const
{
    return verificationURL(PublishingSettings::process().verificationBase);
}

std::optional<QUrl> VerifyCredential::shareURL() const
{
    return shareURL(PublishingSettings::process().verificationBase);
}

QString VerifyCredential::selectList()
{
    // Built from the type itself, so there is no second column list to keep in step with
    // wireFields().
    return wireColumnList<VerifyCredential>();
}

// Amending starts with keepInDirectory off, although a fresh draft has it on, and
// documentCandidateId is not set here and stays none. Missing optional texts become empty ones. A
// validUntil that does not parse becomes none, so validationMessage() then asks for the date.
LORDraft::LORDraft(const VerifyCredential &credential)
    : bearerName(credential.bearerFullName.value_or(QString()))
    , bearerEmail(credential.bearerEmail.value_or(QString()))
    , bearerContactId(credential.bearerContactId)
    , keepInDirectory(false)
    , addresseeMode(credential.addresseeMode)
    , projectTitle(credential.projectTitle)
    , issueLabel(credential.issueLabel.value_or(QString()))
    , seasonLabel(credential.seasonLabel.value_or(QString()))
    , expectedRelease(credential.expectedRelease.value_or(QString()))
    , pageExtent(credential.pageExtent.value_or(QString()))
    , photographerName(credential.photographerName.value_or(QString()))
    , talentName(credential.talentName.value_or(QString()))
    , shootDate(credential.shootDate ? dayDate(*credential.shootDate) : std::nullopt)
    , shootLocation(credential.shootLocation.value_or(QString()))
    , issuedPlace(credential.issuedPlace.value_or(QString()))
    , validUntil(credential.validUntil ? dayDate(*credential.validUntil) : std::nullopt)
    , bodyText(credential.bodyText)
    , signatoryName(credential.signatoryName)
    , signatoryTitle(credential.signatoryTitle.value_or(QString()))
{
}

// Checks in a fixed order and stops at the first failure, so a draft with neither bearer name nor
// body reports only the name. Text made of spaces counts as missing.
std::optional<QString> LORDraft::validationMessage() const
{
    if (bearerName.trimmed().isEmpty())
        return QStringLiteral("A bearer name is required.");
    if (projectTitle.trimmed().isEmpty())
        return QStringLiteral("A project title is required.");
    if (!validUntil)
        return QStringLiteral("Set the date this letter stops being valid.");
    if (bodyText.trimmed().isEmpty())
        return QStringLiteral("The letter body is required.");
    if (signatoryName.trimmed().isEmpty())
        return QStringLiteral("A signatory is required.");
    return std::nullopt;
}

bool LORDraft::isNameOnlyBearer() const
{
    return !bearerContactId && bearerEmail.trimmed().isEmpty() && !bearerName.trimmed().isEmpty();
}

EditorialJSON LORDraft::storyDocumentPayload(const std::optional<QUuid> &recipientId) const
{
    // The keys are present whatever the draft holds: a cleared text or date is sent as null, not
    // left out.
    const EditorialJSON::Object fields{
        {QStringLiteral("p_project_title"), letterTrimmedOrNull(projectTitle)},
        {QStringLiteral("p_body_text"), letterTrimmedOrNull(bodyText)},
        {QStringLiteral("p_signatory_name"), letterTrimmedOrNull(signatoryName)},
        {QStringLiteral("p_signatory_title"), letterTrimmedOrNull(signatoryTitle)},
        {QStringLiteral("p_addressee_mode"), letterTrimmedOrNull(addresseeMode)},
        {QStringLiteral("p_issue_label"), letterTrimmedOrNull(issueLabel)},
        {QStringLiteral("p_season_label"), letterTrimmedOrNull(seasonLabel)},
        {QStringLiteral("p_expected_release"), letterTrimmedOrNull(expectedRelease)},
        {QStringLiteral("p_page_extent"), letterTrimmedOrNull(pageExtent)},
        {QStringLiteral("p_photographer_name"), letterTrimmedOrNull(photographerName)},
        {QStringLiteral("p_talent_name"), letterTrimmedOrNull(talentName)},
        {QStringLiteral("p_shoot_location"), letterTrimmedOrNull(shootLocation)},
        {QStringLiteral("p_issued_place"), letterTrimmedOrNull(issuedPlace)},
        {QStringLiteral("p_shoot_date"), letterDayOrNull(shootDate)},
        {QStringLiteral("p_valid_until"), letterDayOrNull(validUntil)},
    };
    // Name and email go as typed, unlike the letter fields above: they are not trimmed, and an
    // empty one stays an empty text. The role does not depend on the draft.
    const EditorialJSON::Object bearer{
        {QStringLiteral("p_contact_id"), letterUuidOrNull(bearerContactId)},
        {QStringLiteral("p_full_name"), EditorialJSON::string(bearerName)},
        {QStringLiteral("p_email"), EditorialJSON::string(bearerEmail)},
        {QStringLiteral("p_role"), EditorialJSON::string(QStringLiteral("stylist"))},
        {QStringLiteral("p_recipient_id"), letterUuidOrNull(recipientId)},
        {QStringLiteral("p_keep_in_directory"), EditorialJSON::boolean(keepInDirectory)},
    };
    return EditorialJSON::object({{QStringLiteral("candidate_id"), letterUuidOrNull(documentCandidateId)},
                                  {QStringLiteral("fields"), EditorialJSON::object(fields)},
                                  {QStringLiteral("bearer"), EditorialJSON::object(bearer)}});
}

LORDraft LORDraft::fromJson(const JsonReader &reader)
{
    // The two dates have no row in wireFields(), so they are filled in separately after the
    // decode. toJson() adds them under the same keys, and the two functions must change together
    // or a saved date is lost.
    LORDraft draft = wire::decode<LORDraft>(reader);
    draft.shootDate = letterDraftDate(reader, u"shootDate");
    draft.validUntil = letterDraftDate(reader, u"validUntil");
    return draft;
}

QJsonObject LORDraft::toJson() const
{
    QJsonObject object = wire::encode(*this);
    // Only the day is saved. A value of 14:30 on 30 June comes back as the start of that day, so a
    // draft holding a time of day does not equal its reloaded copy.
    if (shootDate)
        object.insert(QStringLiteral("shootDate"), localDayText(*shootDate));
    if (validUntil)
        object.insert(QStringLiteral("validUntil"), localDayText(*validUntil));
    return object;
}

QString LORSheetMode::id() const
{
    // The letter id is part of the text, so amending two different letters gives two different
    // ids.
    if (const Amend *amend = std::get_if<Amend>(&mode))
        return QStringLiteral("amend-") + uuidText(amend->id);
    return QStringLiteral("issue");
}

ORVO_WIRE_DEFINE_CODING(IssueCredentialResult)

} // namespace orvo
