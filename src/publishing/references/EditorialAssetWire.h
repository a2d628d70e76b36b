#pragma once

// How the asset records' kinds travel: as their wire words, any other text
// failing the whole record. Included by the files that code the records.

#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"
#include "publishing/references/EditorialAssetRecords.h"

namespace orvo::wire {

template <>
struct Codec<EditorialAssetActionKind>
{
    static EditorialAssetActionKind read(const JsonNode &node)
    {
        const std::optional<EditorialAssetActionKind> kind = assetActionKind(node.toString());
        if (!kind)
            node.fail(QStringLiteral("unknown action"));
        return *kind;
    }
    static QJsonValue write(EditorialAssetActionKind kind) { return assetActionWord(kind); }
};

template <>
struct Codec<EditorialAssetOrganisationKind>
{
    static EditorialAssetOrganisationKind read(const JsonNode &node)
    {
        const std::optional<EditorialAssetOrganisationKind> kind = assetOrganisationKind(node.toString());
        if (!kind)
            node.fail(QStringLiteral("unknown folder action"));
        return *kind;
    }
    static QJsonValue write(EditorialAssetOrganisationKind kind) { return assetOrganisationWord(kind); }
};

} // namespace orvo::wire
