/*
 * Exercises the store's directory scopes: payloads saved with a version and a time under a key
 * that starts with tenant and actor. Each test opens a store in its own temporary folder, so no
 * row carries over to the next. Tests write through writeDirectoryScope, which may refuse a write
 * by its version, then read back either the whole row or the payload in ranges. Ids that are
 * nearly alike check that work on one owner's keys leaves the neighbours alone.
 */
#include "cache/CacheStore.h"
#include "platform/sqlite/SqliteError.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace orvo {
namespace {

class DirectoryScopeRowsTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on with a null store.
    // The store is made here rather than as a plain member so that the folder is checked first.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<CacheStore>(folder.path());
    }

    QString key(const QUuid &tenant, const QUuid &actor, const QString &scope) const
    {
        return CacheStore::directoryScopePrefix(tenant, actor) + scope;
    }

    // The folder is declared before the store so that it is destroyed after it: the store lets go
    // of its file before the directory is deleted.
    QTemporaryDir folder;
    std::unique_ptr<CacheStore> store;
    // The two tenants differ only in their last digit, and so do the two actors. A match that
    // stopped short of the full id would pick up the other owner's rows.
    const QUuid tenant = QUuid::fromString(QStringLiteral("{0b7c1d3e-0000-4000-8000-00000000000a}"));
    const QUuid otherTenant = QUuid::fromString(QStringLiteral("{0b7c1d3e-0000-4000-8000-00000000000b}"));
    const QUuid actor = QUuid::fromString(QStringLiteral("{0b7c1d3e-0000-4000-8000-0000000000a1}"));
    const QUuid otherActor = QUuid::fromString(QStringLiteral("{0b7c1d3e-0000-4000-8000-0000000000a2}"));
    const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

TEST_F(DirectoryScopeRowsTest, KeysAreUpperCaseTenantThenActor)
{
    // The ids are given in lower case and come out in upper case without braces; the scope after
    // the second slash keeps its spelling.
    EXPECT_EQ(key(tenant, actor, QStringLiteral("book")),
              QStringLiteral("0B7C1D3E-0000-4000-8000-00000000000A/0B7C1D3E-0000-4000-8000-0000000000A1/book"));
}

TEST_F(DirectoryScopeRowsTest, WritesKeepTheHighestVersion)
{
    const QString book = key(tenant, actor, QStringLiteral("book"));
    EXPECT_FALSE(store->directoryScope(book).has_value());

    EXPECT_EQ(store->writeDirectoryScope(book, 9, "nine", t0), CacheStore::ScopeWrite::written);
    // Version 7 comes five seconds later than version 9 and is still refused: the version decides,
    // not the time. The reads below show that a refused write changes neither payload nor time.
    EXPECT_EQ(store->writeDirectoryScope(book, 7, "seven", t0.addSecs(5)), CacheStore::ScopeWrite::olderVersion);
    auto row = store->directoryScope(book);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->version, 9);
    EXPECT_EQ(row->payload, QByteArray("nine"));
    EXPECT_EQ(row->savedAt, t0);

    // An equal version overwrites the payload and the time.
    EXPECT_EQ(store->writeDirectoryScope(book, 9, "nine again", t0.addSecs(9)), CacheStore::ScopeWrite::written);
    row = store->directoryScope(book);
    EXPECT_EQ(row->payload, QByteArray("nine again"));
    EXPECT_EQ(row->savedAt, t0.addSecs(9));
}

// A payload read a range at a time gives the stored bytes; a range past the
// end is an error, never bytes of something else; no row, no call.
TEST_F(DirectoryScopeRowsTest, APayloadReadInRangesGivesItsBytesAndNoneBeyond)
{
    const QString book = key(tenant, actor, QStringLiteral("book"));
    const auto noCall = [](qsizetype, const SqliteDatabase::BlobRange &) { ADD_FAILURE() << "called without a row"; };
    EXPECT_FALSE(store->readDirectoryScopePayload(book, noCall));

    const QByteArray payload = QByteArrayLiteral("0123456789abcdef");
    store->writeDirectoryScope(book, 1, payload, t0);
    QByteArray pieces;
    bool pastEndFailed = false;
    EXPECT_TRUE(store->readDirectoryScopePayload(book, [&](qsizetype size, const SqliteDatabase::BlobRange &read) {
        EXPECT_EQ(size, payload.size());
        // The 16 bytes are read from 0, 5, 10 and 15, so the last piece is a single byte. Asking
        // for five there would run past the end.
        for (qsizetype from = 0; from < size; from += 5) {
            QByteArray piece(std::min<qsizetype>(5, size - from), Qt::Uninitialized);
            read(from, piece.data(), piece.size());
            pieces += piece;
        }
        char beyond[4];
        try {
            // Starts at 14 and asks for four bytes, two more than are left. The error is caught
            // inside the callback, so the outer call still returns true.
            read(size - 2, beyond, 4);
        } catch (const SqliteError &) {
            pastEndFailed = true;
        }
    }));
    EXPECT_EQ(pieces, payload);
    EXPECT_TRUE(pastEndFailed);
}

