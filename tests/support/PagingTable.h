#pragma once

#include "support/Await.h"
#include "support/Census.h"
#include "support/StandIn.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RequestMatch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo::test {

// The paging table: every list the console reads in pages (of the backend's
// row cap, or of its own page size) reads each record once and drops none,
// at every length around the cap (0, 1, cap - 1, cap, cap + 1 and past three
// caps), and also when records are made or removed between two of its pages
// (a list read by offset shifts under it). An area lists its paged reads as
// PagingTableRows. A list shown a page at a time (a discussion's "Earlier
// messages", the conversations inbox's older pages) is read whole by turning
// every page in order, newest first.
//
// Rows: events (the list, door counters, guests, legacy guests, invitations,
// the unassigned guests, and what the mails read: legacy invitations'
// status, save-the-date guest signals and recipients, the seated guests a
// seating mail reaches), documents (letters, call sheets, a sheet's crew),
// the team lists, the Directory's invites, a discussion's messages, the
// conversations inbox, the Samples stock and requests, the work calendar's
// keyset pages.
//
// No row, newest or best matches first by design: the bell's notifications
// (the 50 newest), contact searches (the event roster's, the Directory's list
// and legacy-contact searches, the documents' legacy-contact searches),
// Discovery's newest members, the Outcomes review queue and ledger (their
// first 100), the Overview's counts and recent lists.
struct PagingTableRow
{
    const char *name;
    // The list's read on the stand-in (each of its pages).
    localbackend::RequestMatch pages;
    // Makes `count` more records of the list on the stand-in (0 makes none);
    // answers their ids.
    std::function<QStringList(int count)> seed;
    // The console's read of the whole list: the ids, in its order.
    std::function<QCoro::Task<QStringList>()> read;
    // Makes one more record of the list, sorted before the records read so
    // far (the newest first, the earliest role): answers its id.
    std::function<QString()> makeOne;
    // The most rows one answer carries.
    int cap = 1000;
    // Removes the record with this id from the stand-in. Without it the row
    // cannot try a list that loses records between pages: set it.
    std::function<void(const QString &id)> removeOne = {};
    // The offset a page request asks for (by default its "offset" query item).
    std::function<qint64(const localbackend::HttpRequest &)> offsetOf = {};
};

namespace paging_detail {

// Each id of `held` read exactly once; `extra` may be read at most once.
inline void expectEachOnce(const QStringList &held, const QStringList &read, const QStringList &extra, const std::string &when)
{
    SCOPED_TRACE(when);
    QHash<QString, int> times;
    for (const QString &id : read)
        ++times[id];
    QStringList twice;
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        if (it.value() > 1)
            twice.append(it.key());
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.size() << " records listed twice, first " << twice.value(0).toStdString();
    QStringList missing;
    for (const QString &id : held) {
        if (!times.contains(id))
            missing.append(id);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " records dropped, first " << missing.value(0).toStdString();
    const QSet<QString> known(held.cbegin(), held.cend());
    const QSet<QString> allowed(extra.cbegin(), extra.cend());
    QStringList strangers;
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        if (!known.contains(it.key()) && !allowed.contains(it.key()))
            strangers.append(it.key());
    }
    EXPECT_TRUE(strangers.isEmpty()) << strangers.size() << " records listed that the stand-in does not hold, first "
                                     << strangers.value(0).toStdString();
}

inline qint64 offsetOf(const PagingTableRow &row, const localbackend::HttpRequest &request)
{
    if (row.offsetOf)
        return row.offsetOf(request);
    return request.queryItem(QStringLiteral("offset")).toLongLong();
}

// What changes on the stand-in while the read waits before one of its pages.
struct BetweenPages
{
    std::string name;
    int page = 2; // the page held back: 2 or 3
    bool make = false;
    // Removes a record the read listed on its first page: its first, or its
    // last (the row at the page's edge).
    enum class Remove { none, first, edge } remove = Remove::none;
};

} // namespace paging_detail

