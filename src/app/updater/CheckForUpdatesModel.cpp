/*
 * Mirrors the updater's canCheckForUpdates: the constructor reads it once, then the updater's
 * change signal feeds the setter, which announces real changes only.
 */
#include "app/updater/CheckForUpdatesModel.h"

#include "platform/updater/Updater.h"

namespace orvo {

// The updater is dereferenced at once, so it must not be null.
CheckForUpdatesModel::CheckForUpdatesModel(Updater *updater, QObject *parent)
    : QObject(parent)
    , m_canCheckForUpdates(updater->canCheckForUpdates())
{
    connect(updater, &Updater::canCheckForUpdatesChanged, this, &CheckForUpdatesModel::setCanCheckForUpdates);
}

void CheckForUpdatesModel::setCanCheckForUpdates(bool canCheck)
{
    if (m_canCheckForUpdates == canCheck)
        return;
    m_canCheckForUpdates = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
}

} // namespace orvo
