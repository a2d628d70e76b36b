#pragma once

// The request records the Samples procedures answer with, and the one line
// decision the desk prepares in memory.

#include "platform/json/WireField.h"
#include "samples/records/SamplesCatalogue.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace orvo {

// One row of the workspace's request list; its identity is `requestId`.
struct SamplesRequestSummary
{
    QUuid requestId;
    qint64 revision = 0;
    QString origin;
    QString status;
    std::optional<QString> brief;
    std::optional<QString> requestedCollectOn;
    std::optional<QString> requestedReturnOn;
    std::optional<QUuid> memberId;
    std::optional<QString> submittedAt;

    const QUuid &id() const noexcept { return requestId; }
    static SamplesRequestSummary fromJson(const JsonReader &reader);
    static SamplesRequestSummary fromJson(const FastJsonReader &reader);
    bool operator==(const SamplesRequestSummary &) const = default;

    template <typename R = SamplesRequestSummary>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"request_id", &R::requestId),
            field(u"revision", &R::revision),
            field(u"origin", &R::origin),
            field(u"status", &R::status),
            field(u"brief", &R::brief),
            field(u"requested_collect_on", &R::requestedCollectOn),
            field(u"requested_return_on", &R::requestedReturnOn),
            field(u"member_id", &R::memberId),
            field(u"submitted_at", &R::submittedAt),
        };
    }
};
size_t qHash(const SamplesRequestSummary &summary, size_t seed = 0);

// One requested unit and where it stands; its identity is `lineId`.
struct SamplesRequestLine
{
    QUuid lineId;
    std::optional<QUuid> requestedUnitId;
    std::optional<QUuid> requestedPieceId;
    QString decision;
    std::optional<QString> requestedPieceName;
    std::optional<QString> requestedBrandName;
    std::optional<QString> requestedCollectionName;
    std::optional<QString> requestedSize;
    std::optional<QString> requestedCatalogue;
    std::optional<QUuid> alternativeUnitId;
    std::optional<QString> alternativePieceName;
    std::optional<QString> alternativeSize;
    std::optional<QString> alternativeCollectOn;
    std::optional<QString> alternativeReturnOn;
    std::optional<QString> agreedPieceName;
    std::optional<QString> agreedSize;
    std::optional<QString> agreedCollectOn;
    std::optional<QString> agreedReturnOn;
    std::optional<QString> agreedDeliveryNote;
    std::optional<QString> phase;

    const QUuid &id() const noexcept { return lineId; }
    static SamplesRequestLine fromJson(const JsonReader &reader);
    bool operator==(const SamplesRequestLine &) const = default;

    template <typename R = SamplesRequestLine>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"line_id", &R::lineId),
            field(u"requested_unit_id", &R::requestedUnitId),
            field(u"requested_piece_id", &R::requestedPieceId),
            field(u"decision", &R::decision),
            field(u"requested_piece_name", &R::requestedPieceName),
            field(u"requested_brand_name", &R::requestedBrandName),
            field(u"requested_collection_name", &R::requestedCollectionName),
            field(u"requested_size", &R::requestedSize),
            field(u"requested_catalogue", &R::requestedCatalogue),
            field(u"alternative_unit_id", &R::alternativeUnitId),
            field(u"alternative_piece_name", &R::alternativePieceName),
            field(u"alternative_size", &R::alternativeSize),
            field(u"alternative_collect_on", &R::alternativeCollectOn),
            field(u"alternative_return_on", &R::alternativeReturnOn),
            field(u"agreed_piece_name", &R::agreedPieceName),
            field(u"agreed_size", &R::agreedSize),
            field(u"agreed_collect_on", &R::agreedCollectOn),
            field(u"agreed_return_on", &R::agreedReturnOn),
            field(u"agreed_delivery_note", &R::agreedDeliveryNote),
            field(u"phase", &R::phase),
        };
    }
};

// The loan attached to a request.
struct SamplesLoanPointer
{
    QUuid loanId;
    qint64 revision = 0;
    QString status;

    static SamplesLoanPointer fromJson(const JsonReader &reader);
    bool operator==(const SamplesLoanPointer &) const = default;

    template <typename R = SamplesLoanPointer>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"loan_id", &R::loanId),
            field(u"revision", &R::revision),
            field(u"status", &R::status),
        };
    }
};

// One request with its lines, as the review pane reads it.
struct SamplesRequestProgress
{
    bool loaded = false;
    QUuid requestId;
    std::optional<QUuid> tenantId;
    qint64 revision = 0;
    QString origin;
    QString status;
    std::optional<QString> brief;
    std::optional<QString> requestedCollectOn;
    std::optional<QString> requestedReturnOn;
    std::optional<QString> requestedDeliveryNote;
    std::optional<QString> message;
    QList<SamplesRequestLine> lines;
    std::optional<SamplesLoanPointer> loan;

