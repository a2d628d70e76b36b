#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo {

class CacheStore;

// The open read cache of the workspace on screen; at most one is open. One
// per application state. GUI thread.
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

private:
    QString m_root;
    std::unique_ptr<CacheStore> m_store;
    std::optional<QUuid> m_tenantId;
};

} // namespace orvo
