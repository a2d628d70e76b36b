#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class QDBusConnection;

namespace orvo {

// How the system's package installer ended with a package handed to it.
struct InstallOutcome
{
    enum class Kind {
        Installed,   // the installer says it is installed
        Cancelled,   // the installation was cancelled (nothing changed)
        Refused,     // the installer refused it; `detail` is its reason
        Unconfirmed, // it was handed over, but the installer stopped answering before it said how it ended
        NoInstaller, // no installer answered; nothing was handed over
    };
    Kind kind = Kind::NoInstaller;
    QString detail;
};

// Installs the package file at `packagePath` with PackageKit on `bus` (the
// system bus in the console), the service behind the desktop's software
// centres: one transaction installing that file, allowed to ask for an
// administrator's password (polkit), and awaited to its end. The file is
// read by the service, as root. Never installs twice: a call is one
// transaction, and an outcome other than Installed or NoInstaller is not
// retried here.
QCoro::Task<InstallOutcome> installWithPackageKit(QString packagePath, QDBusConnection bus);

} // namespace orvo
