#pragma once

// The reads that settle a lost answer of a legacy contact write, for the
// Directory store and the contact form.

#include "directory/LegacyContactsService.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::directory_state_detail {

// Reads the contact back: `holds` tells whether it shows the change (none:
// no such contact).
using LegacyContactTest = std::function<bool(const std::optional<LegacyContact> &)>;
std::function<QCoro::Task<bool>(CancelToken)> legacyContactShows(LegacyContactsService service, QUuid contactId,
                                                                 LegacyContactTest holds);

// Whether the contact holds every field the update sent, as it sent it (a
// field sent as null is left as it was; an empty text reads as none).
bool legacyContactHoldsUpdate(const std::optional<LegacyContact> &contact, const LegacyUpdateParams &sent);
// Settles a lost update by reading the contact back.
std::function<QCoro::Task<bool>(CancelToken)> legacyContactUpdated(LegacyContactsService service,
                                                                   LegacyUpdateParams sent);

// Whether a contact that was not in `before` holds every field the create
// sent; the one found is kept in `found` for what follows the write. A new
// contact of the names holding anything else cannot be told from this one
// changed since (the check throws WriteCheckCannotTell).
std::function<QCoro::Task<bool>(CancelToken)> legacyContactCreated(LegacyContactsService service, LegacyCreateParams sent,
                                                                   QSet<QUuid> before,
                                                                   std::shared_ptr<std::optional<QUuid>> found);

} // namespace orvo::directory_state_detail
