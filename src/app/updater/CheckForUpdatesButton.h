#pragma once

#include <QObject>
#include <QPointer>

class QAction;

namespace orvo {

class CheckForUpdatesModel;
class Updater;

// The "Check for Updates…" command: an action that starts a check and is
// enabled exactly while the updater can check. The application puts
// action() in its menu.
class CheckForUpdatesButton : public QObject
{
    Q_OBJECT

public:
    explicit CheckForUpdatesButton(Updater *updater, QObject *parent = nullptr);

    QAction *action() const noexcept { return m_action; }
    CheckForUpdatesModel *model() const noexcept { return m_model; }

private:
    QPointer<Updater> m_updater;
    CheckForUpdatesModel *m_model;
    QAction *m_action;
};

} // namespace orvo
