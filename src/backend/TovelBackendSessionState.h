#pragma once

#include <QtGlobal>

namespace orvo {

// What the backend may be asked on the operator's behalf.
enum class TovelBackendSessionState : quint8 {
    none = 0,             // no verified session: data calls are refused
    welcomePhotoOnly = 1, // only the operator-portrait read and write pass
    active = 2,           // data calls pass when they carry the user's token
};

} // namespace orvo
