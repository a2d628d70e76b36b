// The letter procedures the Publishing store calls itself: the bearer
// resolution and the withdrawal.
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/documents/DocumentsStandInDetail.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

QString lettersParamOrEmpty(const RpcCall &call, const char *key)
{
    const QJsonValue value = call.params.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

// A bearer of the workspace: the given recipient, the Directory contact's,
// the one with the e-mail address, or a new one. Nothing to go on: no row.
RpcResult lettersResolveRecipient(DocumentsStandIn &s, const RpcCall &call)
{
    const QString contact = lettersParamOrEmpty(call, "p_contact_id").toLower();
    const QString name = lettersParamOrEmpty(call, "p_full_name");
    const QString email = lettersParamOrEmpty(call, "p_email");
    QString id = lettersParamOrEmpty(call, "p_recipient_id").toLower();
    if (!id.isEmpty() && !s.bearers.contains(id))
        return notFound(QStringLiteral("recipient_not_found"));
    for (auto it = s.bearers.cbegin(); id.isEmpty() && it != s.bearers.cend(); ++it) {
        if (!contact.isEmpty() && sameId(rowText(*it, "contact_id"), contact))
            id = it.key();
    }
    for (auto it = s.bearers.cbegin(); it != s.bearers.cend(); ++it) {
        if (email.isEmpty() || it.key() == id || !sameText(rowText(*it, "email"), email))
            continue;
        if (!id.isEmpty() || !contact.isEmpty())
            return conflict(QStringLiteral("23505"), QStringLiteral("duplicate key value violates unique constraint "
                                                                    "\"uq_orvo_verify_recipients_tenant_email\""));
        id = it.key();
    }
    if (id.isEmpty()) {
        if (name.isEmpty() && contact.isEmpty())
            return RpcResult::value(QJsonArray());
        id = newId();
    }
    QJsonObject bearer = s.bearers.value(id);
    if (!name.isEmpty())
        bearer.insert("name", name);
    if (!email.isEmpty())
        bearer.insert("email", email);
    if (!contact.isEmpty())
        bearer.insert("contact_id", contact);
    s.bearers.insert(id, bearer);
    return RpcResult::value(QJsonArray{QJsonObject{{"out_recipient_id", id}}});
}

RpcResult lettersRevoke(DocumentsStandIn &s, const RpcCall &call)
{
    for (QJsonObject &row : s.letters) {
        if (!sameId(rowText(row, "id"), param(call, "p_credential_id")))
            continue;
        row.insert("status", "revoked");
        row.insert("public_state", "revoked");
        row.insert("revoked_at", now());
        row.insert("send_block_reason", "withdrawn");
        row.insert("is_sendable", false);
        s.publish();
        return RpcResult::nothing();
    }
    return conflict(QStringLiteral("P0001"), QStringLiteral("credential_not_found"));
}

} // namespace

RpcResult DocumentsStandIn::holdStoryLetter(const QString &id, const QJsonObject &payload)
{
    RpcCall bearerCall;
    bearerCall.params = payload.value(QStringLiteral("bearer")).toObject();
    const RpcResult resolved = lettersResolveRecipient(*this, bearerCall);
    if (resolved.error())
        return resolved;
    const QString recipient = resolved.json() ? rowText(resolved.json()->toArray().at(0).toObject(), "out_recipient_id")
                                              : QString();
    if (recipient.isEmpty())
        return invalid(QStringLiteral("bearer_required"));
    RpcCall fieldsCall;
    fieldsCall.params = payload.value(QStringLiteral("fields")).toObject();
    const QJsonObject bearer = documentsBearerColumns(*this, recipient);
    QJsonObject *found = rowWithId(letters, id);
    if (!found) {
        QJsonObject facts = bearer;
        facts.insert("id", id.toLower());
        letters.prepend(letterRow(facts));
        found = &letters.first();
    } else {
        for (auto it = bearer.begin(); it != bearer.end(); ++it)
            found->insert(it.key(), it.value());
        found->insert("updated_at", now());
        if (!rowText(*found, "pdf_path").isEmpty())
            found->insert("document_is_stale", true);
    }
    documentsApplyLetterFields(*found, fieldsCall);
    publish();
    return RpcResult::nothing();
}

void installDocumentLetterExtras(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents)
{
    setProcedure<DocumentsStandIn>(rest, documents, QStringLiteral("orvo_verify_resolve_recipient"),
                                   {"p_role", "p_keep_in_directory"},
                                   {"p_contact_id", "p_full_name", "p_email", "p_recipient_id"},
                                   lettersResolveRecipient);
    setProcedure<DocumentsStandIn>(rest, documents, QStringLiteral("orvo_verify_revoke_credential"),
                                   {"p_credential_id"}, {"p_reason"}, lettersRevoke);
}

bool documentsLetterIsLive(const QJsonObject &letter)
{
    const QString state = rowText(letter, "public_state");
    return state != QLatin1String("expired") && state != QLatin1String("revoked");
}

} // namespace orvo::localbackend
