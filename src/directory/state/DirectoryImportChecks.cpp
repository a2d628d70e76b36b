// The CSV import's checks: the rows' addresses looked up against the
// workspace's contacts and the member network in parts the service answers
// whole, and each row classified. Log lines carry no row content.
#include "directory/state/DirectoryImport.h"

#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "editorial/InstagramHandle.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QSet>

#include <algorithm>

namespace orvo::directory_import {

QStringList lookupEmails(const QList<CSVImportRow> &rows)
{
    QStringList emails;
    QSet<QString> seen;
    for (const CSVImportRow &row : rows) {
        if (!row.fields.primaryEmail)
            continue;
        const QString email = row.fields.primaryEmail->toLower();
        if (email.isEmpty() || seen.contains(email))
            continue;
        seen.insert(email);
        emails.append(email);
    }
    return emails;
}

bool isOneEmailAddress(const QString &email)
{
    const QString address = email.trimmed();
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1)
        return false;
    const QStringView domain = QStringView(address).sliced(at + 1);
    if (!domain.contains(u'.') || domain.startsWith(u'.') || domain.endsWith(u'.'))
        return false;
    return std::none_of(address.cbegin(), address.cend(), [](QChar c) {
        return c.isSpace() || c == u',' || c == u';' || c == u'<' || c == u'>' || c == u'"' || c == u'\t';
    });
}

namespace {

// A field that took line breaks and delimiters together is rows of the file
// read as one field: a quote opened and closed lines later.
bool holdsOtherRows(const QString &text)
{
    const bool breaks = text.contains(u'\n') || text.contains(u'\r');
    return breaks && (text.contains(u',') || text.contains(u';') || text.contains(u'\t'));
}

bool anyFieldHoldsOtherRows(const CSVImportRow &row)
{
    bool found = holdsOtherRows(row.firstName) || holdsOtherRows(row.lastName);
    std::apply(
        [&](auto... field) {
            ((found = found || (row.fields.*(field.member) && holdsOtherRows(*(row.fields.*(field.member))))), ...);
        },
        LegacyContactFields::wireFields());
    return found;
}

QString otherRowsReason(const CSVImportRow &row)
{
    if (row.fileLine > 0 && row.fileLastLine > row.fileLine)
        return QStringLiteral("A quote on line %1 runs to line %2: lines %1 to %2 were read as this one row.")
            .arg(row.fileLine)
            .arg(row.fileLastLine);
    return QStringLiteral("A field holds line breaks and delimiters, as a quote left open would: other rows may be in it.");
}

} // namespace

QList<ImportRowPreview> classify(const QList<CSVImportRow> &rows, const Lookups &lookups)
{
    QList<ImportRowPreview> previews;
    previews.reserve(rows.size());
    QHash<QString, QString> earlierRows; // e-mail -> name of the first importable row with it
    for (const CSVImportRow &row : rows) {
        ImportRowPreview preview;
        preview.id = row.id;
        preview.row = row;
        const std::optional<QString> &instagram = row.fields.instagramHandle;
        const QString key = row.fields.primaryEmail ? row.fields.primaryEmail->toLower() : QString();
        // A name holding a line break is the rows after a quote closed too
        // late, taken into one field: never a person to import.
        const auto broken = [](const QString &name) { return name.contains(u'\n') || name.contains(u'\r'); };
        if (row.firstName.isEmpty() && row.lastName.isEmpty()) {
            preview.classification = ImportRowClassification::invalid;
            preview.invalidReason = QStringLiteral("The row has no first or last name.");
        } else if (anyFieldHoldsOtherRows(row) || broken(row.firstName) || broken(row.lastName)) {
            preview.classification = ImportRowClassification::invalid;
            preview.invalidReason = otherRowsReason(row);
        } else if (instagram && !instagram->trimmed().isEmpty() && !normalizeInstagramHandle(instagram)) {
            preview.classification = ImportRowClassification::invalid;
            preview.invalidReason = QStringLiteral("The Instagram handle is not one.");
        } else if (!key.isEmpty() && !isOneEmailAddress(key)) {
            preview.classification = ImportRowClassification::invalid;
            preview.invalidReason = QStringLiteral("The e-mail is not one address.");
        } else if (key.isEmpty()) {
            preview.classification = ImportRowClassification::newLegacy;
        } else if (const auto duplicate = lookups.duplicates.constFind(key); duplicate != lookups.duplicates.cend()) {
            preview.classification = ImportRowClassification::duplicateLegacy;
            preview.duplicateInfo = duplicate->displayName
                + (duplicate->organization ? QStringLiteral(" (") + *duplicate->organization + u')' : QString());
        } else if (const auto earlier = earlierRows.constFind(key); earlier != earlierRows.cend()) {
            preview.classification = ImportRowClassification::duplicateLegacy;
            preview.duplicateInfo = *earlier + QStringLiteral(" (earlier in this file)");
        } else if (const auto member = lookups.members.constFind(key); member != lookups.members.cend()) {
            if (member->alreadyLinked)
                preview.classification = ImportRowClassification::alreadyLinked;
            else if (member->connectionStatus == QStringLiteral("confirmed")
                     || member->connectionStatus == QStringLiteral("direct"))
                preview.classification = ImportRowClassification::linkOpportunity;
            else
                preview.classification = ImportRowClassification::connectOpportunity;
            preview.memberMatchInfo = member->displayName;
        } else {
            preview.classification = ImportRowClassification::newLegacy;
        }
        if (!key.isEmpty() && preview.classification != ImportRowClassification::invalid && !earlierRows.contains(key))
            earlierRows.insert(key, row.fullName());
        preview.include = preview.classification == ImportRowClassification::newLegacy;
        previews.append(std::move(preview));
    }
    return previews;
}

QCoro::Task<std::optional<QList<ImportRowPreview>>> lookUp(LegacyContactsService contacts, QList<CSVImportRow> rows)
{
    const QStringList emails = lookupEmails(rows);
    Lookups lookups;
    try {
        QCoro::Task<QList<ImportDuplicateResult>> checking = contacts.checkImportDuplicates(emails);
        const QList<ImportDuplicateResult> duplicates = co_await std::move(checking);
        for (const ImportDuplicateResult &duplicate : duplicates)
            lookups.duplicates.insert(duplicate.email.toLower(), duplicate);
    } catch (...) {
        diagnostic(u"Import", QStringLiteral("Duplicate check failed: ")
                                  + directory_state_detail::failureKind(std::current_exception()));
        co_return std::nullopt;
    }
    try {
        QCoro::Task<QList<OpportunityResult>> detecting = contacts.detectOpportunities(emails);
        const QList<OpportunityResult> members = co_await std::move(detecting);
        for (const OpportunityResult &member : members)
            lookups.members.insert(member.email.toLower(), member);
    } catch (...) {
        diagnostic(u"Import", QStringLiteral("Opportunity detection failed: ")
                                  + directory_state_detail::failureKind(std::current_exception()));
    }
    co_return classify(rows, lookups);
}

} // namespace orvo::directory_import
