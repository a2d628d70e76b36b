#include "cache/CacheContainerProvider.h"

#include "cache/CacheStore.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <memory>
#include <stdexcept>

namespace orvo {

CacheContainerProvider::CacheContainerProvider(QString root)
    : m_root(std::move(root))
{
}

CacheContainerProvider::~CacheContainerProvider() = default;

QString CacheContainerProvider::folderFor(const QUuid &tenantId) const
{
    // A UUID's text is one plain path component.
    return QDir(m_root).filePath(uuidText(tenantId));
}

void CacheContainerProvider::openStore(const QUuid &tenantId)
{
    if (m_store && m_tenantId == tenantId)
        return;
    close();
    const QString folder = folderFor(tenantId);
    const auto open = [&folder] {
        if (!QDir().mkpath(folder))
            throw std::runtime_error("the folder could not be created");
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        auto store = std::make_unique<CacheStore>(folder);
        QFile::setPermissions(QDir(folder).filePath(QString::fromLatin1(CacheStore::kFileName)),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return store;
    };
    try {
        m_store = open();
        m_tenantId = tenantId;
        return;
    } catch (const std::exception &error) {
        // A cache holds nothing that cannot be read again: a file that cannot
        // be opened (damaged, or written by another program) is replaced.
        diagnostic(u"Tovel cache",
                   QStringLiteral("failed to open store for ") + uuidText(tenantId) + QStringLiteral(": ")
                       + QString::fromUtf8(error.what()) + QStringLiteral("; rebuilding it"));
    }
    try {
        CacheStore::removeFiles(folder);
        m_store = open();
        m_tenantId = tenantId;
    } catch (const std::exception &error) {
        diagnostic(u"Tovel cache",
                   QStringLiteral("failed to rebuild store for ") + uuidText(tenantId) + QStringLiteral(": ")
                       + QString::fromUtf8(error.what()));
    }
}

void CacheContainerProvider::close()
{
    m_store.reset();
    m_tenantId.reset();
}

} // namespace orvo
