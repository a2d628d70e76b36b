#pragma once

#include "directory/records/DirectoryBook.h"
#include "platform/json/JsonTextWriter.h"

#include <QByteArray>

namespace orvo::test {

// The book as one document, as copies were written before they were kept in
// parts: a copy an earlier build left on disk.
inline QByteArray oneDocumentBookPayload(const DirectoryBook &book, bool withPresenceCities)
{
    JsonTextWriter writer;
    writer.beginObject();
    writer.key(QLatin1StringView("connections"));
    writer.beginArray();
    for (const DirectoryMember &member : book.connections)
        member.writeJson(writer, withPresenceCities);
    writer.endArray();
    writer.key(QLatin1StringView("legacy"));
    writer.beginArray();
    for (const LegacyContact &contact : book.legacy)
        contact.writeJson(writer);
    writer.endArray();
    writer.endObject();
    return writer.take();
}

} // namespace orvo::test
