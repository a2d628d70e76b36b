#include "samples/SamplesStandInTest.h"

#include "backend/TovelSessionPausedError.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/storage/StorageService.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/backend/auth/AuthClient.h"
#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesLoans.h"
#include "samples/records/SamplesRequests.h"

#include <QSet>

namespace orvo::test {
namespace {

using localbackend::Fault;

// Returns the Authorization header of each request in the order received, so position 0 is the
// first attempt and position 1 the retry.
QList<QByteArray> bearers(const QList<localbackend::HttpRequest> &requests)
{
    QList<QByteArray> out;
    for (const auto &r : requests)
        out.append(r.header("Authorization"));
    return out;
}

using SamplesShippingTransportTest = SamplesStandInTest;

TEST_F(SamplesShippingTransportTest, TheDemoSupplierPagesItsStockRequestsLoansAndImages)
{
    QList<SamplesStockUnit> stock;
    QJsonValue after = QJsonValue::Null;
    QJsonValue signature = QJsonValue::Null;
    // The first call sends null for both the cursor and the signature. Later calls send back what
    // the previous page returned, and a page without a next cursor ends the loop. With 300 units
    // at 50 a page, that takes at least six calls.
    do {
        const auto page = decodeSamplesStockPage(call("orvo_sample_list_stock_ordered",
                                                      {{"p_tenant", tenant()},
                                                       {"p_limit", 50},
                                                       {"p_after", after},
                                                       {"p_order_signature", signature}}));
        EXPECT_EQ(page.limit, 50);
        stock += page.items;
        after = page.nextAfter ? QJsonValue(lowerUuidText(*page.nextAfter)) : QJsonValue(QJsonValue::Null);
        // The signature goes back together with the cursor, so the server gets the ordering that
        // the cursor belongs to.
        signature = page.orderSignature ? QJsonValue(*page.orderSignature) : QJsonValue(QJsonValue::Null);
    } while (!after.isNull());
    EXPECT_EQ(stock.size(), 300);
    // Sets drop duplicates, so 300 distinct units together with 300 rows proves that the pages
    // neither overlap nor repeat.
    QSet<QUuid> brands, collections, units;
    for (const auto &row : stock) {
        brands.insert(row.brandId);
        collections.insert(row.collectionId);
        units.insert(row.unitId);
    }
    EXPECT_EQ(brands.size(), 3);
    EXPECT_EQ(collections.size(), 8);
    EXPECT_EQ(units.size(), 300) << "no row twice across pages";

    const auto requests = decodeSamplesRequestPage(
        call("orvo_sample_list_tenant_requests", {{"p_tenant", tenant()}, {"p_limit", 50}, {"p_after", QJsonValue::Null}}));
    EXPECT_EQ(requests.items.size(), 15);
    QSet<QUuid> loans;
    for (const auto &summary : requests.items) {
        const auto progress = decodeSamplesRequestProgress(
            call("orvo_sample_read_request_progress", {{"p_request", lowerUuidText(summary.requestId)}}));
        // Not every request has a loan: the 15 requests lead to 6 distinct ones, so a missing loan
        // is skipped, not treated as an error.
        if (progress.loan) {
            const SamplesLoan loan = decodeSamplesLoan(call("orvo_sample_read_loan", {{"p_loan", lowerUuidText(progress.loan->loanId)}}));
            // Checks the link from the other side: the loan must name the request it was reached
            // from.
            EXPECT_EQ(loan.requestId, summary.requestId);
            EXPECT_FALSE(loan.units.isEmpty());
            loans.insert(loan.loanId);
        }
    }
    EXPECT_EQ(loans.size(), 6);

    const SamplesFileHead head = decodeSamplesFileHead(
        call("orvo_sample_read_catalogue_image", {{"p_piece", lowerUuidText(stock.first().pieceId)}}));
    EXPECT_EQ(head.contentType, "image/png");
    // Looks at the first bytes of the download, so the file is shown to be a PNG by content and
    // not just by the type in its head.
    EXPECT_TRUE(await(transport->downloadFile(head.fileId), kStandInFinishes).startsWith("\x89PNG"));
    EXPECT_EQ(transport->actorId(), console.manager().client().auth().currentSession()->user.id);
}

TEST_F(SamplesShippingTransportTest, AnExpiredTokenIsRenewedOnceAndThenTheAnswerIsFinal)
{
    const QString path = QStringLiteral("/rest/v1/rpc/orvo_sample_get_overview");
    // Without persistent() the fault hits one request, so the retry after the refresh gets a real
    // answer.
    standIn.addFault(StandIn::rpcMatch("orvo_sample_get_overview"),
                     Fault::status(401, R"({"code":"PGRST303","message":"JWT expired"})"));
    // Signing in may already have used the token address, so refreshes are counted from here and
    // not from zero.
    const qsizetype refreshes = standIn.requestsTo(QStringLiteral("/auth/v1/token")).size();
    EXPECT_FALSE(call("orvo_sample_get_overview").isEmpty());
    QList<QByteArray> sent = bearers(standIn.requestsTo(path));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(standIn.requestsTo(QStringLiteral("/auth/v1/token")).size(), refreshes + 1) << "one refresh between";
    // Compares with the token held after the call. A retry that reused the expired one would fail
    // here.
    EXPECT_EQ(sent[1], "Bearer " + console.manager().client().auth().accessToken().toUtf8())
        << "the second request carries the renewed token";

    standIn.clearFaults();
    // Persistent this time, so the retry is refused as well and the failure reaches the caller.
    standIn.addFault(StandIn::rpcMatch("orvo_sample_get_overview"), Fault::status(401).persistent());
    EXPECT_EQ(failureOf("orvo_sample_get_overview"), SamplesFailure("session_expired", true));
    // The record keeps the two requests from the first half, so 2 + 2 gives 4. A count of 5 would
    // mean a second retry.
    EXPECT_EQ(standIn.requestsTo(path).size(), 4) << "two more, and no third";
    EXPECT_EQ(standIn.requestsTo(QStringLiteral("/auth/v1/token")).size(), refreshes + 2);
}

TEST_F(SamplesShippingTransportTest, TheConsolesOwnRefusalsAndEmptyAnswers)
{
    // A read-only workspace reads its stock and overview; a write never leaves.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    EXPECT_NO_THROW(decodeSamplesStockPage(call("orvo_sample_list_stock_ordered",
                                                {{"p_tenant", tenant()},
                                                 {"p_limit", 5},
                                                 {"p_after", QJsonValue::Null},
                                                 {"p_order_signature", QJsonValue::Null}})));
    EXPECT_NO_THROW(call("orvo_sample_get_overview"));
    // A complete, well-formed write, so the refusal comes from the workspace's state and not from
    // a missing argument.
    const QJsonObject brand{{"p_id", op()}, {"p_tenant", tenant()}, {"p_name", "New"}, {"p_expected", QJsonValue::Null},
                            {"p_op", op()}};
    EXPECT_EQ(failureOf("orvo_sample_upsert_brand", brand), SamplesFailure("tenant_read_only", false));
    // The failure code alone could also have come from the server; the empty record shows the
    // request was stopped on this side.
    EXPECT_TRUE(standIn.requestsTo("/rest/v1/rpc/orvo_sample_upsert_brand").isEmpty());
    // The state is not tied to this call, so it is reset before the steps that follow expect other
    // failures.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);

    standIn.addFault(StandIn::rpcMatch("orvo_sample_get_overview"), Fault::status(204, {}, {}));
    // A 204 is a success with nothing in it, so the caller gets empty bytes and no failure.
    EXPECT_EQ(call("orvo_sample_get_overview"), QByteArray());

    // Persistent, so that the expected failure does not depend on whether a dropped request is
    // sent again.
    standIn.addFault(StandIn::rpcMatch("orvo_sample_get_overview"), Fault::drop().persistent());
    EXPECT_EQ(failureOf("orvo_sample_get_overview"), SamplesFailure("unreachable", true));
    standIn.clearFaults();

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::welcomePhotoOnly);
    // Counts requests to any address, so a token refresh tried behind the refused calls would also
    // show up.
    const qsizetype before = standIn.requests().size();
    EXPECT_EQ(failureOf("orvo_sample_get_overview"), SamplesFailure("session_expired", true));
    EXPECT_THROW(await(transport->verifySession(), kStandInFinishes), SamplesFailure);
    EXPECT_EQ(standIn.requests().size(), before) << "nothing reached the network";
}

