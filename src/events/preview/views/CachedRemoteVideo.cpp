#include "events/preview/views/CachedRemoteVideo.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/TovelImageCache.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "events/preview/views/LoopingVideoPlayerView.h"
#include "events/preview/views/PreviewSpinner.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"

#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

#include <QCoro/QCoroSignal>

#include <chrono>
#include <memory>

namespace orvo {

QCoro::Task<bool> isPlayableVideoFile(QString file, CancelToken token, std::chrono::milliseconds limit)
{
    auto player = std::make_unique<QMediaPlayer>();
    player->setSource(QUrl::fromLocalFile(file));
    for (;;) {
        const QMediaPlayer::MediaStatus status = player->mediaStatus();
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
            co_return player->hasVideo();
        if (status == QMediaPlayer::InvalidMedia || player->error() != QMediaPlayer::NoError)
            co_return false;
        if (token.isCancelled())
            co_return false;
        const auto next = co_await qCoro(player.get(), &QMediaPlayer::mediaStatusChanged, limit);
        if (!next)
            co_return false; // no outcome in time
    }
}

QCoro::Task<QImage> firstVideoFrame(QString file, CancelToken token, std::chrono::milliseconds limit, QSize maxSize)
{
    if (token.isCancelled())
        co_return QImage();
    auto player = std::make_unique<QMediaPlayer>();
    auto sink = std::make_unique<QVideoSink>();
    // Ends the wait below at once: a frame came, the player failed, or the
    // caller gave up.
    const CancelToken done;
    auto image = std::make_shared<QImage>();
    QObject::connect(sink.get(), &QVideoSink::videoFrameChanged, sink.get(), [image, done](const QVideoFrame &frame) {
        if (!image->isNull())
            return;
        *image = frame.toImage();
        if (!image->isNull())
            done.cancel();
    });
    QObject::connect(player.get(), &QMediaPlayer::errorOccurred, player.get(), [done] { done.cancel(); });
    QObject::connect(player.get(), &QMediaPlayer::mediaStatusChanged, player.get(),
                     [done](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::InvalidMedia)
                             done.cancel();
                     });
    token.onCancel(player.get(), [done] { done.cancel(); });
    player->setVideoSink(sink.get());
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
    try {
        co_await sleepFor(limit, done);
    } catch (const CancelledError &) {
        // One of the outcomes above; the image tells which.
    }
    player->stop();
    QImage still = std::move(*image);
    if (token.isCancelled())
        co_return QImage();
    // A poster need not be larger than a view shows it.
    if (still.width() > maxSize.width() || still.height() > maxSize.height())
        still = still.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    co_return still;
}

CachedRemoteVideo::CachedRemoteVideo(TovelImageCache *cache, std::optional<QUrl> url,
                                     std::optional<QString> identity, QWidget *parent)
    : QWidget(parent)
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
    QCoro::Task<QImage> still = firstVideoFrame(*file, token);
    QImage poster = co_await std::move(still);
    if (!guard || token.isCancelled())
        co_return;
    // A clip that gave a frame plays; without one, the player has the last word.
    bool playable = !poster.isNull();
    if (!playable) {
        QCoro::Task<bool> probe = isPlayableVideoFile(*file, token);
        playable = co_await std::move(probe);
        if (!guard || token.isCancelled())
            co_return;
    }
    m_poster = std::move(poster);
    if (playable)
        setState(State::playing, QUrl::fromLocalFile(*file));
    else
        setState(State::failed, std::nullopt);
}

void CachedRemoteVideo::setState(State state, std::optional<QUrl> playUrl)
{
    m_state = state;
    m_playUrl = std::move(playUrl);
    if (m_playUrl) {
        if (!m_player) {
            m_player = new LoopingVideoPlayerView(*m_playUrl, this);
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
        const bool failed = state == State::failed;
        m_spinner->setVisible(!failed);
        m_symbol->setVisible(failed);
        m_retryButton->setVisible(failed);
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
