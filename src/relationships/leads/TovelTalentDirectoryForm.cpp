/*
 * Connects the Directory's contact form to the relationship store for one talent's manual
 * identity. adapter() builds the hooks the contact form calls; they lead to saveInDirectory(),
 * directoryCandidates() and linkExisting(), and the two writes share send(). holdIdentity() should
 * run before the relationship is refreshed, because it fixes the person and revision that later
 * calls use. A write that fails while the store still has a pending operation sets m_recovering,
 * and finishRecovery() closes the form once the store reports a talent write completed.
 */
#include "relationships/leads/TovelTalentDirectoryForm.h"

#include "editorial/EditorialFailure.h"
#include "editorial/EditorialJSON.h"
#include "editorial/EditorialNameSplit.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo {

namespace {

bool talentFormIsManual(const std::optional<EditorialIdentity> &identity)
{
    return identity && identity->kind == QLatin1String("manual");
}

// The store's own notice wins; the fixed text is used when there is no store or it has nothing to
// say.
QString talentFormNotice(const TovelRelationshipState *state, const char *fallback)
{
    if (state && state->notice())
        return *state->notice();
    return QString::fromUtf8(fallback);
}

// The form's hooks outlive nothing: a form gone by the time the Directory
// form calls fails the call.
QCoro::Task<QUuid> talentFormCreate(QPointer<TovelTalentDirectoryForm> form, LegacyCreateParams params)
{
    // A missing form throws here instead of returning a null id, which a caller could take for a
    // created contact.
    if (!form)
        throw EditorialFailure(QStringLiteral("save"), QString::fromUtf8(TovelTalentDirectoryForm::kSaveFailedText));
    QCoro::Task<QUuid> saving = form->saveInDirectory(std::move(params));
    auto awaited = co_await std::move(saving);
    co_return awaited;
}

QCoro::Task<QList<LegacyContactDuplicate>> talentFormCandidates(QPointer<TovelTalentDirectoryForm> form, QString name,
                                                                QString email, QString instagram)
{
    // Unlike the two write hooks, a missing form gives an empty list here and does not throw.
    if (!form)
        co_return QList<LegacyContactDuplicate>();
    QCoro::Task<QList<LegacyContactDuplicate>> reading =
        form->directoryCandidates(std::move(name), std::move(email), std::move(instagram));
    auto awaited = co_await std::move(reading);
    co_return awaited;
}

QCoro::Task<void> talentFormUseExisting(QPointer<TovelTalentDirectoryForm> form, QUuid contactId)
{
    if (!form)
        throw EditorialFailure(QStringLiteral("link"), QString::fromUtf8(TovelTalentDirectoryForm::kLinkFailedText));
    QCoro::Task<void> linking = form->linkExisting(contactId);
    co_await std::move(linking);
}

} // namespace

