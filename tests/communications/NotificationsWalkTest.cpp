// A seeded walk over the notification inbox: the operator's marks, dismissals
// and clears (some pressed twice), another operator's inbox changes straight
// into the stand-in, faults on any inbox request (the reads too) and the
// session paused, drawn at random and held after every step to the write rules.
#include "communications/CommunicationsFixture.h"

#include "communications/NotificationsState.h"
#include "communications/TenantNotification.h"
#include "backend/TovelSessionPausedError.h"
#include "localbackend/demo/DemoConstants.h"

#include <QJsonArray>

#include <random>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpResponse;
using localbackend::RequestMatch;

HttpResponse inboxWalkError(int status, const char *code)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                                                  {QStringLiteral("message"), QStringLiteral("Failed for the walk.")}});
}

class NotificationsWalkTest : public DiscussionTest, public ::testing::WithParamInterface<std::uint32_t>
{
protected:
    NotificationsState &inbox() { return session->notificationsState(); }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return below(100) < percent; }
    void note(std::string line) { trace.push_back(std::move(line)); }

    const QJsonObject *serverRow(const QUuid &id) const
    {
        for (const QJsonObject &row : data->notifications)
            if (QUuid::fromString(row.value(QStringLiteral("notification_id")).toString()) == id)
                return &row;
        return nullptr;
    }

    int serverUnread() const
    {
        int unread = 0;
        for (const QJsonObject &row : data->notifications)
            unread += !row.value(QStringLiteral("is_read")).toBool();
        return unread;
    }

    // The inbox's requests: its relation (read and counted) and its procedures.
    static RequestMatch inboxRequests()
    {
        RequestMatch match = RequestMatch::any();
        match.where = [](const localbackend::HttpRequest &request) {
            return request.path.contains(u"notification");
        };
        return match;
    }

    qsizetype writesSent() const
    {
        qsizetype sent = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            sent += request.path.startsWith(u"/rest/v1/rpc/") && request.path.contains(u"notification");
        return sent;
    }

    void networkFault()
    {
        auto skip = std::make_shared<int>(below(3));
        RequestMatch match = inboxRequests();
        const auto inner = match.where;
        match.where = [inner, skip](const localbackend::HttpRequest &request) {
            return inner(request) && (*skip)-- == 0;
        };
        const int kind = below(5);
        static const char *const names[] = {"500", "400", "applied then dropped", "applied then 504", "answered late"};
        note(std::string("network: inbox request +") + std::to_string(*skip) + ' ' + names[kind]);
        switch (kind) {
        case 0: standIn.addFault(match, Fault::respond(inboxWalkError(500, "XX000"))); break;
        case 1: standIn.addFault(match, Fault::respond(inboxWalkError(400, "22023"))); break;
        case 2: standIn.addFault(match, Fault::applyThenDrop().times(3)); break;
        case 3: standIn.addFault(match, Fault::applyThenRespond(inboxWalkError(504, ""))); break;
        default: standIn.addFault(match, Fault::delay(std::chrono::milliseconds(150))); break;
        }
    }

    void colleague()
    {
        const int kind = below(3);
        if (kind == 0 || data->notifications.isEmpty()) {
            note("colleague: a new notification");
            data->addNotification(QJsonObject{{QStringLiteral("tenant_id"), lowerUuidText(localbackend::demo::tenantId())},
                                              {QStringLiteral("notification_type"), QStringLiteral("rsvp_confirmed")},
                                              {QStringLiteral("payload"), QJsonObject{}}});
            return;
        }
        const qsizetype at = below(int(data->notifications.size()));
        if (kind == 1) {
            note("colleague: a notification read");
            data->notifications[at].insert(QStringLiteral("is_read"), true);
        } else {
            note("colleague: a notification removed");
            data->notifications.removeAt(at);
        }
        data->publishInbox();
    }

    // Runs the press, or the same press twice at once.
    void press(const std::function<QCoro::Task<void>()> &action, bool twice)
    {
        auto first = std::make_shared<test::detail::AwaitState<void>>();
        auto second = std::make_shared<test::detail::AwaitState<void>>();
        test::detail::drive<void>(action(), first);
        if (twice)
            test::detail::drive<void>(action(), second);
        else
            second->done = true;
        ASSERT_TRUE(waitUntil([&] { return first->done && second->done && !inbox().writes().busy(); },
                              kStandInFinishes))
            << "the press ends";
        ASSERT_TRUE(waitUntil([&] { return !inbox().isLoading() || inbox().listError(); }, kStandInFinishes))
            << "the reload after it ends";
    }

    enum class Shown { saved, notSaved, unclear };

    Shown shown()
    {
        if (!inbox().updateError())
            return Shown::saved;
        return inbox().updateOutcome() == WriteOutcome::Kind::unclear ? Shown::unclear : Shown::notSaved;
    }

    std::optional<TenantNotification> anyRow(bool unreadOnly)
    {
        QList<TenantNotification> rows;
        for (const TenantNotification &row : inbox().notifications())
            if (!unreadOnly || !row.isRead)
                rows.append(row);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.at(below(int(rows.size())));
    }

    void operatorStep()
    {
        if (inbox().notifications().isEmpty() || chance(15)) {
            note("operator: the panel opened");
            inbox().setPanelOpen(true);
            press([this] { return inbox().loadList(); }, false);
            return;
        }
        const bool twice = chance(20);
        const qsizetype sentBefore = writesSent();
        const bool paused = ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::none;
        QSet<QUuid> present;
        for (const QJsonObject &row : data->notifications)
            present.insert(QUuid::fromString(row.value(QStringLiteral("notification_id")).toString()));
        const int kind = below(4);
        std::optional<TenantNotification> target = anyRow(kind == 0);
        if ((kind == 0 || kind == 2) && !target)
            return;
        const char *const names[] = {"mark read", "mark all read", "dismiss", "clear all"};
        note(std::string("operator: ") + names[kind] + (twice ? " (pressed twice)" : ""));
        switch (kind) {
        case 0: press([this, n = *target] { return inbox().markRead(n); }, twice); break;
        case 1: press([this] { return inbox().markAllRead(); }, twice); break;
        case 2: press([this, n = *target] { return inbox().dismiss(n); }, twice); break;
        default: press([this] { return inbox().clearAll(); }, twice); break;
        }
        const Shown outcome = shown();
        note(std::string("  shown ") + (outcome == Shown::saved ? "saved" : outcome == Shown::unclear ? "unclear" : "not saved"));
        if (paused) {
            // The console's own refusal: nothing sent, and said with its sentence.
            EXPECT_EQ(writesSent(), sentBefore) << "a paused session sends nothing";
            EXPECT_EQ(outcome, Shown::notSaved) << "a paused session's refusal is shown";
            EXPECT_TRUE(inbox().updateError() && inbox().updateError()->contains(TovelSessionPausedError::errorDescription()))
                << "the refusal says why";
            return;
        }
        if (outcome != Shown::saved)
            return;
        // Shown as done: the stand-in holds it for every row it touched.
        switch (kind) {
        case 0:
            if (const QJsonObject *row = serverRow(target->notificationId)) {
                EXPECT_TRUE(row->value(QStringLiteral("is_read")).toBool()) << "shown read, read on the stand-in";
            }
            break;
        case 1:
            for (const QUuid &id : std::as_const(present))
                if (const QJsonObject *row = serverRow(id)) {
                    EXPECT_TRUE(row->value(QStringLiteral("is_read")).toBool()) << "shown all read, each read on the stand-in";
                }
            break;
        case 2:
            EXPECT_EQ(serverRow(target->notificationId), nullptr) << "shown dismissed, gone from the stand-in";
            break;
        default:
            for (const QUuid &id : std::as_const(present)) {
                EXPECT_EQ(serverRow(id), nullptr) << "shown cleared, each gone from the stand-in";
            }
            break;
        }
    }

    // What the inbox shows is true: a row shown read is read on the stand-in,
    // unless the last change is still unclear.
    void checkShown()
    {
        if (inbox().writes().busy() || inbox().updateOutcome() == WriteOutcome::Kind::unclear)
            return;
        for (const TenantNotification &row : inbox().notifications()) {
            const QJsonObject *held = serverRow(row.notificationId);
            if (held && row.isRead && !held->value(QStringLiteral("is_read")).toBool()) {
                ADD_FAILURE() << "shown read, unread on the stand-in: " << uuidText(row.notificationId).toStdString();
            }
        }
    }

    void walk(std::uint32_t seed, int steps)
    {
        rng.seed(seed);
        const TovelBackendSessionState open = ReadOnlyGuardURLProtocol::sessionState();
        for (int step = 0; step < steps && !HasFailure(); ++step) {
            if (chance(30))
                networkFault();
            if (chance(25))
                colleague();
            const bool pause = chance(8);
            if (pause) {
                note("session: paused");
                ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
            }
            operatorStep();
            if (pause) {
                note("session: active again");
                ReadOnlyGuardURLProtocol::setSessionState(open);
            }
            standIn.clearFaults();
            checkShown();
        }
        // Settle: faults off, the panel read again; it shows what the stand-in holds.
        note("settle");
        standIn.clearFaults();
        ReadOnlyGuardURLProtocol::setSessionState(open);
        press([this] { return inbox().loadList(); }, false);
        EXPECT_FALSE(inbox().listError()) << "settled: the list reads";
        EXPECT_FALSE(inbox().writes().busy()) << "settled: nothing pending";
        QList<QUuid> shownIds, heldIds;
        for (const TenantNotification &row : inbox().notifications())
            shownIds.append(row.notificationId);
        QList<QJsonObject> held = data->notifications;
        std::sort(held.begin(), held.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const QString at = a.value(QStringLiteral("created_at")).toString();
            const QString bt = b.value(QStringLiteral("created_at")).toString();
            return at != bt ? at > bt : a.value(QStringLiteral("notification_id")).toString()
                                            > b.value(QStringLiteral("notification_id")).toString();
        });
        for (const QJsonObject &row : held.mid(0, NotificationsState::kListLimit))
            heldIds.append(QUuid::fromString(row.value(QStringLiteral("notification_id")).toString()));
        EXPECT_EQ(shownIds, heldIds) << "settled: the list is the stand-in's";
        EXPECT_EQ(inbox().unreadCount(), serverUnread()) << "settled: the count is the stand-in's";
        checkShown();
        if (HasFailure()) {
            std::string shownTrace = "seed " + std::to_string(seed) + ":\n";
            for (const std::string &line : trace)
                shownTrace += "  " + line + '\n';
            ADD_FAILURE() << shownTrace;
        }
    }

    std::mt19937 rng;
    std::vector<std::string> trace;
};

TEST_P(NotificationsWalkTest, HoldsTheRules)
{
    walk(GetParam(), 40);
}

INSTANTIATE_TEST_SUITE_P(Notifications, NotificationsWalkTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
} // namespace orvo::test
