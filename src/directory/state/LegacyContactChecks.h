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

// What a lost create's check knows: the contacts the book held before the
// key's first run, and those the service answered to this create or the
// operator kept as its own.
struct LegacyCreateKnown
{
    QSet<QUuid> before;
    QSet<QUuid> owned;
};

// Whether a contact that was not in `before` holds every field the create
// sent and is one `owned` names; the one found is kept in `found` for what
// follows the write. The create carries no key and a contact no author: an
// equal new one `owned` does not name may be a colleague's, so its id goes
// into `unowned` and the check cannot tell (it throws WriteCheckCannotTell),
// as for a new contact of the names holding anything else.
std::function<QCoro::Task<bool>(CancelToken)> legacyContactCreated(LegacyContactsService service, LegacyCreateParams sent,
                                                                   LegacyCreateKnown known,
                                                                   std::shared_ptr<std::optional<QUuid>> found,
                                                                   std::shared_ptr<QSet<QUuid>> unowned);

} // namespace orvo::directory_state_detail
