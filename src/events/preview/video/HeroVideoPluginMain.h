#pragma once

#include "design/video/HeroVideoPlugin.h"

#include <QObject>

namespace orvo {

// The video plugin's root object.
class QtHeroVideoPlugin : public QObject, public HeroVideoPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVO_HERO_VIDEO_PLUGIN_IID)
    Q_INTERFACES(orvo::HeroVideoPlugin)

public:
    HeroVideoSurface *makeLoopingPlayer(const QUrl &url, QWidget *parent) override;
    QObject *checkPlayable(const QString &file, std::function<void(bool)> done) override;
    QObject *takeFirstFrame(const QString &file, std::function<void(QImage)> done) override;
};

} // namespace orvo
