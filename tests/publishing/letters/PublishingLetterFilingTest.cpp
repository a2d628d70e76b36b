// The letter flows of the Publishing store after issuing: rendering, filing
// and restoring, sending, late answers, and the error texts.
#include "publishing/letters/PublishingStateFixture.h"

#include "support/Await.h"
#include "backend/BackendFailureText.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "platform/backend/BackendError.h"
#include "publishing/services/PublishingErrors.h"
#include "publishing/letters/LetterErrorTexts.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo::test {
namespace {

// A build the renderer refused says so; a refusal with a known code says
// why by that code's sentence, never in the renderer's words.
TEST_F(PublishingStateTest, ARenderFailureIsToldAndTheLetterStaysSaved)
{
    // This sentence opens every expected text below. A refusal whose code is known adds a space
    // and that code's own sentence, so the 400 with 22023 reads as the two sentences joined, while
    // "bad date" from its body appears nowhere. The 502 without a code and the 413 with an unknown
    // one show this sentence alone.
    const QString failed = QString::fromUtf8(PublishingState::kRenderFailedText);
    const struct
    {
        const char *name;
        localbackend::DocumentsStandIn::RendererAnswer answer;
        QString shown;
    } cases[] = {
        {"a 502 with words only", {502, {}, R"({"error":"down"})"}, failed},
        {"a 400 with a known code",
         {400, {}, R"({"code":"22023","message":"bad date"})"},
         failed + QLatin1Char(' ') + *backend_failure_text::forCode(QStringLiteral("22023"))},
        {"a 200 whose error object names a known code",
         {200, {}, R"({"success":false,"error":{"code":"42501","message":"policy"}})"},
         failed + QLatin1Char(' ') + QString::fromUtf8(backend_failure_text::kAccessDenied)},
        {"a 413 with a code nobody knows", {413, {}, R"({"error":"Too long.","code":"document_too_large"})"}, failed},
    };
    load();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer must be queued before submit, because issuing a letter asks for its document
        // without any further call from the test. One answer is queued per round, for the one
        // letter issued in that round.
        documents->rendererPlans.push_back(c.answer);
        // The count is taken before submit so that the wait below can tell this round's build from
        // the previous one's. Four letters are issued on the same store, and an error left from an
        // earlier round must not end the wait.
        const qsizetype rendersBefore = documents->renderRequests.size();
        store->openComposer(LORSheetMode::issue(), validDraft());
        // Submit answers true although the build will be refused: whether the letter was issued
        // and whether its document was built are two separate results.
        EXPECT_TRUE(run(store->submit(context(), LORSheetMode::issue())));
        // The build goes on after submit has returned, so its end is seen only in the composer.
        // This has to be an ASSERT, because the next line dereferences pdfError, which is empty if
        // the wait ran out.
        ASSERT_TRUE(waitUntil([&] {
            return documents->renderRequests.size() > rendersBefore && !store->composer().rendering
                && store->composer().pdfError.has_value();
        }, kStandInFinishes));
        EXPECT_EQ(*store->composer().pdfError, c.shown);
        // The epoch is still 0 after each of the four rounds: a refused build does not move it.
        EXPECT_EQ(store->composer().pdfEpoch, 0);
        EXPECT_TRUE(store->selectedCredential());
    }
}

// The askTo calls fix which letter a filing is for, and the call that follows acts on that letter
// even if the selection has moved since. One letter is taken through a refused archive, a
// withdrawal, an archive and a deletion, each step relying on the state the one before it left.
TEST_F(PublishingStateTest, FilingActsOnTheLetterNamedWhenTheConfirmationOpened)
{
    const QUuid live = addLetter({{"project_title", "Live"}});
    const QUuid other = addLetter({{"project_title", "Other"}});
    load();
    store->selectCredential(live);
    store->askToArchive();
    run(store->setSelectedArchived(true, context()));
    EXPECT_EQ(store->letters().error,
              std::optional<QString>(QStringLiteral("Only expired or withdrawn letters can be archived or deleted.")));
    // A refused filing must also leave the page usable. The two flags are joined by "or", so
    // either one still being up fails the check.
    EXPECT_FALSE(store->filing().showArchiveConfirm || store->filing().filing);

    store->askToRevoke();
    // The spaces at both ends are there to be trimmed: "  wrong dates " has to reach the procedure
    // as "wrong dates".
    store->setRevokeReason(QStringLiteral("  wrong dates "));
    store->selectCredential(other); // the operator looks at another letter meanwhile
    run(store->withdrawSelected(context()));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(PublishingState::kRevokeProcedure)).first().value("p_reason"),
              QJsonValue("wrong dates"));
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(other)) << "the operator's newer choice stays";
    // The request's reason does not show which letter was withdrawn. Going back to the first
    // letter and finding it revoked does, since the other one was selected when the withdrawal
    // ran.
    store->selectCredential(live);
    EXPECT_EQ(store->selectedCredential()->publicState(), CredentialPublicState::revoked);

    store->askToArchive();
    // This is the same call that was refused at the start of the test. It goes through now because
    // the letter has been withdrawn in between, and the list moves to the archived segment with
    // the letter still selected.
    run(store->setSelectedArchived(true, context()));
    EXPECT_EQ(store->letters().segment, LettersSegment::archived);
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(live));
    store->askToDelete();
    run(store->deleteSelected(context()));
    // After a deletion there is no letter left to point at, so the selection is emptied rather
    // than moved to a neighbour. Of the two letters added, one remains.
    EXPECT_FALSE(store->selectedCredentialId);
    EXPECT_EQ(store->letters().credentials.size(), 1);
}

