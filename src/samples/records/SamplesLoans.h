#pragma once

// The loan records (read from `orvo_sample_read_loan`), the reviews a loan
// offers, and the one movement the desk prepares and sends.

#include "platform/json/WireField.h"
#include "samples/records/SamplesRecordKit.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct SamplesLoanUnit
{
    QUuid unitId;
    qint64 unitRevision = 0;
    QString phase;
    std::optional<QString> pieceName;
    std::optional<QString> brandName;
    std::optional<QString> collectionName;
    std::optional<QString> size;
    std::optional<QString> collectOn;
    std::optional<QString> returnOn;
    std::optional<QString> deliveryNote;
    std::optional<QString> reservationStatus;

    static SamplesLoanUnit fromJson(const JsonReader &reader);
    bool operator==(const SamplesLoanUnit &) const = default;

    template <typename R = SamplesLoanUnit>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"unit_id", &R::unitId),
            field(u"unit_revision", &R::unitRevision),
            field(u"phase", &R::phase),
            field(u"piece_name", &R::pieceName),
            field(u"brand_name", &R::brandName),
            field(u"collection_name", &R::collectionName),
            field(u"size", &R::size),
            field(u"collect_on", &R::collectOn),
            field(u"return_on", &R::returnOn),
            field(u"delivery_note", &R::deliveryNote),
            field(u"reservation_status", &R::reservationStatus),
        };
    }
};

struct SamplesManifestUnit
{
    QUuid unitId;
    qint64 unitRevision = 0;
    std::optional<QString> observedAt;

    static SamplesManifestUnit fromJson(const JsonReader &reader);
    bool operator==(const SamplesManifestUnit &) const = default;

    template <typename R = SamplesManifestUnit>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"unit_id", &R::unitId),
            field(u"unit_revision", &R::unitRevision),
            field(u"observed_at", &R::observedAt),
        };
    }
};

// A dispatch or return manifest: units that move together.
struct SamplesManifest
{
    QUuid manifestId;
    QString kind;
    QString status;
    std::optional<QUuid> confirmedBy;
    std::optional<QString> confirmedAt;
    std::optional<QString> observedAt;
    QList<SamplesManifestUnit> units;

    static SamplesManifest fromJson(const JsonReader &reader);
    bool operator==(const SamplesManifest &) const = default;

    template <typename R = SamplesManifest>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"manifest_id", &R::manifestId),
            field(u"kind", &R::kind),
            field(u"status", &R::status),
            field(u"units", &R::units),
            field(u"confirmed_by", &R::confirmedBy),
            field(u"confirmed_at", &R::confirmedAt),
            field(u"observed_at", &R::observedAt),
        };
    }
};

// One recorded movement of one unit: a line of the loan's history.
struct SamplesMovementRecord
{
    QUuid movementId;
    QUuid unitId;
    QString kind;
    QString actorKind;
    std::optional<QUuid> actorUserId;
    std::optional<QString> observedAt;
    std::optional<QString> acceptedAt;

    static SamplesMovementRecord fromJson(const JsonReader &reader);
    bool operator==(const SamplesMovementRecord &) const = default;

    template <typename R = SamplesMovementRecord>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"movement_id", &R::movementId),
            field(u"unit_id", &R::unitId),
            field(u"kind", &R::kind),
            field(u"actor_kind", &R::actorKind),
            field(u"actor_user_id", &R::actorUserId),
            field(u"observed_at", &R::observedAt),
            field(u"accepted_at", &R::acceptedAt),
        };
    }
};

// One exception on a loan.
struct SamplesIncident
{
    QUuid incidentId;
    QUuid unitId;
    QString kind;
    std::optional<QString> note;
    bool open = false;

    static SamplesIncident fromJson(const JsonReader &reader);
    bool operator==(const SamplesIncident &) const = default;

    template <typename R = SamplesIncident>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"incident_id", &R::incidentId),
            field(u"unit_id", &R::unitId),
            field(u"kind", &R::kind),
            field(u"note", &R::note),
            field(u"open", &R::open),
        };
    }
};

