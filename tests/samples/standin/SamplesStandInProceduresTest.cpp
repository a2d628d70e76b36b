#include "samples/SamplesStandInTest.h"

#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesLoans.h"
#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"

namespace orvo::test {
namespace {

using localbackend::SamplesStandIn;

class SamplesStandInProcedures : public SamplesStandInTest
{
protected:
    // A brand, a collection, two pieces with a unit each, and a request for
    // the first unit.
    void seed()
    {
        desk = freshDesk();
        brand = op(), collection = op(), pieceA = op(), pieceB = op(), unitA = op(), unitB = op();
        write("orvo_sample_upsert_brand", {{"p_id", brand}, {"p_tenant", tenant()}, {"p_name", "B"}, {"p_expected", QJsonValue::Null}});
        write("orvo_sample_upsert_collection", {{"p_id", collection}, {"p_tenant", tenant()}, {"p_brand", brand},
                                                {"p_name", "C"}, {"p_exposed", false}, {"p_lor_required", true},
                                                {"p_expected", QJsonValue::Null}});
        for (const auto &[piece, unit] : {std::pair{pieceA, unitA}, std::pair{pieceB, unitB}}) {
            write("orvo_sample_upsert_piece", {{"p_id", piece}, {"p_tenant", tenant()}, {"p_collection", collection},
                                               {"p_name", "P"}, {"p_description", QJsonValue::Null},
                                               {"p_image", QJsonValue::Null}, {"p_private", QJsonValue::Null},
                                               {"p_notes", QJsonValue::Null}, {"p_expected", QJsonValue::Null}});
            write("orvo_sample_upsert_unit", {{"p_id", unit}, {"p_tenant", tenant()}, {"p_piece", piece},
                                              {"p_size", "M"}, {"p_reference", QJsonValue::Null},
                                              {"p_label", QJsonValue::Null}, {"p_expected", QJsonValue::Null}});
        }
        request = op();
        line = op();
        desk->requests.insert(request, QJsonObject{{"request_id", request},
                                                   {"tenant_id", tenant()},
                                                   {"revision", 1},
                                                   {"origin", "member"},
                                                   {"status", "submitted"},
                                                   {"member_id", op()},
                                                   {"lines", QJsonArray{QJsonObject{{"line_id", line},
                                                                                    {"requested_unit_id", unitA},
                                                                                    {"decision", "pending"}}}}});
    }

    QByteArray write(const QString &procedure, QJsonObject params, const QString &opId = QString())
    {
        params.insert("p_op", opId.isEmpty() ? op() : opId);
        return call(procedure, params);
    }

    SamplesFailure writeFailure(const QString &procedure, QJsonObject params)
    {
        params.insert("p_op", op());
        return failureOf(procedure, params);
    }

    QJsonObject stockParams(QJsonValue after = QJsonValue::Null, QJsonValue signature = QJsonValue::Null, int limit = 50)
    {
        return {{"p_tenant", tenant()}, {"p_limit", limit}, {"p_after", after}, {"p_order_signature", signature}};
    }

