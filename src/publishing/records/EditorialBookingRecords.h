#pragma once

#include "platform/json/WireField.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialReader;
class FastJsonReader;

// The request that opens the booking review of one Story candidate.
struct EditorialBookingIntent
{
    QUuid id; // the candidate's id
};

// One professional contact route through which a contributor can be booked.
struct EditorialBookingRoute
{
    QString key;
    QString fingerprint; // sent back with a decision; the server refuses a changed route
    QString label;
    QString name;
    QString channel;
    std::optional<QString> capacity;
    std::optional<QString> scope;
    std::optional<QUuid> representativeId;
    std::optional<QString> address;
    std::optional<QString> sourceLabel;

    // The representative's name (only through a representative), the
    // capacity with initial capitals, the scope and the source, the present
    // and non-empty ones joined with " · ".
    QString detailLine() const;
    // The detail line and the address (else the channel), non-empty ones
    // joined with " · ". Plain text: an address is never a link.
    QString summaryLine() const;

    static EditorialBookingRoute read(const EditorialReader &reader);
    static EditorialBookingRoute fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBookingRoute &, const EditorialBookingRoute &) = default;

    template <typename R = EditorialBookingRoute>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"key", &R::key),
            field(u"fingerprint", &R::fingerprint),
            field(u"label", &R::label),
            field(u"name", &R::name),
            field(u"channel", &R::channel),
            field(u"capacity", &R::capacity),
            field(u"scope", &R::scope),
            field(u"representativeId", &R::representativeId),
            field(u"address", &R::address),
            field(u"sourceLabel", &R::sourceLabel),
        };
    }
};

// The answer of orvo_tovel_get_editorial_booking_options for one candidate.
struct EditorialBookingOptions
{
    QUuid candidateId;
    QUuid storyId;
    qint64 candidateRevision = 0;
    qint64 storyRevision = 0;
    qint64 referenceRevision = 0;
    qint64 commissionRevision = 0;
    EditorialIdentity identity;
    QList<EditorialBookingRoute> routes;
    std::optional<QString> reason;
    bool directoryCanWrite = false;

    // The base of every booking decision about the candidate: "id",
    // "story_id", "revision", "story_revision", "reference_revision" and
    // "commission_revision".
    EditorialJSON::Object decisionPayload() const;

    static EditorialBookingOptions read(const EditorialReader &reader);
    static EditorialBookingOptions fromJson(const FastJsonReader &reader);
    static EditorialBookingOptions decode(QByteArrayView body);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBookingOptions &, const EditorialBookingOptions &) = default;

    template <typename R = EditorialBookingOptions>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"candidateId", &R::candidateId),
            field(u"storyId", &R::storyId),
            field(u"candidateRevision", &R::candidateRevision),
            field(u"storyRevision", &R::storyRevision),
            field(u"referenceRevision", &R::referenceRevision),
            field(u"commissionRevision", &R::commissionRevision),
            field(u"identity", &R::identity),
            field(u"routes", &R::routes),
            field(u"reason", &R::reason),
            field(u"directoryCanWrite", &R::directoryCanWrite),
        };
    }
};

} // namespace orvo
