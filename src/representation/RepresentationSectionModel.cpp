#include "representation/RepresentationSectionModel.h"
#include "workspace/WorkspaceStoreTasks.h"
#include "representation/RepresentationLinkEditorModel.h"

#include "workspace/WorkspaceWrites.h"

#include "backend/BackendFailureText.h"
#include "directory/DirectoryState.h"
#include "editorial/EditorialService.h"
#include "editorial/EditorialReader.h"
#include "platform/async/CancelledError.h"
#include "platform/json/UuidText.h"

#include <QPointer>

namespace orvo {

namespace {

QString representationKeyPart(const std::optional<QUuid> &id)
{
    // Upper-case 8-4-4-4-12, or "-" without an id.
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("-");
}

// Ids go to the backend in lower case, as it prints them.
QString representationLowerId(const QUuid &id)
{
    return uuidText(id).toLower();
}

// Ends one link: exactly the subject, the link's id and its revision.
WorkspaceStore::Call<QByteArray> representationEndCall(std::shared_ptr<EditorialClient> client,
                                                       EditorialIdentity subject, QString linkId, qint64 revision)
{
    return [client, subject, linkId, revision](CancelToken token) {
        EditorialJSON::Object params{{QStringLiteral("p_subject"), subject.payload()},
                                     {QStringLiteral("p_id"), EditorialJSON::string(linkId)},
                                     {QStringLiteral("p_revision"), EditorialJSON::number(revision)}};
        return client->rpcData(QString::fromLatin1(RepresentationSectionModel::kEndProcedure), std::move(params),
                               token);
    };
}

// Whether a fresh read no longer lists the link (a lost answer's check).
QCoro::Task<bool> representationLinkEnded(std::shared_ptr<EditorialClient> client, EditorialIdentity subject,
                                          QString linkId, CancelToken token)
{
    QCoro::Task<PersonRepresentation> read = PersonRepresentation::fetch(subject.payload(), client, token);
    const PersonRepresentation now = co_await std::move(read);
    co_return std::none_of(now.links.cbegin(), now.links.cend(), [&](const PersonRepresentation::Link &l) {
        return representationLowerId(l.id) == linkId;
    });
}

} // namespace

std::optional<WriteOutcome> representationAnswerRefusal(const QByteArray &body, const QString &refusedText)
{
    // The answer is not read otherwise: only its own "no" counts.
    QJsonValue value;
    try {
        value = EditorialReader::parseBody(body);
    } catch (...) {
        return std::nullopt;
    }
    return refusalInAnswer(value, refusedText);
}

std::optional<QString> representationRefusalReason(const WriteOutcome &outcome)
{
    if (outcome.kind() != WriteOutcome::Kind::refused)
        return std::nullopt;
    if (outcome.code())
        if (std::optional<QString> sentence = backend_failure_text::forCode(*outcome.code()))
            return sentence;
    // The console's own "not saved" is what a refusal without a reason reads.
    if (outcome.message().trimmed().isEmpty() || outcome.message() == QLatin1String(WriteOutcome::kNotSavedText))
        return std::nullopt;
    return outcome.message();
}

QString representationRefusalText(const WriteOutcome &outcome, const QString &done, const QString &fallback)
{
    const std::optional<QString> reason = representationRefusalReason(outcome);
    return reason ? done + QLatin1Char(' ') + *reason : fallback;
}

RepresentationSectionModel::RepresentationSectionModel(Inputs inputs, QObject *parent)
    : WorkspaceStore(parent)
    , m_inputs(std::move(inputs))
{
    if (m_inputs.directory) {
        attach(m_inputs.directory->appState());
        // Queued: the store announces a new generation in the middle of its
        // own resets, where it must not be read again.
        connect(m_inputs.directory.data(), &DirectoryState::representationGenerationChanged, this,
                &RepresentationSectionModel::keyMaybeChanged, Qt::QueuedConnection);
    }
    m_lastKey = recordKey();
}

RepresentationSectionModel::~RepresentationSectionModel() = default;

QString RepresentationSectionModel::recordKey(const EditorialIdentity &person, qint64 directoryGeneration)
{
    return representationKeyPart(person.contactId) + QLatin1Char('|') + representationKeyPart(person.memberId)
           + QLatin1Char('|') + person.relationship.value_or(QString()) + QLatin1Char('|')
           + QString::number(directoryGeneration);
}

QString RepresentationSectionModel::recordKey() const
{
    return recordKey(m_inputs.person, directoryGeneration());
}

qint64 RepresentationSectionModel::directoryGeneration() const
{
    return m_inputs.directory ? m_inputs.directory->representationGeneration() : 0;
}

void RepresentationSectionModel::setPerson(EditorialIdentity person)
{
    if (person.id() != m_inputs.person.id()) {
        // Another person: a confirmation still asking is withdrawn.
        m_ending.reset();
        m_unlinkTarget.reset();
    }
    m_inputs.person = std::move(person);
    keyMaybeChanged();
    emit changed();
}

void RepresentationSectionModel::keyMaybeChanged()
{
    const QString key = recordKey();
    if (key == m_lastKey)
        return;
    m_lastKey = key;
    emit changed();
    refresh();
}

void RepresentationSectionModel::setDeskEntry(std::optional<DeskEntry> entry)
{
    m_inputs.deskEntry = std::move(entry);
    emit changed();
}

bool RepresentationSectionModel::deskResolved() const
{
    return m_inputs.deskEntry && m_inputs.deskEntry->resolved();
}

bool RepresentationSectionModel::hidesUnavailableNote() const
{
    return m_inputs.deskShowingSaved && m_inputs.deskShowingSaved();
}

std::optional<PersonRepresentation> RepresentationSectionModel::record() const
{
    // A desk entry that resolved its representation speaks for it, also when it has none.
    if (deskResolved())
        return m_inputs.deskEntry->representation;
    if (m_fetchedKey && *m_fetchedKey == recordKey())
        return m_fetchedRecord;
    if (DirectoryState *directory = m_inputs.directory.data())
        return directory->cachedRepresentation(m_inputs.person);
    return std::nullopt;
}

RepresentationSectionModel::Body RepresentationSectionModel::body() const
{
    if (m_error)
        return Body::error;
    if (record())
        return Body::record;
    return deskResolved() ? Body::unavailable : Body::loading;
}

bool RepresentationSectionModel::editable() const
{
    const auto shown = record();
    return m_inputs.allowEditing && shown && shown->canWrite;
}

std::optional<QString> RepresentationSectionModel::writeRefusal() const
{
    return workspaceWriteRefusalSentence(appState());
}

std::optional<QString> RepresentationSectionModel::editorRefusal() const
{
    if (std::optional<QString> refused = writeRefusal())
        return refused;
    return rightRefusal();
}

std::optional<QString> RepresentationSectionModel::rightRefusal() const
{
    const std::optional<PersonRepresentation> shown = record();
    if (shown && !shown->canWrite)
        return QString::fromLatin1(kNoRightText);
    return std::nullopt;
}

std::optional<QString> RepresentationSectionModel::linkEditorRefusal() const
{
    if (std::optional<QString> refused = writeRefusal())
        return refused;
    if (std::optional<QString> refused = rightRefusal())
        return refused;
    if (!record())
        return QString::fromLatin1(kNotReadYetText);
    return std::nullopt;
}

std::optional<WriteOutcome> RepresentationSectionModel::guardRefusal() const
{
    const std::optional<QString> refusal = workspaceGuardRefusalSentence(appState());
    if (!refusal)
        return std::nullopt;
    return WriteOutcome::refused(*refusal, QString::fromLatin1(RepresentationLinkEditorModel::kGuardRefusalCode));
}

bool RepresentationSectionModel::showsLinkButton() const
{
    return !m_inputs.embeddedInDossier && m_inputs.layer != Layer::member && editable();
}

QList<RepresentationFact> RepresentationSectionModel::memberSharedRows() const
{
    const auto shown = record();
    if (!shown || m_inputs.layer == Layer::tenant
        || m_inputs.person.relationship.value_or(QString()) == QLatin1String("confirmed"))
        return {};
    return shown->memberShared;
}

QList<PersonRepresentation::Link> RepresentationSectionModel::linkRows() const
{
    const auto shown = record();
    return shown && m_inputs.layer != Layer::member ? shown->links : QList<PersonRepresentation::Link>{};
}

QList<RepresentationFact> RepresentationSectionModel::manualRows() const
{
    const auto shown = record();
    return shown && m_inputs.layer != Layer::member ? shown->representationFacts() : QList<RepresentationFact>{};
}

QList<PersonRepresentation::Client> RepresentationSectionModel::clientRows() const
{
    const auto shown = record();
    return shown && m_inputs.layer != Layer::member ? shown->represents : QList<PersonRepresentation::Client>{};
}

void RepresentationSectionModel::refresh()
{
    // Keyed by the record: a newer key's load cancels this one.
    m_keyedLoad.start([this](CancelToken) { return load(false); });
}

void RepresentationSectionModel::retry()
{
    m_keyedLoad.start([this](CancelToken) { return load(true); });
}

void RepresentationSectionModel::windowActivated()
{
    if (deskResolved())
        return;
    // Not tied to the record key: a newer load still wins by its generation.
    QCoro::connect(load(false), this, [] {});
}

void RepresentationSectionModel::inspect(EditorialIdentity person)
{
    m_inspecting = std::move(person);
    emit changed();
}

void RepresentationSectionModel::closeDestination()
{
    if (!m_inspecting)
        return;
    m_inspecting.reset();
    emit changed();
    // Something may have changed there: always read again and follow up.
    QCoro::connect(reloadAndNotify(QPointer<RepresentationSectionModel>(this)), this, [] {});
}

void RepresentationSectionModel::openLinkEditor()
{
    m_manual.reset();
    m_editorOpen = true;
    emit changed();
}

void RepresentationSectionModel::closeLinkEditor()
{
    m_editorOpen = false;
    emit changed();
}

void RepresentationSectionModel::changeAgent(const PersonRepresentation::Link &link)
{
    m_replacing = link;
    emit changed();
}

void RepresentationSectionModel::closeAgentChange()
{
    m_replacing.reset();
    emit changed();
}

void RepresentationSectionModel::addToDirectory(const RepresentationFact &fact)
{
    m_manual = fact;
    emit changed();
}

void RepresentationSectionModel::closeManual()
{
    m_manual.reset();
    emit changed();
}

QCoro::Task<void> RepresentationSectionModel::manualSaved()
{
    m_manual.reset();
    emit changed();
    return reloadAndNotify(QPointer<RepresentationSectionModel>(this));
}

QCoro::Task<void> RepresentationSectionModel::load(bool force)
{
    return loadRecord(force, false);
}

QCoro::Task<void> RepresentationSectionModel::loadRecord(bool force, bool again)
{
    if (deskResolved())
        co_return;
    QPointer<RepresentationSectionModel> self(this);
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    m_loading = true;
    // A read the operator asked for (Try again, their own change's read
    // after it) ends the line; one begun on its own (the window's
    // activation, a newer record) ends only a failed read's, so an unlink's
    // refusal keeps the service's reason on screen.
    if (m_error && (force || *m_error == loadFailedText())) {
        m_error.reset();
        emit changed();
    }
    const EditorialIdentity person = m_inputs.person;
    std::optional<PersonRepresentation> answer;
    bool failed = false;
    bool cancelled = false;
    try {
        if (DirectoryState *directory = m_inputs.directory.data()) {
            QCoro::Task<PersonRepresentation> read = directory->representation(person, force);
            answer = co_await std::move(read);
        } else {
            QCoro::Task<PersonRepresentation> read = PersonRepresentation::fetch(person.payload(), m_inputs.client);
            answer = co_await std::move(read);
        }
    } catch (const CancelledError &) {
        failed = true;
        cancelled = true;
    } catch (...) {
        failed = true;
    }
    // An answer a newer load overtook, or for a section gone, changes nothing.
    if (!self || self->m_generation != token)
        co_return;
    self->m_loading = false;
    // The Directory dropped its reads for a newer relationship version:
    // nothing failed. This was the latest load (the one that followed the
    // new generation, say), so it is made again, once: the read it joined
    // may answer a load it overtook, whose answer counts for nothing. A
    // Directory that drops that one too (its access moving on while each
    // read is out) is not read on and on: the section says it could not
    // load, and a new generation (the access back) or Try again reads again.
    if (cancelled && self->m_inputs.directory && !again) {
        RepresentationSectionModel *model = self.data();
        model->m_keyedLoad.start([model](CancelToken) { return model->loadRecord(false, true); });
        co_return;
    }
    if (failed) {
        self->m_error = loadFailedText();
    } else {
        const QString key = self->recordKey();
        // An answer equal to the record shown changes nothing on screen.
        if (self->m_fetchedRecord == answer && self->m_fetchedKey == key)
            co_return;
        self->m_fetchedRecord = std::move(answer);
        self->m_fetchedKey = key;
    }
    emit self->changed();
}

void RepresentationSectionModel::askUnlink(const PersonRepresentation::Link &link)
{
    if (writeRefusal())
        return;
    m_ending = link;
    emit changed();
}

void RepresentationSectionModel::confirmationClosed()
{
    if (m_ending)
        m_unlinkTarget = m_ending;
    m_ending.reset();
    emit changed();
}

void RepresentationSectionModel::confirmUnlink()
{
    std::optional<PersonRepresentation::Link> target = std::exchange(m_unlinkTarget, std::nullopt);
    if (!target)
        return;
    // Not tied to the screen: the write finishes even when the section goes.
    [](QPointer<RepresentationSectionModel> self, PersonRepresentation::Link link) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> run = self->unlink(std::move(link));
        co_await std::move(run);
    }(QPointer<RepresentationSectionModel>(this), *target);
}

