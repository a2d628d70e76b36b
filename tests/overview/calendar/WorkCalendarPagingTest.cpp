// The work calendar's keyset pages in the paging table (see
// support/PagingTable.h): a week's call sheets around and past one page, with
// sheets made and removed between two pages.
#include "overview/OverviewFixture.h"

#include "localbackend/overview/WorkCalendarStandIn.h"
#include "overview/calendar/WorkCalendarService.h"
#include "platform/json/IsoDateTime.h"
#include "support/PagingTable.h"

#include <algorithm>
#include <stdexcept>

namespace orvo::test {
namespace {

class WorkCalendarPagingTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        calendar = localbackend::demo::demoWorkCalendarStandIn();
        ASSERT_TRUE(calendar);
        calendar->live = {};
        ASSERT_TRUE(session->appState().calendarRoute());
        route = *session->appState().calendarRoute();
    }

    QList<QJsonObject> &sheets() { return calendar->rows[QStringLiteral("sheets")]; }

    // A call sheet on the week's Tuesday.
    QString sheet(const QString &id)
    {
        sheets().append(QJsonObject{{"id", id}, {"title", "Sheet"}, {"production_day", "2025-03-04"}});
        return id;
    }

    std::shared_ptr<localbackend::WorkCalendarStandIn> calendar;
    TovelCalendarRoute route;
    // The week of Monday 3 March 2025 in Paris.
    const WorkCalendarWeek week =
        isoWeekStart(parseIsoDateTime(QStringLiteral("2025-03-05T12:00:00Z")).value(), QTimeZone("Europe/Paris"));
};

TEST_F(WorkCalendarPagingTest, AWeeksSheetsReadInKeysetPagesListEachOnce)
{
    // Made between pages with an id before every other.
    int first = 0;
    const PagingTableRow row{
        "the work calendar's call sheets, by id",
        StandIn::rpcMatch(QString::fromLatin1(WorkCalendarService::kItemsProcedure)),
        [this](int count) {
            QStringList made;
            for (int i = 0; i < count; ++i)
                made.append(sheet(QUuid::createUuid().toString(QUuid::WithoutBraces)));
            return made;
        },
        [this]() -> QCoro::Task<QStringList> {
            const WorkCalendarService service(runs.manager().client().http());
            const WorkCalendarRead read = co_await service.read(route, WorkCalendarSource::sheets, week);
            if (read.state != WorkCalendarRead::State::loaded || read.capped)
                throw std::runtime_error("the week was not read whole");
            QStringList ids;
            for (const WorkCalendarEntry &entry : read.entries)
                ids.append(entry.row.id.toString(QUuid::WithoutBraces));
            co_return ids;
        },
        [this, &first] {
            return sheet(QStringLiteral("00000000-0000-4000-8000-%1").arg(++first, 12, 10, QLatin1Char('0')));
        },
        WorkCalendarService::kPageRows,
        [this](const QString &id) {
            sheets().removeIf([&id](const QJsonObject &row) { return row.value("id").toString() == id; });
        },
        // A later page starts after the id its cursor names.
        [this](const localbackend::HttpRequest &request) -> qint64 {
            const QString after = request.jsonBody().toObject().value("p_after").toString().toLower();
            if (after.isEmpty())
                return 0;
            return std::count_if(sheets().cbegin(), sheets().cend(),
                                 [&](const QJsonObject &row) { return row.value("id").toString().toLower() <= after; });
        }};
    runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
