#include "design/icons/OrvoSymbols.h"

#include "design/theme/Drawing.h"
#include "design/theme/ThemeManager.h"

#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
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
        // The action's check: the theme's "checkmark" is also its filled badge
        // (emblems), which small sizes pick.
        {QStringLiteral("checkmark.seal"), QStringLiteral("dialog-ok-apply")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("mail-receive")},
        {QStringLiteral("book.closed"), QStringLiteral("documentation")},
        // The board's cover badge; tinted, the outline book reads as filled.
        {QStringLiteral("book.closed.fill"), QStringLiteral("documentation")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("view-file-columns")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("person"), QStringLiteral("user-identity")},
        {QStringLiteral("building.2"), QStringLiteral("go-home")},
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic")},
        {QStringLiteral("doc"), QStringLiteral("x-office-document")},
        {QStringLiteral("person.3"), QStringLiteral("user-group-properties")},
        {QStringLiteral("antenna.radiowaves.left.and.right"), QStringLiteral("network-wireless")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
        // Planned sub-pages.
        {QStringLiteral("archivebox"), QStringLiteral("archive-insert")},
        {QStringLiteral("building.columns"), QStringLiteral("view-bank")},
        {QStringLiteral("gift"), QStringLiteral("favorite")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("hourglass"), QStringLiteral("chronometer")},
        {QStringLiteral("tray"), QStringLiteral("mail-folder-inbox")},
        {QStringLiteral("paperplane"), QStringLiteral("mail-send")},
        {QStringLiteral("megaphone"), QStringLiteral("irc-voice")},
        // Shell chrome.
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("window-duplicate")},
        {QStringLiteral("lock"), QStringLiteral("object-locked")},
        {QStringLiteral("sidebar.left"), QStringLiteral("view-left-new")},
        {QStringLiteral("bell"), QStringLiteral("notifications")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("dialog-messages")},
        // Discovery.
        {QStringLiteral("sparkles"), QStringLiteral("rating")},
        {QStringLiteral("theatermasks"), QStringLiteral("view-media-artist")},
        {QStringLiteral("mappin.and.ellipse"), QStringLiteral("mark-location")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear")},
        {QStringLiteral("person.badge.plus"), QStringLiteral("list-add-user")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("dialog-error")},
        {QStringLiteral("clock.badge.xmark"), QStringLiteral("chronometer-reset")},
        {QStringLiteral("person.slash"), QStringLiteral("im-user-offline")},
        {QStringLiteral("arrow.right"), QStringLiteral("go-next")},
        {QStringLiteral("checkmark"), QStringLiteral("dialog-ok-apply")},
        // Invitation previews.
        {QStringLiteral("video.slash"), QStringLiteral("camera-off")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("photo.fill"), QStringLiteral("image-x-generic")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("view-calendar-upcoming-events")},
        {QStringLiteral("iphone"), QStringLiteral("smartphone")},
        // Directory.
        {QStringLiteral("sidebar.right"), QStringLiteral("view-right-new")},
        {QStringLiteral("minus"), QStringLiteral("list-remove")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("ellipsis"), QStringLiteral("view-more-horizontal-symbolic")},
        {QStringLiteral("rectangle.3.group"), QStringLiteral("object-group")},
        {QStringLiteral("square.dashed"), QStringLiteral("select-rectangular")},
        {QStringLiteral("rectangle.portrait"), QStringLiteral("rectangle-shape")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("data-warning")},
        {QStringLiteral("star"), QStringLiteral("rating-unrated")},
        {QStringLiteral("star.fill"), QStringLiteral("rating")},
        {QStringLiteral("star.slash"), QStringLiteral("rating-half")},
        // The shortlist's personal pick (the icon theme has no thumb).
        {QStringLiteral("hand.thumbsup"), QStringLiteral("rating-unrated")},
        {QStringLiteral("hand.thumbsup.fill"), QStringLiteral("rating")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("person.crop.rectangle.stack"), QStringLiteral("view-pim-contacts")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("go-jump-locationbar")},
        // What comes back in: the Samples returns.
        {QStringLiteral("arrow.down.left"), QStringLiteral("document-import")},
        // Whether a Samples collection is shown to members.
        {QStringLiteral("eye"), QStringLiteral("view-visible")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-hidden")},
        // Outcomes: the evidence's guest and link out, the empty ledger and queue.
        {QStringLiteral("person.fill"), QStringLiteral("user")},
        {QStringLiteral("arrow.up.right.square"), QStringLiteral("go-jump-locationbar")},
        {QStringLiteral("books.vertical"), QStringLiteral("bookmarks")},
        {QStringLiteral("text.badge.checkmark"), QStringLiteral("document-edit-verify")},
        // An event's swapped status, the door list with nobody on it, a device's code.
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("exchange-positions")},
        {QStringLiteral("person.2.slash"), QStringLiteral("user-group-delete")},
        {QStringLiteral("qrcode"), QStringLiteral("view-barcode-qr")},
        {QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("view-filter")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("vcs-branch")},
        {QStringLiteral("chevron.up"), QStringLiteral("go-up")},
        {QStringLiteral("chevron.left"), QStringLiteral("go-previous")},
        {QStringLiteral("chevron.right"), QStringLiteral("go-next")},
        {QStringLiteral("minus.magnifyingglass"), QStringLiteral("zoom-out")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral("zoom-in")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("task-complete")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("link.badge.plus"), QStringLiteral("insert-link")},
        {QStringLiteral("person.badge.minus"), QStringLiteral("list-remove-user")},
        {QStringLiteral("arrow.up.circle"), QStringLiteral("arrow-up")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("arrow-down")},
        {QStringLiteral("person.text.rectangle"), QStringLiteral("contact-new")},
        // Directory groups and invites.
        {QStringLiteral("person.3.fill"), QStringLiteral("user-group-properties")},
        {QStringLiteral("person.3.slash"), QStringLiteral("user-group-properties")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        // Creative reference folders.
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("minus.circle"), QStringLiteral("list-remove")},
        {QStringLiteral("xmark.circle"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("task-complete")},
        {QStringLiteral("circle"), QStringLiteral("draw-circle")},
        {QStringLiteral("envelope.badge.person.crop"), QStringLiteral("mail-message")},
        {QStringLiteral("envelope.badge.slash"), QStringLiteral("mail-message")},
        // Event overview and the invitation hero field.
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("play.rectangle.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("calendar.badge.exclamationmark"), QStringLiteral("view-calendar-upcoming-events")},
        // Production groups.
        {QStringLiteral("camera"), QStringLiteral("camera-photo")},
        {QStringLiteral("text.alignleft"), QStringLiteral("format-justify-left")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("adjustlevels")},
        // Discussion message controls.
        // The outline face: "face-smile" is a shaded emote, a blot once tinted.
        {QStringLiteral("face.smiling"), QStringLiteral("smiley")},
        {QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("mail-reply-sender")},
        {QStringLiteral("square.and.pencil"), QStringLiteral("document-edit")},
        // The Overview's world clocks.
        // The outline globe: "applications-internet" is a full-colour picture.
        {QStringLiteral("globe"), QStringLiteral("globe")},
    };
    return map;
}

// Draws the wrapped icon's shape in one palette colour. No pixmap cache: the
// colour depends on the appearance at draw time.
class TintedIconEngine final : public QIconEngine
{
public:
    TintedIconEngine(QIcon icon, DynamicColor color)
        : m_icon(std::move(icon))
        , m_color(std::move(color))
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels here; the tint is drawn on the base icon's
        // normal-mode pixels so a disabled icon is not greyed twice.
        Q_UNUSED(state);
        const QColor ink = mode == QIcon::Disabled ? atOpacity(m_color.current(), 0.4) : m_color.current();
        QPixmap pixmap = tintedPixmap(m_icon, size, ink, 1.0);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap = scaledPixmap((QSizeF(rect.size()) * dpr).toSize(), mode, state, dpr);
        painter->drawPixmap(rect, pixmap);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }

    bool isNull() override { return m_icon.isNull(); }
    QString key() const override { return QStringLiteral("orvo-tinted"); }
    QIconEngine *clone() const override { return new TintedIconEngine(m_icon, m_color); }

private:
    QIcon m_icon;
    DynamicColor m_color;
};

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