    std::shared_ptr<SamplesStandIn> desk;
    QString brand, collection, pieceA, pieceB, unitA, unitB, request, line;
};

TEST_F(SamplesStandInProcedures, AnOperationIdAppliesOnceAndOnlyToItsOwnArguments)
{
    seed();
    const QString opId = op();
    const QJsonObject rename{{"p_id", brand}, {"p_tenant", tenant()}, {"p_name", "Renamed"}, {"p_expected", 1}};
    const QByteArray first = write("orvo_sample_upsert_brand", rename, opId);
    EXPECT_EQ(write("orvo_sample_upsert_brand", rename, opId), first) << "the retry answers the first answer";
    EXPECT_EQ(decodeSamplesWriteResult(first).revision, 2);
    EXPECT_EQ(desk->brands.value(brand).value("revision").toInteger(), 2) << "applied once";

    QJsonObject other = rename;
    other.insert("p_name", "Other");
    other.insert("p_op", opId);
    EXPECT_EQ(failureOf("orvo_sample_upsert_brand", other), SamplesFailure("operation_fingerprint_mismatch", false));
    EXPECT_EQ(writeFailure("orvo_sample_upsert_brand", rename), SamplesFailure("revision_conflict", false))
        << "a new operation at the old revision";
}

TEST_F(SamplesStandInProcedures, RefusalsCarryTheirCodesAndStatuses)
{
    seed();
    struct Case
    {
        const char *name;
        const char *procedure;
        QJsonObject params;
        SamplesFailure expected;
    };
    const Case cases[] = {
        {"another workspace", "orvo_sample_list_stock_ordered",
         {{"p_tenant", lowerUuidText(localbackend::demo::secondTenantId())}, {"p_limit", 5}, {"p_after", QJsonValue::Null},
          {"p_order_signature", QJsonValue::Null}},
         SamplesFailure("not_authorized", false)},
        {"a missing argument", "orvo_sample_read_unit", {}, SamplesFailure("samples_not_installed", false)},
        {"an unknown record", "orvo_sample_read_unit", {{"p_unit", op()}}, SamplesFailure("not_found", false)},
        {"no catalogue image", "orvo_sample_read_catalogue_image", {{"p_piece", pieceA}},
         SamplesFailure("catalogue_image_missing", false)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failureOf(c.procedure, c.params), c.expected) << c.name;
    EXPECT_EQ(standIn.requestsTo("/rest/v1/rpc/orvo_sample_read_unit").last().header("Authorization").isEmpty(), false);

    EXPECT_EQ(writeFailure("orvo_sample_upsert_brand",
                           {{"p_id", brand}, {"p_tenant", tenant()}, {"p_name", " "}, {"p_expected", 1}}),
              SamplesFailure("name_required", false));
    EXPECT_EQ(writeFailure("orvo_sample_prepare_catalogue_image",
                           {{"p_piece", pieceA}, {"p_content_type", "image/gif"}, {"p_byte_size", 10}}),
              SamplesFailure("content_type_rejected", false));
    EXPECT_EQ(writeFailure("orvo_sample_prepare_catalogue_image",
                           {{"p_piece", pieceA}, {"p_content_type", "image/png"}, {"p_byte_size", 8 * 1024 * 1024 + 1}}),
              SamplesFailure("file_too_large", false));
}

// An alternative is a unit lent from stock for days it is free; a day that
// names none fails as the database casts it.
TEST_F(SamplesStandInProcedures, AnAlternativeNeedsAUnitInStockAndTwoDaysInOrder)
{
    seed();
    desk->units[unitB].insert("custody", "out");
    const auto offer = [&](const QString &unit, const char *collect, const char *giveBack) {
        return writeFailure("orvo_sample_offer_alternative", {{"p_line", line}, {"p_unit", unit}, {"p_collect", collect},
                                                              {"p_return", giveBack}, {"p_expected", 1}});
    };
    EXPECT_EQ(offer(unitB, "2027-03-01", "2027-03-09"), SamplesFailure("reservation_overlap", false)) << "a unit away";
    EXPECT_EQ(offer(unitA, "2027-03-09", "2027-03-01"), SamplesFailure("reservation_overlap", false))
        << "a return before the collection";
    // The database's own words carry no code of the desk's: its code says why.
    EXPECT_EQ(offer(unitA, "2027-13-45", "2027-03-09"), SamplesFailure("value_refused", false));
    EXPECT_EQ(desk->requests.value(request).value("lines").toArray().first().toObject().value("decision").toString(),
              "pending");
    write("orvo_sample_offer_alternative", {{"p_line", line}, {"p_unit", unitA}, {"p_collect", "2027-03-01"},
                                            {"p_return", "2027-03-01"}, {"p_expected", 1}});
    EXPECT_EQ(desk->requests.value(request).value("lines").toArray().first().toObject().value("decision").toString(),
              "alternative_offered");
}

// A refusal the service names by its own code and status is definite: it is
// sent once, ends with the desk's code and a sentence of the desk's own, never
// the database's words; only a 5xx or a dropped answer stays unclear.
TEST_F(SamplesStandInProcedures, ServiceCodesAndStatusesDecideARefusal)
{
    struct Case
    {
        const char *name;
        localbackend::Fault fault;
        SamplesFailure expected;
    };
    const auto answer = [](int status, const char *body) { return localbackend::Fault::status(status, body); };
    const Case cases[] = {
        {"42501 with its own words", answer(403, R"({"code":"42501","message":"permission denied for function x"})"),
         SamplesFailure("not_authorized", false)},
        {"a duplicate key", answer(409, R"({"code":"23505","message":"duplicate key value violates unique constraint"})"),
         SamplesFailure("already_exists", false)},
        {"an invalid value", answer(400, R"({"code":"22023","message":"invalid parameter value"})"),
         SamplesFailure("value_refused", false)},
        {"a raised desk code", answer(409, R"({"code":"P0001","message":"reservation_overlap"})"),
         SamplesFailure("reservation_overlap", false)},
        {"a missing procedure", answer(404, R"({"code":"PGRST202","message":"Could not find the function"})"),
         SamplesFailure("samples_not_installed", false)},
        {"an unknown code", answer(400, R"({"code":"PGRST100","message":"failed to parse"})"),
         SamplesFailure("request_failed", false)},
        {"the service away", answer(503, R"({"code":"42501","message":"permission denied"})"),
         SamplesFailure("unreachable", true)},
        {"a dropped socket", localbackend::Fault::drop().persistent(), SamplesFailure("unreachable", true)},
    };
    const char *writes[] = {"orvo_sample_upsert_brand", "orvo_sample_offer_alternative",
                            "orvo_sample_confirm_dispatch_revised"};
    for (const Case &c : cases) {
        for (const char *procedure : writes) {
            SCOPED_TRACE(std::string(c.name) + " " + procedure);
            standIn.clearRequests();
            const quint64 fault = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(procedure)), c.fault);
            const SamplesFailure failure = writeFailure(QString::fromLatin1(procedure), {});
            standIn.removeFault(fault);
            EXPECT_EQ(failure, c.expected);
            if (!c.expected.keepsOperation()) {
                EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(procedure)).size(), 1) << "never sent again";
            }
            EXPECT_TRUE(c.expected.code() == u"request_failed" || samplesKnownFailureCode(failure.code()))
                << "the desk's own sentence";
        }
    }
}

