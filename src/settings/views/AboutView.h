#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace orvo {

class AppState;
class SettingsGroup;
class SettingsState;
class SettingsUpdater;
struct TovelRelease;

// What the About page reads and drives: the settings store, the console's
// updater (none: every install is a download), the application state its
// runs go through, and the opener of addresses.
struct AboutInputs
{
    SettingsState *state = nullptr;
    SettingsUpdater *updater = nullptr;
    AppState *appState = nullptr;
    std::function<void(const QUrl &)> openUrl;
    // The running console as the page shows it (its own by default).
    std::optional<QString> version;
    std::optional<qint64> build;
};

// The About page: the application's name, version and build, and where this
// copy stands against the latest release and the workspace's version gate,
// with a check, a download or an install through the updater.
class AboutView final : public QWidget
{
    Q_OBJECT

public:
    explicit AboutView(AboutInputs inputs, QWidget *parent = nullptr);

    // The status word shown ("UP TO DATE", ...).
    QString badgeText() const { return m_badgeText; }

    // Opens the release's address when it is https with a host, else the download page.
    void openRelease(const TovelRelease &release);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    QString runningVersion() const;
    qint64 runningBuild() const;
    bool releaseIsNewer() const;
    QUrl downloadPage() const;

    AboutInputs m_inputs;
    QPointer<SettingsState> m_state;
    QPointer<SettingsUpdater> m_updater;
    SettingsGroup *m_update = nullptr;
    QWidget *m_updateBody = nullptr;
    QPointer<QAbstractButton> m_again;
    QString m_shownKey;
    QString m_badgeText;
};

} // namespace orvo
