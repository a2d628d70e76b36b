#pragma once

// The rules of the CSV import of legacy contacts: which addresses to look
// up and how (lookUp, the one that calls the backend), how a row is
// classified, what a summary counts, and which failures of a create are
// definite refusals.

#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContact.h"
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

// What the two look-ups found, keyed by lower-cased e-mail, and the
// contacts of the book by their names (nameKey), each with what the review
// says of it: a row without an e-mail is known again by its names.
struct Lookups
{
    QHash<QString, ImportDuplicateResult> duplicates;
    QHash<QString, OpportunityResult> members;
    QHash<QString, QString> namesInBook;
};

// What the classification knows of the file the rows came from: its
// header's column count (0 when the rows are not from a file) and the
// character its fields are split on (none when not known).
struct ImportFileShape
{
    int columns = 0;
    QChar delimiter;
};

// First and last name, trimmed and case-folded, as one key.
QString nameKey(const QString &firstName, const QString &lastName);
// The book's contacts by nameKey, each with its display name (and
// organisation), for rows without an e-mail.
QHash<QString, QString> namesInBook(const QList<LegacyContact> &book);
// Whether any row has no e-mail (only those are matched by name).
bool anyRowWithoutEmail(const QList<CSVImportRow> &rows);

// The rows' primary e-mails, lower-cased, without empty ones or repeats.
QStringList lookupEmails(const QList<CSVImportRow> &rows);
// One address: text on both sides of a single "@", a domain with a dot, no
// blanks, commas, semicolons or quotes.
bool isOneEmailAddress(const QString &email);
// One preview per row, in order. The first rule that applies decides: no
// names at all, a field holding a line that reads as a row of the file (as
// many delimiters as the header has columns less one, as a quote closed too
// late leaves them), a missing first or last name, an unacceptable
// Instagram handle, an e-mail that is not one address (invalid, each with
// its reason); without an e-mail, the names of a contact of the book or of
// an earlier row of the file (duplicate), else new; an existing contact's
// e-mail or the e-mail of an earlier row of the same file (duplicate), a
// member's e-mail (already linked, link or connect).
QList<ImportRowPreview> classify(const QList<CSVImportRow> &rows, const Lookups &lookups, ImportFileShape file);
// Both look-ups over the rows' addresses, one after the other, each asked in
// parts under the service's answer cap; none when the duplicate check failed
// (every row would look new). The book's names are left to the caller.
QCoro::Task<std::optional<Lookups>> lookUp(LegacyContactsService contacts, QList<CSVImportRow> rows);
// The class counts of a summary over every preview.
ImportSummary countClasses(const QList<ImportRowPreview> &previews);
// The create parameters of one row.
LegacyCreateParams createParams(const CSVImportRow &row);
// True when the backend certainly did not apply the call: it refused it
// (4xx but 408) or it was never sent. Time-outs, dropped connections, 5xx
// and unreadable answers are unclear.
bool isDefiniteRefusal(const std::exception_ptr &error);

} // namespace orvo::directory_import
