#pragma once

#include "events/EventTestJson.h"
#include "events/service/EventsService.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendTestSupport.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace orvo::test {

// The workspace the events stand-in answers for, and another one.
inline const QUuid kEventsTenant(QStringLiteral("2f7c1d9a-6b3e-4f10-8a2d-5c9e7b1f3a40"));
inline const QUuid kForeignTenant(QStringLiteral("b1a7c9d2-3e4f-4a5b-8c6d-7e8f9a0b1c2d"));

// Awaits any task and drops its result, so that tables of operations can
// hold tasks of one type.
template <typename T>
QCoro::Task<void> discarded(QCoro::Task<T> task)
{
    co_await std::move(task);
}

inline QString procedureName(const char *name)
{
    return QString::fromLatin1(name);
}

using event_test::sortedKeys;

// The stand-in with the events area installed, a signed-in caller and an
// events service over the HTTP core that talks to it. Seeds go straight into
// the stand-in's data; everything else goes through the service.
class EventsServiceTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        signIn(userToken());
        events = std::make_shared<localbackend::EventsStandIn>(kEventsTenant);
        localbackend::EventsStandIn::install(*backend, events);
    }

    EventsService service() const { return EventsService(*http); }

    // An event of the workspace (or another one); answers its id.
    QUuid addEvent(const QString &title, const QString &startsAt, const QString &type = QStringLiteral("dinner"),
                   const QUuid &tenant = kEventsTenant, const QJsonObject &extra = {})
    {
        const QUuid id = QUuid::createUuid();
        QJsonObject row{{QStringLiteral("id"), uuidText(id).toLower()},
                        {QStringLiteral("tenant_id"), uuidText(tenant)},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("starts_at"), startsAt.isEmpty() ? QJsonValue() : QJsonValue(startsAt)},
                        {QStringLiteral("event_type"), type},
                        {QStringLiteral("status"), QStringLiteral("active")},
                        {QStringLiteral("companions_enabled"), true},
                        {QStringLiteral("companions_max"), 1},
                        {QStringLiteral("companions_max_vip"), 2}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        events->events.append(row);
        events->publishEvents();
        return id;
    }

    QUuid addMember(const QString &name, const QString &email)
    {
        const QUuid id = QUuid::createUuid();
        events->addMember({{QStringLiteral("member_id"), uuidText(id)},
                                {QStringLiteral("display_name"), name},
                                {QStringLiteral("email"), email},
                                {QStringLiteral("tenant_is_vip"), false}});
        return id;
    }

    QUuid addContact(const QString &name, const QString &email, const QUuid &tenant = kEventsTenant,
                     const QString &directoryStatus = QStringLiteral("active"))
    {
        const QUuid id = QUuid::createUuid();
        events->addContact({{QStringLiteral("id"), uuidText(id)},
                                 {QStringLiteral("tenant_id"), uuidText(tenant)},
                                 {QStringLiteral("display_name"), name},
                                 {QStringLiteral("primary_email"), email},
                                 {QStringLiteral("is_vip"), false},
                                 {QStringLiteral("directory_status"), directoryStatus}});
        return id;
    }

    // The parameters of the procedure's latest call.
    QJsonObject lastCall(const char *procedure) const
    {
        const QList<QJsonObject> calls = standIn.callsOf(procedureName(procedure));
        return calls.isEmpty() ? QJsonObject() : calls.last();
    }

    std::shared_ptr<localbackend::EventsStandIn> events;
};

} // namespace orvo::test
