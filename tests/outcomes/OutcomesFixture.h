#pragma once

#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"

#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/outcomes/OutcomesStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "outcomes/OutcomesState.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace orvo::test {

// The demo workspace open and ready with its events, its Outcomes store, and
// an empty Outcomes backend of our own for the workspace, so each test says
// what the backend holds.
class OutcomesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        standIn.installDemo();
        session = &workspace.open();
        store = &session->outcomesState();
        events = localbackend::demo::demoEventsStandIn();
        ASSERT_TRUE(events);
        if (!ownOutcomesBackend())
            return;
        outcomes = std::make_shared<localbackend::OutcomesStandIn>(localbackend::demo::tenantId());
        localbackend::OutcomesStandIn::install(standIn.backend(), outcomes, events);
    }

    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        workspace.clear();
        states.clear();
        runs.clear();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }

    // False: the demo's own outcomes answer.
    virtual bool ownOutcomesBackend() const { return true; }
    AppState &appState() { return *store->appState(); }

    // An event of the demo as the store lists it, with guests.
    EventRow eventWithGuests(int skip = 0)
    {
        if (store->events().isEmpty())
            await(store->loadEvents(), kStandInFinishes);
        for (const EventRow &event : store->events()) {
            if (!events->guests.value(localbackend::EventsStandIn::key(uuidText(event.id))).isEmpty() && skip-- == 0)
                return event;
        }
        ADD_FAILURE() << "no demo event with guests";
        return {};
    }
    static QString lower(const QUuid &id) { return uuidText(id).toLower(); }

    QJsonObject evidenceRow(const QUuid &eventId, const QString &title, const QJsonObject &extra = {})
    {
        QJsonObject row{{"id", localbackend::procedure_kit::newId()},
                        {"event_id", lower(eventId)},
                        {"evidence_type", "link"},
                        {"title", title},
                        {"created_at", "2026-01-01T00:00:00Z"},
                        {"updated_at", "2026-01-01T00:00:00Z"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        outcomes->evidence.append(row);
        return row;
    }
    QJsonObject jobRow(const QUuid &eventId, const QString &status = QStringLiteral("active"))
    {
        QJsonObject row{{"id", localbackend::procedure_kit::newId()},
                        {"trigger_type", "event"},
                        {"trigger_id", lower(eventId)},
                        {"status", status},
                        {"capture_start_at", "2026-01-01T00:00:00Z"},
                        {"capture_end_at", "2026-01-08T00:00:00Z"},
                        {"recipient_scope_kind", "event_attendees"},
                        {"recipient_count", 0},
                        {"created_at", "2026-01-01T00:00:00Z"},
                        {"updated_at", "2026-01-01T00:00:00Z"}};
        outcomes->jobs.append(row);
        return row;
    }
    QJsonObject reviewRow(const QUuid &eventId, const QString &status = QStringLiteral("pending"))
    {
        QJsonObject row = outcomes->candidate(lower(eventId), QString(), QStringLiteral("instagram"),
                                              QStringLiteral("explicit_match"), QStringLiteral("A post"),
                                              QStringLiteral("Guest A"));
        row.insert(QStringLiteral("review_status"), status);
        row.insert(QStringLiteral("source_url"), QStringLiteral("https://example.com/p/") + row.value("id").toString());
        outcomes->reviewItems.append(row);
        return row;
    }
    static QString text(const QJsonObject &row, const char *key) { return row.value(QLatin1String(key)).toString(); }

    // Other operators' changes, made straight on the stand-in as a write's
    // request arrives: another field of the record the write changes. Each
    // must still be there once the write and its retry settled (or the record
    // is gone by the operator's own write).
    // The event's venue, beside its report note.
    void colleagueMovesVenue(const QUuid &eventId)
    {
        if (QJsonObject *stored = events->event(uuidText(eventId))) {
            stored->insert(QStringLiteral("venue_name"), QStringLiteral("Hall B (colleague)"));
            stored->insert(QStringLiteral("updated_at"), QStringLiteral("2026-06-01T09:00:00Z"));
        }
        colleagueKept("the colleague's venue on the event", [this, eventId] {
            const QJsonObject *stored = events->event(uuidText(eventId));
            return !stored || text(*stored, "venue_name") == QStringLiteral("Hall B (colleague)");
        });
    }
    // A field of the evidence item the write leaves alone ("note", "source_url").
    void colleagueSetsEvidence(const QString &id, const char *field, const QString &value)
    {
        if (QJsonObject *item = storedEvidence(id)) {
            item->insert(QLatin1String(field), value);
            item->insert(QStringLiteral("updated_at"), QStringLiteral("2026-06-01T09:00:00Z"));
        }
        colleagueKept("the colleague's change of the evidence", [this, id, field, value] {
            const QJsonObject *item = storedEvidence(id);
            return !item || text(*item, field) == value;
        });
    }
    // The capture window of the job, beside its status and runs.
    void colleagueExtendsJob(const QString &id)
    {
        if (QJsonObject *job = outcomes->jobWithId(id)) {
            job->insert(QStringLiteral("capture_end_at"), QStringLiteral("2026-01-15T00:00:00Z"));
            job->insert(QStringLiteral("updated_at"), QStringLiteral("2026-06-01T09:00:00Z"));
        }
        colleagueKept("the colleague's capture window of the job", [this, id] {
            const QJsonObject *job = outcomes->jobWithId(id);
            return !job || text(*job, "capture_end_at") == QStringLiteral("2026-01-15T00:00:00Z");
        });
    }
    // The queue item held by another reviewer, with their note when given; a
    // decision of the operator's sent after it replaces the hold, by design.
    void colleagueHoldsItem(const QString &id, const QString &note = {})
    {
        colleagueDecidesItem(id, QStringLiteral("held"), note);
    }
    // A colleague's decision on the queue item, with the colleague as its reviewer.
    void colleagueDecidesItem(const QString &id, const QString &status, const QString &note = {})
    {
        if (QJsonObject *item = outcomes->reviewItemWithId(id)) {
            item->insert(QStringLiteral("review_status"), status);
            item->insert(QStringLiteral("reviewed_by"), QStringLiteral("00000000-0000-4000-8000-00000000c011"));
            item->insert(QStringLiteral("reviewed_at"), QStringLiteral("2026-06-01T09:00:00Z"));
            if (!note.isEmpty())
                item->insert(QStringLiteral("note"), note);
        }
        if (note.isEmpty())
            return;
        colleagueKept("the colleague's note on the queue item", [this, id, note] {
            const QJsonObject *item = outcomes->reviewItemWithId(id);
            return !item || text(*item, "note") == note;
        });
    }
    // Another operator's own record made as the operator's create arrives,
    // holding every field that request sent (the log's last request): an
    // evidence item, or a capture job, of the same event.
    static inline const QString kColleagueUser = QStringLiteral("5e0b7c21-9d3a-4f68-a1c4-2b8e6d9f3a17");
    static QJsonValue sentOrNull(const QJsonObject &sent, const char *key)
    {
        const QJsonValue value = sent.value(QLatin1String(key));
        return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    }
    static bool colleagues(const QJsonObject &row) { return text(row, "created_by") == kColleagueUser; }
    void colleagueAddsTheSameEvidence()
    {
        const QJsonObject sent = standIn.requests().last().jsonBody().toObject();
        const QString id = localbackend::procedure_kit::newId();
        QJsonObject item{{"id", id},
                         {"event_id", text(sent, "p_event_id").toLower()},
                         {"evidence_type", sent.value(QStringLiteral("p_evidence_type"))},
                         {"guest_id", sentOrNull(sent, "p_guest_id")},
                         {"legacy_guest_id", sentOrNull(sent, "p_legacy_guest_id")},
                         {"created_by", kColleagueUser},
                         {"created_at", "2026-06-01T09:00:00Z"},
                         {"updated_at", "2026-06-01T09:00:00Z"}};
        for (const char *key : {"title", "note", "source_url", "storage_path", "mime_type"})
            item.insert(QLatin1String(key), sentOrNull(sent, (QByteArray("p_") + key).constData()));
        outcomes->evidence.append(item);
        colleagueKept("the colleague's own evidence item", [this, id] { return storedEvidence(id) != nullptr; });
    }
    void colleagueCreatesTheSameJob()
    {
        const QJsonObject sent = standIn.requests().last().jsonBody().toObject();
        const QString id = localbackend::procedure_kit::newId();
        outcomes->jobs.append(QJsonObject{
            {"id", id},
            {"trigger_type", sent.value(QStringLiteral("p_trigger_type"))},
            {"trigger_id", text(sent, "p_trigger_id").toLower()},
            {"status", sent.value(QStringLiteral("p_auto_activate")).toBool() ? "active" : "draft"},
            {"capture_start_at", sent.value(QStringLiteral("p_capture_start_at"))},
            {"capture_end_at", sent.value(QStringLiteral("p_capture_end_at"))},
            {"recipient_scope_kind", sent.value(QStringLiteral("p_recipient_scope_kind"))},
            {"recipient_count", 0},
            {"parameters", sent.value(QStringLiteral("p_parameters"))},
            {"capture_keywords", sent.value(QStringLiteral("p_capture_keywords"))},
            {"created_by", kColleagueUser},
            {"created_at", "2026-06-01T09:00:00Z"},
            {"updated_at", "2026-06-01T09:00:00Z"}});
        colleagueKept("the colleague's own capture job", [this, id] { return outcomes->jobWithId(id) != nullptr; });
    }
    int ownJobs() const
    {
        return int(std::count_if(outcomes->jobs.cbegin(), outcomes->jobs.cend(),
                                 [](const QJsonObject &job) { return !colleagues(job); }));
    }
    QJsonObject *storedEvidence(const QString &id)
    {
        for (QJsonObject &item : outcomes->evidence)
            if (localbackend::procedure_kit::sameId(text(item, "id"), id))
                return &item;
        return nullptr;
    }
    void colleagueKept(const char *what, std::function<bool()> kept)
    {
        m_colleagueKept.emplace_back(what, std::move(kept));
    }
    void expectColleaguesKept() const
    {
        for (const auto &[what, kept] : m_colleagueKept)
            EXPECT_TRUE(kept()) << what << " is written over";
    }
    std::vector<std::pair<const char *, std::function<bool()>>> m_colleagueKept;
    // The event, its evidence and its jobs name no one who last changed them:
    // once a record's stamp moved, the check of an update's lost answer
    // cannot tell this desk's change from a colleague's identical one.
    static constexpr const char *kNamesNoUpdater = "the record names no one who last changed it";
    // Whether the stand-in answered one of the operator's own sends of
    // `procedure` with a yes since request `after`: a colleague's identical
    // change leaves the record as this write would, but is not its doing.
    bool ownSendAnsweredYes(const char *procedure, quint64 after) const
    {
        std::set<quint64> yes;
        for (const localbackend::LocalBackend::HandledAnswer &answer : standIn.backend().handledAnswers()) {
            if (answer.requestId <= after || answer.status < 200 || answer.status >= 300)
                continue;
            const QJsonValue body = QJsonDocument::fromJson("[" + answer.body + "]").array().at(0);
            if (body.isBool() ? body.toBool() : body.toArray().at(0).toObject().value(QStringLiteral("success")).toBool())
                yes.insert(answer.requestId);
        }
        const localbackend::RequestMatch sends = StandIn::rpcMatch(QString::fromLatin1(procedure));
        for (const localbackend::HttpRequest &request : standIn.requests()) {
            if (yes.count(request.id) && sends.matches(request))
                return true;
        }
        return false;
    }
    quint64 lastRequest() const
    {
        const QList<localbackend::HttpRequest> log = standIn.requests();
        return log.isEmpty() ? 0 : log.last().id;
    }
    qsizetype callsOf(const char *procedure) const { return standIn.callsOf(QString::fromLatin1(procedure)).size(); }

    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
    OutcomesState *store = nullptr;
    std::shared_ptr<localbackend::EventsStandIn> events;
    std::shared_ptr<localbackend::OutcomesStandIn> outcomes;
};

} // namespace orvo::test
