#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QMediaPlayer;
class QVideoSink;
class QVideoFrame;

namespace orvo {

// One local video file played silently and looped without end, drawn so that
// it fills the view with its aspect ratio kept (cropped, never letter-boxed).
// The player is built once per file; an update with the same file leaves it
// running, another file replaces it and starts from the beginning. Playback
// stops when the view goes.
class LoopingVideoPlayerView : public QWidget
{
    Q_OBJECT

public:
    explicit LoopingVideoPlayerView(const QUrl &url, QWidget *parent = nullptr);
    ~LoopingVideoPlayerView() override;

    void updateUrl(const QUrl &url);

    const QUrl &currentUrl() const noexcept { return m_currentUrl; }
    QMediaPlayer *player() const noexcept { return m_player; }
    // The frame on show; null before the first one.
    const QImage &currentFrame() const noexcept { return m_frame; }
    // A still drawn until the player gives its first frame (the clip's own
    // first frame, taken beforehand), so the view is never an empty black box.
    void setPoster(const QImage &poster);
    const QImage &poster() const noexcept { return m_poster; }
    // How many times the clip went back to its start.
    int loopCount() const noexcept { return m_loops; }

    // The part of a frame of `frameSize` shown in `target` when filling it.
    static QRectF aspectFillSource(const QSizeF &frameSize, const QSizeF &target);

signals:
    void looped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startPlayer(const QUrl &url);
    void stopPlayer();
    void takeFrame(const QVideoFrame &frame);

    QUrl m_currentUrl;
    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    QImage m_frame;
    QImage m_poster;
    int m_loops = 0;
};

} // namespace orvo