TEST_F(SamplesStandInProcedures, AFurtherPageOfAnOrderThatMovedIsRefused)
{
    seed();
    const auto first = decodeSamplesStockPage(call("orvo_sample_list_stock_ordered", stockParams(QJsonValue::Null, QJsonValue::Null, 1)));
    ASSERT_EQ(first.items.size(), 1);
    ASSERT_TRUE(first.nextAfter && first.orderSignature);
    const QJsonValue after = lowerUuidText(*first.nextAfter);
    EXPECT_EQ(decodeSamplesStockPage(call("orvo_sample_list_stock_ordered", stockParams(after, *first.orderSignature, 1))).items.size(), 1);

    const SamplesStockUnit moved = first.items.first();
    write("orvo_sample_move_piece", {{"p_collection", collection},
                                     {"p_piece", lowerUuidText(moved.pieceId)},
                                     {"p_before", moved.pieceId == QUuid(pieceA) ? pieceB : pieceA},
                                     {"p_after", true},
                                     {"p_expected", *moved.orderRevision}});
    EXPECT_EQ(failureOf("orvo_sample_list_stock_ordered", stockParams(after, *first.orderSignature, 1)),
              SamplesFailure("order_changed", false));
}

TEST_F(SamplesStandInProcedures, LoadedFlagsAndNullAnswers)
{
    seed();
    EXPECT_NO_THROW(decodeSamplesUnitDetail(call("orvo_sample_read_unit", {{"p_unit", unitA}})));
    desk->notLoaded = {"orvo_sample_read_unit", "orvo_sample_list_stock_ordered", "orvo_sample_read_loan"};
    for (const auto &decode : {std::function<void()>([&] { decodeSamplesUnitDetail(call("orvo_sample_read_unit", {{"p_unit", unitA}})); }),
                               std::function<void()>([&] { decodeSamplesStockPage(call("orvo_sample_list_stock_ordered", stockParams())); })}) {
        try {
            decode();
            ADD_FAILURE() << "an answer flagged not loaded";
        } catch (const SamplesFailure &failure) {
            EXPECT_EQ(failure, SamplesFailure("response_unreadable", false));
        }
    }
    EXPECT_EQ(call("orvo_sample_read_request", {{"p_request", request}}), "null");
    EXPECT_FALSE(decodeSamplesShare(call("orvo_sample_read_request", {{"p_request", request}})));
    const SamplesContext thread = decodeSamplesContext(call("orvo_sample_read_context", {{"p_request", request}}));
    EXPECT_TRUE(thread.messages.isEmpty());
    EXPECT_FALSE(thread.terms);
}

