// The link editor's agency choice, its removal of the replaced agent and its
// Escape handling.
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSectionModel.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <stdexcept>

namespace orvo {

namespace {

// The agency ids of `orvo_tovel_agent_agencies`: a plain array of UUID texts.
QList<QUuid> linkEditorAgencyIds(const QByteArray &body)
{
    const QJsonValue value = EditorialReader::parseBody(body);
    if (!value.isArray())
        throw std::runtime_error("agent agencies: not an array");
    QList<QUuid> ids;
    for (const QJsonValue &element : value.toArray()) {
        const QUuid id = parseUuidText(element.toString()).value_or(QUuid());
        if (!element.isString() || id.isNull())
            throw std::runtime_error("agent agencies: not a UUID");
        ids.append(id);
    }
    return ids;
}

} // namespace

QString RepresentationLinkEditorModel::agencyLoadKey() const
{
    QString person = QStringLiteral("-");
    if (m_chosen) {
        if (m_chosen->contactId)
            person = uuidText(*m_chosen->contactId).toUpper();
        else if (m_chosen->memberId)
            person = uuidText(*m_chosen->memberId).toUpper();
        else
            person = m_chosen->name;
    }
    return person + QLatin1Char('/') + QString::number(m_agencyReload);
}

void RepresentationLinkEditorModel::startAgencyLoad()
{
    if (!personMode() || m_runningKey == agencyLoadKey())
        return;
    QCoro::connect(loadAgencies(), this, [] {});
}

QCoro::Task<void> RepresentationLinkEditorModel::loadAgencies()
{
    if (!personMode())
        co_return;
    QPointer<RepresentationLinkEditorModel> self(this);
    const QString key = agencyLoadKey();
    const std::optional<EditorialIdentity> person = m_chosen;
    const quint64 run = ++m_agencyRun;
    m_runningKey = key;
    m_agencies.reset();
    m_agencyError = false;
    m_agencyId.reset();
    m_agencyQuery.clear();
    emit changed();
    // A newer load (another choice, a reload, the editor closing) owns the state.
    const auto current = [&] { return self && self->m_agencyRun == run; };

    const std::shared_ptr<EditorialClient> client = m_inputs.client;
    QList<PersonRepresentation::Agency> agencies;
    QList<QUuid> ids;
    bool failed = !client;
    try {
        if (client) {
            QCoro::Task<QByteArray> listing
                = client->rpcData(QString::fromLatin1(kAgenciesProcedure), EditorialJSON::Object{});
            const QByteArray body = co_await std::move(listing);
            if (current())
                agencies = EditorialReader::decodeList(body, &PersonRepresentation::Agency::read);
            if (current() && person) {
                QCoro::Task<QByteArray> own = client->rpcData(
                    QString::fromLatin1(kAgentAgenciesProcedure),
                    EditorialJSON::Object{{QStringLiteral("p_person"), person->payload()}});
                const QByteArray ownBody = co_await std::move(own);
                if (current())
                    ids = linkEditorAgencyIds(ownBody);
            }
        }
    } catch (...) {
        failed = true;
    }
    if (!current())
        co_return;
    self->m_runningKey.reset();
    if (self->agencyLoadKey() != key)
        co_return;
    if (failed) {
        self->m_agencyError = true;
        emit self->changed();
        co_return;
    }
    // Preselected only when the representative works for exactly one agency on file.
    if (ids.size() == 1) {
        for (const PersonRepresentation::Agency &agency : agencies) {
            if (agency.id == ids.first()) {
                self->m_agencyId = agency.id;
                break;
            }
        }
    }
    self->m_agencies = std::move(agencies);
    self->m_loadedFor = key;
    emit self->changed();
}

void RepresentationLinkEditorModel::reloadAgencies()
{
    ++m_agencyReload;
    emit changed();
    startAgencyLoad();
}

void RepresentationLinkEditorModel::chooseAgency(const QString &id)
{
    const std::optional<QUuid> parsed = parseUuidText(id);
    m_agencyId = parsed && !parsed->isNull() ? parsed : std::nullopt;
    m_agencyQuery.clear();
    emit changed();
}

void RepresentationLinkEditorModel::clearAgency()
{
    m_agencyId.reset();
    emit changed();
}

void RepresentationLinkEditorModel::setAgencyQuery(QString query)
{
    m_agencyQuery = std::move(query);
    emit changed();
}

void RepresentationLinkEditorModel::setAgencyPresented(bool presented)
{
    if (m_agencyPresented == presented)
        return;
    m_agencyPresented = presented;
    emit changed();
}

QList<PersonRepresentation::Agency> RepresentationLinkEditorModel::filteredAgencies() const
{
    const QList<PersonRepresentation::Agency> all = m_agencies.value_or(QList<PersonRepresentation::Agency>{});
    const QString text = m_agencyQuery.trimmed();
    if (text.isEmpty())
        return all;
    QList<PersonRepresentation::Agency> found;
    for (const PersonRepresentation::Agency &agency : all) {
        if (agency.name.contains(text, Qt::CaseInsensitive))
            found.append(agency);
    }
    return found;
}

std::optional<PersonRepresentation::Agency> RepresentationLinkEditorModel::chosenAgency() const
{
    if (!m_agencies || !m_agencyId)
        return std::nullopt;
    for (const PersonRepresentation::Agency &agency : *m_agencies) {
        if (agency.id == *m_agencyId)
            return agency;
    }
    return std::nullopt;
}

void RepresentationLinkEditorModel::setConfirmingRemoval(bool confirming)
{
    if (m_confirmingRemoval == confirming)
        return;
    m_confirmingRemoval = confirming;
    emit changed();
}

QString RepresentationLinkEditorModel::removalMessage() const
{
    if (!m_inputs.replacing)
        return {};
    const PersonRepresentation::Link &link = *m_inputs.replacing;
    QString text = QStringLiteral("Remove ") + link.person.name + QStringLiteral(" as ") + m_inputs.subjectName
                   + QStringLiteral("\u2019s agent?");
    if (link.agency)
        text += QLatin1Char(' ') + m_inputs.subjectName + QStringLiteral(" stays represented by ") + *link.agency
                + QLatin1Char('.');
    return text;
}

QString RepresentationLinkEditorModel::removalFailedText()
{
    return QStringLiteral("The agent could not be removed. Reopen the record to check the current link.");
}

QCoro::Task<void> RepresentationLinkEditorModel::removeAgent()
{
    if (m_saving || !m_inputs.removeCurrentAgent)
        co_return;
    // A lost answer says so; a refusal says what to do.
    QCoro::Task<void> run = runSaving(m_inputs.removeCurrentAgent(), [](const WriteOutcome &outcome) {
        const bool guarded = outcome.code() == QLatin1String(kGuardRefusalCode);
        return outcome.isUnsettled() || guarded
                   ? outcome.message()
                   : representationRefusalText(outcome, QStringLiteral("The agent was not removed."), removalFailedText());
    });
    co_await std::move(run);
}

void RepresentationLinkEditorModel::handleExitCommand()
{
    if (m_confirmingRemoval) {
        setConfirmingRemoval(false);
        return;
    }
    if (m_agencyPresented) {
        setAgencyPresented(false);
        return;
    }
    requestClose();
}

} // namespace orvo
