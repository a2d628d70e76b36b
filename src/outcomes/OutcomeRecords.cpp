/*
 * Ties the outcome records' members to the names they carry on the wire and derives the labels,
 * symbols and counts shown from them. Each record lists its name-member pairs in wireFields(),
 * followed by the macro that defines its coding. Known values get their label or symbol from small
 * constant tables through one shared lookup, and each caller supplies its own fallback for values
 * the table lacks. The report's counts are worked out anew from its lists on each call, so nothing
 * has to be kept in step when the lists change.
 */
#include "outcomes/OutcomeRecords.h"

#include "editorial/InstagramHandle.h"
#include "platform/json/WireRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace orvo {

namespace {

using wire::field;

// One row of a lookup table. The pointers are not owned; the tables below fill them with string
// literals, which live as long as the program. Both texts are read as Latin-1.
struct Caption
{
    const char *value;
    const char *label;
};

// The label of the first exact match, else the fallback.
template <std::size_t N>
std::optional<QString> knownLabel(const QString &value, const std::array<Caption, N> &known)
{
    // A plain scan, case included, in which the first match wins. A miss gives nullopt instead of
    // a text, so that each caller can add its own fallback with value_or: upper case, title case
    // or a general symbol.
    for (const Caption &caption : known) {
        if (value == QLatin1String(caption.value))
            return QString::fromLatin1(caption.label);
    }
    return std::nullopt;
}

// "threads" -> "Threads", "tik tok" -> "Tik Tok": each word capitalised.
QString titleCased(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Starts true so that the first letter is capitalised without a space before it.
    bool wordStart = true;
    for (const QChar c : text) {
        // Spaces are copied one for one, so runs of them survive. Only white space starts a new
        // word: "live_stream" becomes "Live_stream".
        if (c.isSpace()) {
            wordStart = true;
            out.append(c);
            continue;
        }
        // The case change goes through QString because one character may become two, as "ß"
        // becomes "SS". The rest of a word is lowered, so capitals inside it are lost: "MySite"
        // becomes "Mysite".
        out.append(wordStart ? QString(c).toUpper() : QString(c).toLower());
        wordStart = false;
    }
    return out;
}

} // namespace

// Pairs each wire name with the member that holds it. The compiler checks the member but not the
// name, so a misspelt name still builds. The return type is deduced, so this definition must stand
// before any use of the function in the file, which is why the coding macro follows it.
auto EvidenceItem::wireFields()
{
    using R = EvidenceItem;
    return std::tuple{field(u"id", &R::id),
                      field(u"event_id", &R::eventId),
                      field(u"evidence_type", &R::evidenceType),
                      field(u"title", &R::title),
                      field(u"note", &R::note),
                      field(u"source_url", &R::sourceUrl),
                      field(u"storage_path", &R::storagePath),
                      field(u"mime_type", &R::mimeType),
                      field(u"guest_id", &R::guestId),
                      field(u"legacy_guest_id", &R::legacyGuestId),
                      field(u"guest_name", &R::guestName),
                      field(u"created_by", &R::createdBy),
                      field(u"created_at", &R::createdAt),
                      field(u"updated_at", &R::updatedAt)};
}
ORVO_WIRE_DEFINE_CODING(EvidenceItem)

namespace {

// Each label here is the value in upper case, which is also typeLabel's fallback. An entry
// therefore changes the result only if its label is to differ from that.
constexpr auto kEvidenceLabels = std::to_array<Caption>({
    {"image", "IMAGE"},
    {"link", "LINK"},
    {"pdf", "PDF"},
    {"note", "NOTE"},
    {"file", "FILE"}});
// Covers the same five values as the labels. A new evidence type that is added only there keeps
// the general "doc" symbol.
constexpr auto kEvidenceSymbols = std::to_array<Caption>({
    {"image", "photo"},
    {"link", "link"},
    {"pdf", "doc.text"},
    {"note", "note.text"},
    {"file", "paperclip"}});

} // namespace

// An unknown type still gets a readable label: "audio" gives "AUDIO". An empty type gives an empty
// label.
QString EvidenceItem::typeLabel() const
{
    return knownLabel(evidenceType, kEvidenceLabels).value_or(evidenceType.toUpper());
}

// The type's own text would be no use as a symbol name, so an unknown type falls back to a fixed
// one.
QString EvidenceItem::symbolName() const
{
    return knownLabel(evidenceType, kEvidenceSymbols).value_or(QStringLiteral("doc"));
}

