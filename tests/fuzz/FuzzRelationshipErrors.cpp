// An answer to a relationship write (a status and the bytes the service
// wrote), read as the store reads it: the REST client's failure, or a 2xx
// body that refused or could not be read as a receipt.
//   - any status and bytes: a time-out, a throttle or a 5xx is unclear
//     (40001 alone says the change was rolled back); any other 4xx but 401
//     is definite; a 2xx that said no is definite, one that could not be
//     read is unclear; a refusal's own words are the message as sent;
//   - a generated error object: a rule word decides only as the code or as
//     the whole message (alone or before a colon), never quoted inside it.

#include "FuzzKit.h"

#include "editorial/EditorialMutation.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "relationships/RelationshipFailure.h"
#include "relationships/RelationshipRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <exception>
#include <iterator>
#include <string>

namespace {

using orvo::RelationshipFailure;
using Kind = RelationshipFailure::Kind;
using orvo::fuzz::FuzzInput;
using orvo::fuzz::oracleFailed;
using orvo::fuzz::shown;
using orvo::fuzz::shownBytes;

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::accessLost: return "accessLost";
    case Kind::changed: return "changed";
    case Kind::refused: return "refused";
    case Kind::guarded: return "guarded";
    case Kind::unclear: return "unclear";
    case Kind::cancelled: return "cancelled";
    }
    return "?";
}

int statusFrom(FuzzInput &in)
{
    static const int statuses[] = {200, 201, 204, 300, 400, 401, 403, 404, 406, 408, 409, 422, 429, 500, 503, 504};
    if (in.coin())
        return statuses[in.below(std::size(statuses))];
    return 200 + int(in.below(400));
}

// What the store takes the answer for, as its write reads it.
RelationshipFailure readAnswer(int status, const QByteArray &body, bool *failed)
{
    std::exception_ptr failure;
    try {
        orvo::BackendResponse response;
        response.status = status;
        response.body = body;
        if (!response.isSuccess())
            orvo::PostgrestClient::throwFailure(response);
        orvo::refuseAnswerThatSaysNo(body);
        (void)orvo::TovelRelationshipReceipt::readAnswer(body);
    } catch (...) {
        failure = std::current_exception();
    }
    *failed = failure != nullptr;
    return failure ? RelationshipFailure::of(failure) : RelationshipFailure{};
}

void judge(int status, const QByteArray &body, const RelationshipFailure &read, bool failed)
{
    const std::string what = "status " + std::to_string(status) + ", body " + shownBytes(body) + ": "
                             + kindName(read.kind) + " " + shown(read.code);
    const bool success = status >= 200 && status < 300;
    if (!success && !failed)
        oracleFailed("an unsuccessful status is a failure", what);
    if (!failed)
        return;
    if (read.kind == Kind::guarded || read.kind == Kind::cancelled)
        oracleFailed("an answer is neither the guard's nor a cancellation", what);
    const bool away = status == 408 || status == 429 || status >= 500;
    if (away && read.kind != Kind::unclear && !(read.kind == Kind::changed && read.code == QLatin1String("40001")))
        oracleFailed("a time-out, a throttle or a 5xx is unclear", what);
    if (status >= 300 && status < 500 && !away && status != 401 && read.kind == Kind::unclear)
        oracleFailed("a 4xx is definite", what);
    if (success) {
        const bool saidNo = orvo::answerRefusal(body).has_value();
        if (saidNo && read.kind == Kind::unclear)
            oracleFailed("a 2xx that said no is definite", what);
        if (!saidNo && read.kind != Kind::unclear)
            oracleFailed("a 2xx receipt that could not be read may have been applied", what);
    }
    if (!read.reason.isEmpty()) {
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        if (read.kind != Kind::refused || read.reason != object.value(QStringLiteral("message")).toString().trimmed())
            oracleFailed("a refusal's own words are its message as sent", what + " " + shown(read.reason));
    }
}

void anyAnswer(FuzzInput &in)
{
    const int status = statusFrom(in);
    const QByteArray body = in.rest();
    bool failed = false;
    const RelationshipFailure read = readAnswer(status, body, &failed);
    judge(status, body, read, failed);
}

void generatedAnswer(FuzzInput &in)
{
    static const char *codes[] = {"P0001", "PT404", "PT409", "42501", "40001", "23505", "22023", "XX000",
                                  "PGRST202", "", "stale_revision", "tovel_access_required"};
    static const char *words[] = {"stale_revision", "tovel_access_required", "editorial_access_required", "brand_locked"};
    static const char *around[] = {"", " ", "not ", "x", ": ", "a ", "_"};
    static const char *after[] = {"", " ", ": revision 3", ":", "s", " now", "_x"};
    int status = statusFrom(in);
    if (status < 300)
        status = 400;
    const QString code = QString::fromLatin1(codes[in.below(std::size(codes))]);
    const QString word = QString::fromLatin1(words[in.below(std::size(words))]);
    const QString before = QString::fromLatin1(around[in.below(std::size(around))]);
    const QString tail = QString::fromLatin1(after[in.below(std::size(after))]);
    const QString message = before + word + tail;
    QJsonObject object{{QStringLiteral("message"), message}};
    if (!code.isEmpty())
        object.insert(QStringLiteral("code"), code);
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    bool failed = false;
    const RelationshipFailure read = readAnswer(status, body, &failed);
    judge(status, body, read, failed);

    // Whether the word is the whole message, as a plain RAISE gives it.
    const QString text = message.trimmed();
    const bool whole = text == word || text.startsWith(word + QLatin1Char(':'));
    const bool databaseCode = QStringList{"42501", "40001", "PT409", "23505", "22023"}.contains(code);
    const bool away = status == 408 || status == 429 || status >= 500;
    if (away || databaseCode || status == 401 || status == 403)
        return;
    const bool codeNames = code == QLatin1String("stale_revision") || code == QLatin1String("tovel_access_required");
    if (codeNames)
        return;
    const std::string what = "status " + std::to_string(status) + ", code " + shown(code) + ", message "
                             + shown(message) + ": " + kindName(read.kind);
    const bool ruleWord = word != QLatin1String("brand_locked");
    if (whole && ruleWord && read.kind == Kind::refused)
        oracleFailed("a rule word raised as the message decides", what);
    if ((!whole || !ruleWord) && read.kind != Kind::refused)
        oracleFailed("a word quoted inside a message decides nothing", what);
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