// A withdrawn letter is no longer listed under Active, whether withdrawn
// before the list was read or just now; it is listed under Past.
TEST_F(PublishingStateTest, AWithdrawnLetterLeavesActive)
{
    const QUuid coats = addLetter({{"project_title", "Winter Coats"}});
    const QUuid linen = addLetter({{"project_title", "Summer Linen"}});
    // This letter is already revoked when the list is first read, while the first one is withdrawn
    // through the store later. Both ways must lead to the same segment.
    const QUuid earlier = addLetter({{"project_title", "Spring Knits"}, {"public_state", "revoked"}});
    load();
    // The letters are compared as sets of ids, so the order in which a segment lists them plays no
    // part.
    const auto ids = [](const QList<VerifyCredential> &letters) {
        QSet<QUuid> out;
        for (const VerifyCredential &letter : letters)
            out.insert(letter.id);
        return out;
    };
    store->setSegment(LettersSegment::active);
    EXPECT_EQ(ids(store->segmentCredentials()), (QSet<QUuid>{coats, linen})) << "one withdrawn before is not active";

    store->selectCredential(coats);
    store->askToRevoke();
    run(store->withdrawSelected(context()));
    EXPECT_FALSE(store->letters().error);
    // The test does not load again here: the withdrawal itself has to bring the list up to date,
    // and the segment stays on Active until the next line changes it.
    EXPECT_EQ(ids(store->segmentCredentials()), QSet<QUuid>{linen});
    store->setSegment(LettersSegment::past);
    EXPECT_EQ(ids(store->segmentCredentials()), (QSet<QUuid>{coats, earlier}));
}

// Restoring opens no confirmation of its own, so it has to take its letter from the selection.
// This is the opposite of archiving, withdrawing and deleting, which keep to the letter their
// confirmation was opened on, and a letter remembered from one of those must not leak into a
// restore.
TEST_F(PublishingStateTest, RestoreActsOnTheSelectedLetterWhateverConfirmationOpenedBefore)
{
    const QUuid live = addLetter({{"project_title", "Live"}});
    const QUuid archived = addLetter(
        {{"project_title", "Filed"}, {"public_state", "expired"}, {"archived_at", "2024-01-02T10:00:00Z"}});
    load();
    // Confirmations opened on the live letter, one cancelled and one left open.
    store->selectCredential(live);
    // The first confirmation is dismissed and the second is left open, so both a cancelled and a
    // pending one precede the restore. Each was opened on the live letter, which is where a
    // restore using the remembered letter would go.
    store->askToArchive();
    store->dismissConfirmations();
    store->askToRevoke();
    store->selectCredential(archived);
    run(store->setSelectedArchived(false, context()));
    EXPECT_FALSE(store->letters().error);
    // This looks at the service's rows and not at the store's list, so it shows what was really
    // written. QJsonObject::value gives Undefined, not Null, for a key that is absent, so a row
    // counts as not filed only if it holds archived_at as an explicit null. An id that matches no
    // row also gives false.
    const auto filed = [&](const QUuid &id) {
        for (const QJsonObject &row : documents->letters) {
            if (QUuid::fromString(row.value("id").toString()) == id)
                return !row.value("archived_at").isNull();
        }
        return false;
    };
    EXPECT_FALSE(filed(archived)) << "the selected letter is restored";
    EXPECT_FALSE(filed(live)) << "the letter of the earlier confirmation is untouched";
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(archived));
    EXPECT_EQ(store->letters().segment, LettersSegment::past) << "an expired letter restored is a past one";
}

