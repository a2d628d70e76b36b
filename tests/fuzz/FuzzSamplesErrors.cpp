// A failed Samples answer (a status and a body the service wrote): what the
// desk takes it for.
//   - any status and bytes: the failure's code is a plain word, never a
//     companion token ("orvo_vrw_" and more); 401 is the session's end, 408, 429 and 5xx are
//     unclear and keep the request, any other 4xx is a definite answer that
//     keeps it only while the service says the operation is in progress;
//   - a generated error object: a 42501 code under a 4xx that is neither the
//     session's end, a time-out, a throttle nor a missing installation, with
//     a message that is none of the desk's own codes, is a refusal of the
//     operator's right.

#include "FuzzKit.h"

#include "samples/records/SamplesValues.h"
#include "samples/transport/SamplesErrorDecoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

using orvo::SamplesFailure;
using orvo::fuzz::FuzzInput;
using orvo::fuzz::oracleFailed;
using orvo::fuzz::shown;
using orvo::fuzz::shownBytes;

int statusFrom(FuzzInput &in)
{
    static const int statuses[] = {0, 200, 302, 400, 401, 403, 404, 408, 409, 422, 429, 500, 502, 503, 504, 599};
    if (in.coin())
        return statuses[in.below(std::size(statuses))];
    return int(in.below(1000));
}

void judge(int status, const QByteArray &body, const SamplesFailure &failure)
{
    const QString &code = failure.code();
    const std::string what = "status " + std::to_string(status) + ", body " + shownBytes(body) + ": " + shown(code);
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!word.match(code).hasMatch())
        oracleFailed("a plain word", what);
    // A token is "orvo_vrw_" and at least one more character; a word merely
    // starting alike ("orvo_vrwdetails") is none.
    static const QRegularExpression token(QStringLiteral("orvo_vrw_[A-Za-z0-9_-]+"));
    if (token.match(code).hasMatch())
        oracleFailed("no companion token in a code", what);
    if (code == QLatin1String("samples_not_installed"))
        return;
    if (status == 401 && (code != QLatin1String("session_expired") || !failure.keepsOperation()))
        oracleFailed("401 ends the session, the request kept", what);
    if ((status == 408 || status == 429 || status >= 500)
        && (code != QLatin1String("unreachable") || !failure.keepsOperation()))
        oracleFailed("a time-out, a throttle or a 5xx is unclear, the request kept", what);
    if (status >= 400 && status < 500 && status != 401 && status != 408 && status != 429
        && failure.keepsOperation() != (code == QLatin1String("operation_in_progress")))
        oracleFailed("a 4xx is definite unless the operation is in progress", what);
}

void anyAnswer(FuzzInput &in)
{
    const int status = statusFrom(in);
    const QByteArray body = in.rest();
    judge(status, body, orvo::samplesResponseFailure(status, body));
}

void generatedAnswer(FuzzInput &in)
{
    static const char *codes[] = {"42501", "23505", "22023", "22008", "23503", "P0001", "PT409", "PT404",
                                  "PGRST100", "PGRST202", "", "orvo_vrw_AbC-1"};
    static const char *messages[] = {"not_authorized", "operation_in_progress", "item_not_found",
                                     "permission denied for table x", "orvo_vrw_secret_1", "a: b: c",
                                     "duplicate key value", "", "request_failed", "over_the_limit"};
    int status = statusFrom(in);
    QJsonObject object;
    const char *code = codes[in.below(std::size(codes))];
    const char *message = messages[in.below(std::size(messages))];
    if (in.coin())
        object.insert(QStringLiteral("code"), QString::fromLatin1(code));
    if (in.coin())
        object.insert(QStringLiteral("message"), QString::fromLatin1(message));
    if (in.coin())
        object.insert(QStringLiteral("details"), QString::fromUtf8(in.take(in.below(24))));
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const SamplesFailure failure = orvo::samplesResponseFailure(status, body);
    judge(status, body, failure);
    const bool rightRefused = object.value(QStringLiteral("code")).toString() == QLatin1String("42501");
    const QString said = object.value(QStringLiteral("message")).toString();
    const bool deskWord = orvo::samplesKnownFailureCode(orvo::samplesErrorCode(body));
    const bool definite4xx = status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
    if (rightRefused && definite4xx && !deskWord && !orvo::samplesNotInstalled(status, body)
        && failure.code() != QLatin1String("not_authorized"))
        oracleFailed("42501 refuses the operator's right",
                     "status " + std::to_string(status) + ", message " + shown(said) + ": " + shown(failure.code()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    if (in.byte() < 128)
        anyAnswer(in);
    else
        generatedAnswer(in);
    return 0;
}
