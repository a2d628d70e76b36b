#include "cache/CacheContainerProvider.h"

#include "cache/CacheStore.h"
#include "platform/async/OffThread.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteStatement.h"

#include <sqlite3.h>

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

CacheContainerProvider::~CacheContainerProvider()
{
    close();
}

QString CacheContainerProvider::openMarkerPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("cache.open"));
}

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
    const QString marker = openMarkerPath(folder);
    const bool leftOpen = QFile::exists(marker);
    const auto opened = [&] {
        ++*m_opening;
        m_tenantId = tenantId;
        QFile mark(marker);
        if (!mark.open(QIODevice::WriteOnly))
            diagnostic(u"Tovel cache", QStringLiteral("could not mark the store of ") + uuidText(tenantId) + QStringLiteral(" open"));
        if (leftOpen) {
            // Dropped on purpose: the check frees itself when it ends.
            checkAfterUncleanStop(m_store->database().path());
        }
    };
    try {
        m_store = open();
        opened();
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
        opened();
    } catch (const std::exception &error) {
        diagnostic(u"Tovel cache",
                   QStringLiteral("failed to rebuild store for ") + uuidText(tenantId) + QStringLiteral(": ")
                       + QString::fromUtf8(error.what()));
    }
}

void CacheContainerProvider::close()
{
    if (m_store) {
        m_store.reset();
        QFile::remove(openMarkerPath(folderFor(*m_tenantId)));
    }
    ++*m_opening;
    m_tenantId.reset();
}

QCoro::Task<void> CacheContainerProvider::checkAfterUncleanStop(QString file)
{
    // A connection of its own on a pool thread reads the whole file; the
    // store goes on serving meanwhile.
    enum class Found { sound, damaged, unknown };
    QCoro::Task<Found> check = runOffThread([file] {
        try {
            SqliteDatabase database(file);
            SqliteStatement integrity = database.prepare(QStringLiteral("PRAGMA integrity_check(1)"));
            return integrity.step() && integrity.columnText(0) == QLatin1String("ok") ? Found::sound : Found::damaged;
        } catch (const SqliteError &error) {
            return error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB ? Found::damaged : Found::unknown;
        } catch (...) {
            return Found::unknown;
        }
    });
    const std::weak_ptr<quint64> opening = m_opening;
    const quint64 checked = *m_opening;
    const Found found = co_await std::move(check);
    const std::shared_ptr<quint64> still = opening.lock();
    if (!still || *still != checked || found != Found::damaged || !m_store)
        co_return;
    m_store->noteDamaged();
}

} // namespace orvo
