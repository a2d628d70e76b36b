#include "publishing/stories/EditorialCandidateDirectoryForm.h"

#include "directory/DirectoryState.h"
#include "editorial/EditorialFailure.h"
#include "publishing/contacts/EditorialContactDetailsFlow.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/stories/EditorialAccessIdentity.h"

namespace orvo {

namespace {

const QString kCandidateDirectoryNoAccess = QStringLiteral(
    "Current Directory access could not be checked. Close this review and refresh before continuing.");
const QString kCandidateDirectoryUnopened = QStringLiteral("Directory could not be opened. No contact was saved.");

std::optional<QUuid> candidateDirectoryActor(const EditorialDeskState &desk)
{
    return desk.access() ? desk.access()->actorId : std::nullopt;
}

// The desk's notice when it has one, else the hook's own text.
EditorialFailure candidateDirectoryFailure(const EditorialDeskState *desk, const char *code, const QString &fallback)
{
    const std::optional<QString> notice = desk ? desk->notice() : std::nullopt;
    return EditorialFailure(QString::fromLatin1(code), notice && !notice->isEmpty() ? *notice : fallback);
}

} // namespace

EditorialCandidateDirectoryForm::EditorialCandidateDirectoryForm(EditorialDeskState &desk, EditorialCandidate candidate,
                                                                 QObject *parent)
    : QObject(parent)
    , m_desk(&desk)
    , m_candidate(std::move(candidate))
    , m_beganManual(m_candidate.identity.kind == QLatin1String("manual"))
{
    if (desk.pending())
        m_pendingId = desk.pending()->id;
    connect(&desk, &EditorialDeskState::changed, this, &EditorialCandidateDirectoryForm::deskChanged);
}

EditorialCandidateDirectoryForm::~EditorialCandidateDirectoryForm() = default;

EditorialCandidateDirectoryForm::Content EditorialCandidateDirectoryForm::content() const
{
    const auto &access = m_desk->access();
    if (access && access->tenantId && m_beganManual && m_directory)
        return Content::contactSheet;
    if (!m_beganManual)
        return Content::notManual;
    return m_directoryError ? Content::failed : Content::opening;
}

std::optional<EditorialCandidate> EditorialCandidateDirectoryForm::liveCandidate() const
{
    if (const auto &data = m_desk->storyData()) {
        for (const EditorialCandidate &c : data->candidates) {
            if (c.id == m_candidate.id)
                return c;
        }
    }
    return std::nullopt;
}

void EditorialCandidateDirectoryForm::comeOnScreen()
{
    if (!m_expected)
        m_expected = m_desk->bookingRevisions(m_candidate);
    m_onScreen = true;
    m_openedFor = candidateDirectoryActor(*m_desk);
    QCoro::connect(openDirectory(true), this, [] {});
}

void EditorialCandidateDirectoryForm::retryOpening()
{
    QCoro::connect(openDirectory(false), this, [] {});
}

void EditorialCandidateDirectoryForm::deskChanged()
{
    // The opening follows the operator: a new actor starts it again and
    // the run before it no longer counts.
    if (m_onScreen && candidateDirectoryActor(*m_desk) != m_openedFor) {
        m_openedFor = candidateDirectoryActor(*m_desk);
        QCoro::connect(openDirectory(true), this, [] {});
    }
    std::optional<QUuid> pendingNow = m_desk->pending() ? std::optional<QUuid>(m_desk->pending()->id) : std::nullopt;
    if (pendingNow != m_pendingId) {
        m_pendingId = pendingNow;
        if (!pendingNow && m_attempting) {
            const std::optional<EditorialCandidate> live = liveCandidate();
            if (live && live->identity.contactId) {
                emit closeRequested();
                return;
            }
        }
    }
    emit stateChanged();
}

QCoro::Task<void> EditorialCandidateDirectoryForm::openDirectory(bool keyed)
{
    const quint64 run = keyed ? ++m_openRun : m_openRun;
    const auto &access = m_desk->access();
    if (!access || !access->actorId || !access->tenantId || !access->canRead) {
        m_directoryError = kCandidateDirectoryNoAccess;
        emit stateChanged();
        co_return;
    }
    const EditorialAccessIdentity before = editorialAccessIdentity(*m_desk);
    m_directoryError.reset();
    emit stateChanged();
    if (!m_desk->makeDirectory) {
        m_directoryError = kCandidateDirectoryUnopened;
        emit stateChanged();
        co_return;
    }
    QPointer<EditorialCandidateDirectoryForm> self(this);
    std::unique_ptr<DirectoryState> made;
    bool failed = false;
    try {
        QCoro::Task<std::unique_ptr<DirectoryState>> making = m_desk->makeDirectory();
        made = co_await std::move(making);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // A keyed run overtaken by a newer one (another operator) was cancelled.
    const bool cancelled = keyed && run != m_openRun;
    const bool sameIdentity = editorialAccessIdentity(*m_desk) == before;
    if (failed || !made) {
        if (!cancelled && sameIdentity) {
            m_directoryError = kCandidateDirectoryUnopened;
            emit stateChanged();
        }
        co_return;
    }
    const auto &now = m_desk->access();
    if (cancelled || !sameIdentity || !now || !now->canRead || m_directory)
        co_return;
    made->setParent(this);
    m_directory = made.release();
    emit stateChanged();
}

TenantContext EditorialCandidateDirectoryForm::context() const
{
    TenantContext made;
    const auto &access = m_desk->access();
    made.tenantId = access && access->tenantId ? *access->tenantId : QUuid();
    made.tenantName = QString();
    made.operatorName = access && access->actorName ? *access->actorName : QStringLiteral("Colleague");
    made.operatorRole = access && access->canManage ? QStringLiteral("owner") : QStringLiteral("operator");
    made.isReadOnly = !(access && access->directoryCanWrite.value_or(false));
    return made;
}

QHash<QString, QString> EditorialCandidateDirectoryForm::prefill(const EditorialIdentity &identity)
{
    const EditorialNameSplit split = editorialSplitName(identity.name);
    return {{QStringLiteral("firstName"), split.first},
            {QStringLiteral("lastName"), split.rest},
            {QStringLiteral("instagramHandle"), identity.instagram.value_or(QString())}};
}

bool EditorialCandidateDirectoryForm::canSave() const
{
    const auto &access = m_desk->access();
    return !m_saved && access && access->directoryCanWrite.value_or(false) && m_desk->canWrite();
}

DirectoryCreationAdapter EditorialCandidateDirectoryForm::adapter()
{
    QPointer<EditorialCandidateDirectoryForm> self(this);
    DirectoryCreationAdapter made =
        EditorialContactDetailsFlow::directoryAdapterFrame(QPointer<EditorialDeskState>(m_desk), [self] {
            if (self)
                emit self->closeRequested();
        });
    made.prefill = prefill(m_candidate.identity);
    made.canSave = canSave();
    made.create = [self](LegacyCreateParams params) -> QCoro::Task<QUuid> {
        if (!self)
            throw EditorialFailure(QStringLiteral("directory_save"), QStringLiteral("Contact save needs checking."));
        auto awaited = co_await self->save(std::move(params));
        co_return awaited;
    };
    made.useExisting = [self](QUuid id) -> QCoro::Task<void> {
        if (!self)
            throw EditorialFailure(QStringLiteral("directory_link"), QStringLiteral("Contact link needs checking."));
        co_await self->link(id);
    };
    return made;
}

std::optional<EditorialJSON::Object> EditorialCandidateDirectoryForm::snapshot()
{
    // One taken now is used once, not kept.
    return m_expected ? m_expected : m_desk->bookingRevisions(m_candidate);
}

QCoro::Task<QUuid> EditorialCandidateDirectoryForm::save(LegacyCreateParams params)
{
    if (m_saved)
        throw EditorialFailure(QStringLiteral("directory_save"), QString::fromLatin1(kSavedText));
    std::optional<EditorialJSON::Object> payload = snapshot();
    if (!payload)
        throw candidateDirectoryFailure(
            m_desk, "reference_revision",
            QStringLiteral("This person's details are unavailable. Keep the current version."));
    payload->insert(QStringLiteral("contact"), EditorialJSON::fromJsonValue(params.toJson()));
    m_attempting = true;
    QPointer<EditorialCandidateDirectoryForm> self(this);
    EditorialDeskState *desk = m_desk;
    QCoro::Task<bool> writing = desk->mutate(QStringLiteral("candidate_save_directory"), std::move(*payload));
    const bool applied = co_await std::move(writing);
    if (!self)
        throw EditorialFailure(QStringLiteral("directory_save"), QStringLiteral("Contact save needs checking."));
    if (!applied)
        throw candidateDirectoryFailure(m_desk, "directory_save", QStringLiteral("Contact save needs checking."));
    // Confirmed: the contact exists. Sending it again would make a second
    // one, so saving stays off even when the refreshed candidate does not
    // show the contact yet.
    m_saved = true;
    emit stateChanged();
    const std::optional<EditorialCandidate> live = liveCandidate();
    if (live && live->identity.contactId)
        co_return *live->identity.contactId;
    // Done all the same (the sheet completes and closes): the desk says so.
    m_desk->showNotice(QString::fromLatin1(kSavedText));
    co_return QUuid();
}

QCoro::Task<void> EditorialCandidateDirectoryForm::link(QUuid contactId)
{
    std::optional<EditorialJSON::Object> payload = snapshot();
    if (!payload)
        throw candidateDirectoryFailure(
            m_desk, "reference_revision",
            QStringLiteral("This person's details are unavailable. Keep the current version."));
    payload->insert(QStringLiteral("contact_id"), EditorialJSON::string(contactId.toString(QUuid::WithoutBraces).toLower()));
    m_attempting = true;
    QPointer<EditorialCandidateDirectoryForm> self(this);
    QCoro::Task<bool> writing = m_desk->mutate(QStringLiteral("candidate_link_directory"), std::move(*payload));
    const bool applied = co_await std::move(writing);
    if (!applied)
        throw candidateDirectoryFailure(self ? m_desk : nullptr, "directory_link",
                                        QStringLiteral("Contact link needs checking."));
}

} // namespace orvo
