#pragma once

#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"
#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "events/EventsState.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/events/EventMailStandIn.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/events/EventsStandInDetail.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendClient.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

// A store operation the test lets run while it does other things.
// A store's task whose answer the caller reads elsewhere (the store's state,
// the stand-in): only its end.
template <typename T>
QCoro::Task<void> endOnly(QCoro::Task<T> task)
{
    co_await std::move(task);
}

class RunningTask
{
public:
    explicit RunningTask(QCoro::Task<void> task)
        : m_state(std::make_shared<detail::AwaitState<void>>())
    {
        detail::drive<void>(std::move(task), m_state);
    }
    // A task whose answer the test reads elsewhere (the store's state).
    template <typename T>
    explicit RunningTask(QCoro::Task<T> task)
        : RunningTask(endOnly(std::move(task)))
    {
    }
    bool done() const { return m_state->done; }
    bool finish(std::chrono::milliseconds timeout = kStandInFinishes) const
    {
        return waitUntil([state = m_state] { return state->done; }, timeout);
    }

private:
    std::shared_ptr<detail::AwaitState<void>> m_state;
};

// A store operation run for what it does, its answer left aside.
template <typename T>
QCoro::Task<void> withoutAnswer(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// The demo workspace open and ready, its Events store, and an events area of
// our own on the stand-in for the same workspace, so each test says exactly
// what the backend holds. The store's clock is the test's.
class EventsStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        standIn.installDemo();
        session = &workspace.open();
        store = &session->eventsState();
        forgetCachedEvents();
        if (ownEventsArea) {
            events = std::make_shared<localbackend::EventsStandIn>(localbackend::demo::tenantId());
            localbackend::EventsStandIn::install(standIn.backend(), events);
            mail = std::make_shared<localbackend::EventMailStandIn>(localbackend::demo::tenantId());
            localbackend::EventMailStandIn::install(standIn.backend(), mail);
            mail->linkEvents(events);
            // Guests come from the Directory's members and contacts: only the test's own.
            if (const std::shared_ptr<localbackend::DirectoryStandIn> &directory = standIn.demoDirectory()) {
                directory->connections.clear();
                directory->legacy.clear();
                directory->memberDetails.clear();
            }
        }
        store->setClock([this] { return clock; });
        store->setRealtime([this]() -> RealtimeClient * { return &runs.manager().client().realtime(); });
    }

    void TearDown() override
    {
        if (store) {
            store->stopRealtime();
            forgetCachedEvents();
        }
        workspace.clear();
        states.clear();
        runs.clear();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }

    // Tests of one run share a data folder and the demo workspace's id: each
    // starts without cached events and leaves none of its own behind: a fresh
    // cache is what the next console of the run shows, without a read.
    void forgetCachedEvents()
    {
        AppState *state = store->appState();
        if (CacheStore *cached = state ? state->cache().store() : nullptr) {
            cached->database().exec(QStringLiteral("DELETE FROM event_rosters"));
            cached->database().exec(QStringLiteral("DELETE FROM events"));
            cached->database().exec(QStringLiteral("DELETE FROM signed_urls"));
            cached->database().exec(
                QStringLiteral("DELETE FROM sync_marks WHERE entity IN ('events', 'eventRosters')"));
        }
    }

    AppState &appState() { return *store->appState(); }
    CacheStore &cache() { return *appState().cache().store(); }
    // What the workspace's recovery does once the backend answers again after
    // a failure that sent it into recovery (a 5xx, a lost answer).
    void recoverWorkspace()
    {
        appState().setSessionGate(TovelSessionGate::open);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    }
    void later(qint64 seconds) { clock = clock.addSecs(seconds); }

    // An event of the workspace; answers its id.
    QUuid addEvent(const QString &title, const QString &type = QStringLiteral("meeting"), const QJsonObject &extra = {})
    {
        const QUuid id = QUuid::createUuid();
        QJsonObject row{{QStringLiteral("id"), uuidText(id).toLower()},
                        {QStringLiteral("tenant_id"), uuidText(events->tenant())},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("starts_at"), QStringLiteral("2031-05-01T18:00:00Z")},
                        {QStringLiteral("event_type"), type},
                        {QStringLiteral("status"), QStringLiteral("active")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        events->events.append(row);
        events->publishEvents();
        return id;
    }

    // A member guest of the event (and the member); answers the guest row.
    QJsonObject addGuest(const QUuid &eventId, const QString &name)
    {
        const QJsonObject member{{QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                                 {QStringLiteral("display_name"), name},
                                 {QStringLiteral("email"), name.toLower().remove(QLatin1Char(' ')) + "@example.test"},
                                 {QStringLiteral("tenant_is_vip"), false}};
        events->addMember(member);
        return localbackend::events_standin_detail::addMemberGuest(*events, uuidText(eventId), member);
    }

    // A legacy contact of the workspace; `extra` may set its "directory_status"
    // and "is_vip". Answers its row.
    QJsonObject addLegacyContact(const QString &name, const QJsonObject &extra = {})
    {
        QJsonObject contact{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                            {QStringLiteral("tenant_id"), uuidText(events->tenant())},
                            {QStringLiteral("display_name"), name},
                            {QStringLiteral("primary_email"), QStringLiteral("contact@example.test")},
                            {QStringLiteral("is_vip"), false},
                            {QStringLiteral("directory_status"), QStringLiteral("active")}};
        for (const char *key : {"directory_status", "is_vip"}) {
            if (extra.contains(QLatin1String(key)))
                contact.insert(QLatin1String(key), extra.value(QLatin1String(key)));
        }
        events->addContact(contact);
        return contact;
    }

    // A legacy guest of the event made from a new contact; `extra` also goes
    // onto the guest's row. Answers its id.
    QUuid addLegacyGuest(const QUuid &eventId, const QString &name, const QJsonObject &extra = {})
    {
        const QJsonObject guest = localbackend::events_standin_detail::addLegacyContactGuest(
            *events, uuidText(eventId), addLegacyContact(name, extra), std::nullopt);
        const QUuid id(guest.value(QStringLiteral("id")).toString());
        if (!extra.isEmpty()) {
            localbackend::EventsStandIn::LegacyGuestAt at = events->legacyGuest(uuidText(id));
            for (auto it = extra.begin(); it != extra.end(); ++it)
                at.row->insert(it.key(), it.value());
        }
        return id;
    }

    QStringList guestNames() const
    {
        QStringList names;
        for (const EventGuest &guest : store->guests)
            names.append(guest.outDisplayName.value_or(QString()));
        return names;
    }

    // `count` legacy guests of the event with an address and an invitation
    // in the given delivery state; answers the invitation ids in order.
    QList<QUuid> addInvitedLegacy(const QUuid &eventId, int count, const QString &delivery = QStringLiteral("sent"))
    {
        QList<QUuid> ids;
        for (int i = 0; i < count; ++i) {
            const QUuid guest = QUuid::createUuid();
            const QUuid invitation = QUuid::createUuid();
            const QString email = QStringLiteral("guest%1@example.test").arg(i);
            mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), uuidText(guest)},
                                                  {QStringLiteral("event_id"), uuidText(eventId)},
                                                  {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                  {QStringLiteral("recipient_name"), QStringLiteral("Guest %1").arg(i)},
                                                  {QStringLiteral("recipient_email"), email}});
            mail->legacyInvitations.append(QJsonObject{{QStringLiteral("invitation_id"), uuidText(invitation)},
                                                       {QStringLiteral("event_id"), uuidText(eventId)},
                                                       {QStringLiteral("legacy_guest_id"), uuidText(guest)},
                                                       {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                       {QStringLiteral("invite_token"), QStringLiteral("tok-%1").arg(i)},
                                                       {QStringLiteral("delivery_status"), delivery},
                                                       {QStringLiteral("recipient_email"), email}});
            ids.append(invitation);
        }
        mail->publishTables(standIn.backend());
        return ids;
    }

    qsizetype callCount(const char *procedure) const { return standIn.callsOf(QString::fromLatin1(procedure)).size(); }
    qsizetype eventTableReads() const { return standIn.requestsTo(QStringLiteral("/rest/v1/orvo_events")).size(); }

    // Opens the event as the detail screen does and waits for its load.
    void openAndLoad(const QUuid &eventId, bool force = false)
    {
        store->openEvent(eventId, EventDetailTab::overview);
        await(store->refreshEvent(eventId, false), kStandInFinishes);
        await(store->loadEventDetail(eventId, force), kStandInFinishes);
    }

    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
    EventsState *store = nullptr;
    std::shared_ptr<localbackend::EventsStandIn> events;
    std::shared_ptr<localbackend::EventMailStandIn> mail;
    QDateTime clock = QDateTime::currentDateTimeUtc();
    // False: the demo workspace's own events area answers.
    bool ownEventsArea = true;
};

} // namespace orvo::test
