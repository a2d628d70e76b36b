/*
 * Drives the sheet that links one person to a brand or an agency, with the wording, the search
 * list and the payload chosen by the kind. The search text and selection live in the host's draft,
 * and the answers about list, selection and duplicates are worked out afresh from that draft and
 * the store's data. confirm() sends the write, but the sheet closes from storeChanged(), when the
 * store's signal shows that this sheet's own write has completed, not when the awaited call
 * returns.
 */
#include "relationships/brands/TovelPersonAssociation.h"

#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/BrandPeopleRows.h"
#include "relationships/brands/TovelBrandLibrary.h"

namespace orvo {

namespace {

// Gives nothing both for an absent key and for a value of another JSON kind, so confirm() can
// compare the result directly without checking the kind first.
std::optional<QString> personAssociationText(const EditorialJSON::Object &payload, const char *key)
{
    const auto found = payload.constFind(QLatin1String(key));
    if (found == payload.constEnd() || found->kind() != EditorialJSON::Kind::String)
        return std::nullopt;
    return found->toString();
}

} // namespace

std::optional<TovelAssociationPage> associationPageFromText(const QString &text)
{
    if (text == QLatin1String("link"))
        return TovelAssociationPage::link;
    if (text == QLatin1String("create"))
        return TovelAssociationPage::create;
    return std::nullopt;
}

QString associationPageText(TovelAssociationPage page)
{
    return page == TovelAssociationPage::link ? QStringLiteral("link") : QStringLiteral("create");
}

// The store must still be alive here: m_state is a QPointer that turns null when the store is
// destroyed, and this accessor dereferences it without a test.
TovelRelationshipState &TovelPersonAssociation::state() const
{
    return *m_state;
}

TovelPersonAssociation::TovelPersonAssociation(TovelRelationshipState &state, EditorialIdentity person,
                                               TovelOrganisationKind kind, TovelAssociationDraft &draft,
                                               std::function<void()> add, std::function<void()> close, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_person(std::move(person))
    , m_kind(kind)
    , m_draft(draft)
    , m_add(std::move(add))
    , m_close(std::move(close))
    , m_write(QStringLiteral("association_add"))
{
    // Completion is noticed through this signal alone; without the connection the sheet would
    // neither refresh with the store nor close itself after its write.
    connect(&state, &TovelRelationshipState::changed, this, &TovelPersonAssociation::storeChanged);
}

QString TovelPersonAssociation::pluralWord() const
{
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("agencies") : QStringLiteral("brands");
}

QString TovelPersonAssociation::singularWord() const
{
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("agency") : QStringLiteral("brand");
}

QString TovelPersonAssociation::fieldLabel() const
{
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("Represented by agency") : QStringLiteral("Brand");
}

QString TovelPersonAssociation::title() const
{
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("Link Agency") : QStringLiteral("Link Brand");
}

// The same key goes into the payload and is compared with stored links and with a pending
// mutation, so a changed text here affects duplicate detection and resending as well.
QString TovelPersonAssociation::associationKey() const
{
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("represented_by")
                                                     : QStringLiteral("associated_with");
}

QString TovelPersonAssociation::searchText() const
{
    return QStringLiteral("Search ") + pluralWord();
}

QString TovelPersonAssociation::createCaption() const
{
    return QStringLiteral("[ + ") + singularWord().toUpper() + QStringLiteral(" ]");
}

QString TovelPersonAssociation::confirmCaption()
{
    return QStringLiteral("[ CONFIRM ASSOCIATION ]");
}

QString TovelPersonAssociation::outOfSearchText()
{
    return QStringLiteral("The selected organisation is not in this search.");
}

QList<TovelBrand> TovelPersonAssociation::organisations() const
{
    QList<TovelBrand> out;
    if (!m_state || !m_state->data())
        return out;
    // An empty query keeps every unarchived organisation of the kind; otherwise the name must
    // contain the query in any letter case, so "ar" keeps "Marlo".
    for (const TovelBrand &organisation : libraryOrganisations(*m_state->data(), m_kind))
        if (!organisation.archived
            && (m_draft.query.isEmpty() || organisation.name.contains(m_draft.query, Qt::CaseInsensitive)))
            out.append(organisation);
    return out;
}

std::optional<TovelBrand> TovelPersonAssociation::selectedOrganisation() const
{
    if (!m_draft.selected)
        return std::nullopt;
    // Searches the filtered list rather than the whole library, so a pick that the query hides, or
    // that has been archived, counts as no selection. The draft still holds the id, and a wider
    // query can bring the pick back.
    for (const TovelBrand &organisation : organisations())
        if (organisation.id == *m_draft.selected)
            return organisation;
    return std::nullopt;
}

std::optional<QUuid> TovelPersonAssociation::selectedOrganisationId() const
{
    const std::optional<TovelBrand> organisation = selectedOrganisation();
    return organisation ? std::optional<QUuid>(organisation->id) : std::nullopt;
}

std::optional<TovelBrandAssociation> TovelPersonAssociation::existingAssociation() const
{
    const std::optional<QUuid> selected = selectedOrganisationId();
    if (!selected || !m_state || !m_state->data())
        return std::nullopt;
    // An ended link does not count, so a person can be linked again to an organisation they once
    // left.
    for (const TovelBrandAssociation &link : libraryAssociations(*m_state->data(), m_kind))
        if (!link.ended && link.association == associationKey() && link.brandId == *selected && link.matches(m_person))
            return link;
    return std::nullopt;
}

// confirm() repeats the selection, duplicate and store checks itself, but the busy and permission
// tests are made here, before it is called.
bool TovelPersonAssociation::canConfirm() const
{
    return selectedOrganisationId() && !existingAssociation() && m_state && !m_state->isBusy()
           && m_state->canPerform(QStringLiteral("association_add"));
}

bool TovelPersonAssociation::canCreate() const
{
    return m_state && m_state->canPerform(QStringLiteral("brand_create"));
}

TovelPersonAssociation::Status TovelPersonAssociation::status() const
{
    // A missing store reads as opening, like an idle or loading one, so "No matching" is not shown
    // before a read has got past those phases.
    if (!m_state || m_state->phase() == EditorialLoad::idle || m_state->phase() == EditorialLoad::loading)
        return Status::opening;
    return organisations().isEmpty() ? Status::noMatch : Status::none;
}

QString TovelPersonAssociation::statusText() const
{
    switch (status()) {
    case Status::opening:
        return QStringLiteral("Opening ") + pluralWord() + QStringLiteral("\u2026");
    case Status::noMatch:
        return QStringLiteral("No matching ") + pluralWord() + QStringLiteral(" yet.");
    case Status::none:
        break;
    }
    return {};
}

// True while a query hides the pick. With an empty query it stays false even if the pick is
// archived or gone, because the search is then not what hides it.
bool TovelPersonAssociation::showsOutOfSearch() const
{
    return m_draft.selected && !selectedOrganisationId() && !m_draft.query.isEmpty();
}

std::optional<QString> TovelPersonAssociation::duplicateText() const
{
    if (!existingAssociation())
        return std::nullopt;
    const std::optional<TovelBrand> organisation = selectedOrganisation();
    return QStringLiteral("Already associated with ")
           + (organisation ? organisation->name : QStringLiteral("this organisation")) + QStringLiteral(".");
}

void TovelPersonAssociation::setQuery(QString query)
{
    m_draft.query = std::move(query);
    emit changed();
}

void TovelPersonAssociation::choose(const QString &idText)
{
    m_draft.selected = parseUuidText(idText);
    emit changed();
}

void TovelPersonAssociation::setPresented(bool presented)
{
    if (m_presented == presented)
        return;
    m_presented = presented;
    emit changed();
}

void TovelPersonAssociation::create()
{
    // The suggestion list is dismissed first and m_add runs last, so nothing here is touched after
    // the host may have swapped the sheet for the editor.
    setPresented(false);
    if (m_add)
        m_add();
}

void TovelPersonAssociation::exitCommand()
{
    if (m_presented) {
        setPresented(false);
        return;
    }
    requestClose();
}

void TovelPersonAssociation::requestClose()
{
    // A busy store makes the request a no-op. The close after a completed write does not pass
    // through here: storeChanged() calls m_close directly.
    if (m_state && m_state->isBusy())
        return;
    if (m_close)
        m_close();
}

EditorialJSON::Object TovelPersonAssociation::payload(const QUuid &organisation) const
{
    // The id is written in lower case, while confirm() compares ids ignoring case, so a pending
    // payload that spells the same id in capitals still matches.
    return m_kind.applied({{QStringLiteral("brand_id"), EditorialJSON::string(uuidText(organisation).toLower())},
                           {QStringLiteral("identity"), m_person.payload()},
                           {QStringLiteral("association"), EditorialJSON::string(associationKey())}});
}

QCoro::Task<void> TovelPersonAssociation::confirm()
{
    const std::optional<QUuid> selected = selectedOrganisationId();
    if (!selected || existingAssociation() || !m_state)
        co_return;
    // Built before the pending check because it serves twice: its identity is compared with the
    // pending mutation's, and it is the payload of a fresh write.
    const EditorialJSON::Object built = payload(*selected);
    QPointer<TovelRelationshipState> state = m_state;
    // The same link preserved from an earlier press is sent again under its
    // own id, so it is never applied twice; another person's is not this one.
    if (const std::optional<EditorialMutation> &pending = state->pending();
        pending && pending->action == QLatin1String("association_add")
        && personAssociationText(pending->payload, "association") == associationKey()
        && personAssociationText(pending->payload, "brand_id").value_or(QString()).compare(
               uuidText(*selected), Qt::CaseInsensitive) == 0
        && pending->payload.value(QStringLiteral("identity")) == built.value(QStringLiteral("identity"))) {
        // A resent mutation already has an id, so it is adopted before sendPending() is called and
        // the sheet knows its own operation before the store can report on it. Nothing of this
        // object is used after the await, so this branch needs no guard.
        m_write.starting(*state);
        m_write.started(*state);
        m_write.adopt(pending->id);
        QCoro::Task<bool> sending = state->sendPending();
        co_await std::move(sending);
        co_return;
    }
    // A QCoro task runs at once up to its first suspension, so perform() has already begun when
    // started() is called. Awaiting it later lets the write be noted and the views refreshed while
    // the answer is outstanding.
    m_write.starting(*state);
    QCoro::Task<bool> performing = state->perform(QStringLiteral("association_add"), built);
    m_write.started(*state);
    emit changed();
    // Completion can close the sheet and destroy this object while the coroutine waits, so m_write
    // is touched afterwards only if the guard still holds.
    QPointer<TovelPersonAssociation> self(this);
    co_await std::move(performing);
    if (self)
        self->m_write.answered();
}

QCoro::Task<void> TovelPersonAssociation::appearanceLoad()
{
    return refreshRelationshipsOnAppear(m_state);
}

void TovelPersonAssociation::storeChanged()
{
    // Returns without emitting changed, since m_close may have ended this object and no member may
    // be used after it.
    if (m_state && m_write.completed(*m_state)) {
        if (m_close)
            m_close();
        return;
    }
    emit changed();
}

} // namespace orvo
