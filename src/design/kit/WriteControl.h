#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace orvo {

// A control that would change something: on while `enabled` and nothing
// refuses changes; off while `refusal` names why, and then its tooltip says
// that reason (the shell's banner names the mode, not what this control would
// have done). Its own tooltip comes back once changes may be made again.
void setWriteControlState(QWidget &control, bool enabled, const std::optional<QString> &refusal);
// Whether the control is off with a refusal set above (its tooltip says it).
bool writeControlRefused(const QWidget &control);

} // namespace orvo