// These are the three lists from which captureMatchTerms takes its first few terms.
auto CaptureKeywords::wireFields()
{
    using R = CaptureKeywords;
    return std::tuple{field(u"hashtags", &R::hashtags), field(u"mentions", &R::mentions),
                      field(u"keywords", &R::keywords)};
}
ORVO_WIRE_DEFINE_CODING(CaptureKeywords)

auto CaptureJob::wireFields()
{
    using R = CaptureJob;
    // The posts run and the stories run have parallel fields with nearly the same names, and
    // runCells takes the counts of both through the same parameters. Crossing two of them here
    // would build and only show as figures in the wrong row. The run ids do not follow the
    // pattern: one is provider_run_id, the other stories_run_id.
    return std::tuple{field(u"id", &R::id),
                      field(u"trigger_type", &R::triggerType),
                      field(u"trigger_id", &R::triggerId),
                      field(u"status", &R::status),
                      field(u"capture_start_at", &R::captureStartAt),
                      field(u"capture_end_at", &R::captureEndAt),
                      field(u"recipient_scope_kind", &R::recipientScopeKind),
                      field(u"recipient_count", &R::recipientCount),
                      field(u"parameters", &R::parameters),
                      field(u"capture_keywords", &R::captureKeywords),
                      field(u"provider_run_id", &R::providerRunId),
                      field(u"last_run_at", &R::lastRunAt),
                      field(u"last_run_status", &R::lastRunStatus),
                      field(u"last_run_dataset_id", &R::lastRunDatasetId),
                      field(u"last_run_error", &R::lastRunError),
                      field(u"last_run_simulated", &R::lastRunSimulated),
                      field(u"last_run_fetched_count", &R::lastRunFetchedCount),
                      field(u"last_run_matched_count", &R::lastRunMatchedCount),
                      field(u"last_run_inferred_count", &R::lastRunInferredCount),
                      field(u"last_run_dedup_skipped_count", &R::lastRunDedupSkippedCount),
                      field(u"last_run_no_match_count", &R::lastRunNoMatchCount),
                      field(u"stories_run_id", &R::storiesRunId),
                      field(u"last_stories_run_at", &R::lastStoriesRunAt),
                      field(u"last_stories_run_status", &R::lastStoriesRunStatus),
                      field(u"last_stories_run_dataset_id", &R::lastStoriesRunDatasetId),
                      field(u"last_stories_run_error", &R::lastStoriesRunError),
                      field(u"last_stories_fetched_count", &R::lastStoriesFetchedCount),
                      field(u"last_stories_matched_count", &R::lastStoriesMatchedCount),
                      field(u"last_stories_inferred_count", &R::lastStoriesInferredCount),
                      field(u"last_stories_dedup_skipped_count", &R::lastStoriesDedupSkippedCount),
                      field(u"last_stories_no_match_count", &R::lastStoriesNoMatchCount),
                      field(u"created_by", &R::createdBy),
                      field(u"completed_at", &R::completedAt),
                      field(u"failure_reason", &R::failureReason),
                      field(u"created_at", &R::createdAt),
                      field(u"updated_at", &R::updatedAt),
                      field(u"pending_count", &R::pendingCount),
                      field(u"approved_count", &R::approvedCount),
                      field(u"rejected_count", &R::rejectedCount),
                      field(u"held_count", &R::heldCount)};
}
ORVO_WIRE_DEFINE_CODING(CaptureJob)

namespace {

// These labels too are just the values in upper case, so statusLabel would give the same texts
// without the table. captureJobStatusBadge upper-cases the status itself and does not read it, so
// a new wording here would not reach that badge.
constexpr auto kJobStatusLabels = std::to_array<Caption>({{"draft", "DRAFT"},
                                                    {"active", "ACTIVE"},
                                                    {"completed", "COMPLETED"},
                                                    {"cancelled", "CANCELLED"},
                                                    {"failed", "FAILED"}});
// Here the table matters: "succeeded" reads "RUN COMPLETE", not its own upper case.
// captureRunStatusBadge holds the same four texts separately, so both must change together.
constexpr auto kRunStatusLabels = std::to_array<Caption>({
    {"pending", "RUN PENDING"},
    {"running", "RUNNING"},
    {"succeeded", "RUN COMPLETE"},
    {"failed", "RUN FAILED"}});

} // namespace

// An unknown status is shown in upper case instead of being hidden.
QString CaptureJob::statusLabel() const
{
    return knownLabel(status, kJobStatusLabels).value_or(status.toUpper());
}

