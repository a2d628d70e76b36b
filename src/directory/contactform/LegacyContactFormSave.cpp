// The save of the legacy contact form: the contact, then its photo, then its
// dietary preferences; the footer's caption and enabled state.
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/contactform/LegacyContactFormLostCreate.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "directory/DirectoryErrors.h"
#include "directory/DirectoryState.h"
#include "directory/state/LegacyContactChecks.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonDocument>

namespace orvo {

namespace {

constexpr char kFormPhotoUnclearText[] =
    "Contact saved. The photo may have been stored, but its answer did not arrive. Try again to check.";

// The backend refused the create because the address belongs to a member
// connected to the workspace.
bool isMemberAddressRefusal(const WriteOutcome &outcome)
{
    return outcome.code() == QLatin1String("PT409");
}

// The dietary save: a refusal of a stale save is told apart (`conflicted`)
// and goes on as a refusal, whatever status it came with.
QCoro::Task<QList<LegacyContactDietaryStamp>> dietarySaveCall(LegacyContactsService service, QUuid contactId,
                                                              LegacyContactDietaryDraftSave save,
                                                              std::shared_ptr<bool> conflicted, CancelToken token)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<LegacyContactDietaryStamp>> saving = service.saveLegacyContactDietary(
            contactId, save.mode, save.selections, save.note, save.expectedAt, std::move(token));
        QList<LegacyContactDietaryStamp> stamps = co_await std::move(saving);
        co_return stamps;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isDietaryConflict(failure)) {
        *conflicted = true;
        throw DirectoryWriteRefusedError(QString::fromLatin1(LegacyContactsService::kSaveDietaryProcedure));
    }
    std::rethrow_exception(failure);
}

// The failure's kind for a diagnostic line: never the server's text.
QString formOutcomeKind(const WriteOutcome &outcome)
{
    if (outcome.isUnsettled())
        return QStringLiteral("outcome unclear");
    return outcome.code() ? QStringLiteral("refused, code ") + *outcome.code() : QStringLiteral("refused");
}

QCoro::Task<bool> dietaryHeldCheck(LegacyContactsService service, QUuid contactId, LegacyContactDietaryDraftSave save,
                                   CancelToken token)
{
    QCoro::Task<LegacyContactDietary> reading = service.readLegacyContactDietary(contactId, std::move(token));
    const LegacyContactDietary record = co_await std::move(reading);
    co_return save.heldBy(record);
}

// The photo a contact holds now, as the service reads it.
struct HeldPhoto
{
    bool read = false;  // false: the contact could not be read
    bool found = false; // false: no such contact (any more)
    std::optional<QString> avatarUrl;
};

QCoro::Task<HeldPhoto> readHeldPhoto(LegacyContactsService contacts, QUuid contactId)
{
    HeldPhoto held;
    try {
        QCoro::Task<std::optional<LegacyContact>> reading = contacts.getLegacyContact(contactId);
        const std::optional<LegacyContact> contact = co_await std::move(reading);
        held.read = true;
        held.found = contact.has_value();
        if (contact)
            held.avatarUrl = contact->avatarUrl;
    } catch (...) {
        held.read = false;
    }
    co_return held;
}

// The opener's own failure text (its create is not a write of this form).
QString adapterFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &failure) {
        return failure.description();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

} // namespace

std::optional<QString> LegacyContactFormModel::missingNameReason() const
{
    // A contact is made, or kept, with its first or its last name.
    if (legacy_form::trimmedBlanks(text(LegacyContactField::firstName)).isEmpty()
        && legacy_form::trimmedBlanks(text(LegacyContactField::lastName)).isEmpty())
        return QStringLiteral("Enter a first or a last name.");
    return std::nullopt;
}

bool LegacyContactFormModel::canSubmit() const
{
    return instagramInputAcceptable() && !missingNameReason();
}

bool LegacyContactFormModel::canPressSave() const
{
    if (m_saving || m_readOnly || m_createOutcomeUnclear || workspaceWritesRefused(appState()))
        return false;
    if (m_dietarySaveError == LegacyContactDietarySaveError::conflict)
        return false;
    if (!canSubmit() || sovereignLockApplies())
        return false;
    if (m_adapter && (!m_adapter->canSave || adapterRefusal()))
        return false;
    return true;
}

std::optional<QString> LegacyContactFormModel::adapterRefusal() const
{
    return m_adapter && m_adapter->refusal ? m_adapter->refusal() : std::nullopt;
}

