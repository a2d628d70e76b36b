#pragma once

#include "support/Await.h"
#include "support/StandIn.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RequestMatch.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo::test {

// The paging table: every list the console reads in pages of the backend's
// row cap reads each record once, past the cap, and also when a record is
// made between two of its pages (a list read by offset shifts under it). An
// area lists its paged reads as PagingTableRows.
struct PagingTableRow
{
    const char *name;
    // The list's read on the stand-in (each of its pages).
    localbackend::RequestMatch pages;
    // Makes `count` records of the list on the stand-in; answers their ids.
    std::function<QStringList(int count)> seed;
    // The console's read of the whole list: the ids, in its order.
    std::function<QCoro::Task<QStringList>()> read;
    // Makes one more record of the list, sorted before the records read so
    // far (the newest first, the earliest role): answers its id.
    std::function<QString()> makeOne;
    // The most rows one answer carries.
    int cap = 1000;
};

namespace paging_detail {

inline void expectEachOnce(const QStringList &seeded, const QStringList &read, const char *when)
{
    SCOPED_TRACE(when);
    QSet<QString> seen;
    QStringList twice;
    for (const QString &id : read) {
        if (seen.contains(id))
            twice.append(id);
        seen.insert(id);
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.size() << " records read twice, first " << twice.value(0).toStdString();
    qsizetype missing = 0;
    for (const QString &id : seeded)
        missing += !seen.contains(id);
    EXPECT_EQ(missing, 0) << "records read not at all";
}

} // namespace paging_detail

inline void runPagingTableRow(StandIn &standIn, const PagingTableRow &row)
{
    SCOPED_TRACE(row.name);
    const QStringList seeded = row.seed(row.cap * 2 + 3);
    ASSERT_EQ(seeded.size(), row.cap * 2 + 3);

    const QStringList whole = await(row.read(), kStandInFinishes);
    EXPECT_EQ(whole.size(), seeded.size()) << "three pages, every record";
    paging_detail::expectEachOnce(seeded, whole, "past the row cap");

    // The second page waits while a record is made.
    localbackend::RequestMatch second = row.pages;
    const QString offset = QString::number(row.cap);
    second.where = [offset](const localbackend::HttpRequest &request) {
        return request.queryItem(QStringLiteral("offset")) == offset;
    };
    standIn.addFault(second, localbackend::Fault::suspend());
    auto state = std::make_shared<detail::AwaitState<QStringList>>();
    detail::drive<QStringList>(row.read(), state);
    ASSERT_TRUE(standIn.waitForSuspended()) << "the read reached its second page";
    const QString made = row.makeOne();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([state] { return state->done; }, kStandInFinishes)) << "the read ends";
    ASSERT_TRUE(state->result) << "the read answers";
    paging_detail::expectEachOnce(seeded, *state->result, "a record made between the pages");
    EXPECT_LE(state->result->count(made), 1) << "the new record at most once";
    standIn.clearFaults();
}

} // namespace orvo::test
