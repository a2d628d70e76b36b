// Every shoot change under every fault of the stand-in: applied at most once
// (counted on the stand-in by the history it records), shown as it ended,
// and settled by the retry.
#include "SharedShootsFixture.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

class ShootWriteFaultTest : public SharedShootsTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<ShootWriteFaultTest>> &rows();

    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // Sets facts of the test's day on the stand-in before the store reads it.
    void setDayFacts(const QJsonObject &facts)
    {
        QJsonObject &stored = *localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsShoot));
        QJsonArray days = stored.value("days").toArray();
        QJsonObject changed = days.first().toObject();
        for (auto it = facts.begin(); it != facts.end(); ++it)
            changed.insert(it.key(), it.value());
        days.replace(0, changed);
        stored.insert("days", days);
    }

    // Another operator's edit of a shoot, made straight on the stand-in: its
    // note, and the first day's label, each a revision on.
    void colleagueEdits(const QUuid &id = kShootsShoot)
    {
        QJsonObject &stored = *localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(id));
        stored.insert("note", QStringLiteral("Moved by a colleague"));
        stored.insert("revision", stored.value("revision").toInteger() + 1);
        QJsonArray days = stored.value("days").toArray();
        if (!days.isEmpty()) {
            QJsonObject first = days.first().toObject();
            first.insert("label", QStringLiteral("Colleague's day"));
            first.insert("revision", first.value("revision").toInteger() + 1);
            days.replace(0, first);
            stored.insert("days", days);
        }
    }

    // What of colleagueEdits() the stand-in no longer holds (a shoot or day
    // gone with the operator's write takes it along).
    QString colleaguesEditLost(const QUuid &id = kShootsShoot)
    {
        const QJsonObject *stored = localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(id));
        if (!stored)
            return {};
        if (stored->value("note") != QStringLiteral("Moved by a colleague"))
            return QStringLiteral("the colleague's note of the shoot");
        const QJsonArray days = stored->value("days").toArray();
        if (!days.isEmpty() && days.first().toObject().value("label") != QStringLiteral("Colleague's day"))
            return QStringLiteral("the colleague's label of the first day");
        // And the shoots list shows it.
        for (const SharedShoot &shown : store->workspace()->shoots) {
            if (shown.id != id)
                continue;
            if (shown.note != u"Moved by a colleague")
                return QStringLiteral("the colleague's note of the shoot, shown as ") + shown.note;
            if (!days.isEmpty() && !shown.days.isEmpty() && shown.days.first().label != u"Colleague's day")
                return QStringLiteral("the colleague's label of the first day, shown as ") + shown.days.first().label;
        }
        return {};
    }

    // The change as the operator makes it on what the store shows now.
    EditorialJSON::Object payloadNow() const
    {
        if (action == QLatin1String("participant_remove"))
            return shootRemovePayload(shoot(), day(), day().people.first());
        return payloadOf(action, form, dayAction);
    }

    QCoro::Task<void> start()
    {
        QCoro::Task<bool> running = store->mutate(action, payloadNow());
        co_await std::move(running);
    }
    // Settles a kept change first: a conflict is rebuilt on the refreshed
    // records, a kept one sent again under its id, an ended one made anew.
    QCoro::Task<void> retry()
    {
        if (store->conflict()) {
            QCoro::Task<bool> running = store->resubmit(action, payloadNow());
            co_await std::move(running);
        } else if (store->pending()) {
            QCoro::Task<bool> running = store->sendPending();
            co_await std::move(running);
        } else {
            QCoro::Task<bool> running = store->mutate(action, payloadNow());
            co_await std::move(running);
        }
    }
    int made() const
    {
        int times = 0;
        for (const QJsonObject &event : data->history)
            times += event.value("action").toString() == action ? 1 : 0;
        return times;
    }
    ShownOutcome shown() const
    {
        const QString notice = store->notice().value_or(QString());
        if (store->lastApplied() && store->lastApplied() != appliedBefore && !store->pending())
            return ShownOutcome::success();
        if (store->pending() && !store->conflict() && !store->checkedMissing())
            return ShownOutcome::unclear(notice);
        return ShownOutcome::failure(notice);
    }

    WriteFaultRow row(const char *key, std::function<void()> facts, std::function<void(SharedShootForm &)> fill,
                      bool onDay = true)
    {
        WriteFaultRow made;
        made.request = rpc("orvo_tovel_mutate_shoot");
        made.prepare = [this, key, facts, fill, onDay] {
            action = QString::fromLatin1(key);
            dayAction = onDay;
            if (facts)
                facts();
            fill(form);
            bind();
            appliedBefore = store->lastApplied();
        };
        made.start = [this] { return start(); };
        made.retry = [this] { return retry(); };
        made.applied = [this] { return this->made(); };
        made.shown = [this] { return shown(); };
        made.saysNoBody = QByteArray("false");
        made.anotherChange = [this] { colleagueEdits(); };
        made.anotherChangeLost = [this] { return colleaguesEditLost(); };
        return made;
    }

    // A change kept from an earlier run: its answer and check lost, the
    // console opened again and the check found it unsaved; the write is the
    // strip's [ RETRY ] of it from that fresh store.
    WriteFaultRow keptRetried()
    {
        WriteFaultRow made = row("edit", {}, [](auto &f) { f.title = QStringLiteral("Kept & retried"); }, false);
        const std::function<void()> bindFresh = made.prepare;
        made.prepare = [this, bindFresh] {
            bindFresh();
            standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::status(503));
            standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
            ASSERT_FALSE(mutate(action, payloadNow()));
            standIn.clearFaults();
            recoverIfNeeded();
            ASSERT_TRUE(store->pending());
            store = makeStore();
            bind();
            ASSERT_TRUE(store->pending());
            ASSERT_NO_THROW(await(store->checkPending(), kStandInFinishes));
            ASSERT_TRUE(store->checkedMissing());
            appliedBefore = store->lastApplied();
        };
        made.start = [this]() -> QCoro::Task<void> {
            QCoro::Task<bool> running = store->sendPending();
            co_await std::move(running);
        };
        return made;
    }

    QString action;
    bool dayAction = true;
    SharedShootForm form;
    std::optional<QUuid> appliedBefore;
};

