/*
 * Keeps two copies of an opportunity's editable fields, the draft and the values it started from,
 * and sends their difference as one "opportunity_edit". prepare() fills both copies and has to run
 * before any editing; until then both hold blank defaults, and a change would be measured against
 * those instead of the record. The choose and set methods alter a copy of the draft and hand it to
 * setDraft(), which signals only a real difference. After save(), each store signal runs
 * storeChanged(), which closes the editor once m_write reports its own operation complete.
 */
#include "relationships/leads/TovelOpportunityEditor.h"

#include "platform/json/UuidText.h"
#include "relationships/RelationshipHistory.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo {

namespace {

// An explicit null says that the id was removed, which differs from a key left out because nothing
// changed.
EditorialJSON opportunityEditorId(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

EditorialJSON opportunityEditorTextOrNull(const QString &text)
{
    return text.isEmpty() ? EditorialJSON::null() : EditorialJSON::string(text);
}

} // namespace

TovelOpportunityDraft TovelOpportunityDraft::of(const TovelOpportunity &opportunity)
{
    // With value_or() an absent text and an empty one look alike in the draft, so neither shows up
    // as a change against the other.
    TovelOpportunityDraft draft;
    draft.title = opportunity.title;
    draft.summary = opportunity.summary;
    draft.stage = opportunity.stage;
    draft.outcome = opportunity.outcome.value_or(QString());
    draft.date = opportunity.dueDate.value_or(QString());
    draft.slot = opportunity.targetSlot.value_or(QString());
    draft.tieIn = opportunity.brandTieIn.value_or(QString());
    draft.owner = opportunity.ownerId;
    draft.actionOwner = opportunity.actionOwnerId;
    draft.association = opportunity.contactAssociationId;
    draft.representative = opportunity.representativeId;
    return draft;
}

bool isLeadDayText(const QString &text)
{
    // The length test turns away "2024-2-3", and "2024-02-30" has the right length but is no real
    // day. Writing the day back and comparing makes sure the text is in exactly this form.
    if (text.size() != 10)
        return false;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && day.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

TovelOpportunityEditor::TovelOpportunityEditor(TovelRelationshipState &state, TovelOpportunity opportunity,
                                               TovelContinuingRelationship relationship, std::function<void()> close,
                                               QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_opportunity(std::move(opportunity))
    , m_relationship(std::move(relationship))
    , m_close(std::move(close))
{
    // The store's signal is not specific to this editor's save, so storeChanged() has to sort out
    // which change it was. Passing this as the receiver ends the connection when the editor is
    // destroyed.
    connect(&state, &TovelRelationshipState::changed, this, &TovelOpportunityEditor::storeChanged);
}

void TovelOpportunityEditor::prepare()
{
    // The revision doubles as the mark that the draft was filled. Without this return, a second
    // showing would overwrite what the user has typed.
    if (m_expectedRevision)
        return;
    m_expectedRevision = m_opportunity.revision;
    m_draft = TovelOpportunityDraft::of(m_opportunity);
    m_original = m_draft;
    emit changed();
}

void TovelOpportunityEditor::setDraft(TovelOpportunityDraft draft)
{
    if (draft == m_draft)
        return;
    m_draft = std::move(draft);
    emit changed();
}

void TovelOpportunityEditor::chooseStage(const QString &stage)
{
    // Stage and outcome change together in one copy, so views get one changed() and do not see a
    // stage that is not closed beside an old outcome.
    TovelOpportunityDraft next = m_draft;
    next.stage = stage;
    if (stage != QLatin1String("closed"))
        next.outcome.clear();
    setDraft(std::move(next));
}

void TovelOpportunityEditor::chooseOutcome(const QString &outcome)
{
    TovelOpportunityDraft next = m_draft;
    next.outcome = outcome;
    setDraft(std::move(next));
}

void TovelOpportunityEditor::setDueDateEnabled(bool enabled, const QDate &today)
{
    TovelOpportunityDraft next = m_draft;
    // Turning the date on replaces a date already present with the given day.
    next.date = enabled ? relationshipDayText(today) : QString();
    setDraft(std::move(next));
}

std::optional<QDate> TovelOpportunityEditor::dueDateSelection() const
{
    // This reads more loosely than dueDateIsValid(): a day followed by further text can give a
    // selection here and still block the save.
    return parseRelationshipDay(m_draft.date);
}

void TovelOpportunityEditor::setDueDateSelection(const QDate &day)
{
    TovelOpportunityDraft next = m_draft;
    next.date = relationshipDayText(day);
    setDraft(std::move(next));
}

bool TovelOpportunityEditor::dueDateIsValid() const
{
    return m_draft.date.isEmpty() || isLeadDayText(m_draft.date);
}

bool TovelOpportunityEditor::canSave() const
{
    // The store pointer is tested first because the next call goes through it. The title is
    // trimmed for the test only and is sent as typed. A closed stage needs an outcome; other
    // stages do not.
    return m_state && m_state->canPerform(m_write.action()) && dirty() && dueDateIsValid()
           && !m_draft.title.trimmed().isEmpty()
           && (m_draft.stage != QLatin1String("closed") || !m_draft.outcome.isEmpty());
}

EditorialJSON::Object TovelOpportunityEditor::editPayload() const
{
    // The id and revision go out every time, the rest only when changed: renaming "A" to "B" and
    // touching nothing else sends id, revision and title. The revision is the one prepare() took,
    // with the record's own as the fallback.
    EditorialJSON::Object payload{
        {QStringLiteral("id"), EditorialJSON::string(lowerUuidText(m_opportunity.id))},
        {QStringLiteral("revision"), EditorialJSON::number(m_expectedRevision.value_or(m_opportunity.revision))}};
    const TovelOpportunityDraft &d = m_draft;
    const TovelOpportunityDraft &o = m_original;
    if (d.title != o.title)
        payload.insert(QStringLiteral("title"), EditorialJSON::string(d.title));
    if (d.summary != o.summary)
        payload.insert(QStringLiteral("summary"), EditorialJSON::string(d.summary));
    if (d.stage != o.stage)
        payload.insert(QStringLiteral("stage"), EditorialJSON::string(d.stage));
    // Reopening a closed lead through chooseStage() empties the outcome, so the new stage travels
    // with a null outcome in the same write.
    if (d.outcome != o.outcome)
        payload.insert(QStringLiteral("outcome"), opportunityEditorTextOrNull(d.outcome));
    if (d.owner != o.owner)
        payload.insert(QStringLiteral("owner_id"), opportunityEditorId(d.owner));
    if (d.association != o.association)
        payload.insert(QStringLiteral("contact_association_id"), opportunityEditorId(d.association));
    if (d.representative != o.representative)
        payload.insert(QStringLiteral("representative_id"), opportunityEditorId(d.representative));
    // Clearing the slot or the tie-in sends an empty text, unlike the outcome and due date, which
    // send null.
    if (d.slot != o.slot)
        payload.insert(QStringLiteral("target_slot"), EditorialJSON::string(d.slot));
    if (d.tieIn != o.tieIn)
        payload.insert(QStringLiteral("brand_tie_in"), EditorialJSON::string(d.tieIn));
    if (d.actionOwner != o.actionOwner)
        payload.insert(QStringLiteral("action_owner_id"), opportunityEditorId(d.actionOwner));
    if (d.date != o.date)
        payload.insert(QStringLiteral("due_date"), opportunityEditorTextOrNull(d.date));
    return payload;
}

QCoro::Task<void> TovelOpportunityEditor::save()
{
    if (!m_state || !canSave())
        return []() -> QCoro::Task<void> { co_return; }();
    // The payload is built here, so edits made after this call are not part of the write. The
    // callback lets views refresh as the write's state changes.
    return m_write.perform(*m_state, editPayload(), this, [this] { emit changed(); });
}

void TovelOpportunityEditor::storeChanged()
{
    if (!m_state)
        return;
    // Other store changes fall through to the plain changed() below, which refreshes the
    // candidates, names and permission read from the store.
    if (m_write.completed(*m_state)) {
        // Saved: the draft is now what the record holds.
        m_original = m_draft;
        // The base was moved up first, so a listener that asks dirty() during this signal already
        // gets false.
        emit finished();
        if (m_close)
            m_close();
        return;
    }
    emit changed();
}

QList<LeadPersonChoice> TovelOpportunityEditor::contactCandidates() const
{
    QList<LeadPersonChoice> choices;
    if (!m_state || !m_state->data())
        return choices;
    // A brand relationship without a brand id offers nobody and does not fall back to
    // representatives.
    if (contactIsAssociation()) {
        if (!m_relationship.brandId)
            return choices;
        for (const TovelBrandAssociation &association : m_state->data()->associations)
            if (association.brandId == *m_relationship.brandId && !association.ended)
                choices.append({association.id, association.identity.name});
        return choices;
    }
    for (const TovelRepresentative &representative : m_state->data()->representatives)
        if (representative.relationshipId == m_relationship.id && !representative.ended)
            choices.append({representative.id, representative.identity.name});
    return choices;
}

QString TovelOpportunityEditor::contactMenuValue() const
{
    const bool association = contactIsAssociation();
    const std::optional<QUuid> &chosen = association ? m_draft.association : m_draft.representative;
    // The lookup goes by id alone, without the filters of contactCandidates(), so a saved contact
    // that has since ended is still found. An id that is not in the data shows the placeholder.
    if (chosen && m_state && m_state->data()) {
        if (association) {
            for (const TovelBrandAssociation &record : m_state->data()->associations)
                if (record.id == *chosen)
                    return record.identity.name;
        } else {
            for (const TovelRepresentative &record : m_state->data()->representatives)
                if (record.id == *chosen)
                    return record.identity.name;
        }
    }
    return association ? QStringLiteral("Professional contact · optional") : QStringLiteral("Representative · optional");
}

void TovelOpportunityEditor::chooseContact(std::optional<QUuid> id)
{
    // The conditional below yields a reference to one of the two fields, so only that one is
    // written and the other keeps its value. Passing no id clears the choice.
    TovelOpportunityDraft next = m_draft;
    (contactIsAssociation() ? next.association : next.representative) = id;
    setDraft(std::move(next));
}

TovelRelationshipState *TovelOpportunityEditor::state() const
{
    return m_state;
}

} // namespace orvo
