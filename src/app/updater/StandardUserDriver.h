#pragma once

#include "platform/updater/UpdaterUserDriver.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;
class QProgressDialog;
class QUrl;
class QWidget;

namespace orvo {

// The plain updater UI: small non-modal dialogs that never block (shown with
// show(), never exec()). Texts are plain text and name the application by its
// display name. Dialog object names, for finding them: "updaterCheckDialog",
// "updaterFoundDialog", "updaterDownloadDialog", "updaterReadyDialog",
// "updaterNotFoundNotice", "updaterErrorNotice", "updaterInstalledNotice".
class StandardUserDriver : public QObject, public UpdaterUserDriver
{
    Q_OBJECT

public:
    // Dialogs become children of parentWindow when given, else top-level.
    explicit StandardUserDriver(QWidget *parentWindow = nullptr, QObject *parent = nullptr);
    // Closes every dialog it opened, without answering.
    ~StandardUserDriver() override;

    // The system's handler for a URL (QDesktopServices::openUrl): the opener
    // the console gives its Updater.
    static bool openWithSystem(const QUrl &url);

    void showUserInitiatedUpdateCheck(std::function<void()> cancel) override;
    void showUpdateFound(const Release &release, std::function<void(UpdateFoundChoice)> reply) override;
    void showUpdateNotFound() override;
    void showUpdaterError(const QString &message) override;
    void showDownloadStarted(std::function<void()> cancel) override;
    void showDownloadProgress(qint64 expectedLength, qint64 received) override;
    void showReadyToInstall(std::function<void(ReadyToInstallChoice)> reply) override;
    void showInstalling() override;
    void showUpdateInstalled() override;
    void dismissUpdateInstallation() override;

private:
    QMessageBox *messageBox(int icon, const QString &objectName, const QString &text, const QString &details);
    QProgressDialog *progressDialog(const QString &objectName, const QString &label, std::function<void()> cancel);
    void showNotice(QMessageBox *box);
    void closeQuietly(QWidget *dialog);
    void closeSessionDialogs();

    QPointer<QWidget> m_parentWindow;
    QPointer<QProgressDialog> m_checking;
    QPointer<QMessageBox> m_found;
    QPointer<QProgressDialog> m_downloading;
    QPointer<QMessageBox> m_ready;
    QList<QPointer<QMessageBox>> m_notices;
};

} // namespace orvo
