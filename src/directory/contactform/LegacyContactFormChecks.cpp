// The legacy contact form's checks as the operator types: the primary
// address against the book and the workspace's members, the duplicates an
// adapter looks for, the existing contact it adopts; and the contact's
// representation read.
#include "directory/contactform/LegacyContactFormModel.h"

#include "editorial/EditorialJSON.h"
#include "editorial/EditorialService.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"

namespace orvo {

namespace {

using Field = LegacyContactField;

} // namespace

// --- checks ---

bool LegacyContactFormModel::sovereignLockApplies() const
{
    // The lock is for new contacts: once isCreate() is false, a blocked address has no effect
    // here. runEmailChecks stores an answer in m_sovereignBlock only when it says blocked, and
    // resets it otherwise.
    return m_sovereignBlock && m_sovereignBlock->isBlocked && isCreate();
}

void LegacyContactFormModel::setAdapterError(std::optional<QString> error)
{
    m_adapterError = std::move(error);
    emit changed();
}

void LegacyContactFormModel::primaryEmailChanged(const QString &email)
{
    // With an adapter, the duplicates come from checkCreationDuplicates, which writes the same
    // m_duplicateWarning.
    if (m_adapter)
        return;
    const QString trimmed = legacy_form::trimmedBlanks(email);
    // Every change supersedes the checks still running: only the newest writes.
    const qint64 generation = ++m_emailGeneration;
    if (trimmed.contains(u'@') && trimmed.size() > 4) {
        runEmailChecks(trimmed, generation);
        return;
    }
    // Nothing is asked for such input, so the findings for the earlier address go at once. The
    // generation is already raised, so a lookup still under way cannot bring them back.
    m_duplicateWarning.clear();
    m_sovereignBlock.reset();
    m_emailCheckFailed = false;
    emit changed();
}

QCoro::Task<void> LegacyContactFormModel::runEmailChecks(QString email, qint64 generation)
{
    auto guard = LifetimeGuard(this);
    const LegacyContactsService service = m_service;
    // Both lookups run at once; their results are written together.
    QCoro::Task<QList<LegacyContactDuplicate>> duplicates = service.checkLegacyContactDuplicate(email);
    QCoro::Task<SovereignEmailCheck> member = service.checkSovereignEmail(email);
    QList<LegacyContactDuplicate> found;
    std::optional<SovereignEmailCheck> check;
    // One flag serves both lookups, but each is caught on its own, so when one fails the other's
    // result is still shown.
    bool failed = false;
    try {
        found = co_await std::move(duplicates);
    } catch (...) {
        failed = true;
    }
    try {
        check = co_await std::move(member);
    } catch (...) {
        failed = true;
    }
    // The guard is tested first because the form may be gone after the waits, and
    // m_emailGeneration may be read only while it lives.
    if (!guard || generation != m_emailGeneration)
        co_return;
    if (m_mode.contact) {
        // An edited contact already holds its own address and would otherwise be reported as its
        // own duplicate.
        const QUuid own = m_mode.contact->id;
        found.removeIf([&own](const LegacyContactDuplicate &duplicate) { return duplicate.id == own; });
    }
    m_duplicateWarning = found;
    if (check && check->isBlocked)
        m_sovereignBlock = check;
    else
        m_sovereignBlock.reset();
    // Shown as such, never as "not blocked"; the backend refuses a member's
    // address on its own as well.
    m_emailCheckFailed = failed;
    emit changed();
}

QString LegacyContactFormModel::duplicateKey() const
{
    if (!m_adapter)
        return {};
    return QStringList{text(Field::firstName), text(Field::lastName), text(Field::primaryEmail),
                       text(Field::instagramHandle)}
        .join(u'|');
}

void LegacyContactFormModel::restartDuplicateCheck()
{
    if (!m_adapter || !m_adapter->duplicates)
        return;
    m_duplicateCheck.start([this](CancelToken token) { return checkCreationDuplicates(std::move(token)); });
}

QCoro::Task<void> LegacyContactFormModel::checkCreationDuplicates(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    try {
        // The wait gathers quick typing into one question. The fields are read after it, so the
        // search uses the text as it stands then.
        co_await sleepFor(m_duplicateDelay, token);
    } catch (const CancelledError &) {
        co_return;
    }
    if (!guard || token.isCancelled() || !m_adapter)
        co_return;
    // Counted only when a question is really sent; an older answer that arrives after a newer
    // question is dropped below.
    const qint64 generation = ++m_duplicateGeneration;
    const QString name = text(Field::firstName) + QLatin1Char(' ') + text(Field::lastName);
    std::optional<QList<LegacyContactDuplicate>> answer;
    try {
        QCoro::Task<QList<LegacyContactDuplicate>> asking =
            m_adapter->duplicates(name, text(Field::primaryEmail), text(Field::instagramHandle));
        answer = co_await std::move(asking);
    } catch (...) {
    }
    if (!guard || token.isCancelled() || generation != m_duplicateGeneration)
        co_return;
    // An empty list is a good answer and clears the earlier error. No value means the search
    // failed, and then old warnings go too, since they may belong to other input.
    if (answer) {
        m_duplicateWarning = *answer;
        m_adapterError.reset();
    } else {
        m_duplicateWarning.clear();
        m_adapterError = QString::fromUtf8(kDuplicatesFailedText);
    }
    emit changed();
}

void LegacyContactFormModel::useExistingContact(const LegacyContactDuplicate &duplicate)
{
    if (!m_adapter || !m_adapter->useExisting || m_saving || !m_adapter->canSave || adapterRefusal())
        return;
    // Set before the coroutine starts, so a second press is refused by the test above and
    // requestClose does nothing meanwhile.
    m_saving = true;
    emit changed();
    runUseExisting(duplicate.id);
}

QCoro::Task<void> LegacyContactFormModel::runUseExisting(QUuid id)
{
    // Holds the form until the adoption has ended, even if its window lets go of it; the members
    // used after the wait therefore stay valid. This needs a form owned by a shared_ptr, as make()
    // gives.
    const std::shared_ptr<LegacyContactFormModel> keep = shared_from_this();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> adopting = m_adapter->useExisting(id);
        co_await std::move(adopting);
    } catch (const BackendError &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        m_adapterError = failure;
        m_saving = false;
        emit changed();
        co_return;
    }
    // Saving ends before complete() runs, so a host that closes the form from there is not turned
    // away by m_saving.
    m_saving = false;
    emit changed();
    if (m_adapter->complete)
        m_adapter->complete();
}

