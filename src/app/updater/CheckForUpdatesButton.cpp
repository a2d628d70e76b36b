#include "app/updater/CheckForUpdatesButton.h"

#include "app/updater/CheckForUpdatesModel.h"
#include "platform/updater/Updater.h"

#include <QAction>

namespace orvo {

CheckForUpdatesButton::CheckForUpdatesButton(Updater *updater, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
    , m_model(new CheckForUpdatesModel(updater, this))
    , m_action(new QAction(QStringLiteral("Check for Updates\u2026"), this))
{
    m_action->setEnabled(m_model->canCheckForUpdates());
    connect(m_model, &CheckForUpdatesModel::canCheckForUpdatesChanged, m_action, &QAction::setEnabled);
    connect(m_action, &QAction::triggered, this, [this] {
        if (m_updater)
            m_updater->checkForUpdates();
    });
}

} // namespace orvo
