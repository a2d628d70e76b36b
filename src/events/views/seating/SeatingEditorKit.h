#pragma once

// What the seating editor's own files share: how a rebuilt part leaves the
// tree, and how a write control follows the workspace's refusal.
#include "events/EventsState.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace orvo {

// Takes a rebuilt part out of the tree at once and deletes it later, since a
// click inside it may be running.
inline void seatingDiscard(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Why nothing is laid out, locked or shared now; empty while it may be.
inline QString seatingWriteRefusal(const EventsState *state)
{
    return workspaceWriteRefusalText(state ? state->appState() : nullptr);
}

// Refused with its reason, or offered again.
inline void seatingFollowRefusal(QAbstractButton &button, const QString &refusal)
{
    button.setEnabled(refusal.isEmpty());
    button.setToolTip(refusal);
}

} // namespace orvo
