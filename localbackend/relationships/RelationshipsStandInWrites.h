#pragma once

#include "localbackend/rest/RestService.h"

namespace orvo::localbackend {

class RelationshipsStandIn;

// orvo_tovel_mutate_relationship: one action on the workspace's
// relationships under its operation id; the same id again answers its first
// receipt, and every applied action but a note's writes a history entry.
RpcResult relationshipsStandInMutate(RelationshipsStandIn &s, const RpcCall &call);

} // namespace orvo::localbackend
