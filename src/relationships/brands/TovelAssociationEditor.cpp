/*
 * Turns what a person link form produces into one store write and closes the editor once that
 * write completes. formInputs() gives the form a persist callback; persist() builds the payload,
 * sends it and reads the store afterwards to choose an outcome. Separately, the store's changed
 * signal runs storeChanged(), which asks m_write whether its own operation finished. Both paths
 * depend on m_write.starting() and started() standing directly around perform(), because the write
 * is recognised by the operation id that changes between them.
 */
#include "relationships/brands/TovelAssociationEditor.h"

#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo {

namespace {

// Copies under a new key only what is there: a key the form left out stays out of the payload
// instead of going as null.
void associationEditorCopy(EditorialJSON::Object &out, const EditorialJSON::Object &values, const char *from,
                           const char *to)
{
    const auto found = values.constFind(QLatin1String(from));
    if (found != values.constEnd())
        out.insert(QLatin1String(to), *found);
}

} // namespace

// Call only while the store exists: m_state turns null when the store is destroyed, and it is
// dereferenced here without a check.
TovelRelationshipState &TovelAssociationEditor::state() const
{
    return *m_state;
}

// The action follows from the target's alternative. m_target is declared before m_write, so it is
// already filled when m_write's initialiser reads it; keep that order.
TovelAssociationEditor::TovelAssociationEditor(TovelRelationshipState &state, Target target,
                                               std::optional<EditorialIdentity> initialPerson,
                                               std::function<void()> close, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_target(std::move(target))
    , m_initialPerson(std::move(initialPerson))
    , m_close(std::move(close))
    , m_write(std::holds_alternative<Organisation>(m_target) ? QStringLiteral("association_add")
                                                             : QStringLiteral("representative_add"))
{
    connect(&state, &TovelRelationshipState::changed, this, &TovelAssociationEditor::storeChanged);
}

QString TovelAssociationEditor::action() const
{
    return m_write.action();
}

QString TovelAssociationEditor::unconfirmedText()
{
    return QStringLiteral("The link could not be confirmed.");
}

AssociationLinkFormInputs TovelAssociationEditor::formInputs()
{
    AssociationLinkFormInputs in;
    const TovelRelationshipWorkspace *data = m_state && m_state->data() ? &*m_state->data() : nullptr;
    if (const auto *organisation = std::get_if<Organisation>(&m_target)) {
        in.subjectName = organisation->brand.name;
        in.organisation = organisation->kind;
    } else {
        const auto &relationship = std::get<TovelContinuingRelationship>(m_target);
        in.subjectName = data ? data->displayName(relationship) : QStringLiteral("Talent");
    }
    in.initialPerson = m_initialPerson;
    // Creating a contact needs a loaded workspace, its creation flag set (an absent flag counts as
    // false) and write access to the directory; linking is decided separately by the store.
    in.canCreate = data && data->contactLinkCreation.value_or(false) && data->access.directoryCanWrite;
    in.canLink = m_state && m_state->canPerform(action());
    in.close = m_close;
    QPointer<TovelAssociationEditor> self(this);
    in.persist = [self](QUuid operation, EditorialJSON::Object values) -> QCoro::Task<WriteOutcome> {
        // The form may call back after the editor is gone. The replacement task comes from a
        // lambda without captures, so its coroutine refers to nothing that dies with this call.
        if (!self)
            return []() -> QCoro::Task<WriteOutcome> { co_return WriteOutcome::refused(unconfirmedText()); }();
        return self->persist(operation, std::move(values));
    };
    return in;
}

bool TovelAssociationEditor::showsFeedback() const
{
    return m_state && ((m_state->isBusy() && !m_state->quiet()) || m_state->notice());
}

// An organisation given person, association and capacity sends identity, association, brand_id and
// scope, but no capacity; a talent relationship given the same sends identity, capacity,
// relationship_id and scope, but no association.
EditorialJSON::Object TovelAssociationEditor::payload(const Target &target, const EditorialJSON::Object &values)
{
    EditorialJSON::Object out{{QStringLiteral("scope"), values.value(QStringLiteral("scope"), EditorialJSON::string({}))}};
    associationEditorCopy(out, values, "person", "identity");
    associationEditorCopy(out, values, "create", "create_contact");
    if (const auto *organisation = std::get_if<Organisation>(&target)) {
        out.insert(QStringLiteral("brand_id"), EditorialJSON::string(uuidText(organisation->brand.id).toLower()));
        associationEditorCopy(out, values, "association", "association");
        associationEditorCopy(out, values, "role_title", "role_title");
        return organisation->kind.applied(std::move(out));
    }
    const auto &relationship = std::get<TovelContinuingRelationship>(target);
    out.insert(QStringLiteral("relationship_id"), EditorialJSON::string(uuidText(relationship.id).toLower()));
    associationEditorCopy(out, values, "capacity", "capacity");
    associationEditorCopy(out, values, "agency_id", "agency_id");
    return out;
}

QCoro::Task<WriteOutcome> TovelAssociationEditor::persist(QUuid, EditorialJSON::Object values)
{
    // Either object may be destroyed during the await, so both are held by guarded pointers and
    // checked again afterwards.
    QPointer<TovelAssociationEditor> self(this);
    QPointer<TovelRelationshipState> state = m_state;
    if (!state)
        co_return WriteOutcome::refused(unconfirmedText(), QStringLiteral("link"));
    // perform() gives the write an operation id of its own.
    const std::optional<QUuid> before = state->performedOperation();
    m_write.starting(*state);
    QCoro::Task<bool> performing = state->perform(action(), payload(m_target, values));
    m_write.started(*state);
    const bool accepted = co_await std::move(performing);
    if (self)
        self->m_write.answered();
    if (accepted)
        co_return WriteOutcome::applied();
    if (self)
        emit self->changed();
    // Without the store nothing tells whether the write arrived, so it is not reported as refused.
    if (!state)
        co_return WriteOutcome::unclear();
    // Compared after the await, so an id that perform() assigned late still counts. If the id was
    // A before and is still A, nothing was sent and the result is a refusal; if it is now B, B is
    // looked up below.
    const std::optional<QUuid> sent =
        state->performedOperation() != before ? state->performedOperation() : std::optional<QUuid>();
    // The receipt came: the link is made, whatever the read after it did.
    if (sent && state->lastReceipt() && state->lastReceipt()->operationId == *sent)
        co_return WriteOutcome::applied();
    // Still preserved and not refused: the store waits for a check.
    if (sent && state->pending() && state->pending()->id == *sent && !state->conflict())
        co_return WriteOutcome::unclear();
    co_return WriteOutcome::refused(state->notice().value_or(unconfirmedText()), QStringLiteral("link"));
}

// Runs on each store change. A completion of this editor's own write closes it and replaces the
// changed signal; completions of other writes just pass the signal on.
void TovelAssociationEditor::storeChanged()
{
    if (!m_state)
        return;
    if (m_write.completed(*m_state)) {
        if (m_close)
            m_close();
        return;
    }
    emit changed();
}

} // namespace orvo
