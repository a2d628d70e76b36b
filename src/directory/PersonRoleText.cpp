/*
 * Looks a role up by its trimmed text and gives the matching talent type's label, or the stored
 * text with its spaces when none matches.
 */
#include "directory/PersonRoleText.h"

#include "editorial/DiscoveryTalentType.h"

namespace orvo {

QString personRoleText(const QString &stored)
{
    if (const std::optional<DiscoveryTalentType> known = discoveryTalentTypeFromWire(stored.trimmed()))
        return discoveryTalentLabel(*known);
    return stored;
}

std::optional<QString> personRoleText(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    return personRoleText(*stored);
}

} // namespace orvo