// One letter is sent four times, and the key made for the first attempt is followed through them.
// It has to survive every result that does not prove the mail went out, so that the service can
// recognise a retry as the same send, and it goes away once the send is confirmed.
TEST_F(PublishingStateTest, SendingSettlesItsKey)
{
    QJsonObject facts{{"bearer_email", "ana@x.org"}};
    QJsonObject row = documents->letterRow(facts);
    documents->storeRenderedLetter(row);
    // The list takes a copy of the row, so anything the row is to hold must be in it before the
    // append. Rows put in or changed directly are followed by publish(), and only then does the
    // store load them.
    documents->letters.append(row);
    publish();
    load();
    const VerifyCredential letter = store->letters().credentials.first();
    const auto sendMatch = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-lor"));
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));

    // Dropped, and the letter cannot be read back: unclear, the key kept.
    const quint64 drop = standIn.addFault(sendMatch, localbackend::Fault::drop());
    // The fault is persistent so that the read back keeps failing until it is removed, however
    // many reads the send makes.
    const quint64 unread = standIn.addFault(letterRead, localbackend::Fault::status(500, "down", "text/plain").persistent());
    run(store->send(letter, context()));
    standIn.removeFault(drop);
    standIn.removeFault(unread);
    EXPECT_EQ(store->delivery().sendError, std::optional<QString>(QString::fromUtf8(PublishingState::kSendUnclearText)));
    // The key is asked for by tenant and letter through the class, not through this store object.
    // It is copied here because the later steps compare against it.
    const std::optional<QUuid> key = PublishingState::unsettledSendKey(tenant(), letter.id);
    ASSERT_TRUE(key);

    // Still being sent under that key: kept again.
    documents->sendsInProgress.insert(key->toString(QUuid::WithoutBraces).toLower());
    run(store->send(letter, context()));
    EXPECT_EQ(store->delivery().sendError, std::optional<QString>(QString::fromUtf8(PublishingState::kSendInProgressText)));
    EXPECT_EQ(PublishingState::unsettledSendKey(tenant(), letter.id), key);
    // If the key stayed in this set, the attempts below would be answered as still in progress as
    // well.
    documents->sendsInProgress.clear();

    // Dropped again, and read back without a delivery: not sent, said so, the key kept.
    const quint64 dropAgain = standIn.addFault(sendMatch, localbackend::Fault::drop());
    // This time the letter can be read back, which is the whole difference from the first attempt.
    // It shows no delivery, so the store can say the letter was not sent instead of leaving it
    // unclear.
    run(store->send(letter, context()));
    standIn.removeFault(dropAgain);
    EXPECT_EQ(store->delivery().sendError, std::optional<QString>(QString::fromUtf8(PublishingState::kSendNotSentText)));
    EXPECT_EQ(PublishingState::unsettledSendKey(tenant(), letter.id), key);

    // No fault is in place now, so this attempt succeeds. One accepted send after four presses,
    // under the key saved from the first, shows that none of the earlier presses mailed anything
    // and that no new key was made on the way.
    run(store->send(letter, context()));
    ASSERT_TRUE(store->delivery().sentNotice);
    EXPECT_TRUE(store->delivery().sentNotice->startsWith(QStringLiteral("Sent to ana@x.org from ")));
    EXPECT_FALSE(PublishingState::unsettledSendKey(tenant(), letter.id));
    EXPECT_EQ(documents->acceptedSends.size(), 1);
    EXPECT_TRUE(documents->acceptedSends.contains(key->toString(QUuid::WithoutBraces).toLower()))
        << "the retry went out under the key of the unclear send";
}

// The mail goes out but the store never hears of it, so a second press must find that out by
// reading the letter and not by mailing it twice. The proof is a delivery time later than the one
// the letter had before the send.
TEST_F(PublishingStateTest, ASendWhoseAnswerIsLostIsFoundByItsDelivery)
{
    QJsonObject row = documents->letterRow({{"bearer_email", "ana@x.org"}});
    documents->storeRenderedLetter(row);
    row.insert("delivered_at", "2026-12-01T09:00:00.000Z");
    row.insert("delivered_to", "old@x.org");
    documents->letters.append(row);
    publish();
    load();
    const VerifyCredential letter = store->letters().credentials.first();
    const auto sendMatch = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-lor"));
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));

    // Mailed, its answer lost and the read back failing: unclear.
    standIn.addFault(sendMatch, localbackend::Fault::applyThenDrop());
    const quint64 unread = standIn.addFault(letterRead, localbackend::Fault::status(500, "down", "text/plain").persistent());
    run(store->send(letter, context()));
    standIn.removeFault(unread);
    EXPECT_EQ(store->delivery().sendError, std::optional<QString>(QString::fromUtf8(PublishingState::kSendUnclearText)));
    // One send is accepted although the store has just called the result unclear: the service has
    // mailed the letter, and the desk does not know it yet.
    ASSERT_EQ(documents->acceptedSends.size(), 1);

    // Pressed again: the letter read back holds a delivery newer than the
    // one it had, so nothing goes out again and the notice names the
    // address the service recorded.
    const qsizetype sendsBefore = standIn.requestsUnder(QStringLiteral("/functions/v1/orvo-send-lor")).size();
    run(store->send(letter, context()));
    EXPECT_EQ(standIn.requestsUnder(QStringLiteral("/functions/v1/orvo-send-lor")).size(), sendsBefore);
    EXPECT_FALSE(store->delivery().sendError);
    ASSERT_TRUE(store->delivery().sentNotice);
    EXPECT_TRUE(store->delivery().sentNotice->startsWith(QStringLiteral("Sent to ana@x.org from ")))
        << store->delivery().sentNotice->toStdString();
    EXPECT_FALSE(PublishingState::unsettledSendKey(tenant(), letter.id));
    EXPECT_EQ(documents->acceptedSends.size(), 1);
}

