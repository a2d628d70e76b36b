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

// Whether a contact of these names that was not in `before` exists now; the
// one found is kept in `found` for what follows the write.
std::function<QCoro::Task<bool>(CancelToken)> legacyContactCreated(LegacyContactsService service, QString firstName,
                                                                   QString lastName, QSet<QUuid> before,
                                                                   std::shared_ptr<std::optional<QUuid>> found);

} // namespace orvo::directory_state_detail
