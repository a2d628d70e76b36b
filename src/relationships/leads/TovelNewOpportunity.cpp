/*
 * Keeps the state of the form that creates a lead for a brand or a talent, from first defaults to
 * the store's receipt. prepare() seeds the fields; typing and picking then go through setters that
 * keep the subject and its contact in step. create() submits the body that createPayload() builds,
 * and storeChanged() recognises the result when the store publishes. Views redraw on changed(),
 * which the setters may emit more than once for one edit.
 */
#include "relationships/leads/TovelNewOpportunity.h"

#include <cmath>

#include "editorial/InstagramHandle.h"
#include "platform/json/UuidText.h"
#include "platform/text/TextLength.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"

#include <QSet>
#include <QUrl>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace orvo {

namespace {

bool newOpportunityAvailable(const EditorialIdentity &identity)
{
    return identity.state == QLatin1String("available");
}

const std::optional<TovelRelationshipWorkspace> &newOpportunityNoWorkspace()
{
    // Static, so that workspace() can return a reference even when there is no store.
    static const std::optional<TovelRelationshipWorkspace> none;
    return none;
}

} // namespace

std::optional<QString> leadOwnerName(const QList<LeadOwnerChoice> &owners, const std::optional<QUuid> &id)
{
    if (!id)
        return std::nullopt;
    for (const LeadOwnerChoice &owner : owners)
        if (owner.id == *id)
            return owner.name;
    return std::nullopt;
}

QString leadOwnerMenuTitle(const std::optional<QString> &name)
{
    if (!name)
        return QStringLiteral("Owner");
    // "Ana Silva" becomes "Ana", the part before the first space.
    return name->section(QLatin1Char(' '), 0, 0);
}

// A talent known through a relationship is named by that relationship's id, otherwise by the
// identity's own. chooseSuggestion() matches on this text, so the two must stay in step.
QString TovelOpportunitySubject::id() const
{
    if (const auto *brand = std::get_if<TovelBrand>(&subject))
        return uuidText(brand->id);
    if (relationship)
        return uuidText(*relationship);
    return std::get<EditorialIdentity>(subject).id();
}

QString TovelOpportunitySubject::title() const
{
    if (const auto *brand = std::get_if<TovelBrand>(&subject))
        return brand->name;
    return std::get<EditorialIdentity>(subject).name;
}

QString TovelOpportunitySubject::detail() const
{
    if (const auto *brand = std::get_if<TovelBrand>(&subject)) {
        if (brand->website) {
            const QUrl url(*brand->website);
            // A website written without a scheme parses with no host, so the Instagram handle is
            // tried next.
            if (url.isValid() && !url.host().isEmpty())
                return url.host();
        }
        if (const std::optional<QString> handle = normalizeInstagramHandle(brand->instagram))
            return QLatin1Char('@') + *handle;
        return {};
    }
    const EditorialIdentity &identity = std::get<EditorialIdentity>(subject);
    QStringList parts;
    if (const QString role = identity.roleLine(); !role.isEmpty())
        parts.append(role);
    if (identity.city && !identity.city->isEmpty())
        parts.append(*identity.city);
    return parts.join(QStringLiteral(" · "));
}

QString TovelOpportunitySubject::source() const
{
    if (isBrand())
        return QStringLiteral("BRAND");
    // An absent or unknown kind falls through to the last label.
    const std::optional<QString> &kind = std::get<EditorialIdentity>(subject).kind;
    if (kind == QLatin1String("directory"))
        return QStringLiteral("DIRECTORY");
    if (kind == QLatin1String("member"))
        return QStringLiteral("Orvo ID");
    return QStringLiteral("EXISTING TALENT");
}

TovelNewOpportunity::TovelNewOpportunity(TovelRelationshipState &state, NewOpportunityDesk desk, QString initialKind,
                                         std::function<void(QUuid)> complete, std::function<void()> cancel,
                                         QObject *parent)
    : QObject(parent)
    , kind(QStringLiteral("brand"))
    , m_state(&state)
    , m_desk(std::move(desk))
    , m_initialKind(std::move(initialKind))
    , m_complete(std::move(complete))
    , m_cancel(std::move(cancel))
{
    connect(&state, &TovelRelationshipState::changed, this, &TovelNewOpportunity::storeChanged);
}

