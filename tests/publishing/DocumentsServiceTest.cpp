#include "DocumentsServiceTestSupport.h"

#include "backend/BackendFailureText.h"
#include "directory/records/LegacyContact.h"
#include "editorial/EditorialFailure.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"
#include "platform/net/NetworkError.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetDietary.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/PublishingErrors.h"
#include "publishing/records/StationeryRecords.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

#include <functional>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Written in lower case here; the issue call is expected to send it in capitals.
const QUuid kRecipient = QUuid::fromString(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7"));

// A draft complete enough to be issued, with blanks placed on purpose: the project title has some
// to trim, while the signatory title and issue label hold nothing else.
LORDraft issuableDraft()
{
    LORDraft draft;
    draft.bearerName = QStringLiteral("Ana");
    draft.projectTitle = QStringLiteral(" Linen\n");
    draft.bodyText = QStringLiteral("Body");
    draft.signatoryName = QStringLiteral("Ed");
    draft.signatoryTitle = QStringLiteral("  ");
    draft.issueLabel = QStringLiteral(" ");
    // Late in the evening on purpose: west of UTC, 23:45 on 30 June is already 1 July in UTC, so a
    // day taken in UTC would show as the wrong date there.
    draft.validUntil = QDateTime(QDate(2026, 6, 30), QTime(23, 45), Qt::LocalTime);
    return draft;
}

TEST_F(DocumentsServiceTest, IssuingSendsOnlyWhatIsFilledAndListsTheLetter)
{
    const IssueCredentialResult issued = run(service->issueCredential(kRecipient, issuableDraft()));
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_verify_issue_credential"));
    ASSERT_EQ(calls.size(), 1);
    // keys() is sorted, so the whole list can be compared. The blank signatory title and issue
    // label are missing from it, while p_addressee_mode and p_write_holding are sent although the
    // draft above never sets them.
    EXPECT_EQ(calls.first().keys(), (QStringList{"p_addressee_mode", "p_body_text", "p_project_title", "p_recipient_id",
                                                 "p_signatory_name", "p_valid_until", "p_write_holding"}));
    EXPECT_EQ(calls.first().value("p_recipient_id"), QJsonValue("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
    EXPECT_EQ(calls.first().value("p_project_title"), QJsonValue("Linen"));
    EXPECT_EQ(calls.first().value("p_valid_until"), QJsonValue("2026-06-30")) << "the local day, not the UTC one";

    const QList<VerifyCredential> letters = run(service->loadCredentials(tenant()));
    ASSERT_EQ(letters.size(), 1);
    // The id in the procedure's answer must be the one the list read shows, which ties the two
    // calls together.
    EXPECT_EQ(letters.first().id, issued.credentialId);
    // The filter by workspace is part of the request, with the id in capitals, so other
    // workspaces' rows are not asked for.
    const QString query = QString::fromUtf8(standIn.requestsTo(QStringLiteral("/rest/v1/orvo_verify_credential_read"))
                                                .first()
                                                .target);
    EXPECT_TRUE(query.contains(QStringLiteral("tenant_id=eq.6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61"))) << query.toStdString();

    run(service->updateCredential(issued.credentialId, kRecipient, issuableDraft()));
    // An update takes the same draft but leaves this argument out; it belongs to issuing alone.
    EXPECT_FALSE(standIn.callsOf(QStringLiteral("orvo_verify_update_credential")).first().contains("p_write_holding"));
    // Only a letter that is no longer live may be filed.
    documents->letters.first().insert("public_state", "revoked");
    publish();
    run(service->setCredentialArchived(issued.credentialId, true));
    EXPECT_EQ(run(service->loadCredentials(tenant())).first().segment(), LettersSegment::archived);
    // Taking the letter out of the archive brings back the segment its public state gives, here
    // past because it is revoked.
    run(service->setCredentialArchived(issued.credentialId, false));
    EXPECT_EQ(run(service->loadCredentials(tenant())).first().segment(), LettersSegment::past)
        << "restored, a withdrawn letter is a past one";
}

TEST_F(DocumentsServiceTest, AnIssueAnsweringNoRowFails)
{
    // A procedure that succeeds without returning a row leaves no letter id to hand back, so it
    // must count as a failure.
    standIn.answer(QStringLiteral("orvo_verify_issue_credential"), QJsonArray());
    const std::optional<PublishingError> error =
        runExpecting<PublishingError>(service->issueCredential(kRecipient, issuableDraft()));
    // The error comes back as an optional, so it must be checked fatally before it is
    // dereferenced.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("The letter could not be issued."));
}

// A procedure's own "no" keeps the code it names, beside it or inside its
// error object: the operator reads that code's sentence, or the console's
// own for a code nobody knows or none.
TEST_F(DocumentsServiceTest, EveryProcedureRefusedInItsAnswerKeepsTheCodeItNamed)
{
    using Call = std::function<std::optional<PublishingChangeRefusedError>()>;
    // Need not match any record, since every procedure below is given a scripted answer.
    const QUuid id = QUuid::createUuid();
    // Pairs a procedure with the service call that uses it. Call has one return type, so methods
    // whose tasks yield different results can sit in one table. The lambdas capture by reference
    // and are run inside this test.
    const struct
    {
        const char *procedure;
        Call call;
    } calls[] = {
        {"orvo_verify_issue_credential",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->issueCredential(kRecipient, issuableDraft())); }},
        {"orvo_verify_update_credential",
         [&] {
             return runExpecting<PublishingChangeRefusedError>(service->updateCredential(id, kRecipient, issuableDraft()));
         }},
        {"orvo_verify_archive_credential",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->setCredentialArchived(id, true)); }},
        {"orvo_verify_delete_credential",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->deleteCredential(id)); }},
        {"orvo_tovel_activate_lor_holding",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->activateHolding(id)); }},
        {"orvo_verify_activate_call_sheet",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->activateCallSheet(id)); }},
        {"orvo_verify_cancel_call_sheet",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->cancelCallSheet(id, std::nullopt)); }},
        {"orvo_verify_remove_call_sheet_recipient",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->removeCallSheetRecipient(id)); }},
        {"orvo_verify_set_letterhead_footer",
         [&] { return runExpecting<PublishingChangeRefusedError>(service->setLetterheadFooter(QStringLiteral("Milan"))); }},
    };
    const QString notSaved = QString::fromUtf8(WriteOutcome::kNotSavedText);
    // The code is kept as the service named it, while the sentence depends on whether the console
    // knows it: 42501 reads as access denied, but letter_locked stays in code() and shows the
    // general not-saved text. A bare false has no code, so code() is empty. "row lock x" and "No."
    // never reach the operator.
    const struct
    {
        const char *name;
        QJsonValue answer;
        QString code;
        QString shown;
    } answers[] = {
        {"success false with a known code", QJsonObject{{"success", false}, {"code", "42501"}}, QStringLiteral("42501"),
         QString::fromUtf8(backend_failure_text::kAccessDenied)},
        {"an error object's code", QJsonObject{{"error", QJsonObject{{"code", "55000"}, {"message", "row lock x"}}}},
         QStringLiteral("55000"), *backend_failure_text::forCode(QStringLiteral("55000"))},
        {"a code beside the error's words", QJsonObject{{"error", "No."}, {"code", "PT409"}}, QStringLiteral("PT409"),
         *backend_failure_text::forCode(QStringLiteral("PT409"))},
        {"a code of the procedure's own", QJsonObject{{"success", false}, {"code", "letter_locked"}},
         QStringLiteral("letter_locked"), notSaved},
        {"a bare false", false, QString(), notSaved},
    };
    // Nine procedures times five answers give 45 combinations, so a method that reads its answer
    // in a way of its own shows up by name.
    for (const auto &c : calls) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(c.procedure) + ": " + a.name);
            standIn.answer(QString::fromLatin1(c.procedure), a.answer);
            const std::optional<PublishingChangeRefusedError> refused = c.call();
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(refused->code(), a.code);
            // The refusal is wrapped as an exception again, because the outcome is worked out from
            // an exception pointer. This checks the sentence along with the error's fields.
            const WriteOutcome outcome = WriteOutcome::ofFailure(std::make_exception_ptr(*refused));
            EXPECT_EQ(outcome.kind(), WriteOutcome::Kind::refused);
            EXPECT_EQ(outcome.message(), a.shown);
        }
    }
}

