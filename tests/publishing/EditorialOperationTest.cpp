#include "PublishingTestSupport.h"

#include "localbackend/demo/DemoEditorial.h"
#include "platform/async/CancelledError.h"
#include "platform/json/JsonError.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialOperationService.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

const QUuid kOperationTenant(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));
const QUuid kOperationActor(QStringLiteral("4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"));

TEST(EditorialOutcome, ClassifiedOnTypeAndStatusNeverOnText)
{
    const struct {
        const char *name;
        std::exception_ptr error;
        EditorialOutcome expected;
    } cases[] = {
        {"refusal echoing a code in its text",
         std::make_exception_ptr(PostgrestError(400, QStringLiteral("P0001"), QStringLiteral("42501 Studio"), {}, {})),
         EditorialOutcome::Refused},
        {"permission refusal", std::make_exception_ptr(PostgrestError(403, QStringLiteral("42501"), QStringLiteral("x"), {}, {})),
         EditorialOutcome::Refused},
        {"conflict", std::make_exception_ptr(PostgrestError(409, QStringLiteral("PT409"), QStringLiteral("stale"), {}, {})),
         EditorialOutcome::Refused},
        {"server error whose text looks like a refusal",
         std::make_exception_ptr(PostgrestError(503, QStringLiteral("PGRST001"), QStringLiteral("42501 refused"), {}, {})),
         EditorialOutcome::Unclear},
        {"gateway time-out", std::make_exception_ptr(HttpError(504, {}, QByteArray("<html>"))), EditorialOutcome::Unclear},
        {"request time-out", std::make_exception_ptr(HttpError(408, {}, {})), EditorialOutcome::Unclear},
        {"bad request", std::make_exception_ptr(HttpError(400, {}, {})), EditorialOutcome::Refused},
        {"no answer", std::make_exception_ptr(TransportError(NetworkError::TimeoutError, QStringLiteral("timed out"))),
         EditorialOutcome::Unclear},
        {"unreadable receipt", std::make_exception_ptr(JsonError(QString(), QStringLiteral("bad"))), EditorialOutcome::Unclear},
        {"guard refusal", std::make_exception_ptr(GuardRefusalError(QStringLiteral("guard"), 1, QStringLiteral("read-only"))),
         EditorialOutcome::NotSent},
        {"cancelled", std::make_exception_ptr(CancelledError()), EditorialOutcome::NotSent},
    };
    for (const auto &c : cases)
        EXPECT_EQ(editorialOutcomeOf(c.error), c.expected) << c.name;
}

class EditorialOperationTest : public EditorialServiceTest
{
protected:
    void SetUp() override
    {
        EditorialServiceTest::SetUp();
        ledger = localbackend::demo::installEditorialOperations(*backend);
        operations = std::make_unique<EditorialOperationService>(*editorial, journal);
    }

    static QString mutate() { return QString::fromLatin1(EditorialOperationService::kMutateProcedure); }
    static QString lookup() { return QString::fromLatin1(EditorialOperationService::kOperationProcedure); }
    QString key() const { return EditorialJournal::key(kOperationTenant, kOperationActor); }
    std::optional<QByteArray> item() const { return keychain.item(EditorialJournal::service(), key()); }

    EditorialMutation mutation() const
    {
        return EditorialMutation::create(kOperationTenant, kOperationActor, QStringLiteral("add_entry"),
                                         {{QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Ana Ruiz"))},
                                          {QStringLiteral("city_slug"), EditorialJSON::null()}});
    }

    EditorialFailure sendFailing(const EditorialMutation &m)
    {
        const std::optional<EditorialFailure> failure = runExpecting<EditorialFailure>(operations->send(m, key()));
        return failure.value_or(EditorialFailure(QString(), QString()));
    }

    std::shared_ptr<localbackend::demo::EditorialOperationLedger> ledger;
    InMemoryKeychainStore keychain;
    EditorialJournal journal{keychain};
    std::unique_ptr<EditorialOperationService> operations;
};

TEST_F(EditorialOperationTest, JournalThenMutateThenReceiptThenCleared)
{
    const EditorialMutation m = mutation();
    standIn.suspendNext(mutate());
    QCoro::Task<EditorialReceipt> sending = operations->send(m, key());
    ASSERT_TRUE(standIn.waitForSuspended());
    // The input is protected while the call is out.
    ASSERT_TRUE(item());
    EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{m});
    standIn.releaseSuspended();

    const EditorialReceipt receipt = run(std::move(sending));
    EXPECT_EQ(receipt.operationId, m.id);
    EXPECT_FALSE(item());
    EXPECT_EQ(ledger->applications(m.id), 1);

    const QList<QJsonObject> calls = standIn.callsOf(mutate());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().value(QStringLiteral("p_operation_id")).toString(),
              m.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(calls.first().value(QStringLiteral("p_action")).toString(), QStringLiteral("add_entry"));
    EXPECT_EQ(calls.first().value(QStringLiteral("p_payload")).toObject(), EditorialJSON::toJsonObject(m.payload));
    EXPECT_TRUE(standIn.callsOf(lookup()).isEmpty());
}

