/*
 * Turns an error code into an HTTP status and a failure into a JSON answer. The factories fill in
 * a failure; statusFor() prefers an explicit status and otherwise asks restStatusForCode(), and
 * toResponse() builds the body on that status before it adds the headers that the code and status
 * call for. The order of the tests in restStatusForCode() matters, since exact codes must be seen
 * before the prefixes that contain them.
 */
#include "localbackend/rest/RestFailure.h"

#include <QJsonObject>

namespace orvo::localbackend {

namespace {

bool isDigits(QStringView text)
{
    // Empty text is ruled out first, because all_of over nothing is true.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// A reason phrase must be one line of visible ASCII.
QByteArray reasonPhrase(const QString &message)
{
    // Everything outside 0x20 to 0x7e becomes a space, so a line break in a message cannot end the
    // header line early: "no\nrow" gives "no row".
    QByteArray reason;
    for (QChar c : message)
        reason += (c.unicode() >= 0x20 && c.unicode() < 0x7f) ? char(c.unicode()) : ' ';
    return reason.trimmed();
}

} // namespace

RestFailure RestFailure::raise(QString message)
{
    return withCode(QStringLiteral("P0001"), std::move(message));
}

RestFailure RestFailure::withCode(QString code, QString message, QJsonValue details, QJsonValue hint)
{
    RestFailure failure;
    failure.code = std::move(code);
    failure.message = std::move(message);
    failure.details = std::move(details);
    failure.hint = std::move(hint);
    return failure;
}

int restStatusForCode(const QString &code, bool authenticated)
{
    if (code.startsWith(QLatin1String("PGRST"))) {
        static const QHash<QString, int> own = {
            {"PGRST000", 503}, {"PGRST001", 503}, {"PGRST002", 503}, {"PGRST003", 504},
            {"PGRST100", 400}, {"PGRST101", 405}, {"PGRST102", 400}, {"PGRST103", 416},
            {"PGRST105", 405}, {"PGRST106", 406}, {"PGRST107", 415}, {"PGRST108", 400},
            {"PGRST116", 406}, {"PGRST117", 405}, {"PGRST118", 400}, {"PGRST120", 400},
            {"PGRST121", 500}, {"PGRST200", 400}, {"PGRST201", 300}, {"PGRST202", 404},
            {"PGRST203", 300}, {"PGRST204", 400}, {"PGRST205", 404}, {"PGRST300", 500},
            {"PGRST301", 401}, {"PGRST302", 401}, {"PGRST303", 401},
        };
        // A PGRST code missing from the table answers 500, not the 400 that ends this function.
        return own.value(code, 500);
    }
    // The three digits are the status itself: "PT418" gives 418. "PT41" fails the length test and
    // falls through to 400.
    if (code.size() == 5 && code.startsWith(QLatin1String("PT")) && isDigits(QStringView(code).mid(2)))
        return code.mid(2).toInt();
    if (code == QLatin1String("P0001"))
        return 400;
    if (code == QLatin1String("42501"))
        return authenticated ? 403 : 401;
    if (code == QLatin1String("23505") || code == QLatin1String("23503"))
        return 409;
    // The workspace functions raise their "not found" with its own status,
    // the same for a record of another workspace as for none at all.
    if (code == QLatin1String("42883") || code == QLatin1String("42P01") || code == QLatin1String("P0002"))
        return 404;
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("53")) || code == QLatin1String("57P01"))
        return 503;
    // "P0001", "P0002" and "57P01" have returned by now; tested after these prefixes they would
    // all become 500.
    for (const char *prefix : {"P0", "XX", "57", "40", "25"}) {
        if (code.startsWith(QLatin1String(prefix)))
            return 500;
    }
    return 400;
}

int RestFailure::statusFor(bool authenticated) const
{
    return status.value_or(restStatusForCode(code, authenticated));
}

HttpResponse RestFailure::toResponse(bool authenticated) const
{
    const int statusCode = statusFor(authenticated);
    HttpResponse response = HttpResponse::json(statusCode, QJsonObject{{"code", code},
                                                                       {"details", details},
                                                                       {"hint", hint},
                                                                       {"message", message}});
    // A custom PT status carries the message as its reason phrase.
    if (code.startsWith(QLatin1String("PT")))
        response.reason = reasonPhrase(message);
    if (statusCode == 503)
        response.setHeader("Retry-After", "0");
    if (statusCode == 401) {
        // A refused token is explained in the challenge. Other 401s, such as 42501 for the
        // anonymous role, get the bare scheme.
        const QByteArray challenge = code.startsWith(QLatin1String("PGRST30"))
            ? "Bearer error=\"invalid_token\", error_description=\"" + reasonPhrase(message) + "\""
            : QByteArray("Bearer");
        response.setHeader("WWW-Authenticate", challenge);
    }
    // The failure's own headers are set last, after the ones derived from code and status.
    for (const HttpHeader &h : headers)
        response.setHeader(h.first, h.second);
    return response;
}

} // namespace orvo::localbackend