std::optional<QString> LegacyContactFormModel::saveDisabledReason() const
{
    if (m_readOnly)
        return QString::fromUtf8(kReadOnlyText);
    if (std::optional<QString> refused = workspaceWriteRefusalSentence(appState()))
        return refused;
    return adapterRefusal();
}

std::optional<QString> LegacyContactFormModel::saveButtonLabel() const
{
    if (m_saving)
        return std::nullopt;
    if (m_partiallySavedContactId)
        return m_photoRetryPending ? QStringLiteral("[ RETRY PHOTO ]") : QStringLiteral("[ SAVE PREFERENCES ]");
    if (m_adapter)
        return m_adapter->saveLabel;
    return isCreate() ? QStringLiteral("[ CREATE CONTACT ]") : QStringLiteral("[ SAVE CONTACT ]");
}

void LegacyContactFormModel::save()
{
    if (m_saving)
        return;
    if (isCreate() && !m_context && !m_adapter)
        return;
    // The request guard refuses writes of a read-only workspace as well. A
    // press that reaches here past the button (a key) sends nothing the
    // button would not: without the names it needs, the contact is not made.
    if (m_readOnly || m_createOutcomeUnclear || !canSubmit())
        return;
    // Refused before sending, as the guard would refuse it: said where the
    // save's failures are, everything typed kept.
    if (const std::optional<QString> refused = workspaceGuardRefusalSentence(appState())) {
        m_saveError = (isCreate() ? QStringLiteral("The contact could not be created. ")
                                  : QStringLiteral("The contact could not be saved. "))
            + *refused;
        emit changed();
        return;
    }
    m_saving = true;
    m_saveError.reset();
    emit changed();
    runSave(shared_from_this());
}

void LegacyContactFormModel::endSave()
{
    m_saving = false;
    emit changed();
}

void LegacyContactFormModel::showCreatedContact(const QUuid &id)
{
    // The Directory moves to the new contact: its Contacts page, no filter,
    // search or city, the contact selected (the inspector follows).
    if (!m_store)
        return;
    m_store->setSubarea(DirectorySubarea::contacts);
    m_store->setContactFilter(ContactFilter::all);
    m_store->setConnectionsSearch(QString());
    m_store->setConnectionsCityFilter(QString());
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::legacyContact;
    selection.legacyContactId = uuidText(id);
    m_store->setSelection(selection);
}

void LegacyContactFormModel::refreshStore()
{
    if (!m_store)
        return;
    m_store->refreshContacts(true);
    // The record open beside the list shows what was saved too, not only its row.
    if (m_mode.contact)
        m_store->refreshLegacyContactDetail(m_mode.contact->id, true);
}

