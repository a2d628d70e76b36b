#pragma once

#include "events/records/EventRow.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;

// The records of an event's outcome as the backend answers them: declared
// key by key, read with exact keys (a missing key and null both mean absent
// for an optional field, a required one fails the row and with it the whole
// list). Times stay the backend's text; kinds and statuses stay open text
// with display fallbacks.

// One piece of evidence attached to an event (an image, link, PDF, note or file).
struct EvidenceItem
{
    QUuid id;
    QUuid eventId;
    QString evidenceType;
    std::optional<QString> title;
    std::optional<QString> note;
    std::optional<QString> sourceUrl;
    std::optional<QString> storagePath;
    std::optional<QString> mimeType;
    std::optional<QUuid> guestId;
    std::optional<QUuid> legacyGuestId;
    std::optional<QString> guestName;
    std::optional<QUuid> createdBy;
    QString createdAt;
    QString updatedAt;

    static auto wireFields();
    static EvidenceItem fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const EvidenceItem &) const = default;

    QString typeLabel() const;
    QString symbolName() const;
    bool isGuestLinked() const { return guestId.has_value() || legacyGuestId.has_value(); }
};

// A capture job's match terms.
struct CaptureKeywords
{
    QStringList hashtags;
    QStringList mentions;
    QStringList keywords;

    static auto wireFields();
    static CaptureKeywords fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const CaptureKeywords &) const = default;
};

// One bounded capture job of an event, with its last posts and stories runs.
struct CaptureJob
{
    QUuid id;
    QString triggerType;
    QUuid triggerId;
    QString status;
    QString captureStartAt;
    QString captureEndAt;
    QString recipientScopeKind;
    qint64 recipientCount = 0;
    // Any JSON object: the backend keeps booleans here too.
    std::optional<QJsonObject> parameters;
    std::optional<CaptureKeywords> captureKeywords;
    std::optional<QString> providerRunId;
    std::optional<QString> lastRunAt;
    std::optional<QString> lastRunStatus;
    std::optional<QString> lastRunDatasetId;
    std::optional<QString> lastRunError;
    std::optional<bool> lastRunSimulated;
    std::optional<qint64> lastRunFetchedCount;
    std::optional<qint64> lastRunMatchedCount;
    std::optional<qint64> lastRunInferredCount;
    std::optional<qint64> lastRunDedupSkippedCount;
    std::optional<qint64> lastRunNoMatchCount;
    std::optional<QString> storiesRunId;
    std::optional<QString> lastStoriesRunAt;
    std::optional<QString> lastStoriesRunStatus;
    std::optional<QString> lastStoriesRunDatasetId;
    std::optional<QString> lastStoriesRunError;
    std::optional<qint64> lastStoriesFetchedCount;
    std::optional<qint64> lastStoriesMatchedCount;
    std::optional<qint64> lastStoriesInferredCount;
    std::optional<qint64> lastStoriesDedupSkippedCount;
    std::optional<qint64> lastStoriesNoMatchCount;
    std::optional<QUuid> createdBy;
    std::optional<QString> completedAt;
    std::optional<QString> failureReason;
    QString createdAt;
    QString updatedAt;
    qint64 pendingCount = 0;
    qint64 approvedCount = 0;
    qint64 rejectedCount = 0;
    qint64 heldCount = 0;

    static auto wireFields();
    static CaptureJob fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const CaptureJob &) const = default;

    QString statusLabel() const;
    std::optional<QString> lastRunStatusLabel() const;
};

// How many of an event's attendees have usable Instagram handles.
struct CaptureHandleQuality
{
    qint64 attendeeCount = 0;
    qint64 handleCount = 0;
    qint64 normalizedCount = 0;
    qint64 duplicateCount = 0;
    qint64 missingCount = 0;

    static auto wireFields();
    static CaptureHandleQuality fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const CaptureHandleQuality &) const = default;

    // "12 attendees, 9 Instagram handles" (the usable handles).
    QString summaryText() const;
};

// One attendee in an event's recipient scope.
struct CaptureRecipientPreview
{
    QString refType;
    QUuid refId;
    std::optional<QString> displayName;
    std::optional<QString> instagramHandle;
    bool hasHandle = false;

    static auto wireFields();
    static CaptureRecipientPreview fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const CaptureRecipientPreview &) const = default;
};

// A platform's display name and symbol ("instagram" -> "Instagram", "camera").
QString outcomePlatformLabel(const QString &platform);
QString outcomePlatformSymbolName(const QString &platform);
// A fraction as a whole percentage, halves away from zero.
std::optional<qint64> outcomeConfidencePercent(const std::optional<double> &confidence);

// One captured candidate waiting in (or decided in) the review queue.
struct ReviewQueueItem
{
    QUuid id;
    std::optional<QUuid> captureJobId;
    QString triggerType;
    QUuid triggerId;
    std::optional<QString> recipientRefType;
    std::optional<QUuid> recipientRefId;
    std::optional<QString> recipientName;
    QString matchType;
    QString sourceType;
    QString sourcePlatform;
    std::optional<QString> externalItemId;
    std::optional<QString> sourceUrl;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> title;
    std::optional<QString> note;
    QString capturedAt;
    QString reviewStatus;
    std::optional<QUuid> reviewedBy;
    std::optional<QString> reviewedAt;
    std::optional<QString> confidenceNote;
    std::optional<QUuid> approvedEvidenceId;
    std::optional<QString> captionExcerpt;
    std::optional<QString> authorHandle;
    std::optional<QString> mediaType;
    std::optional<qint64> likeCount;
    std::optional<qint64> commentCount;
    std::optional<QString> thumbnailStoragePath;
    std::optional<QString> thumbnailSourceUrl;
    std::optional<double> inferenceConfidence;
    std::optional<QStringList> inferenceCues;
    std::optional<QString> mediaSurface;
    QString createdAt;
    QString updatedAt;

