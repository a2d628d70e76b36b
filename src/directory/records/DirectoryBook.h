#pragma once

#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace orvo {

// The contact book as the read cache keeps it: the operator's member
// connections and the workspace's legacy contacts, under the keys
// "connections" and "legacy".
struct DirectoryBook
{
    QList<DirectoryMember> connections;
    QList<LegacyContact> legacy;

    // The book to be cached: every connection without its current city (a
    // live value that must not outlive the session), the legacy contacts as
    // they are, both in the same order.
    static DirectoryBook withoutPresenceCities(const QList<DirectoryMember> &connections,
                                               const QList<LegacyContact> &legacy);

    // The payload of withoutPresenceCities(connections, legacy), written
    // without copying the book.
    static QByteArray cachePayload(const QList<DirectoryMember> &connections, const QList<LegacyContact> &legacy);

    // Strict, as the records decode; large payloads go through the fast reader.
    // The payload is kept in parts (a header of their sizes and row counts,
    // then each part a document of its own) so that a stored copy's parts are
    // parsed and decoded while the rest is still read; a payload that is one
    // document (as copies were written before) is read as that. A part set
    // that does not add up, or any part that fails, fails the whole book.
    static DirectoryBook fromPayload(const QByteArray &payload);
    // The same from a stored payload of `size` bytes read through `read`
    // (`bytes` bytes from `offset` into `to`), each range asked for once, in
    // order, on the calling thread.
    using PayloadRange = std::function<void(qsizetype offset, char *to, qsizetype bytes)>;
    static DirectoryBook fromStored(qsizetype size, const PayloadRange &read);
    QByteArray toPayload() const;
    bool operator==(const DirectoryBook &) const = default;
};

} // namespace orvo
