#pragma once

#include <QObject>
#include <QPointer>

namespace orvo {

class Updater;

// Whether the "Check for Updates…" command is available: the updater's
// canCheckForUpdates, read at construction and followed after that.
class CheckForUpdatesModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    explicit CheckForUpdatesModel(Updater *updater, QObject *parent = nullptr);

    bool canCheckForUpdates() const noexcept { return m_canCheckForUpdates; }

signals:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    void setCanCheckForUpdates(bool canCheck);

    bool m_canCheckForUpdates = false;
};

} // namespace orvo
