/*
 * Reads and writes the desk's records and derives a few display values from them. Most records get
 * their coding from the macros; DeskPersonRepresentation is written by hand because it keeps its
 * JSON object whole instead of listing fields. Its fast path converts to a plain object and then
 * goes through the same read.
 */
#include "publishing/records/EditorialDeskRecords.h"

#include "editorial/EditorialWire.h"
#include "platform/json/FastJsonReader.h"

namespace orvo {

DeskPersonRepresentation DeskPersonRepresentation::read(const EditorialReader &reader)
{
    return DeskPersonRepresentation{EditorialJSON::fromJsonObject(reader.json().json(), reader.path())};
}

// Top-level keys as the reader's rule has them, values below as sent.
DeskPersonRepresentation DeskPersonRepresentation::fromJson(const FastJsonReader &reader)
{
    return read(EditorialReader(reader.toJsonObject(), reader.path()));
}

QJsonObject DeskPersonRepresentation::toJson() const
{
    return EditorialJSON::toJsonObject(fields);
}

ORVO_EDITORIAL_DEFINE_CODING(EditorialAccess)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialAccess)

QString EditorialInterest::displayName() const
{
    // An absent `active` does not equal false, so the plain name is returned.
    return active == false ? name + QStringLiteral(" (former)") : name;
}

ORVO_EDITORIAL_DEFINE_CODING(EditorialInterest)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialInterest)

std::optional<QString> EditorialEntry::distinctCurrentCity() const
{
    if (!currentCity || currentCity->isEmpty())
        return std::nullopt;
    // A missing identity city compares as empty, so any non-empty current city then counts as
    // distinct.
    if (currentCity->compare(identity.city.value_or(QString()), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return currentCity;
}

ORVO_EDITORIAL_DEFINE_CODING(EditorialEntry)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialEntry)
ORVO_EDITORIAL_DEFINE_CODING(EditorialWorkspace)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialWorkspace)

std::optional<EditorialWorkspace> EditorialWorkspace::decodeOptional(QByteArrayView body)
{
    const FastJsonDocument document(body);
    const FastJsonNode root = document.root(&editorialFastKeyRule);
    // Null has to be caught before decoding, since the workspace has required fields and reading
    // it from null would fail.
    if (root.isNullOrMissing())
        return std::nullopt;
    return wire::decode<EditorialWorkspace>(root.toReader());
}

EditorialWorkspace EditorialWorkspace::decode(QByteArrayView body)
{
    return wire::decodeEditorialAnswer<EditorialWorkspace>(body);
}

ORVO_EDITORIAL_DEFINE_CODING(EditorialColleague)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialColleague)
ORVO_EDITORIAL_DEFINE_CODING(EditorialCity)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialCity)

} // namespace orvo
