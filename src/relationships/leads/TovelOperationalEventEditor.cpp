/*
 * Collects the input for one update to a lead's history and turns it into the payload of a single
 * "event_add" write. A setter that sees a real change goes through edited(), which first tells the
 * caller whether the form still differs from its starting values and then signals the views.
 * canRecord() judges the input alone, recordEnabled() adds the store's permission, and record()
 * passes payload() to the inherited send(). The store's data is read afresh on each call for
 * contacts, earlier events and the account name, and each of those reads has a fallback for when
 * there is no store or no data.
 */
#include "relationships/leads/TovelOperationalEventEditor.h"

#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

#include <QSet>

namespace orvo {

TovelOperationalEventEditor::TovelOperationalEventEditor(TovelRelationshipState &state, TovelOpportunity opportunity,
                                                         TovelContinuingRelationship relationship, DirtySetter setDirty,
                                                         std::function<void()> close, QObject *parent)
    : LeadOwnWriteSheet(state, QStringLiteral("event_add"), std::move(close), parent)
    , m_opportunity(std::move(opportunity))
    , m_relationship(std::move(relationship))
    , m_setDirty(std::move(setDirty))
{
}

const QList<std::pair<QString, QString>> &TovelOperationalEventEditor::updateTypes()
{
    static const QList<std::pair<QString, QString>> types{
        {QStringLiteral("proposal"), QStringLiteral("Proposal")},
        {QStringLiteral("external_reply"), QStringLiteral("External reply")},
        {QStringLiteral("correction"), QStringLiteral("Correction")},
        {QStringLiteral("outcome"), QStringLiteral("Outcome update")}};
    return types;
}

QString TovelOperationalEventEditor::typeLabel(const QString &key)
{
    // The labels come from the same list the menu uses, so a new type needs an entry only there.
    for (const auto &[typeKey, label] : updateTypes())
        if (typeKey == key)
            return label;
    return QStringLiteral("Proposal");
}

void TovelOperationalEventEditor::prepare()
{
    // A repeated call keeps the first value, so showing the form again does not move the revision
    // the update is written against.
    if (!m_expectedRevision)
        m_expectedRevision = m_opportunity.revision;
}

void TovelOperationalEventEditor::setType(const QString &key)
{
    // Returning on an equal value keeps a view that writes its own text back from causing another
    // changed() signal.
    if (key == m_type)
        return;
    m_type = key;
    edited();
}

void TovelOperationalEventEditor::setTitle(const QString &text)
{
    if (text == m_title)
        return;
    m_title = text;
    edited();
}

void TovelOperationalEventEditor::setDetail(const QString &text)
{
    if (text == m_detail)
        return;
    m_detail = text;
    edited();
}

void TovelOperationalEventEditor::setSource(const QString &text)
{
    if (text == m_source)
        return;
    m_source = text;
    edited();
}

void TovelOperationalEventEditor::setSupersedes(const QUuid &event)
{
    if (m_supersedes == event)
        return;
    m_supersedes = event;
    edited();
}

void TovelOperationalEventEditor::setStatement(std::optional<EditorialIdentity> person)
{
    // Both ids are taken before the move below, which empties the argument. No person counts as an
    // empty id.
    const QString before = m_statement ? m_statement->id() : QString();
    const QString after = person ? person->id() : QString();
    m_statement = std::move(person);
    // The same id with newer details, such as another name, replaces the stored person but is no
    // edit: the views refresh and the caller's flag stays as it was.
    if (before != after)
        edited();
    else
        emit changed();
}

QList<EditorialIdentity> TovelOperationalEventEditor::knownContacts() const
{
    QList<EditorialIdentity> people;
    if (!m_state || !m_state->data())
        return people;
    const TovelRelationshipWorkspace &data = *m_state->data();
    QList<EditorialIdentity> linked;
    if (m_relationship.kind == QLatin1String("talent")) {
        // Ended representations count: only the person's own state decides.
        for (const TovelRepresentative &representative : data.representatives)
            if (representative.relationshipId == m_relationship.id)
                linked.append(representative.identity);
    } else if (m_relationship.brandId) {
        // Ended associations are kept here too. A relationship that is neither talent nor tied to
        // a brand id links nobody.
        for (const TovelBrandAssociation &association : data.associations)
            if (association.brandId == *m_relationship.brandId)
                linked.append(association.identity);
    }
    // The state test runs before the id is noted, so an unavailable copy does not hide a later
    // available one. With A unavailable, A available, A available, the result holds A once.
    QSet<QString> seen;
    for (EditorialIdentity &person : linked) {
        if (person.state != QLatin1String("available"))
            continue;
        const QString key = person.id();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        people.append(std::move(person));
    }
    return people;
}

QList<TovelRelationshipEvent> TovelOperationalEventEditor::supersedableEvents() const
{
    QList<TovelRelationshipEvent> events;
    if (!m_state || !m_state->data())
        return events;
    for (const TovelRelationshipEvent &event : m_state->data()->events)
        if (event.opportunityId == m_opportunity.id)
            events.append(event);
    return events;
}

bool TovelOperationalEventEditor::showsSupersedesMenu() const
{
    // The second test keeps a chosen original visible after the type changes, because payload()
    // sends it with any type.
    return m_type == QLatin1String("correction") || m_supersedes.has_value();
}

QString TovelOperationalEventEditor::supersedesValue() const
{
    // Falls through to the placeholder when the chosen event is not in the current data.
    if (m_supersedes && m_state && m_state->data())
        for (const TovelRelationshipEvent &event : m_state->data()->events)
            if (event.id == *m_supersedes)
                return event.title;
    return QStringLiteral("Choose original update");
}

QString TovelOperationalEventEditor::statementValue() const
{
    return m_statement ? m_statement->name : QStringLiteral("Choose a known contact");
}

QString TovelOperationalEventEditor::recordedBy() const
{
    return QStringLiteral("Recorded by ")
           + (m_state && m_state->data() ? m_state->data()->access.actorName : QStringLiteral("your current account"));
}

bool TovelOperationalEventEditor::pristine() const
{
    // Texts are compared untrimmed, so a single space already counts as input. The expected
    // revision is left out, since prepare() sets it without the user typing anything.
    return m_type == QLatin1String("proposal") && m_title.isEmpty() && m_detail.isEmpty() && m_source.isEmpty()
           && !m_supersedes && !m_statement;
}

bool TovelOperationalEventEditor::canRecord() const
{
    // Trimming serves this test only: a title of two spaces is refused, while " Call " passes and
    // is sent with its spaces.
    if (m_title.trimmed().isEmpty() || m_detail.trimmed().isEmpty())
        return false;
    if (m_type == QLatin1String("correction") && !m_supersedes)
        return false;
    // A reply needs an origin, either a chosen person or a source text that is not blank.
    if (m_type == QLatin1String("external_reply"))
        return m_statement.has_value() || !m_source.trimmed().isEmpty();
    return true;
}

bool TovelOperationalEventEditor::recordEnabled() const
{
    return canRecord() && m_state && m_state->canPerform(m_write.action());
}

EditorialJSON::Object TovelOperationalEventEditor::payload() const
{
    EditorialJSON::Object payload{
        {QStringLiteral("id"), EditorialJSON::string(lowerUuidText(m_opportunity.id))},
        {QStringLiteral("revision"), EditorialJSON::number(m_expectedRevision.value_or(m_opportunity.revision))},
        {QStringLiteral("event_type"), EditorialJSON::string(m_type)},
        {QStringLiteral("title"), EditorialJSON::string(m_title)},
        {QStringLiteral("detail"), EditorialJSON::string(m_detail)}};
    // Exactly one of the two keys is sent. A chosen person wins over a typed source, and with
    // neither the source goes out as an empty text, which canRecord() permits for types other than
    // "external_reply".
    if (m_statement)
        payload.insert(QStringLiteral("statement_identity"), m_statement->payload());
    else
        payload.insert(QStringLiteral("statement_source"), EditorialJSON::string(m_source));
    if (m_supersedes)
        payload.insert(QStringLiteral("supersedes"), EditorialJSON::string(lowerUuidText(*m_supersedes)));
    return payload;
}

QCoro::Task<void> TovelOperationalEventEditor::record()
{
    // A refused call still returns a task, one that does nothing, so the caller can await the
    // result either way.
    if (!recordEnabled())
        return []() -> QCoro::Task<void> { co_return; }();
    return send(payload());
}

void TovelOperationalEventEditor::edited()
{
    // The flag is worked out anew each time: typing "A" into an empty form reports true, and
    // deleting it reports false. The test is needed because calling an empty std::function throws.
    if (m_setDirty)
        m_setDirty(!pristine());
    emit changed();
}

void TovelOperationalEventEditor::ownWriteCompleted()
{
    // The input is not reset after the write, so pristine() may still be false and the flag has to
    // be cleared outright.
    if (m_setDirty)
        m_setDirty(false);
}

} // namespace orvo
