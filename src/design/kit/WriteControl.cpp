/*
 * Switches a control off with the reason as its tooltip, and restores its own tooltip afterwards.
 * The saved tooltip sits in a dynamic property of the widget, whose presence also marks the
 * refusal.
 */
#include "design/kit/WriteControl.h"

#include <QVariant>
#include <QWidget>

namespace orvo {

namespace {

// Where a refused control keeps the tooltip it had before the refusal.
constexpr char kOwnToolTip[] = "orvoOwnToolTip";

} // namespace

void setWriteControlState(QWidget &control, bool enabled, const std::optional<QString> &refusal)
{
    if (refusal) {
        // Saved on the first refusal only; a second reason would otherwise store the first as the
        // control's own tooltip.
        if (!control.property(kOwnToolTip).isValid())
            control.setProperty(kOwnToolTip, control.toolTip());
        if (control.toolTip() != *refusal)
            control.setToolTip(*refusal);
        control.setEnabled(false);
        return;
    }
    if (const QVariant own = control.property(kOwnToolTip); own.isValid()) {
        control.setToolTip(own.toString());
        // An invalid variant removes the property, so the next refusal saves afresh.
        control.setProperty(kOwnToolTip, QVariant());
    }
    control.setEnabled(enabled);
}

bool writeControlRefused(const QWidget &control)
{
    return control.property(kOwnToolTip).isValid() && !control.isEnabled();
}

} // namespace orvo