TEST_F(EditorialOperationTest, InputThatCannotBeProtectedIsNotSent)
{
    keychain.setUnavailable();
    const EditorialFailure failure = sendFailing(mutation());
    EXPECT_EQ(failure.code(), QStringLiteral("journal"));
    EXPECT_EQ(failure.description(), QStringLiteral("Your input could not be protected. Please try again."));
    EXPECT_TRUE(standIn.rpcRequests(mutate()).isEmpty());
}

TEST_F(EditorialOperationTest, AnAnswerLostAfterApplyingIsFoundByTheStatusCheck)
{
    const EditorialMutation m = mutation();
    ledger->loseNextAnswer();
    const EditorialReceipt receipt = run(operations->send(m, key()));

    EXPECT_EQ(receipt.operationId, m.id);
    EXPECT_EQ(ledger->applications(m.id), 1);
    const QList<QJsonObject> lookups = standIn.callsOf(lookup());
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups.first().value(QStringLiteral("p_operation_id")).toString(),
              m.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(standIn.callsOf(mutate()).size(), 1); // asked, not sent again
    EXPECT_FALSE(item());
}

TEST_F(EditorialOperationTest, ARefusalIsPassedOnWithTheInputKept)
{
    const EditorialMutation m = mutation();
    ledger->refuseNext(QStringLiteral("P0001"), QStringLiteral("42501 Studio is not on this Issue"));
    const std::optional<PostgrestError> error = runExpecting<PostgrestError>(operations->send(m, key()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("P0001"));
    EXPECT_EQ(error->status(), 400);
    EXPECT_TRUE(standIn.callsOf(lookup()).isEmpty()); // a refusal is clear: nothing to ask
    EXPECT_EQ(ledger->applications(m.id), 0);
    EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{m});
}

TEST_F(EditorialOperationTest, AnAnswerThatIsNoReceiptIsCheckedAndKeepsTheInput)
{
    const EditorialMutation m = mutation();
    standIn.addFault(StandIn::rpcMatch(mutate()), localbackend::Fault::status(200, QByteArray(R"({"ok":true})")));
    const EditorialFailure failure = sendFailing(m);
    EXPECT_EQ(failure.code(), QString::fromLatin1(EditorialOperationService::kUnconfirmedCode));
    EXPECT_EQ(standIn.callsOf(lookup()).size(), 1);
    EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{m});
}

TEST_F(EditorialOperationTest, AFailedStatusCheckKeepsTheInputAndTheRetryAppliesOnce)
{
    const EditorialMutation m = mutation();
    ledger->loseNextAnswer();
    standIn.addFault(StandIn::rpcMatch(lookup()), localbackend::Fault::status(503));
    const EditorialFailure failure = sendFailing(m);
    EXPECT_EQ(failure.code(), QString::fromLatin1(EditorialOperationService::kUnconfirmedCode));
    EXPECT_EQ(failure.description(),
              QStringLiteral("The save could not be confirmed. Your input is preserved. Check the change or retry safely."));
    EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{m});

    // The retry sends the same id; the stand-in answers the first receipt.
    const std::optional<QJsonObject> first = ledger->receiptOf(m.id);
    ASSERT_TRUE(first);
    const EditorialReceipt receipt = run(operations->send(m, key()));
    EXPECT_EQ(receipt.revision, first->value(QStringLiteral("revision")).toInteger());
    EXPECT_EQ(standIn.callsOf(mutate()).size(), 2);
    EXPECT_EQ(ledger->applications(m.id), 1);
    EXPECT_EQ(ledger->applied().size(), 1);
    EXPECT_FALSE(item());
}

TEST_F(EditorialOperationTest, ATimedOutCallAppliedLateIsNotAppliedAgainByTheRetry)
{
    const EditorialMutation m = mutation();
    // Applied only after the client has given up and asked.
    ledger->delayNext(kEditorialTimeout * 2);
    const EditorialFailure failure = sendFailing(m);
    EXPECT_EQ(failure.code(), QString::fromLatin1(EditorialOperationService::kUnconfirmedCode));
    EXPECT_EQ(standIn.callsOf(lookup()).size(), 1);
    EXPECT_TRUE(item());

    ASSERT_TRUE(waitUntil([&] { return ledger->applications(m.id) == 1; }, kBackendFinishes));
    const EditorialReceipt receipt = run(operations->send(m, key()));
    EXPECT_EQ(receipt.operationId, m.id);
    EXPECT_EQ(ledger->applications(m.id), 1);
    EXPECT_EQ(ledger->applied().size(), 1);
    EXPECT_FALSE(item());
}

TEST_F(EditorialOperationTest, ARetryBeforeTheHeldCallArrivesAppliesOnce)
{
    const EditorialMutation m = mutation();
    standIn.suspendNext(mutate());
    const EditorialFailure failure = sendFailing(m); // time-out, then "not found"
    EXPECT_EQ(failure.code(), QString::fromLatin1(EditorialOperationService::kUnconfirmedCode));
    EXPECT_EQ(ledger->applications(m.id), 0);

    const EditorialReceipt receipt = run(operations->send(m, key()));
    EXPECT_EQ(receipt.operationId, m.id);
    EXPECT_FALSE(item());

    // The first call finally reaches the procedure: known id, nothing applied.
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(mutate()).size() == 2; }, kBackendFinishes));
    EXPECT_EQ(ledger->applications(m.id), 1);
    EXPECT_EQ(ledger->applied().size(), 1);
}

} // namespace
} // namespace orvo::test