QString TovelNewOpportunity::receiptWithoutIdText()
{
    return QStringLiteral("Saved. Refresh to see it.");
}

QString TovelNewOpportunity::archivedNameText()
{
    return QStringLiteral("A brand with this name is archived.");
}

const std::optional<TovelRelationshipWorkspace> &TovelNewOpportunity::workspace() const
{
    return m_state ? m_state->data() : newOpportunityNoWorkspace();
}

std::optional<qint64> TovelNewOpportunity::version() const
{
    return workspace() ? workspace()->leadControlsVersion : std::nullopt;
}

QString TovelNewOpportunity::defaultStage() const
{
    return lead_stages::defaultStage(version());
}

void TovelNewOpportunity::prepare()
{
    // A second call must not overwrite what the operator has entered since.
    if (m_initialised)
        return;
    m_initialised = true;
    // `kind` starts as "brand", so this does nothing for a brand form and resets the subject
    // fields for any other kind.
    setKind(m_initialKind);
    // hasChanges() compares the owner and the Issue with these same defaults; change both places
    // together, or an untouched form would ask about discarding.
    owner = workspace() ? std::optional<QUuid>(workspace()->access.actorId) : std::nullopt;
    issue = m_desk.issueFilter;
    emit changed();
}

std::optional<TovelContinuingRelationship> TovelNewOpportunity::existingBrandRelationship() const
{
    if (!brand || !workspace())
        return std::nullopt;
    for (const TovelContinuingRelationship &r : workspace()->relationships)
        if (r.kind == QLatin1String("brand") && r.brandId == brand)
            return r;
    return std::nullopt;
}

bool TovelNewOpportunity::hasChanges() const
{
    if (!title.isEmpty() || !nextStep.isEmpty() || !name.isEmpty() || brand || relationship || person || association
        || representative)
        return true;
    // Picking the default stage by hand does not count as a change.
    if (chosenStage && *chosenStage != defaultStage())
        return true;
    if (tier != QLatin1String("T1") || slot != QLatin1String("Cover Target"))
        return true;
    const std::optional<QUuid> operatorId =
        workspace() ? std::optional<QUuid>(workspace()->access.actorId) : std::nullopt;
    if (owner != operatorId)
        return true;
    return issue != m_desk.issueFilter;
}

QList<TovelOpportunitySubject> TovelNewOpportunity::suggestions() const
{
    QList<TovelOpportunitySubject> list;
    // A blank name matches every title, so the list then offers all brands that are not archived,
    // or all available talents with a relationship.
    const QString q = name.trimmed();
    if (!workspace())
        return list;
    if (kind == QLatin1String("brand")) {
        for (const TovelBrand &b : workspace()->brands)
            if (!b.archived && b.name.contains(q, Qt::CaseInsensitive))
                list.append({b, std::nullopt});
        return list;
    }
    // Relationships are added first, so a person the desk also finds appears once and keeps the
    // relationship id.
    QSet<QString> seen;
    for (const TovelContinuingRelationship &r : workspace()->relationships) {
        if (r.kind != QLatin1String("talent") || r.archived || !r.identity || !newOpportunityAvailable(*r.identity)
            || !r.identity->name.contains(q, Qt::CaseInsensitive))
            continue;
        const QString key = r.identity->id();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        list.append({*r.identity, r.id});
    }
    // The desk's identities join only from two typed characters on: "a" lists relationships alone,
    // "an" both.
    if (q.size() >= 2 && m_desk.identities) {
        for (const EditorialIdentity &identity : m_desk.identities()) {
            // Filtered by name again, because the desk may still hold the results for an earlier
            // text.
            if (!newOpportunityAvailable(identity) || !identity.name.contains(q, Qt::CaseInsensitive))
                continue;
            const QString key = identity.id();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            list.append({identity, std::nullopt});
        }
    }
    return list;
}

