#pragma once

#include "app/launch/LaunchScreen.h"

#include <QUrl>

class QAbstractButton;
class QLabel;

namespace orvo {

class AppState;
class BuildSettings;

// The backend requires a newer console: names the installed and minimum
// versions, links to the download page and offers sign-out. The session and
// data stay as they are.
class UpgradeRequiredView : public LaunchScreen
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 380;
    static constexpr char kDownloadUrlKey[] = "ORVO_DOWNLOAD_URL";
    static constexpr char kDefaultDownloadUrl[] = "https://orvo-tovel.test/download";

    UpgradeRequiredView(AppState &state, QString minVersion, qint64 minBuild, QWidget *parent = nullptr);
    ~UpgradeRequiredView() override;

    // The maker's download page from the build settings, else the default.
    static QUrl downloadUrl(const BuildSettings &settings);
    // The address without its scheme, in capitals.
    static QString downloadCaption(const QUrl &url);
    // "INSTALLED 1.4.0 (112) · MINIMUM 1.5.0 (130)".
    static QString versionLine(const QString &installedVersion, qint64 installedBuild, const QString &minVersion,
                               qint64 minBuild);

    const QString &minVersion() const noexcept { return m_minVersion; }
    qint64 minBuild() const noexcept { return m_minBuild; }
    const QUrl &pageUrl() const noexcept { return m_downloadUrl; }

    QAbstractButton *downloadButton() const noexcept { return m_download; }
    QAbstractButton *signOutButton() const noexcept { return m_signOut; }
    QLabel *captionLabel() const noexcept { return m_caption; }
    QLabel *versionLabel() const noexcept { return m_version; }

private:
    void openDownloadPage() const;

    QString m_minVersion;
    qint64 m_minBuild;
    QUrl m_downloadUrl;
    QAbstractButton *m_download = nullptr;
    QAbstractButton *m_signOut = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_version = nullptr;
};

} // namespace orvo
