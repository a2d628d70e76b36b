#pragma once

#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"

#include <QByteArray>
#include <QList>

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
    static DirectoryBook fromPayload(const QByteArray &payload);
    QByteArray toPayload() const;
    bool operator==(const DirectoryBook &) const = default;
};

} // namespace orvo