QCoro::Task<void> LegacyContactFormModel::runSave(std::shared_ptr<LegacyContactFormModel> keep)
{
    // `keep` holds the model until the save ends, whatever happens to the view.
    Q_UNUSED(keep);

    // A contact created by an earlier press: only the steps that failed run again.
    if (m_partiallySavedContactId) {
        const QUuid id = *m_partiallySavedContactId;
        if (m_photoRetryPending) {
            QCoro::Task<bool> storing = photoStep(id, true);
            if (!co_await std::move(storing)) {
                endSave();
                co_return;
            }
            m_photoRetryPending = false;
        }
        // Preferences saved with the contact are not sent again: their
        // version moved, and a second write would meet it as a conflict.
        bool committed = true;
        if (m_dietaryRetryPending) {
            QCoro::Task<bool> committing = commitDietary(id);
            committed = co_await std::move(committing);
            m_dietaryRetryPending = !committed;
        }
        endSave();
        if (committed)
            emit dismissRequested();
        co_return;
    }

    if (isCreate() && m_adapter) {
        const LegacyCreateParams params = legacy_form::createParams(m_fields, m_isVip);
        const QString name = text(LegacyContactField::firstName) + QLatin1Char(' ') + text(LegacyContactField::lastName);
        std::exception_ptr failure;
        try {
            if (m_adapter->duplicates) {
                QCoro::Task<QList<LegacyContactDuplicate>> asking =
                    m_adapter->duplicates(name, text(LegacyContactField::primaryEmail),
                                          text(LegacyContactField::instagramHandle));
                co_await std::move(asking);
            }
            QCoro::Task<QUuid> creating = m_adapter->create(params);
            co_await std::move(creating);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            m_adapterError = adapterFailureText(failure);
            endSave();
            co_return;
        }
        endSave();
        if (m_adapter->complete)
            m_adapter->complete();
        co_return;
    }

    // A create of this form left unclear is settled before anything else is
    // sent: made, the form edits that contact and this press updates it with
    // what changed since; not made, the draft is created anew; unknown,
    // nothing goes out.
    if (isCreate() && m_lostCreate) {
        QCoro::Task<bool> settling = settleLostCreate();
        if (!co_await std::move(settling)) {
            endSave();
            co_return;
        }
    }

    if (isCreate()) {
        const QStringList pressed = m_fields;
        QCoro::Task<std::optional<QUuid>> creating =
            createContact(legacy_form::createParams(pressed, m_isVip), pressed, m_isVip);
        const std::optional<QUuid> created = co_await std::move(creating);
        if (!created) {
            endSave();
            co_return;
        }
        const QUuid id = *created;
        refreshStore();
        QCoro::Task<bool> storing = photoStep(id, true);
        const bool photoStored = co_await std::move(storing);
        showCreatedContact(id);
        emit contactCreated(id);
        QCoro::Task<bool> committing = commitDietary(id);
        const bool committed = co_await std::move(committing);
        if (photoStored && committed) {
            endSave();
            emit dismissRequested();
            co_return;
        }
        // The contact exists: later presses finish what failed, never create again.
        m_partiallySavedContactId = id;
        m_photoRetryPending = !photoStored;
        m_dietaryRetryPending = !committed;
        if (m_dietary)
            m_dietary->setRetryContactId(id);
        endSave();
        co_return;
    }

    const LegacyContact &contact = *m_mode.contact;
    const LegacyUpdateParams changes = m_updateBase
        ? legacy_form::updateParams(contact.id, m_updateBase->fields, m_updateBase->isVip, m_fields, m_isVip)
        : legacy_form::updateParams(contact, m_fields, m_isVip);
    // Nothing typed changed (only the photo or the preferences did): no
    // update goes out, their own writes carry the change.
    if (legacy_form::changesAnything(changes)) {
        QCoro::Task<bool> updating = updateContact(changes);
        if (!co_await std::move(updating)) {
            endSave();
            co_return;
        }
        refreshStore();
    }
    QCoro::Task<bool> storing = photoStep(contact.id, false);
    const bool photoStored = co_await std::move(storing);
    QCoro::Task<bool> committing = commitDietary(contact.id);
    const bool committed = co_await std::move(committing);
    endSave();
    if (photoStored && committed)
        emit dismissRequested();
}

QCoro::Task<std::optional<QUuid>> LegacyContactFormModel::createContact(LegacyCreateParams params, QStringList pressed,
                                                                        bool pressedVip)
{
    const LegacyContactsService contacts = m_service;
    auto found = std::make_shared<std::optional<QUuid>>();
    auto unowned = std::make_shared<QSet<QUuid>>();
    Write<LegacyContactCreateResult> write;
    write.call = [contacts, params](CancelToken token) { return contacts.createLegacyContact(params, std::move(token)); };
    // The create carries no id of its own: a lost answer is settled by a
    // contact of these names that the Directory's book did not hold before.
    // Without the book nothing can tell, and no second create is offered.
    const QString key = QStringLiteral("create-contact:") + params.firstName.trimmed() + u'\x1f' + params.lastName.trimmed();
    if (m_store) {
        if (!m_createBefore.contains(key)) {
            QSet<QUuid> before;
            for (const LegacyContact &held : m_store->legacyContacts())
                before.insert(held.id);
            before.unite(m_declinedFound);
            m_createBefore.insert(key, before);
        }
        write.confirm = directory_state_detail::legacyContactCreated(
            contacts, params, directory_state_detail::LegacyCreateKnown{m_createBefore.value(key), {}}, found, unowned);
        write.key = key;
    }
    const bool checkable = bool(write.confirm);
    QPointer<LegacyContactFormModel> self(this);
    QCoro::Task<WriteResult<LegacyContactCreateResult>> running = runWrite(m_createWrite, std::move(write));
    const WriteResult<LegacyContactCreateResult> result = co_await std::move(running);
    // Settled (shown made, or not made): the next create of these names is a new contact.
    if (self && ((result.outcome.isApplied() && result.landed) || result.outcome.kind() == WriteOutcome::Kind::refused))
        m_createBefore.remove(key);
    if (result.outcome.isApplied())
        co_return result.answer ? std::optional<QUuid>(result.answer->outId) : *found;
    if (result.outcome.isUnsettled()) {
        // The contact may exist now: the book is read again and the address
        // checked, so a second press does not go in blind.
        // Beside an equal new contact nothing proves is this one, the
        // operator says whether it is theirs.
        m_saveError = QString::fromUtf8(unowned->isEmpty() ? kFormCreateUnclearText : WriteOutcome::kUnclearFoundText);
        m_createOutcomeUnclear = !checkable;
        if (checkable)
            m_lostCreate = LostCreate{params, key, m_createBefore.value(key), pressed, pressedVip, *unowned};
        refreshStore();
        primaryEmailChanged(text(LegacyContactField::primaryEmail));
    } else if (isMemberAddressRefusal(result.outcome)) {
        m_saveError = QString::fromUtf8(kMemberEmailText);
    } else {
        m_saveError = QStringLiteral("The contact could not be created. ") + result.outcome.message();
    }
    co_return std::nullopt;
}