void withReason(SharedShootForm &form)
{
    form.reason = QStringLiteral("Rain & wind");
}

const std::vector<WriteFaultRowEntry<ShootWriteFaultTest>> &ShootWriteFaultTest::rows()
{
    using T = ShootWriteFaultTest;
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"Create", [](T &t) {
             WriteFaultRow made = t.row("create", {}, [](auto &f) { f.title = QStringLiteral("Dunes & sea"); }, false);
             made.anotherChange = nullptr;
             made.anotherChangeLost = nullptr;
             made.makesRecordNobodyHolds = "a new shoot of the Story";
             return made;
         }},
        {"Edit", [](T &t) { return t.row("edit", {}, [](auto &f) { f.title = QStringLiteral("Dunes again"); }, false); }},
        {"DayAdd", [](T &t) { return t.row("day_add", {}, [](auto &f) { f.date = QDate(2027, 3, 15); }, false); }},
        {"DayPlan", [](T &t) { return t.row("day_plan", {}, [](auto &f) { f.date = QDate(2027, 3, 16); f.confirmed = true; }); }},
        {"DayDesignate", [](T &t) { return t.row("day_designate", {}, [](auto &f) { f.choice = kShootsSheet; }); }},
        {"DayReturnToPlan", [](T &t) {
             return t.row("day_return_to_plan", {}, [](auto &f) { withReason(f); f.date = QDate(2027, 3, 17); });
         }},
        {"DayComplete", [](T &t) { return t.row("day_complete", {}, [](auto &f) { f.source = QStringLiteral("Producer"); }); }},
        {"DayCorrectCompletion", [](T &t) {
             return t.row("day_correct_completion",
                          [&t] { t.setDayFacts({{"state", "completed"}, {"occurrence_source", "Desk"}}); },
                          [](auto &f) { withReason(f); f.source = QStringLiteral("Producer"); });
         }},
        {"DayReopen", [](T &t) {
             return t.row("day_reopen", [&t] { t.setDayFacts({{"state", "cancelled"}}); }, withReason);
         }},
        {"DayCancel", [](T &t) { return t.row("day_cancel", {}, withReason); }},
        {"ParticipantAdd", [](T &t) { return t.row("participant_add", {}, [](auto &f) { f.choice = kShootsCandidate; }); }},
        {"ParticipantRemove", [](T &t) {
             return t.row("participant_remove", [&t] {
                 t.setDayFacts({{"people", QJsonArray{QJsonObject{{"id", "9e000000-0000-4000-8000-0000000000f1"},
                                                                  {"candidate_id", QJsonValue::Null},
                                                                  {"role_key", "stylist"}, {"name", "Di Lane"},
                                                                  {"available", true}, {"revision", 1},
                                                                  {"contact_id", QJsonValue::Null},
                                                                  {"member_id", QJsonValue::Null}}}}});
             }, [](auto &) {});
         }},
        {"ReconcileTeam", [](T &t) { return t.row("reconcile_team", {}, [](auto &) {}); }},
        {"Link", [](T &t) {
             WriteFaultRow made = t.row("link", {}, [](auto &f) { f.choice = kShootsLinkable; }, false);
             made.anotherChange = [&t] { t.colleagueEdits(kShootsLinkable); };
             made.anotherChangeLost = [&t] { return t.colleaguesEditLost(kShootsLinkable); };
             return made;
         }},
        {"Unlink", [](T &t) { return t.row("unlink", {}, [](auto &) {}, false); }},
        {"KeptChangeRetried", [](T &t) { return t.keptRetried(); }},
    };
    return table;
}

TEST_P(ShootWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Shoots, ShootWriteFaultTest, writeFaultCases(ShootWriteFaultTest::rows()),
                         writeFaultCaseName(ShootWriteFaultTest::rows()));

TEST(ShootWriteFaultRows, AreTheFifteenActionsAndTheKeptChangesRetry)
{
    EXPECT_EQ(ShootWriteFaultTest::rows().size(), sharedShootActionKeys().size() + 1);
}

} // namespace
} // namespace orvo::test
