// The CSV import's checks: the rows' addresses looked up against the
// workspace's contacts and the member network in parts the service answers
// whole, and each row classified. Log lines carry no row content.
#include "directory/state/DirectoryImport.h"

#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "editorial/InstagramHandle.h"
#include "platform/diagnostics/Diagnostics.h"
#include "workspace/WriteOutcome.h"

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

QString nameKey(const QString &firstName, const QString &lastName)
{
    // Composed first: a file written on another system may spell "é" as "e"
    // and its combining mark, the book as one letter.
    const auto key = [](const QString &name) {
        return name.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
    };
    return key(firstName) + QChar(0x1f) + key(lastName);
}

QHash<QString, QString> namesInBook(const QList<LegacyContact> &book)
{
    QHash<QString, QString> names;
    names.reserve(book.size());
    for (const LegacyContact &contact : book) {
        const QString key = nameKey(contact.firstName, contact.lastName);
        if (names.contains(key))
            continue;
        const QString shown = contact.displayName.trimmed().isEmpty()
            ? QStringList{contact.firstName.trimmed(), contact.lastName.trimmed()}.join(u' ').trimmed()
            : contact.displayName;
        names.insert(key, shown + (contact.organization && !contact.organization->isEmpty()
                                       ? QStringLiteral(" (") + *contact.organization + u')'
                                       : QString()));
    }
    return names;
}

bool anyRowWithoutEmail(const QList<CSVImportRow> &rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), [](const CSVImportRow &row) {
        return !row.fields.primaryEmail || row.fields.primaryEmail->trimmed().isEmpty();
    });
}

namespace {

// A line inside one field that holds as many delimiters as the file's header
// has columns less one reads as a row of the file: a quote opened and closed
// lines later took it in. A note or an address of several lines with a
// comma here and there is one field. Only the file's delimiter counts (a
// list with semicolons in a comma file is a note); when it is not known,
// each of the three a spreadsheet writes is counted on its own.
bool holdsOtherRows(const QString &text, int columns, QChar delimiter)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return false;
    const qsizetype needed = std::max(1, columns - 1);
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    qsizetype tabs = 0;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') {
            commas = semicolons = tabs = 0;
            continue;
        }
        const auto counts = [delimiter, c](char16_t split) {
            return c == split && (delimiter.isNull() || delimiter == split);
        };
        commas += counts(u',') ? 1 : 0;
        semicolons += counts(u';') ? 1 : 0;
        tabs += counts(u'\t') ? 1 : 0;
        if (commas >= needed || semicolons >= needed || tabs >= needed)
            return true;
    }
    return false;
}

bool anyFieldHoldsOtherRows(const CSVImportRow &row, ImportFileShape file)
{
    bool found = holdsOtherRows(row.firstName, file.columns, file.delimiter)
        || holdsOtherRows(row.lastName, file.columns, file.delimiter);
    std::apply(
        [&](auto... field) {
            ((found = found
                  || (row.fields.*(field.member) && holdsOtherRows(*(row.fields.*(field.member)), file.columns, file.delimiter))),
             ...);
        },
        LegacyContactFields::wireFields());
    return found || (row.avatarImportUrl && holdsOtherRows(*row.avatarImportUrl, file.columns, file.delimiter));
}

QString otherRowsReason(const CSVImportRow &row)
{
    if (row.fileLine > 0 && row.fileLastLine > row.fileLine)
        return QStringLiteral("A quote on line %1 runs to line %2: lines %1 to %2 were read as this one row.")
            .arg(row.fileLine)
            .arg(row.fileLastLine);
    return QStringLiteral("A field holds line breaks and delimiters, as a quote left open would: other rows may be in it.");
}

// Why a row cannot be imported, by the first rule that applies; none when it can.
std::optional<QString> invalidReason(const CSVImportRow &row, ImportFileShape file)
{
    // A name or an e-mail holding a line break is never a person's: the rows
    // after a quote closed too late, taken into one field.
    const auto broken = [](const QString &text) { return text.contains(u'\n') || text.contains(u'\r'); };
    const QString email = row.fields.primaryEmail.value_or(QString());
    const bool noFirst = row.firstName.trimmed().isEmpty();
    const bool noLast = row.lastName.trimmed().isEmpty();
    if (noFirst && noLast)
        return QStringLiteral("The row has no first or last name.");
    if ((file.columns > 0 && anyFieldHoldsOtherRows(row, file)) || broken(row.firstName) || broken(row.lastName)
        || broken(email))
        return otherRowsReason(row);
    const std::optional<QString> &instagram = row.fields.instagramHandle;
    if (instagram && !instagram->trimmed().isEmpty() && !normalizeInstagramHandle(instagram))
        return QStringLiteral("The Instagram handle is not one.");
    if (!email.isEmpty() && !isOneEmailAddress(email))
        return QStringLiteral("The e-mail is not one address.");
    return std::nullopt;
}

} // namespace

QList<ImportRowPreview> classify(const QList<CSVImportRow> &rows, const Lookups &lookups, ImportFileShape file)
{
    QList<ImportRowPreview> previews;
    previews.reserve(rows.size());
    QHash<QString, QString> earlierRows; // e-mail -> name of the first importable row with it
    QHash<QString, QString> earlierNames; // nameKey -> name of the first importable row with them
    for (const CSVImportRow &row : rows) {
        ImportRowPreview preview;
        preview.id = row.id;
        preview.row = row;
        const QString key = row.fields.primaryEmail ? row.fields.primaryEmail->toLower() : QString();
        const QString names = nameKey(row.firstName, row.lastName);
        if (std::optional<QString> reason = invalidReason(row, file)) {
            preview.classification = ImportRowClassification::invalid;
            preview.invalidReason = std::move(reason);
        } else if (key.isEmpty()) {
            // Without an e-mail the names tell a contact already there.
            if (const auto held = lookups.namesInBook.constFind(names); held != lookups.namesInBook.cend()) {
                preview.classification = ImportRowClassification::duplicateLegacy;
                preview.duplicateInfo = *held;
            } else if (const auto earlier = earlierNames.constFind(names); earlier != earlierNames.cend()) {
                preview.classification = ImportRowClassification::duplicateLegacy;
                preview.duplicateInfo = *earlier + QStringLiteral(" (earlier in this file)");
            } else {
                preview.classification = ImportRowClassification::newLegacy;
            }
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
        if (preview.classification != ImportRowClassification::invalid) {
            if (!key.isEmpty() && !earlierRows.contains(key))
                earlierRows.insert(key, row.fullName());
            if (!earlierNames.contains(names))
                earlierNames.insert(names, row.fullName());
        }
        preview.include = preview.classification == ImportRowClassification::newLegacy;
        previews.append(std::move(preview));
    }
    return previews;
}

QCoro::Task<std::optional<Lookups>> lookUp(LegacyContactsService contacts, QList<CSVImportRow> rows)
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
        // The console's own guard refused it: its sentence says why.
        if (guardRefusalText(std::current_exception()))
            throw;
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
    co_return lookups;
}

} // namespace orvo::directory_import
