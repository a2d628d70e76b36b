#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"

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

void PrintTo(const TovelRequestFacts &f, std::ostream *os)
{
    *os << "{cancelled=" << f.cancelled << " urlError=" << f.urlError << " sessionMissing=" << f.sessionMissing
        << " paused=" << f.paused << " status=" << (f.httpStatus ? std::to_string(*f.httpStatus) : "none")
        << " message=\"" << f.message.toStdString() << "\" hasSession=" << f.hasSession << "}";
}

void PrintTo(const TovelRequestDisposition &d, std::ostream *os)
{
    static const char *const names[] = {"accessDenied", "show", "ignore", "retryWhenConnected", "signInRequired"};
    *os << names[static_cast<int>(d.kind())];
    if (!d.text().isEmpty())
        *os << "(\"" << d.text().toStdString() << "\")";
}

namespace {

using D = TovelRequestDisposition;

template <typename E>
std::exception_ptr err(E e)
{
    return std::make_exception_ptr(std::move(e));
}

TovelRequestFacts flag(bool TovelRequestFacts::*which)
{
    TovelRequestFacts f;
    f.*which = true;
    return f;
}

TovelRequestFacts withText(std::optional<int> status, QString message)
{
    TovelRequestFacts f;
    f.httpStatus = status;
    f.message = std::move(message);
    return f;
}

const QByteArray kInvalidUtf8("\xff\xfe bad", 6);

TEST(TovelRequestFactsTest, EachErrorTypeGivesItsFacts)
{
    struct Row {
        const char *name;
        std::exception_ptr error;
        TovelRequestFacts expected; // hasSession is checked separately
    };
    const std::vector<Row> rows{
        {"cancelled", err(CancelledError()), flag(&TovelRequestFacts::cancelled)},
        {"paused error", err(TovelSessionPausedError()), flag(&TovelRequestFacts::paused)},
        {"session-domain refusal after the network layer, any code",
         err(GuardRefusalError(QStringLiteral("ZazaZidor.Session"), 7, QStringLiteral("whatever"))),
         flag(&TovelRequestFacts::paused)},
        {"read-only refusal keeps its text",
         err(GuardRefusalError(QStringLiteral("ZazaZidor.ReadOnly"), 423, QStringLiteral("Read-only."))),
         withText(std::nullopt, QStringLiteral("Read-only."))},
        {"transport", err(TransportError(QNetworkReply::HostNotFoundError, QStringLiteral("Host not found"))),
         flag(&TovelRequestFacts::urlError)},
        {"session missing", err(AuthSessionMissingError()), flag(&TovelRequestFacts::sessionMissing)},
        {"other auth error: its description, no status",
         err(AuthApiError(422, QStringLiteral("otp_expired"), QStringLiteral("Token has expired or is invalid"))),
         withText(std::nullopt, QStringLiteral("Token has expired or is invalid"))},
        {"HTTP error: status and body", err(HttpError(503, {}, QByteArrayLiteral("Service \xc3\xa9 away"))),
         withText(503, QStringLiteral("Service é away"))},
        {"HTTP error with a body that is not UTF-8", err(HttpError(400, {}, kInvalidUtf8)), withText(400, {})},
        {"HTTP error with a body cut inside a character", err(HttpError(400, {}, QByteArrayLiteral("ab\xc3"))),
         withText(400, {})},
        {"function HTTP error", err(FunctionsHttpError(500, QByteArrayLiteral("{\"error\":\"boom\"}"))),
         withText(500, QStringLiteral("{\"error\":\"boom\"}"))},
        {"function HTTP error with a body that is not UTF-8", err(FunctionsHttpError(409, kInvalidUtf8)),
         withText(409, {})},
        {"function relay error: only its description",
         err(FunctionsRelayError(502, QByteArrayLiteral("relay body"))),
         withText(std::nullopt, QStringLiteral("Relay error communicating with the edge function"))},
        {"PostgREST error: message only",
         err(PostgrestError(403, QStringLiteral("42501"), QStringLiteral("permission denied for function x"),
                            QStringLiteral("details"), QStringLiteral("hint"))),
         withText(std::nullopt, QStringLiteral("permission denied for function x"))},
        {"storage error: its description",
         err(StorageError(400, 404, QStringLiteral("not_found"), QStringLiteral("not_found"),
                          QStringLiteral("Object not found"))),
         withText(std::nullopt, QStringLiteral("Object not found"))},
        {"any std::exception: what()", err(std::runtime_error("disk on fire")),
         withText(std::nullopt, QStringLiteral("disk on fire"))},
        {"a thrown value that is no exception", std::make_exception_ptr(42), TovelRequestFacts{}},
        {"no error at all", std::exception_ptr(), TovelRequestFacts{}},
    };
    for (const Row &row : rows) {
        for (const bool hasSession : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (hasSession ? ", with session" : ", without session"));
            TovelRequestFacts expected = row.expected;
            expected.hasSession = hasSession;
            EXPECT_EQ(TovelRequestFacts::fromError(row.error, hasSession), expected);
        }
    }
}

