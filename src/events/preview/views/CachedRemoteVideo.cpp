#include "events/preview/views/CachedRemoteVideo.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/video/HeroVideoPlugin.h"
#include "events/preview/views/PreviewPlugins.h"
#include "events/preview/views/PreviewSpinner.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>

namespace orvo {

namespace cached_video_detail {

// Runs one of the video plugin's checks until its answer, the caller's
// cancellation or `limit`, whichever comes first; none unless it answered.
// The check goes later: it may be the one announcing the answer.
template <typename T>
QCoro::Task<std::optional<T>> videoCheckAnswer(std::function<QObject *(std::function<void(T)>)> start,
                                               CancelToken token, std::chrono::milliseconds limit)
{
    const CancelToken done;
    auto answer = std::make_shared<std::optional<T>>();
    QPointer<QObject> check = start([answer, done](T value) {
        if (*answer)
            return;
        *answer = std::move(value);
        done.cancel();
    });
    if (check)
        token.onCancel(check, [done] { done.cancel(); });
    try {
        QCoro::Task<void> wait = sleepFor(limit, done);
        co_await std::move(wait);
    } catch (const CancelledError &) {
        // An answer came or the caller gave up; `answer` tells which.
    }
    if (check)
        check->deleteLater();
    co_return *answer;
}

} // namespace cached_video_detail

QCoro::Task<bool> isPlayableVideoFile(HeroVideoPlugin *video, QString file, CancelToken token,
                                      std::chrono::milliseconds limit)
{
    if (!video || token.isCancelled())
        co_return false;
    // Named, not temporaries of the co_await expression (GCC keeps those badly).
    std::function<QObject *(std::function<void(bool)>)> start = [video, file](std::function<void(bool)> done) {
        return video->checkPlayable(file, std::move(done));
    };
    QCoro::Task<std::optional<bool>> check = cached_video_detail::videoCheckAnswer<bool>(std::move(start), token, limit);
    const std::optional<bool> playable = co_await std::move(check);
    co_return playable.value_or(false) && !token.isCancelled();
}

QCoro::Task<QImage> firstVideoFrame(HeroVideoPlugin *video, QString file, CancelToken token,
                                    std::chrono::milliseconds limit, QSize maxSize)
{
    if (!video || token.isCancelled())
        co_return QImage();
    std::function<QObject *(std::function<void(QImage)>)> start = [video, file](std::function<void(QImage)> done) {
        return video->takeFirstFrame(file, std::move(done));
    };
    QCoro::Task<std::optional<QImage>> take = cached_video_detail::videoCheckAnswer<QImage>(std::move(start), token, limit);
    std::optional<QImage> frame = co_await std::move(take);
    if (!frame || token.isCancelled())
        co_return QImage();
    QImage still = std::move(*frame);
    // A poster need not be larger than a view shows it.
    if (still.width() > maxSize.width() || still.height() > maxSize.height())
        still = still.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    co_return still;
}

CachedRemoteVideo::CachedRemoteVideo(TovelImageCache *cache, std::optional<QUrl> url,
                                     std::optional<QString> identity, QWidget *parent)
    : CachedRemoteVideo(PreviewPlugins::installed(), cache, std::move(url), std::move(identity), parent)
{
}

CachedRemoteVideo::CachedRemoteVideo(PreviewPlugins &plugins, TovelImageCache *cache, std::optional<QUrl> url,
                                     std::optional<QString> identity, QWidget *parent)
    : QWidget(parent)
    , m_plugins(&plugins)
    , m_cache(cache)
    , m_url(std::move(url))
    , m_identity(std::move(identity))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_placeholder = new QWidget(this);
    auto *column = new QVBoxLayout(m_placeholder);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    column->addStretch(1);
    m_spinner = new PreviewSpinner(m_placeholder);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_symbol = new QLabel(m_placeholder);
    setTintedSymbol(m_symbol, QStringLiteral("video.slash"), 22,
                    dynamicColor(secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light)));
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_text = new QLabel(m_placeholder);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(interFont(12));
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    m_retryButton = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, m_placeholder);
    connect(m_retryButton, &QAbstractButton::clicked, this, &CachedRemoteVideo::retry);
    column->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_stack->addWidget(m_placeholder);
    setState(State::loading, std::nullopt);
}

CachedRemoteVideo::~CachedRemoteVideo() = default;

