#include "publishing/letters/LetterErrorTexts.h"

#include "backend/BackendFailureText.h"
#include "backend/TovelRequestFacts.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WriteOutcome.h"

#include <initializer_list>

namespace orvo::letter_error_texts {

namespace {

// One rule: the failure's code is one of `codes` (case aside).
struct LetterErrorRule
{
    std::initializer_list<const char *> codes;
    const char *text;
};

QString letterRuleText(std::initializer_list<LetterErrorRule> rules, const FailureFacts &facts)
{
    if (!facts.code.isEmpty()) {
        for (const LetterErrorRule &rule : rules) {
            for (const char *code : rule.codes) {
                if (facts.code.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
                    return QString::fromUtf8(rule.text);
            }
        }
    }
    return facts.description;
}

} // namespace

FailureFacts factsOf(const std::exception_ptr &failure)
{
    FailureFacts facts;
    if (!failure)
        return facts;
    try {
        std::rethrow_exception(failure);
    } catch (const PostgrestError &) {
        // A plain RAISE names its word as the code; the server's other words
        // are never read, and the console's sentence for the code says why.
        const TovelRequestFacts request = TovelRequestFacts::fromError(failure, true);
        facts.code = request.code;
        facts.description = backend_failure_text::forFacts(request, {}, QString::fromUtf8(WriteOutcome::kNotSavedText));
    } catch (const LetterSendRefusal &error) {
        facts.code = error.code().value_or(QString());
        facts.description = error.message();
    } catch (const ChangeRefusedError &error) {
        // A procedure's own no: its code picks a rule, else says why by its
        // known sentence.
        facts.code = error.code();
        facts.description = backend_failure_text::forFacts(TovelRequestFacts::fromError(failure, true), {},
                                                           error.description());
    } catch (const SignatureLeftUnrestored &error) {
        return factsOf(error.refusal());
    } catch (const PublishingError &error) {
        facts.code = error.serviceCode();
        facts.description = error.description();
    } catch (const BackendError &error) {
        // No code of its own: only its sentence is shown.
        facts.description = error.description();
    } catch (const std::exception &error) {
        facts.description = QString::fromUtf8(error.what());
    } catch (...) {
    }
    facts.code = facts.code.trimmed();
    return facts;
}

QString descriptionOf(const std::exception_ptr &failure)
{
    return factsOf(failure).description;
}

QString issueMessage(const FailureFacts &facts)
{
    return letterRuleText(
        {
            {{"tenant_not_active"}, "This workspace is not active, so letters cannot be issued."},
            {{"verify_suspended"}, "Issuing rights for this publication have been withdrawn."},
            {{"verify_not_enabled"}, "This workspace cannot issue letters of responsibility."},
            {{"recipient_not_found"}, "The bearer could not be resolved. Check the name and try again."},
            {{"credential_revoked"}, "This letter has been revoked and can no longer be amended."},
            {{"credential_not_found"}, "This letter is no longer available in this workspace."},
            // A unique violation names no column by its code: one sentence
            // for a bearer already on file by e-mail, member or contact.
            {{"23505"},
             "This bearer is already on file. Use the address on file for this name, or pick them from the "
             "Directory."},
        },
        facts);
}

QString filingMessage(const FailureFacts &facts)
{
    return letterRuleText(
        {
            {{"letter_is_live"}, "Only expired or withdrawn letters can be archived or deleted."},
            {{"credential_not_found"}, "That letter no longer exists."},
        },
        facts);
}

QString activationMessage(const FailureFacts &facts)
{
    return letterRuleText(
        {
            {{"not_a_linked_member"},
             "This bearer is not a Directory-linked member, so the letter cannot be delivered into Orvo ID."},
            {{"credential_revoked"}, "Withdrawn letters cannot be delivered into Orvo ID."},
            {{"tovel_not_enabled"}, "This workspace cannot deliver letters into Orvo ID."},
            {{"credential_not_found"}, "This letter is no longer available in this workspace."},
        },
        facts);
}

} // namespace orvo::letter_error_texts
