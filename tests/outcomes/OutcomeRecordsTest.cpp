// The outcome records and procedure parameters against JSON tables: key
// rules, labels, the dispatch reply's mapping and the report's sections.
#include "outcomes/OutcomeParams.h"
#include "outcomes/OutcomeRecords.h"
#include "outcomes/OutcomesService.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"
#include "support/WireKeyRules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Kept in lower case on purpose of the checks below: the parameter and path tests expect the ids
// in upper case, so an id that was already upper case could not show whether the conversion took
// place.
constexpr char kId[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr char kOtherId[] = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Builds one table row for the record type R. R appears only inside the two lambdas, so rows for
// unrelated records fit in one vector. R needs a static fromJson taking a JsonReader, and a toJson
// giving an object.
template <typename R>
WireKeyRules rulesOf(const char *name, QJsonObject sample, QStringList required, QStringList optional)
{
    // The first lambda drops the decoded record, so the only thing to learn from it is whether
    // decoding threw. The second decodes and encodes again, so its result can be compared with an
    // object.
    return WireKeyRules{name, std::move(sample), std::move(required), std::move(optional),
                        [](const QJsonObject &object) { static_cast<void>(R::fromJson(JsonReader(object))); },
                        [](const QJsonObject &object) { return R::fromJson(JsonReader(object)).toJson(); }};
}

TEST(OutcomeRecordsTest, DecodeByTheirKeyRules)
{
    // The empty mentions list stands under a required key: a list may have no entries, but its key
    // has to be there.
    const QJsonObject keywords{{"hashtags", QJsonArray{"a"}}, {"mentions", QJsonArray{}}, {"keywords", QJsonArray{"b"}}};
    // In every row the sample holds exactly the keys of the required and optional lists together;
    // EvidenceItem, for one, has 14 keys, 5 required and 9 optional. A new field on a record
    // therefore goes into the sample and into one of the lists. The created_at "not a date" and
    // audience_snapshot_at "x" are deliberate: these fields are carried as text, not parsed as
    // dates.
    const std::vector<WireKeyRules> table{
        rulesOf<EvidenceItem>(
            "EvidenceItem",
            {{"id", kId}, {"event_id", kOtherId}, {"evidence_type", "image"}, {"title", "T"}, {"note", "N"},
             {"source_url", "https://x.test"}, {"storage_path", "events/x"}, {"mime_type", "image/png"},
             {"guest_id", kId}, {"legacy_guest_id", kOtherId}, {"guest_name", "G"}, {"created_by", kId},
             {"created_at", "not a date"}, {"updated_at", "2026-01-01T00:00:00Z"}},
            {"id", "event_id", "evidence_type", "created_at", "updated_at"},
            {"title", "note", "source_url", "storage_path", "mime_type", "guest_id", "legacy_guest_id", "guest_name",
             "created_by"}),
        rulesOf<CaptureKeywords>("CaptureKeywords", keywords, {"hashtags", "mentions", "keywords"}, {}),
        rulesOf<CaptureHandleQuality>("CaptureHandleQuality",
                                      {{"attendee_count", 3}, {"handle_count", 2}, {"normalized_count", 2},
                                       {"duplicate_count", 0}, {"missing_count", 1}},
                                      {"attendee_count", "handle_count", "normalized_count", "duplicate_count",
                                       "missing_count"},
                                      {}),
        rulesOf<CaptureRecipientPreview>("CaptureRecipientPreview",
                                         {{"ref_type", "member"}, {"ref_id", kId}, {"display_name", "D"},
                                          {"instagram_handle", "@d"}, {"has_handle", true}},
                                         {"ref_type", "ref_id", "has_handle"}, {"display_name", "instagram_handle"}),
        rulesOf<ReviewQueueCounts>("ReviewQueueCounts",
                                   {{"total_count", 5}, {"pending_count", 1}, {"approved_count", 2},
                                    {"rejected_count", 1}, {"held_count", 1}},
                                   {"total_count", "pending_count", "approved_count", "rejected_count", "held_count"},
                                   {}),
        rulesOf<LedgerRecipientEntry>("LedgerRecipientEntry",
                                      {{"recipient_ref_type", "member"}, {"recipient_ref_id", kId},
                                       {"recipient_name", "R"}, {"approved_capture_count", 4}, {"event_count", 2},
                                       {"last_captured_at", "2026-01-01T00:00:00Z"}, {"explicit_count", 3},
                                       {"inferred_count", 1}},
                                      {"recipient_ref_id", "approved_capture_count", "event_count", "explicit_count",
                                       "inferred_count"},
                                      {"recipient_ref_type", "recipient_name", "last_captured_at"}),
        rulesOf<AudienceContextEntry>(
            "AudienceContextEntry",
            {{"guest_id", kId}, {"member_id", kOtherId}, {"legacy_contact_id", kId}, {"guest_type", "member"},
             {"display_name", "A"}, {"instagram_handle", "@a"}, {"tiktok_handle", "a"}, {"youtube_handle", "a"},
             {"instagram_followers", 10}, {"tiktok_followers", 20}, {"youtube_subscribers", 30},
             {"audience_snapshot_at", "x"}, {"is_checked_in", false}},
            {"guest_id", "is_checked_in"},
            {"member_id", "legacy_contact_id", "guest_type", "display_name", "instagram_handle", "tiktok_handle",
             "youtube_handle", "instagram_followers", "tiktok_followers", "youtube_subscribers",
             "audience_snapshot_at"}),
        rulesOf<CreateCaptureJobReply>("CreateCaptureJobReply", {{"success", true}, {"job_id", kId}, {"message", "m"}},
                                       {"success"}, {"job_id", "message"}),
        rulesOf<ReviewDecisionReply>("ReviewDecisionReply",
                                     {{"success", true}, {"message", "m"}, {"evidence_id", kId}}, {"success"},
                                     {"message", "evidence_id"}),
        rulesOf<SeedCandidateReply>("SeedCandidateReply", {{"success", true}, {"item_id", kId}, {"message", "m"}},
                                    {"success"}, {"item_id", "message"}),
    };
    // CaptureJob and ReviewQueueItem have no row in this table; the next test varies their objects
    // one key at a time.
    for (const WireKeyRules &rules : table)
        expectWireKeyRules(rules);
}

// The base job for the tests below. It decodes as it stands, so the keys it lacks, such as
// capture_keywords, parameters and last_run_simulated, are optional, and a test adds them through
// with(). A newly required job key has to be added here, or the "bare job" row fails.
QJsonObject jobObject()
{
    QJsonObject job{{"id", kId},
                    {"trigger_type", "event"},
                    {"trigger_id", kOtherId},
                    {"status", "active"},
                    {"capture_start_at", "2026-01-01T00:00:00Z"},
                    {"capture_end_at", "2026-01-08T00:00:00Z"},
                    {"recipient_scope_kind", "event_attendees"},
                    {"recipient_count", 12},
                    {"created_at", "2026-01-01T00:00:00Z"},
                    {"updated_at", "2026-01-01T00:00:00Z"},
                    {"pending_count", 1},
                    {"approved_count", 0},
                    {"rejected_count", 0},
                    {"held_count", 0}};
    return job;
}

// The base queue item, built on the same terms as jobObject(). It has no like_count,
// inference_cues, inference_confidence or recipient_ref_id, so a row that adds one of them tests
// that key alone.
QJsonObject reviewObject()
{
    return {{"id", kId},
            {"trigger_type", "event"},
            {"trigger_id", kOtherId},
            {"match_type", "explicit_match"},
            {"source_type", "social_post"},
            {"source_platform", "instagram"},
            {"captured_at", "2026-01-01T00:00:00Z"},
            {"review_status", "pending"},
            {"created_at", "2026-01-01T00:00:00Z"},
            {"updated_at", "2026-01-01T00:00:00Z"}};
}

// Returns a changed copy. The object comes in by value, so the rows of a table can all start from
// the same unchanged base.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    // Undefined and Null are different cases. With Undefined the key is gone, as for the missing
    // pending_count; with Null the key stays and holds a JSON null, as in the "keywords null" row.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// Turns decoding into a yes or no. Only JsonError counts as a refusal; an exception of another
// type passes through and fails the test, so a row that expects false cannot be met by an
// unrelated error.
template <typename R>
bool decodes(const QJsonObject &object)
{
    try {
        static_cast<void>(R::fromJson(JsonReader(object)));
        return true;
    } catch (const JsonError &) {
        return false;
    }
}

TEST(OutcomeRecordsTest, JobsAndQueueItemsTakeOnlyTheirTypes)
{
    // The member decodes holds the expected answer, while the function template of the same name
    // gives the actual one. The text in what is printed on a mismatch, as the loop has no other
    // mark for the row.
    struct Case
    {
        const char *what;
        QJsonObject object;
        bool decodes;
    };
    const QJsonObject job = jobObject();
    const QJsonObject item = reviewObject();
    // Each changed row differs from the base job in one key, so a wrong answer points at that key.
    // An optional object may be absent or null, but once present it must be complete:
    // capture_keywords with hashtags alone is refused, with three empty lists it is taken. A count
    // of 1.5 is refused, not rounded.
    const std::vector<Case> jobs{
        {"bare job", job, true},
        {"every required count", with(job, "pending_count", QJsonValue::Undefined), false},
        {"keywords with three empty lists",
         with(job, "capture_keywords", QJsonObject{{"hashtags", QJsonArray{}}, {"mentions", QJsonArray{}},
                                                   {"keywords", QJsonArray{}}}),
         true},
        {"keywords with one list", with(job, "capture_keywords", QJsonObject{{"hashtags", QJsonArray{}}}), false},
        {"keywords null", with(job, "capture_keywords", QJsonValue::Null), true},
        // The backend keeps booleans among a job's parameters: any object is taken.
        {"parameters with a boolean", with(job, "parameters", QJsonObject{{"stories_enabled", true}}), true},
        {"parameters not an object", with(job, "parameters", 3), false},
        {"a fractional count", with(job, "recipient_count", 1.5), false},
    };
    for (const Case &c : jobs)
        EXPECT_EQ(decodes<CaptureJob>(c.object), c.decodes) << c.what;
    // Being optional does not loosen the type. like_count may be missing, yet "12" as text is
    // refused where the number 12 is taken, and a malformed recipient_ref_id fails the item
    // instead of being dropped. Lists are checked entry by entry, so a single number among the
    // cues is enough to refuse.
    const std::vector<Case> items{
        {"bare item", item, true},
        {"like count as text", with(item, "like_count", "12"), false},
        {"like count as a number", with(item, "like_count", 12), true},
        {"a cue that is not text", with(item, "inference_cues", QJsonArray{1}), false},
        {"no review status", with(item, "review_status", QJsonValue::Undefined), false},
        {"a recipient id that is no uuid", with(item, "recipient_ref_id", "nope"), false},
    };
    for (const Case &c : items)
        EXPECT_EQ(decodes<ReviewQueueItem>(c.object), c.decodes) << c.what;

    // An empty list and a missing list must stay apart after decoding, so inferenceCues is engaged
    // here although it has no entries.
    const ReviewQueueItem empty = ReviewQueueItem::fromJson(JsonReader(with(item, "inference_cues", QJsonArray{})));
    EXPECT_TRUE(empty.inferenceCues.has_value()) << "an empty list is a value";
    // The confidence is a fraction, but a sender may write it as a whole number. The JSON 1 has to
    // decode like 1.0, and it then reads as 100 percent.
    const ReviewQueueItem whole = ReviewQueueItem::fromJson(JsonReader(with(item, "inference_confidence", 1)));
    EXPECT_EQ(whole.confidencePercent(), 100);
    // One bad row fails the whole list.
    EXPECT_THROW(wire::decodeRows<ReviewQueueItem>(QJsonArray{item, with(item, "trigger_id", QJsonValue::Null)}),
                 JsonError);
    // lastRunSimulated has three states. A missing key gives no value and an explicit false gives
    // false; decoding a missing key to false would break the first of these two checks.
    EXPECT_FALSE(CaptureJob::fromJson(JsonReader(job)).lastRunSimulated.has_value());
    EXPECT_EQ(CaptureJob::fromJson(JsonReader(with(job, "last_run_simulated", false))).lastRunSimulated,
              std::optional<bool>(false));
}

TEST(OutcomeRecordsTest, LabelsFallBackToTheTextUpperCased)
{
    // One input text and what each label or symbol function makes of it. A single value runs
    // through all of them, so the rows also show where the functions differ.
    struct Case
    {
        QString value;
        QString evidenceLabel, evidenceSymbol, jobLabel, runLabel, platformLabel, platformSymbol;
    };
    // Symbols are matched by exact case: "image" gives photo but "Image" falls to doc, and
    // "instagram" gives camera but "INSTAGRAM" gives doc. Platform labels are title-cased word by
    // word with the rest lowered, so "INSTAGRAM" becomes "Instagram" and "threads app" becomes
    // "Threads App". Two rows have wording of their own: "tiktok" reads "TikTok", and a run that
    // "succeeded" reads "RUN COMPLETE", though a job with that status keeps "SUCCEEDED".
    const std::vector<Case> table{
        {"image", "IMAGE", "photo", "IMAGE", "IMAGE", "Image", "doc"},
        {"Image", "IMAGE", "doc", "IMAGE", "IMAGE", "Image", "doc"},
        {"active", "ACTIVE", "doc", "ACTIVE", "ACTIVE", "Active", "doc"},
        {"succeeded", "SUCCEEDED", "doc", "SUCCEEDED", "RUN COMPLETE", "Succeeded", "doc"},
        {"running", "RUNNING", "doc", "RUNNING", "RUNNING", "Running", "doc"},
        {"instagram", "INSTAGRAM", "doc", "INSTAGRAM", "INSTAGRAM", "Instagram", "camera"},
        {"INSTAGRAM", "INSTAGRAM", "doc", "INSTAGRAM", "INSTAGRAM", "Instagram", "doc"},
        {"tiktok", "TIKTOK", "doc", "TIKTOK", "TIKTOK", "TikTok", "play.rectangle"},
        {"threads app", "THREADS APP", "doc", "THREADS APP", "THREADS APP", "Threads App", "doc"},
        {"", "", "doc", "", "", "", "doc"},
    };
    for (const Case &c : table) {
        // Several checks share each row, so the trace names the input text that a failure belongs
        // to.
        SCOPED_TRACE(c.value.toStdString());
        EvidenceItem evidence;
        evidence.evidenceType = c.value;
        EXPECT_EQ(evidence.typeLabel(), c.evidenceLabel);
        EXPECT_EQ(evidence.symbolName(), c.evidenceSymbol);
        CaptureJob job;
        job.status = c.value;
        // Both statuses get the same text, so a difference between jobLabel and runLabel comes
        // from the methods and not from the input.
        job.lastRunStatus = c.value;
        EXPECT_EQ(job.statusLabel(), c.jobLabel);
        // The result is optional, and an optional without a value never equals a string. In the
        // last row an empty status must therefore give an empty label, not a missing one.
        EXPECT_EQ(job.lastRunStatusLabel(), c.runLabel);
        EXPECT_EQ(outcomePlatformLabel(c.value), c.platformLabel);
        EXPECT_EQ(outcomePlatformSymbolName(c.value), c.platformSymbol);
    }
    // With no last run status set there is no label at all, unlike the empty text in the table.
    EXPECT_FALSE(CaptureJob().lastRunStatusLabel().has_value());
}

TEST(OutcomeRecordsTest, PercentagesAndScopeLine)
{
    // Halves round up: 0.125 is 12.5 percent and gives 13, where rounding to the even neighbour
    // would give 12. 0.875 is 87.5 and gives 88, and 0.005 is 0.5 and gives 1, while 0.874 and
    // 0.004 fall short of the half and round down.
    const std::vector<std::pair<double, qint64>> percents{{0.125, 13}, {0.874, 87}, {0.875, 88}, {0.005, 1},
                                                          {0.004, 0},  {0, 0},      {1, 100}};
    for (const auto &[fraction, percent] : percents)
        EXPECT_EQ(outcomeConfidencePercent(fraction), percent) << fraction;
    // An unknown confidence stays unknown; a 0 here could not be told from a real confidence of
    // zero.
    EXPECT_FALSE(outcomeConfidencePercent(std::nullopt).has_value());

    // The columns are attendees, handles, usable handles and the expected line. The line shows the
    // usable number, not the handle count: 12, 14, 9 reads "9 Instagram handles". Each noun
    // follows its own number, so 2 attendees can stand beside 1 handle, and zero takes the plural.
    const std::vector<std::tuple<qint64, qint64, qint64, const char *>> lines{
        {12, 14, 9, "12 attendees, 9 Instagram handles"},
        {1, 1, 1, "1 attendee, 1 Instagram handle"},
        {0, 0, 0, "0 attendees, 0 Instagram handles"},
        {2, 5, 1, "2 attendees, 1 Instagram handle"},
    };
    for (const auto &[attendees, handles, usable, text] : lines) {
        CaptureHandleQuality quality;
        quality.attendeeCount = attendees;
        quality.handleCount = handles;
        quality.normalizedCount = usable;
        EXPECT_EQ(quality.summaryText(), QString::fromLatin1(text));
    }
}

TEST(OutcomeRecordsTest, AudienceHandleRowsCleanOnlyInstagram)
{
    AudienceContextEntry entry;
    // One input with everything the cleaning has to take off: outer spaces, scheme, host with a
    // capital, trailing slash and query. The name is also lowered, which leaves mira.holt.
    entry.instagramHandle = QStringLiteral("  https://www.Instagram.com/Mira.Holt/?hl=en ");
    entry.instagramFollowers = 1200;
    // TikTok text is taken as it is and gets an "@" in front, so a stored "@mira" comes out as
    // "@@mira".
    entry.tiktokHandle = QStringLiteral("@mira");
    // An empty string still counts as a handle that is set, so YouTube keeps its row, showing a
    // bare "@".
    entry.youtubeHandle = QString();
    const QList<AudienceContextEntry::PlatformHandle> rows = entry.platformHandles();
    // An ASSERT, because the lines after it index the list and must not run on a shorter one.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (AudienceContextEntry::PlatformHandle{"IG", "@mira.holt", 1200}));
    EXPECT_EQ(rows[1], (AudienceContextEntry::PlatformHandle{"TT", "@@mira", std::nullopt}));
    EXPECT_EQ(rows[2], (AudienceContextEntry::PlatformHandle{"YT", "@", std::nullopt}));
    // The follower count of 1200 is still set, so this also shows that a count alone does not
    // bring the Instagram row back.
    entry.instagramHandle = QStringLiteral("explore");
    EXPECT_EQ(entry.platformHandles().size(), 2) << "a refused Instagram handle has no row";
}

TEST(OutcomeRecordsTest, ParametersLeaveOutWhatIsEmpty)
{
    const QUuid event = QUuid::fromString(QLatin1String(kId));
    struct Case
    {
        const char *what;
        QJsonObject sent;
        QJsonObject expected;
    };
    // Ids are sent in upper case, while QUuid itself writes lower case. String comparison in JSON
    // is case-sensitive, so a toJson that skipped the conversion would fail the rows that carry an
    // id.
    const QString upper = QString::fromLatin1(kId).toUpper();
    // Only the id is set. The unset fields are left out, but p_clear_guest is sent as false: a
    // false flag is a value, not an empty field.
    UpdateEvidenceParams update;
    update.evidenceId = event;
    // Left at its defaults, which still send the trigger type "event" and a limit of 100; the
    // trigger id and the review status appear only once set, as in heldQueue.
    ReviewQueueParams workspaceQueue;
    ReviewQueueParams heldQueue;
    heldQueue.triggerId = event;
    heldQueue.reviewStatus = QStringLiteral("held");
    const std::vector<Case> table{
        {"empty note", ReportNoteParams{event, std::nullopt}.toJson(), {{"p_event_id", upper}}},
        {"evidence without a file", CreateEvidenceParams{event, "note", "T", std::nullopt, std::nullopt, std::nullopt,
                                                         std::nullopt, std::nullopt, std::nullopt}
                                        .toJson(),
         {{"p_event_id", upper}, {"p_evidence_type", "note"}, {"p_title", "T"}}},
        {"update keeps the clear flag", update.toJson(), {{"p_evidence_id", upper}, {"p_clear_guest", false}}},
        {"counts of every event", TriggerParams{}.toJson(), {}},
        {"workspace queue", workspaceQueue.toJson(), {{"p_trigger_type", "event"}, {"p_limit", 100}}},
        {"held queue of an event", heldQueue.toJson(),
         {{"p_trigger_type", "event"}, {"p_trigger_id", upper}, {"p_review_status", "held"}, {"p_limit", 100}}},
        {"decision without a note", ReviewDecisionParams{event, "approved", std::nullopt}.toJson(),
         {{"p_item_id", upper}, {"p_action", "approved"}}},
        {"ledger", LedgerParams{}.toJson(), {{"p_limit", 100}}},
    };
    // Whole objects are compared, so an unset field sent as null fails just as a missing or wrong
    // key does.
    for (const Case &c : table)
        EXPECT_EQ(c.sent, c.expected) << c.what;

    CreateCaptureJobParams job;
    // Only the trigger and the capture window are set; the other keys sent come from the defaults
    // of the struct.
    job.triggerId = event;
    job.captureStartAt = QStringLiteral("2026-01-01T00:00:00Z");
    job.captureEndAt = QStringLiteral("2026-01-08T00:00:00Z");
    const QJsonObject sent = job.toJson();
    // The count catches a key added to or dropped from the request, as the checks after it look at
    // three keys only.
    EXPECT_EQ(sent.keys().size(), 8);
    EXPECT_EQ(sent.value("p_parameters").toObject(), (QJsonObject{{"stories_enabled", false}}));
    // Here empty lists are sent, not left out: CaptureKeywords requires all three keys when it is
    // decoded.
    EXPECT_EQ(sent.value("p_capture_keywords").toObject(),
              (QJsonObject{{"hashtags", QJsonArray{}}, {"mentions", QJsonArray{}}, {"keywords", QJsonArray{}}}));
    EXPECT_EQ(sent.value("p_trigger_id").toString(), upper);
}

TEST(OutcomeRecordsTest, DispatchRepliesBecomeRunResults)
{
    // The fields from success to message mirror the members of the result, and summary is the line
    // displaySummary() builds from them.
    struct Case
    {
        const char *what;
        std::optional<int> failureStatus; // none: a 2xx body
        QByteArray body;
        bool success;
        std::optional<QString> runStatus;
        std::optional<QString> runError;
        std::optional<QString> message;
        QString summary;
    };
    // A 2xx body without a success key counts as a success unless it carries an error. Success
    // bodies here leave runStatus unset, even when they say no; failures set it to "failed". A
    // failure also keeps its raw body as the message, so the empty 502 body gives an empty
    // message, not a missing one. An error text that is no known code, such as "Refused, see
    // logs", stays in runError while the summary takes its words from the status 400.
    const std::vector<Case> table{
        {"empty success", std::nullopt, "{}", true, std::nullopt, std::nullopt, std::nullopt,
         "Live run dispatched (apify); 0 handles; run_id=?"},
        {"simulated", std::nullopt, R"({"simulated":true})", true, std::nullopt, std::nullopt, std::nullopt,
         "Simulated mode: 0 handles; succeeded"},
        {"says no", std::nullopt, R"({"success":false,"message":"No handles"})", false, std::nullopt, std::nullopt,
         "No handles", "No handles"},
        {"an error without success", std::nullopt, R"({"error":"job_not_active"})", false, std::nullopt,
         "job_not_active", std::nullopt, "job_not_active"},
        // A failed status reads in the console's words: by the function's code, else by the status.
        {"500 not JSON", 500, "upstream down", false, "failed", std::nullopt, "upstream down",
         "The capture service did not start the run. Try again later."},
        {"409 with an error", 409, R"({"error":"job_not_active"})", false, "failed", "job_not_active",
         R"({"error":"job_not_active"})", "The capture job is not active. Activate it before running a capture."},
        {"404 with its code", 404, R"({"error":"job_not_found"})", false, "failed", "job_not_found",
         R"({"error":"job_not_found"})", "The capture job was not found. Reload the page and try again."},
        {"401", 401, R"({"error":"not_authorized"})", false, "failed", "not_authorized", R"({"error":"not_authorized"})",
         "This workspace may not run captures."},
        {"400 with words of its own", 400, R"({"error":"Refused, see logs"})", false, "failed", "Refused, see logs",
         R"({"error":"Refused, see logs"})", "The capture run was refused."},
        {"empty failure body", 502, "", false, "failed", std::nullopt, "",
         "The capture service did not start the run. Try again later."},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        // The presence of a status picks the factory, so a row without one must hold a body meant
        // for fromSuccessBody.
        const TriggerCaptureResult result = c.failureStatus
            ? TriggerCaptureResult::fromFailure(*c.failureStatus, c.body)
            : TriggerCaptureResult::fromSuccessBody(c.body);
        EXPECT_EQ(result.success, c.success);
        // fromSuccessBody is given no status, and its results report 200.
        EXPECT_EQ(result.httpStatus, c.failureStatus.value_or(200));
        EXPECT_EQ(result.runStatus, c.runStatus);
        EXPECT_EQ(result.runError, c.runError);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.displaySummary(), c.summary);
    }
    // An empty object under a surface is enough to make a summary: its name comes from the key
    // "posts" and the other members stay empty. A surface that is not in the body has no summary.
    const TriggerCaptureResult posts = TriggerCaptureResult::fromSuccessBody(R"({"surfaces":{"posts":{}}})");
    EXPECT_EQ(posts.posts, (SurfaceRunSummary{"posts", {}, {}, {}, {}}));
    EXPECT_FALSE(posts.stories.has_value());
    // A success body with a wrongly typed field throws, so callers have to expect JsonError here.
    // fromFailure, by contrast, takes a body that is not JSON at all, as the "upstream down" row
    // shows.
    EXPECT_THROW(TriggerCaptureResult::fromSuccessBody(R"({"recipient_count":"3"})"), JsonError);
    // For a run that ended in an exception: it counts as failed, and the given text is shown
    // unchanged.
    const TriggerCaptureResult thrown = TriggerCaptureResult::thrown(QStringLiteral("offline"));
    EXPECT_EQ(thrown.runStatus, QStringLiteral("failed"));
    EXPECT_EQ(thrown.displaySummary(), QStringLiteral("offline"));
}

