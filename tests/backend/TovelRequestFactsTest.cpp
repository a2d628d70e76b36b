/*
 * Checks how a failed request becomes something the user sees, in two steps.
 * TovelRequestFacts::fromError() reduces a thrown error to plain facts such as status, code,
 * message and origin; TovelRequestDisposition then picks one outcome from those facts, the session
 * flag and the caller's table of texts by code. The first test pins the reduction for each error
 * type. The second mostly sends real errors through that same reduction, so a change in
 * fromError() can fail both, and it pins which rule wins when several apply.
 */
#include "backend/BackendFailureText.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace orvo {

// GoogleTest finds this overload through the namespace of the argument's type, so it has to stay
// in orvo itself; inside the unnamed namespace below it would not be found, and failures would
// print raw bytes or the like. The origin appears as its number.
void PrintTo(const TovelRequestFacts &f, std::ostream *os)
{
    *os << "{cancelled=" << f.cancelled << " urlError=" << f.urlError << " sessionMissing=" << f.sessionMissing
        << " paused=" << f.paused << " status=" << (f.httpStatus ? std::to_string(*f.httpStatus) : "none")
        << " code=\"" << f.code.toStdString() << "\" message=\"" << f.message.toStdString()
        << "\" origin=" << static_cast<int>(f.origin) << " hasSession=" << f.hasSession << "}";
}

// Serves failure messages in the same way as the overload above and has to stay outside the
// unnamed namespace for the same reason.
void PrintTo(const TovelRequestDisposition &d, std::ostream *os)
{
    // Indexed by the numeric value of kind(), so the names have to stand in the order of the
    // enumerators, and a new kind needs its name added at the same place.
    static const char *const names[] = {"accessDenied", "show", "ignore", "retryWhenConnected", "signInRequired"};
    *os << names[static_cast<int>(d.kind())];
    // A disposition without text prints as its bare name, such as ignore, and one with text as
    // show("That name is taken.").
    if (!d.text().isEmpty())
        *os << "(\"" << d.text().toStdString() << "\")";
}