// A send left unclear on the letter the operator reads, then the letters
// read again (the page's refresh, a withdrawal's read): a delivery newer than
// the one the letter had is that send's, so it is settled with no press (a
// withdrawn letter offers none), and one no newer leaves it unclear.
TEST_F(PublishingStateTest, AnUnclearSendIsSettledByTheLettersReadShowingItsDelivery)
{
    const auto sendMatch = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-lor"));
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    const QString unclear = QString::fromUtf8(PublishingState::kSendUnclearText);
    for (const bool mailed : {true, false}) {
        SCOPED_TRACE(mailed ? "mailed" : "not mailed");
        QJsonObject row = documents->letterRow({{"bearer_email", "ana@x.org"}});
        documents->storeRenderedLetter(row);
        // The list is replaced, not added to, so that first() below gives this round's letter.
        documents->letters = {row};
        publish();
        load();
        const VerifyCredential letter = store->letters().credentials.first();
        store->selectCredential(letter.id);
        // Both rounds look the same to the store at this point, a lost answer followed by a failed
        // read, and both must end in the unclear text. Only the load further down can separate
        // them.
        standIn.addFault(sendMatch, mailed ? localbackend::Fault::applyThenDrop() : localbackend::Fault::drop());
        const quint64 unread = standIn.addFault(letterRead, localbackend::Fault::status(500, "down", "text/plain").persistent());
        run(store->send(letter, context()));
        standIn.removeFault(unread);
        ASSERT_EQ(store->delivery().sendError, std::optional<QString>(unclear));

        // The count is taken before the load to show that settling is done by reading alone: the
        // load may not send the letter again in either round.
        const qsizetype sends = standIn.requestsUnder(QStringLiteral("/functions/v1/orvo-send-lor")).size();
        load();
        EXPECT_EQ(standIn.requestsUnder(QStringLiteral("/functions/v1/orvo-send-lor")).size(), sends);
        if (mailed) {
            EXPECT_FALSE(store->delivery().sendError);
            ASSERT_TRUE(store->delivery().sentNotice);
            EXPECT_TRUE(store->delivery().sentNotice->startsWith(QStringLiteral("Sent to ana@x.org from ")))
                << store->delivery().sentNotice->toStdString();
            EXPECT_FALSE(PublishingState::unsettledSendKey(tenant(), letter.id));
        } else {
            EXPECT_EQ(store->delivery().sendError, std::optional<QString>(unclear));
            EXPECT_FALSE(store->delivery().sentNotice);
            EXPECT_TRUE(PublishingState::unsettledSendKey(tenant(), letter.id)) << "the next press checks first";
        }
        EXPECT_EQ(documents->acceptedSends.size(), mailed ? 1 : 0);
        // The first round leaves one accepted send. Without this line the second round, which
        // mails nothing and expects 0, would count 1.
        documents->acceptedSends.clear();
    }
}

