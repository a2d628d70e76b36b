/*
 * Turns the brand and agency records of a relationship workspace into sorted rows of people for
 * one organisation and one group. Links, agency contacts and agency talent can all describe the
 * same person, so each record is reduced to a text key and the records that share a key fill one
 * row. The keys depend on a contact-to-member map that has to be complete before the first key is
 * made. The small helpers choose the lists for an organisation kind, and format and order names.
 */
#include "relationships/brands/BrandPeopleRows.h"

#include "platform/json/UuidText.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <map>

namespace orvo {

namespace {

const QList<TovelBrand> kBrandRowsNoOrganisations;
const QList<TovelBrandAssociation> kBrandRowsNoLinks;

// The key of a person met through a record: member id (own, or mapped from
// the contact id), else contact id, else the record's id.
QString brandRowsKey(const EditorialIdentity &identity, const QUuid &record, const QHash<QUuid, QUuid> &members)
{
    // The prefixes keep the id kinds apart, so a member and a contact that happened to have equal
    // ids would still get separate rows.
    if (identity.memberId)
        return QStringLiteral("member-") + uuidText(*identity.memberId);
    if (identity.contactId) {
        // Example: one record has contact C and member M, another has only C. Both get the key of
        // M here, so they meet in one row.
        const auto mapped = members.constFind(*identity.contactId);
        if (mapped != members.constEnd())
            return QStringLiteral("member-") + uuidText(*mapped);
        return QStringLiteral("contact-") + uuidText(*identity.contactId);
    }
    // With neither id there is nothing to match on, so the person stays tied to this single
    // record, even if another record has the same name.
    return QStringLiteral("link-") + uuidText(record);
}

// Only a record with both ids teaches a pairing. If two records pair one contact with different
// members, the later one replaces the earlier.
void brandRowsMap(QHash<QUuid, QUuid> &members, const EditorialIdentity &identity)
{
    if (identity.contactId && identity.memberId)
        members.insert(*identity.contactId, *identity.memberId);
}

bool brandRowsStaff(const QString &association)
{
    return association == QLatin1String("works_for") || association == QLatin1String("represents");
}

} // namespace

QString BrandContactRow::capacityLine() const
{
    QStringList sorted(capacities.begin(), capacities.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(QStringLiteral(" \u00B7 "));
}

// The result refers into the workspace, so it must not outlive it. Every kind other than agency
// gets the brands.
const QList<TovelBrand> &libraryOrganisations(const TovelRelationshipWorkspace &workspace, TovelOrganisationKind kind)
{
    return kind == TovelOrganisationKind::agency() ? workspace.agencies : workspace.brands;
}

const QList<TovelBrandAssociation> &libraryAssociations(const TovelRelationshipWorkspace &workspace,
                                                        TovelOrganisationKind kind)
{
    return kind == TovelOrganisationKind::agency() ? workspace.agencyAssociations : workspace.associations;
}

// A letter is raised only at the start or after a character that is neither letter nor digit:
// "PRESS-office 2b" becomes "Press-Office 2b", the b staying small because it follows a digit.
QString capitalisedWords(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = !c.isLetterOrNumber();
    }
    return out;
}

// With numeric set, digit runs compare by value, so "Studio 2" sorts before "Studio 10"; as text,
// "Studio 10" comes first.
QCollator relationshipNameCollator(bool numeric)
{
    return consoleCollator(numeric ? DigitRuns::ByValue : DigitRuns::AsText);
}

void sortOrganisations(QList<TovelBrand> &organisations)
{
    const QCollator collator = relationshipNameCollator(true);
    std::stable_sort(organisations.begin(), organisations.end(),
                     [&](const TovelBrand &a, const TovelBrand &b) { return collator.compare(a.name, b.name) < 0; });
}

// Names that compare equal fall back to the row id, which keeps namesakes in the same order from
// one call to the next.
void sortContactRows(QList<BrandContactRow> &rows)
{
    const QCollator collator = relationshipNameCollator(false);
    std::stable_sort(rows.begin(), rows.end(), [&](const BrandContactRow &a, const BrandContactRow &b) {
        const int order = collator.compare(a.identity.name, b.identity.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
}

QList<BrandContactRow> brandContactRows(const std::optional<TovelRelationshipWorkspace> &workspace,
                                        TovelOrganisationKind kind, const QUuid &organisation, BrandPeopleGroup group)
{
    if (!workspace)
        return {};
    const bool agency = kind == TovelOrganisationKind::agency();
    QList<TovelBrandAssociation> links;
    // Ended links are dropped before the map and the key sets are built, so they add no row and
    // cannot influence how another record is grouped.
    for (const TovelBrandAssociation &link : libraryAssociations(*workspace, kind))
        if (!link.ended && link.brandId == organisation)
            links.append(link);
    QList<TovelAgencyContact> contacts;
    if (agency)
        for (const TovelAgencyContact &contact : workspace->agencyContacts)
            if (contact.agencyId == organisation)
                contacts.append(contact);
    QList<TovelAgencyTalent> talent;
    for (const TovelAgencyTalent &entry : workspace->agencyTalent.value_or(QList<TovelAgencyTalent>()))
        if (entry.agencyId == organisation)
            talent.append(entry);

    // Filled from all three lists before any key is computed; a key made earlier could miss a
    // pairing found later and split one person into two rows.
    QHash<QUuid, QUuid> members;
    for (const TovelBrandAssociation &link : links)
        brandRowsMap(members, link.identity);
    for (const TovelAgencyContact &contact : contacts)
        brandRowsMap(members, contact.identity);
    for (const TovelAgencyTalent &entry : talent)
        brandRowsMap(members, entry.identity);

    // Keys of people already known as staff or as represented, needed below to place links that
    // say only "associated_with".
    QSet<QString> staff;
    QSet<QString> represented;
    for (const TovelAgencyContact &contact : contacts)
        staff.insert(brandRowsKey(contact.identity, contact.id, members));
    for (const TovelBrandAssociation &link : links) {
        if (brandRowsStaff(link.association))
            staff.insert(brandRowsKey(link.identity, link.id, members));
        else if (link.association == QLatin1String("represented_by"))
            represented.insert(brandRowsKey(link.identity, link.id, members));
    }
    for (const TovelAgencyTalent &entry : talent)
        represented.insert(brandRowsKey(entry.identity, entry.referenceId, members));

    // Rows by key; insertion order does not matter, the result is sorted.
    std::map<QString, BrandContactRow> rows;
    // The first record to reach a key sets the row's identity. Links run first, so their name is
    // shown over that of a contact or talent entry. References into a std::map survive later
    // insertions, so a returned row stays usable.
    const auto rowFor = [&rows](const QString &key, const EditorialIdentity &identity) -> BrandContactRow & {
        auto found = rows.find(key);
        if (found == rows.end())
            found = rows.emplace(key, BrandContactRow{key, identity, {}, {}, {}}).first;
        return found->second;
    };

    for (const TovelBrandAssociation &link : links) {
        const QString key = brandRowsKey(link.identity, link.id, members);
        // For a brand every link stays in contacts. For an agency, "associated_with" follows the
        // person's other records, staff first: someone both staff and represented is listed under
        // contacts, someone with neither under otherLinked.
        BrandPeopleGroup linkGroup = BrandPeopleGroup::contacts;
        if (agency) {
            if (link.association == QLatin1String("represented_by"))
                linkGroup = BrandPeopleGroup::represented;
            else if (link.association == QLatin1String("associated_with"))
                linkGroup = staff.contains(key)         ? BrandPeopleGroup::contacts
                            : represented.contains(key) ? BrandPeopleGroup::represented
                                                        : BrandPeopleGroup::otherLinked;
        }
        if (linkGroup == group)
            rowFor(key, link.identity).associations.append(link);
    }

    if (group == BrandPeopleGroup::contacts) {
        for (const TovelAgencyContact &contact : contacts) {
            const QString key = brandRowsKey(contact.identity, contact.id, members);
            BrandContactRow &row = rowFor(key, contact.identity);
            QStringList names;
            for (const TovelAgencyTalent &entry : talent) {
                // Talent counts for this contact only if its agent is the same person and acts in
                // the same capacity, so a person with two capacities gets a separate text for
                // each.
                const bool handles = brandRowsKey(entry.agent, entry.id, members) == key && entry.capacity == contact.capacity;
                const QString name = entry.identity.name.toUpper();
                if (handles && !names.contains(name))
                    names.append(name);
            }
            std::sort(names.begin(), names.end());
            // Example: capacity "booking" with talent Mia and Leo gives "Booking for LEO, MIA";
            // without talent it gives "Linked as booking", and the role is not added to
            // rolesWithTalent.
            if (names.isEmpty()) {
                row.capacities.insert(QStringLiteral("Linked as ") + contact.capacity);
            } else {
                row.capacities.insert(capitalisedWords(contact.capacity) + QStringLiteral(" for ")
                                      + names.join(QStringLiteral(", ")));
                row.rolesWithTalent.insert(contact.capacity.toLower());
            }
        }
    }
    if (group == BrandPeopleGroup::represented) {
        for (const TovelAgencyTalent &entry : talent) {
            // Talent handled by several agents keeps one row and gains a capacity text for each
            // agent and capacity.
            BrandContactRow &row = rowFor(brandRowsKey(entry.identity, entry.referenceId, members), entry.identity);
            row.capacities.insert(entry.agent.name + QStringLiteral(" \u00B7 ") + capitalisedWords(entry.capacity));
        }
    }

    QList<BrandContactRow> out;
    out.reserve(int(rows.size()));
    for (auto &[key, row] : rows)
        out.append(std::move(row));
    sortContactRows(out);
    return out;
}

} // namespace orvo