// Payloads written in pieces: larger than a piece and not a whole number of
// them, written over a longer and a shorter copy and emptied, each read back
// byte for byte, and the scope beside them untouched.
TEST_F(DirectoryScopeRowsTest, APayloadOfManyPiecesIsStoredByteForByte)
{
    const QString book = key(tenant, actor, QStringLiteral("book"));
    const QString groups = key(tenant, actor, QStringLiteral("groups"));
    // Without the at / 4093 term the bytes would repeat every 256, and pieces swapped at multiples
    // of 256 bytes would still compare equal. The seed makes one payload differ from the next.
    const auto patterned = [](qsizetype size, int seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype at = 0; at < size; ++at)
            bytes[at] = char((at * 31 + seed + at / 4093) & 0xff);
        return bytes;
    };
    const QByteArray beside = patterned(3 * 1024 * 1024 + 5, 7);
    ASSERT_EQ(store->writeDirectoryScope(groups, 1, beside, t0), CacheStore::ScopeWrite::written);
    qint64 version = 1;
    // Each size overwrites the one before: 2.5 MiB grows to 4 MiB and one byte, shrinks to one
    // byte, then to nothing, and grows again to exactly 1 MiB.
    for (const qsizetype size : {qsizetype(2.5 * 1024 * 1024), qsizetype(4 * 1024 * 1024 + 1), qsizetype(1), qsizetype(0),
                                 qsizetype(1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QByteArray payload = patterned(size, int(version));
        ASSERT_EQ(store->writeDirectoryScope(book, version, payload, t0), CacheStore::ScopeWrite::written);
        const auto row = store->directoryScope(book);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->version, version);
        EXPECT_TRUE(row->payload == payload);
        // The version has to keep up with the writes, as a lower one would be refused. It is also
        // the seed of the next pattern, so a stale payload can't pass for the new one.
        ++version;
    }
    EXPECT_TRUE(store->directoryScope(groups)->payload == beside);
}

TEST_F(DirectoryScopeRowsTest, RemovingOneOperatorsScopesLeavesOthers)
{
    // The last scope contains a slash itself, so removal has to go by the owner's prefix and not
    // by the number of parts in the key.
    const QString mine[] = {key(tenant, actor, QStringLiteral("book")), key(tenant, actor, QStringLiteral("groups")),
                            key(tenant, actor, QStringLiteral("organisations")),
                            key(tenant, actor, QStringLiteral("representation/x"))};
    const QString kept[] = {key(otherTenant, actor, QStringLiteral("book")),
                            key(tenant, otherActor, QStringLiteral("book"))};
    for (const QString &k : mine)
        store->writeDirectoryScope(k, 1, "x", t0);
    for (const QString &k : kept)
        store->writeDirectoryScope(k, 1, "x", t0);

    store->removeDirectoryScopes(tenant, actor);
    for (const QString &k : mine)
        EXPECT_FALSE(store->directoryScope(k).has_value()) << k.toStdString();
    for (const QString &k : kept)
        EXPECT_TRUE(store->directoryScope(k).has_value()) << k.toStdString();

    // Removing a key without a row is no error.
    EXPECT_NO_THROW(store->removeDirectoryScope(mine[0]));
    // Takes out one existing row by its full key, unlike the call above, whose row had already
    // gone with its owner's.
    store->removeDirectoryScope(kept[0]);
    EXPECT_FALSE(store->directoryScope(kept[0]).has_value());
}

} // namespace
} // namespace orvo
