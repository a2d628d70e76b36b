/*
 * Gives the shoot records their coding and builds one parameter object by hand. The macros are
 * applied to types that list their members in wireFields, decode turns a whole answer body into a
 * workspace, and payload spells out its own keys because they are snake_case while toJson writes
 * the field names.
 */
#include "publishing/records/SharedShootRecords.h"

#include "editorial/EditorialWire.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/UuidText.h"

namespace orvo {

// Each type named here takes both macros; a new wire type needs its own pair as well as its
// wireFields list.
ORVO_EDITORIAL_DEFINE_CODING(SharedShootPerson)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootPerson)
ORVO_EDITORIAL_DEFINE_CODING(SharedShootDay)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootDay)
ORVO_EDITORIAL_DEFINE_CODING(SharedShoot)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShoot)
ORVO_EDITORIAL_DEFINE_CODING(SharedShootEvent)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootEvent)
ORVO_EDITORIAL_DEFINE_CODING(SharedShootCandidate)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootCandidate)
ORVO_EDITORIAL_DEFINE_CODING(SharedShootChoice)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootChoice)
ORVO_EDITORIAL_DEFINE_CODING(SharedShootSheet)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootSheet)
ORVO_EDITORIAL_DEFINE_CODING(SharedShootAccess)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootAccess)
ORVO_EDITORIAL_DEFINE_CODING(SharedShootWorkspace)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedShootWorkspace)
ORVO_EDITORIAL_DEFINE_CODING(SharedDocumentOrigin)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(SharedDocumentOrigin)

SharedShootWorkspace SharedShootWorkspace::decode(QByteArrayView body)
{
    return wire::decodeEditorialAnswer<SharedShootWorkspace>(body);
}

namespace {

// An absent id becomes an explicit null, which keeps its key in the payload.
EditorialJSON lowerIdOrNull(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

} // namespace

EditorialJSON SharedDocumentOrigin::payload() const
{
    // With only storyId set, shoot_id, day_id and fingerprint are all null; a fingerprint that is
    // present but empty goes out as an empty string.
    return EditorialJSON::object({{QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(storyId))},
                                  {QStringLiteral("shoot_id"), lowerIdOrNull(shootId)},
                                  {QStringLiteral("day_id"), lowerIdOrNull(dayId)},
                                  {QStringLiteral("fingerprint"),
                                   fingerprint ? EditorialJSON::string(*fingerprint) : EditorialJSON::null()}});
}

} // namespace orvo