TEST_F(SamplesStandInProcedures, ADecisionOpensALoanThatMovesStepByStep)
{
    seed();
    const SamplesLineRevision fresh = decodeSamplesLineRevision(call("orvo_sample_read_line", {{"p_line", line}}));
    EXPECT_EQ(writeFailure("orvo_sample_approve_revised", {{"p_line", line},
                                                            {"p_request_revision", fresh.requestRevision + 1},
                                                            {"p_unit_revision", fresh.unitRevision}}),
              SamplesFailure("revision_conflict", false));
    write("orvo_sample_approve_revised",
          {{"p_line", line}, {"p_request_revision", fresh.requestRevision}, {"p_unit_revision", fresh.unitRevision}});
    const auto progress = decodeSamplesRequestProgress(call("orvo_sample_read_request_progress", {{"p_request", request}}));
    EXPECT_EQ(progress.status, "decided");
    ASSERT_TRUE(progress.loan);
    const QString loanId = lowerUuidText(progress.loan->loanId);
    const auto read = [&] { return decodeSamplesLoan(call("orvo_sample_read_loan", {{"p_loan", loanId}})); };
    SamplesLoan loan = read();
    ASSERT_EQ(loan.units.size(), 1);
    EXPECT_EQ(samplesLoanActions(loan).first().kind, "dispatch");

    const QString observed = samplesObservedStamp(QDateTime::currentDateTimeUtc());
    const auto opened = decodeSamplesWriteResult(write("orvo_sample_open_manifest_revised",
                                                       {{"p_loan", loanId}, {"p_kind", "dispatch"}, {"p_loan_revision", loan.revision}}));
    ASSERT_TRUE(opened.manifestId);
    loan = read();
    const qint64 unitRevision = loan.units.first().unitRevision;
    EXPECT_EQ(writeFailure("orvo_sample_stage_revised", {{"p_manifest", lowerUuidText(*opened.manifestId)},
                                                          {"p_unit", unitA},
                                                          {"p_loan_revision", loan.revision - 1},
                                                          {"p_unit_revision", unitRevision},
                                                          {"p_observed_at", observed}}),
              SamplesFailure("revision_conflict", false))
        << "a stale loan revision";
    EXPECT_EQ(writeFailure("orvo_sample_confirm_dispatch_revised", {{"p_manifest", lowerUuidText(*opened.manifestId)},
                                                                     {"p_units", QJsonArray{}},
                                                                     {"p_unit_revisions", QJsonArray{}},
                                                                     {"p_loan_revision", loan.revision},
                                                                     {"p_observed_at", observed}}),
              SamplesFailure("manifest_empty", false));
    write("orvo_sample_stage_revised", {{"p_manifest", lowerUuidText(*opened.manifestId)},
                                        {"p_unit", unitA},
                                        {"p_loan_revision", loan.revision},
                                        {"p_unit_revision", unitRevision},
                                        {"p_observed_at", observed}});
    loan = read();
    EXPECT_EQ(writeFailure("orvo_sample_confirm_dispatch_revised", {{"p_manifest", lowerUuidText(*opened.manifestId)},
                                                                     {"p_units", QJsonArray{unitB}},
                                                                     {"p_unit_revisions", QJsonArray{1}},
                                                                     {"p_loan_revision", loan.revision},
                                                                     {"p_observed_at", observed}}),
              SamplesFailure("selection_mismatch", false));
    write("orvo_sample_confirm_dispatch_revised", {{"p_manifest", lowerUuidText(*opened.manifestId)},
                                                   {"p_units", QJsonArray{unitA}},
                                                   {"p_unit_revisions", QJsonArray{unitRevision}},
                                                   {"p_loan_revision", loan.revision},
                                                   {"p_observed_at", observed}});
    loan = read();
    EXPECT_EQ(loan.units.first().phase, "out");
    EXPECT_EQ(loan.manifests.first().status, "confirmed");
    EXPECT_EQ(loan.manifests.first().observedAt, observed);
    EXPECT_EQ(loan.movements.size(), 1);
    EXPECT_EQ(writeFailure("orvo_sample_inspect_release_revised", {{"p_unit", unitA},
                                                                    {"p_loan_revision", loan.revision},
                                                                    {"p_unit_revision", loan.units.first().unitRevision},
                                                                    {"p_observed_at", observed}}),
              SamplesFailure("manifest_unit_invalid", false))
        << "a unit still out is not inspected";
}

} // namespace
} // namespace orvo::test