TEST(OutcomeRecordsTest, ReportSectionsSplitEvidenceAndOutcomes)
{
    // Makes an item with either, both or neither of the two guest links; the ids are random
    // because only their presence matters here.
    const auto item = [](bool member, bool legacy) {
        EvidenceItem e;
        e.id = QUuid::createUuid();
        if (member)
            e.guestId = QUuid::createUuid();
        if (legacy)
            e.legacyGuestId = QUuid::createUuid();
        return e;
    };
    ClientReportData report;
    // All four combinations of the links. Either link is enough to count as linked, and the item
    // with both is counted once, so the sections hold 3 and 1 and together cover the 4 items.
    report.evidence = {item(false, false), item(true, false), item(false, true), item(true, true)};
    EXPECT_EQ(report.guestLinkedEvidence().size(), 3);
    EXPECT_EQ(report.unlinkedEvidence().size(), 1);
    CapturedOutcome inferred;
    inferred.matchType = QStringLiteral("ai_inferred_match");
    CapturedOutcome shouted = inferred;
    // The match type is compared by exact case, so the upper-case text is not counted as inferred
    // and falls to the explicit side. The two counts still add up to the 2 outcomes.
    shouted.matchType = QStringLiteral("AI_INFERRED_MATCH");
    report.capturedOutcomes = {inferred, shouted};
    EXPECT_EQ(report.aiInferredOutcomeCount(), 1);
    EXPECT_EQ(report.explicitOutcomeCount(), 1);
    EXPECT_EQ(report.checkedInCount(), 0);
}

