#pragma once

// The desk's records on the stand-in given the world's text: what the desk's
// screens and sheets show of its Issues, people, Stories, owners, formats and
// outputs, each field the set's next sample.
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "support/HostileTextTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::test {

inline void giveTheDeskTheWorldsText(localbackend::EditorialDeskStandIn &data, const HostileTextSet &set)
{
    HostileFields fields(set);
    for (QJsonObject &issue : data.issues)
        fields.fill(issue, {"name"});
    for (QJsonObject &entry : data.entries) {
        fields.fillWithin(entry, "identity", {"name", "city", "role", "email", "phone"});
        fields.fill(entry, {"suggested_name"});
    }
    for (QJsonObject &story : data.stories)
        fields.fill(story, {"title", "concept", "owner_name"});
    for (QJsonObject &person : data.candidates) {
        fields.fillWithin(person, "identity", {"name", "city", "role", "email"});
        fields.fill(person, {"consideration"});
    }
    for (QJsonObject &owner : data.owners)
        fields.fill(owner, {"name"});
    for (QJsonObject &output : data.outputs)
        fields.fill(output, {"title", "purpose"});
    ++data.deskRevision;
}

} // namespace orvo::test