// No run status means no label at all, while an unknown one is shown in upper case: "queued" gives
// "QUEUED". The early return also guards the two dereferences below.
std::optional<QString> CaptureJob::lastRunStatusLabel() const
{
    if (!lastRunStatus)
        return std::nullopt;
    return knownLabel(*lastRunStatus, kRunStatusLabels).value_or(lastRunStatus->toUpper());
}

// The record has both a handle count and a normalised count. The summary and the scope warnings go
// by the normalised one, so mixing up the two names here would alter both.
auto CaptureHandleQuality::wireFields()
{
    using R = CaptureHandleQuality;
    return std::tuple{field(u"attendee_count", &R::attendeeCount), field(u"handle_count", &R::handleCount),
                      field(u"normalized_count", &R::normalizedCount), field(u"duplicate_count", &R::duplicateCount),
                      field(u"missing_count", &R::missingCount)};
}
ORVO_WIRE_DEFINE_CODING(CaptureHandleQuality)

QString CaptureHandleQuality::summaryText() const
{
    // Follows the same rule as outcomeCounted: exactly 1 is singular, everything else takes an
    // "s". The two are separate, so a change to the rule has to be made twice.
    const auto counted = [](qint64 count, const char *noun) {
        return QString::number(count) + QLatin1Char(' ') + QLatin1String(noun)
            + (count == 1 ? QString() : QStringLiteral("s"));
    };
    // Uses the normalised count, the one captureScopeLine judges its warning by, so that the text
    // and the warning agree. With 1 attendee and no handle it reads "1 attendee, 0 Instagram
    // handles".
    return counted(attendeeCount, "attendee") + QStringLiteral(", ") + counted(normalizedCount, "Instagram handle");
}

auto CaptureRecipientPreview::wireFields()
{
    using R = CaptureRecipientPreview;
    // The type and the id together name the recipient; whether there is a handle comes as a field
    // of its own and is not worked out here from the handle's text.
    return std::tuple{field(u"ref_type", &R::refType), field(u"ref_id", &R::refId),
                      field(u"display_name", &R::displayName), field(u"instagram_handle", &R::instagramHandle),
                      field(u"has_handle", &R::hasHandle)};
}
ORVO_WIRE_DEFINE_CODING(CaptureRecipientPreview)

namespace {

// TikTok and YouTube need their entries for the capital inside the word, since titleCased would
// give "Tiktok" and "Youtube".
constexpr auto kPlatformLabels = std::to_array<Caption>({
    {"instagram", "Instagram"},
    {"tiktok", "TikTok"},
    {"youtube", "YouTube"},
    {"web", "Web"}});
// Keyed by the same four platforms as the labels, so a platform added to one table belongs in the
// other as well.
constexpr auto kPlatformSymbols = std::to_array<Caption>({
    {"instagram", "camera"},
    {"tiktok", "play.rectangle"},
    {"youtube", "play.tv"},
    {"web", "globe"}});

} // namespace

// The table's values are lower case and the match is exact, so a name in another case misses it
// and goes through titleCased instead.
QString outcomePlatformLabel(const QString &platform)
{
    return knownLabel(platform, kPlatformLabels).value_or(titleCased(platform));
}

// An unknown platform gets "doc", the same symbol an unknown evidence type gets.
QString outcomePlatformSymbolName(const QString &platform)
{
    return knownLabel(platform, kPlatformSymbols).value_or(QStringLiteral("doc"));
}

// Turns a fraction into a whole percentage: 0.875 becomes 87.5 and rounds to 88. The result is not
// limited to 100, so 1.5 gives 150, and a negative fraction gives a negative figure.
std::optional<qint64> outcomeConfidencePercent(const std::optional<double> &confidence)
{
    if (!confidence)
        return std::nullopt;
    // std::round takes halves away from zero; a value far outside a fraction
    // has no percentage to show.
    const double percent = std::round(*confidence * 100.0);
    // Needed before the cast, because turning a double that does not fit into an integer is
    // undefined. NaN must be caught by isfinite, as it compares false with any limit. The limit of
    // 1e15 lies far inside the range of qint64 and below 2^53, where doubles still hold each whole
    // number exactly.
    if (!std::isfinite(percent) || std::abs(percent) > 1e15)
        return std::nullopt;
    return static_cast<qint64>(percent);
}

