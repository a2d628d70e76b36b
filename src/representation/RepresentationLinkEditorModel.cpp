#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSectionModel.h"

#include "platform/json/UuidText.h"

#include <QPointer>

namespace orvo {

namespace {

bool linkEditorHasText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

} // namespace

QStringList splitOnWhitespace(const QString &text, int maxSplits)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The rest after the white space that ended the last piece stays unchanged.
        if (maxSplits >= 0 && pieces.size() == maxSplits)
            break;
        if (!text.at(at).isSpace())
            continue;
        if (at > start)
            pieces.append(text.mid(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

const QStringList &RepresentationLinkEditorModel::capacities()
{
    static const QStringList values{QStringLiteral("agent"), QStringLiteral("manager"), QStringLiteral("publicist"),
                                    QStringLiteral("studio"), QStringLiteral("other")};
    return values;
}

RepresentationLinkEditorModel::RepresentationLinkEditorModel(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_chosen(m_inputs.initialPerson)
{
}

QString RepresentationLinkEditorModel::capitalised(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

bool RepresentationLinkEditorModel::personMode() const
{
    return !m_inputs.replacing && !m_inputs.organisation && !m_inputs.storyRecovery;
}

QString RepresentationLinkEditorModel::title() const
{
    if (m_inputs.replacing)
        return QStringLiteral("Change agent");
    return m_inputs.organisation ? QStringLiteral("Link Contact") : QStringLiteral("Link Representative");
}

QString RepresentationLinkEditorModel::footerCaption() const
{
    if (m_inputs.replacing)
        return QStringLiteral("[ CHANGE AGENT ]");
    return m_creating ? QStringLiteral("[ CREATE AND LINK ]") : QStringLiteral("[ LINK ]");
}

void RepresentationLinkEditorModel::choose(std::optional<EditorialIdentity> person)
{
    m_chosen = std::move(person);
    emit changed();
    // Another representative: their agencies load afresh.
    startAgencyLoad();
}

void RepresentationLinkEditorModel::setQuery(QString query)
{
    m_query = std::move(query);
    emit changed();
}

void RepresentationLinkEditorModel::startCreating()
{
    const QStringList words = splitOnWhitespace(m_query);
    firstName = words.isEmpty() ? QString() : words.first();
    lastName = words.mid(1).join(QLatin1Char(' '));
    m_creating = true;
    emit changed();
}

void RepresentationLinkEditorModel::chooseExisting()
{
    m_creating = false;
    emit changed();
}

void RepresentationLinkEditorModel::edited()
{
    emit changed();
}

QString RepresentationLinkEditorModel::fullName() const
{
    QStringList parts;
    for (const QString &part : {firstName.trimmed(), lastName.trimmed()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

bool RepresentationLinkEditorModel::canSave() const
{
    if (!m_inputs.canLink || m_saving)
        return false;
    if (storyMode() && provenance.trimmed().isEmpty())
        return false;
    // The agency choice must be for the contact chosen now.
    if (personMode() && m_loadedFor != agencyLoadKey())
        return false;
    if (m_creating)
        return m_inputs.canCreate && !fullName().isEmpty();
    return m_chosen.has_value();
}

std::optional<EditorialJSON::Object> RepresentationLinkEditorModel::details() const
{
    if (!m_creating && !m_chosen)
        return std::nullopt;
    EditorialJSON::Object out{{QStringLiteral("capacity"), EditorialJSON::string(capacity)},
                              {QStringLiteral("scope"), EditorialJSON::string(scope)}};
    if (m_inputs.organisation) {
        out.insert(QStringLiteral("association"), EditorialJSON::string(association));
        out.insert(QStringLiteral("role_title"), EditorialJSON::string(role));
    }
    if (storyMode())
        out.insert(QStringLiteral("provenance"), EditorialJSON::string(provenance));
    if (m_agencyId)
        out.insert(QStringLiteral("agency_id"), EditorialJSON::string(uuidText(*m_agencyId).toLower()));
    if (m_creating) {
        out.insert(QStringLiteral("create"),
                   EditorialJSON::object({{QStringLiteral("name"), EditorialJSON::string(fullName())},
                                          {QStringLiteral("first_name"), EditorialJSON::string(firstName)},
                                          {QStringLiteral("last_name"), EditorialJSON::string(lastName)},
                                          {QStringLiteral("email"), EditorialJSON::string(email)},
                                          {QStringLiteral("phone"), EditorialJSON::string(phone)}}));
    } else {
        out.insert(QStringLiteral("person"), m_chosen->payload());
    }
    return out;
}

bool RepresentationLinkEditorModel::hasUnsavedEdits() const
{
    if (storyMode())
        return m_chosen.has_value() || !scope.isEmpty() || !provenance.isEmpty()
               || capacity != QLatin1String("agent");
    if (m_inputs.organisation)
        return m_chosen != m_inputs.initialPerson || m_creating || !scope.isEmpty() || !role.isEmpty()
               || association != QLatin1String("works_for");
    // A person link is quick to redo; only typed contact details count.
    return m_creating
           && (linkEditorHasText(firstName) || linkEditorHasText(lastName) || linkEditorHasText(email)
               || linkEditorHasText(phone));
}

QString RepresentationLinkEditorModel::earlierUnsettledText()
{
    return QStringLiteral("The last save could not be checked, so nothing was sent. Try again when the connection is "
                          "back.");
}

QString RepresentationLinkEditorModel::failureText(const WriteOutcome &outcome, bool storyMode)
{
    if (outcome.isUnsettled() || storyMode || outcome.code() == QLatin1String(kGuardRefusalCode)
        || outcome.code() == QLatin1String(kEarlierUnsettledCode))
        return outcome.message();
    if (outcome.names(QLatin1String(kChooseExistingCode)))
        return QStringLiteral("A Directory contact already uses that email. Choose the existing contact.");
    return representationRefusalText(outcome, QStringLiteral("The link was not saved."),
                                     QStringLiteral("The link could not be confirmed. Check your selections and try again."));
}

QCoro::Task<void> RepresentationLinkEditorModel::save()
{
    if (m_saving || !m_inputs.persist)
        co_return;
    std::optional<EditorialJSON::Object> built = details();
    if (!built)
        co_return;
    // The same input keeps its operation id; any change gets a new one.
    if (!m_prior || *m_prior != *built) {
        m_operation = QUuid::createUuid();
        m_prior = *built;
    }
    const bool story = storyMode();
    const QUuid operation = m_operation;
    // An earlier save of other input may have made a link: it is settled first.
    const bool afterUnclear = m_unsettled && *m_unsettled != operation && m_inputs.persistAfterUnclear;
    QCoro::Task<WriteOutcome> write = afterUnclear ? m_inputs.persistAfterUnclear(operation, *built, *m_unsettled)
                                                   : m_inputs.persist(operation, *built);
    QPointer<RepresentationLinkEditorModel> self(this);
    auto failed = std::make_shared<bool>(false);
    QCoro::Task<void> run = runSaving(std::move(write), [self, story, operation, failed](const WriteOutcome &outcome) {
        // Unclear, this save is the one to settle next; refused, the earlier
        // one still stands as it was.
        *failed = true;
        if (self && outcome.isUnsettled())
            self->m_unsettled = operation;
        return failureText(outcome, story);
    });
    co_await std::move(run);
    // Applied: nothing is left to settle.
    if (self && !*failed)
        self->m_unsettled.reset();
}

QCoro::Task<void> RepresentationLinkEditorModel::runSaving(QCoro::Task<WriteOutcome> write,
                                                           std::function<QString(const WriteOutcome &)> failure)
{
    QPointer<RepresentationLinkEditorModel> self(this);
    // An earlier failure text stays up while the retry runs.
    m_saving = true;
    emit changed();
    const WriteOutcome outcome = co_await std::move(write);
    if (!self)
        co_return;
    if (outcome.isApplied()) {
        if (self->m_inputs.saved) {
            QCoro::Task<void> after = self->m_inputs.saved();
            co_await std::move(after);
        }
        if (!self)
            co_return;
    } else {
        self->m_error = failure(outcome);
    }
    self->m_saving = false;
    emit self->changed();
}

void RepresentationLinkEditorModel::requestClose()
{
    if (m_saving)
        return; // a running save keeps the sheet
    if (hasUnsavedEdits() && !m_inputs.hasPendingChange) {
        m_confirmDiscard = true;
        emit changed();
        return;
    }
    if (m_inputs.close)
        m_inputs.close();
}

void RepresentationLinkEditorModel::answerDiscard(bool discard)
{
    m_confirmDiscard = false;
    emit changed();
    if (discard && m_inputs.close)
        m_inputs.close();
}

} // namespace orvo
