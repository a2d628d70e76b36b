#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orvo {

class CacheStore;

// The open read cache of the workspace on screen; at most one is open. One
// per application state. GUI thread.
//
// An open cache leaves a mark in its folder until it is closed: a start that
// finds the mark follows a run that ended with the cache open (a crash, a
// kill), and the file's integrity is then checked once, off the GUI thread;
// a damaged file is built again as when a call meets the damage (damage that
// nothing reads during a run would otherwise stay).
class CacheContainerProvider
{
public:
    // Cache folders live below `root` (one sub-folder per tenant).
    explicit CacheContainerProvider(QString root);
    ~CacheContainerProvider();
    CacheContainerProvider(const CacheContainerProvider &) = delete;
    CacheContainerProvider &operator=(const CacheContainerProvider &) = delete;

    // Opens that tenant's cache so the workspace's stores find it. A failure
    // is written to the console and not reported: the workspace opens without
    // a cache.
    void openStore(const QUuid &tenantId);
    // Forgets the open cache without touching its file.
    void close();

    CacheStore *store() const noexcept { return m_store.get(); }
    const std::optional<QUuid> &tenantId() const noexcept { return m_tenantId; }

    // The application state the directory reads its session from; set just
    // before a workspace's cache is opened.
    QPointer<QObject> directorySession;

    // <root>/<TENANT UUID>
    QString folderFor(const QUuid &tenantId) const;
    // The mark an open cache leaves in its folder.
    static QString openMarkerPath(const QString &folder);

private:
    QCoro::Task<void> checkAfterUncleanStop(QString file);

    QString m_root;
    std::unique_ptr<CacheStore> m_store;
    std::optional<QUuid> m_tenantId;
    // Moves on with every open and close; a check whose store has gone since
    // (or whose provider has) changes nothing.
    std::shared_ptr<quint64> m_opening = std::make_shared<quint64>(0);
};

} // namespace orvo
