#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QLabel;
class QStackedLayout;

namespace orvo {

class HeroVideoPlugin;
class HeroVideoSurface;
class OrvoCompactButton;
class PreviewPlugins;
class TovelImageCache;

// Is the file a video the video plugin's player can play? Loads it and waits
// for the outcome (at most `limit`); false without the plugin.
QCoro::Task<bool> isPlayableVideoFile(HeroVideoPlugin *video, QString file, CancelToken token,
                                      std::chrono::milliseconds limit = std::chrono::seconds(15));

// The first frame of a local video file, taken by the video plugin within
// `limit`, scaled down to fit `maxSize`; null when no frame came or without
// the plugin. The limit is the playable check's: on a busy machine the first
// decode takes seconds, and a clip given up too early plays without its poster.
QCoro::Task<QImage> firstVideoFrame(HeroVideoPlugin *video, QString file, CancelToken token,
                                    std::chrono::milliseconds limit = std::chrono::seconds(15),
                                    QSize maxSize = QSize(1024, 1024));

// A remote video played silently and looped, from the local copy the image
// cache keeps (https downloads only, size-capped, a private file). Shows
// "Loading video…" until the copy is found and known to play, the looping
// player then (showing the clip's first frame as its poster until playback
// draws), or "Video preview unavailable" with "[ RETRY ]". A new address
// or identity, or a retry, starts the load again; the answer of a superseded
// load is dropped. The player is the video plugin's, loaded while "Loading
// video…" shows; without it the view stays a still placeholder saying
// "Video preview unavailable", without a retry.
class CachedRemoteVideo : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, playing, failed, unavailable };

    // Over the console's installed plugins.
    CachedRemoteVideo(TovelImageCache *cache, std::optional<QUrl> url, std::optional<QString> identity,
                      QWidget *parent = nullptr);
    CachedRemoteVideo(PreviewPlugins &plugins, TovelImageCache *cache, std::optional<QUrl> url,
                      std::optional<QString> identity, QWidget *parent = nullptr);
    ~CachedRemoteVideo() override;

    void setSource(std::optional<QUrl> url, std::optional<QString> identity);
    void retry();

    State state() const noexcept { return m_state; }
    const std::optional<QUrl> &playUrl() const noexcept { return m_playUrl; }
    // The clip's first frame, taken when its copy was found; null before or
    // when none could be taken.
    const QImage &poster() const noexcept { return m_poster; }
    HeroVideoSurface *player() const noexcept { return m_player; }
    // The text of the placeholder ("Loading video…" or "Video preview unavailable").
    QString placeholderText() const;
    OrvoCompactButton *retryButton() const noexcept { return m_retryButton; }
    // The load key: identity | address | retries.
    QString loadKey() const;

signals:
    void stateChanged(CachedRemoteVideo::State state);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startLoad();
    void setState(State state, std::optional<QUrl> playUrl, HeroVideoPlugin *video = nullptr);
    QCoro::Task<void> load(std::optional<QString> address, std::optional<QString> identity, CancelToken token);

    PreviewPlugins *m_plugins;
    QPointer<TovelImageCache> m_cache;
    std::optional<QUrl> m_url;
    std::optional<QString> m_identity;
    int m_retry = 0;
    State m_state = State::loading;
    std::optional<QUrl> m_playUrl;
    QImage m_poster;
    QString m_startedKey;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_placeholder = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_symbol = nullptr;
    QLabel *m_text = nullptr;
    OrvoCompactButton *m_retryButton = nullptr;
    HeroVideoSurface *m_player = nullptr;

    TaskSlot m_load;
};

} // namespace orvo