TEST(TovelRequestDispositionTest, RowsApplyInOrder)
{
    const QString denied = QStringLiteral("You don't have access to this.");
    const QHash<QString, QString> duplicateTable{{QStringLiteral("duplicate"), QStringLiteral("That name is taken.")}};
    struct Row {
        const char *name;
        TovelRequestFacts facts;
        bool hasSession;
        QHash<QString, QString> messages;
        TovelRequestDisposition expected;
    };
    const auto from = [](std::exception_ptr e) { return TovelRequestFacts::fromError(std::move(e), false); };
    const auto cancelledWithEverything = [] {
        TovelRequestFacts f = withText(401, QStringLiteral("permission denied"));
        f.cancelled = true;
        return f;
    }();
    const std::vector<Row> rows{
        // 1: cancellation, whatever else is known
        {"cancelled", from(err(CancelledError())), true, {}, D::ignore()},
        {"cancelled, even with a status and text", cancelledWithEverything, true, {}, D::ignore()},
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
        {"transport", from(err(TransportError(QNetworkReply::TimeoutError, QStringLiteral("timed out")))), true, {},
         D::retryWhenConnected()},
        // 5: retry statuses, before any text
        {"408", withText(408, {}), true, {}, D::retryWhenConnected()},
        {"429", withText(429, {}), true, {}, D::retryWhenConnected()},
        {"500", withText(500, {}), true, {}, D::retryWhenConnected()},
        {"502", withText(502, {}), true, {}, D::retryWhenConnected()},
        {"503 saying permission denied", from(err(HttpError(503, {}, "permission denied"))), true, {},
         D::retryWhenConnected()},
        {"504", withText(504, {}), true, {}, D::retryWhenConnected()},
        {"520", withText(520, {}), true, {}, D::retryWhenConnected()},
        {"500 saying session_not_found", withText(500, QStringLiteral("session_not_found")), true, {},
         D::retryWhenConnected()},
        {"501 is no retry status", from(err(HttpError(501, {}, "This endpoint is not implemented."))), true, {},
         D::show(QStringLiteral("This endpoint is not implemented."))},
        // 6: lost session texts, case-insensitive, before access texts
        {"session not found", withText(std::nullopt, QStringLiteral("Session not found")), true, {},
         D::signInRequired()},
        {"SESSION_NOT_FOUND in capitals",
         from(err(PostgrestError(400, {}, QStringLiteral("error: SESSION_NOT_FOUND"), {}, {}))), true, {},
         D::signInRequired()},
        {"mixed-case Session_Not_Found",
         from(err(PostgrestError(400, {}, QStringLiteral("Session_Not_Found"), {}, {}))), true, {},
         D::signInRequired()},
        {"invalid_token", withText(std::nullopt, QStringLiteral("Invalid_Token supplied")), true, {},
         D::signInRequired()},
        {"401 saying invalid_jwt", withText(401, QStringLiteral("{\"code\":\"invalid_jwt\"}")), true, {},
         D::signInRequired()},
        // 7: access
        {"permission denied for function, with a session",
         from(err(PostgrestError(403, QStringLiteral("42501"), QStringLiteral("permission denied for function x"),
                                 {}, {}))),
         true, {}, D::accessDenied(denied)},
        {"permission denied without a session", withText(std::nullopt, QStringLiteral("Permission denied")), false,
         {}, D::signInRequired()},
        {"not_authenticated", withText(400, QStringLiteral("NOT_AUTHENTICATED")), true, {}, D::accessDenied(denied)},
        {"401 with an empty body, with a session", from(err(HttpError(401, {}, {}))), true, {},
         D::accessDenied(denied)},
        {"401 with an empty body, without a session", from(err(HttpError(401, {}, {}))), false, {},
         D::signInRequired()},
        {"403 with a body", withText(403, QStringLiteral("nope")), true, {}, D::accessDenied(denied)},
        {"access before the caller's table", withText(std::nullopt, QStringLiteral("permission denied")), true,
         {{QStringLiteral("permission"), QStringLiteral("own text")}}, D::accessDenied(denied)},
        // 8: nothing to say
        {"400 whose body is not UTF-8", from(err(HttpError(400, {}, kInvalidUtf8))), true, {}, D::ignore()},
        {"400 of blanks and line breaks", from(err(HttpError(400, {}, " \t\r\n \n"))), true, {}, D::ignore()},
        {"no status, no message", TovelRequestFacts{}, true, {}, D::ignore()},
        // 9: the caller's table, case-sensitive
        {"table key occurs", withText(409, QStringLiteral("duplicate key value violates unique constraint")), true,
         duplicateTable, D::show(QStringLiteral("That name is taken."))},
        {"table key differs in case", withText(409, QStringLiteral("Duplicate entry")), true, duplicateTable,
         D::show(QStringLiteral("Duplicate entry"))},
        // 10: the message as received
        {"message unchanged, blanks and line break included", withText(400, QStringLiteral("  Bad input\n")), true,
         {}, D::show(QStringLiteral("  Bad input\n"))},
        {"read-only refusal shows its text",
         from(err(GuardRefusalError(QStringLiteral("ZazaZidor.ReadOnly"), 423, QStringLiteral("Read-only.")))), true,
         {}, D::show(QStringLiteral("Read-only."))},
        {"function relay error shows its description", from(err(FunctionsRelayError(502, "x"))), true, {},
         D::show(QStringLiteral("Relay error communicating with the edge function"))},
        {"auth API error shows its description",
         from(err(AuthApiError(400, QStringLiteral("otp_expired"), QStringLiteral("Token has expired")))), true, {},
         D::show(QStringLiteral("Token has expired"))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TovelRequestFacts facts = row.facts;
        facts.hasSession = row.hasSession;
        EXPECT_EQ(TovelRequestDisposition(facts, row.messages), row.expected);
    }
}

TEST(TovelRequestDispositionTest, EqualityComparesCaseAndText)
{
    EXPECT_EQ(D::show(QStringLiteral("a")), D::show(QStringLiteral("a")));
    EXPECT_NE(D::show(QStringLiteral("a")), D::show(QStringLiteral("b")));
    EXPECT_NE(D::show(QStringLiteral("a")), D::accessDenied(QStringLiteral("a")));
    EXPECT_NE(D::ignore(), D::retryWhenConnected());
    EXPECT_TRUE(D::signInRequired().text().isEmpty());
}

} // namespace
} // namespace orvo