TEST_F(DocumentsServiceTest, TheLetterListIsPagedPastTheAnswerCap)
{
    // Three more than the cap of 1000 used in the paging table, so one answer cannot hold them
    // all.
    for (int i = 0; i < 1003; ++i)
        documents->letters.append(documents->letterRow({{"project_title", QStringLiteral("Story %1").arg(i)}}));
    // A letter of another workspace: if the filter were lost, the count would be 1004.
    documents->letters.append(documents->letterRow({{"tenant_id", "11111111-1111-4111-8111-111111111111"}}));
    publish();
    const QList<VerifyCredential> letters = run(service->loadCredentials(tenant()));
    EXPECT_EQ(letters.size(), 1003);
    // The count alone could hide one letter read twice and another missed, so distinct ids are
    // counted too.
    QSet<QUuid> ids;
    for (const VerifyCredential &letter : letters)
        ids.insert(letter.id);
    EXPECT_EQ(ids.size(), 1003) << "no row twice across the pages";
}

TEST_F(DocumentsServiceTest, StationeryReadsAndWrites)
{
    // A workspace with nothing set reads as default stationery.
    EXPECT_EQ(run(service->loadStationery(tenant())), LORStationery());
    // A workspace that cannot be read is an error, so it is not mistaken for one with empty
    // stationery.
    EXPECT_TRUE(runExpecting<StationeryReadError>(service->loadStationery(QUuid::createUuid())));

    // The bytes are judged before anything is sent, so the storage service sees no request for a
    // GIF.
    const std::optional<PublishingError> notImage =
        runExpecting<PublishingError>(service->uploadSignature(tenant(), QByteArrayLiteral("GIF89a....")));
    ASSERT_TRUE(notImage);
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/storage/v1")).isEmpty());
    // The PNG signature followed by filler: the upload check is satisfied by the opening bytes and
    // does not need a whole image.
    const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n") + QByteArray(16, 'x');
    EXPECT_TRUE(runExpecting<StorageError>(service->uploadSignature(QUuid::createUuid(), png)))
        << "another workspace's folder is refused by the bucket";
    // The path is recorded after the upload succeeds. Done the other way round, a refused upload
    // would leave the stationery pointing at a file that is not there.
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_set_signature")).isEmpty());
    const QString path = run(service->uploadSignature(tenant(), png));
    // The folder is the workspace id in lower case, unlike the capitals used in procedure
    // arguments.
    EXPECT_EQ(path, QStringLiteral("tenants/6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61/signature.png"));
    EXPECT_EQ(run(service->loadStationery(tenant())).signaturePath, path);
    run(service->clearSignature());
    // Clearing uses the same procedure with a null path, so the last call is read here; an earlier
    // one is the upload's.
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_set_signature")).last().value("p_path").isNull());

    // A case has either a confirmation or a failure text. The service's own message wins when
    // there is one, and an empty answer counts as a failure, not as saved.
    const struct {
        QJsonValue answer;
        std::optional<QString> confirmation;
        QString failure;
    } senders[] = {
        {QJsonArray{QJsonObject{{"success", true}}}, QStringLiteral("Saved."), {}},
        {QJsonArray{QJsonObject{{"success", false}}}, std::nullopt, QStringLiteral("The sending address could not be saved.")},
        {QJsonArray{QJsonObject{{"success", false}, {"message", "Use your domain."}}}, std::nullopt,
         QStringLiteral("Use your domain.")},
        {QJsonArray(), std::nullopt, QStringLiteral("The sending address could not be saved.")},
    };
    for (const auto &c : senders) {
        standIn.answer(QStringLiteral("orvo_verify_set_lor_sender"), c.answer);
        if (c.confirmation) {
            EXPECT_EQ(run(service->setLetterSender(QStringLiteral("desk@studio.test"))), *c.confirmation);
            continue;
        }
        const std::optional<PublishingError> error =
            runExpecting<PublishingError>(service->setLetterSender(QStringLiteral("desk@studio.test")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), c.failure);
    }
}