    static auto wireFields();
    static ReviewQueueItem fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const ReviewQueueItem &) const = default;

    QString platformLabel() const { return outcomePlatformLabel(sourcePlatform); }
    QString platformSymbolName() const { return outcomePlatformSymbolName(sourcePlatform); }
    std::optional<qint64> confidencePercent() const { return outcomeConfidencePercent(inferenceConfidence); }
};

// The review queue's totals.
struct ReviewQueueCounts
{
    qint64 totalCount = 0;
    qint64 pendingCount = 0;
    qint64 approvedCount = 0;
    qint64 rejectedCount = 0;
    qint64 heldCount = 0;

    static auto wireFields();
    static ReviewQueueCounts fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const ReviewQueueCounts &) const = default;
};

// One approved capture of an event, as the client report shows it.
struct CapturedOutcome
{
    QUuid id;
    std::optional<QUuid> approvedEvidenceId;
    QString matchType;
    QString sourcePlatform;
    std::optional<QString> sourceUrl;
    std::optional<QString> thumbnailStoragePath;
    std::optional<QString> thumbnailSourceUrl;
    std::optional<QString> title;
    std::optional<QString> captionExcerpt;
    std::optional<QString> authorHandle;
    std::optional<QString> recipientRefType;
    std::optional<QUuid> recipientRefId;
    std::optional<QString> recipientName;
    QString capturedAt;
    std::optional<QString> reviewedAt;
    std::optional<QString> confidenceNote;
    std::optional<double> inferenceConfidence;
    std::optional<QString> mediaType;
    std::optional<QString> mediaSurface;
    std::optional<qint64> likeCount;
    std::optional<qint64> commentCount;

    static auto wireFields();
    static CapturedOutcome fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const CapturedOutcome &) const = default;

    QString platformLabel() const { return outcomePlatformLabel(sourcePlatform); }
    std::optional<qint64> confidencePercent() const { return outcomeConfidencePercent(inferenceConfidence); }
};

// One recipient of the cross-event ledger of approved captures.
struct LedgerRecipientEntry
{
    std::optional<QString> recipientRefType;
    QUuid recipientRefId;
    std::optional<QString> recipientName;
    qint64 approvedCaptureCount = 0;
    qint64 eventCount = 0;
    std::optional<QString> lastCapturedAt;
    qint64 explicitCount = 0;
    qint64 inferredCount = 0;

    static auto wireFields();
    static LedgerRecipientEntry fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const LedgerRecipientEntry &) const = default;
};

// One guest of an event with the audience the backend holds for them.
struct AudienceContextEntry
{
    QUuid guestId;
    std::optional<QUuid> memberId;
    std::optional<QUuid> legacyContactId;
    std::optional<QString> guestType;
    std::optional<QString> displayName;
    std::optional<QString> instagramHandle;
    std::optional<QString> tiktokHandle;
    std::optional<QString> youtubeHandle;
    std::optional<qint64> instagramFollowers;
    std::optional<qint64> tiktokFollowers;
    std::optional<qint64> youtubeSubscribers;
    std::optional<QString> audienceSnapshotAt;
    bool isCheckedIn = false;

    static auto wireFields();
    static AudienceContextEntry fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const AudienceContextEntry &) const = default;

    struct PlatformHandle
    {
        QString label;
        QString handle;
        std::optional<qint64> followers;
        bool operator==(const PlatformHandle &) const = default;
    };
    // IG (the cleaned handle, when it is one), then TT and YT as stored.
    QList<PlatformHandle> platformHandles() const;
};

// An event's figures, counted on the console from its guests and invitations.
struct EventOutcomeSummary
{
    EventRow event;
    QDateTime loadedAt;
    qint64 totalInvited = 0;
    qint64 orvoInvited = 0;
    qint64 legacyInvited = 0;
    qint64 legacyEmailInvitesSent = 0;
    qint64 rsvpAccepted = 0;
    qint64 rsvpDeclined = 0;
    qint64 rsvpPending = 0;
    qint64 totalCheckedIn = 0;
    qint64 orvoCheckedIn = 0;
    qint64 legacyCheckedIn = 0;
    qint64 companionCount = 0;
    qint64 directRelationships = 0;
    qint64 confirmedRelationships = 0;
    qint64 vipCount = 0;

    bool operator==(const EventOutcomeSummary &) const = default;
};

// Everything one client report shows, taken together at one moment.
struct ClientReportData
{
    EventOutcomeSummary summary;
    QList<EvidenceItem> evidence;
    QList<AudienceContextEntry> audienceContext;
    // The audience read failed: the report says so instead of showing none.
    bool audienceUnavailable = false;
    QList<CapturedOutcome> capturedOutcomes;
    QHash<QUuid, QUrl> capturedThumbnailURLs;
    std::optional<QString> reportNote;
    std::optional<QString> tenantName;
    QDateTime assembledAt;

    bool operator==(const ClientReportData &) const = default;

    QList<EvidenceItem> guestLinkedEvidence() const;
    QList<EvidenceItem> unlinkedEvidence() const;
    qint64 checkedInCount() const;
    qint64 explicitOutcomeCount() const;
    qint64 aiInferredOutcomeCount() const;

private:
    QList<EvidenceItem> evidenceTied(bool toGuest) const;
};

} // namespace orvo