namespace {

using D = TovelRequestDisposition;

// Stores the error under its static type E, so pass the concrete error object: through a
// base-class reference the derived part would be cut off and fromError() would see another type.
template <typename E>
std::exception_ptr err(E e)
{
    return std::make_exception_ptr(std::move(e));
}

// Takes a pointer to member so that one helper serves each boolean fact. The rest keeps its
// defaults, which makes a row strict: the transport error's "Host not found", for example, must
// not turn up as a message.
TovelRequestFacts flag(bool TovelRequestFacts::*which)
{
    TovelRequestFacts f;
    f.*which = true;
    return f;
}

using Origin = TovelRequestFacts::Origin;

// The facts of a backend answer.
TovelRequestFacts answered(int status, QString code, QString message = {})
{
    // Code and message may be left empty, and the rows use that to say that nothing usable was
    // found, as with a body that is not UTF-8.
    TovelRequestFacts f;
    f.origin = Origin::answer;
    f.httpStatus = status;
    f.code = std::move(code);
    f.message = std::move(message);
    return f;
}

// Facts whose text is not the server's.
TovelRequestFacts ownText(Origin origin, QString message)
{
    // Status and code stay unset on purpose: the 423 of a read-only refusal is no HTTP status from
    // a server and must not appear as one.
    TovelRequestFacts f;
    f.origin = origin;
    f.message = std::move(message);
    return f;
}

// Neither 0xff nor 0xfe can occur in UTF-8. The space ends the second escape; without it the
// letters of "bad", all hex digits, would be read as part of it. The length counts the two bytes,
// the space and three letters.
const QByteArray kInvalidUtf8("\xff\xfe bad", 6);

TEST(TovelRequestFactsTest, EachErrorTypeGivesItsFacts)
{
    struct Row {
        const char *name;
        std::exception_ptr error;
        TovelRequestFacts expected; // hasSession is checked separately
    };
    // Results that the input does not make obvious: a guard refusal is judged by its domain, so
    // the session one becomes paused and loses its text while the read-only one keeps it. A P0001
    // raise hands its message over as the code, and keeps P0001 only when the message is empty. A
    // storage error takes the status in its body, so HTTP 400 with 404 inside gives 404, but 503
    // with 400 inside stays 503. A body cut inside a character gives no message at all, not a
    // shortened one.
    const std::vector<Row> rows{
        {"cancelled", err(CancelledError()), flag(&TovelRequestFacts::cancelled)},
        {"paused error", err(TovelSessionPausedError()), flag(&TovelRequestFacts::paused)},
        {"session-domain refusal after the network layer, any code",
         err(GuardRefusalError(QStringLiteral("ZazaZidor.Session"), 7, QStringLiteral("whatever"))),
         flag(&TovelRequestFacts::paused)},
        {"read-only refusal keeps its own text",
         err(GuardRefusalError(QStringLiteral("ZazaZidor.ReadOnly"), 423, QStringLiteral("Read-only."))),
         ownText(Origin::console, QStringLiteral("Read-only."))},
        {"transport", err(TransportError(NetworkError::HostNotFoundError, QStringLiteral("Host not found"))),
         flag(&TovelRequestFacts::urlError)},
        {"session missing", err(AuthSessionMissingError()), flag(&TovelRequestFacts::sessionMissing)},
        {"auth error: status, code and text",
         err(AuthApiError(403, QStringLiteral("otp_expired"), QStringLiteral("Token has expired or is invalid"))),
         answered(403, QStringLiteral("otp_expired"), QStringLiteral("Token has expired or is invalid"))},
        {"HTTP error: status and body", err(HttpError(503, {}, QByteArrayLiteral("Service \xc3\xa9 away"))),
         answered(503, {}, QStringLiteral("Service é away"))},
        {"HTTP error: the platform's code header",
         err(HttpError(546, {{"X-Sb-Error-Code", "WORKER_LIMIT"}}, QByteArrayLiteral("limit"))),
         answered(546, QStringLiteral("WORKER_LIMIT"), QStringLiteral("limit"))},
        {"HTTP error with a body that is not UTF-8", err(HttpError(400, {}, kInvalidUtf8)), answered(400, {})},
        {"HTTP error with a body cut inside a character", err(HttpError(400, {}, QByteArrayLiteral("ab\xc3"))),
         answered(400, {})},
        {"function HTTP error without a code", err(FunctionsHttpError(500, QByteArrayLiteral("{\"error\":\"boom\"}"))),
         answered(500, {}, QStringLiteral("{\"error\":\"boom\"}"))},
        {"function HTTP error: the code of its body",
         err(FunctionsHttpError(409, QByteArrayLiteral("{\"code\":\"sender_domain_unverified\"}"))),
         answered(409, QStringLiteral("sender_domain_unverified"), QStringLiteral("{\"code\":\"sender_domain_unverified\"}"))},
        {"function HTTP error with a body that is not UTF-8", err(FunctionsHttpError(409, kInvalidUtf8)),
         answered(409, {})},
        {"function relay error: its status",
         err(FunctionsRelayError(502, QByteArrayLiteral("relay body"))),
         answered(502, {}, QStringLiteral("Relay error communicating with the edge function"))},
        {"PostgREST error: status, code and message",
         err(PostgrestError(403, QStringLiteral("42501"), QStringLiteral("permission denied for function x"),
                            QStringLiteral("details"), QStringLiteral("hint"))),
         answered(403, QStringLiteral("42501"), QStringLiteral("permission denied for function x"))},
        {"PostgREST plain raise: the raised word is the code",
         err(PostgrestError(400, QStringLiteral("P0001"), QStringLiteral("active_invite_exists"), {}, {})),
         answered(400, QStringLiteral("active_invite_exists"), QStringLiteral("active_invite_exists"))},
        {"PostgREST plain raise without a message keeps P0001",
         err(PostgrestError(400, QStringLiteral("P0001"), {}, {}, {})), answered(400, QStringLiteral("P0001"))},
        {"storage error: the logical status of its body",
         err(StorageError(400, 404, QStringLiteral("NoSuchKey"), QStringLiteral("not_found"),
                          QStringLiteral("Object not found"))),
         answered(404, QStringLiteral("NoSuchKey"), QStringLiteral("Object not found"))},
        {"storage error: a 5xx keeps the HTTP status",
         err(StorageError(503, 400, QStringLiteral("DatabaseError"), {}, QStringLiteral("db"))),
         answered(503, QStringLiteral("DatabaseError"), QStringLiteral("db"))},
        {"a service's typed error: its own text",
         err(BackendError(QStringLiteral("Received an unexpected response from the server."))),
         ownText(Origin::console, QStringLiteral("Received an unexpected response from the server."))},
        {"an undecodable answer", err(JsonError(QStringLiteral("rows[0].id"), QStringLiteral("missing key"))),
         ownText(Origin::unreadable, QStringLiteral("rows[0].id: missing key"))},
        {"any std::exception: what()", err(std::runtime_error("disk on fire")),
         ownText(Origin::other, QStringLiteral("disk on fire"))},
        {"a thrown value that is no exception", std::make_exception_ptr(42), TovelRequestFacts{}},
        {"no error at all", std::exception_ptr(), TovelRequestFacts{}},
    };
    for (const Row &row : rows) {
        // Each error runs with both flags, which shows that the session flag is passed through and
        // changes no other fact.
        for (const bool hasSession : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (hasSession ? ", with session" : ", without session"));
            // Copied because the row is shared by both passes; the flag is filled in here so that
            // the table need not repeat it.
            TovelRequestFacts expected = row.expected;
            expected.hasSession = hasSession;
            EXPECT_EQ(TovelRequestFacts::fromError(row.error, hasSession), expected);
        }
    }
}

