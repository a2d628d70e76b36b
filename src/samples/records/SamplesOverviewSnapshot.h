/*
 * Holds the Overview summary as plain values: two texts, four counts and a list of items. Each
 * record pairs its JSON keys with its members in wireFields, and the decoding defined in the .cpp
 * works from that pairing. A raw body enters through decodeSamplesOverviewSnapshot.
 */
#pragma once

// The Overview's Samples summary, the answer of `orvo_sample_get_overview`:
// every key required; days and times stay the server's text.

#include "platform/json/WireField.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;

struct SamplesOverviewItem
{
    QString kind;
    QUuid id;
    QString title;
    // An item without a due day holds nullopt here, not an empty text.
    std::optional<QString> dueOn;

    static SamplesOverviewItem fromJson(const JsonReader &reader);
    bool operator==(const SamplesOverviewItem &) const = default;

    // Being a template, the body is instantiated only on use, when the record is complete. A new
    // member needs its pair here too, or decoding leaves it at its default.
    template <typename R = SamplesOverviewItem>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"kind", &R::kind),
            field(u"id", &R::id),
            field(u"title", &R::title),
            field(u"due_on", &R::dueOn),
        };
    }
};

struct SamplesOverviewSnapshot
{
    QString asOf;
    QString returnsThrough;
    // Nothing in this record ties the counts to the length of `items`.
    qint64 requestsCount = 0;
    qint64 dispatchCount = 0;
    qint64 returnsCount = 0;
    qint64 overdueCount = 0;
    QList<SamplesOverviewItem> items;

    static SamplesOverviewSnapshot fromJson(const JsonReader &reader);
    bool operator==(const SamplesOverviewSnapshot &) const = default;

    template <typename R = SamplesOverviewSnapshot>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"as_of", &R::asOf),
            field(u"returns_through", &R::returnsThrough),
            field(u"requests_count", &R::requestsCount),
            field(u"dispatch_count", &R::dispatchCount),
            field(u"returns_count", &R::returnsCount),
            field(u"overdue_count", &R::overdueCount),
            field(u"items", &R::items),
        };
    }
};

// Throws SamplesFailure "response_unreadable" for an answer that does not read.
SamplesOverviewSnapshot decodeSamplesOverviewSnapshot(QByteArrayView body);

} // namespace orvo
