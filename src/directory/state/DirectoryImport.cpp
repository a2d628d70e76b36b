// The CSV import of legacy contacts: classification against the workspace's
// contacts and the member network, creation (one bulk call, one by one only
// after a definite refusal); the photo step is in DirectoryImportPhotos.cpp. A contact is never created
// twice: rows that were sent leave the selection, and when the bulk call's
// outcome is unclear the rows are checked again instead of being re-sent.
// Log lines carry no row content: rows are named by their position.
#include "directory/state/DirectoryImport.h"
#include "directory/DirectoryImportProgress.h"

#include "backend/TovelSessionPausedError.h"
#include "directory/DirectoryErrors.h"
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/OffThread.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/ContactPortraits.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <algorithm>

#include <QSet>

namespace orvo {

const QList<CSVImportRow> &DirectoryState::importParsedRows() const noexcept
{
    return m_import->parsedRows;
}

const QList<ImportRowPreview> &DirectoryState::importPreviews() const noexcept
{
    return m_import->previews;
}

const std::optional<ImportSummary> &DirectoryState::importSummary() const noexcept
{
    return m_import->summary;
}

const std::optional<QString> &DirectoryState::importError() const noexcept
{
    return m_import->error;
}

const QList<ImportedAvatar> &DirectoryState::lastImportedAvatarMap() const noexcept
{
    return m_import->importedAvatars;
}

qsizetype DirectoryState::importIncludedCount() const noexcept
{
    return m_import->includedCount;
}

bool DirectoryState::importClassifying() const noexcept
{
    return m_import->classifying;
}

bool DirectoryState::importExecuting() const noexcept
{
    return m_import->executing || m_import->bulkOut;
}

namespace directory_import {

ImportSummary countClasses(const QList<ImportRowPreview> &previews)
{
    ImportSummary summary;
    summary.totalRows = previews.size();
    for (const ImportRowPreview &preview : previews) {
        switch (preview.classification.value()) {
        case ImportRowClassification::duplicateLegacy:
            ++summary.duplicateCount;
            break;
        case ImportRowClassification::invalid:
            ++summary.invalidCount;
            break;
        case ImportRowClassification::connectOpportunity:
            ++summary.connectOpportunities;
            break;
        case ImportRowClassification::linkOpportunity:
            ++summary.linkOpportunities;
            break;
        case ImportRowClassification::alreadyLinked:
            ++summary.alreadyLinkedCount;
            break;
        case ImportRowClassification::newLegacy:
            break;
        }
    }
    return summary;
}

LegacyCreateParams createParams(const CSVImportRow &row)
{
    LegacyCreateParams params;
    params.firstName = row.firstName;
    params.lastName = row.lastName;
    params.source = QStringLiteral("csv_import");
    params.isVip = row.isVip;
    params.fields = row.fields;
    return params;
}

bool isDefiniteRefusal(const std::exception_ptr &error)
{
    const auto refusedStatus = [](int status) { return status >= 400 && status < 500 && status != 408; };
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &backend) {
        return refusedStatus(backend.status());
    } catch (const HttpError &http) {
        return refusedStatus(http.status());
    } catch (const GuardRefusalError &) {
        return true;
    } catch (const UnsafeNameError &) {
        return true;
    } catch (const LegacyContactError &) {
        return true; // answered without a row: nothing was created
    } catch (...) {
        return false;
    }
}

} // namespace directory_import

