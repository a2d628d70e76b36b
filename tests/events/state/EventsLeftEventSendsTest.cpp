#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvo::test {
namespace {

class EventsLeftEventSendsTest : public EventsStateTest
{
};

// The invitations' send and the save-the-date send confirmed, then another
// event opened while the mail function is out, which then refuses: the
// refusal the event itself would have shown is said under its title over
// whichever event is open, never dropped with the event's own line.
TEST_F(EventsLeftEventSendsTest, SendsOfAnEventLeftBeforeTheirEndSayTheirRefusal)
{
    struct Row
    {
        const char *name;
        const char *function;                                // the mail function the send calls
        bool dateHold;                                       // the event's save-the-date is on first
        std::function<QCoro::Task<void>(QUuid)> send;        // the operator's confirmed send
        std::function<std::optional<QString>()> shownThere;  // the send's line on the event itself
    };
    const std::vector<Row> rows = {
        {"invitations", EventsService::kSendEventInviteFunction, false,
         [this](QUuid id) { return store->createAndSendLegacyInvitations(id); },
         [this] { return store->legacyInvitationsError; }},
        {"save-the-date", EventsService::kSendEventStdFunction, true,
         [this](QUuid id) { return store->sendStd(id); }, [this] { return store->stdError; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto prepared = [&](const QString &title) {
            const QUuid id = addEvent(title, QStringLiteral("dinner"), QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")}});
            addInvitedLegacy(id, 2, QStringLiteral("pending"));
            openAndLoad(id);
            if (row.dateHold)
                await(store->setStdEnabled(id, true), kStandInFinishes);
            mail->failMailCall(localbackend::EventMailStandIn::MailFailure::blockedSender);
            return id;
        };
        // The refusal as the event itself shows it.
        const QUuid stayed = prepared(QStringLiteral("Stayed %1").arg(QString::fromLatin1(row.name)));
        await(row.send(stayed), kStandInFinishes);
        const std::optional<QString> refusal = row.shownThere();
        ASSERT_TRUE(refusal);
        EXPECT_FALSE(store->leftEventSendFailure);

        const QString title = QStringLiteral("Left %1").arg(QString::fromLatin1(row.name));
        const QUuid left = prepared(title);
        const QUuid other = addEvent(QStringLiteral("Opened after %1").arg(QString::fromLatin1(row.name)));
        const quint64 held = standIn.addFault(
            localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/") + QString::fromLatin1(row.function)),
            localbackend::Fault::suspend());
        RunningTask running(row.send(left));
        ASSERT_TRUE(standIn.waitForSuspended());
        standIn.removeFault(held);
        openAndLoad(other);
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        EXPECT_EQ(store->shownEventId(), other);
        EXPECT_EQ(store->leftEventSendFailure, title + QStringLiteral(": ") + *refusal);

        // The next send starts with nothing said of the one before.
        await(row.send(other), kStandInFinishes);
        EXPECT_FALSE(store->leftEventSendFailure);
    }
}

} // namespace
} // namespace orvo::test
