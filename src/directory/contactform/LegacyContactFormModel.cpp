/*
 * Builds the contact form's state, fills it from a contact or an adapter's prefill, and takes the
 * operator's edits until the form closes. prepareFields runs once after construction and takes a
 * snapshot of the filled fields; inputChanged compares against it to decide whether closing must
 * ask first. Setters write the state and emit changed(), and setText also starts the address and
 * duplicate checks. With an adapter, closing goes through its cancel callback and there is no
 * dietary draft; without one, the form emits dismissRequested. Photo bytes are checked here and
 * held until a save.
 */
#include "directory/contactform/LegacyContactFormModel.h"

#include "appstate/AppState.h"
#include "backend/TenantService.h"
#include "design/images/BoundedImageDecoder.h"
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/json/UuidText.h"
#include "platform/text/TextLength.h"
#include "workspace/WorkspaceWrites.h"
#include "editorial/InstagramHandle.h"

#include <QFile>
#include <QPointer>
#include <QFileInfo>

namespace orvo {

namespace {

using Field = LegacyContactField;

// An existing contact's own tenant goes before that of the open workspace. With neither, the
// result is a null QUuid.
QUuid serviceTenant(const LegacyContactFormSetup &setup)
{
    if (setup.mode.contact)
        return setup.mode.contact->tenantId;
    return setup.context ? setup.context->tenantId : QUuid();
}

} // namespace

LegacyContactFormSetup LegacyContactFormSetup::forStore(DirectoryState &store, LegacyContactFormMode mode,
                                                        std::optional<DirectoryCreationAdapter> adapter)
{
    LegacyContactFormSetup setup;
    setup.mode = std::move(mode);
    setup.adapter = std::move(adapter);
    setup.store = &store;
    if (AppState *state = store.appState()) {
        // Only a ready phase lends its context. Otherwise the form has none and does not follow
        // the workspace's read-only state, though it still gets the client below.
        if (state->phase().kind == AppPhase::Kind::ready) {
            setup.context = state->phase().context;
            setup.followsWorkspace = true;
        }
        setup.client = state->tenant().supabase();
    }
    return setup;
}

std::shared_ptr<LegacyContactFormModel> LegacyContactFormModel::make(LegacyContactFormSetup setup)
{
    // The form is shared from the start because runUseExisting calls shared_from_this(), which
    // throws on an object no shared_ptr owns.
    return std::shared_ptr<LegacyContactFormModel>(new LegacyContactFormModel(std::move(setup)));
}

LegacyContactFormModel::LegacyContactFormModel(LegacyContactFormSetup setup)
    : m_mode(std::move(setup.mode))
    , m_context(std::move(setup.context))
    , m_adapter(std::move(setup.adapter))
    , m_store(setup.store)
    , m_client(setup.client)
    , m_service(serviceTenant(setup), setup.client)
    , m_readOnly(m_context && m_context->isReadOnly)
    , m_followsWorkspace(setup.followsWorkspace)
{
    // The writes belong to the workspace of the Directory that opened the form.
    if (m_store && m_store->appState())
        attach(m_store->appState());
    // The save button follows the workspace: off, with its reason, while
    // writes are refused (read-only, a paused session).
    followWorkspaceWrites(appState(), this, [this] {
        adoptWorkspaceReadOnly();
        emit changed();
    });
    // The adapter may keep this callback longer than the form lives, so it holds a QPointer, which
    // turns null when the form is destroyed, and then does nothing.
    if (m_adapter && m_adapter->followRefusal)
        m_adapter->followRefusal([self = QPointer<LegacyContactFormModel>(this)] {
            if (self)
                emit self->changed();
        });
    // Every field gets its slot now, since fields are reached by index and could otherwise be read
    // out of range before prepareFields.
    m_fields.fill(QString(), kLegacyContactFieldCount);
    if (!m_adapter) {
        // Stays empty for a new contact. If a lost create is later found to have succeeded,
        // settleLostCreate passes the new id through setRetryContactId.
        std::optional<QUuid> contactId;
        if (m_mode.contact)
            contactId = m_mode.contact->id;
        m_dietary = std::make_unique<LegacyContactDietaryModel>(m_service, contactId, false);
        connect(m_dietary.get(), &LegacyContactDietaryModel::commitChanged, this, [this] {
            // The form keeps its own copy of the commit, which inputChanged reads. It has no value
            // when the draft asks for no write, and then the draft does not hold up closing.
            m_dietaryCommit = m_dietary->commit();
            emit changed();
        });
        connect(m_dietary.get(), &LegacyContactDietaryModel::conflictCleared, this, [this] {
            if (m_dietarySaveError) {
                m_dietarySaveError.reset();
                emit changed();
            }
        });
    }
}

LegacyContactFormModel::~LegacyContactFormModel() = default;

void LegacyContactFormModel::setAdapterFlags(bool canSave, bool hasPending)
{
    if (!m_adapter)
        return;
    // canSave gates useExistingContact, and hasPending makes requestClose do nothing while the
    // host has work under way.
    m_adapter->canSave = canSave;
    m_adapter->hasPending = hasPending;
    emit changed();
}

// A form opened while the workspace was read-only saves what was typed once
// the workspace may be written again (and the other way round).
void LegacyContactFormModel::adoptWorkspaceReadOnly()
{
    const AppState *state = appState();
    const TenantContext *ready = state ? state->phase().readyContext() : nullptr;
    // The state is adopted only from the workspace the form was opened in. After a switch to
    // another tenant the form keeps its last known value.
    if (!m_followsWorkspace || !ready || !m_context || ready->tenantId != m_context->tenantId)
        return;
    m_readOnly = ready->isReadOnly;
    m_context->isReadOnly = ready->isReadOnly;
}

void LegacyContactFormModel::setReadOnly(bool readOnly)
{
    // Leaves m_context as it is, so the next adoptWorkspaceReadOnly that applies overwrites this
    // value.
    m_readOnly = readOnly;
    emit changed();
}

QString LegacyContactFormModel::caption() const
{
    return isCreate() ? QStringLiteral("NEW CONTACT") : QStringLiteral("EDIT CONTACT");
}

QString LegacyContactFormModel::title() const
{
    if (m_adapter)
        return m_adapter->heading;
    return isCreate() ? QStringLiteral("ADD CONTACT") : QStringLiteral("EDIT LEGACY CONTACT");
}

// --- opening and closing ---

void LegacyContactFormModel::prepareFields()
{
    // A second run would put the opening values over what the operator has typed.
    if (m_prepared)
        return;
    m_prepared = true;
    fillFromContact();
    applyPrefill();
    // Taken after both fills, so stored and prefilled values do not count as the operator's
    // changes. The duplicate key follows for the same reason: setText then restarts the check only
    // for a real difference, while the call below already checks the prefilled values.
    m_openingFields = fieldSnapshot();
    m_duplicateKey = duplicateKey();
    restartDuplicateCheck();
    if (m_mode.contact)
        loadRepresentation();
    if (m_dietary)
        m_dietary->start();
    emit changed();
}

void LegacyContactFormModel::fillFromContact()
{
    if (!m_mode.contact)
        return;
    const LegacyContact &contact = *m_mode.contact;
    // The cast relies on LegacyContactField running from 0 without gaps up to
    // kLegacyContactFieldCount; m_fields uses the same index.
    for (int index = 0; index < kLegacyContactFieldCount; ++index)
        m_fields[index] = legacy_form::openingText(contact, static_cast<Field>(index));
    m_isVip = contact.isVip;
    m_showMoreFields = false;
    // The extra section opens as soon as one of its fields holds text, so stored values are not
    // hidden from the operator.
    for (int index = 0; index < kLegacyContactFieldCount; ++index) {
        if (legacy_form::opensMoreOptions(static_cast<Field>(index)) && !m_fields.at(index).isEmpty())
            m_showMoreFields = true;
    }
    if (contact.avatarUrl && !contact.avatarUrl->isEmpty())
        resolveExistingAvatar(*contact.avatarUrl);
}

void LegacyContactFormModel::applyPrefill()
{
    if (!m_adapter)
        return;
    const QHash<QString, QString> &prefill = m_adapter->prefill;
    const std::pair<const char *, Field> keys[] = {
        {"firstName", Field::firstName}, {"lastName", Field::lastName}, {"email", Field::primaryEmail},
        {"phone", Field::phone},         {"role", Field::title},         {"city", Field::city},
        {"country", Field::country},     {"talentType", Field::talentType},
    };
    // A key missing from the prefill writes an empty string, so these fields take the adapter's
    // values even over text that fillFromContact has just set.
    for (const auto &[key, field] : keys)
        m_fields[int(field)] = prefill.value(QLatin1String(key));
    const QString instagram = prefill.value(QStringLiteral("instagramHandle"));
    m_fields[int(Field::instagramHandle)] = legacy_form::shownInstagram(instagram);
}

QStringList LegacyContactFormModel::fieldSnapshot() const
{
    // The VIP mark stands after the notes, where the form shows it; saved
    // input keeps this order.
    const qsizetype vipAt = static_cast<qsizetype>(Field::notes) + 1;
    // If notes has index n, this takes fields 0 to n, the VIP mark lands at n + 1 and each later
    // field moves up by one. The list is therefore one longer than m_fields and must not be
    // indexed by Field.
    QStringList snapshot = m_fields.mid(0, vipAt);
    snapshot.append(m_isVip ? QStringLiteral("true") : QStringLiteral("false"));
    snapshot.append(m_fields.mid(vipAt));
    return snapshot;
}

bool LegacyContactFormModel::inputChanged() const
{
    // Beside the typed fields, a picked or removed photo and a dietary draft
    // that differs from what is stored are input an operator would lose.
    return fieldSnapshot() != m_openingFields || m_avatarData.has_value() || m_removeExistingAvatar
        || m_dietaryCommit.has_value();
}

void LegacyContactFormModel::requestClose()
{
    if (m_saving)
        return;
    if (m_adapter && m_adapter->hasPending)
        return;
    // The form stays open until the operator answers: confirmDiscard closes it, keepEditing only
    // clears the flag.
    if (inputChanged()) {
        m_discardPending = true;
        emit changed();
        emit discardRequested();
        return;
    }
    if (m_adapter) {
        if (m_adapter->cancel)
            m_adapter->cancel();
        return;
    }
    emit dismissRequested();
}

void LegacyContactFormModel::confirmDiscard()
{
    m_discardPending = false;
    emit changed();
    // A save may have started while the question was open; it is not interrupted, and the form
    // stays.
    if (m_saving)
        return;
    if (m_adapter) {
        if (m_adapter->cancel)
            m_adapter->cancel();
        return;
    }
    emit dismissRequested();
}

void LegacyContactFormModel::keepEditing()
{
    m_discardPending = false;
    emit changed();
}

// --- input ---

void LegacyContactFormModel::setText(Field field, const QString &value)
{
    QString &held = m_fields[int(field)];
    // An input that writes the same text back ends here, so it causes no signals and no new
    // lookups.
    if (held == value)
        return;
    held = value;
    emit fieldChanged(field);
    if (field == Field::primaryEmail)
        primaryEmailChanged(value);
    // Runs after the new text is stored, because duplicateKey reads the fields. Before
    // prepareFields there is no key to compare with. Without an adapter both keys are empty and
    // nothing restarts.
    if (m_prepared && duplicateKey() != m_duplicateKey) {
        m_duplicateKey = duplicateKey();
        restartDuplicateCheck();
    }
    emit changed();
}

void LegacyContactFormModel::setVip(bool vip)
{
    if (vip == m_isVip)
        return;
    m_isVip = vip;
    emit changed();
}

void LegacyContactFormModel::setShowMoreFields(bool show)
{
    if (show == m_showMoreFields)
        return;
    m_showMoreFields = show;
    emit changed();
}

QString LegacyContactFormModel::contactInitials() const
{
    const QString &first = text(Field::firstName);
    const QString &last = text(Field::lastName);
    // Cuts by grapheme, so a letter with a combining accent stays whole. "ana" and "silva" give
    // "AS"; an empty last name leaves "A".
    return (graphemeLeft(first, 1) + graphemeLeft(last, 1)).toUpper();
}

bool LegacyContactFormModel::instagramInputAcceptable() const
{
    const QString &typed = text(Field::instagramHandle);
    // The stored handle passes unchanged even if the input rule would refuse it, so an old value
    // does not stand in the way of editing other fields.
    if (m_mode.contact && m_mode.contact->instagramHandle && *m_mode.contact->instagramHandle == typed)
        return true;
    return legacy_form::isAcceptableInstagramInput(typed);
}

// --- photo ---

void LegacyContactFormModel::pickPhotoFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // The size is known before anything is read, so a huge file is never loaded.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        m_photoError = QString::fromUtf8(kPhotoUnreadableText);
        emit changed();
        return;
    }
    if (info.size() > kMaxPhotoBytes) {
        m_photoError = QString::fromUtf8(kPhotoHint);
        emit changed();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_photoError = QString::fromUtf8(kPhotoUnreadableText);
        emit changed();
        return;
    }
    // Asks for one byte more than the limit: a file that grew since the size test then shows as
    // too large, while one of exactly kMaxPhotoBytes passes.
    const QByteArray bytes = file.read(kMaxPhotoBytes + 1);
    if (bytes.size() > kMaxPhotoBytes) {
        m_photoError = QString::fromUtf8(kPhotoHint);
        emit changed();
        return;
    }
    // The type comes from the bytes, not from the file's name, so a PNG named "a.jpg" is kept as
    // "png". Bytes of no known type are never handed to the decoder.
    const std::optional<ContactPhotoType> type = detectContactPhotoType(bytes);
    const QImage image = type ? BoundedImageDecoder::decode(bytes) : QImage();
    if (!type || image.isNull()) {
        m_photoError = QString::fromUtf8(kPhotoNotImageText);
        emit changed();
        return;
    }
    switch (*type) {
    case ContactPhotoType::png:
        m_avatarFileExtension = QStringLiteral("png");
        break;
    case ContactPhotoType::webp:
        m_avatarFileExtension = QStringLiteral("webp");
        break;
    case ContactPhotoType::jpeg:
        m_avatarFileExtension = QStringLiteral("jpg");
        break;
    }
    // The photo state changes only after every test has passed, so a refused file leaves the
    // earlier photo, or its removal, as it was. Picking a photo also takes back a removal.
    m_avatarData = bytes;
    m_avatarStored = false;
    m_avatarImage = image;
    m_removeExistingAvatar = false;
    m_photoError.reset();
    emit changed();
}

