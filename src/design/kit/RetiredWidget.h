#pragma once

#include <QPointer>
#include <QWidget>

namespace orvo {

// Takes a part of a screen out at once (lookups see only what is shown) and
// deletes it once the current event has ended, since a press inside it may
// be what replaced it.
template <typename Part>
void retireWidget(QPointer<Part> &part)
{
    if (!part)
        return;
    part->hide();
    part->setParent(nullptr);
    part->deleteLater();
    part = nullptr;
}

} // namespace orvo
