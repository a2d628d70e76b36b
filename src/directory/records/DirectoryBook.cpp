#include "directory/records/DirectoryBook.h"

#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonTextWriter.h"

#include <exception>
#include <thread>

namespace orvo {

DirectoryBook DirectoryBook::withoutPresenceCities(const QList<DirectoryMember> &connections,
                                                   const QList<LegacyContact> &legacy)
{
    DirectoryBook book{connections, legacy};
    for (DirectoryMember &member : book.connections)
        member.presenceCity.reset();
    return book;
}

namespace directory_book_detail {

// Below this many legacy contacts a second helper costs more than it saves.
constexpr qsizetype kLegacySplitAt = 4096;

} // namespace directory_book_detail

DirectoryBook DirectoryBook::fromPayload(const QByteArray &payload)
{
    const FastJsonDocument document(payload);
    const FastJsonReader object = document.root().toReader();
    const FastJsonNode legacyRows = object.field(u"legacy");
    std::exception_ptr legacyFailure;
    qsizetype legacyCount = 0;
    try {
        legacyCount = legacyRows.elementCount();
    } catch (...) {
        legacyFailure = std::current_exception();
    }
    const qsizetype half = legacyCount < directory_book_detail::kLegacySplitAt ? legacyCount : legacyCount / 2;
    DirectoryBook book;
    // Each part of the legacy list is decoded straight into its place: two
    // halves joined afterwards would move every row of the second again.
    book.legacy.resize(legacyCount);
    LegacyContact *const legacySlots = book.legacy.data();
    const auto decodeLegacy = [legacySlots](const FastJsonNode &rows, qsizetype from, qsizetype to) {
        LegacyContact *at = legacySlots + from;
        rows.toList(
            [&at](const FastJsonReader &row) {
                *at++ = LegacyContact::fromJson(row);
                return true;
            },
            from, to);
    };
    // The connections and the second half of a large legacy list are decoded
    // on helper threads while the first half is decoded here; the first
    // failure (in key and row order) is thrown.
    std::exception_ptr connectionsFailure;
    std::thread helper([&book, &document, &connectionsFailure] {
        try {
            // Its own root, so that the texts it makes are shared on its thread.
            const FastJsonReader own = document.root().toReader();
            book.connections =
                own.list(u"connections", [](const FastJsonReader &row) { return DirectoryMember::fromJson(row); });
        } catch (...) {
            connectionsFailure = std::current_exception();
        }
    });
    std::exception_ptr secondHalfFailure;
    std::thread secondHelper;
    if (half < legacyCount) {
        secondHelper = std::thread([&document, &secondHalfFailure, decodeLegacy, half, legacyCount] {
            try {
                const FastJsonReader own = document.root().toReader();
                decodeLegacy(own.field(u"legacy"), half, legacyCount);
            } catch (...) {
                secondHalfFailure = std::current_exception();
            }
        });
    }
    if (!legacyFailure) {
        try {
            decodeLegacy(legacyRows, 0, half);
        } catch (...) {
            legacyFailure = std::current_exception();
        }
    }
    helper.join();
    if (secondHelper.joinable())
        secondHelper.join();
    if (connectionsFailure)
        std::rethrow_exception(connectionsFailure);
    if (legacyFailure)
        std::rethrow_exception(legacyFailure);
    if (secondHalfFailure)
        std::rethrow_exception(secondHalfFailure);
    return book;
}

namespace directory_book_detail {

// Written as text rather than through a QtCore JSON tree: for a book of tens
// of thousands of people the tree cost several times the writing.
QByteArray payloadOf(const QList<DirectoryMember> &connections, const QList<LegacyContact> &legacy,
                     bool withPresenceCities)
{
    // About 640 bytes a person: one allocation for most books.
    JsonTextWriter writer((connections.size() + legacy.size()) * 640);
    writer.beginObject();
    writer.key(QLatin1StringView("connections"));
    writer.beginArray();
    for (const DirectoryMember &member : connections)
        member.writeJson(writer, withPresenceCities);
    writer.endArray();
    writer.key(QLatin1StringView("legacy"));
    writer.beginArray();
    for (const LegacyContact &contact : legacy)
        contact.writeJson(writer);
    writer.endArray();
    writer.endObject();
    return writer.take();
}

} // namespace directory_book_detail

QByteArray DirectoryBook::cachePayload(const QList<DirectoryMember> &connections, const QList<LegacyContact> &legacy)
{
    return directory_book_detail::payloadOf(connections, legacy, false);
}

QByteArray DirectoryBook::toPayload() const
{
    return directory_book_detail::payloadOf(connections, legacy, true);
}

} // namespace orvo
