/*
 * Paints a still poster and lays a video surface over it once the film is first wanted and can
 * run. A change of the wish to play, of visibility or of the window's state ends in apply(), which
 * works out afresh whether the film should run, makes the surface if it is still missing and sends
 * play or pause. The poster is painted by the widget itself, so it shows whenever there is no
 * surface. The bundled film is first copied out of the resources, as the player is given the URL
 * of a local file.
 */
#include "overview/views/widgets/focused/FocusedKoiFilm.h"

#include "design/video/HeroVideoPlugin.h"
#include "design/video/HeroVideoPlugins.h"
#include "platform/paths/AppPaths.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <exception>

namespace orvo {

namespace {

constexpr char kPosterResource[] = ":/overview/FocusedKoiPoster.jpg";
constexpr char kFilmResource[] = ":/overview/FocusedKoi.mp4";

// The player's own play and pause, reached without linking the media framework.
void drive(QObject *player, bool play)
{
    if (player)
        QMetaObject::invokeMethod(player, play ? "play" : "pause", Qt::DirectConnection);
}

} // namespace

FocusedKoiFilm::FocusedKoiFilm(QWidget *parent) : FocusedKoiFilm(HeroVideoPlugins::installed(), bundledFilm(), parent)
{
}

FocusedKoiFilm::FocusedKoiFilm(HeroVideoPlugins &plugins, QString filmFile, QWidget *parent)
    : QWidget(parent), m_plugins(&plugins), m_film(std::move(filmFile)), m_poster(QString::fromLatin1(kPosterResource))
{
    setObjectName(QStringLiteral("focusedKoi"));
}

FocusedKoiFilm::~FocusedKoiFilm() = default;

QString FocusedKoiFilm::bundledFilm()
{
    // A local static, so the copy is tried once per process; a failure is kept too, as an empty
    // path.
    static const QString unpacked = unpackFilm(AppPaths::caches());
    return unpacked;
}

QString FocusedKoiFilm::unpackFilm(const AppPaths &paths)
{
    QFile film(QString::fromLatin1(kFilmResource));
    if (!film.exists())
        return QString();
    QString folder;
    try {
        folder = paths.subfolder(QString::fromLatin1(AppPaths::kOverviewFilmFolder));
    } catch (const std::exception &) {
        // No folder for the film: the card keeps its poster.
        return QString();
    }
    const QString path = QDir(folder).filePath(QStringLiteral("FocusedKoi.mp4"));
    // The size alone decides whether the copy is kept: a missing file counts as 0 bytes, and a
    // copy cut short has another size and is written again.
    if (QFileInfo(path).size() == film.size())
        return path;
    // QFile::copy does not overwrite, so the old file has to go first.
    QFile::remove(path);
    if (!film.copy(path))
        return QString();
    // A file copied out of the resources is read-only; the owner's write permission lets a later
    // run replace it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

HeroVideoSurface *FocusedKoiFilm::surface() const
{
    return m_surface;
}

void FocusedKoiFilm::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    apply();
}

void FocusedKoiFilm::apply()
{
    // A hidden view watches no window. When the view moves to another window, the filter comes off
    // the old one and goes onto the new one.
    QWidget *shownWindow = isVisible() ? window() : nullptr;
    if (shownWindow != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = shownWindow;
        if (m_window)
            m_window->installEventFilter(this);
    }
    const bool run = m_playing && m_window && m_window->isVisible() && !m_window->isMinimized();
    // The player is made the first time the film should run; a film that is
    // not there leaves the poster.
    if (run && !m_surface && !m_film.isEmpty() && QFileInfo(m_film).isFile()) {
        // When no plugin or no surface is to be had, the next call that should run tries again.
        if (HeroVideoPlugin *video = m_plugins->heroVideo()) {
            m_surface = video->makeLoopingPlayer(QUrl::fromLocalFile(m_film), this);
            if (m_surface) {
                m_surface->setPoster(m_poster);
                place();
                m_surface->show();
            }
        }
    }
    m_running = run && m_surface;
    if (m_surface)
        drive(m_surface->mediaPlayer(), m_running);
}

QRect FocusedKoiFilm::pictureRect(const QSizeF &picture) const
{
    // An empty size has no shape to keep, so the whole view is used.
    if (picture.isEmpty())
        return rect();
    // A 1600 x 900 picture in a 400 x 300 view is fitted to 400 x 225 with black above and below;
    // in an 800 x 300 view it becomes 800 x 450 and starts at y = -75, cropped at top and bottom.
    const QSizeF shown
        = picture.scaled(size(), fillsAtWidth(width()) ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown).toAlignedRect();
}

void FocusedKoiFilm::place()
{
    if (!m_surface)
        return;
    // The surface fills what it is given, so a narrow view gives it the
    // picture's own shape and the rest stays black.
    m_surface->setGeometry(fillsAtWidth(width()) ? rect() : pictureRect(m_poster.size()).intersected(rect()));
}

void FocusedKoiFilm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FocusedKoiFilm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    apply();
}

void FocusedKoiFilm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    apply();
}

bool FocusedKoiFilm::eventFilter(QObject *watched, QEvent *event)
{
    // Minimising arrives as a window state change. The filter only listens, so the window still
    // gets its events.
    if (watched == m_window && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show
                                || event->type() == QEvent::Hide))
        apply();
    return QWidget::eventFilter(watched, event);
}

void FocusedKoiFilm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_poster.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(m_poster.size()), m_poster);
}

} // namespace orvo
