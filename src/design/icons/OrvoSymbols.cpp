#include "design/icons/OrvoSymbols.h"

#include <QHash>
#include <QStandardPaths>

#include <utility>

namespace orvo {

namespace {

const QHash<QString, QString> &catalogue()
{
    static const QHash<QString, QString> map{
        // Modules.
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-grid")},
        {QStringLiteral("person.2"), QStringLiteral("system-users")},
        {QStringLiteral("sparkle.magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("calendar"), QStringLiteral("view-calendar")},
        {QStringLiteral("shippingbox"), QStringLiteral("package")},
        {QStringLiteral("envelope"), QStringLiteral("mail-message")},
        {QStringLiteral("chart.bar.doc.horizontal"), QStringLiteral("office-chart-bar")},
        {QStringLiteral("doc.richtext"), QStringLiteral("text-enriched")},
        {QStringLiteral("tag"), QStringLiteral("tag")},
        {QStringLiteral("gearshape"), QStringLiteral("configure")},
        // Sub-pages.
        {QStringLiteral("checkmark.seal"), QStringLiteral("checkmark")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("mail-receive")},
        {QStringLiteral("book.closed"), QStringLiteral("documentation")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("view-file-columns")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("person"), QStringLiteral("user-identity")},
        {QStringLiteral("building.2"), QStringLiteral("go-home")},
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic")},
        {QStringLiteral("person.3"), QStringLiteral("user-group-properties")},
        {QStringLiteral("antenna.radiowaves.left.and.right"), QStringLiteral("network-wireless")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
        // Planned sub-pages.
        {QStringLiteral("archivebox"), QStringLiteral("archive-insert")},
        {QStringLiteral("building.columns"), QStringLiteral("view-bank")},
        {QStringLiteral("gift"), QStringLiteral("favorite")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("tray"), QStringLiteral("mail-folder-inbox")},
        {QStringLiteral("paperplane"), QStringLiteral("mail-send")},
        {QStringLiteral("megaphone"), QStringLiteral("irc-voice")},
        // Shell chrome.
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("window-duplicate")},
        {QStringLiteral("lock"), QStringLiteral("object-locked")},
        {QStringLiteral("sidebar.left"), QStringLiteral("view-left-new")},
    };
    return map;
}

} // namespace

std::optional<QString> symbolIconName(const QString &symbol)
{
    const auto it = catalogue().constFind(symbol);
    if (it == catalogue().constEnd())
        return std::nullopt;
    return *it;
}

QStringList knownSymbols()
{
    return catalogue().keys();
}

QIcon symbolIcon(const QString &symbol)
{
    ensureSymbolTheme();
    const std::optional<QString> name = symbolIconName(symbol);
    return name ? QIcon::fromTheme(*name) : QIcon();
}

void ensureSymbolTheme()
{
    static const bool done = [] {
        // The offscreen platform and bare window managers set no theme; the
        // Debian Breeze package is then the one the catalogue was made for.
        if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(QStringLiteral("configure"))) {
            // Without a platform theme Qt searches only its resources.
            QStringList paths = QIcon::themeSearchPaths();
            for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
                paths.append(data + QStringLiteral("/icons"));
            paths.append(QStringLiteral("/usr/share/icons"));
            paths.removeDuplicates();
            QIcon::setThemeSearchPaths(paths);
            QIcon::setFallbackThemeName(QStringLiteral("breeze"));
            if (!QIcon::hasThemeIcon(QStringLiteral("configure")))
                QIcon::setThemeName(QStringLiteral("breeze"));
        }
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace orvo