TEST_F(DocumentsServiceTest, WorkspaceChecksAnswerTheServersBooleans)
{
    EXPECT_TRUE(run(service->canIssueLetters(tenant())));
    // Read by the checks below as well, so verify stays off for the rest of this test.
    documents->verifyEnabled = false;
    EXPECT_FALSE(run(service->isDocumentServiceEnabled(tenant(), QStringLiteral("verify"))));
    // Compares the whole argument object, which rules out extra arguments as well as wrong ones.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_document_service_enabled")).first(),
              (QJsonObject{{"p_tenant", "6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61"}, {"p_service", "verify"}}));
    // Null is not taken for "no": without a real boolean the check fails as unreadable instead of
    // answering false.
    standIn.answer(QStringLiteral("orvo_verify_can_author_sheet"), QJsonValue::Null);
    EXPECT_TRUE(runExpecting<JsonError>(service->canAuthorCallSheets(tenant())));
    // The two services are read separately, so verify being off does not turn sheets off.
    const DocumentServices services = run(service->loadDocumentServices());
    EXPECT_FALSE(services.verifyEnabled);
    EXPECT_TRUE(services.sheetsEnabled);
}

TEST_F(DocumentsServiceTest, TheContactListLeavesOutABlankQuery)
{
    standIn.answer(QStringLiteral("orvo_tovel_list_legacy_contacts"), QJsonArray());
    EXPECT_TRUE(run(service->listLegacyContacts(QStringLiteral("   "), 25)).isEmpty());
    // The blanks are trimmed away and the search argument is then left out, not sent as an empty
    // string; comparing the whole object proves it.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_list_legacy_contacts")).first(),
              (QJsonObject{{"p_archived", false}, {"p_limit", 25}}));
}

class DocumentsRendererTest : public DocumentsServiceTest
{
protected:
    QByteArray previewOnce() { return run(service->previewCredential(issuableDraft(), std::nullopt)); }
};

// Previews and the render of a stored letter are compared in one test, since they send different
// headers to the same renderer.
TEST_F(DocumentsRendererTest, ALoopbackPairRendersWithTheSessionAndNoStore)
{
    const QByteArray pdf = previewOnce();
    EXPECT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(20).toStdString();
    ASSERT_EQ(documents->renderRequests.size(), 1);
    // The key is absent altogether, not sent as null.
    EXPECT_FALSE(documents->renderRequests.first().contains("issuedOn"));
    const localbackend::HttpRequest sent = standIn.requestsTo(QStringLiteral("/api/verify/preview")).first();
    EXPECT_EQ(sent.header("Cache-Control"), QByteArray("no-store"));
    EXPECT_TRUE(sent.header("Authorization").startsWith("Bearer "));
    // The renderer gets the operator's session but not the API key, which is not its business to
    // hold.
    EXPECT_FALSE(sent.hasHeader("apikey"));

    EXPECT_TRUE(run(service->previewCallSheet(sampleCallSheet(), QStringLiteral("draft"), 0, std::nullopt))
                    .startsWith("%PDF-"));
    // No footer was given, so the key is left out; the next call gives one and it is passed on as
    // written.
    EXPECT_FALSE(documents->renderRequests.last().contains("letterheadFooter"));
    run(service->previewCallSheet(sampleCallSheet(), QStringLiteral("draft"), 0, QStringLiteral("Footer")));
    EXPECT_EQ(documents->renderRequests.last().value("letterheadFooter"), QJsonValue("Footer"));
    EXPECT_EQ(documents->renderRequests.last().value("publicState"), QJsonValue("draft"));

    // The letter has an email so that, once rendered, nothing else stands in the way of sending
    // it, as the last check expects.
    documents->letters.append(documents->letterRow({{"bearer_email", "ana@example.test"}}));
    publish();
    run(service->renderCredential(QUuid::fromString(documents->letters.first().value("id").toString())));
    // no-store is for previews; the render of a stored letter leaves caching unsaid.
    EXPECT_FALSE(standIn.requestsTo(QStringLiteral("/api/verify/render")).first().hasHeader("Cache-Control"));
    EXPECT_TRUE(run(service->loadCredentials(tenant())).first().isSendable);
}