void LegacyContactFormModel::removePhoto()
{
    m_avatarImage = QImage();
    m_avatarData.reset();
    m_avatarStored = false;
    // Only a mark: the stored address stays in m_existingAvatarUrl, and showsPhoto leaves it out
    // while the mark is set.
    m_removeExistingAvatar = true;
    m_photoError.reset();
    emit changed();
}

bool LegacyContactFormModel::showsPhoto() const
{
    // A picked image counts even when the stored one is marked as removed; the stored one counts
    // only once its address has been resolved.
    return !m_avatarImage.isNull()
        || (m_existingAvatarUrl && !m_existingAvatarUrl->isEmpty() && !m_removeExistingAvatar);
}

QCoro::Task<void> LegacyContactFormModel::resolveExistingAvatar(QString stored)
{
    auto guard = LifetimeGuard(this);
    // A photo learnt later (the one a refused removal found) is resolved
    // anew: an earlier address landing late never covers it.
    const quint64 generation = ++m_avatarResolve;
    std::optional<QString> address;
    try {
        QCoro::Task<std::optional<QString>> resolving = m_service.avatarURL(stored);
        address = co_await std::move(resolving);
    } catch (...) {
        co_return; // the placeholder stays
    }
    // No address, or an answer overtaken by a later call, leaves m_existingAvatarUrl alone. For
    // calls 1 and 2, an answer to 1 that lands last finds the counter at 2 and is dropped.
    if (!guard || !address || generation != m_avatarResolve)
        co_return;
    m_existingAvatarUrl = address;
    emit changed();
}

} // namespace orvo
