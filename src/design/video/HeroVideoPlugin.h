#pragma once

// What the hero video plugin gives the console, and nothing of the media
// framework: the plugin builds from this header and Qt alone, and the console
// never links the framework.

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <QtPlugin>

#include <functional>

namespace orvo {

// One local video file played silently and looped without end, drawn so that
// it fills the view with its aspect ratio kept (cropped, never letter-boxed).
// The player is built once per file; an update with the same file leaves it
// running, another file replaces it and starts from the beginning. Playback
// stops when the view goes.
class HeroVideoSurface : public QWidget
{
public:
    using QWidget::QWidget;

    virtual void updateUrl(const QUrl &url) = 0;
    virtual QUrl currentUrl() const = 0;
    // A still drawn until the player gives its first frame, so the view is
    // never an empty black box.
    virtual void setPoster(const QImage &poster) = 0;
    virtual QImage poster() const = 0;
    // The frame on show; null before the first one.
    virtual QImage currentFrame() const = 0;
    // How many times the clip went back to its start.
    virtual int loopCount() const = 0;
    // The media player of the current file (for tests and diagnostics).
    virtual QObject *mediaPlayer() const = 0;
};

// The video plugin: the looping player and the two checks a downloaded clip
// goes through before it is shown.
class HeroVideoPlugin
{
public:
    virtual ~HeroVideoPlugin() = default;

    virtual HeroVideoSurface *makeLoopingPlayer(const QUrl &url, QWidget *parent) = 0;
    // Loads a local file in a player and calls `done` once: true when it
    // loaded and has video, false when the player refused it. Deleting the
    // returned object ends the check without a call.
    virtual QObject *checkPlayable(const QString &file, std::function<void(bool)> done) = 0;
    // Plays a local file silently into a video sink and calls `done` once
    // with its first frame, or a null image when the player failed. Deleting
    // the returned object ends it without a call.
    virtual QObject *takeFirstFrame(const QString &file, std::function<void(QImage)> done) = 0;
};

// The part of a frame of `frameSize` shown in `target` when filling it.
inline QRectF aspectFillSource(const QSizeF &frameSize, const QSizeF &target)
{
    if (frameSize.isEmpty() || target.isEmpty())
        return QRectF(QPointF(0, 0), frameSize);
    const qreal scale = qMax(target.width() / frameSize.width(), target.height() / frameSize.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((frameSize.width() - shown.width()) / 2, (frameSize.height() - shown.height()) / 2), shown);
}

} // namespace orvo

#define ORVO_HERO_VIDEO_PLUGIN_IID "org.orvo.tovel.HeroVideoPlugin/1"
Q_DECLARE_INTERFACE(orvo::HeroVideoPlugin, ORVO_HERO_VIDEO_PLUGIN_IID)