TEST_F(DocumentsRendererTest, RefusesARemoteRendererForALocalApiAndBadBases)
{
    const struct {
        const char *base;
        const char *message;
    } cases[] = {
        {"https://renderer.example.org/", "A release build does not render documents for a local API."},
        {"http://127.0.0.1/", "The document address could not be built."},
        {"not a url", "The document address could not be built."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.base);
        // Building the service with such a base succeeds; the refusal comes when a document is
        // asked for.
        const PublishingService refusing(connection(QUrl(QString::fromLatin1(c.base))));
        const std::optional<PublishingError> error =
            runExpecting<PublishingError>(refusing.previewCredential(issuableDraft(), std::nullopt));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/api/verify")).isEmpty());

    // The base's own path is kept in front. Plain relative resolution against /site would replace
    // that last segment and lose it.
    const PublishingService withPath(connection(QUrl(standIn.baseUrl().toString() + QStringLiteral("/site"))));
    EXPECT_EQ(withPath.rendererURL(QStringLiteral("api/verify/render")).path(), QStringLiteral("/site/api/verify/render"));
}

TEST_F(DocumentsRendererTest, AnswersBecomeTheirSentences)
{
    using Answer = localbackend::DocumentsStandIn::RendererAnswer;
    // The shared tail of both redirect sentences; it opens with the full stop that closes "The
    // renderer moved to" and its address.
    const QString moved = QStringLiteral(". ") + QString::fromUtf8("Point Tovel at the canonical host \u2014 following "
                                                                   "the redirect would drop the session.");
    // Words in the answer's error field win, then a default that depends on the call:
    // preview_failed or render_failed. A 429 to a preview has its own text, while the letter
    // render shows "slow down". When error is an object its code is kept but its words are not
    // shown, so "policy" becomes render_failed. A 200 that says success false is still a failure
    // and reports 200 as its code.
    const struct {
        const char *name;
        Answer answer;
        // Chooses the call: true renders a stored letter, false previews a draft.
        bool letterRender;
        QString message;
        int code;
        // Empty by default, for the cases whose answer names no code.
        QString serviceCode = {};
    } cases[] = {
        {"302 with a location", {302, "https://elsewhere.example.org/x", {}}, false,
         QStringLiteral("The renderer moved to https://elsewhere.example.org/x") + moved, 302},
        {"302 without", {302, {}, {}}, true, QStringLiteral("The renderer moved to another address") + moved, 302},
        {"429 to a preview", {429, {}, {}}, false,
         QStringLiteral("The preview is catching up. Wait a moment and it will rebuild."), 429},
        {"429 to the letter render", {429, {}, R"({"error":"slow down"})"}, true, QStringLiteral("slow down"), 429},
        {"500 with an error text", {500, {}, R"({"error":"layout failed"})"}, false, QStringLiteral("layout failed"), 500},
        {"500 empty to a preview", {500, {}, {}}, false, QStringLiteral("preview_failed"), 500},
        {"500 empty to the render", {500, {}, {}}, true, QStringLiteral("render_failed"), 500},
        // A refusal's code is kept to say why by, wherever the answer puts it.
        {"400 with a code and no error", {400, {}, R"({"code":"22023","message":"Refused."})"}, true,
         QStringLiteral("render_failed"), 400, QStringLiteral("22023")},
        {"413 with words and a code", {413, {}, R"({"error":"Too long.","code":"document_too_large"})"}, false,
         QStringLiteral("Too long."), 413, QStringLiteral("document_too_large")},
        {"403 with an error object", {403, {}, R"({"error":{"code":"42501","message":"policy"}})"}, true,
         QStringLiteral("render_failed"), 403, QStringLiteral("42501")},
        {"200 that says no with a code", {200, {}, R"({"success":false,"code":"55000"})"}, true,
         QStringLiteral("render_failed"), 200, QStringLiteral("55000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Queued just before the call it is meant for, one answer to one call.
        documents->rendererPlans.push_back(c.answer);
        const std::optional<PublishingError> error =
            c.letterRender ? runExpecting<PublishingError>(service->renderCredential(QUuid::createUuid()))
                           : runExpecting<PublishingError>(service->previewCredential(issuableDraft(), std::nullopt));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), c.message);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->serviceCode(), c.serviceCode);
    }
    EXPECT_TRUE(standIn.requestsTo(QStringLiteral("/elsewhere")).isEmpty());
    // The catering PDF has a sentence of its own for an empty failure, where the letter calls give
    // preview_failed or render_failed.
    documents->rendererPlans.push_back({500, {}, {}});
    const std::optional<PublishingError> pdf = runExpecting<PublishingError>(service->cateringPDF(QUuid::createUuid()));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->description(), QStringLiteral("The PDF could not be built."));
}