// Three of these fields concern the thumbnail, and captureThumbnailAddress ranks them: a storage
// path is waited for first, then thumbnail_url, then thumbnail_source_url. Their names are close,
// so take care which member each is tied to.
auto ReviewQueueItem::wireFields()
{
    using R = ReviewQueueItem;
    return std::tuple{field(u"id", &R::id),
                      field(u"capture_job_id", &R::captureJobId),
                      field(u"trigger_type", &R::triggerType),
                      field(u"trigger_id", &R::triggerId),
                      field(u"recipient_ref_type", &R::recipientRefType),
                      field(u"recipient_ref_id", &R::recipientRefId),
                      field(u"recipient_name", &R::recipientName),
                      field(u"match_type", &R::matchType),
                      field(u"source_type", &R::sourceType),
                      field(u"source_platform", &R::sourcePlatform),
                      field(u"external_item_id", &R::externalItemId),
                      field(u"source_url", &R::sourceUrl),
                      field(u"thumbnail_url", &R::thumbnailUrl),
                      field(u"title", &R::title),
                      field(u"note", &R::note),
                      field(u"captured_at", &R::capturedAt),
                      field(u"review_status", &R::reviewStatus),
                      field(u"reviewed_by", &R::reviewedBy),
                      field(u"reviewed_at", &R::reviewedAt),
                      field(u"confidence_note", &R::confidenceNote),
                      field(u"approved_evidence_id", &R::approvedEvidenceId),
                      field(u"caption_excerpt", &R::captionExcerpt),
                      field(u"author_handle", &R::authorHandle),
                      field(u"media_type", &R::mediaType),
                      field(u"like_count", &R::likeCount),
                      field(u"comment_count", &R::commentCount),
                      field(u"thumbnail_storage_path", &R::thumbnailStoragePath),
                      field(u"thumbnail_source_url", &R::thumbnailSourceUrl),
                      field(u"inference_confidence", &R::inferenceConfidence),
                      field(u"inference_cues", &R::inferenceCues),
                      field(u"media_surface", &R::mediaSurface),
                      field(u"created_at", &R::createdAt),
                      field(u"updated_at", &R::updatedAt)};
}
ORVO_WIRE_DEFINE_CODING(ReviewQueueItem)

auto ReviewQueueCounts::wireFields()
{
    using R = ReviewQueueCounts;
    // Four of these names also occur in CaptureJob, where they belong to a single job. The total
    // is read as its own field and is not summed from the other four.
    return std::tuple{field(u"total_count", &R::totalCount), field(u"pending_count", &R::pendingCount),
                      field(u"approved_count", &R::approvedCount), field(u"rejected_count", &R::rejectedCount),
                      field(u"held_count", &R::heldCount)};
}
ORVO_WIRE_DEFINE_CODING(ReviewQueueCounts)

auto CapturedOutcome::wireFields()
{
    using R = CapturedOutcome;
    // Many names are shared with ReviewQueueItem, but the two lists are separate, so a renamed
    // wire field has to be changed in both. The match type is what the report's explicit and
    // inferred counts go by.
    return std::tuple{field(u"id", &R::id),
                      field(u"approved_evidence_id", &R::approvedEvidenceId),
                      field(u"match_type", &R::matchType),
                      field(u"source_platform", &R::sourcePlatform),
                      field(u"source_url", &R::sourceUrl),
                      field(u"thumbnail_storage_path", &R::thumbnailStoragePath),
                      field(u"thumbnail_source_url", &R::thumbnailSourceUrl),
                      field(u"title", &R::title),
                      field(u"caption_excerpt", &R::captionExcerpt),
                      field(u"author_handle", &R::authorHandle),
                      field(u"recipient_ref_type", &R::recipientRefType),
                      field(u"recipient_ref_id", &R::recipientRefId),
                      field(u"recipient_name", &R::recipientName),
                      field(u"captured_at", &R::capturedAt),
                      field(u"reviewed_at", &R::reviewedAt),
                      field(u"confidence_note", &R::confidenceNote),
                      field(u"inference_confidence", &R::inferenceConfidence),
                      field(u"media_type", &R::mediaType),
                      field(u"media_surface", &R::mediaSurface),
                      field(u"like_count", &R::likeCount),
                      field(u"comment_count", &R::commentCount)};
}
ORVO_WIRE_DEFINE_CODING(CapturedOutcome)