TEST(OutcomeRecordsTest, EvidencePathsAreSafe)
{
    const QUuid event = QUuid::fromString(QLatin1String(kId));
    const QUuid file = QUuid::fromString(QLatin1String(kOtherId));
    // Both ids go into the path in upper case, and the file id stands before the name, so two
    // uploads of photo.png for one event get different paths.
    const QString prefix = QStringLiteral("events/") + QString::fromLatin1(kId).toUpper() + QLatin1Char('/')
        + QString::fromLatin1(kOtherId).toUpper() + QLatin1Char('_');
    // Only the part after the last slash or backslash is kept, so "../../secret.txt" leaves
    // "secret.txt". A leading dot and characters outside the allowed set become underscores, and
    // an empty name becomes "file". In the last row the accented letter, the space and the emoji
    // give three underscores: the emoji counts once although it takes two UTF-16 units. The 200
    // letters must stay longer than kFileNameCap, or that row no longer shows the cut.
    const std::vector<std::pair<QString, QString>> table{
        {"photo.png", "photo.png"},
        {"../../secret.txt", "secret.txt"},
        {"C:\\temp\\a b.pdf", "a_b.pdf"},
        {".hidden", "_hidden"},
        {"", "file"},
        {QString(200, QLatin1Char('x')), QString(OutcomesService::kFileNameCap, QLatin1Char('x'))},
        {QStringLiteral("caf\u00e9 \U0001F600.jpg"), "caf___.jpg"},
    };
    for (const auto &[name, kept] : table)
        EXPECT_EQ(OutcomesService::evidencePath(event, file, name), prefix + kept) << name.toStdString();
}

} // namespace
} // namespace orvo::test