namespace directory_import_detail {

constexpr char kCheckFailedText[] =
    "The file could not be checked against your contacts, so no row was classified. Try again.";
constexpr char kUnclearText[] =
    "The import may have been saved, but its answer was lost. The rows were checked again: contacts that now "
    "exist are marked as duplicates, and rows without an e-mail address were left out. Check the contact list "
    "before importing them again.";
constexpr char kUnclearUncheckedText[] =
    "The import may have been saved, but its answer was lost, and the rows could not be checked again. The rows "
    "that were sent were left out; check the contact list before importing them again.";
constexpr char kRowsUnclearText[] =
    "Some rows may have been saved although their answer was lost; they were left out. Check the contact list "
    "before importing them again.";
constexpr char kUnsettledTickText[] =
    "This row was sent by the import whose answer was lost, and the contact list now holds a contact of its "
    "names, so it is not imported again.";
constexpr char kIdsMismatchText[] =
    "The contacts were imported, but the answer did not say which contact came from which row, so their photos "
    "were not imported.";

bool hasEmail(const CSVImportRow &row)
{
    return row.fields.primaryEmail && !row.fields.primaryEmail->isEmpty();
}

// A row as the operator's file gives it, to know it again in a later import.
QString unsettledRowKey(const CSVImportRow &row)
{
    return directory_import::nameKey(row.firstName, row.lastName);
}

bool bookHoldsNames(const QList<LegacyContact> &book, const CSVImportRow &row)
{
    const QString key = unsettledRowKey(row);
    return std::any_of(book.cbegin(), book.cend(), [&key](const LegacyContact &contact) {
        return directory_import::nameKey(contact.firstName, contact.lastName) == key;
    });
}

bool hasPhotoAddress(const CSVImportRow &row)
{
    return row.avatarImportUrl && !row.avatarImportUrl->isEmpty();
}

} // namespace directory_import_detail

using namespace directory_import_detail;

void DirectoryState::setImportParsedRows(QList<CSVImportRow> rows)
{
    m_import->parsedRows = std::move(rows);
    emit changed();
}

void DirectoryState::publishImportPreviews(QList<ImportRowPreview> previews)
{
    m_import->previews = std::move(previews);
    m_import->includedCount = std::count_if(m_import->previews.cbegin(), m_import->previews.cend(),
                                          [](const ImportRowPreview &preview) { return preview.include; });
}

void DirectoryState::untickImportRows(const QSet<QUuid> &rowIds)
{
    if (rowIds.isEmpty())
        return;
    for (ImportRowPreview &preview : m_import->previews) {
        if (preview.include && rowIds.contains(preview.id)) {
            preview.include = false;
            --m_import->includedCount;
        }
    }
}

void DirectoryState::untickImportRow(qsizetype position, const QUuid &rowId)
{
    if (position >= 0 && position < m_import->previews.size() && m_import->previews[position].id == rowId) {
        ImportRowPreview &preview = m_import->previews[position];
        m_import->includedCount -= preview.include ? 1 : 0;
        preview.include = false;
        return;
    }
    untickImportRows({rowId});
}

bool DirectoryState::importCanReviewAgain() const noexcept
{
    if (m_import->previews.isEmpty())
        return false;
    return !m_import->summary || (m_import->stoppedByGuard && m_import->includedCount > 0);
}

void DirectoryState::setImportInclude(const QUuid &rowId, bool include)
{
    for (ImportRowPreview &preview : m_import->previews) {
        if (preview.id == rowId && preview.include != include) {
            // A row without an e-mail that a lost import sent is likely the
            // contact of its names the book holds now: no check tells them apart,
            // so it is never ticked to be sent a second time.
            if (include && !hasEmail(preview.row) && m_import->unsettledRows.contains(unsettledRowKey(preview.row))
                && bookHoldsNames(legacyContacts(), preview.row)) {
                m_import->error = QString::fromLatin1(kUnsettledTickText);
                emit changed();
                return;
            }
            preview.include = include;
            m_import->includedCount += include ? 1 : -1;
            emit changed();
        }
    }
}

void DirectoryState::resetImport()
{
    ++m_import->run;
    m_import->parsedRows.clear();
    publishImportPreviews({});
    m_import->summary.reset();
    m_import->error.reset();
    m_import->classifying = false;
    m_import->executing = false;
    m_import->stoppedByGuard = false;
    m_import->fileColumns = 0;
    m_import->fileDelimiter = QChar();
    m_import->importedAvatars.clear();
    emit changed();
}