void RepresentationSectionModel::cancelUnlink()
{
    m_unlinkTarget.reset();
}

QString RepresentationSectionModel::unlinkMessage(const EditorialIdentity &subject,
                                                  const PersonRepresentation::Link &link)
{
    QString text = QStringLiteral("Remove ") + link.person.name + QStringLiteral(" as ") + subject.name
                   + QStringLiteral("\u2019s ") + link.capacity + QLatin1Char('?');
    if (link.agency)
        text += QLatin1Char(' ') + subject.name + QStringLiteral(" stays represented by ") + *link.agency
                + QLatin1Char('.');
    return text;
}

QString RepresentationSectionModel::unlinkMessage() const
{
    const auto &link = m_ending ? m_ending : m_unlinkTarget;
    return link ? unlinkMessage(m_inputs.person, *link) : QString();
}

QString RepresentationSectionModel::loadFailedText()
{
    return QStringLiteral("Representation could not be loaded.");
}

QString RepresentationSectionModel::unlinkFailedText()
{
    return QStringLiteral("The representative could not be unlinked. Refresh to check the current link.");
}

WorkspaceStore::Write<QByteArray> RepresentationSectionModel::endWrite(const PersonRepresentation::Link &link) const
{
    const std::shared_ptr<EditorialClient> client = m_inputs.client;
    const EditorialIdentity subject = m_inputs.person;
    const QString linkId = representationLowerId(link.id);
    Write<QByteArray> write;
    write.key = QStringLiteral("unlink:") + linkId;
    write.call = representationEndCall(client, subject, linkId, link.revision);
    write.confirm = [client, subject, linkId](CancelToken token) {
        return representationLinkEnded(client, subject, linkId, std::move(token));
    };
    // No text of its own: a "no" without a reason keeps the console's plain one.
    write.judge = [](const QByteArray &body) { return representationAnswerRefusal(body, QString()); };
    return write;
}

