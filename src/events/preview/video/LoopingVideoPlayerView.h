#pragma once

#include "design/video/HeroVideoPlugin.h"

#include <QImage>
#include <QUrl>

class QMediaPlayer;
class QVideoSink;
class QVideoFrame;

namespace orvo {

// The video plugin's looping player (see HeroVideoSurface) over a media
// player and a video sink, without audio output: the clip is silent.
class LoopingVideoPlayerView : public HeroVideoSurface
{
    Q_OBJECT

public:
    explicit LoopingVideoPlayerView(const QUrl &url, QWidget *parent = nullptr);
    ~LoopingVideoPlayerView() override;

    void updateUrl(const QUrl &url) override;
    QUrl currentUrl() const override { return m_currentUrl; }
    void setPoster(const QImage &poster) override;
    QImage poster() const override { return m_poster; }
    QImage currentFrame() const override { return m_frame; }
    int loopCount() const override { return m_loops; }
    QObject *mediaPlayer() const override;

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