// The session's pause is the console's own refusal, however it arrives: it
// pauses the desk (the guard's sentence comes along) and never ends its
// session, which the refresh after the recovery renews.
TEST_F(SamplesShippingTransportTest, APausedSessionIsAPauseWhicheverWayItIsRefused)
{
    std::unique_ptr<GuardedNetworkAccessManager> network = StandIn::guardedManager();
    BackendHttp http = standIn.http(network.get());
    // The session paused while the call's bearer was read.
    http.setBearerProvider([]() -> QCoro::Task<QString> {
        // The co_return below is not reached but makes this lambda a coroutine. The exception is
        // then kept in the task and appears where the bearer is awaited, not at the call that
        // creates the task.
        throw TovelSessionPausedError();
        co_return QString();
    });
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/orvo_sample_get_overview");
    request.body = QByteArray("{}");
    // Starts with an empty code and false, so if nothing is thrown the comparison below fails
    // without a separate check.
    SamplesFailure thrown(QString(), false);
    try {
        await(samplesSend(http, request, true), kStandInFinishes);
    } catch (const SamplesFailure &failure) {
        thrown = failure;
    }
    EXPECT_EQ(thrown, SamplesFailure("session_expired", true));
    // The code is the same session_expired that a refused token gives. The console text is what
    // marks this one as a pause.
    EXPECT_EQ(thrown.consoleText(), TovelSessionPausedError::errorDescription()) << "the desk pauses; it does not end";

    // The guard's own refusal while the session is paused says the same.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    try {
        // Goes through the regular transport this time, so the refusal comes from the guard and
        // not from a bearer provider that throws.
        call("orvo_sample_get_overview");
        ADD_FAILURE() << "refused";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure, SamplesFailure("session_expired", true));
        EXPECT_EQ(failure.consoleText(), TovelSessionPausedError::errorDescription());
    }
}