QCoro::Task<bool> LegacyContactFormModel::updateContact(LegacyUpdateParams params)
{
    const LegacyContactsService contacts = m_service;
    // A lost answer is read back before the fields go again: a resend made
    // blind would put them over a colleague's change made since.
    Write<void> write;
    write.call = [contacts, params](CancelToken token) { return contacts.updateLegacyContact(params, std::move(token)); };
    write.confirm = directory_state_detail::legacyContactUpdated(contacts, params);
    write.key = QStringLiteral("update:") + QString::fromUtf8(QJsonDocument(params.toJson()).toJson(QJsonDocument::Compact));
    QCoro::Task<WriteResult<void>> running = runWrite(m_updateWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (result.outcome.isApplied())
        co_return true;
    m_saveError = result.outcome.isUnsettled() ? result.outcome.message()
                                               : QStringLiteral("The contact could not be saved. ") + result.outcome.message();
    co_return false;
}

QCoro::Task<bool> LegacyContactFormModel::photoStep(QUuid contactId, bool created)
{
    const LegacyContactsService contacts = m_service;
    QPointer<LegacyContactFormModel> self(this);
    // The photo the form stands over: the one it opened with, or the one a
    // refused removal found since.
    const std::optional<QString> opened = !created && m_mode.contact ? m_mode.contact->avatarUrl : std::nullopt;
    bool hadPhoto = opened.has_value();
    std::optional<WriteOutcome> outcome;
    // A picture stored by an earlier press is not stored again (over what
    // the contact may hold since): only the steps that failed run again.
    if (m_avatarData && !m_avatarStored) {
        Write<QString> write;
        // Over a photo it had, the new one never overwrites it before the contact names the new one.
        std::optional<QString> current = opened;
        // The photo the contact holds now, not the one the form opened with:
        // a picture stored since (a colleague's, or an earlier save's not yet
        // read back) is never overwritten. Unread, nothing is sent blind.
        if (!created) {
            QCoro::Task<HeldPhoto> reading = readHeldPhoto(contacts, contactId);
            const HeldPhoto held = co_await std::move(reading);
            if (!self)
                co_return false;
            if (!held.read) {
                m_photoError = QStringLiteral("Contact saved. The photo could not be stored: its current photo could not be read.");
                emit changed();
                co_return false;
            }
            if (held.found) {
                current = held.avatarUrl;
                hadPhoto = current.has_value();
            }
        }
        m_sentAvatar = contacts.replacementAvatarPath(contactId, *m_avatarData, current);
        write.call = [contacts, contactId, bytes = *m_avatarData, current](CancelToken token) {
            return contacts.replaceAvatar(contactId, bytes, current, std::move(token));
        };
        // Only a contact without a photo before tells by its photo whether this one was stored.
        if (!hadPhoto) {
            write.confirm = directory_state_detail::legacyContactShows(
                contacts, contactId, [](const std::optional<LegacyContact> &contact) { return contact && contact->avatarUrl; });
            write.key = QStringLiteral("photo:") + uuidText(contactId);
        }
        QCoro::Task<WriteResult<QString>> running = runWrite(m_photoWrite, std::move(write));
        const WriteResult<QString> result = co_await std::move(running);
        outcome = result.outcome;
    } else if (!created && m_removeExistingAvatar && (opened || m_sentAvatar)) {
        // The photo removed is the one the operator saw go: what the contact
        // holds now is read first. None left, nothing is sent; another one
        // (a colleague's) is not taken away unseen: the form shows it instead.
        QCoro::Task<HeldPhoto> reading = readHeldPhoto(contacts, contactId);
        const HeldPhoto held = co_await std::move(reading);
        if (!self)
            co_return false;
        if (!held.read) {
            m_photoError = QStringLiteral("Contact saved. The photo was not removed: its current photo could not be read.");
            emit changed();
            co_return false;
        }
        const std::optional<QString> stored = held.found ? held.avatarUrl : opened;
        if (!stored) {
            photoRemoved();
            co_return true;
        }
        if (stored != opened && stored != m_sentAvatar) {
            m_photoError = QStringLiteral("Contact saved. The photo was not removed: it was changed since this form opened, "
                                          "and the new one shows now. Remove it again to remove that one.");
            if (m_mode.contact)
                m_mode.contact->avatarUrl = stored;
            m_sentAvatar.reset();
            m_removeExistingAvatar = false;
            m_existingAvatarUrl.reset();
            resolveExistingAvatar(*stored);
            emit changed();
            co_return false;
        }
        Write<void> write;
        write.call = [contacts, contactId, stored](CancelToken token) {
            return contacts.removeAvatar(contactId, stored, std::move(token));
        };
        write.confirm = directory_state_detail::legacyContactShows(
            contacts, contactId, [](const std::optional<LegacyContact> &contact) { return contact && !contact->avatarUrl; });
        write.key = QStringLiteral("remove-photo:") + uuidText(contactId);
        QCoro::Task<WriteResult<void>> running = runWrite(m_photoWrite, std::move(write));
        const WriteResult<void> result = co_await std::move(running);
        if (result.outcome.isApplied()) {
            photoRemoved();
            co_return true;
        }
        outcome = result.outcome;
    }
    if (!outcome)
        co_return true;
    if (!outcome->isApplied()) {
        diagnostic(QStringLiteral("LegacyContacts"), QStringLiteral("Avatar upload FAILED: ") + formOutcomeKind(*outcome));
        m_photoError = outcome->isUnsettled() ? QString::fromUtf8(kFormPhotoUnclearText)
                                              : QStringLiteral("Contact saved. The photo could not be stored: ") + outcome->message();
        emit changed();
        co_return false;
    }
    m_avatarStored = true;
    m_photoError.reset();
    refreshStore();
    emit changed();
    co_return true;
}

void LegacyContactFormModel::photoRemoved()
{
    // The contact has no photo now: a later press has none to remove.
    if (m_mode.contact)
        m_mode.contact->avatarUrl.reset();
    m_sentAvatar.reset();
    m_photoError.reset();
    refreshStore();
    emit changed();
}

QCoro::Task<bool> LegacyContactFormModel::commitDietary(QUuid contactId)
{
    const std::optional<LegacyContactDietaryDraftSave> save =
        m_dietaryCommit && m_dietary ? m_dietary->pendingSave() : std::nullopt;
    if (!save)
        co_return true;
    const LegacyContactsService contacts = m_service;
    auto conflicted = std::make_shared<bool>(false);
    Write<QList<LegacyContactDietaryStamp>> write;
    write.call = [contacts, contactId, save = *save, conflicted](CancelToken token) {
        return dietarySaveCall(contacts, contactId, save, conflicted, std::move(token));
    };
    // A lost answer is settled by the preferences as they read now: a save
    // sent again would meet its own new version as a conflict.
    write.confirm = [contacts, contactId, save = *save](CancelToken token) {
        return dietaryHeldCheck(contacts, contactId, save, std::move(token));
    };
    write.key = QStringLiteral("dietary:") + uuidText(contactId) + u':' + save->mode + u':' + save->selections.join(u',')
        + u':' + save->note.value_or(QString());
    QCoro::Task<WriteResult<QList<LegacyContactDietaryStamp>>> running = runWrite(m_dietaryWrite, std::move(write));
    const WriteResult<QList<LegacyContactDietaryStamp>> result = co_await std::move(running);
    const WriteOutcome &outcome = result.outcome;
    if (outcome.isApplied()) {
        m_dietarySaveError.reset();
        if (m_dietary)
            m_dietary->setSaveError(std::nullopt);
        ++m_dietaryRevision;
        emit dietaryRecordChanged(contactId);
        if (m_dietary)
            m_dietary->setRevision(m_dietaryRevision);
        co_return true;
    }
    const LegacyContactDietarySaveError error = outcome.isUnsettled() ? LegacyContactDietarySaveError::unclear
        : *conflicted                                              ? LegacyContactDietarySaveError::conflict
                                                                    : LegacyContactDietarySaveError::unavailable;
    m_dietarySaveError = error;
    if (m_dietary)
        m_dietary->setSaveError(error);
    emit changed();
    co_return false;
}

} // namespace orvo