QCoro::Task<std::optional<QList<ImportRowPreview>>> DirectoryState::checkedImportRows(QList<CSVImportRow> rows,
                                                                                      int fileColumns, bool freshBook)
{
    auto guard = LifetimeGuard(this);
    const QChar delimiter = m_import->fileDelimiter;
    m_import->checkRefusal.reset();
    std::optional<directory_import::Lookups> lookups;
    try {
        QCoro::Task<std::optional<directory_import::Lookups>> asking =
            directory_import::lookUp(legacyService(currentAccess()), rows);
        lookups = co_await std::move(asking);
    } catch (...) {
        if (guard)
            m_import->checkRefusal = guardRefusalText(std::current_exception());
    }
    if (!guard || !lookups)
        co_return std::nullopt;
    // Rows without an e-mail are known again by their names in the book: it
    // is asked for what changed since (a colleague's contact of a minute
    // ago counts), and without it they could not be told new.
    const bool byNames = directory_import::anyRowWithoutEmail(rows);
    if (byNames || freshBook) {
        QCoro::Task<void> reading = refreshContacts(true);
        co_await std::move(reading);
        if (!guard)
            co_return std::nullopt;
        // A book read before but not now would miss a colleague's contact
        // of a minute ago: no row without an e-mail is classified on it.
        if (byNames && (!bookVersion() || m_book.error)) {
            diagnostic(u"Import", QStringLiteral("Contact book not read: rows without an e-mail cannot be checked"));
            co_return std::nullopt;
        }
    }
    if (byNames)
        lookups->namesInBook = directory_import::namesInBook(legacyContacts());
    co_return directory_import::classify(rows, *lookups,
                                         directory_import::ImportFileShape{fileColumns, delimiter});
}

QCoro::Task<void> DirectoryState::classifyImportRows(QList<CSVImportRow> rows, int fileColumns, QChar delimiter)
{
    auto guard = LifetimeGuard(this);
    const qint64 run = ++m_import->run;
    m_import->classifying = true;
    m_import->fileColumns = fileColumns;
    m_import->fileDelimiter = delimiter;
    m_import->error.reset();
    emit changed();
    // The book as it is now decides about the rows an unclear import may have made.
    QCoro::Task<std::optional<QList<ImportRowPreview>>> classifying =
        checkedImportRows(rows, fileColumns, !m_import->unsettledRows.isEmpty());
    std::optional<QList<ImportRowPreview>> previews = co_await std::move(classifying);
    if (!guard || run != m_import->run)
        co_return;
    if (previews) {
        // A row an unclear import may have made: left out while the book holds
        // its names, offered again (and forgotten) once the book shows it was not made.
        if (!m_import->unsettledRows.isEmpty()) {
            const QHash<QString, QString> held = directory_import::namesInBook(legacyContacts());
            for (ImportRowPreview &preview : *previews) {
                const QString key = unsettledRowKey(preview.row);
                if (hasEmail(preview.row) || !m_import->unsettledRows.contains(key))
                    continue;
                if (held.contains(key))
                    preview.include = false;
                else
                    m_import->unsettledRows.remove(key);
            }
        }
        publishImportPreviews(std::move(*previews));
    } else {
        // Without the check every row would look new: nothing is offered for import.
        publishImportPreviews({});
        m_import->error = m_import->checkRefusal.value_or(QString::fromLatin1(kCheckFailedText));
    }
    m_import->classifying = false;
    emit changed();
}

QCoro::Task<void> DirectoryState::executeImport(std::optional<QString> fileName)
{
    auto guard = LifetimeGuard(this);
    // The rows are still being checked: what would be imported is not known yet.
    if (m_import->classifying)
        co_return;
    if (m_import->bulkOut) {
        m_import->error = QStringLiteral("An import is still running. Try again when it has finished.");
        emit changed();
        co_return;
    }
    ++m_import->run;
    m_import->executing = true;
    m_import->stoppedByGuard = false;
    m_import->error.reset();
    m_import->importedAvatars.clear();
    emit changed();
    // The ticked rows by their place; the rows themselves stay shared with the previews.
    QList<qsizetype> included;
    included.reserve(m_import->includedCount);
    for (qsizetype i = 0; i < m_import->previews.size(); ++i) {
        if (m_import->previews[i].include)
            included.append(i);
    }
    ImportSummary summary = directory_import::countClasses(m_import->previews);
    if (included.isEmpty()) {
        summary.skippedCount = summary.totalRows;
        m_import->summary = summary;
        m_import->executing = false;
        emit changed();
        co_return;
    }
    m_import->bulkOut = true;
    QCoro::Task<void> importing = runBulkImport(included, std::move(fileName));
    co_await std::move(importing);
    if (guard) {
        m_import->bulkOut = false;
        m_import->executing = false;
        emit changed();
    }
}