QIcon tintedIcon(const QIcon &icon, DynamicColor color)
{
    if (icon.isNull())
        return {};
    return QIcon(new TintedIconEngine(icon, std::move(color)));
}

QIcon tintedSymbolIcon(const QString &symbol, DynamicColor color)
{
    return tintedIcon(symbolIcon(symbol), std::move(color));
}

void setTintedSymbol(QLabel *label, const QString &symbol, int side, DynamicColor color)
{
    const QIcon icon = tintedSymbolIcon(symbol, std::move(color));
    auto draw = [label, icon, side] { label->setPixmap(icon.pixmap(QSize(side, side), label->devicePixelRatioF())); };
    draw();
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, label, draw);
}

void ensureSymbolTheme()
{
    static const bool done = [] {
        // The offscreen platform and bare window managers set no theme (or
        // only hicolor, the base of every theme, which holds application icons
        // alone); the Debian Breeze package is then the one the catalogue was
        // made for, and it is the theme itself, not a fallback searched after
        // hicolor: every lookup went through hicolor's index first (650
        // sections, most of the theme's first read), which Breeze reaches
        // only for a name it lacks. Such a theme is not probed either:
        // changing the search path below throws away what Qt read.
        const QString theme = QIcon::themeName();
        const bool bare = theme.isEmpty() || theme == QLatin1String("hicolor");
        if (bare || !QIcon::hasThemeIcon(QStringLiteral("configure"))) {
            // Without a platform theme Qt searches only its resources.
            QStringList paths = QIcon::themeSearchPaths();
            for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
                paths.append(data + QStringLiteral("/icons"));
            paths.append(QStringLiteral("/usr/share/icons"));
            paths.removeDuplicates();
            QIcon::setThemeSearchPaths(paths);
            QIcon::setFallbackThemeName(QStringLiteral("breeze"));
            if (bare || !QIcon::hasThemeIcon(QStringLiteral("configure")))
                QIcon::setThemeName(QStringLiteral("breeze"));
        }
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace orvo