    static SamplesRequestProgress fromJson(const JsonReader &reader);
    bool operator==(const SamplesRequestProgress &) const = default;

    template <typename R = SamplesRequestProgress>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"loaded", &R::loaded),
            field(u"request_id", &R::requestId),
            field(u"tenant_id", &R::tenantId),
            field(u"revision", &R::revision),
            field(u"origin", &R::origin),
            field(u"status", &R::status),
            field(u"brief", &R::brief),
            field(u"requested_collect_on", &R::requestedCollectOn),
            field(u"requested_return_on", &R::requestedReturnOn),
            field(u"requested_delivery_note", &R::requestedDeliveryNote),
            field(u"message", &R::message),
            field(u"lines", &R::lines),
            field(u"loan", &R::loan),
        };
    }
};

// Who asked for a request.
struct SamplesRequester
{
    QUuid requestId;
    QUuid memberId;
    std::optional<QString> name;

    static SamplesRequester fromJson(const JsonReader &reader);
    bool operator==(const SamplesRequester &) const = default;

    template <typename R = SamplesRequester>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"request_id", &R::requestId),
            field(u"member_id", &R::memberId),
            field(u"name", &R::name),
        };
    }
};

// A postal address for delivery; also written back (absent fields left out).
struct SamplesDeliveryAddress
{
    std::optional<QString> label;
    QString line1;
    std::optional<QString> line2;
    QString city;
    std::optional<QString> postalCode;
    QString country;
    std::optional<QString> stateProvince;

    static SamplesDeliveryAddress fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const SamplesDeliveryAddress &) const = default;

    template <typename R = SamplesDeliveryAddress>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"label", &R::label),
            field(u"address_line_1", &R::line1),
            field(u"address_line_2", &R::line2),
            field(u"city", &R::city),
            field(u"postal_code", &R::postalCode),
            field(u"country", &R::country),
            field(u"state_province", &R::stateProvince),
        };
    }
};

// The shoot and delivery terms of a request; every field optional.
struct SamplesRequestTerms
{
    std::optional<QString> shootOn;
    std::optional<QString> photographer;
    std::optional<QString> shootLocation;
    std::optional<QString> deliveryMethod;
    std::optional<SamplesDeliveryAddress> deliveryAddress;

    static SamplesRequestTerms fromJson(const JsonReader &reader);
    bool operator==(const SamplesRequestTerms &) const = default;

    template <typename R = SamplesRequestTerms>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"shoot_on", &R::shootOn),
            field(u"photographer", &R::photographer),
            field(u"shoot_location", &R::shootLocation),
            field(u"delivery_method", &R::deliveryMethod),
            field(u"delivery_address", &R::deliveryAddress),
        };
    }
};

// The revisions of one line at the moment of asking.
struct SamplesLineRevision
{
    QUuid lineId;
    qint64 requestRevision = 0;
    QUuid unitId;
    qint64 unitRevision = 0;

    static SamplesLineRevision fromJson(const JsonReader &reader);

    template <typename R = SamplesLineRevision>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"line_id", &R::lineId),
            field(u"request_revision", &R::requestRevision),
            field(u"unit_id", &R::unitId),
            field(u"unit_revision", &R::unitRevision),
        };
    }
};

SamplesPage<SamplesRequestSummary> decodeSamplesRequestPage(QByteArrayView body);
SamplesRequestProgress decodeSamplesRequestProgress(QByteArrayView body);
SamplesRequester decodeSamplesRequester(QByteArrayView body);
SamplesLineRevision decodeSamplesLineRevision(QByteArrayView body);

// One line decision being prepared: "approve", "decline" or "offer".
struct SamplesDecisionDraft
{
    QUuid requestId;
    QUuid lineId;
    qint64 requestRevision = 0;
    QString kind;
    std::optional<QUuid> unitId;
    QString collectOn;
    QString returnOn;
    QString pieceName;
};

// The draft a decision of `kind` on `line` of the open request begins with.
SamplesDecisionDraft samplesBeginDecision(const SamplesRequestProgress &progress, const SamplesRequestLine &line,
                                          const QString &kind);

// Whether an offer's day text is a "yyyy-MM-dd" shape naming a day of the
// calendar ("2027-13-45" has the shape and names none).
bool samplesOfferDayShape(const QString &text);
// Whether an offer's two days can be sent: each a day, the return not
// before the collection.
bool samplesOfferDaysSendable(const QString &collectOn, const QString &returnOn);
// Why an offer's two days cannot be sent, in the operator's words ("Enter
// the return day", "The collect day is not a date", "The return is before
// the collection"), or none when they can.
std::optional<QString> samplesOfferDaysRefusal(const QString &collectOn, const QString &returnOn);

} // namespace orvo