TovelTalentDirectoryForm::TovelTalentDirectoryForm(TovelRelationshipState &state,
                                                   TovelContinuingRelationship relationship, TalentDirectoryDesk desk,
                                                   std::function<void()> close, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_relationship(std::move(relationship))
    , m_desk(std::move(desk))
    , m_close(std::move(close))
{
}

// Only the first call that finds a manual identity has an effect. If the form opens at revision 4
// and setRelationship() later brings revision 5, identityInUse() still returns the first person
// and revisionToSend() still returns 4.
void TovelTalentDirectoryForm::holdIdentity()
{
    if (m_original || !talentFormIsManual(m_relationship.identity))
        return;
    m_original = m_relationship.identity;
    m_expectedRevision = m_relationship.revision;
}

// Replaces only the relationship shown. The identity and revision kept by holdIdentity() stay, so
// an open form does not change person when the store reads again.
void TovelTalentDirectoryForm::setRelationship(TovelContinuingRelationship relationship)
{
    m_relationship = std::move(relationship);
}

std::optional<EditorialIdentity> TovelTalentDirectoryForm::identityInUse() const
{
    return m_original ? m_original : m_relationship.identity;
}

bool TovelTalentDirectoryForm::available() const
{
    // Tests the held identity first, so the form stays available when a refreshed relationship no
    // longer has a manual person, for instance after a save has linked it.
    return talentFormIsManual(identityInUse()) && m_state && m_state->data();
}

qint64 TovelTalentDirectoryForm::revisionToSend() const
{
    return m_expectedRevision.value_or(m_relationship.revision);
}

std::optional<TenantContext> TovelTalentDirectoryForm::workspaceContext() const
{
    if (!m_state || !m_state->data())
        return std::nullopt;
    const TovelRelationshipAccess &access = m_state->data()->access;
    TenantContext context;
    context.tenantId = access.tenantId;
    context.tenantName = QString();
    context.operatorName = access.actorName;
    // A desk without a canManage hook counts as an ordinary operator; calling an empty
    // std::function would throw.
    context.operatorRole = m_desk.canManage && m_desk.canManage() ? QStringLiteral("owner") : QStringLiteral("operator");
    context.isReadOnly = !access.directoryCanWrite;
    return context;
}

QHash<QString, QString> TovelTalentDirectoryForm::prefill(const EditorialIdentity &identity)
{
    const EditorialNameSplit split = editorialSplitName(identity.name);
    // Optional details that are absent become empty strings, so all nine keys are present whatever
    // the identity holds.
    return {{QStringLiteral("firstName"), split.first},
            {QStringLiteral("lastName"), split.rest},
            {QStringLiteral("instagramHandle"), identity.instagram.value_or(QString())},
            {QStringLiteral("email"), identity.email.value_or(QString())},
            {QStringLiteral("phone"), identity.phone.value_or(QString())},
            {QStringLiteral("role"), identity.role.value_or(QString())},
            {QStringLiteral("city"), identity.city.value_or(QString())},
            {QStringLiteral("country"), identity.country.value_or(QString())},
            {QStringLiteral("talentType"), identity.disciplineLabels()}};
}

bool TovelTalentDirectoryForm::canSave() const
{
    // After a save that was committed without a contact id this stays false for the life of the
    // form, because nothing resets the flag and another save could create a second contact.
    return !m_savedWithoutContact && m_state && m_state->data() && m_state->data()->access.directoryCanWrite
           && m_state->canPerform(QStringLiteral("talent_save_directory"));
}

DirectoryCreationAdapter TovelTalentDirectoryForm::adapter(std::function<QWidget *(QWidget *parent)> recovery)
{
    // The prefill, canSave and hasPending values are read once, at this call. A later change in
    // the store shows only in a newly built adapter, while the hooks below reach the live form
    // each time they run.
    DirectoryCreationAdapter made;
    if (const std::optional<EditorialIdentity> identity = identityInUse())
        made.prefill = prefill(*identity);
    made.canSave = canSave();
    made.hasPending = m_state && m_state->pending().has_value();
    QPointer<TovelTalentDirectoryForm> self(this);
    // The guarded pointer and the arguments are passed by value into a free coroutine, so they
    // live in its frame and do not depend on this lambda surviving until the task ends.
    made.create = [self](LegacyCreateParams params) { return talentFormCreate(self, std::move(params)); };
    made.duplicates = [self](QString name, QString email, QString instagram) {
        return talentFormCandidates(self, std::move(name), std::move(email), std::move(instagram));
    };
    made.useExisting = [self](QUuid id) { return talentFormUseExisting(self, id); };
    made.cancel = [self] {
        if (self)
            self->close();
    };
    // Finishing and cancelling do the same thing: both run the close callback if the form still
    // exists.
    made.complete = made.cancel;
    made.recovery = std::move(recovery);
    return made;
}

// Counts a write as committed when the last receipt carries the id of the operation just
// performed. A receipt from an earlier operation fails that comparison, and a pending operation
// with a different action rules it out as well.
bool TovelTalentDirectoryForm::committed(const QString &action) const
{
    // A receipt whose read-back failed is still a committed write.
    return m_state && m_state->saved() && m_state->lastReceipt() && m_state->performedOperation()
           && m_state->lastReceipt()->operationId == *m_state->performedOperation()
           && (!m_state->pending() || m_state->pending()->action == action);
}

QCoro::Task<bool> TovelTalentDirectoryForm::send(QString action, QString failureCode, const char *failureText,
                                                 EditorialJSON::Object details)
{
    // The relationship as the form opened on it, then what the write adds.
    EditorialJSON::Object payload{{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(m_relationship.id))},
                                  {QStringLiteral("revision"), EditorialJSON::number(revisionToSend())}};
    for (auto it = details.begin(); it != details.end(); ++it)
        payload.insert(it.key(), it.value());
    QPointer<TovelTalentDirectoryForm> self(this);
    // A separate guarded pointer lets the code after the await test the store without going
    // through this form, which may be gone by then.
    QPointer<TovelRelationshipState> state = m_state;
    bool applied = false;
    if (state) {
        QCoro::Task<bool> performing = state->perform(action, std::move(payload));
        applied = co_await std::move(performing);
    }
    // Without the form the call fails with the fixed text whatever the store answered, and this
    // check has to come before any use of self.
    if (!self)
        throw EditorialFailure(failureCode, QString::fromUtf8(failureText));
    if (state && (applied || self->committed(action)))
        co_return true;
    // True only if the store still holds the operation, meaning its outcome may yet arrive;
    // finishRecovery() does nothing without this flag.
    self->m_recovering = state && state->pending().has_value();
    throw EditorialFailure(failureCode, talentFormNotice(state, failureText));
}