struct SamplesLoan
{
    bool loaded = false;
    QUuid loanId;
    qint64 revision = 0;
    QString status;
    QUuid requestId;
    std::optional<QString> brief;
    std::optional<QString> requestedCollectOn;
    std::optional<QString> requestedReturnOn;
    std::optional<QString> requestedDeliveryNote;
    QList<SamplesLoanUnit> units;
    QList<SamplesManifest> manifests;
    QList<SamplesMovementRecord> movements;
    QList<SamplesIncident> incidents;

    static SamplesLoan fromJson(const JsonReader &reader);
    bool operator==(const SamplesLoan &) const = default;

    template <typename R = SamplesLoan>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"loaded", &R::loaded),
            field(u"loan_id", &R::loanId),
            field(u"revision", &R::revision),
            field(u"status", &R::status),
            field(u"request_id", &R::requestId),
            field(u"brief", &R::brief),
            field(u"requested_collect_on", &R::requestedCollectOn),
            field(u"requested_return_on", &R::requestedReturnOn),
            field(u"requested_delivery_note", &R::requestedDeliveryNote),
            field(u"units", &R::units),
            field(u"manifests", &R::manifests),
            field(u"movements", &R::movements),
            field(u"incidents", &R::incidents),
        };
    }
};

SamplesLoan decodeSamplesLoan(QByteArrayView body);

// A review a loan's units make possible.
struct SamplesLoanAction
{
    QString title;
    QString kind;
};

// A unit offered for a movement, copied from a loan unit.
struct SamplesMovementUnit
{
    QUuid id;
    qint64 revision = 0;
    QString pieceName;
    std::optional<QString> size;
    QString phase;
    std::optional<QString> collectOn;
    std::optional<QString> returnOn;

    static SamplesMovementUnit of(const SamplesLoanUnit &unit);
    bool operator==(const SamplesMovementUnit &) const = default;
};

// The one movement the desk prepares or sends.
struct SamplesMovementDraft
{
    QUuid loanId;
    QString kind;
    QList<SamplesMovementUnit> units;
    qint64 loanRevision = 0;
    std::optional<QString> observedAt;
    std::optional<QUuid> manifestId;
    QString note;
    QString holdKind = QStringLiteral("damage");
    bool sent = false;
    QSet<QUuid> finished;
};

// The reviews a loan offers, in order, each at most once; with a selection,
// only those whose kind allows every selected unit.
QList<SamplesLoanAction> samplesLoanActions(const SamplesLoan &loan, const QSet<QUuid> &selection = {});

// Whether a movement of `kind` may be prepared for a unit in `phase`.
bool samplesKindAllowsPhase(const QString &kind, const QString &phase);

// The kind "REVIEW RETURN" starts: "agency" once a return was confirmed and
// none is open, otherwise "return".
QString samplesReturnMovementKind(const SamplesLoan &loan);
// What a unit refused for `kind` cannot do, as the refusal says it: "be
// dispatched", ...; "move" for a kind the desk does not know.
QString samplesMovementVerbPhrase(const QString &kind);
// The sentence refusing `kind` for the selected units of `loan` whose phase
// it does not accept, or none when every selected unit may move.
std::optional<QString> samplesPhaseRefusal(const SamplesLoan &loan, const QSet<QUuid> &selection, const QString &kind);

// The draft of `kind` for the selected units of `loan`, or none when the
// kind does not allow every selected unit (or nothing is selected).
std::optional<SamplesMovementDraft> samplesPrepareMovement(const SamplesLoan &loan, const QString &kind,
                                                           const QSet<QUuid> &selection);

// Whether the loan is overdue on `today` (the console's calendar day): its
// return day has passed and a unit of it is neither handed back by the
// borrower nor back at the agency.
bool samplesLoanOverdue(const SamplesLoan &loan, QDate today);
// The loan's status as the operator reads it on `today`: "Overdue" for an
// overdue loan, else its status's words.
QString samplesLoanStatusText(const SamplesLoan &loan, QDate today);

// The observed time a first confirmation stamps: UTC, milliseconds, "Z".
QString samplesObservedStamp(const QDateTime &now);

} // namespace orvo
