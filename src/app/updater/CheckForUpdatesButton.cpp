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
    // Off for good in a copy whose updater did not start: the item says why,
    // as the About page does.
    const auto follow = [this](bool canCheck) {
        m_action->setEnabled(canCheck);
        const QString why = m_updater && !m_updater->started() ? QString::fromUtf8(kNoUpdateFeedMenuTip) : QString();
        m_action->setToolTip(why);
        m_action->setStatusTip(why);
    };
    follow(m_model->canCheckForUpdates());
    connect(m_model, &CheckForUpdatesModel::canCheckForUpdatesChanged, m_action, follow);
    connect(m_action, &QAction::triggered, this, [this] {
        if (m_updater)
            m_updater->checkForUpdates();
    });
}

} // namespace orvo
