#pragma once

#include "outcomes/OutcomeRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;

// The parameters of the outcome procedures and their reply rows. Optional
// parameters are left out when empty (never null); ids are written upper
// case; points in time as UTC ISO text without a fraction.

struct OutcomeEventParam
{
    QUuid eventId;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct CreateEvidenceParams
{
    QUuid eventId;
    QString evidenceType;
    std::optional<QString> title;
    std::optional<QString> note;
    std::optional<QString> sourceUrl;
    std::optional<QString> storagePath;
    std::optional<QString> mimeType;
    std::optional<QUuid> guestId;
    std::optional<QUuid> legacyGuestId;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct UpdateEvidenceParams
{
    QUuid evidenceId;
    std::optional<QString> title;
    std::optional<QString> note;
    std::optional<QString> sourceUrl;
    std::optional<QUuid> guestId;
    std::optional<QUuid> legacyGuestId;
    bool clearGuest = false;
    // A text the operator emptied goes as an explicit null: a left-out key
    // keeps the stored value.
    bool clearTitle = false;
    bool clearNote = false;
    bool clearSourceUrl = false;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct EvidenceIdParam
{
    QUuid evidenceId;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct ReportNoteParams
{
    QUuid eventId;
    std::optional<QString> note;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct TriggerParams
{
    std::optional<QString> triggerType;
    std::optional<QUuid> triggerId;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct CaptureJobParameters
{
    bool storiesEnabled = false;
    static auto wireFields();
    QJsonObject toJson() const;
    bool operator==(const CaptureJobParameters &) const = default;
};

struct CreateCaptureJobParams
{
    QString triggerType = QStringLiteral("event");
    QUuid triggerId;
    QString captureStartAt;
    QString captureEndAt;
    QString recipientScopeKind = QStringLiteral("event_attendees");
    bool autoActivate = false;
    CaptureKeywords captureKeywords;
    CaptureJobParameters parameters;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct CaptureJobStatusParams
{
    QUuid jobId;
    QString status;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct ReviewQueueParams
{
    // Sent also for the workspace-wide queue.
    QString triggerType = QStringLiteral("event");
    std::optional<QUuid> triggerId;
    std::optional<QUuid> captureJobId;
    std::optional<QString> reviewStatus;
    qint64 limit = 100;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct ReviewDecisionParams
{
    QUuid itemId;
    QString action;
    std::optional<QString> note;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct LedgerParams
{
    qint64 limit = 100;
    static auto wireFields();
    QJsonObject toJson() const;
};

struct SeedCandidateParams
{
    QString triggerType = QStringLiteral("event");
    QUuid triggerId;
    std::optional<QUuid> captureJobId;
    QString sourcePlatform;
    QString matchType;
    std::optional<QString> sourceUrl;
    std::optional<QString> title;
    std::optional<QString> recipientName;
    static auto wireFields();
    QJsonObject toJson() const;
};

// The reply row of the job creation.
struct CreateCaptureJobReply
{
    bool success = false;
    std::optional<QUuid> jobId;
    std::optional<QString> message;
    static auto wireFields();
    static CreateCaptureJobReply fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
};

// The reply row of a status change.
struct JobStatusReply
{
    bool success = false;
    std::optional<QString> message;
    static auto wireFields();
    static JobStatusReply fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
};

// The reply row of a review decision.
struct ReviewDecisionReply
{
    bool success = false;
    std::optional<QString> message;
    std::optional<QUuid> evidenceId;
    static auto wireFields();
    static ReviewDecisionReply fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
};

// The reply row of a seed test.
struct SeedCandidateReply
{
    bool success = false;
    std::optional<QUuid> itemId;
    std::optional<QString> message;
    static auto wireFields();
    static SeedCandidateReply fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
};

// One surface (posts or stories) of a capture run as the dispatch reports it.
struct SurfaceRunSummary
{
    QString surface;
    std::optional<QString> runId;
    std::optional<QString> runStatus;
    std::optional<QString> runError;
    std::optional<QString> skippedReason;
    bool operator==(const SurfaceRunSummary &) const = default;
};

// What a capture dispatch did.
struct TriggerCaptureResult
{
    bool success = false;
    std::optional<QString> runId;
    std::optional<QString> runStatus;
    std::optional<QString> runError;
    std::optional<QString> mode;
    std::optional<bool> simulated;
    std::optional<QString> actorId;
    std::optional<bool> webhookSecretConfigured;
    std::optional<qint64> recipientCount;
    std::optional<qint64> httpStatus;
    std::optional<QString> message;
    std::optional<SurfaceRunSummary> posts;
    std::optional<SurfaceRunSummary> stories;
    std::optional<bool> storiesEnabled;
    std::optional<bool> storiesSessionCookiePresent;
    bool operator==(const TriggerCaptureResult &) const = default;

    // The one line the operator reads about the run.
    QString displaySummary() const;

    // A 2xx reply body; throws JsonError when it is not the dispatch's reply.
    // An "error" without "success" is a failure, like any write's answer.
    static TriggerCaptureResult fromSuccessBody(const QByteArray &body);
    static TriggerCaptureResult fromSuccessAnswer(const QJsonValue &answer);
    // A reply of another status: always a failed result.
    static TriggerCaptureResult fromFailure(int status, const QByteArray &body);
    // The console's own failed result for a dispatch that threw.
    static TriggerCaptureResult thrown(const QString &description);
    // A run whose answer was lost and that the job's own marks show started.
    static TriggerCaptureResult startedUnanswered();
};

} // namespace orvo
