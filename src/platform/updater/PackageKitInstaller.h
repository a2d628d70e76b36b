#pragma once

#include "platform/updater/PackageInstall.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

class QDBusMessage;

namespace orvo {

// One PackageKit transaction installing one file (installWithPackageKit).
// Lives until its install() has ended.
class PackageKitTransaction : public QObject
{
    Q_OBJECT

public:
    explicit PackageKitTransaction(QDBusConnection bus, QObject *parent = nullptr);
    ~PackageKitTransaction() override;

    QCoro::Task<InstallOutcome> install(QString packagePath);

signals:
    void ended();

private slots:
    void onErrorCode(uint code, const QString &details);
    void onFinished(uint exit, uint runtime);
    void onServiceGone();

private:
    QCoro::Task<QDBusMessage> call(QDBusMessage message);

    QDBusConnection m_bus;
    QString m_path;
    bool m_ended = false;
    bool m_gone = false;
    uint m_exit = 0;
    uint m_errorCode = 0;
    QString m_errorDetails;
};

} // namespace orvo