TEST_F(DocumentsRendererTest, ADroppedConnectionPassesOnAsATransportFailure)
{
    // The fault covers all the renderer's paths, so it does not matter which document is asked
    // for.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify")), localbackend::Fault::drop());
    // Expected by type: with no answer at all there are no words or status to make a
    // PublishingError from.
    EXPECT_TRUE(runExpecting<TransportError>(service->renderCallSheet(QUuid::createUuid())));
}

TEST_F(DocumentsRendererTest, NoSessionSendsNothing)
{
    // Copies a working connection and changes the session alone, so the missing session is the one
    // possible cause of the failure.
    PublishingService::Connection signedOut = connection(standIn.baseUrl());
    signedOut.sessionToken = []() -> QCoro::Task<QString> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // exception is then kept in the returned task and surfaces where it is awaited, as a real
        // session lookup's would.
        throw AuthSessionMissingError();
        co_return QString();
    };
    // The temporary service lives until the end of the full expression, which covers the whole run
    // of the task.
    EXPECT_TRUE(runExpecting<AuthSessionMissingError>(PublishingService(signedOut).renderCallSheet(QUuid::createUuid())));
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/api/verify")).isEmpty());
}

TEST_F(DocumentsServiceTest, SendOutcomes)
{
    const QString function = QString::fromLatin1(PublishingService::kSendFunction);
    // code is optional so that "no code given" can be told from an empty one, and refusalStatus is
    // the HTTP status even when that is 200.
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        std::optional<QString> code;
        int refusalStatus;
        QString message;
    };
    // A refusal takes its words from the error text, then from the sentence for a known code, then
    // from the general one. "Busy." is shown as it came; the code "x" has no words and no known
    // sentence, so the general text is used. A body that is not JSON still gives a refusal, with
    // the status 500 and no code.
    const Case cases[] = {
        {"2xx success false", 200, R"({"success":false})", std::nullopt, 200, QStringLiteral("The letter could not be sent.")},
        {"409 with code", 409, R"({"success":false,"code":"send_in_progress","error":"Busy."})",
         QStringLiteral("send_in_progress"), 409, QStringLiteral("Busy.")},
        // A refusal keeps its code whatever else its body holds or lacks.
        {"409 without success", 409, R"({"code":"send_in_progress","error":"Busy."})",
         QStringLiteral("send_in_progress"), 409, QStringLiteral("Busy.")},
        {"409 with a code but no error", 409, R"({"success":false,"code":"x"})", QStringLiteral("x"), 409,
         QStringLiteral("The letter could not be sent.")},
        // No text of its own: the console's sentence for its code says why, never the object's words.
        {"409 with an error object", 409, R"({"error":{"code":"sender_domain_unverified","message":"No."}})",
         QStringLiteral("sender_domain_unverified"), 409,
         backend_failure_text::forCode(QStringLiteral("sender_domain_unverified")).value_or(QString())},
        {"500 html", 500, "<html>oops</html>", std::nullopt, 500, QStringLiteral("The letter could not be sent.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case is captured by copy, because the function stays set after this round of the
        // loop has ended.
        standIn.functions().setFunction(function, [c](const localbackend::FunctionCall &) {
            return localbackend::HttpResponse::text(c.status, c.body, "application/json");
        });
        const std::optional<LetterSendRefusal> refusal =
            runExpecting<LetterSendRefusal>(service->sendCredential(QUuid::createUuid(), QUuid::createUuid()));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->code(), c.code);
        EXPECT_EQ(refusal->status(), c.refusalStatus);
        EXPECT_EQ(refusal->message(), c.message);
    }
    standIn.functions().setFunction(function, [](const localbackend::FunctionCall &) {
        // Neither success nor refusal is stated. The letter may have gone out, so reporting a
        // refusal here could lead to a second send.
        return localbackend::HttpResponse::json(200, QJsonObject{{"queued", true}});
    });
    EXPECT_TRUE(runExpecting<JsonError>(service->sendCredential(QUuid::createUuid(), QUuid::createUuid())))
        << "a 2xx without success is an unknown outcome, not a refusal";
    standIn.functions().setFunction(function, [](const localbackend::FunctionCall &) {
        return localbackend::HttpResponse::json(200, QJsonObject{{"success", true}});
    });
    const LetterDelivery delivery = run(service->sendCredential(QUuid::createUuid(), QUuid::createUuid()));
    // The addresses are optional in a success; when they are missing the delivery has empty texts
    // and is not treated as a failure.
    EXPECT_TRUE(delivery.email.isEmpty());
    EXPECT_TRUE(delivery.from.isEmpty());
}

