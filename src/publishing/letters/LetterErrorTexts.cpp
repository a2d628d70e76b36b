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

// One rule: any of `codes` in the search text, or all of `together`.
struct LetterErrorRule
{
    std::initializer_list<const char *> codes;
    std::initializer_list<const char *> together;
    const char *text;
};

bool letterRuleHolds(const LetterErrorRule &rule, const QString &search)
{
    for (const char *code : rule.codes) {
        if (search.contains(QLatin1String(code)))
            return true;
    }
    if (rule.together.size() == 0)
        return false;
    for (const char *part : rule.together) {
        if (!search.contains(QLatin1String(part)))
            return false;
    }
    return true;
}

QString letterRuleText(std::initializer_list<LetterErrorRule> rules, const FailureFacts &facts)
{
    for (const LetterErrorRule &rule : rules) {
        if (letterRuleHolds(rule, facts.search))
            return QString::fromUtf8(rule.text);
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
    } catch (const PostgrestError &error) {
        // The server's words only pick a rule; without one the refusal's
        // code says why, in the console's sentence for it.
        facts.search = error.code() + QLatin1Char(' ') + error.message();
        facts.description = backend_failure_text::forFacts(TovelRequestFacts::fromError(failure, true), {},
                                                           QString::fromUtf8(WriteOutcome::kNotSavedText));
    } catch (const LetterSendRefusal &error) {
        facts.search = error.code().value_or(QString()) + QLatin1Char(' ') + error.message();
        facts.description = error.message();
    } catch (const ChangeRefusedError &error) {
        // A procedure's own no: its code picks a rule, else says why by its
        // known sentence.
        facts.search = error.code();
        facts.description = backend_failure_text::forFacts(TovelRequestFacts::fromError(failure, true), {},
                                                           error.description());
    } catch (const SignatureLeftUnrestored &error) {
        return factsOf(error.refusal());
    } catch (const PublishingError &error) {
        facts.search = error.serviceCode() + QLatin1Char(' ') + error.description();
        facts.description = error.description();
    } catch (const BackendError &error) {
        // No code of its own: only its sentence is shown.
        facts.description = error.description();
    } catch (const std::exception &error) {
        facts.description = QString::fromUtf8(error.what());
    } catch (...) {
    }
    facts.search = facts.search.toLower();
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
            {{"tenant_not_active"}, {}, "This workspace is not active, so letters cannot be issued."},
            {{"verify_suspended"}, {}, "Issuing rights for this publication have been withdrawn."},
            {{"verify_not_enabled"}, {}, "This workspace cannot issue letters of responsibility."},
            {{"recipient_not_found"}, {}, "The bearer could not be resolved. Check the name and try again."},
            {{"credential_revoked"}, {}, "This letter has been revoked and can no longer be amended."},
            {{"credential_not_found"}, {}, "This letter is no longer available in this workspace."},
            {{"uq_orvo_verify_recipients_tenant_email"},
             {"duplicate key", "tenant_email"},
             "This email already belongs to another bearer. Use the address on file for this name, or pick a "
             "different contact."},
            {{"uq_orvo_verify_recipients_tenant_member"},
             {"duplicate key", "tenant_member"},
             "This person is already on file as a bearer. Pick them from the Directory."},
            {{"uq_orvo_verify_recipients_tenant_contact"},
             {"duplicate key", "tenant_contact"},
             "This Directory contact is already on file as a bearer. Pick them from the list."},
        },
        facts);
}

QString filingMessage(const FailureFacts &facts)
{
    return letterRuleText(
        {
            {{"letter_is_live"}, {}, "Only expired or withdrawn letters can be archived or deleted."},
            {{"credential_not_found"}, {}, "That letter no longer exists."},
        },
        facts);
}

QString activationMessage(const FailureFacts &facts)
{
    return letterRuleText(
        {
            {{"not_a_linked_member"},
             {},
             "This bearer is not a Directory-linked member, so the letter cannot be delivered into Orvo ID."},
            {{"credential_revoked"}, {}, "Withdrawn letters cannot be delivered into Orvo ID."},
            {{"tovel_not_enabled"}, {}, "This workspace cannot deliver letters into Orvo ID."},
            {{"credential_not_found"}, {}, "This letter is no longer available in this workspace."},
        },
        facts);
}

} // namespace orvo::letter_error_texts