// --- representation ---

void LegacyContactFormModel::loadRepresentation()
{
    if (!m_mode.contact)
        return;
    m_representationLoad.start([this](CancelToken token) { return runRepresentationLoad(std::move(token)); });
}

QCoro::Task<void> LegacyContactFormModel::runRepresentationLoad(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    // The old answer goes before the new one is asked for. While none is held,
    // showsRepresentativeFields answers true for every capacity.
    m_representation.reset();
    m_representationFailed = false;
    emit changed();
    if (!m_representationClient)
        m_representationClient = std::make_shared<EditorialService>(m_client);
    EditorialJSON::Object subject;
    subject.insert(QStringLiteral("contact_id"),
                   EditorialJSON::string(m_mode.contact->id.toString(QUuid::WithoutBraces).toLower()));
    std::optional<PersonRepresentation> loaded;
    try {
        QCoro::Task<PersonRepresentation> fetching =
            PersonRepresentation::fetch(EditorialJSON::object(subject), m_representationClient, token);
        loaded = co_await std::move(fetching);
    } catch (...) {
    }
    // A cancelled load writes neither a result nor a failure, since the catch above also swallows
    // a cancellation.
    if (!guard || token.isCancelled())
        co_return;
    if (!loaded) {
        m_representationFailed = true;
        emit changed();
        co_return;
    }
    m_representation = loaded;
    if (!loaded->links.isEmpty())
        m_showMoreFields = true;
    emit changed();
}

bool LegacyContactFormModel::showsRepresentativeFields(const QString &capacity) const
{
    // The tests run in order and the first match decides: nothing loaded shows the fields, a fact
    // in this capacity shows them, and a link without such a fact hides them.
    if (!m_representation)
        return true;
    for (const RepresentationFact &fact : m_representation->representationFacts()) {
        if (fact.capacity == capacity)
            return true;
    }
    for (const PersonRepresentation::Link &link : m_representation->links) {
        if (link.capacity == capacity)
            return false;
    }
    if (!m_mode.contact)
        return true;
    const LegacyContact &contact = *m_mode.contact;
    // With neither fact nor link, the contact's own columns decide. The fields show only if all
    // three are blank: an agentName of "Ana" alone gives false, while one of spaces counts as
    // blank. A capacity other than these three gives false.
    const auto blank = [](const std::optional<QString> &value) { return !value || value->trimmed().isEmpty(); };
    if (capacity == QLatin1String("agent"))
        return blank(contact.agentName) && blank(contact.agentEmail) && blank(contact.agentPhone);
    if (capacity == QLatin1String("manager"))
        return blank(contact.managerName) && blank(contact.managerEmail) && blank(contact.managerPhone);
    if (capacity == QLatin1String("publicist"))
        return blank(contact.publicistName) && blank(contact.publicistEmail) && blank(contact.publicistPhone);
    return false;
}

} // namespace orvo