QCoro::Task<void> DirectoryState::runBulkImport(QList<qsizetype> includedAt, std::optional<QString> fileName)
{
    auto guard = LifetimeGuard(this);
    const LegacyContactsService contacts = legacyService(currentAccess());
    const qint64 run = m_import->run;
    ImportSummary summary = directory_import::countClasses(m_import->previews);
    const qint64 notIncluded = summary.totalRows - includedAt.size();
    // The previews as they are now, shared (nothing is copied): the rows are
    // made for the call on a helper thread, so a file of many thousand rows
    // never holds up the window.
    QList<ImportRowPreview> previews = m_import->previews;
    QCoro::Task<QList<BulkCreateRow>> making = runOffThread([previews, includedAt] {
        QList<BulkCreateRow> made;
        made.reserve(includedAt.size());
        for (const qsizetype at : includedAt)
            made.append(BulkCreateRow::fromImportRow(previews.at(at).row));
        return made;
    });
    QList<BulkCreateRow> rows = co_await std::move(making);
    if (!guard)
        co_return;

    BulkCreateResult answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<BulkCreateResult> creating = contacts.bulkCreateLegacyContacts(std::move(rows), fileName);
        answer = co_await std::move(creating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    const auto sentRow = [&previews, &includedAt](qsizetype i) -> const ImportRowPreview & {
        return previews.at(includedAt.at(i));
    };

    if (!failure) {
        if (answer.importedIds) {
            // The ids come in the order of the rows sent; with any other count
            // no id can be tied to its row.
            if (answer.importedIds->size() == includedAt.size()) {
                for (qsizetype i = 0; i < includedAt.size(); ++i) {
                    if (hasPhotoAddress(sentRow(i).row))
                        m_import->importedAvatars.append(
                            {sentRow(i).id, answer.importedIds->at(i), *sentRow(i).row.avatarImportUrl});
                }
            } else {
                m_import->error = QString::fromLatin1(kIdsMismatchText);
            }
        }
        // Every sent row leaves the selection in one pass, told in one
        // notice: by its place while the previews are the ones sent from,
        // else (a new file meanwhile) by its id. The shared copy goes first,
        // so the pass changes the previews in place.
        if (run == m_import->run) {
            previews = {};
            for (const qsizetype at : std::as_const(includedAt))
                untickImportRow(at, m_import->previews[at].id);
        } else {
            QSet<QUuid> sent;
            sent.reserve(includedAt.size());
            for (qsizetype i = 0; i < includedAt.size(); ++i)
                sent.insert(sentRow(i).id);
            previews = {};
            untickImportRows(sent);
        }
        summary.importedCount = answer.importedCount;
        summary.skippedCount = notIncluded + answer.skippedCount;
        summary.failedCount = answer.failedCount;
        summary.auditId = answer.auditId;
        m_import->summary = summary;
        emit changed();
        QCoro::Task<void> refreshing = refreshContacts(true);
        co_await std::move(refreshing);
        co_return;
    }

    if (!directory_import::isDefiniteRefusal(failure)) {
        // The rows may exist now: they are never sent again blindly.
        QList<QUuid> sent;
        sent.reserve(includedAt.size());
        for (qsizetype i = 0; i < includedAt.size(); ++i) {
            sent.append(sentRow(i).id);
            if (!hasEmail(sentRow(i).row))
                m_import->unsettledRows.insert(unsettledRowKey(sentRow(i).row));
        }
        diagnostic(u"Import", QStringLiteral("Bulk RPC outcome unclear: ") + directory_state_detail::failureKind(failure));
        previews = {};
        QCoro::Task<void> rechecking = recheckAfterUnclearImport(std::move(sent));
        co_await std::move(rechecking);
        co_return;
    }

    // The console's own guard refused it: each row would be refused the same
    // way, so none is sent; the guard's sentence says why and the rows stay
    // ticked for the review.
    if (const std::optional<QString> guarded = guardRefusalText(failure)) {
        diagnostic(u"Import", QStringLiteral("Bulk RPC refused before sending"));
        summary.failedCount = includedAt.size();
        summary.skippedCount = notIncluded;
        m_import->summary = summary;
        m_import->error = *guarded;
        m_import->stoppedByGuard = true;
        emit changed();
        co_return;
    }
    diagnostic(u"Import", QStringLiteral("Bulk RPC failed: ") + directory_state_detail::failureKind(failure)
                              + QStringLiteral(". Falling back to sequential inserts."));
    qint64 imported = 0;
    qint64 failed = 0;
    bool unclear = false;
    std::optional<QString> guarded;
    for (qsizetype i = 0; i < includedAt.size(); ++i) {
        const ImportRowPreview &preview = sentRow(i);
        // Its place in the previews while they are the ones sent from.
        const qsizetype position = run == m_import->run ? includedAt.at(i) : -1;
        try {
            QCoro::Task<LegacyContactCreateResult> creating = contacts.createLegacyContact(directory_import::createParams(preview.row));
            const LegacyContactCreateResult created = co_await std::move(creating);
            if (!guard)
                co_return;
            ++imported;
            untickImportRow(position, preview.id);
            if (hasPhotoAddress(preview.row))
                m_import->importedAvatars.append({preview.id, created.outId, *preview.row.avatarImportUrl});
        } catch (...) {
            if (!guard)
                co_return;
            const std::exception_ptr rowFailure = std::current_exception();
            // The console's own guard (a pause, a read-only workspace): this row
            // and the rest were never sent and would be refused the same way.
            // They stay ticked; the guard's sentence says why.
            guarded = guardRefusalText(rowFailure);
            if (guarded) {
                diagnostic(u"Import", QStringLiteral("Row %1 refused before sending; %2 rows left unsent")
                                          .arg(includedAt.at(i) + 1)
                                          .arg(includedAt.size() - i));
                failed += includedAt.size() - i;
                break;
            }
            ++failed;
            if (!directory_import::isDefiniteRefusal(rowFailure)) {
                unclear = true;
                untickImportRow(position, preview.id);
            }
            diagnostic(u"Import", QStringLiteral("Row %1 failed: ").arg(includedAt.at(i) + 1)
                                      + directory_state_detail::failureKind(rowFailure));
        }
        emit changed();
    }
    summary.importedCount = imported;
    summary.failedCount = failed;
    summary.skippedCount = notIncluded;
    m_import->summary = summary;
    if (guarded) {
        m_import->error = *guarded;
        m_import->stoppedByGuard = true;
    } else if (unclear) {
        m_import->error = QString::fromLatin1(kRowsUnclearText);
    }
    emit changed();
    if (imported > 0) {
        QCoro::Task<void> refreshing = refreshContacts(true);
        co_await std::move(refreshing);
    }
}

QCoro::Task<void> DirectoryState::recheckAfterUnclearImport(QList<QUuid> sent)
{
    auto guard = LifetimeGuard(this);
    const qint64 run = m_import->run;
    const QSet<QUuid> sentIds(sent.cbegin(), sent.cend());
    untickImportRows(sentIds);
    m_import->summary.reset();
    m_import->error = QString::fromLatin1(kUnclearUncheckedText);
    emit changed();
    QList<CSVImportRow> rows;
    rows.reserve(m_import->previews.size());
    for (const ImportRowPreview &preview : std::as_const(m_import->previews))
        rows.append(preview.row);
    // The book is read again whatever the file holds: the lost import may have made contacts.
    QCoro::Task<std::optional<QList<ImportRowPreview>>> checking = checkedImportRows(rows, m_import->fileColumns, true);
    std::optional<QList<ImportRowPreview>> checked = co_await std::move(checking);
    if (!guard)
        co_return;
    if (!checked) {
        // The book is read again all the same: the lost import may have made contacts.
        QCoro::Task<void> refreshing = refreshContacts(true);
        co_await std::move(refreshing);
        if (!guard)
            co_return;
    }
    // The wizard was reset or given another file meanwhile: what this
    // check read is not about the rows shown now.
    if (run != m_import->run)
        co_return;
    if (checked && checked->size() == m_import->previews.size()) {
        for (qsizetype i = 0; i < checked->size(); ++i) {
            ImportRowPreview &fresh = (*checked)[i];
            const ImportRowPreview &before = m_import->previews[i];
            if (sentIds.contains(fresh.id))
                fresh.include = fresh.classification == ImportRowClassification::newLegacy && hasEmail(fresh.row);
            else
                fresh.include = before.include && fresh.classification != ImportRowClassification::duplicateLegacy;
        }
        publishImportPreviews(std::move(*checked));
        m_import->error = QString::fromLatin1(kUnclearText);
        emit changed();
    } else {
        // Unchecked, the review would offer the rows just sent as new: there
        // is no review to go back to; the file is checked when chosen again.
        publishImportPreviews({});
        emit changed();
    }
}

} // namespace orvo