// Walks the precedence of the rules. Reordering them, or widening an early one, changes the
// outcome of rows that match more than one rule.
TEST(TovelRequestDispositionTest, RowsApplyInOrder)
{
    // Written out here, so a change to this sentence fails the test, while the general one below
    // follows its constant.
    const QString denied = QStringLiteral("You don't have access to this.");
    const QString general = QString::fromUtf8(backend_failure_text::kGeneral);
    // Gives 23505 a text of the caller's own. With it the answer is "That name is taken.", without
    // it the common "That record already exists.". A PT409 error that merely mentions 23505 in its
    // message must not match.
    const QHash<QString, QString> duplicateTable{{QStringLiteral("23505"), QStringLiteral("That name is taken.")}};
    struct Row {
        const char *name;
        TovelRequestFacts facts;
        // Decides several rules: a paused request is retried with a session but asks for sign-in
        // without one, and 42501 is a refusal with a session but asks for sign-in without one.
        bool hasSession;
        QHash<QString, QString> messages;
        TovelRequestDisposition expected;
    };
    // The false passed here is provisional, since the loop at the end overwrites the flag with the
    // one of the row.
    const auto from = [](std::exception_ptr e) { return TovelRequestFacts::fromError(std::move(e), false); };
    // Builds a PostgREST error with empty details and hint. It goes through fromError(), so a
    // P0001 row reaches the rules with its message as the code.
    const auto rest = [&](int status, const char *code, const char *message) {
        return from(err(PostgrestError(status, QString::fromLatin1(code), QString::fromLatin1(message), {}, {})));
    };
    // Sets facts by hand that would ask for sign-in through their status and code alike, then
    // marks them cancelled, to show that cancellation comes before both. The lambda is called on
    // the spot, so the name holds the finished facts.
    const auto cancelledWithEverything = [] {
        TovelRequestFacts f = answered(401, QStringLiteral("PGRST301"), QStringLiteral("permission denied"));
        f.cancelled = true;
        return f;
    }();
    // The numbers in the groups give the order of the rules, and rows that match two rules pin it.
    // 503 carrying 42501 is retried, so status 5 comes before access 7. 42501 on a 401 with a
    // session is a refusal, so 7 comes before the plain 401 of 8. 42501 with a text in the
    // caller's table is still a refusal, so 7 comes before 10. Not every 5xx is retried: 501 and
    // 507 show a text. Message wording never picks a rule, though a blank message without a code
    // leads to ignore.
    const std::vector<Row> rows{
        // 1: cancellation, whatever else is known
        {"cancelled", from(err(CancelledError())), true, {}, D::ignore()},
        {"cancelled, even with a status and code", cancelledWithEverything, true, {}, D::ignore()},
        // 2: paused
        {"paused with a session", from(err(TovelSessionPausedError())), true, {}, D::retryWhenConnected()},
        {"paused without a session", from(err(TovelSessionPausedError())), false, {}, D::signInRequired()},
        {"session-domain refusal, any code, with a session",
         from(err(GuardRefusalError(QStringLiteral("ZazaZidor.Session"), 99, {}))), true, {},
         D::retryWhenConnected()},
        {"session-domain refusal without a session",
         from(err(GuardRefusalError(QStringLiteral("ZazaZidor.Session"), 99, {}))), false, {}, D::signInRequired()},
        // 3, 4
        {"session missing, even with a session", from(err(AuthSessionMissingError())), true, {}, D::signInRequired()},
        {"transport", from(err(TransportError(NetworkError::TimeoutError, QStringLiteral("timed out")))), true, {},
         D::retryWhenConnected()},
        // 5: retry statuses of every kind of answer, before any code
        {"408", answered(408, {}), true, {}, D::retryWhenConnected()},
        {"429 from auth", from(err(AuthApiError(429, QStringLiteral("over_request_rate_limit"), {}))), true, {},
         D::retryWhenConnected()},
        {"500 from PostgREST", rest(500, "XX000", "boom"), true, {}, D::retryWhenConnected()},
        {"502 relay", from(err(FunctionsRelayError(502, {}))), true, {}, D::retryWhenConnected()},
        {"503 carrying 42501", rest(503, "42501", "permission denied"), true, {}, D::retryWhenConnected()},
        {"504 from a function", from(err(FunctionsHttpError(504, {}))), true, {}, D::retryWhenConnected()},
        {"520", from(err(HttpError(520, {}, {}))), true, {}, D::retryWhenConnected()},
        {"500 carrying session_not_found", answered(500, QStringLiteral("session_not_found")), true, {},
         D::retryWhenConnected()},
        {"storage 500 behind its 400", from(err(StorageError(500, 500, QStringLiteral("InternalError"), {}, {}))),
         true, {}, D::retryWhenConnected()},
        {"501 is no retry status", from(err(HttpError(501, {}, "This endpoint is not implemented."))), true, {},
         D::show(general)},
        {"507, a full disk: not saved, and no retry", rest(507, "53100", "could not write to the server's disk"), true, {},
         D::show(QStringLiteral("The change was not saved: the server is out of storage space. Try again later."))},
        // 6: the sign-in is gone, by code, with or without a session
        {"forged token on a read (PGRST301)", rest(401, "PGRST301", "JWT cryptographic operation failed"), true, {},
         D::signInRequired()},
        {"expired token (PGRST303)", rest(401, "PGRST303", "JWT expired"), true, {}, D::signInRequired()},
        {"auth session_not_found (403)", from(err(AuthApiError(403, QStringLiteral("session_not_found"), {}))), true,
         {}, D::signInRequired()},
        {"auth bad_jwt (403)", from(err(AuthApiError(403, QStringLiteral("bad_jwt"), {}))), true, {},
         D::signInRequired()},
        {"auth refresh_token_already_used (400)",
         from(err(AuthApiError(400, QStringLiteral("refresh_token_already_used"), {}))), true, {},
         D::signInRequired()},
        {"storage InvalidJWT", from(err(StorageError(400, 400, QStringLiteral("InvalidJWT"), {}, {}))), true, {},
         D::signInRequired()},
        // 7: access, by code or 403
        {"42501 with a session (403)", rest(403, "42501", "permission denied for function x"), true, {},
         D::accessDenied(denied)},
        {"42501 to an anonymous caller (401) with a session", rest(401, "42501", "permission denied"), true, {},
         D::accessDenied(denied)},
        {"42501 without a session", rest(401, "42501", "permission denied"), false, {}, D::signInRequired()},
        {"storage AccessDenied (logical 403)", from(err(StorageError(400, 403, QStringLiteral("AccessDenied"), {}, {}))),
         true, {}, D::accessDenied(denied)},
        {"403 with a body", from(err(HttpError(403, {}, "nope"))), true, {}, D::accessDenied(denied)},
        {"403 without a session", from(err(HttpError(403, {}, "nope"))), false, {}, D::signInRequired()},
        {"access before the caller's table", rest(403, "42501", "x"), true,
         {{QStringLiteral("42501"), QStringLiteral("own text")}}, D::accessDenied(denied)},
        // 8: 401 without a code of its own
        {"401 with an empty body, with a session", from(err(HttpError(401, {}, {}))), true, {}, D::signInRequired()},
        {"function 401", from(err(FunctionsHttpError(401, "{\"msg\":\"Invalid JWT\"}"))), true, {},
         D::signInRequired()},
        // the text decides nothing
        {"a text naming a lost session is no lost session", rest(400, "22023", "session_not_found invalid_jwt"), true,
         {}, D::show(QStringLiteral("Check the required fields and choices, then save again."))},
        {"a text saying permission denied is no refusal", rest(400, "P0001", "permission denied"), true, {},
         D::show(general)},
        // 9: nothing to say
        {"400 whose body is not UTF-8", from(err(HttpError(400, {}, kInvalidUtf8))), true, {}, D::ignore()},
        {"400 of blanks and line breaks", from(err(HttpError(400, {}, " \t\r\n \n"))), true, {}, D::ignore()},
        {"no status, no message", TovelRequestFacts{}, true, {}, D::ignore()},
        // 10: the caller's table by code, then the common one, then the general sentence
        {"the caller's code", rest(409, "23505", "duplicate key value violates unique constraint \"x_key\""), true,
         duplicateTable, D::show(QStringLiteral("That name is taken."))},
        {"a known code without the caller's", rest(409, "23505", "duplicate key"), true, {},
         D::show(QStringLiteral("That record already exists."))},
        {"the caller's table is keyed by code, not by text", rest(409, "PT409", "23505 inside the text"), true,
         duplicateTable,
         D::show(QStringLiteral("Someone changed this record. Review the latest version before applying your changes."))},
        {"an unknown code", rest(400, "P0001", "Workspace suspended"), true, {}, D::show(general)},
        {"the console's own refusal shows its text",
         from(err(GuardRefusalError(QStringLiteral("ZazaZidor.ReadOnly"), 423, QStringLiteral("Read-only.")))), true,
         {}, D::show(QStringLiteral("Read-only."))},
        {"a service's typed error shows its text", from(err(BackendError(QStringLiteral("Event not found.")))), true,
         {}, D::show(QStringLiteral("Event not found."))},
        {"an undecodable answer", from(err(JsonError(QStringLiteral("rows[0]"), QStringLiteral("missing key")))), true,
         {}, D::show(QString::fromUtf8(backend_failure_text::kUnreadable))},
        {"anything else thrown", from(err(std::runtime_error("disk on fire"))), true, {}, D::show(general)},
    };
    for (const Row &row : rows) {
        // All rows share the one expectation below, so the trace is what tells a failed row from
        // the others.
        SCOPED_TRACE(row.name);
        // The flag has to be set before the disposition is built, because the constructor gets the
        // session state only through the facts. The copy is needed as the rows are const.
        TovelRequestFacts facts = row.facts;
        facts.hasSession = row.hasSession;
        EXPECT_EQ(TovelRequestDisposition(facts, row.messages), row.expected);
    }
}

// The table test above rests on this comparison: if equality looked at the kind alone, a wrong
// sentence would pass there unnoticed.
TEST(TovelRequestDispositionTest, EqualityComparesCaseAndText)
{
    EXPECT_EQ(D::show(QStringLiteral("a")), D::show(QStringLiteral("a")));
    EXPECT_NE(D::show(QStringLiteral("a")), D::show(QStringLiteral("b")));
    // The text is the same on both sides, so only the kind can tell them apart.
    EXPECT_NE(D::show(QStringLiteral("a")), D::accessDenied(QStringLiteral("a")));
    EXPECT_NE(D::ignore(), D::retryWhenConnected());
    // Asking for sign-in carries no sentence of its own; the kind alone has to tell the caller
    // what to do.
    EXPECT_TRUE(D::signInRequired().text().isEmpty());
}

} // namespace
} // namespace orvo
