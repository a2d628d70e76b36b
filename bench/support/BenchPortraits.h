#pragma once

#include "workspace/OperatorPortraitSource.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QObject>
#include <QPainter>
#include <QUuid>

#include <functional>

namespace orvo::bench_support {

// Operators' photos already read, as the portrait store holds them (240
// pixels square): what the painted lists draw once every photo is there.
class BenchPortraits final : public QObject, public OperatorPortraitSource
{
public:
    void add(const QUuid &id, int seed)
    {
        QImage photo(240, 240, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient fill(0, 0, 240, 240);
        fill.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 200));
        fill.setColorAt(1, QColor::fromHsv((seed * 47 + 90) % 360, 160, 90));
        painter.fillRect(photo.rect(), fill);
        painter.end();
        m_photos.insert(id, photo);
    }

    QImage operatorPortrait(const QUuid &id) const override { return m_photos.value(id); }
    void requestOperatorPortrait(const QUuid &) override {}
    qint64 operatorPortraitBinding() const override { return 1; }
    QMetaObject::Connection watchOperatorPortraits(QObject *receiver, std::function<void()> changed) override
    {
        return connect(this, &QObject::objectNameChanged, receiver, [changed](const QString &) { changed(); });
    }
    QObject *operatorPortraitOwner() override { return this; }

private:
    QHash<QUuid, QImage> m_photos;
};

} // namespace orvo::bench_support
