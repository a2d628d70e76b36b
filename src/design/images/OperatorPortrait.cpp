/*
 * Finds the portrait source placed on the nearest ancestor widget and paints an operator's photo
 * as a circle, or initials while there is none. A source is attached to a host as a property and
 * found by walking up the parents, so widgets below need no direct reference to it. Custom-painted
 * widgets use the follower with the paint functions; the standalone view keeps its own watch and
 * requests photos outside painting. The source is a raw pointer throughout, so its weakly held
 * owner is checked before a stored source is used.
 */
#include "design/images/OperatorPortrait.h"

#include "design/plate/AvatarView.h"
#include "design/theme/ThemeManager.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr char kSourceProperty[] = "orvoOperatorPortraits";

// What a host carries: the source, and its owner held weakly so a source
// that went first is never reached.
class PlacedSource final : public QObject
{
public:
    // Parented to the host, so the holder is destroyed along with it.
    PlacedSource(OperatorPortraitSource *source, QObject *parent)
        : QObject(parent), owner(source->operatorPortraitOwner()), source(source)
    {
    }

    QPointer<QObject> owner;
    OperatorPortraitSource *source;
};

// The round photo, made once per photo and size: a scrolled list paints
// the same few faces on every frame.
QPixmap roundPhoto(const QImage &photo, qreal diameter, qreal dpr)
{
    static QCache<QPair<qint64, QPair<int, int>>, QPixmap> made(512);
    // Keyed by image, side in device pixels and ratio in hundredths: diameter 32 at ratio 1.5
    // gives 48 and 150. The ratio is needed because equal pixel sizes can stand for different
    // logical sizes.
    const QPair<qint64, QPair<int, int>> key(photo.cacheKey(),
                                             {int(std::ceil(diameter * dpr)), int(std::lround(dpr * 100))});
    if (const QPixmap *hit = made.object(key))
        return *hit;
    const QPixmap round = roundPortraitPixmap(photo, diameter, dpr);
    // The cache owns the copy and may delete it on a later insert, so callers get a pixmap by
    // value, not a pointer into the cache.
    made.insert(key, new QPixmap(round));
    return round;
}

struct Watched
{
    QPointer<QObject> owner;
    OperatorPortraitSource *source = nullptr;
};

// The nearest placed source wins. If its owner is gone the search stops with nothing, and does not
// fall through to a source placed further up.
Watched placedOver(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        const QVariant placed = at->property(kSourceProperty);
        if (!placed.isValid())
            continue;
        auto *held = static_cast<PlacedSource *>(placed.value<QObject *>());
        if (held && held->owner)
            return {held->owner, held->source};
        return {};
    }
    return {};
}

} // namespace

QPixmap roundPortraitPixmap(const QImage &image, qreal diameter, qreal dpr)
{
    // At least one pixel, so a zero diameter still gives a pixmap that can be painted on.
    const int side = std::max(1, int(std::ceil(diameter * dpr)));
    QPixmap round(side, side);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    // Filled and centred: the shorter side fits, the longer one is cropped.
    const QSizeF scaled = QSizeF(image.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled.width(), scaled.height()),
                      image);
    painter.end();
    // Set only after painting, because the drawing above works in device pixels.
    round.setDevicePixelRatio(dpr);
    return round;
}

void setOperatorPortraitSource(QWidget *host, OperatorPortraitSource *source)
{
    if (!host)
        return;
    if (auto *held = static_cast<PlacedSource *>(host->property(kSourceProperty).value<QObject *>()))
        delete held;
    if (!source) {
        // An invalid value removes the property, so lookups from below carry on to the host's
        // ancestors.
        host->setProperty(kSourceProperty, QVariant());
        return;
    }
    host->setProperty(kSourceProperty, QVariant::fromValue<QObject *>(new PlacedSource(source, host)));
}

OperatorPortraitSource *operatorPortraitSourceOf(const QWidget *widget)
{
    return placedOver(widget).source;
}