// An activation left unclear (its answer lost, the letter unread), then the
// letter sent: the send's notice stays through a later read that shows the
// letter held (the activation landing late, or a colleague's), whether the
// read the send made itself showed it held or not.
TEST_F(PublishingStateTest, ASendAfterAnUnclearActivationKeepsItsNoticeThroughALaterRead)
{
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    for (const bool applied : {true, false}) {
        SCOPED_TRACE(applied ? "the activation applied" : "the activation lost");
        // The bearer is given a member id because this letter is activated as well as sent:
        // not_a_linked_member is one of the refusals an activation can meet.
        QJsonObject row = documents->letterRow(
            {{"bearer_email", "ana@x.org"}, {"bearer_member_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
        documents->storeRenderedLetter(row);
        documents->letters = {row};
        publish();
        load();
        const VerifyCredential letter = store->letters().credentials.first();
        store->selectCredential(letter.id);
        // In the first round the service holds the letter after this and in the second it does
        // not, but the store sees only a lost answer in both.
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_activate_lor_holding")),
                         applied ? localbackend::Fault::applyThenDrop() : localbackend::Fault::drop());
        const quint64 unread = standIn.addFault(letterRead, localbackend::Fault::status(500, "down", "text/plain").persistent());
        run(store->activate(letter, context()));
        standIn.removeFault(unread);
        ASSERT_TRUE(store->delivery().activateError);
        // These two checks are the starting point of the case. If the activation were already
        // settled, a later read would have nothing left to settle and the notice would not be put
        // to the test.
        ASSERT_TRUE(store->delivery().activationUnsettled);

        // Reads work again, so the one this send makes shows the letter held in the first round
        // and not held in the second. In both, the error left by the activation must be gone once
        // the notice appears.
        run(store->send(*store->selectedCredential(), context()));
        ASSERT_TRUE(store->delivery().sentNotice);
        ASSERT_TRUE(store->delivery().sentNotice->startsWith(QStringLiteral("Sent to ana@x.org from ")))
            << store->delivery().sentNotice->toStdString();
        EXPECT_FALSE(store->delivery().activateError) << store->delivery().activateError.value_or(QString()).toStdString();
        // In the round where the activation was lost, this is what makes the letter held, after
        // the send has finished. In the other round the value is already true.
        documents->letters.first().insert("held_in_orvo_id", true);
        publish();
        load();
        // The later read must really have shown the letter held. Otherwise the notice staying in
        // place would say nothing about how such a read treats it.
        ASSERT_TRUE(store->selectedCredential() && store->selectedCredential()->heldInOrvoId);
        ASSERT_TRUE(store->delivery().sentNotice);
        EXPECT_TRUE(store->delivery().sentNotice->startsWith(QStringLiteral("Sent to ana@x.org from ")))
            << store->delivery().sentNotice->toStdString();
        EXPECT_FALSE(store->delivery().activateError) << store->delivery().activateError.value_or(QString()).toStdString();
    }
}

// The desk works from a copy of the letter that is older than what the service holds. A refused
// send has to bring the current letter into the list, and it must do so without touching a draft
// that is open in the composer.
TEST_F(PublishingStateTest, ASendRefusedForALetterAColleagueWithdrewShowsTheWithdrawal)
{
    QJsonObject row = documents->letterRow({{"bearer_email", "ana@x.org"}});
    documents->storeRenderedLetter(row);
    documents->letters.append(row);
    publish();
    load();
    const VerifyCredential letter = store->letters().credentials.first();
    store->selectCredential(letter.id);
    // The copy the desk holds allows sending, so nothing in it stands in the way of the send
    // below. The refusal comes from the withdrawal made after it was read.
    ASSERT_TRUE(letter.isSendable);
    store->openComposer(LORSheetMode::issue(), validDraft(QStringLiteral("Typed & kept")));

    // A colleague withdraws the letter after this desk read it.
    for (QJsonObject &held : documents->letters) {
        held.insert("status", "revoked");
        held.insert("public_state", "revoked");
        held.insert("revoked_at", "2026-12-01T09:00:00.000Z");
        held.insert("send_block_reason", "withdrawn");
        held.insert("is_sendable", false);
    }
    // There is deliberately no load after this publish(): the store is to learn of the withdrawal
    // through the send.
    publish();

    run(store->send(letter, context()));
    EXPECT_EQ(store->delivery().sendError, std::optional<QString>(QStringLiteral("This letter cannot be sent now.")));
    EXPECT_FALSE(store->delivery().sentNotice);
    EXPECT_TRUE(documents->acceptedSends.isEmpty());
    // A refusal is a definite answer, so no key is kept for a later press to settle. That is the
    // difference from a send whose answer is lost.
    EXPECT_FALSE(PublishingState::unsettledSendKey(tenant(), letter.id));
    ASSERT_TRUE(store->selectedCredential());
    EXPECT_EQ(store->selectedCredential()->publicState(), CredentialPublicState::revoked)
        << "the list shows what the service holds, not the letter as issued";
    EXPECT_FALSE(store->selectedCredential()->isSendable);
    EXPECT_EQ(store->composer().draft.bearerName, QStringLiteral("Typed & kept"));
}

TEST_F(PublishingStateTest, ASendWhileOneRunsAndAReadOnlySendGoNowhere)
{
    QJsonObject row = documents->letterRow({{"bearer_email", "ana@x.org"}});
    documents->storeRenderedLetter(row);
    documents->letters.append(row);
    publish();
    load();
    const VerifyCredential letter = store->letters().credentials.first();
    run(store->send(letter, context(true)));
    EXPECT_EQ(store->delivery().sendError, std::optional<QString>(QString::fromUtf8(PublishingState::kReadOnlyText)));
    const QString function = QStringLiteral("/functions/v1/orvo-send-lor");
    EXPECT_TRUE(standIn.requestsUnder(function).isEmpty());

    const quint64 hold = standIn.addFault(localbackend::RequestMatch::prefix(function), localbackend::Fault::suspend());
    // A QCoro task starts running when it is called, so the request leaves while the test still
    // holds the task. Using run() here would wait for an answer that is being held back.
    QCoro::Task<void> first = store->send(letter, context());
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->delivery().sending);
    run(store->send(letter, context()));
    EXPECT_EQ(standIn.requestsUnder(function).size(), 1) << "a second press while one runs sends nothing";
    // The fault goes before the release, so that the held request is let through and no further
    // one is caught.
    standIn.removeFault(hold);
    standIn.releaseSuspended();
    await(std::move(first), kStandInFinishes);
    EXPECT_FALSE(store->delivery().sending);
    EXPECT_EQ(documents->acceptedSends.size(), 1);
}

// A withdrawal, archive or deletion the service refuses says the refusal's
// reason by its code: a letter rule's, else the code's own sentence.
TEST_F(PublishingStateTest, ARefusedFilingSaysItsCodesReason)
{
    struct Case
    {
        const char *name;
        const char *procedure;
        const char *code;
        const char *message;
        // The press is kept as a function because calling it starts the work. It must not run
        // until its round has set up the refusal and selected the letter.
        std::function<QCoro::Task<void>()> press;
        QString text;
    };
    // Only the P0001 case finds its sentence through the message, letter_is_live. For 22023 and
    // PT409 the code decides, and "bad reason" and "changed" are not shown.
    const Case cases[] = {
        {"a withdrawal with a value refused", "orvo_verify_revoke_credential", "22023", "bad reason",
         [&] { return store->withdrawSelected(context()); },
         QStringLiteral("Check the required fields and choices, then save again.")},
        {"an archive of a live letter", "orvo_verify_archive_credential", "P0001", "letter_is_live",
         [&] { return store->setSelectedArchived(true, context()); },
         QStringLiteral("Only expired or withdrawn letters can be archived or deleted.")},
        {"a deletion whose record changed meanwhile", "orvo_verify_delete_credential", "PT409", "changed",
         [&] { return store->deleteSelected(context()); },
         QStringLiteral("Someone changed this record. Review the latest version before applying your changes.")},
    };
    const QUuid coats = addLetter({{"project_title", "Winter Coats"}});
    load();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.fail(QString::fromLatin1(c.procedure), QString::fromLatin1(c.code), QString::fromLatin1(c.message));
        store->selectCredential(coats);
        run(c.press());
        EXPECT_EQ(store->letters().error, std::optional<QString>(c.text));
        ASSERT_TRUE(store->selectedCredential());
        // The letter is still active after each refusal, so all three rounds can use the same one,
        // and the count after the loop confirms that the deletion removed nothing.
        EXPECT_EQ(store->selectedCredential()->publicState(), CredentialPublicState::active) << "nothing was filed";
    }
    EXPECT_EQ(documents->letters.size(), 1);
}

