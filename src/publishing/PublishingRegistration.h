#pragma once

#include "workspace/AreaRegistration.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace orvo {

class DirectoryState;
class EditorialDeskState;

// A Directory store the desk makes for another area's sheet, owned by
// `owner`; none while the desk is gone or cannot make one.
QCoro::Task<DirectoryState *> publishingDeskDirectory(QPointer<EditorialDeskState> desk, QObject *owner);

// Publishing's part of a workspace session: the editorial desk's and the call sheets' stores and the module.
AreaRegistration publishingRegistration();

} // namespace orvo