void TovelNewOpportunity::choose(const TovelOpportunitySubject &subject)
{
    const QString subjectTitle = subject.title();
    if (const auto *b = std::get_if<TovelBrand>(&subject.subject)) {
        // Assigned directly, since setName() would drop the current pick and open the suggestions
        // again.
        name = subjectTitle;
        setBrand(b->id);
    } else {
        // Person and name are set before setRelationship(), which may emit changed(); listeners
        // then already see the new talent.
        person = std::get<EditorialIdentity>(subject.subject);
        name = subjectTitle;
        setRelationship(subject.relationship);
    }
    suggestionsPresented = false;
    emit changed();
}

void TovelNewOpportunity::chooseSuggestion(const QString &id)
{
    // The list is built afresh, so an id that is no longer suggested changes nothing.
    for (const TovelOpportunitySubject &subject : suggestions())
        if (subject.id() == id)
            return choose(subject);
}

void TovelNewOpportunity::setName(QString text)
{
    // A text field that reports its unchanged text must not clear the pick.
    if (text == name)
        return;
    name = std::move(text);
    if (kind == QLatin1String("brand")) {
        // Text that exactly equals the picked brand's present name keeps the pick; unlike the
        // search, this comparison minds the case.
        if (brand && workspace())
            for (const TovelBrand &b : workspace()->brands)
                if (b.id == *brand && b.name == name)
                    return emit changed();
    } else if (person && person->name == name) {
        return emit changed();
    }
    // Any other text ends the pick: editing "Nova" to "Nova B" drops the brand or person, and with
    // it the contact chosen for it.
    person.reset();
    setBrand(std::nullopt);
    setRelationship(std::nullopt);
    suggestionsPresented = !name.isEmpty();
    emit changed();
}

void TovelNewOpportunity::setKind(QString next)
{
    if (next == kind)
        return;
    kind = std::move(next);
    name.clear();
    // Cleared directly rather than through the setters, which would look for contacts and emit
    // changed() while the fields are half reset. Title, next step, owner and Issue survive the
    // switch.
    person.reset();
    relationship.reset();
    brand.reset();
    association.reset();
    representative.reset();
    contactRevision.reset();
    chosenStage.reset();
    suggestionsPresented = false;
    if (m_desk.clearIdentitySearch)
        m_desk.clearIdentitySearch();
    emit changed();
}

void TovelNewOpportunity::setBrand(std::optional<QUuid> next)
{
    const bool same = next == brand;
    brand = next;
    // Setting the same brand again keeps the contact the operator chose.
    if (same)
        return;
    // Contact and representative share `contactRevision`, so the representative goes before
    // chooseContact() writes that field.
    representative.reset();
    const QList<TovelBrandAssociation> candidates = contactCandidates();
    // A single candidate is taken at once; with none or several the contact is left empty.
    chooseContact(candidates.size() == 1 ? std::optional<TovelBrandAssociation>(candidates.first()) : std::nullopt);
}

void TovelNewOpportunity::setRelationship(std::optional<QUuid> next)
{
    const bool same = next == relationship;
    relationship = next;
    // As with the brand, repeating the same relationship leaves the chosen representative alone.
    if (same)
        return;
    const QList<TovelRepresentative> candidates = representativeCandidates();
    chooseRepresentative(candidates.size() == 1 ? std::optional<TovelRepresentative>(candidates.first())
                                                : std::nullopt);
}

QList<TovelBrandAssociation> TovelNewOpportunity::contactCandidates() const
{
    QList<TovelBrandAssociation> list;
    if (!brand || !workspace())
        return list;
    for (const TovelBrandAssociation &a : workspace()->associations)
        if (a.brandId == *brand && !a.ended && newOpportunityAvailable(a.identity))
            list.append(a);
    return list;
}

QList<TovelRepresentative> TovelNewOpportunity::representativeCandidates() const
{
    QList<TovelRepresentative> list;
    if (!relationship || !workspace())
        return list;
    for (const TovelRepresentative &r : workspace()->representatives)
        if (r.relationshipId == *relationship && !r.ended && newOpportunityAvailable(r.identity))
            list.append(r);
    return list;
}

void TovelNewOpportunity::chooseContact(const std::optional<TovelBrandAssociation> &candidate)
{
    // Id and revision are set together, because createPayload() sends the revision as that of the
    // chosen contact.
    association = candidate ? std::optional<QUuid>(candidate->id) : std::nullopt;
    contactRevision = candidate ? std::optional<qint64>(candidate->revision) : std::nullopt;
    emit changed();
}

