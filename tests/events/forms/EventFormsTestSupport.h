#pragma once

#include "events/state/EventsStateTestSupport.h"

#include "events/forms/CreateEventForm.h"
#include "events/forms/EditEventForm.h"
#include "events/forms/EventFormRules.h"

#include <QBuffer>
#include <QImage>

namespace orvo::test {

// The events store over the stand-in, with forms opened the way the Events
// screen opens them.
class EventFormsTest : public EventsStateTest
{
protected:
    TenantContext demoContext() const
    {
        TenantContext context;
        context.tenantId = localbackend::demo::tenantId();
        context.tenantName = QStringLiteral("Orvo Demo Studio");
        return context;
    }

    std::unique_ptr<CreateEventForm> createForm()
    {
        return std::make_unique<CreateEventForm>(store, demoContext(), QDateTime::currentDateTime());
    }

    // The arguments of the only create call the stand-in handled.
    QJsonObject onlyCreateCall() const
    {
        const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_console_create_event"));
        return calls.size() == 1 ? calls.first() : QJsonObject();
    }

    const QJsonObject *standInEvent(const QString &title) const
    {
        for (const QJsonObject &event : events->events) {
            if (event.value(QStringLiteral("title")).toString() == title)
                return &event;
        }
        return nullptr;
    }

    // The event as the backend answers it now.
    EventRow storedEvent(const QUuid &id) { return await(store->service().fetchEvent(id), kStandInFinishes); }

    static QByteArray pngBytes(int side = 8)
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};

} // namespace orvo::test
