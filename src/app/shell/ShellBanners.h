#pragma once

#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace orvo {

// One banner across the top of the shell.
struct ShellBanner
{
    enum class Kind { readOnly, version, lostConnection };
    Kind kind;
    QString text;
    bool operator==(const ShellBanner &) const = default;
};

// The download page the version banners link to.
QUrl downloadPageUrl();

// The version banner's text, if any, for a client of `version` and `build`.
std::optional<QString> versionBannerText(const TenantContext &context, const QString &version, qint64 build);

// The banners, top to bottom: read-only, at most one version banner, lost connection.
QList<ShellBanner> shellBanners(const TenantContext &context, TovelSessionGate gate, const QString &version,
                                qint64 build);

// Draws the banners; the actions are the shell's.
class ShellBannerStack final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> about;
        std::function<void()> download;
        std::function<void()> retry;
    };

    ShellBannerStack(Actions actions, QWidget *parent = nullptr);
    void show(const QList<ShellBanner> &banners);
    const QList<ShellBanner> &banners() const noexcept { return m_banners; }

private:
    QWidget *makeBanner(const ShellBanner &banner);

    Actions m_actions;
    QList<ShellBanner> m_banners;
};

} // namespace orvo
