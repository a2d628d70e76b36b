/*
 * Checks the stock list's search and its status and collection filters against small hand-made
 * rows. The filter under test is given the rows first, through replaceRows or appendRows, then a
 * query through setQuery. passing takes the same rows again with a collection and a status, and
 * answers with row indexes, so the rows handed to it must line up with those loaded before.
 */
#include "samples/SamplesStockFilter.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

SamplesStockUnit row(QString piece, QString custody, std::optional<QString> reference, std::optional<QString> size,
                     QUuid collection = {})
{
    SamplesStockUnit unit;
    unit.pieceName = std::move(piece);
    // Brand and collection are the same accented texts on each row, so "ELAN ETE" finds all three
    // rows only if case and accents are both folded.
    unit.brandName = QStringLiteral("Maison Élan");
    unit.collectionName = QStringLiteral("Été");
    unit.collectionId = collection;
    unit.custody = std::move(custody);
    unit.agencyReference = std::move(reference);
    unit.size = std::move(size);
    return unit;
}

struct FilterCase
{
    const char *name;
    QString search;
    QString status;
    // True passes the summer id to the filter; false passes no collection at all.
    bool collectionMatches;
    // Indexes into the rows, compared in order as well as by value.
    QList<qsizetype> passing;
};

TEST(SamplesStockFilterTest, SearchFoldsCaseAndAccentsAndStatusNamesCustodies)
{
    const QUuid summer = QUuid::createUuid();
    // Each row has a different custody, so a status picks out one index. Manteau keeps the null
    // collection id, which is why the collection case expects only 0 and 1.
    const QList<SamplesStockUnit> rows{
        row(QStringLiteral("Robe Noire"), QStringLiteral("in_stock"), QStringLiteral("AG-7"), QStringLiteral("38"), summer),
        row(QStringLiteral("Veste"), QStringLiteral("member_received"), std::nullopt, QStringLiteral("40"), summer),
        row(QStringLiteral("Manteau"), QStringLiteral("agency_received"), QStringLiteral("X"), std::nullopt),
    };
    // The searched text joins piece, brand, collection, reference and size with single spaces.
    // Veste has no reference, so it reads "ete", two spaces, "40": one typed space misses it, two
    // find it.
    const QList<FilterCase> cases{
        {"nothing typed", QString(), QStringLiteral("all"), false, {0, 1, 2}},
        {"spaces only", QStringLiteral("  \n "), QStringLiteral("all"), false, {0, 1, 2}},
        {"accents and case folded", QStringLiteral("ELAN ETE"), QStringLiteral("all"), false, {0, 1, 2}},
        {"across two texts", QStringLiteral("noire maison"), QStringLiteral("all"), false, {0}},
        {"absent reference leaves two spaces", QStringLiteral("ete 40"), QStringLiteral("all"), false, {}},
        {"the two spaces typed", QStringLiteral("ete  40"), QStringLiteral("all"), false, {1}},
        {"away", QString(), QStringLiteral("away"), false, {1}},
        {"stock", QString(), QStringLiteral("stock"), false, {0}},
        {"inspection", QString(), QStringLiteral("inspection"), false, {2}},
        {"unknown status", QString(), QStringLiteral("nonsense"), false, {0, 1, 2}},
        {"collection", QString(), QStringLiteral("all"), true, {0, 1}},
    };
    SamplesStockFilter filter;
    filter.replaceRows(rows);
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One filter serves all cases, so the query is set each round, even when empty, to replace
        // the last one.
        filter.setQuery(c.search);
        EXPECT_EQ(filter.passing(rows, c.collectionMatches ? std::optional(summer) : std::nullopt, c.status),
                  c.passing);
    }
}

TEST(SamplesStockFilterTest, AnAppendedPageFoldsOnlyItsOwnRows)
{
    QList<SamplesStockUnit> rows{row(QStringLiteral("Jupe"), QStringLiteral("in_stock"), std::nullopt, std::nullopt)};
    SamplesStockFilter filter;
    filter.replaceRows(rows);
    rows.append(row(QStringLiteral("Chapeau"), QStringLiteral("in_stock"), std::nullopt, std::nullopt));
    // The 1 is the index of the first new row; Jupe at 0 is already loaded.
    filter.appendRows(rows, 1);
    filter.setQuery(QStringLiteral("chapeau"));
    EXPECT_EQ(filter.passing(rows, std::nullopt, QStringLiteral("all")), (QList<qsizetype>{1}));
    // A first page replacing the list drops the old texts.
    filter.replaceRows({rows.at(1)});
    // The query is still "chapeau": had Jupe's text stayed at index 0, nothing would pass there.
    EXPECT_EQ(filter.passing({rows.at(1)}, std::nullopt, QStringLiteral("all")), (QList<qsizetype>{0}));
}

} // namespace
} // namespace orvo::test