QCoro::Task<void> RepresentationSectionModel::reloadAndNotify(QPointer<RepresentationSectionModel> self)
{
    if (!self)
        co_return;
    QCoro::Task<void> reload = self->load(true);
    co_await std::move(reload);
    if (self && self->m_inputs.changed) {
        QCoro::Task<void> followUp = self->m_inputs.changed();
        co_await std::move(followUp);
    }
}

QCoro::Task<void> RepresentationSectionModel::unlink(PersonRepresentation::Link link)
{
    if (m_unlinkSlot.busy())
        co_return;
    // Refused here, before anything is sent, with the reason.
    if (const std::optional<WriteOutcome> refusal = guardRefusal()) {
        m_error = refusal->message();
        emit changed();
        co_return;
    }
    QPointer<RepresentationSectionModel> self(this);
    Write<QByteArray> write = endWrite(link);
    write.after = [self](std::optional<QByteArray>) { return reloadAndNotify(self); };
    emit changed();
    QCoro::Task<WriteResult<QByteArray>> run = runWrite(m_unlinkSlot, std::move(write));
    const WriteResult<QByteArray> result = co_await std::move(run);
    if (!self)
        co_return;
    // A lost answer the check could not settle may have ended the link: said
    // as unclear, never as not done.
    if (result.outcome.isUnsettled())
        self->m_error = result.outcome.message();
    else if (!result.outcome.isApplied())
        self->m_error = representationRefusalText(result.outcome, QStringLiteral("The representative was not unlinked."),
                                                  unlinkFailedText());
    emit self->changed();
}

} // namespace orvo
