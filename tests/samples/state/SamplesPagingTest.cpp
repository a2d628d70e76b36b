// The desk's two paged lists in the paging table (see support/PagingTable.h):
// the stock, read from its first page through each "more", and the tenant's
// requests the same way, around and past the page limit, with records made
// (and, for the stock, removed) between two pages.
#include "samples/state/SamplesDeskFixture.h"

#include "support/PagingTable.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <stdexcept>

namespace orvo::test {
namespace {

class SamplesPagingTest : public SamplesDeskFixture
{
protected:
    void SetUp() override
    {
        SamplesDeskFixture::SetUp();
        data = localbackend::SamplesStandIn::installedOn(standIn.backend());
        ASSERT_TRUE(data);
        open();
        // The seeded units sort after the demo's brands, the units made
        // between pages before every other.
        seededPiece = piece(QStringLiteral("Zz Seeded"));
        firstPiece = piece(QStringLiteral("0 First"));
    }

    static QString newId() { return lowerUuidText(QUuid::createUuid()); }

    // A brand with one collection and one piece; answers the piece's id.
    QString piece(const QString &brandName)
    {
        const QString brand = newId(), collection = newId(), piece = newId();
        data->brands.insert(brand, {{"id", brand}, {"tenant_id", tenant()}, {"name", brandName}, {"revision", 1}});
        data->collections.insert(collection, {{"id", collection}, {"tenant_id", tenant()}, {"brand_id", brand},
                                              {"name", "Main"}, {"exposed", true}, {"lor_required", false},
                                              {"revision", 1}});
        data->pieces.insert(piece, {{"id", piece}, {"tenant_id", tenant()}, {"collection_id", collection},
                                    {"name", brandName + " coat"}, {"order_index", 0.0}, {"order_revision", 1},
                                    {"revision", 1}});
        return piece;
    }

    QString unitOf(const QString &piece)
    {
        const QString id = newId();
        data->units.insert(id, {{"id", id}, {"tenant_id", tenant()}, {"piece_id", piece}, {"size", "M"},
                                {"reference", "PG"}, {"label", "PG"}, {"condition", "Good"}, {"custody", "in_stock"},
                                {"revision", 1}});
        return id;
    }

    QString requestAt(const QString &submittedAt)
    {
        const QString id = newId();
        data->requests.insert(id, {{"request_id", id},
                                   {"tenant_id", tenant()},
                                   {"revision", 1},
                                   {"origin", "member"},
                                   {"status", "submitted"},
                                   {"brief", "A paged request"},
                                   {"requested_collect_on", "2030-01-01"},
                                   {"requested_return_on", "2030-01-08"},
                                   {"member_id", newId()},
                                   {"member_name", "Ines Maro"},
                                   {"submitted_at", submittedAt},
                                   {"lines", QJsonArray{}},
                                   {"messages", QJsonArray{}}});
        return id;
    }

    static QString stamp(int year, int n)
    {
        return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n).toString(Qt::ISODate);
    }

    static QString cursorOf(const localbackend::HttpRequest &request)
    {
        return request.jsonBody().toObject().value("p_after").toString().toLower();
    }

    // The rows of the stock up to and with the cursor's: as many as the
    // pages before the one asked for held.
    qint64 stockThrough(const QString &cursor) const
    {
        if (cursor.isEmpty())
            return 0;
        const QList<QJsonObject> rows = data->orderedStock(tenant());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i).value("unit_id").toString().toLower() == cursor)
                return i + 1;
        }
        return rows.size();
    }

    // The requests submitted no later than the cursor's (newest first).
    qint64 requestsThrough(const QString &cursor) const
    {
        if (cursor.isEmpty())
            return 0;
        const QString at = data->requests.value(cursor).value("submitted_at").toString();
        return std::count_if(data->requests.cbegin(), data->requests.cend(), [&](const QJsonObject &r) {
            return r.value("tenant_id").toString() == tenant() && r.value("submitted_at").toString() >= at;
        });
    }

    std::shared_ptr<localbackend::SamplesStandIn> data;
    QString seededPiece;
    QString firstPiece;
};

template <typename Load>
void throwUnlessCurrent(const Load &load)
{
    if (!load.isCurrent())
        throw std::runtime_error("the list read failed");
}

TEST_F(SamplesPagingTest, TheStockReadToItsEndListsEachUnitOnce)
{
    const PagingTableRow row{
        "the stock, in the catalogue's order",
        StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered")),
        [this](int count) {
            QStringList made;
            for (int i = 0; i < count; ++i)
                made.append(unitOf(seededPiece));
            return made;
        },
        [this]() -> QCoro::Task<QStringList> {
            co_await desk->loadStock(true, false);
            throwUnlessCurrent(desk->stock());
            while (desk->stockMore()) {
                co_await desk->loadStock(false, false);
                throwUnlessCurrent(desk->stock());
            }
            QStringList ids;
            for (const SamplesStockUnit &unit : desk->stock().value().value_or(QList<SamplesStockUnit>{}))
                ids.append(lowerUuidText(unit.unitId));
            co_return ids;
        },
        [this] { return unitOf(firstPiece); },
        SamplesState::kPageLimit,
        [this](const QString &id) { data->units.remove(id); },
        [this](const localbackend::HttpRequest &request) { return stockThrough(cursorOf(request)); }};
    runPagingTableRow(standIn, row);
}

TEST_F(SamplesPagingTest, TheRequestListReadToItsEndListsEachRequestOnce)
{
    int number = 0;
    // No removal: the service keeps every request, a withdrawn or declined
    // one by its status.
    const PagingTableRow row{
        "the tenant's requests, the newest first",
        StandIn::rpcMatch(QStringLiteral("orvo_sample_list_tenant_requests")),
        [this, &number](int count) {
            QStringList made;
            for (int i = 0; i < count; ++i)
                made.append(requestAt(stamp(2001, number++)));
            return made;
        },
        [this]() -> QCoro::Task<QStringList> {
            co_await desk->loadRequests(true);
            throwUnlessCurrent(desk->requests());
            while (desk->requestsMore()) {
                co_await desk->loadRequests(false);
                throwUnlessCurrent(desk->requests());
            }
            QStringList ids;
            for (const SamplesRequestSummary &request : desk->requests().value().value_or(QList<SamplesRequestSummary>{}))
                ids.append(lowerUuidText(request.requestId));
            co_return ids;
        },
        [this, &number] { return requestAt(stamp(2099, number++)); },
        SamplesState::kPageLimit,
        {},
        [this](const localbackend::HttpRequest &request) { return requestsThrough(cursorOf(request)); }};
    runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