// A refused call-sheet send keeps the code its answer carries (beside the
// error or inside its object, refused with a 200 or an HTTP error) and says
// why: the console's sentence for a code it knows, else the service's own
// words, else that it could not be sent.
TEST_F(DocumentsServiceTest, ACallSheetSendRefusalKeepsItsCodeAndSaysWhy)
{
    const QString function = QString::fromLatin1(PublishingService::kCallSheetSendFunction);
    const QString domain = backend_failure_text::forCode(QStringLiteral("sender_domain_unverified")).value_or(QString());
    // Without this check a missing sentence would make the expected text empty, and the cases
    // using it would no longer prove that a reason is shown.
    ASSERT_FALSE(domain.isEmpty());
    const QString fallback = QStringLiteral("The call sheet could not be sent.");
    // An answer is a refusal through its error or code even when success is missing, as in the
    // first three cases. A known code's sentence goes before the service's "No.", while the
    // unknown mail_refused lets "Mailbox full" through. Words are passed on unescaped, ampersand
    // included, and an empty object on a 400 gives the general text.
    const struct
    {
        const char *name;
        int status;
        QByteArray body;
        std::optional<QString> code;
        QString said;
    } cases[] = {
        {"code beside the error", 200, R"({"code":"sender_domain_unverified","error":"No."})",
         QStringLiteral("sender_domain_unverified"), domain},
        {"code inside the error object", 200, R"({"error":{"code":"sender_domain_unverified","message":"No."}})",
         QStringLiteral("sender_domain_unverified"), domain},
        {"no code", 200, R"({"error":"Mailbox full & closed"})", std::nullopt, QStringLiteral("Mailbox full & closed")},
        {"success false, a code", 200, R"({"success":false,"code":"sender_domain_unverified"})",
         QStringLiteral("sender_domain_unverified"), domain},
        {"an unknown code and words", 200, R"({"success":false,"code":"mail_refused","error":"Mailbox full"})",
         QStringLiteral("mail_refused"), QStringLiteral("Mailbox full")},
        {"success false, nothing said", 200, R"({"success":false})", std::nullopt, fallback},
        {"HTTP error, a code", 400, R"({"error":{"code":"sender_domain_unverified"}})",
         QStringLiteral("sender_domain_unverified"), domain},
        {"HTTP error, words", 422, R"({"error":"Not your sheet"})", std::nullopt, QStringLiteral("Not your sheet")},
        {"HTTP error, nothing said", 400, R"({})", std::nullopt, fallback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.functions().setFunction(function, [c](const localbackend::FunctionCall &) {
            return localbackend::HttpResponse::text(c.status, c.body, "application/json");
        });
        // A new sheet id and send key for each case, so no case can be taken for a retry of
        // another.
        CallSheetSendRequest request;
        request.callSheetId = QUuid::createUuid();
        request.audience = QStringLiteral("all");
        request.changeKind = QStringLiteral("live");
        request.sendKey = QUuid::createUuid();
        const std::optional<LetterSendRefusal> refusal = runExpecting<LetterSendRefusal>(service->sendCallSheet(request));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->code(), c.code);
        // The HTTP status is kept as it came, so a refusal inside a 200 reports 200.
        EXPECT_EQ(refusal->status(), c.status);
        EXPECT_EQ(refusal->message(), c.said);
    }
}

TEST_F(DocumentsServiceTest, TheStandInSendsOnceAKeyAndDocumentsDownload)
{
    QJsonObject letter = documents->letterRow({{"bearer_email", "ana@example.test"}});
    // Must come before the append: the list takes a copy, so a document path written into letter
    // afterwards would not reach the stored row.
    documents->storeRenderedLetter(letter);
    documents->letters.append(letter);
    publish();
    const VerifyCredential stored = run(service->loadCredentials(tenant())).first();
    // One key for both sends. The first is accepted, and the second must be refused by the key,
    // not sent again.
    const QUuid key = QUuid::createUuid();
    EXPECT_EQ(run(service->sendCredential(stored.id, key)).email, QStringLiteral("ana@example.test"));
    const std::optional<LetterSendRefusal> again = runExpecting<LetterSendRefusal>(service->sendCredential(stored.id, key));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code(), QStringLiteral("send_already_accepted"));

    EXPECT_TRUE(run(service->documentData(*stored.pdfPath)).startsWith("%PDF-"));
    // The address for opening a document carries its permission in the query, so it is more than
    // the stored path.
    const QUrl signedUrl = run(service->documentURL(*stored.pdfPath));
    EXPECT_TRUE(signedUrl.query().contains(QStringLiteral("token=")));
    // Two failures are accepted for a missing file, depending on whether signing or the download
    // turns it down. Any other exception type would fail the test, as would a document.
    try {
        run(service->documentData(QStringLiteral("tenants/none/letters/missing.pdf")));
        ADD_FAILURE() << "a missing document opened";
    } catch (const PublishingError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("The document could not be opened."));
    } catch (const StorageError &) {
        // Refused when signing: the storage client's failure, passed on.
    }
}