TEST_F(SamplesShippingTransportTest, FilesTravelTypedByTheirBytesAndIdsInLowerCase)
{
    const SamplesStockUnit row = decodeSamplesStockPage(call("orvo_sample_list_stock_ordered",
                                                             {{"p_tenant", tenant()},
                                                              {"p_limit", 1},
                                                              {"p_after", QJsonValue::Null},
                                                              {"p_order_signature", QJsonValue::Null}}))
                                     .items.first();
    // The eight bytes of the PNG signature and 64 filler bytes, 72 in all. This is no picture that
    // could be drawn, but it is enough for a check that judges by the first bytes. The explicit
    // length fixes how much of the literal is taken.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(64, 'x');
    // Each call uses a new operation id, so the later JPEG request is a new operation and not a
    // repeat of the PNG one. The announced size must be that of the bytes uploaded afterwards.
    const auto prepare = [&](const char *type) {
        return decodeSamplesFileHead(call("orvo_sample_prepare_catalogue_image",
                                          {{"p_piece", lowerUuidText(row.pieceId)},
                                           {"p_content_type", type},
                                           {"p_byte_size", png.size()},
                                           {"p_op", op()}}));
    };
    const SamplesFileHead head = prepare("image/png");
    // The upload needs the file id from the prepare step, so the two cannot change places.
    await(transport->uploadFile(head.fileId, png, "image/png"), kStandInFinishes);
    const auto uploads = standIn.requestsTo("/functions/v1/orvo-sample-files/upload");
    ASSERT_EQ(uploads.size(), 1);
    // The id travels in a header as lower-case text, the spelling used for ids throughout these
    // calls.
    EXPECT_EQ(uploads[0].header("x-orvo-file-id"), lowerUuidText(head.fileId).toUtf8());
    const SamplesFileHead now = decodeSamplesFileHead(
        call("orvo_sample_read_catalogue_image", {{"p_piece", lowerUuidText(row.pieceId)}}));
    EXPECT_EQ(now.fileId, head.fileId);
    EXPECT_EQ(await(transport->downloadFile(head.fileId), kStandInFinishes), png);

    // The image is a field of the piece: its revision moves once, so a save
    // made from the read before it is refused instead of putting the old
    // image back. Sending the same file again moves nothing.
    await(transport->uploadFile(head.fileId, png, "image/png"), kStandInFinishes);
    // Reads the revision from the server on each call, since row still holds the values from
    // before the upload.
    const auto pieceRevision = [&] {
        return decodeSamplesUnitDetail(call("orvo_sample_read_unit", {{"p_unit", lowerUuidText(row.unitId)}})).pieceRevision;
    };
    EXPECT_EQ(pieceRevision(), row.pieceRevision + 1);
    try {
        // Sends the revision read before the image, now one behind. With p_image null, accepting
        // this save would have removed the new image.
        call("orvo_sample_upsert_piece", {{"p_id", lowerUuidText(row.pieceId)},
                                          {"p_tenant", tenant()},
                                          {"p_collection", lowerUuidText(row.collectionId)},
                                          {"p_name", row.pieceName},
                                          {"p_description", QJsonValue::Null},
                                          {"p_image", QJsonValue::Null},
                                          {"p_private", QJsonValue::Null},
                                          {"p_notes", QJsonValue::Null},
                                          {"p_expected", row.pieceRevision},
                                          {"p_op", op()}});
        ADD_FAILURE() << "a save from the read before the image";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure, SamplesFailure("revision_conflict", false));
    }
    // The refused save must leave no trace, so the piece still names the uploaded file.
    EXPECT_EQ(decodeSamplesFileHead(call("orvo_sample_read_catalogue_image", {{"p_piece", lowerUuidText(row.pieceId)}})).fileId,
              head.fileId);

    // A file past 8 MiB is not read to its end.
    ASSERT_TRUE(standIn.storage().putObject("orvo-sample-files", QStringLiteral("tenants/%1/catalogue/%2").arg(tenant(), lowerUuidText(head.fileId)),
                                            QByteArray(SamplesShippingTransport::kMaxFileBytes + 1, 'x'), "image/png"));
    try {
        // The stored object was just replaced, bypassing the upload, by one that is a single byte
        // over the limit. This has to come after the earlier download check, which expects the
        // original bytes under the same id.
        await(transport->downloadFile(head.fileId), kStandInFinishes);
        ADD_FAILURE() << "a download past the limit";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure, SamplesFailure("file_too_large", false));
    }

    // Bytes that are no image the prepared type names are refused.
    const SamplesFileHead jpeg = prepare("image/jpeg");
    try {
        // The prepared type and the type sent agree on JPEG, so the PNG signature in the bytes is
        // the one thing left to refuse.
        await(transport->uploadFile(jpeg.fileId, png, "image/jpeg"), kStandInFinishes);
        ADD_FAILURE() << "a PNG uploaded as a JPEG";
    } catch (const SamplesFailure &failure) {
        EXPECT_EQ(failure, SamplesFailure("content_type_rejected", false));
    }
}

} // namespace
} // namespace orvo::test
