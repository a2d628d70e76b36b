#pragma once

// The demo workspace open, with a Story's shoots of our own on the stand-in
// (one shoot of one planned day, a Story team member, a call sheet to follow
// and another Story's shoot to link) and a shoot store bound to that Story.

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "app/session/WorkspaceSession.h"
#include "backend/TovelSessionGate.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "platform/json/UuidText.h"
#include "publishing/shoots/SharedShootPayloads.h"
#include "publishing/shoots/SharedShootState.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace orvo::test {

inline const QUuid kShootsStory{QStringLiteral("75000000-0000-4000-8000-0000000000f1")};
inline const QUuid kShootsOtherStory{QStringLiteral("75000000-0000-4000-8000-0000000000f2")};
inline const QUuid kShootsShoot{QStringLiteral("5a000000-0000-4000-8000-0000000000f1")};
inline const QUuid kShootsLinkable{QStringLiteral("5a000000-0000-4000-8000-0000000000f2")};
inline const QUuid kShootsDay{QStringLiteral("da000000-0000-4000-8000-0000000000f1")};
inline const QUuid kShootsCandidate{QStringLiteral("ca000000-0000-4000-8000-0000000000f1")};
inline const QUuid kShootsSheet{QStringLiteral("c5000000-0000-4000-8000-0000000000f1")};

class SharedShootsTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        data = std::make_shared<localbackend::SharedShootsStandIn>(localbackend::demo::tenantId());
        QJsonObject day = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-14", "Europe/Paris", "proposed");
        day.insert("id", lowerUuidText(kShootsDay));
        data->addShoot(lowerUuidText(kShootsStory), shootJson(kShootsShoot, "Dunes", {day}));
        data->addShoot(lowerUuidText(kShootsOtherStory), shootJson(kShootsLinkable, "Harbour", {}));
        data->candidates.insert(lowerUuidText(kShootsStory),
                                {QJsonObject{{"id", lowerUuidText(kShootsCandidate)},
                                             {"role_key", "stylist"},
                                             {"identity", QJsonObject{{"state", "available"}, {"name", "Di Lane"}}}}});
        data->sheets = {QJsonObject{{"id", lowerUuidText(kShootsSheet)}, {"title", "Dunes A"},
                                    {"production_date", "2027-03-20"}, {"timezone", "Europe/Paris"},
                                    {"revision", 4}, {"status", "draft"}}};
        localbackend::SharedShootsStandIn::install(standIn.backend(), data);
        client = std::make_shared<EditorialService>(appState().tenant().supabase(), std::chrono::milliseconds(1500));
        actor = signedInActor();
        store = makeStore();
    }

    void TearDown() override
    {
        store.reset();
        DemoWorkspaceTest::TearDown();
    }

    static QJsonObject shootJson(const QUuid &id, const char *title, QJsonArray days)
    {
        return {{"id", lowerUuidText(id)}, {"title", title},          {"owner_id", QJsonValue::Null},
                {"organiser", "internal"},  {"note", ""},             {"expected_material", ""},
                {"delivery_on", QJsonValue::Null}, {"revision", 1},   {"days", days}};
    }

    AppState &appState() { return session->appState(); }
    static QUuid tenant() { return localbackend::demo::tenantId(); }
    SharedShootContext context(const QUuid &story = kShootsStory) const { return {tenant(), actor, story}; }
    QString scope(const QUuid &story = kShootsStory) const { return SharedShootState::journalScope(context(story)); }

    std::unique_ptr<SharedShootState> makeStore()
    {
        auto made = std::make_unique<SharedShootState>(client, runs.keychain);
        made->attach(&appState());
        return made;
    }

    // The operator the stand-in answers for: the signed-in user.
    QUuid signedInActor()
    {
        const QByteArray body = await(client->rpcData(QStringLiteral("orvo_tovel_get_shoots"),
                                                      {{QStringLiteral("p_story_id"), EditorialJSON::null()}}),
                                      kStandInFinishes);
        return QUuid(QJsonDocument::fromJson(body).object().value("access").toObject().value("actor_id").toString());
    }

    void bind(const QUuid &story = kShootsStory)
    {
        store->setContext(context(story));
        ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
        ASSERT_EQ(store->phase(), EditorialLoad::loaded) << store->notice().value_or(QString()).toStdString();
    }

    const SharedShoot &shoot(const QUuid &id = kShootsShoot) const
    {
        for (const SharedShoot &s : store->workspace()->shoots)
            if (s.id == id)
                return s;
        static const SharedShoot none;
        ADD_FAILURE() << "no such shoot";
        return none;
    }
    const SharedShootDay &day() const { return shoot().days.first(); }

    // The editor's payload of an action on the test's shoot and day.
    EditorialJSON::Object payloadOf(const QString &action, const SharedShootForm &form, bool withDay = true) const
    {
        SharedShootIntent intent{action, shoot(), withDay ? std::optional<SharedShootDay>(day()) : std::nullopt, 7};
        if (action == QLatin1String("create") || action == QLatin1String("link"))
            intent = SharedShootIntent{action, std::nullopt, std::nullopt, std::nullopt};
        return shootActionPayload(intent, form, store->workspace());
    }

    bool mutate(const QString &action, const EditorialJSON::Object &payload)
    {
        return await(store->mutate(action, payload), kStandInFinishes);
    }

    // A lost answer took the session to recovering: the console recovers.
    void recoverIfNeeded()
    {
        if (appState().sessionGate() == TovelSessionGate::recovering) {
            ASSERT_NO_THROW(await(appState().handleRecovered(), kStandInFinishes));
        }
        ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    }
    localbackend::RequestMatch rpc(const char *name) const { return StandIn::rpcMatch(QString::fromLatin1(name)); }
    // The procedure answers a PostgREST error once.
    void refuseOnce(const char *name, const char *code)
    {
        standIn.addFault(rpc(name), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                        400, QJsonObject{{"code", code}, {"message", "Refused for the test."},
                                                         {"details", QJsonValue()}, {"hint", QJsonValue()}})));
    }
    qsizetype calls(const char *name) const { return standIn.rpcRequests(QString::fromLatin1(name)).size(); }
    int appliedTimes(const QUuid &operation) const { return data->applied.value(lowerUuidText(operation)); }

    std::optional<QByteArray> journalItem(const QUuid &story = kShootsStory)
    {
        const KeychainResult read = await(runs.keychain.read(EditorialJournal::service(), scope(story)), kStandInFinishes);
        return read.isSuccess() ? std::optional<QByteArray>(read.data) : std::nullopt;
    }

    std::shared_ptr<localbackend::SharedShootsStandIn> data;
    std::shared_ptr<EditorialService> client;
    QUuid actor;
    std::unique_ptr<SharedShootState> store;
};

} // namespace orvo::test