void TovelNewOpportunity::chooseRepresentative(const std::optional<TovelRepresentative> &candidate)
{
    // Writes the same `contactRevision` as chooseContact(), so the later of the two calls decides
    // its value.
    representative = candidate ? std::optional<QUuid>(candidate->id) : std::nullopt;
    contactRevision = candidate ? std::optional<qint64>(candidate->revision) : std::nullopt;
    emit changed();
}

QCoro::Task<void> TovelNewOpportunity::searchPeople()
{
    // A picked person needs no search, and brands are matched from the workspace alone.
    if (kind != QLatin1String("talent") || person || !m_desk.searchIdentities)
        co_return;
    // Asked only once typing pauses: a newer keystroke restarts the task.
    QPointer<TovelNewOpportunity> self(this);
    const QString asked = name;
    QCoro::Task<void> pause = QCoro::sleepFor(std::chrono::milliseconds(180));
    co_await std::move(pause);
    // Typing "an" and then "ana" within the pause ends the first task here without a search. The
    // form may also be gone, so `self` is tested first.
    if (!self || self->name != asked || self->person || self->kind != QLatin1String("talent"))
        co_return;
    QCoro::Task<void> searching = self->m_desk.searchIdentities(asked);
    co_await std::move(searching);
    // The search is a second wait, so the form may have been destroyed again.
    if (self)
        emit self->changed();
}

