/*
 * Decodes publishing records from hand-made JSON and checks the values they work out, with no
 * service or network involved. The letter tests start from one complete object, lay a few changed
 * fields over it and decode the result, so a failure points at those fields. Drafts are built from
 * defaults, from a decoded letter or from their own kept JSON, then followed into validation texts
 * and the story document payload. Many tests walk a table of cases and put the case's name in the
 * failure message. Days are compared as local days, so the machine's time zone matters, and one
 * test sets it for itself.
 */
#include "design/time/MachineZone.h"
#include "editorial/EditorialJSON.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/records/StationeryRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The base holds enough fields to decode without an error. An override with a known key replaces
// that value and one with a new key adds a field, but a field cannot be taken out this way; a test
// that needs one missing removes it from the result.
QJsonObject letterJson(QJsonObject overrides = {})
{
    QJsonObject base{{"id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
                     {"tenant_id", "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"},
                     {"credential_type", "lor"},
                     {"token", "tok123"},
                     {"status", "issued"},
                     {"recipient_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"},
                     {"addressee_mode", "named"},
                     {"project_title", "Linen"},
                     {"body_text", "Body"},
                     {"signatory_name", "Ed"},
                     {"held_in_orvo_id", false},
                     {"public_state", "active"},
                     {"is_sendable", false},
                     {"document_is_stale", false}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Throws JsonError when the overrides make the letter undecodable, so tests of bad input wrap this
// call itself.
VerifyCredential letter(QJsonObject overrides = {})
{
    return VerifyCredential::fromJson(JsonReader(letterJson(std::move(overrides))));
}

TEST(VerifyCredential, DecodesStrictlyAndKeepsTheServersTexts)
{
    // issue_label is not in the base either, so an explicit null and a missing key are both
    // accepted for it.
    EXPECT_NO_THROW(letter({{"issue_label", QJsonValue::Null}}));
    // Each round starts from a fresh object with a single key missing, so a throw can be laid to
    // that key.
    for (const char *key : {"token", "held_in_orvo_id", "public_state"}) {
        QJsonObject json = letterJson();
        json.remove(QLatin1String(key));
        EXPECT_THROW(VerifyCredential::fromJson(JsonReader(json)), JsonError) << key;
    }
    // The text "true" is not taken for a boolean.
    EXPECT_THROW(letter({{"is_sendable", "true"}}), JsonError);
    EXPECT_THROW(letter({{"recipient_id", "not-a-uuid"}}), JsonError);
    // Equality compares the address as the server wrote it, so a difference of case alone makes
    // two letters unequal.
    EXPECT_NE(letter({{"bearer_email", "a@b.test"}}), letter({{"bearer_email", "A@b.test"}}));
    // Commas plus one gives the number of columns asked for. A column added to or dropped from the
    // list must change the 41 here as well.
    EXPECT_EQ(VerifyCredential::selectList().count(u',') + 1, 41);
    EXPECT_TRUE(VerifyCredential::selectList().startsWith(QStringLiteral("id,tenant_id,credential_type,")));
}

TEST(VerifyCredential, SegmentNoticesAndActivation)
{
    // Lets a case below send bearer_email as an explicit null instead of leaving it out.
    const QJsonValue none = QJsonValue::Null;
    // The facts are laid over an active, unheld letter with no member. Archived outranks expired,
    // and states match by exact case, so "Expired" stays active. Activation needs a member and a
    // letter not yet held: the expired member letter has both, and setting held_in_orvo_id ends
    // it. The notice about earlier letterhead comes before the send reason. On a revoked letter
    // "Document not built." shows when delivered_at is set and is dropped when it is not, and an
    // unknown reason adds no sentence.
    const struct {
        const char *name;
        QJsonObject facts;
        LettersSegment segment;
        QStringList notices;
        bool canActivate;
    } cases[] = {
        {"revoked is past", {{"public_state", "revoked"}}, LettersSegment::past, {}, false},
        {"archived wins", {{"public_state", "expired"}, {"archived_at", "2025-01-01T00:00:00Z"}},
         LettersSegment::archived, {}, false},
        {"capitalised expired is active", {{"public_state", "Expired"}}, LettersSegment::active, {}, false},
        {"expired member letter", {{"public_state", "expired"}, {"bearer_member_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"}},
         LettersSegment::past, {}, true},
        {"already held", {{"bearer_member_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"}, {"held_in_orvo_id", true}},
         LettersSegment::active, {}, false},
        {"stale, not built", {{"document_is_stale", true}, {"send_block_reason", "no_document"}}, LettersSegment::active,
         {"Built with earlier letterhead.", "Document not built."}, false},
        {"stale, revoked, never delivered",
         {{"document_is_stale", true}, {"send_block_reason", "no_document"}, {"public_state", "revoked"}},
         LettersSegment::past, {"Built with earlier letterhead."}, false},
        {"stale, revoked, delivered",
         {{"document_is_stale", true}, {"send_block_reason", "no_document"}, {"public_state", "revoked"},
          {"delivered_at", "2025-01-01T00:00:00Z"}},
         LettersSegment::past, {"Built with earlier letterhead.", "Document not built."}, false},
        {"withdrawn on an active letter", {{"send_block_reason", "withdrawn"}}, LettersSegment::active,
         {"Cannot be sent."}, false},
        {"no e-mail", {{"send_block_reason", "no_bearer_email"}, {"bearer_email", none}}, LettersSegment::active,
         {"No email on file."}, false},
        {"unknown reason", {{"document_is_stale", true}, {"send_block_reason", "other"}}, LettersSegment::active,
         {"Built with earlier letterhead."}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifyCredential credential = letter(c.facts);
        EXPECT_EQ(credential.segment(), c.segment);
        EXPECT_EQ(credential.notices(), c.notices);
        EXPECT_EQ(credential.canActivate(), c.canActivate);
    }
}

TEST(VerifyCredential, IssueDayAndDayParser)
{
    // The day is text: blanks around it are trimmed and a time after it is cut off. The shape is
    // checked but not the calendar, so "9999-99-99" comes through while "2025-3-9", lacking its
    // zeros, gives no day.
    const struct {
        QJsonValue issuedOn;
        std::optional<QString> day;
    } cases[] = {
        {"2025-03-09T10:00:00Z", QStringLiteral("2025-03-09")},
        {" 2025-03-09 \n", QStringLiteral("2025-03-09")},
        {"2025-3-9", std::nullopt},
        {"9999-99-99", QStringLiteral("9999-99-99")},
        {QJsonValue::Null, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(letter({{"issued_on", c.issuedOn}}).issuedOnDay(), c.day) << c.issuedOn.toString().toStdString();

    // dayDate answers the start of the day in the machine's own zone, so the expected value is
    // built in local time too.
    const QDateTime start = QDate(2025, 3, 9).startOfDay(Qt::LocalTime);
    EXPECT_EQ(dayDate(u"2025-03-09"), start);
    // The date as written counts, not the instant: 23:30 UTC is already 10 March in zones east of
    // UTC, and the answer must still be 9 March.
    EXPECT_EQ(dayDate(u"2025-03-09T23:30:00Z"), start);
    EXPECT_EQ(dayDate(u"2025-3-9"), std::nullopt);
    // Unlike issuedOnDay, this parser needs a real calendar day, so 30 February gives nothing.
    EXPECT_EQ(dayDate(u"2025-02-30"), std::nullopt);
}

TEST(VerifyCredential, VerificationLinksCarryTheTokenAsOneSegment)
{
    const QUrl base(QStringLiteral("https://verify.example.org/l/"));
    // A base with or without its closing slash leads to the same link. Characters that would split
    // the address are percent-encoded, so "a/b?c#d" becomes a%2Fb%3Fc%23d. An empty token or a
    // plain http base gives no link at all.
    const struct {
        const char *token;
        QUrl base;
        const char *link; // nullptr: no link
    } cases[] = {
        {"tok123", base, "https://verify.example.org/l/tok123"},
        {"tok123", QUrl(QStringLiteral("https://verify.example.org/l")), "https://verify.example.org/l/tok123"},
        {"a/b?c#d", base, "https://verify.example.org/l/a%2Fb%3Fc%23d"},
        {"", base, nullptr},
        {"tok123", QUrl(QStringLiteral("http://verify.example.org/l/")), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        const VerifyCredential credential = letter({{"token", c.token}});
        const auto link = credential.verificationURL(c.base);
        const auto share = credential.shareURL(c.base);
        // Both addresses must be missing together; the case ends here because there is nothing to
        // dereference below.
        if (!c.link) {
            EXPECT_EQ(link, std::nullopt);
            EXPECT_EQ(share, std::nullopt);
            continue;
        }
        // A fatal check, since the lines after it dereference both optionals.
        ASSERT_TRUE(link && share);
        EXPECT_EQ(link->toString(QUrl::FullyEncoded), QString::fromLatin1(c.link));
        // A question mark inside the token must not have started a query.
        EXPECT_TRUE(link->query().isEmpty());
        EXPECT_EQ(share->toString(QUrl::FullyEncoded), QString::fromLatin1(c.link) + QStringLiteral("?src=share"));
        // Compared in encoded form, because decoding could hide a slash that had split the token
        // into two segments.
        EXPECT_EQ(share->path(QUrl::FullyEncoded), link->path(QUrl::FullyEncoded));
    }
}

// A kept draft's days are the days typed: the operator who typed 8 March in
// Paris finds 8 March in Los Angeles, where Paris's midnight is the day
// before; a draft kept before as an instant still reads as it did.
TEST(LORDraft, KeptDaysAreTheDaysTypedInAnyZone)
{
    // Declared outside the block so that the kept JSON outlives the Paris zone object, which is
    // gone before a case creates its own.
    QJsonObject kept;
    {
        const test::MachineZone paris("Europe/Paris");
        LORDraft draft;
        // Midnight on 8 March in Paris is 23:00 UTC on the 7th, or 15:00 on the 7th in Los
        // Angeles. Kept as an instant, the day would reopen there as 7 March.
        draft.validUntil = QDate(2026, 3, 8).startOfDay(Qt::LocalTime);
        draft.shootDate = QDate(2026, 3, 1).startOfDay(Qt::LocalTime);
        kept = draft.toJson();
    }
    // The third value is noon UTC, which is 05:00 on 8 March in Los Angeles, so reading it as an
    // instant gives the expected day.
    const struct {
        const char *name;
        QJsonValue validUntil;
        const char *zone;
        QString day;
    } cases[] = {
        {"kept in Paris, opened in Los Angeles", kept.value(QStringLiteral("validUntil")), "America/Los_Angeles",
         QStringLiteral("2026-03-08")},
        {"kept in Paris, opened in Tokyo", kept.value(QStringLiteral("validUntil")), "Asia/Tokyo",
         QStringLiteral("2026-03-08")},
        {"kept before as an instant", QStringLiteral("2026-03-08T12:00:00.000Z"), "America/Los_Angeles",
         QStringLiteral("2026-03-08")},
    };
    for (const auto &c : cases) {
        // The zone must be in place before the draft is read, because both the reading and
        // localDayText work with local days.
        const test::MachineZone zone(c.zone);
        QJsonObject stored = kept;
        // Replaces validUntil alone; shootDate stays as it was kept in Paris, so all the cases
        // check it as well.
        stored.insert(QStringLiteral("validUntil"), c.validUntil);
        const LORDraft read = LORDraft::fromJson(JsonReader(stored));
        ASSERT_TRUE(read.validUntil) << c.name;
        EXPECT_EQ(localDayText(*read.validUntil), c.day) << c.name;
        ASSERT_TRUE(read.shootDate) << c.name;
        EXPECT_EQ(localDayText(*read.shootDate), QStringLiteral("2026-03-01")) << c.name;
    }
}

TEST(LORDraft, ValidationAndNameOnlyBearer)
{
    // Each case gets its own default draft with one change applied, so nothing carries over from
    // case to case.
    const auto with = [](auto change) {
        LORDraft draft;
        change(draft);
        return draft;
    };
    const auto named = [](LORDraft &d) {
        d.bearerName = QStringLiteral("Ana");
        d.projectTitle = QStringLiteral("Linen");
    };
    // One message is given at a time, for the first thing lacking. With name and project set, the
    // missing date is reported although the body is missing too; once the date is there the body
    // is reported, although there is no signatory either. A contact does not make up for a blank
    // name, and no message means the draft can go.
    const struct {
        const char *name;
        LORDraft draft;
        std::optional<QString> message;
    } cases[] = {
        {"new", LORDraft(), QStringLiteral("A bearer name is required.")},
        {"blank name with a contact", with([](LORDraft &d) {
             d.bearerName = QStringLiteral(" \n ");
             d.bearerContactId = QUuid::createUuid();
         }),
         QStringLiteral("A bearer name is required.")},
        {"no date before no body", with(named), QStringLiteral("Set the date this letter stops being valid.")},
        {"no body", with([&](LORDraft &d) {
             named(d);
             d.validUntil = QDateTime::currentDateTime();
         }),
         QStringLiteral("The letter body is required.")},
        {"complete", with([&](LORDraft &d) {
             named(d);
             d.validUntil = QDateTime::currentDateTime();
             d.bodyText = QStringLiteral("Body");
             d.signatoryName = QStringLiteral("Ed");
         }),
         std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.draft.validationMessage(), c.message) << c.name;

    // A blank email counts as none, so the bearer is still known by name alone; linking a contact
    // ends that.
    LORDraft bearer = with([](LORDraft &d) { d.bearerName = QStringLiteral("Ana"); });
    EXPECT_TRUE(bearer.isNameOnlyBearer());
    bearer.bearerEmail = QStringLiteral(" ");
    EXPECT_TRUE(bearer.isNameOnlyBearer());
    bearer.bearerContactId = QUuid::createUuid();
    EXPECT_FALSE(bearer.isNameOnlyBearer());
}

TEST(LORDraft, FromALetterAndBack)
{
    // "garbage" gets through decoding because a letter keeps its dates as text; it is judged when
    // the draft is made.
    const VerifyCredential credential = letter({{"shoot_date", "2025-03-09"},
                                                {"valid_until", "garbage"},
                                                {"bearer_name", " Ana "},
                                                {"bearer_contact_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"}});
    const LORDraft draft(credential);
    EXPECT_EQ(draft.bearerName, QStringLiteral(" Ana "));
    // A draft made from a letter starts with this off, while the payload of a new draft, tested
    // below, has p_keep_in_directory true.
    EXPECT_FALSE(draft.keepInDirectory);
    EXPECT_FALSE(draft.documentCandidateId);
    EXPECT_EQ(draft.shootDate, QDate(2025, 3, 9).startOfDay(Qt::LocalTime));
    // An unreadable date leaves the field empty instead of failing the whole draft.
    EXPECT_FALSE(draft.validUntil);
    // Reading back what was written must give an equal draft, so a field left out of either
    // direction shows here if it was set.
    EXPECT_EQ(LORDraft::fromJson(JsonReader(draft.toJson())), draft);
    QJsonObject stored = draft.toJson();
    // An unset date is left out of the kept JSON, not written as null.
    EXPECT_FALSE(stored.contains(QStringLiteral("validUntil")));
    // bodyText, by contrast, must be present, and a kept draft without it is rejected.
    stored.remove(QStringLiteral("bodyText"));
    EXPECT_THROW(LORDraft::fromJson(JsonReader(stored)), JsonError);
}

TEST(LORDraft, StoryDocumentPayload)
{
    const QJsonObject fresh = LORDraft().storyDocumentPayload(std::nullopt).toJsonValue().toObject();
    EXPECT_TRUE(fresh.value("candidate_id").isNull());
    const QJsonObject fields = fresh.value("fields").toObject();
    // Blank fields are sent as null and not dropped, so the count stays at 15 for an empty draft.
    // A new field must change this number.
    EXPECT_EQ(fields.size(), 15);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == QLatin1String("p_addressee_mode")) {
            EXPECT_EQ(it.value().toString(), QStringLiteral("named"));
        } else {
            EXPECT_TRUE(it.value().isNull()) << it.key().toStdString();
        }
    }
    // The bearer part treats blanks differently: name and email go as empty strings. QJsonValue
    // made from an empty QString is a string, so a null here would fail the comparison.
    const QJsonObject bearer = fresh.value("bearer").toObject();
    EXPECT_EQ(bearer.value("p_full_name"), QJsonValue(QString()));
    EXPECT_EQ(bearer.value("p_email"), QJsonValue(QString()));
    EXPECT_EQ(bearer.value("p_role"), QJsonValue("stylist"));
    EXPECT_EQ(bearer.value("p_keep_in_directory"), QJsonValue(true));

    LORDraft typed;
    typed.projectTitle = QStringLiteral(" Linen");
    typed.bearerName = QStringLiteral(" Ana");
    // Given in capitals to show that the payload's spelling does not follow the input: a QUuid
    // keeps no case, and this payload writes it in lower case.
    const QUuid recipient = QUuid::fromString(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
    const QJsonObject payload = typed.storyDocumentPayload(recipient).toJsonValue().toObject();
    // The project title is trimmed on its way out, while the bearer's name keeps its leading
    // blank.
    EXPECT_EQ(payload.value("fields").toObject().value("p_project_title"), QJsonValue("Linen"));
    EXPECT_EQ(payload.value("bearer").toObject().value("p_full_name"), QJsonValue(" Ana"));
    EXPECT_EQ(payload.value("bearer").toObject().value("p_recipient_id"),
              QJsonValue("7c9e6679-7425-40de-944b-e07fc1f90ae7"));
}

TEST(LORSheetMode, IdentityIsUpperCase)
{
    EXPECT_EQ(LORSheetMode::issue().id(), QStringLiteral("issue"));
    // The letter's id is lower case in its JSON; the mode's identity spells it in capitals.
    EXPECT_EQ(LORSheetMode::amend(letter().id).id(), QStringLiteral("amend-0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_NE(LORSheetMode::amend(QUuid::createUuid()), LORSheetMode::amend(QUuid::createUuid()));
}

TEST(LORStationery, SendingDomainAndSender)
{
    const QString fallback = QStringLiteral("letters@default.test");
    const struct {
        const char *name;
        std::optional<QString> domain;
        std::optional<QString> status;
        std::optional<QString> sender;
        bool verified;
        QString address;
    } cases[] = {
        {"capitals", QStringLiteral("studio.test"), QStringLiteral("VERIFIED"), QStringLiteral("Desk@Studio.Test"), true,
         QStringLiteral("Desk@Studio.Test")},
        {"first capital", QStringLiteral("studio.test"), QStringLiteral("Verified"), QStringLiteral(" desk@studio.test "),
         true, QStringLiteral("desk@studio.test")},
        {"leading blank in the status", QStringLiteral("studio.test"), QStringLiteral(" verified"),
         QStringLiteral("desk@studio.test"), false, fallback},
        {"blank domain", QStringLiteral("   "), QStringLiteral("verified"), QStringLiteral("desk@studio.test"), false,
         fallback},
        {"pending", QStringLiteral("studio.test"), QStringLiteral("pending"), QStringLiteral("desk@studio.test"), false,
         fallback},
        {"sub-domain", QStringLiteral("studio.test"), QStringLiteral("verified"), QStringLiteral("desk@mail.studio.test"),
         true, fallback},
        {"a lone at sign", QStringLiteral("studio.test"), QStringLiteral("verified"), QStringLiteral("@"), true, fallback},
        {"no sender", QStringLiteral("studio.test"), QStringLiteral("verified"), std::nullopt, true, fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LORStationery stationery;
        stationery.senderDomain = c.domain;
        stationery.domainStatus = c.status;
        stationery.lorSenderEmail = c.sender;
        EXPECT_EQ(stationery.isSendingDomainVerified(), c.verified);
        EXPECT_EQ(stationery.senderAddress(fallback), c.address);
    }
    // No stationery field is required: an empty object reads as the default, and the default
    // writes nothing.
    EXPECT_EQ(LORStationery::fromJson(JsonReader(QJsonObject())), LORStationery());
    EXPECT_TRUE(LORStationery().toJson().isEmpty());
}

TEST(PublishingKinds, RawValuesMatchExactly)
{
    // Raw values are matched by exact case, so "LOR" is known and "lor" is not. They also differ
    // from the enumerators' names, as "Past" does from past.
    EXPECT_EQ(publishingDocumentKindFromRawValue(u"LOR"), PublishingDocumentKind::letters);
    EXPECT_EQ(publishingDocumentKindFromRawValue(u"lor"), std::nullopt);
    EXPECT_EQ(publishingSubareaFromRawValue(u"Editorial Desk"), PublishingSubarea::editorialDesk);
    EXPECT_EQ(lettersSegmentFromRawValue(u"Past"), LettersSegment::past);
    EXPECT_EQ(lettersSegmentFromRawValue(u"past"), std::nullopt);
}

TEST(CallSheetDietaryPlan, NamesLoadedRowsThatChanged)
{
    // Names the flags by position, as a row is mostly a run of booleans. The second member is 0
    // for every row here, matching the 0 after the colon in the plan.
    const auto row = [](const char *key, bool loaded, bool failed, bool touched, bool adopted, bool none, bool noSelections,
                        bool blankNote) {
        return CallSheetDietaryPlanRow{QString::fromLatin1(key), 0, loaded, failed, touched, adopted, none, noSelections,
                                       blankNote};
    };
    // A row must be loaded and not failed before anything else counts. A touched row is then saved
    // even when it is empty, since emptying it may be the change. An adopted row is saved if it
    // has selections or an explicit none, and left out with neither. The last row has a note but
    // was neither touched nor adopted, so it stays out.
    const QList<CallSheetDietaryPlanRow> rows{
        row("touched", true, false, true, false, false, true, true),
        row("not loaded", false, false, true, false, false, false, true),
        row("failed", true, true, true, false, false, false, true),
        row("adopted, recorded", true, false, false, true, false, false, true),
        row("adopted, none", true, false, false, true, true, true, true),
        row("adopted, nothing", true, false, false, true, false, true, true),
        row("untouched", true, false, false, false, false, false, false),
    };
    // The plan keeps the order of the rows.
    EXPECT_EQ(callSheetDietarySavePlan(rows),
              (QStringList{"touched:0", "adopted, recorded:0", "adopted, none:0"}));
}

} // namespace
} // namespace orvo