// Each flow has its own function that turns a failure into text. The flow's own rules come first,
// then the general sentence of a known code, then the not-saved text. The cases need no store:
// each builds an exception, hands it over and compares the sentence.
TEST(LetterErrorTexts, EachFlowReadsItsCodesInOrder)
{
    using namespace letter_error_texts;
    // The details of every error built here contain credential_revoked, a word the issue flow has
    // a sentence for. If details were read, the issue cases that expect some other text would show
    // it.
    const auto postgrest = [](const char *code, const char *message) {
        return std::make_exception_ptr(PostgrestError(400, QString::fromLatin1(code), QString::fromLatin1(message),
                                                      QStringLiteral("details name credential_revoked"), std::nullopt));
    };
    enum Flow { issue, filing, activation };
    struct Case
    {
        const char *name;
        Flow flow;
        std::exception_ptr failure;
        QString text;
    };
    // The word tovel_not_enabled shows how the rules follow each other. Sent in capitals to the
    // activation flow, it matches that flow's rule. Sent to the issue flow, it matches no rule
    // there, P0001 has no sentence of its own, and the result is the not-saved text.
    const Case cases[] = {
        // A plain RAISE names its word as the message: that word is the code.
        {"a raised word", issue, postgrest("P0001", "credential_revoked"),
         QStringLiteral("This letter has been revoked and can no longer be amended.")},
        {"upper case matches", activation, postgrest("P0001", "TOVEL_NOT_ENABLED"),
         QStringLiteral("This workspace cannot deliver letters into Orvo ID.")},
        // Words in a message are never searched for a code.
        {"a raised sentence holding a word", issue, postgrest("P0001", "credential_revoked credential_not_found"),
         QString::fromUtf8(WriteOutcome::kNotSavedText)},
        {"a constraint named in the message", issue,
         postgrest("22023", "duplicate key value violates uq_orvo_verify_recipients_tenant_email"),
         QStringLiteral("Check the required fields and choices, then save again.")},
        // No rule of the flow and no known code: the console's own sentence, never the server's words.
        {"another flow's code falls through", issue, postgrest("P0001", "Tovel_not_enabled"), QString::fromUtf8(WriteOutcome::kNotSavedText)},
        {"a unique violation", issue, postgrest("23505", "already there"),
         QStringLiteral("This bearer is already on file. Use the address on file for this name, or pick them from "
                        "the Directory.")},
        // A unique violation outside issuing: the code's own sentence.
        {"a unique violation when filing", filing, postgrest("23505", "already there"),
         QStringLiteral("That record already exists.")},
        {"the code field alone", filing, postgrest("letter_is_live", "refused"),
         QStringLiteral("Only expired or withdrawn letters can be archived or deleted.")},
        {"not found when filing", filing, postgrest("P0001", "credential_not_found"),
         QStringLiteral("That letter no longer exists.")},
        {"details are never read", filing, postgrest("P0001", "Nope"), QString::fromUtf8(WriteOutcome::kNotSavedText)},
        {"a service's own sentence", issue,
         std::make_exception_ptr(PublishingError(QStringLiteral("The bearer could not be resolved."))),
         QStringLiteral("The bearer could not be resolved.")},
        {"a service's own code", activation,
         std::make_exception_ptr(PublishingError(QStringLiteral("Refused."), 409, QStringLiteral("not_a_linked_member"))),
         QStringLiteral("This bearer is not a Directory-linked member, so the letter cannot be delivered into Orvo ID.")},
        {"an empty description", activation, postgrest("", ""), QString::fromUtf8(WriteOutcome::kNotSavedText)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever is neither issue nor filing is read as an activation, so a further value in
        // Flow needs its own branch here.
        const QString text = c.flow == issue    ? issueMessage(c.failure)
                             : c.flow == filing ? filingMessage(c.failure)
                                                : activationMessage(c.failure);
        EXPECT_EQ(text, c.text);
    }
}


// A letter's late answer (its render, send, activation or withdrawal) selects
// it again only while the operator has chosen no other letter since, and never
// clears the notice of the letter they look at now.
TEST_F(PublishingStateTest, ALateAnswerNeverReselectsOverTheOperatorsChoice)
{
    QJsonObject first = documents->letterRow(
        {{"bearer_email", "ana@x.org"}, {"project_title", "First"}, {"bearer_member_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    documents->storeRenderedLetter(first);
    documents->letters.append(first);
    QJsonObject second = documents->letterRow({{"bearer_email", "bo@x.org"}, {"project_title", "Second"}});
    documents->storeRenderedLetter(second);
    documents->letters.append(second);
    publish();
    const QUuid a = QUuid::fromString(first.value("id").toString());
    const QUuid b = QUuid::fromString(second.value("id").toString());
    // The letter is looked up each time because every round loads the list again. ADD_FAILURE
    // records the failure and carries on, since an ASSERT cannot be used in a function that
    // returns a value, so an empty letter is returned after it.
    const auto letter = [this](const QUuid &id) {
        for (const VerifyCredential &row : store->letters().credentials)
            if (row.id == id)
                return row;
        ADD_FAILURE() << "no letter";
        return VerifyCredential();
    };
    const QString send = QStringLiteral("/functions/v1/orvo-send-lor");
    struct Case
    {
        const char *name;
        // This is the request whose answer is held back while the operator moves to the other
        // letter.
        localbackend::RequestMatch held;
        std::function<QCoro::Task<void>()> start;
    };
    // The withdrawal has to come last. The rounds share the first letter, and once it is withdrawn
    // it could no longer be sent.
    const Case cases[] = {
        {"the send", localbackend::RequestMatch::prefix(send), [&] { return store->send(letter(a), context()); }},
        {"the activation", StandIn::rpcMatch(QStringLiteral("orvo_tovel_activate_lor_holding")),
         [&] { return store->activate(letter(a), context()); }},
        {"the withdrawal", StandIn::rpcMatch(QString::fromLatin1(PublishingState::kRevokeProcedure)), [&] {
             // The confirmation is opened while the first letter is still selected, which ties the
             // withdrawal to it before the selection changes.
             store->askToRevoke();
             return store->withdrawSelected(context());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load();
        // The previous round ended with the second letter selected, so the first one has to be
        // chosen again before its request starts.
        store->selectCredential(a);
        const quint64 hold = standIn.addFault(c.held, localbackend::Fault::suspend());
        QCoro::Task<void> late = c.start();
        ASSERT_TRUE(standIn.waitForSuspended());
        standIn.removeFault(hold);
        // The choice is made while the answer is still outstanding. Made any earlier or later, it
        // would not compete with the late answer.
        store->selectCredential(b);
        standIn.releaseSuspended();
        await(std::move(late), kStandInFinishes);
        EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(b));
        EXPECT_FALSE(store->delivery().sentNotice) << "no notice of the first letter over the second";
    }

    // A render that finishes late, after the operator sent another letter.
    load();
    const quint64 hold = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/render")),
                                          localbackend::Fault::suspend());
    store->openComposer(LORSheetMode::issue(), validDraft());
    // Submit finishes although the render request is being held, so there is no task to await for
    // the build. Its end is awaited further down through the composer's rendering flag.
    ASSERT_TRUE(run(store->submit(context(), LORSheetMode::issue())));
    ASSERT_TRUE(standIn.waitForSuspended());
    standIn.removeFault(hold);
    // Issuing selects the new letter, and that is the selection the operator then leaves for the
    // second letter. When the build finishes, it must not bring this one back.
    const std::optional<QUuid> issued = store->selectedCredentialId;
    ASSERT_TRUE(issued);
    store->selectCredential(b);
    run(store->send(letter(b), context()));
    ASSERT_TRUE(store->delivery().sentNotice);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !store->composer().rendering; }, kStandInFinishes));
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(b));
    EXPECT_TRUE(store->delivery().sentNotice) << "the second letter's notice stays";

    // Nothing selected meanwhile: the answer's letter is selected again.
    const quint64 again = standIn.addFault(localbackend::RequestMatch::prefix(send), localbackend::Fault::suspend());
    QCoro::Task<void> sending = store->send(letter(b), context());
    ASSERT_TRUE(standIn.waitForSuspended());
    standIn.removeFault(again);
    // Emptying the selection does not count as choosing another letter, so the late answer may
    // select its own letter again and show its notice.
    store->selectCredential(std::nullopt);
    standIn.releaseSuspended();
    await(std::move(sending), kStandInFinishes);
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(b));
    EXPECT_TRUE(store->delivery().sentNotice);
}

