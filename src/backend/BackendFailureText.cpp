#include "backend/BackendFailureText.h"

#include "backend/TovelRequestFacts.h"

namespace orvo::backend_failure_text {

namespace {

struct CodeSentence
{
    const char *code;
    const char *sentence;
};

constexpr char kChangedMeanwhile[] = "Someone changed this record. Review the latest version before applying your changes.";
constexpr char kCheckFields[] = "Check the required fields and choices, then save again.";
constexpr char kAlreadyExists[] = "That record already exists.";
constexpr char kGone[] = "That record no longer exists.";
constexpr char kNotInstalled[] = "This feature is not available on this workspace's server yet.";
constexpr char kTooMany[] = "Too many attempts. Wait a moment and try again.";

// Codes of every backend service; each kind of refusal says the same thing
// whichever service raised it.
constexpr CodeSentence kBackendFailureSentences[] = {
    // Access
    {"42501", kAccessDenied},
    {"AccessDenied", kAccessDenied},
    // The sign-in is gone
    {"PGRST301", kSignInAgain},
    {"PGRST303", kSignInAgain},
    {"bad_jwt", kSignInAgain},
    {"no_authorization", kSignInAgain},
    {"session_not_found", kSignInAgain},
    {"session_expired", kSignInAgain},
    {"refresh_token_not_found", kSignInAgain},
    {"refresh_token_already_used", kSignInAgain},
    {"user_not_found", kSignInAgain},
    {"InvalidJWT", kSignInAgain},
    // The record changed meanwhile
    {"PT409", kChangedMeanwhile},
    {"40001", kChangedMeanwhile},
    {"stale_revision", kChangedMeanwhile},
    // Values the server refused
    {"22023", kCheckFields},
    {"22007", kCheckFields},
    {"22008", kCheckFields},
    {"22P02", kCheckFields},
    {"23514", kCheckFields},
    {"23502", kCheckFields},
    {"validation_failed", kCheckFields},
    // Duplicates and missing records
    {"23505", kAlreadyExists},
    {"ResourceAlreadyExists", kAlreadyExists},
    {"23503", "A record this change refers to no longer exists."},
    {"PT404", kGone},
    {"P0002", kGone},
    {"PGRST116", kGone},
    {"NoSuchKey", "That file no longer exists."},
    {"NoSuchBucket", "That file no longer exists."},
    // The server's disk is full: nothing of the change was kept
    {"53100", "The change was not saved: the server is out of storage space. Try again later."},
    // Locked
    {"55000", "This record is locked and cannot be changed now."},
    // The backend lacks the feature
    {"PGRST202", kNotInstalled},
    {"PGRST205", kNotInstalled},
    {"42883", kNotInstalled},
    {"42P01", kNotInstalled},
    // Sizes and rates
    {"EntityTooLarge", "The file is too large."},
    {"over_email_send_rate_limit", kTooMany},
    {"over_request_rate_limit", kTooMany},
    // Sign-in codes and accounts
    {"otp_expired", "The code has expired or is not valid. Request a new one."},
    {"user_banned", "This account is blocked. Contact your workspace owner."},
    // Mail
    {"sender_domain_unverified",
     "Sending is blocked: no verified sending domain. Set up and verify your sending domain in Settings \u2192 "
     "Sending & domains."},
};

} // namespace

std::optional<QString> forCode(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> sentences;
        for (const CodeSentence &row : kBackendFailureSentences)
            sentences.insert(QString::fromLatin1(row.code), QString::fromUtf8(row.sentence));
        return sentences;
    }();
    const auto found = table.constFind(code);
    if (found == table.cend())
        return std::nullopt;
    return *found;
}

QString forFacts(const TovelRequestFacts &facts, const QHash<QString, QString> &own, const QString &general)
{
    using Origin = TovelRequestFacts::Origin;
    if (!facts.code.isEmpty()) {
        if (const auto mine = own.constFind(facts.code); mine != own.cend())
            return *mine;
        if (std::optional<QString> known = forCode(facts.code))
            return *known;
    }
    if (facts.origin == Origin::console && !facts.message.trimmed().isEmpty())
        return facts.message;
    if (facts.origin == Origin::unreadable)
        return QString::fromUtf8(kUnreadable);
    return general.isEmpty() ? QString::fromUtf8(kGeneral) : general;
}

} // namespace orvo::backend_failure_text
