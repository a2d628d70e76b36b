#pragma once

// The rules of the CSV import of legacy contacts: which addresses to look
// up and how (lookUp, the one that calls the backend), how a row is
// classified, what a summary counts, and which failures of a create are
// definite refusals.

#include "directory/records/ImportRecords.h"
#include "directory/DirectoryStateTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace orvo {
class LegacyContactsService;
}

namespace orvo::directory_import {

// What the two look-ups found, keyed by lower-cased e-mail.
struct Lookups
{
    QHash<QString, ImportDuplicateResult> duplicates;
    QHash<QString, OpportunityResult> members;
};

// The rows' primary e-mails, lower-cased, without empty ones or repeats.
QStringList lookupEmails(const QList<CSVImportRow> &rows);
// One address: text on both sides of a single "@", a domain with a dot, no
// blanks, commas, semicolons or quotes.
bool isOneEmailAddress(const QString &email);
// One preview per row, in order. The first rule that applies decides: no
// names at all, a field that took other rows of the file (line breaks with
// delimiters, as a quote closed too late leaves them), an unacceptable
// Instagram handle, an e-mail that is not one address (invalid, each with
// its reason), no e-mail (new), an existing contact's e-mail or the e-mail
// of an earlier row of the same file (duplicate), a member's e-mail (already
// linked, link or connect).
QList<ImportRowPreview> classify(const QList<CSVImportRow> &rows, const Lookups &lookups);
// Both look-ups over the rows' addresses, one after the other, each asked in
// parts under the service's answer cap, and the rows classified; none when
// the duplicate check failed (every row would look new).
QCoro::Task<std::optional<QList<ImportRowPreview>>> lookUp(LegacyContactsService contacts, QList<CSVImportRow> rows);
// The class counts of a summary over every preview.
ImportSummary countClasses(const QList<ImportRowPreview> &previews);
// The create parameters of one row.
LegacyCreateParams createParams(const CSVImportRow &row);
// True when the backend certainly did not apply the call: it refused it
// (4xx but 408) or it was never sent. Time-outs, dropped connections, 5xx
// and unreadable answers are unclear.
bool isDefiniteRefusal(const std::exception_ptr &error);

} // namespace orvo::directory_import