std::optional<TovelBrand> TovelNewOpportunity::brandNamed(const QString &trimmed) const
{
    if (!workspace() || trimmed.isEmpty())
        return std::nullopt;
    // Compares the whole name in any case and includes archived brands, which subjectBlock()
    // relies on to explain the refusal.
    for (const TovelBrand &b : workspace()->brands)
        if (b.name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return b;
    return std::nullopt;
}

std::optional<QString> TovelNewOpportunity::subjectBlock() const
{
    // A brand picked from the list is not held up by its name.
    if (kind != QLatin1String("brand") || brand)
        return std::nullopt;
    const std::optional<TovelBrand> taken = brandNamed(name.trimmed());
    if (taken && taken->archived)
        return archivedNameText();
    return std::nullopt;
}

bool TovelNewOpportunity::canCreate() const
{
    const QString t = name.trimmed();
    bool subject = false;
    if (kind == QLatin1String("talent")) {
        subject = person || !t.isEmpty();
    } else {
        // A new brand needs a reported lead-controls version, a name no brand holds, archived or
        // not, and the right to create brands.
        const bool newBrandAllowed = version() && !t.isEmpty() && !brandNamed(t) && m_state
                                     && m_state->canPerform(QStringLiteral("brand_create"));
        subject = brand || newBrandAllowed;
    }
    // A title of 200 characters passes and 201 does not, outer spaces included. The next step may
    // stay empty, but an owner is required.
    return subject && !title.trimmed().isEmpty() && graphemeCount(title) <= 200 && owner && graphemeCount(nextStep) <= 500;
}

bool TovelNewOpportunity::createEnabled() const
{
    // A committed create is never offered again.
    return !m_committed && canCreate() && m_state && m_state->canPerform(m_write.action());
}

// Gives none while the action is allowed or when the store is gone; otherwise the wording is the
// store's.
std::optional<QString> TovelNewOpportunity::createRefusal() const
{
    if (!m_state || m_state->canPerform(m_write.action()))
        return std::nullopt;
    return m_state->actionRefusal(m_write.action());
}

EditorialJSON::Object TovelNewOpportunity::createPayload() const
{
    // An absent id becomes an explicit null, so its key is still sent.
    const auto id = [](const std::optional<QUuid> &value) {
        return value ? EditorialJSON::string(lowerUuidText(*value)) : EditorialJSON::null();
    };
    EditorialJSON::Object payload{{QStringLiteral("title"), EditorialJSON::string(title)},
                                  {QStringLiteral("kind"), EditorialJSON::string(kind)},
                                  {QStringLiteral("next_action"), EditorialJSON::string(nextStep)},
                                  {QStringLiteral("owner_id"), id(owner)}};
    // Without a version the stage, Issue, target slot and initial tier are left out of the body.
    const bool versioned = version().has_value();
    if (versioned) {
        payload.insert(QStringLiteral("stage"), EditorialJSON::string(stage()));
        payload.insert(QStringLiteral("issue_id"), id(issue));
    }
    if (kind != QLatin1String("brand")) {
        if (versioned)
            payload.insert(QStringLiteral("target_slot"), EditorialJSON::string(slot));
        // The order matters: a talent picked through a relationship has `person` set too, and the
        // relationship must win. A name that was only typed goes out as a "manual" identity.
        if (relationship)
            payload.insert(QStringLiteral("relationship_id"), id(relationship));
        else if (person)
            payload.insert(QStringLiteral("identity"), person->payload());
        else
            payload.insert(QStringLiteral("identity"),
                           EditorialJSON::object({{QStringLiteral("kind"), EditorialJSON::string(QStringLiteral("manual"))},
                                                  {QStringLiteral("name"), EditorialJSON::string(name)}}));
    } else {
        if (brand)
            payload.insert(QStringLiteral("brand_id"), id(brand));
        else
            payload.insert(QStringLiteral("brand_name"), EditorialJSON::string(name));
        // The tier is sent only when this lead would be the brand's first relationship in the
        // workspace.
        if (versioned && !existingBrandRelationship())
            payload.insert(QStringLiteral("initial_tier"), EditorialJSON::string(tier));
    }
    // At most one contact is sent, and the association comes before the representative.
    if (association)
        payload.insert(QStringLiteral("contact_association_id"), id(association));
    else if (representative)
        payload.insert(QStringLiteral("representative_id"), id(representative));
    if (association || representative)
        payload.insert(QStringLiteral("contact_revision"), EditorialJSON::number(contactRevision.value_or(-1)));
    return payload;
}

QCoro::Task<void> TovelNewOpportunity::create()
{
    // Returns a task that has already finished, so callers can await it either way.
    if (!m_state || !createEnabled())
        return []() -> QCoro::Task<void> { co_return; }();
    return m_write.perform(*m_state, createPayload(), this, [this] { emit changed(); });
}

void TovelNewOpportunity::storeChanged()
{
    if (!m_state)
        return;
    if (const std::optional<TovelRelationshipReceipt> receipt = m_write.completed(*m_state)) {
        // Set before the callback, so the form cannot offer the same create again while it runs.
        m_committed = true;
        if (receipt->opportunityId) {
            if (m_complete)
                m_complete(*receipt->opportunityId);
            // `m_complete` may close the form, so nothing of it is touched afterwards.
            return;
        }
        // With no lead id there is nothing to open, so the form stays and shows this note.
        m_note = receiptWithoutIdText();
    }
    emit changed();
}

void TovelNewOpportunity::formHeightChanged(qreal height)
{
    // Differences of up to one unit are ignored: after 400, a height of 400.6 changes nothing.
    // Zero and negative heights are dropped too.
    if (height > 0 && std::abs(height - m_formHeight) > 1)
        m_formHeight = height;
}

void TovelNewOpportunity::requestCancel()
{
    if (m_state && m_state->isBusy())
        return;
    // After a committed create there is nothing left to lose.
    if (hasChanges() && !m_committed) {
        // Only raises the question; confirmDiscard() or keepEditing() answers it.
        m_discard = true;
        emit changed();
        return;
    }
    if (m_cancel)
        m_cancel();
}

void TovelNewOpportunity::handleExitCommand()
{
    // The first exit closes just the suggestions, and the next one asks to cancel.
    if (suggestionsPresented) {
        suggestionsPresented = false;
        emit changed();
        return;
    }
    requestCancel();
}

void TovelNewOpportunity::confirmDiscard()
{
    m_discard = false;
    // The store may have become busy while the question was open; the question then goes away and
    // the form stays.
    if (m_state && m_state->isBusy()) {
        emit changed();
        return;
    }
    if (m_cancel)
        m_cancel();
}

void TovelNewOpportunity::keepEditing()
{
    m_discard = false;
    emit changed();
}

TovelRelationshipState *TovelNewOpportunity::state() const
{
    return m_state;
}

} // namespace orvo
