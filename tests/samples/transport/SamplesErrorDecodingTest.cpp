/*
 * Feeds samplesResponseFailure a table of HTTP statuses and raw bodies and checks the failure code
 * and the keep flag that come back. The groups follow the order of decision: a missing
 * installation, then statuses that settle the answer alone, then the code named in the body, then
 * the service's own code, and last bodies that cannot be read. The function is called directly, so
 * no network or fixture is involved.
 */
#include "samples/transport/SamplesErrorDecoding.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

// One answer and the failure expected for it. The fields are filled by position in the table, so
// their order here must match the rows.
struct Case
{
    // The same body can mean different things by status: PGRST202 gives samples_not_installed on
    // 404, unreachable on 500 and request_failed on 409.
    int status;
    // Raw bytes, because not every body is JSON: the table includes an empty body, "<html>" and
    // "not json". A bare JSON string, even one that spells PGRST202, is no object and gives
    // request_failed.
    QByteArray body;
    // A message is cut at its colons and the last part with text counts, so "first:second:" gives
    // "second" and ":" gives request_failed. A message that is present but null still hides
    // error_code, which is why that row expects request_failed.
    QString code;
    // True in the rows for session_expired, unreachable and operation_in_progress, and for the
    // 302. The refusals that settle the matter, such as revision_conflict, expect false.
    bool keeps;
};

// Several rows differ in one detail to fix a boundary: "pgrst202" in lower case is not recognised,
// and the four-character code "2200" is not taken for a 22xxx value error as 22023 is. With 42501
// on a 403, the message tenant_read_only wins, while the unknown some_word falls back to
// not_authorized.
TEST(SamplesErrorDecoding, StatusRulesThenTheBodysCode)
{
    // The longest code that is accepted: 64 characters come back unchanged, while the 65 of the
    // next string turn into request_failed.
    const QString code64(64, QLatin1Char('a'));
    const QString code65(65, QLatin1Char('a'));
    const Case cases[] = {
        // A missing installation, only on 400 and 404.
        {404, R"j({"code":"PGRST202"})j", "samples_not_installed", false},
        {404, R"j({"code":"PGRST205","message":"x"})j", "samples_not_installed", false},
        {500, R"j({"code":"PGRST202"})j", "unreachable", true},
        {409, R"j({"code":"PGRST202"})j", "request_failed", false},
        {409, R"j({"code":"PGRST202","message":"Could not find it"})j", "request_failed", false},
        {400, R"j({"message":"Could not find the function public.orvo_sample_read_unit(p_unit)"})j",
         "samples_not_installed", false},
        {400, R"j({"message":"Could not find the function public.orvo_other(p)"})j", "request_failed", false},
        {400, R"j({"message":"column samples_enabled_at does not exist"})j", "samples_not_installed", false},
        {403, R"j({"message":"column samples_enabled_at does not exist"})j", "not_authorized", false},
        {404, R"j({"code":"pgrst202"})j", "request_failed", false},
        {404, R"j({"code":5,"message":"Could not find the function orvo_sample_x"})j", "samples_not_installed", false},
        // Status rules read no body.
        {401, "", "session_expired", true},
        {401, R"j({"message":"tenant_read_only"})j", "session_expired", true},
        {408, "", "unreachable", true},
        {429, R"j({"message":"operation_in_progress"})j", "unreachable", true},
        {503, "<html>", "unreachable", true},
        {546, "", "unreachable", true},
        // The code: message, error_code, error, code; presence decides.
        {409, R"j({"code":"P0001","message":"revision_conflict"})j", "revision_conflict", false},
        {409, R"j({"message":"orvo sample:  phase_conflict"})j", "phase_conflict", false},
        {409, R"j({"message":"first:second:"})j", "second", false},
        {409, R"j({"message":":"})j", "request_failed", false},
        {409, R"j({"message":"operation_in_progress"})j", "operation_in_progress", true},
        {409, R"j({"message":null,"error_code":"tenant_read_only"})j", "request_failed", false},
        {409, R"j({"error_code":"tenant_read_only","error":"The workspace is read-only."})j", "tenant_read_only", false},
        {409, R"j({"error":"file_too_large"})j", "file_too_large", false},
        {409, R"j({"message":42501})j", "42501", false},
        {409, R"j({"message":true})j", "request_failed", false},
        {409, R"j({"message":1.5})j", "request_failed", false},
        {409, R"j({"message":["a"]})j", "request_failed", false},
        {409, R"j({"message":"refused: orvo_vrw_AbC-12_x"})j", "redacted", false},
        {409, R"j({"message":"token orvo_vrw_abc was refused"})j", "request_failed", false},
        {409, R"j({"message":"fichier_trop_lourd\u00e9"})j", "request_failed", false},
        {409, R"j({"message":"a-b"})j", "request_failed", false},
        {409, QByteArray("{\"message\":\"") + code64.toLatin1() + "\"}", code64, false},
        {409, QByteArray("{\"message\":\"") + code65.toLatin1() + "\"}", "request_failed", false},
        {409, R"j({"message":"  not_found \n"})j", "not_found", false},
        // The service's own code when the message is none of the desk's.
        {403, R"j({"code":"42501","message":"permission denied for table orvo_sample_units"})j", "not_authorized", false},
        {401, R"j({"code":"42501","message":"permission denied"})j", "session_expired", true},
        {503, R"j({"code":"42501","message":"permission denied"})j", "unreachable", true},
        {403, R"j({"code":"42501","message":"tenant_read_only"})j", "tenant_read_only", false},
        {403, R"j({"code":"42501","message":"some_word"})j", "not_authorized", false},
        {409, R"j({"code":"23505","message":"duplicate key value violates unique constraint \"x\""})j", "already_exists", false},
        {400, R"j({"code":"22023","message":"invalid: value"})j", "value_refused", false},
        {400, R"j({"code":"22008","message":"date/time field value out of range: \"2027-13-45\""})j", "value_refused", false},
        {409, R"j({"code":"23503","message":"fk"})j", "value_refused", false},
        {400, R"j({"code":"2200","message":"x"})j", "request_failed", false},
        {400, R"j({"code":"PGRST100","message":"failed to parse filter"})j", "request_failed", false},
        {409, R"j({"code":"P0001","message":"permission denied"})j", "request_failed", false},
        {403, R"j({"code":"P0001","message":"not_authorized"})j", "not_authorized", false},
        {403, "", "not_authorized", false},
        {409, R"j({"code":"PT409","message":"order_changed"})j", "order_changed", false},
        {404, R"j({"code":"PT404","message":"not_found"})j", "not_found", false},
        {409, R"j({"code":"XX000","message":"operation_in_progress"})j", "operation_in_progress", true},
        // Unreadable bodies.
        {422, "", "request_failed", false},
        {302, "", "request_failed", true},
        {409, "not json", "request_failed", false},
        {409, "[]", "request_failed", false},
        {409, "{}", "request_failed", false},
        {400, R"("PGRST202")", "request_failed", false},
    };
    // The checks below do not stop the loop, so one run reports every row that fails.
    for (const Case &c : cases) {
        const SamplesFailure failure = samplesResponseFailure(c.status, c.body);
        // Rows have no names, so the status and body are printed to identify the one that failed.
        EXPECT_EQ(failure.code(), c.code) << c.status << " " << c.body.constData();
        EXPECT_EQ(failure.keepsOperation(), c.keeps) << c.status << " " << c.body.constData();
    }
}

} // namespace
} // namespace orvo