QString CachedRemoteVideo::loadKey() const
{
    return m_identity.value_or(QString()) + QLatin1Char('|') + (m_url ? m_url->toString(QUrl::FullyEncoded) : QString())
        + QLatin1Char('|') + QString::number(m_retry);
}

QString CachedRemoteVideo::placeholderText() const
{
    return m_state == State::playing ? QString() : m_text->text();
}

void CachedRemoteVideo::setSource(std::optional<QUrl> url, std::optional<QString> identity)
{
    m_url = std::move(url);
    m_identity = std::move(identity);
    if (isVisible())
        startLoad();
}

void CachedRemoteVideo::retry()
{
    if (m_state == State::unavailable)
        return;
    ++m_retry;
    if (isVisible())
        startLoad();
}

void CachedRemoteVideo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_startedKey != loadKey() || (!m_load.isRunning() && m_state == State::loading))
        startLoad();
}

void CachedRemoteVideo::hideEvent(QHideEvent *event)
{
    // Leaving the screen cancels a load under way; its answer changes nothing.
    if (m_load.isRunning()) {
        m_load.cancel();
        m_startedKey.clear();
    }
    QWidget::hideEvent(event);
}

void CachedRemoteVideo::startLoad()
{
    if (m_startedKey == loadKey() && m_load.isRunning())
        return;
    m_startedKey = loadKey();
    m_poster = QImage();
    setState(State::loading, std::nullopt);
    std::optional<QString> address = m_url ? std::optional<QString>(m_url->toString(QUrl::FullyEncoded)) : std::nullopt;
    m_load.start([this, address, identity = m_identity](CancelToken token) {
        return load(address, identity, std::move(token));
    });
}

QCoro::Task<void> CachedRemoteVideo::load(std::optional<QString> address, std::optional<QString> identity,
                                          CancelToken token)
{
    auto guard = LifetimeGuard(this);
    if (m_plugins->heroVideoTried() && !m_plugins->heroVideo()) {
        setState(State::unavailable, std::nullopt);
        co_return;
    }
    std::optional<QString> file;
    if (m_cache) {
        QCoro::Task<std::optional<QString>> lookup = m_cache->videoFile(std::move(address), std::move(identity));
        file = co_await std::move(lookup);
    }
    if (!guard || token.isCancelled())
        co_return;
    if (!file) {
        setState(State::failed, std::nullopt);
        co_return;
    }
    // The spinner is on screen by now: the first load of the plugin maps the
    // media framework here.
    HeroVideoPlugin *video = m_plugins->heroVideo();
    if (!video) {
        setState(State::unavailable, std::nullopt);
        co_return;
    }
    QCoro::Task<QImage> still = firstVideoFrame(video, *file, token);
    QImage poster = co_await std::move(still);
    if (!guard || token.isCancelled())
        co_return;
    // A clip that gave a frame plays; without one, the player has the last word.
    bool playable = !poster.isNull();
    if (!playable) {
        QCoro::Task<bool> probe = isPlayableVideoFile(video, *file, token);
        playable = co_await std::move(probe);
        if (!guard || token.isCancelled())
            co_return;
    }
    m_poster = std::move(poster);
    if (playable)
        setState(State::playing, QUrl::fromLocalFile(*file), video);
    else
        setState(State::failed, std::nullopt);
}

void CachedRemoteVideo::setState(State state, std::optional<QUrl> playUrl, HeroVideoPlugin *video)
{
    m_state = state;
    m_playUrl = std::move(playUrl);
    if (m_playUrl && video) {
        if (!m_player) {
            m_player = video->makeLoopingPlayer(*m_playUrl, this);
            m_stack->addWidget(m_player);
        } else {
            m_player->updateUrl(*m_playUrl);
        }
        m_player->setPoster(m_poster);
        m_stack->setCurrentWidget(m_player);
    } else {
        if (m_player) {
            m_stack->removeWidget(m_player);
            delete m_player;
            m_player = nullptr;
        }
        const bool failed = state == State::failed || state == State::unavailable;
        m_spinner->setVisible(!failed);
        m_symbol->setVisible(failed);
        m_retryButton->setVisible(state == State::failed);
        m_text->setText(failed ? QStringLiteral("Video preview unavailable") : QString::fromUtf8("Loading video\u2026"));
        m_stack->setCurrentWidget(m_placeholder);
    }
    emit stateChanged(state);
}

void CachedRemoteVideo::paintEvent(QPaintEvent *)
{
    if (m_state == State::playing)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette::mutedSurface());
}

} // namespace orvo