inline void runPagingTableRow(StandIn &standIn, const PagingTableRow &row)
{
    using paging_detail::BetweenPages;
    SCOPED_TRACE(row.name);
    censusRecord(QStringLiteral("paging-read"), censusRequest(row.pages) << QString::fromUtf8(row.name));
    ASSERT_GE(row.cap, 2);

    // What the stand-in holds of the list before the row seeds anything.
    const QStringList before = await(row.read(), kStandInFinishes);
    QStringList held = before;

    // The list in the console's order, as the last whole read gave it.
    QStringList order;
    const auto readWhole = [&](const std::string &when) {
        order = await(row.read(), kStandInFinishes);
        paging_detail::expectEachOnce(held, order, {}, when);
        EXPECT_EQ(order.size(), held.size()) << when;
    };

    const int cap = row.cap;
    const QList<int> lengths{0, 1, cap - 1, cap, cap + 1, 3 * cap + 2};
    for (const int length : lengths) {
        const int more = length + int(before.size()) - int(held.size());
        if (more > 0) {
            const QStringList made = row.seed(more);
            ASSERT_EQ(made.size(), more) << "the row's seed makes what it is asked for";
            held.append(made);
        }
        const std::string at = "a list of " + std::to_string(held.size()) + " records";
        readWhole(at);
        if (::testing::Test::HasFatalFailure())
            return;
        if (length <= cap)
            continue;

        QList<BetweenPages> changes{{"a record made before the second page", 2, true}};
        if (row.removeOne) {
            changes.append({"a record listed first removed before the second page", 2, false, BetweenPages::Remove::first});
            changes.append({"the first page's last record removed and one made before the second page", 2, true,
                            BetweenPages::Remove::edge});
        }
        if (length > 2 * cap) {
            changes.append({"a record made before the third page", 3, true});
            if (row.removeOne)
                changes.append({"a record listed first removed before the third page", 3, false, BetweenPages::Remove::first});
        }
        for (const BetweenPages &change : changes) {
            SCOPED_TRACE(at + ", " + change.name);
            ASSERT_EQ(order.size(), held.size());
            localbackend::RequestMatch later = row.pages;
            const qint64 past = qint64(change.page - 2) * cap;
            later.where = [&row, past](const localbackend::HttpRequest &request) {
                return paging_detail::offsetOf(row, request) > past;
            };
            standIn.addFault(later, localbackend::Fault::suspend());
            auto state = std::make_shared<detail::AwaitState<QStringList>>();
            detail::drive<QStringList>(row.read(), state);
            ASSERT_TRUE(standIn.waitForSuspended()) << "the read reached its page " << change.page;
            // Nothing else waits: the page's requests after this one go on.
            standIn.clearFaults();
            QStringList extra;
            if (change.remove != BetweenPages::Remove::none) {
                const QString gone = change.remove == BetweenPages::Remove::first ? order.first() : order.at(cap - 1);
                row.removeOne(gone);
                held.removeAll(gone);
                extra.append(gone);
            }
            if (change.make) {
                const QString made = row.makeOne();
                held.append(made);
                extra.append(made);
            }
            standIn.releaseSuspended();
            ASSERT_TRUE(waitUntil([state] { return state->done; }, kStandInFinishes)) << "the read ends";
            if (state->error) {
                // A read that says it failed drops nothing silently; the next one must list all.
                ADD_FAILURE() << "the read failed while the list changed";
                continue;
            }
            ASSERT_TRUE(state->result) << "the read answers";
            // A record made or removed while the read ran may be listed or not, but once at most.
            QStringList kept = held;
            for (const QString &id : extra)
                kept.removeAll(id);
            paging_detail::expectEachOnce(kept, *state->result, extra, "the read that ran across the change");
            readWhole("the next read");
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    standIn.clearFaults();
}

} // namespace orvo::test
