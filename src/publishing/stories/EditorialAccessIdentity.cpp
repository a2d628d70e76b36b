#include "publishing/stories/EditorialAccessIdentity.h"

#include "publishing/desk/EditorialDeskState.h"

namespace orvo {

EditorialAccessIdentity editorialAccessIdentity(const EditorialDeskState &desk)
{
    const auto &access = desk.access();
    return access ? EditorialAccessIdentity{access->tenantId, access->actorId} : EditorialAccessIdentity{};
}

} // namespace orvo