// Returns false when nothing was drawn, leaving the circle to the caller. While the photo is
// missing, each paint requests it again; only OperatorPortraitView remembers what it has asked
// for.
bool paintOperatorPhoto(QPainter &painter, const QRectF &circle, OperatorPortraitSource *source,
                        const std::optional<QUuid> &id)
{
    if (!source || !id)
        return false;
    const QImage photo = source->operatorPortrait(*id);
    if (photo.isNull()) {
        source->requestOperatorPortrait(*id);
        return false;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The shorter side sets the diameter and the photo sits at the top left: a 40 × 30 rectangle
    // gets a 30 wide photo, not centred.
    painter.drawPixmap(circle.topLeft(), roundPhoto(photo, std::min(circle.width(), circle.height()), dpr));
    return true;
}

void paintOperatorPortrait(QPainter &painter, const QRectF &circle, OperatorPortraitSource *source,
                           const std::optional<QUuid> &id, const QString &name)
{
    if (!paintOperatorPhoto(painter, circle, source, id))
        paintInitialsAvatar(painter, circle, name);
}

OperatorPortraitFollower::OperatorPortraitFollower(QWidget *painted) : m_painted(painted) {}

// The watch was registered for the painted widget, not for this follower, so it is ended here.
OperatorPortraitFollower::~OperatorPortraitFollower()
{
    QObject::disconnect(m_watch);
}

// Looks the source up on first use and keeps it while its owner lives, so a nearer source placed
// later goes unnoticed until then. A failed lookup is repeated on the next call.
OperatorPortraitSource *OperatorPortraitFollower::source()
{
    if (m_owner && m_source)
        return m_source;
    const Watched found = placedOver(m_painted);
    QObject::disconnect(m_watch);
    m_owner = found.owner;
    m_source = found.source;
    if (m_source) {
        QPointer<QWidget> painted(m_painted);
        m_watch = m_source->watchOperatorPortraits(m_painted, [painted] {
            if (painted)
                painted->update();
        });
    }
    return m_source;
}

OperatorPortraitView::OperatorPortraitView(std::optional<QUuid> id, QString name, qreal size, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_name(std::move(name)), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, qOverload<>(&QWidget::update));
}

OperatorPortraitView::~OperatorPortraitView()
{
    disconnect(m_watch);
}

void OperatorPortraitView::setOperator(std::optional<QUuid> id, QString name)
{
    m_id = std::move(id);
    m_name = std::move(name);
    // Forgets the last request, so even the same operator is asked for again.
    m_asked.reset();
    follow();
    ask();
    update();
}

QImage OperatorPortraitView::shownPhoto() const
{
    return m_owner && m_source && m_id ? m_source->operatorPortrait(*m_id) : QImage();
}

// Rounded up so that a fractional circle fits: 31.5 gives a 32 × 32 widget.
QSize OperatorPortraitView::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

// Run on show and on a change of operator, as the view may have gained another ancestor since the
// last lookup. A new source has not been asked for anything yet, so the remembered request is
// cleared with the switch.
void OperatorPortraitView::follow()
{
    const Watched found = placedOver(this);
    if (found.source != m_source || found.owner != m_owner) {
        disconnect(m_watch);
        m_owner = found.owner;
        m_source = found.source;
        m_asked.reset();
        if (m_source) {
            m_watch = m_source->watchOperatorPortraits(this, [this] {
                update();
                // Requests again only if the source's binding has changed; otherwise ask returns
                // early.
                ask();
            });
        }
    }
    // The photo view is named for the operator; the bare placeholder is not.
    setAccessibleName(m_source && m_id ? m_name : QString());
}

void OperatorPortraitView::ask()
{
    // A hidden view requests nothing; showEvent calls ask again once it is visible.
    if (!m_owner || !m_source || !m_id || !isVisible())
        return;
    // Asked again only when the operator or the binding changed: an ordinary
    // redraw never starts a read.
    const std::pair<QUuid, qint64> request(*m_id, m_source->operatorPortraitBinding());
    if (m_asked == request)
        return;
    // Recorded before the request, so a notification arriving during the call does not start a
    // second one.
    m_asked = request;
    m_source->requestOperatorPortrait(*m_id);
}

void OperatorPortraitView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
    ask();
}

void OperatorPortraitView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF circle(0, 0, m_size, m_size);
    const QImage photo = shownPhoto();
    if (photo.isNull()) {
        paintInitialsAvatar(painter, circle, m_name);
        return;
    }
    painter.drawPixmap(circle.topLeft(), roundPhoto(photo, m_size, devicePixelRatioF()));
}

} // namespace orvo
