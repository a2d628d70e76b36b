/*
 * Shows a person's brand and agency links by reading one relationship store, and holds the state
 * of the link flow and the library selection opened from them. The store is either the host's or
 * one built here, and its change signal is passed on as this object's own, so a listener hears
 * store moves and page moves through one signal. Rows are rebuilt from the store's data on each
 * call and not cached. The refusal methods build on each other: the console's write refusal comes
 * first, then the host's answer about the representative.
 */
#include "relationships/brands/TovelContactBrandAssociations.h"

#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"

namespace orvo {

TovelContactBrandAssociations::TovelContactBrandAssociations(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    // A shared store wins over the client and keychain, which are then unused. Without one, the
    // keychain is dereferenced, so it must not be null.
    if (m_inputs.shared) {
        m_store = m_inputs.shared;
    } else {
        m_owned = std::make_unique<TovelRelationshipState>(m_inputs.client, *m_inputs.keychain);
        m_store = m_owned.get();
    }
    connect(m_store, &TovelRelationshipState::changed, this, &TovelContactBrandAssociations::changed);
}

TovelContactBrandAssociations::~TovelContactBrandAssociations() = default;

QString TovelContactBrandAssociations::caption() const
{
    return m_inputs.includesBrands ? QStringLiteral("Brand & representation") : QStringLiteral("Representation");
}

bool TovelContactBrandAssociations::canAssociate() const
{
    return m_inputs.allowEditing && m_store && m_store->canPerform(QStringLiteral("association_add"));
}

// None has two meanings here, no representative flow or no objection, which is why
// canLinkRepresentative also tests the callback.
std::optional<QString> TovelContactBrandAssociations::representativeRefusal() const
{
    if (!m_inputs.linkRepresentative)
        return std::nullopt;
    if (m_store)
        if (std::optional<QString> refused = m_store->writeRefusal())
            return refused;
    return m_inputs.representativeRefusal ? m_inputs.representativeRefusal() : std::nullopt;
}

bool TovelContactBrandAssociations::canLinkRepresentative() const
{
    return m_inputs.linkRepresentative && !representativeRefusal();
}

std::optional<QString> TovelContactBrandAssociations::linkRefusal() const
{
    if (!m_store)
        return std::nullopt;
    if (std::optional<QString> refused = m_store->writeRefusal())
        return refused;
    // One usable menu item is enough to keep the button on, so a reason blocking only the other
    // item is not reported here.
    if (canLinkRepresentative() || canAssociate())
        return std::nullopt;
    // Nothing on the menu may be used: the representative's reason when the
    // person's links are not the operator's to change here anyway.
    if (!m_inputs.allowEditing)
        return representativeRefusal().value_or(QString::fromLatin1(kNotEditableHereText));
    // The store answers nothing while its read is on its way: the button is
    // off for that moment only.
    if (std::optional<QString> refused = m_store->actionRefusal(QStringLiteral("association_add")))
        return refused;
    return representativeRefusal();
}

QList<TovelContactBrandAssociations::Row> TovelContactBrandAssociations::rows() const
{
    QList<Row> out;
    if (!m_store || !m_store->data())
        return out;
    const TovelRelationshipWorkspace &data = *m_store->data();
    const EditorialIdentity &person = m_inputs.person;
    if (m_inputs.includesBrands) {
        for (const TovelBrandAssociation &link : data.associations) {
            if (link.ended || !link.matches(person))
                continue;
            // A link whose brand id is not among the store's brands still gets a row under this
            // fallback name, whereas an agency link without a matching agency yields no row.
            QString name = QStringLiteral("Brand unavailable");
            for (const TovelBrand &brand : data.brands)
                if (brand.id == link.brandId) {
                    name = brand.name;
                    break;
                }
            out.append({TovelOrganisationKind::brand(), link.brandId, QStringLiteral("Brand"), name, link.roleText(), true});
        }
    }
    for (const TovelBrandAssociation &link : data.agencyAssociations) {
        if (link.ended || !link.matches(person))
            continue;
        for (const TovelBrand &agency : data.agencies)
            if (agency.id == link.brandId) {
                // Agency rows are disabled while the store shows saved data, and openLibrary
                // ignores a disabled row; brand rows stay enabled.
                out.append({TovelOrganisationKind::agency(), agency.id, QStringLiteral("Agency"), agency.name,
                            link.roleText(), !m_store->showingSaved()});
                break;
            }
    }
    return out;
}

void TovelContactBrandAssociations::startLink(TovelOrganisationKind kind)
{
    m_kind = kind;
    m_draft = {};
    m_page = TovelAssociationPage::link;
    emit changed();
}

void TovelContactBrandAssociations::navigate(std::optional<TovelAssociationPage> page)
{
    m_page = page;
    emit changed();
}

void TovelContactBrandAssociations::organisationCreated(QUuid id)
{
    // Replaces the whole draft, so text entered earlier is dropped; the kind set by startLink is
    // kept. The draft is set before navigate emits the change.
    m_draft = TovelAssociationDraft{QString(), id};
    navigate(TovelAssociationPage::link);
}

void TovelContactBrandAssociations::openLibrary(const Row &row)
{
    if (!row.enabled)
        return;
    m_library = LibrarySelection{row.kind, row.organisation};
    emit changed();
}

void TovelContactBrandAssociations::closeLibrary()
{
    m_library.reset();
    emit changed();
}

QCoro::Task<void> TovelContactBrandAssociations::readStore()
{
    return refreshRelationshipsOnAppear(m_store);
}

QCoro::Task<void> TovelContactBrandAssociations::load()
{
    // A Directory host keeps its shared store current.
    if (usesSharedRelationships() && !m_readsShared)
        co_return;
    QCoro::Task<void> reading = readStore();
    co_await std::move(reading);
}

QCoro::Task<void> TovelContactBrandAssociations::retry()
{
    // A host's retry replaces the panel's own read. Otherwise the store is read even when it is
    // shared and load would have skipped it.
    if (m_inputs.retryRead) {
        QCoro::Task<void> host = m_inputs.retryRead();
        co_await std::move(host);
        co_return;
    }
    QCoro::Task<void> reading = readStore();
    co_await std::move(reading);
}

} // namespace orvo
