#pragma once

#include <QUuid>

#include <optional>

namespace orvo {

class EditorialDeskState;

// The workspace and operator of the desk's access (both none without one):
// noted before a wait, an answer is used only while it is still the same.
struct EditorialAccessIdentity
{
    std::optional<QUuid> tenant;
    std::optional<QUuid> actor;
    friend bool operator==(const EditorialAccessIdentity &, const EditorialAccessIdentity &) = default;
};

EditorialAccessIdentity editorialAccessIdentity(const EditorialDeskState &desk);

} // namespace orvo