QCoro::Task<QUuid> TovelTalentDirectoryForm::saveInDirectory(LegacyCreateParams params)
{
    // Reports the earlier save again without sending anything, even if the contact form calls
    // create once more.
    if (m_savedWithoutContact)
        throw EditorialFailure(QStringLiteral("saved"), QString::fromUtf8(kSavedText));
    QPointer<TovelTalentDirectoryForm> self(this);
    QCoro::Task<bool> sending =
        send(QStringLiteral("talent_save_directory"), QStringLiteral("save"), kSaveFailedText,
             {{QStringLiteral("contact"), EditorialJSON::fromJsonValue(params.toJson())}});
    co_await std::move(sending);
    // The write is committed at this point, but without the store its receipt, and so the new
    // contact's id, cannot be read.
    if (!self || !self->m_state)
        throw EditorialFailure(QStringLiteral("save"), QString::fromUtf8(kSaveFailedText));
    if (const std::optional<TovelRelationshipReceipt> &receipt = self->m_state->lastReceipt(); receipt && receipt->contactId)
        co_return *receipt->contactId;
    // Committed all the same: saying it failed would invite a second contact.
    self->m_savedWithoutContact = true;
    throw EditorialFailure(QStringLiteral("saved"), QString::fromUtf8(kSavedText));
}

QCoro::Task<QList<LegacyContactDuplicate>> TovelTalentDirectoryForm::directoryCandidates(QString name, QString email,
                                                                                         QString instagram)
{
    // Without the desk's search nobody can say the person is not there yet.
    if (!m_desk.directoryCandidates)
        throw EditorialFailure(QStringLiteral("candidates"), QStringLiteral("Existing contacts could not be checked."));
    QCoro::Task<QList<LegacyContactDuplicate>> reading =
        m_desk.directoryCandidates(std::move(name), std::move(email), std::move(instagram));
    auto awaited = co_await std::move(reading);
    co_return awaited;
}

QCoro::Task<void> TovelTalentDirectoryForm::linkExisting(QUuid contactId)
{
    QCoro::Task<bool> sending =
        send(QStringLiteral("talent_link_directory"), QStringLiteral("link"), kLinkFailedText,
             {{QStringLiteral("contact_id"), EditorialJSON::string(lowerUuidText(contactId))}});
    // The bool is dropped because send() either returns true or throws, so reaching the end means
    // the link was committed.
    co_await std::move(sending);
}

void TovelTalentDirectoryForm::finishRecovery()
{
    if (!m_recovering || !m_state || !m_state->completedAction())
        return;
    const QString &action = *m_state->completedAction();
    // The store also completes operations that are not this form's; only the two talent writes may
    // close it.
    if (action != QLatin1String("talent_save_directory") && action != QLatin1String("talent_link_directory"))
        return;
    // Cleared before close(), since the callback belongs to the owner and nothing here should
    // touch the form after it has run.
    m_recovering = false;
    close();
}

void TovelTalentDirectoryForm::close()
{
    if (m_close)
        m_close();
}

} // namespace orvo
