#pragma once

#include "relationships/RelationshipRecords.h"

#include <QCollator>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// The people of one organisation of the library, in three groups: a brand's
// associated contacts or an agency's staff and contacts, an agency's
// represented talent, and an agency's other linked people.
enum class BrandPeopleGroup { contacts, represented, otherLinked };

// One person in one group. The key is "member-", "contact-" or "link-" and
// an upper-case id; it is unique within the group.
struct BrandContactRow
{
    QString id;
    EditorialIdentity identity;
    QList<TovelBrandAssociation> associations; // open links of this group, workspace order
    QSet<QString> capacities;
    QSet<QString> rolesWithTalent; // lower-cased capacities shown with their talent

    // The capacities sorted and joined with " · ".
    QString capacityLine() const;
};

// The one row algorithm of the library: merges the organisation's open links,
// (for agencies) its agency contacts and its talent roster into one row per
// person, the records agreeing on a member or contact id directly or through
// an identity that carries both. Rows are sorted by name (locale-aware,
// case-insensitive), ties by key. No workspace gives no rows.
QList<BrandContactRow> brandContactRows(const std::optional<TovelRelationshipWorkspace> &workspace,
                                        TovelOrganisationKind kind, const QUuid &organisation, BrandPeopleGroup group);

// The organisations or links of the library's kind.
const QList<TovelBrand> &libraryOrganisations(const TovelRelationshipWorkspace &workspace, TovelOrganisationKind kind);
const QList<TovelBrandAssociation> &libraryAssociations(const TovelRelationshipWorkspace &workspace,
                                                        TovelOrganisationKind kind);

// The stable sorts of the library: organisations by name as a file browser
// orders them (case-insensitive, digits by value), equal names in workspace
// order; rows by name, equal names by key.
// The order names of relationship records are listed in: case-insensitive,
// digit runs by value when `numeric`; English where the locale is C.
QCollator relationshipNameCollator(bool numeric);

void sortOrganisations(QList<TovelBrand> &organisations);
void sortContactRows(QList<BrandContactRow> &rows);

// Each word's first letter upper case, the rest lower case.
QString capitalisedWords(const QString &text);

} // namespace orvo