auto LedgerRecipientEntry::wireFields()
{
    using R = LedgerRecipientEntry;
    // The explicit and inferred counts are read from the wire here, whereas ClientReportData works
    // out its own from the outcomes it holds.
    return std::tuple{field(u"recipient_ref_type", &R::recipientRefType),
                      field(u"recipient_ref_id", &R::recipientRefId),
                      field(u"recipient_name", &R::recipientName),
                      field(u"approved_capture_count", &R::approvedCaptureCount),
                      field(u"event_count", &R::eventCount),
                      field(u"last_captured_at", &R::lastCapturedAt),
                      field(u"explicit_count", &R::explicitCount),
                      field(u"inferred_count", &R::inferredCount)};
}
ORVO_WIRE_DEFINE_CODING(LedgerRecipientEntry)

auto AudienceContextEntry::wireFields()
{
    using R = AudienceContextEntry;
    // Each platform has a handle and an audience figure, which platformHandles puts together in
    // one row. YouTube's figure is named subscribers, the other two followers. checkedInCount
    // reads is_checked_in.
    return std::tuple{field(u"guest_id", &R::guestId),
                      field(u"member_id", &R::memberId),
                      field(u"legacy_contact_id", &R::legacyContactId),
                      field(u"guest_type", &R::guestType),
                      field(u"display_name", &R::displayName),
                      field(u"instagram_handle", &R::instagramHandle),
                      field(u"tiktok_handle", &R::tiktokHandle),
                      field(u"youtube_handle", &R::youtubeHandle),
                      field(u"instagram_followers", &R::instagramFollowers),
                      field(u"tiktok_followers", &R::tiktokFollowers),
                      field(u"youtube_subscribers", &R::youtubeSubscribers),
                      field(u"audience_snapshot_at", &R::audienceSnapshotAt),
                      field(u"is_checked_in", &R::isCheckedIn)};
}
ORVO_WIRE_DEFINE_CODING(AudienceContextEntry)

QList<AudienceContextEntry::PlatformHandle> AudienceContextEntry::platformHandles() const
{
    // The rows come in a fixed order, IG, TT, YT, and a platform without a handle is left out, so
    // the list may be empty. A follower figure without a handle is not shown.
    QList<PlatformHandle> rows;
    // The Instagram handle is normalised first, and the row is dropped when that yields none. The
    // text shown is the normalised handle, not the stored one.
    if (const std::optional<QString> handle = normalizeInstagramHandle(instagramHandle))
        rows.append({QStringLiteral("IG"), QLatin1Char('@') + *handle, instagramFollowers});
    // This handle and the YouTube one are used as stored; only their presence is tested.
    if (tiktokHandle)
        rows.append({QStringLiteral("TT"), QLatin1Char('@') + *tiktokHandle, tiktokFollowers});
    if (youtubeHandle)
        rows.append({QStringLiteral("YT"), QLatin1Char('@') + *youtubeHandle, youtubeSubscribers});
    return rows;
}

namespace {

// The same text is written out in reviewQueueRowText. Both must match the wire value exactly, or
// inferred outcomes would count as explicit.
constexpr char kInferredMatch[] = "ai_inferred_match";

} // namespace

// Together with unlinkedEvidence this splits the evidence in two: each item falls in exactly one
// of the lists, so their sizes add up to the whole.
QList<EvidenceItem> ClientReportData::guestLinkedEvidence() const
{
    return evidenceTied(true);
}

QList<EvidenceItem> ClientReportData::unlinkedEvidence() const
{
    return evidenceTied(false);
}

// One loop serves both halves, so they cannot come to use different tests. The items are copied in
// their original order and the report's own list is left untouched.
QList<EvidenceItem> ClientReportData::evidenceTied(bool toGuest) const
{
    QList<EvidenceItem> tied;
    for (const EvidenceItem &item : evidence) {
        if (item.isGuestLinked() == toGuest)
            tied.append(item);
    }
    return tied;
}

// Counts the entries of the audience context, so a guest who has no entry there is not counted. An
// empty list gives 0.
qint64 ClientReportData::checkedInCount() const
{
    return std::count_if(audienceContext.cbegin(), audienceContext.cend(),
                         [](const AudienceContextEntry &entry) { return entry.isCheckedIn; });
}

qint64 ClientReportData::aiInferredOutcomeCount() const
{
    return std::count_if(capturedOutcomes.cbegin(), capturedOutcomes.cend(), [](const CapturedOutcome &outcome) {
        return outcome.matchType == QLatin1String(kInferredMatch);
    });
}

// Worked out by subtraction, so any match type other than the inferred one, even an unknown one,
// counts as explicit and the two counts add up to all outcomes. With 10 outcomes of which 3 are
// inferred, this gives 7.
qint64 ClientReportData::explicitOutcomeCount() const
{
    return capturedOutcomes.size() - aiInferredOutcomeCount();
}

} // namespace orvo
