// The section's link writes: the editor's link and agent change, and the
// settling of a lost link before the same editor's changed input goes out.
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSectionModel.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace orvo {

namespace {

QString lowerId(const QUuid &id)
{
    return uuidText(id).toLower();
}

QSet<QString> listedIds(const PersonRepresentation &record)
{
    QSet<QString> ids;
    for (const PersonRepresentation::Link &link : record.links)
        ids.insert(lowerId(link.id));
    return ids;
}

std::optional<PersonRepresentation::Link> listed(const PersonRepresentation &record, const QString &id)
{
    for (const PersonRepresentation::Link &link : record.links) {
        if (lowerId(link.id) == id)
            return link;
    }
    return std::nullopt;
}

bool sameId(const std::optional<QUuid> &held, const QJsonValue &sent)
{
    return held && lowerId(*held) == sent.toString().toLower();
}

// Whether a listed link is of the person a send asked for. Its role, scope
// and agency are not asked: another operator may have changed them since.
bool linksPerson(const PersonRepresentation::Link &link, const QJsonObject &details)
{
    if (details.contains(QStringLiteral("create")))
        return link.person.name
               == details.value(QStringLiteral("create")).toObject().value(QStringLiteral("name")).toString();
    const QJsonObject person = details.value(QStringLiteral("person")).toObject();
    if (person.contains(QStringLiteral("contact_id")))
        return sameId(link.person.contactId, person.value(QStringLiteral("contact_id")));
    if (person.contains(QStringLiteral("member_id")))
        return sameId(link.person.memberId, person.value(QStringLiteral("member_id")));
    return false;
}

EditorialJSON::Object linkParams(const EditorialIdentity &subject, const EditorialJSON::Object &details,
                                 const QString &operationId)
{
    return {{QStringLiteral("p_subject"), subject.payload()},
            {QStringLiteral("p_details"), EditorialJSON::object(details)},
            {QStringLiteral("p_operation_id"), EditorialJSON::string(operationId)}};
}

// Whether a listed link holds what a send asked of it, field by field.
bool linkHolds(const PersonRepresentation::Link &link, const EditorialJSON::Object &details)
{
    // Only what a person's link lists can be compared; other input (an
    // organisation's role, a story's source) is never taken as held.
    static const QStringList compared{QStringLiteral("capacity"), QStringLiteral("scope"), QStringLiteral("agency_id"),
                                      QStringLiteral("person"), QStringLiteral("create")};
    for (auto it = details.cbegin(); it != details.cend(); ++it) {
        if (!compared.contains(it.key()))
            return false;
    }
    const auto text = [&details](const char *key) { return details.value(QString::fromLatin1(key)).toString(); };
    const QString agency = text("agency_id");
    return link.capacity == text("capacity") && link.scope == text("scope")
           && (link.agencyId ? lowerId(*link.agencyId) : QString()) == agency.toLower();
}

WriteOutcome earlierUnsettled()
{
    return WriteOutcome::refused(RepresentationLinkEditorModel::earlierUnsettledText(),
                                 QString::fromLatin1(RepresentationLinkEditorModel::kEarlierUnsettledCode));
}

} // namespace

EditorialJSON::Object RepresentationSectionModel::replacementDetails(EditorialJSON::Object details,
                                                                     const PersonRepresentation::Link &replacing)
{
    details.insert(QStringLiteral("replace_id"), EditorialJSON::string(lowerId(replacing.id)));
    details.insert(QStringLiteral("replace_revision"), EditorialJSON::number(replacing.revision));
    if (replacing.agencyId)
        details.insert(QStringLiteral("agency_id"), EditorialJSON::string(lowerId(*replacing.agencyId)));
    else
        details.remove(QStringLiteral("agency_id"));
    details.insert(QStringLiteral("capacity"), EditorialJSON::string(replacing.capacity));
    details.insert(QStringLiteral("scope"), EditorialJSON::string(replacing.scope));
    return details;
}

QCoro::Task<WriteOutcome> RepresentationSectionModel::persistLink(QUuid operation, EditorialJSON::Object details,
                                                                  std::optional<PersonRepresentation::Link> replacing)
{
    if (const std::optional<WriteOutcome> refusal = guardRefusal())
        co_return *refusal;
    if (replacing)
        details = replacementDetails(std::move(details), *replacing);
    const std::optional<PersonRepresentation> shown = record();
    LinkSend send{std::move(details), shown ? listedIds(*shown) : QSet<QString>(), std::move(replacing)};
    QCoro::Task<WriteOutcome> sending = sendLink(operation, std::move(send));
    const WriteOutcome outcome = co_await std::move(sending);
    co_return outcome;
}

QCoro::Task<WriteOutcome> RepresentationSectionModel::persistLinkAfter(QUuid earlier, QUuid operation,
                                                                       EditorialJSON::Object details,
                                                                       std::optional<PersonRepresentation::Link> replacing)
{
    if (const std::optional<WriteOutcome> refusal = guardRefusal())
        co_return *refusal;
    const auto sent = m_linkSends.constFind(earlier);
    if (sent == m_linkSends.cend()) {
        QCoro::Task<WriteOutcome> plain = persistLink(operation, std::move(details), std::move(replacing));
        const WriteOutcome outcome = co_await std::move(plain);
        co_return outcome;
    }
    const LinkSend earlierSend = *sent;
    QPointer<RepresentationSectionModel> self(this);
    std::optional<PersonRepresentation> now;
    try {
        QCoro::Task<PersonRepresentation> reading = PersonRepresentation::fetch(m_inputs.person.payload(), m_inputs.client);
        now = co_await std::move(reading);
    } catch (...) {
        // Unreadable: the earlier send may have made a link, so nothing goes.
    }
    if (!self)
        co_return WriteOutcome::unclear();
    if (!now)
        co_return earlierUnsettled();
    const QJsonObject asked = EditorialJSON::toJsonObject(earlierSend.details);
    // A link of that person new since the send may be the one it made, as
    // it was sent or changed by another operator since: only its own answer
    // can tell.
    const bool mayHaveMade = std::any_of(now->links.cbegin(), now->links.cend(), [&](const PersonRepresentation::Link &l) {
        return !earlierSend.before.contains(lowerId(l.id)) && linksPerson(l, asked);
    });
    std::optional<PersonRepresentation::Link> target;
    if (mayHaveMade) {
        MadeBy made;
        try {
            QCoro::Task<MadeBy> asking = linkMadeBy(earlier, earlierSend, *now);
            made = co_await std::move(asking);
        } catch (...) {
            if (self)
                co_return earlierUnsettled();
            co_return WriteOutcome::unclear();
        }
        if (!self)
            co_return WriteOutcome::unclear();
        // The changed input stays unsent: sent now, it could make a second
        // link beside the one the earlier send may have made.
        if (made.refused)
            co_return *made.refused;
        // The input is again what the earlier send made, and its link still
        // holds it (no colleague changed it since): it is saved, and nothing
        // goes (the send would only repeat it, or be refused while the link
        // stands).
        if (made.link && (replacing ? replacementDetails(details, *replacing) : details) == earlierSend.details
            && linkHolds(*made.link, earlierSend.details)) {
            QCoro::Task<void> reloading = reloadAndNotify(self);
            co_await std::move(reloading);
            co_return WriteOutcome::applied();
        }
        target = made.link;
    }
    // Not made: what that send replaced (a link this editor made before it)
    // is still the one this input replaces.
    if (!target && earlierSend.replaces)
        target = listed(*now, lowerId(earlierSend.replaces->id));
    if (replacing)
        details = replacementDetails(std::move(details), *replacing);
    // The replaced agent keeps the revision the editor opened with: another
    // operator's change of it since is a conflict, as on a first save.
    if (target && (!replacing || target->id != replacing->id)) {
        details.insert(QStringLiteral("replace_id"), EditorialJSON::string(lowerId(target->id)));
        details.insert(QStringLiteral("replace_revision"), EditorialJSON::number(target->revision));
    }
    LinkSend send{std::move(details), listedIds(*now), target ? target : replacing};
    QCoro::Task<WriteOutcome> sending = sendLink(operation, std::move(send));
    const WriteOutcome outcome = co_await std::move(sending);
    co_return outcome;
}

QCoro::Task<RepresentationSectionModel::MadeBy> RepresentationSectionModel::linkMadeBy(QUuid earlier, LinkSend send,
                                                                                      PersonRepresentation now)
{
    // A link equal to it may be another operator's: only the earlier
    // operation's own answer names its link. Sent again, the backend answers
    // with its first answer, or makes it now.
    const std::shared_ptr<EditorialClient> client = m_inputs.client;
    const EditorialIdentity subject = m_inputs.person;
    QPointer<RepresentationSectionModel> self(this);
    QString madeId;
    try {
        QCoro::Task<QByteArray> asking
            = client->rpcData(QString::fromLatin1(kLinkProcedure), linkParams(subject, send.details, lowerId(earlier)));
        const QByteArray body = co_await std::move(asking);
        if (std::optional<WriteOutcome> refused = representationAnswerRefusal(body, QString()))
            co_return MadeBy{std::nullopt, std::move(refused)};
        madeId = EditorialReader::parseBody(body).toString().toLower();
    } catch (...) {
        const WriteOutcome failed = WriteOutcome::ofFailure(std::current_exception());
        if (failed.kind() == WriteOutcome::Kind::refused)
            co_return MadeBy{std::nullopt, failed};
        throw;
    }
    if (madeId.isEmpty())
        throw WriteCheckCannotTell();
    if (std::optional<PersonRepresentation::Link> made = listed(now, madeId))
        co_return MadeBy{std::move(made), std::nullopt};
    // Made just now: its revision is read.
    QCoro::Task<PersonRepresentation> reading = PersonRepresentation::fetch(subject.payload(), client);
    const PersonRepresentation again = co_await std::move(reading);
    if (!self)
        throw WriteCheckCannotTell();
    if (std::optional<PersonRepresentation::Link> made = listed(again, madeId))
        co_return MadeBy{std::move(made), std::nullopt};
    throw WriteCheckCannotTell();
}

QCoro::Task<WriteOutcome> RepresentationSectionModel::sendLink(QUuid operation, LinkSend send)
{
    QPointer<RepresentationSectionModel> self(this);
    const std::shared_ptr<EditorialClient> client = m_inputs.client;
    const EditorialIdentity subject = m_inputs.person;
    const QString operationId = lowerId(operation);
    const EditorialJSON::Object details = send.details;
    // A resend of one operation keeps what was listed before its first send.
    if (!m_linkSends.contains(operation))
        m_linkSends.insert(operation, std::move(send));

    Write<QByteArray> write;
    // The backend applies one operation id once, so a resend is safe.
    write.key = QStringLiteral("link:") + operationId;
    write.call = [client, subject, details, operationId](CancelToken token) {
        return client->rpcData(QString::fromLatin1(kLinkProcedure), linkParams(subject, details, operationId), token);
    };
    write.after = [self](std::optional<QByteArray>) { return reloadAndNotify(self); };
    write.judge = [](const QByteArray &body) { return representationAnswerRefusal(body, QString()); };
    QCoro::Task<WriteResult<QByteArray>> run = runWrite(m_linkSlot, std::move(write));
    const WriteResult<QByteArray> result = co_await std::move(run);
    co_return result.outcome;
}

QCoro::Task<WriteOutcome> RepresentationSectionModel::endReplacedAgent(PersonRepresentation::Link link)
{
    if (const std::optional<WriteOutcome> refusal = guardRefusal())
        co_return *refusal;
    QPointer<RepresentationSectionModel> self(this);
    Write<QByteArray> write = endWrite(link);
    write.after = [self](std::optional<QByteArray>) { return reloadAndNotify(self); };
    QCoro::Task<WriteResult<QByteArray>> run = runWrite(m_linkSlot, std::move(write));
    const WriteResult<QByteArray> result = co_await std::move(run);
    co_return result.outcome;
}

} // namespace orvo
