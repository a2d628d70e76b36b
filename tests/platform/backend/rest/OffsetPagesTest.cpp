// Reading a list by offset while it changes under the read, over a list held
// in memory with a small page: every row once, none dropped, and a list that
// never holds still is a failure, not a short answer.
#include "platform/backend/BackendError.h"
#include "platform/backend/rest/OffsetPages.h"
#include "support/Await.h"

#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace orvo::test {
namespace {

QJsonObject rowOf(int id)
{
    return QJsonObject{{QStringLiteral("id"), id}};
}

QJsonArray rowsOf(std::initializer_list<int> ids)
{
    QJsonArray rows;
    for (const int id : ids)
        rows.append(rowOf(id));
    return rows;
}

// State held in common by a test and its reader. pagesRead counts the page being read as well, so
// a between callback that sees 2 runs just before the second page.
struct Shared
{
    QJsonArray list;
    int pagesRead = 0;
    // Runs before each page after the first: changes the list.
    std::function<void(Shared &)> between;
};

// Takes the rows by value, so the coroutine's frame owns them once the caller's local page is
// gone.
QCoro::Task<QJsonArray> slice(QJsonArray rows)
{
    co_return rows;
}

// The returned reader shares ownership of the state, so it may outlive the caller's pointer. A
// page past the end comes back short or empty, not as an error.
OffsetPageRead readerOf(const std::shared_ptr<Shared> &shared)
{
    return [shared](qint64 offset, qint64 limit) {
        // The list changes before the page is cut, so the new page already shows it. An empty
        // between has to be skipped, as calling an empty std::function throws.
        if (shared->pagesRead++ > 0 && shared->between)
            shared->between(*shared);
        QJsonArray page;
        for (qint64 i = offset; i < std::min<qint64>(offset + limit, shared->list.size()); ++i)
            page.append(shared->list.at(i));
        return slice(page);
    };
}

QList<int> idsOf(const QJsonArray &rows)
{
    QList<int> ids;
    for (const QJsonValue &row : rows)
        ids.append(row.toObject().value(QStringLiteral("id")).toInt());
    return ids;
}

// Rows added or removed during the read are left out of once, since either outcome is allowed for
// them; they still may not appear twice.
struct ChangeCase
{
    const char *name;
    std::function<void(Shared &)> between;
    // Ids that must each be read exactly once.
    QList<int> once;
};

TEST(OffsetPagesTest, EveryRowOnceWhateverChangesBetweenPages)
{
    // With pages of three, index 2 is the last row of the first page, id 3. Removing it moves id 4
    // from index 3 to index 2, so a reader that simply went on at offset 3 would miss it.
    const QList<ChangeCase> cases{
        {"nothing changes", {}, {1, 2, 3, 4, 5, 6, 7}},
        {"a row made at the top", [](Shared &s) { if (s.pagesRead == 2) s.list.prepend(rowOf(0)); }, {1, 2, 3, 4, 5, 6, 7}},
        {"a read row removed", [](Shared &s) { if (s.pagesRead == 2) s.list.removeAt(0); }, {2, 3, 4, 5, 6, 7}},
        {"the edge row removed", [](Shared &s) { if (s.pagesRead == 2) s.list.removeAt(2); }, {1, 2, 4, 5, 6, 7}},
        {"the edge row removed and one made", [](Shared &s) {
             if (s.pagesRead == 2) {
                 s.list.removeAt(2);
                 s.list.prepend(rowOf(0));
             }
         }, {1, 2, 4, 5, 6, 7}},
        {"two rows made before the last page", [](Shared &s) {
             if (s.pagesRead == 3) {
                 s.list.prepend(rowOf(-1));
                 s.list.prepend(rowOf(0));
             }
         }, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto shared = std::make_shared<Shared>();
        shared->list = rowsOf({1, 2, 3, 4, 5, 6, 7});
        shared->between = c.between;
        const QList<int> read = idsOf(await(allRowsByOffset(readerOf(shared), 3)));
        const QSet<int> distinct(read.cbegin(), read.cend());
        // A set drops duplicates, so equal sizes mean that no id came twice, rows made during the
        // read included.
        EXPECT_EQ(distinct.size(), read.size()) << "no row twice";
        for (const int id : c.once)
            EXPECT_EQ(read.count(id), 1) << id;
    }
}

TEST(OffsetPagesTest, AListThatNeverHoldsStillFailsInsteadOfAnsweringShort)
{
    auto shared = std::make_shared<Shared>();
    shared->list = rowsOf({1, 2, 3, 4, 5, 6, 7});
    // One row leaves and one arrives before each later page, so the length stays 7 while every
    // offset shifts. Before the second page the list becomes 2 to 7 and 102.
    shared->between = [](Shared &s) { s.list.removeAt(0); s.list.append(rowOf(100 + s.pagesRead)); };
    EXPECT_THROW(await(allRowsByOffset(readerOf(shared), 3)), BackendError);
}

TEST(OffsetPagesTest, ListsOfWholePagesAndEmptyListsEnd)
{
    // Lengths 0, 3 and 6 are multiples of the page size, where no partly filled page marks the
    // end.
    for (const QJsonArray &list : {QJsonArray(), rowsOf({1, 2, 3}), rowsOf({1, 2, 3, 4, 5, 6})}) {
        auto shared = std::make_shared<Shared>();
        shared->list = list;
        EXPECT_EQ(await(allRowsByOffset(readerOf(shared), 3)), list);
    }
    // A page size of 1 is refused even for an empty list.
    EXPECT_THROW(await(allRowsByOffset(readerOf(std::make_shared<Shared>()), 1)), std::invalid_argument);
}

} // namespace
} // namespace orvo::test
