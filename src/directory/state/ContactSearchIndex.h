#pragma once

#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"
#include "directory/records/UnifiedContact.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

namespace orvo {

// The inputs of the contacts table other than its search and city filter.
struct ContactTableInputs
{
    const QList<DirectoryMember> &connections;
    const QList<LegacyContact> &legacy;
    ContactFilter filter;
    const QHash<QUuid, QString> &legacyAvatarUrls;
    const QHash<QString, OpportunityResult> &opportunities; // by e-mail in lower case
};

// The contacts table before its search and city filter: the rows built from
// the book, sorted by name (localized, ignoring case, stable), with each
// row's searchable texts and city folded once, so that a keystroke only scans
// prepared text instead of folding every row again.
class ContactSearchIndex
{
public:
    void build(const ContactTableInputs &inputs);
    void clear();

    const QList<UnifiedContact> &rows() const noexcept { return m_rows; }
    // The positions of the rows that pass the search and the city filter, in order.
    QList<qsizetype> matching(const QString &search, const QString &city) const;
    // The rows that pass, in order (all of them, shared, without filters).
    QList<UnifiedContact> filtered(const QString &search, const QString &city) const;

    // The form both sides of a containment test are compared in.
    static QString fold(const QString &text);

private:
    QList<UnifiedContact> m_rows;
    QList<QString> m_searchText; // the row's searchable texts, folded, one separator apart
    QList<QString> m_city;       // the row's city, folded
};

} // namespace orvo