// A write that was made and whose reload of the list then fails: the page's
// line (where a withdrawal or an archive says it failed) stays clear, so a
// filing pressed meanwhile is not told as failed, and the write's own line
// says it was done.
TEST_F(PublishingStateTest, AMadeWriteWhoseReloadFailsIsNotToldAsFailed)
{
    // The row is added without a stored document, because the first case takes a pdf_path in the
    // row as proof that the build was made.
    QJsonObject row = documents->letterRow(
        {{"bearer_email", "ana@x.org"}, {"project_title", "Made"}, {"bearer_member_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    documents->letters.append(row);
    publish();
    const QUuid id = QUuid::fromString(row.value("id").toString());
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    // The row is read from the service, not from the store, whose reload is made to fail. If no
    // row has the id, an empty object comes back, and both checks on it then give false.
    const auto stored = [this, id]() -> QJsonObject {
        for (const QJsonObject &now : documents->letters)
            if (QUuid::fromString(now.value("id").toString()) == id)
                return now;
        return {};
    };
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>()> start;
        // A case holds the write to start, a check that the service carried it out, and the line
        // where that write reports its own failure.
        std::function<bool()> made;
        std::function<std::optional<QString>()> ownLine;
    };
    const Case cases[] = {
        {"the document built", [&] { return store->renderDocument(id, context()); },
         [&] { return stored().value("pdf_path").isString(); }, [&] { return store->composer().pdfError; }},
        {"the activation", [&] { return store->activate(*store->selectedCredential(), context()); },
         [&] { return stored().value("held_in_orvo_id").toBool(); }, [&] { return store->delivery().activateError; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load();
        store->selectCredential(id);
        ASSERT_TRUE(store->selectedCredential());
        // The fault is put in place after the load, so the store has its list and the read that
        // fails is the one following the write.
        const quint64 failing = standIn.addFault(letterRead, localbackend::Fault::status(500, R"({"message":"down"})"));
        run(c.start());
        standIn.removeFault(failing);
        // This is checked first because empty error lines mean what the test claims only if the
        // write was really made.
        ASSERT_TRUE(c.made());
        EXPECT_FALSE(store->letters().error) << store->letters().error.value_or(QString()).toStdString();
        EXPECT_FALSE(c.ownLine()) << c.ownLine().value_or(QString()).toStdString();
    }
}

// A build whose answer was lost, the letter changed after it was built and
// before the check read it (its document stale again): a letter carries no
// time of its build, so its check cannot tell this build from an older one
// or a colleague's. It is told as unclear, never as not built, and the
// retry under the same key builds it again.
TEST_F(PublishingStateTest, ABuildMadeThenStaleBeforeItsCheckIsToldUnclearAndBuiltAgain)
{
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    const auto render = localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/render"), QStringLiteral("POST"));
    const auto renders = [&] {
        const QList<localbackend::HttpRequest> log = standIn.requests();
        return std::count_if(log.cbegin(), log.cend(), [&](const localbackend::HttpRequest &r) { return render.matches(r); });
    };
    for (const bool builtBefore : {false, true}) {
        SCOPED_TRACE(builtBefore ? "an older document before" : "no document before");
        QJsonObject row = documents->letterRow({{"project_title", "Built"}});
        if (builtBefore) {
            // The older document is marked stale, so the letter needs a new build although it
            // already has a pdf_path. A check that looked only for that path would take the old
            // document for the new one.
            documents->storeRenderedLetter(row);
            row.insert("document_is_stale", true);
        }
        documents->letters.append(row);
        publish();
        const QUuid id = QUuid::fromString(row.value("id").toString());
        // A reference is returned so that the test can change the service's row in place. The
        // static empty object gives it something to refer to when no row has the id.
        const auto stored = [this, id]() -> QJsonObject & {
            for (QJsonObject &now : documents->letters)
                if (QUuid::fromString(now.value("id").toString()) == id)
                    return now;
            static QJsonObject none;
            return none;
        };
        load();
        store->selectCredential(id);
        const qsizetype rendersBefore = renders();
        const quint64 drop = standIn.addFault(render, localbackend::Fault::applyThenDrop());
        // The two faults work in sequence: the build is made and its answer lost, which leads the
        // store to read the letter, and that read is then held. This opens the gap in which the
        // letter can change.
        const quint64 hold = standIn.addFault(letterRead, localbackend::Fault::suspend());
        QCoro::Task<void> building = store->renderDocument(id, context());
        ASSERT_TRUE(standIn.waitForSuspended());
        standIn.removeFault(hold);
        standIn.removeFault(drop);
        ASSERT_TRUE(stored().value("pdf_path").isString()) << "the build was made";
        // The change and the publish() must come before the release, so that the held read is
        // answered with the stale row.
        stored().insert("document_is_stale", true);
        publish();
        standIn.releaseSuspended();
        await(std::move(building), kStandInFinishes);
        EXPECT_EQ(store->composer().pdfError, QString::fromUtf8(WriteOutcome::kUnclearText));

        run(store->renderDocument(id, context()));
        // The two builds added are the one whose answer was lost and the retry. A count of one
        // more would mean that the retry had settled for the document already there.
        EXPECT_EQ(renders(), rendersBefore + 2) << "the retry builds again";
        EXPECT_FALSE(stored().value("document_is_stale").toBool());
        EXPECT_FALSE(store->composer().pdfError) << store->composer().pdfError.value_or(QString()).toStdString();
    }
}

} // namespace
} // namespace orvo::test