TEST_F(DocumentsServiceTest, AStoredDocumentOpensOnlyAsABoundedPdfAtItsOwnAddress)
{
    QJsonObject letter = documents->letterRow({{"bearer_email", "ana@example.test"}});
    documents->storeRenderedLetter(letter);
    documents->letters.append(letter);
    publish();
    // Copied out of the list at once, since the list is a temporary that ends with this statement.
    const QString path = *run(service->loadCredentials(tenant())).first().pdfPath;
    // Where a followed redirect would land: the document itself, as a PDF.
    const QByteArray here = run(service->documentURL(path)).toString(QUrl::FullyEncoded).toUtf8();
    const QString unopened = QStringLiteral("The document could not be opened.");
    struct Case
    {
        const char *name;
        localbackend::HttpResponse answer;
        QString text;
    };
    // The redirect points at a good document, so following it would open one and fail the case.
    // The HTML comes with status 200 and must be caught by its bytes. The last body is five bytes
    // past the cap, the length of "%PDF-", and is otherwise acceptable, so size alone decides.
    const Case cases[] = {
        {"a redirect", localbackend::HttpResponse::empty(302).setHeader("Location", here), unopened},
        {"bytes that are no PDF", localbackend::HttpResponse::text(200, "<html>moved</html>", "text/html"), unopened},
        {"a PDF past the cap",
         localbackend::HttpResponse::text(200, "%PDF-" + QByteArray(PublishingService::kStoredDocumentMaxBytes, 'x'),
                                          "application/pdf"),
         QStringLiteral("The document is too large to open.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Limited to GET, so a request with another method under the same path is left alone and
        // the download itself gets the scripted answer.
        const quint64 fault = standIn.addFault(
            localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/sign/"), QStringLiteral("GET")),
            localbackend::Fault::respond(c.answer));
        const std::optional<PublishingError> refused = runExpecting<PublishingError>(service->documentData(path));
        // Removed before the fatal check, which would leave the test at once; in the next round
        // two faults would otherwise match the same request.
        standIn.removeFault(fault);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->description(), c.text);
    }
    // With the fault gone the same path opens, so the refusals came from the answers and not from
    // the stored letter.
    EXPECT_TRUE(run(service->documentData(path)).startsWith("%PDF-"));
}

// An answer whose connection closes before the length it stated is no
// answer: a stored PDF cut after its first bytes never opens as the
// document, and a cut renderer answer is a transport failure, not its words.
TEST_F(DocumentsServiceTest, AnAnswerCutShortOfItsLengthIsATransportFailure)
{
    QJsonObject letter = documents->letterRow({{"bearer_email", "ana@example.test"}});
    documents->storeRenderedLetter(letter);
    documents->letters.append(letter);
    publish();
    const QString path = *run(service->loadCredentials(tenant())).first().pdfPath;
    using Call = std::function<std::optional<TransportError>()>;
    // The call sits beside the requests it is cut on, because the storage and renderer paths fetch
    // their answers separately and both need the length check.
    const struct
    {
        const char *name;
        localbackend::RequestMatch match;
        Call call;
    } cases[] = {
        {"a stored document", localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/sign/"), QStringLiteral("GET")),
         [&] { return runExpecting<TransportError>(service->documentData(path)); }},
        {"the renderer", localbackend::RequestMatch::prefix(QStringLiteral("/api/verify")),
         [&] { return runExpecting<TransportError>(service->renderCallSheet(QUuid::createUuid())); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Five is the length of "%PDF-", so the cut document still begins like a PDF. A check of
        // its opening bytes alone would accept it.
        const quint64 fault = standIn.addFault(c.match, localbackend::Fault::applyThenCutAfter(5));
        const std::optional<TransportError> cut = c.call();
        standIn.removeFault(fault);
        ASSERT_TRUE(cut);
        // The failure names the closed connection, so it can be told from other transport failures
        // such as a timeout.
        EXPECT_EQ(cut->code(), NetworkError::RemoteHostClosedError);
    }
    EXPECT_TRUE(run(service->documentData(path)).startsWith("%PDF-"));
}

TEST_F(DocumentsServiceTest, ReadingCallSheetsAndCredits)
{
    // No sheets is an ordinary empty list, not an error.
    EXPECT_TRUE(run(service->loadCallSheets(tenant())).isEmpty());
    const QString sheet = QStringLiteral("a1a1a1a1-0000-4000-8000-000000000001");
    // Listed out of order, with the undated sheet in the middle, so the expected order cannot come
    // from the order of insertion.
    documents->callSheets = {documents->sheetRow({{"id", sheet}, {"production_date", "2026-01-02"}}),
                             documents->sheetRow({{"production_date", QJsonValue::Null}}),
                             documents->sheetRow({{"production_date", "2026-03-04"}})};
    // The role doubles as the name, since the checks below look at role, slot and status.
    const auto crew = [&](const char *role, int slot, const char *status) {
        return documents->recipientRow(
            {{"call_sheet_id", sheet}, {"role_key", role}, {"slot_index", slot}, {"full_name", role}, {"status", status}});
    };
    // Shuffled, with two producers in different slots and one removed stylist who must not be
    // listed.
    documents->recipients = {crew("talent", 1, "active"), crew("grip", 0, "active"), crew("producer", 0, "active"),
                             crew("stylist", 0, "removed"), crew("producer", 2, "active")};
    publish();
    const QList<CallSheetRead> sheets = run(service->loadCallSheets(tenant()));
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets.at(0).productionDate, QStringLiteral("2026-03-04"));
    EXPECT_FALSE(sheets.at(2).productionDate) << "a sheet without a date comes last";
    // A single read takes the workspace along with the id, as the list read does.
    const CallSheetRead one = run(service->readCallSheet(QUuid::fromString(sheet), tenant()));
    EXPECT_EQ(one.id, QUuid::fromString(sheet));

    QStringList order;
    for (const CallSheetRecipientRead &r : run(service->loadCallSheetRecipients(one.id)))
        order.append(r.roleKey + u':' + QString::number(r.slotIndex));
    // Crew is ordered by role and then by slot: both producers stand together, in slots 0 and 2,
    // before the talent in slot 1.
    EXPECT_EQ(order, (QStringList{"grip:0", "producer:0", "producer:2", "talent:1"}));
    QStringList credits;
    for (const CallSheetCrewCredit &credit : run(service->loadCrewCredits(one)))
        credits.append(credit.role);
    // The grip in slot 0 is on the crew list but gets no credit here, so credits are a narrower
    // selection of the crew as well as another order.
    EXPECT_EQ(credits, (QStringList{"producer", "talent", "producer"})) << "ordered by slot, not grouped by role";
}

TEST_F(DocumentsServiceTest, DietaryReads)
{
    // No row at all is an error. Taken as "nothing recorded", it could hide a dietary need.
    standIn.answer(QStringLiteral("orvo_verify_read_contact_dietary"), QJsonArray());
    EXPECT_TRUE(runExpecting<CallSheetDietaryReadError>(service->readContactDietary(QUuid::createUuid())));
    // The row looks complete, but out_state speaks of a sheet while no role is given, and this
    // read asks about a contact alone.
    standIn.answer(QStringLiteral("orvo_verify_read_contact_dietary"),
                   QJsonArray{QJsonObject{{"out_state", "none"}, {"out_contact_state", "unset"},
                                          {"out_contact_selections", QJsonArray()}, {"out_member_access", "omitted"},
                                          {"out_member_selections", QJsonArray()}, {"out_source", "contact"}}});
    EXPECT_TRUE(runExpecting<CallSheetDietaryReadError>(service->readContactDietary(QUuid::createUuid())))
        << "a sheet state without its role is not about the contact alone";
}

TEST_F(DocumentsServiceTest, RepresentedSaveUsesItsOperationOnce)
{
    CallSheetDraft draft;
    draft.productionTitle = QStringLiteral("Linen");
    draft.productionDate = QDate(2026, 5, 14);
    CallSheetTeamRow agent;
    agent.key = QStringLiteral("talent");
    agent.name = QStringLiteral("Jo");
    agent.email = QStringLiteral("jo@example.test");
    // An empty list, not an unset optional: the team row counts as representing people even with
    // none named yet, and the draft goes through the represented save.
    agent.representedPeople = QList<CallSheetRepresentedPerson>();
    draft.team = {agent};

    // Without an operation id a retry could not be recognised, so the save stops before any
    // request is made.
    const std::optional<EditorialFailure> noOperation = runExpecting<EditorialFailure>(service->createCallSheet(draft));
    ASSERT_TRUE(noOperation);
    EXPECT_EQ(noOperation->code(), QStringLiteral("operation"));
    EXPECT_TRUE(standIn.rpcRequests(QStringLiteral("orvo_tovel_save_represented_call_sheet")).isEmpty());

    // Gives the draft its operation id, which the next lines send, retry with and compare.
    prepareRepresentationOperation(draft, std::nullopt);
    const QUuid created = run(service->createCallSheet(draft)).id;
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_save_represented_call_sheet")).first();
    EXPECT_EQ(sent.value("p_operation_id").toString(), draft.representationOperation->toString(QUuid::WithoutBraces));
    EXPECT_EQ(sent.value("p_payload").toObject().keys(), (QStringList{"fields", "team"}));
    // The unchanged draft keeps its operation, so the second save returns the first sheet's id and
    // the list still holds one sheet.
    EXPECT_EQ(run(service->createCallSheet(draft)).id, created) << "a retry gets the same receipt";
    EXPECT_EQ(documents->callSheets.size(), 1);

    // Editing the draft does not renew its operation. The old id now comes with a different
    // payload, and the save must fail instead of returning the earlier receipt.
    draft.productionTitle = QStringLiteral("Linen, edited");
    EXPECT_TRUE(runExpecting<PostgrestError>(service->createCallSheet(draft)))
        << "the stand-in refuses a known operation with another payload";
    // Preparing again after the edit gives a new operation, so the same create call now makes a
    // second sheet.
    prepareRepresentationOperation(draft, std::nullopt);
    EXPECT_NE(run(service->createCallSheet(draft)).id, created);

    // An update must say which version it was made from. This draft was typed here and never
    // loaded from the sheet, so it has none, and the operator is told to reopen it.
    const std::optional<EditorialFailure> noBase =
        runExpecting<EditorialFailure>(service->updateCallSheet(created, draft));
    ASSERT_TRUE(noBase);
    EXPECT_EQ(noBase->message(), QStringLiteral("Reopen the sheet to load its current version."));
}

} // namespace
} // namespace orvo::test
