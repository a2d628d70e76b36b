/*
 * Drives an import from a chosen file to created catalogue items. chooseFile reads and parses,
 * review loads the inventory and judges the rows, and runImport hands the waiting rows to the desk
 * one at a time. m_loading and m_running keep these phases from overlapping, and stop clears both,
 * so a phase that has set its flag must end through it. The coroutines can outlive this object or
 * the desk, so after a wait they check a guarded pointer before touching members.
 */
#include "samples/import/SamplesImport.h"

#include "samples/SamplesState.h"

#include <QFileInfo>

#include <algorithm>

namespace orvo {

namespace {

// Must equal the outcome samplesReviewImport gives a good row, or no reviewed row would ever be
// picked up for import.
const QString kRowReady = QStringLiteral("ready");
const QString kRowRetry = QStringLiteral("retry");

bool waitsToImport(const SamplesImportRow &row)
{
    return row.outcome == kRowReady || row.outcome == kRowRetry;
}

} // namespace

SamplesImport::SamplesImport(SamplesState &desk, QObject *parent)
    : QObject(parent)
    , m_desk(&desk)
{
    // An open import holds the desk as any open sheet does: a live pass
    // waits instead of swapping the pages under the review.
    desk.setInventorySheetOpen(true);
}

SamplesImport::~SamplesImport()
{
    // The pointer is null if the desk was destroyed first; then there is no hold to release.
    if (m_desk)
        m_desk->setInventorySheetOpen(false);
}

bool SamplesImport::locked() const
{
    return m_loading || m_running || (m_desk && m_desk->inventoryPending());
}

int SamplesImport::readyCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), waitsToImport));
}

int SamplesImport::importedCount() const
{
    // Counts the outcome runImport sets, so the text must be the same in both places.
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [](const SamplesImportRow &row) { return row.outcome == u"imported"; }));
}

bool SamplesImport::heldDraftIsOurs() const
{
    // Reads the desk unchecked, so the caller makes sure it exists. A matching unit id on a retry
    // row marks the draft as one a paused run left behind, which the next run may take up again.
    const std::optional<SamplesCreateDraft> &held = m_desk->creator();
    return held && std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const SamplesImportRow &row) {
               return row.outcome == kRowRetry && row.draft.unitId == held->unitId;
           });
}

std::optional<QString> SamplesImport::fileBlocker() const
{
    if (m_desk && m_desk->creator())
        return QStringLiteral("An unfinished catalogue item is waiting. Resume or discard it before importing.");
    return std::nullopt;
}

bool SamplesImport::canChooseFile() const
{
    // Once a row has been imported no other file can be chosen here, so the rows with their
    // results stay. The desk is tested separately because fileBlocker reports nothing when it is
    // gone.
    return m_desk && !locked() && importedCount() == 0 && !fileBlocker();
}

void SamplesImport::stop(std::optional<QString> issue)
{
    m_issue = std::move(issue);
    m_loading = false;
    m_running = false;
    emit changed();
}

qsizetype SamplesImport::nextRow(qsizetype from) const
{
    for (qsizetype i = from; i < m_rows.size(); ++i) {
        if (waitsToImport(m_rows[i]))
            return i;
    }
    return -1;
}

QCoro::Task<void> SamplesImport::chooseFile(QString path)
{
    if (!canChooseFile())
        co_return;
    // Cleared before the file is read, so a file that fails leaves no rows of an earlier one to
    // import.
    m_rows.clear();
    m_issue.reset();
    m_filename = QFileInfo(path).fileName();
    emit changed();
    const SamplesCsvFile file = readSamplesInventoryCsvFile(path);
    if (file.invalid) {
        stop(file.invalid);
        co_return;
    }
    SamplesCsvParse parsed = parseSamplesInventoryCsv(file.text);
    if (parsed.invalid) {
        stop(parsed.invalid);
        co_return;
    }
    co_await review(std::move(parsed.records));
}

QCoro::Task<void> SamplesImport::review(QList<SamplesCsvRecord> records)
{
    if (!m_desk || m_loading || m_running)
        co_return;
    QPointer<SamplesImport> self(this);
    m_loading = true;
    m_issue.reset();
    m_rows.clear();
    emit changed();
    co_await m_desk->loadStock(true, true);
    QSet<QUuid> seen;
    // The order matters: self is tested first because m_desk is itself a member of an object that
    // may be gone after the wait.
    while (self && m_desk && m_desk->stockMore() && m_desk->stock().isCurrent()) {
        const QUuid cursor = *m_desk->stockMore();
        // A cursor seen before means the pages run in a circle; without this check the loop would
        // not end.
        if (seen.contains(cursor)) {
            stop(QStringLiteral("The inventory could not be read completely. Nothing can be imported."));
            co_return;
        }
        seen.insert(cursor);
        co_await m_desk->loadStock(false, true);
    }
    if (!self)
        co_return;
    if (!m_desk || !m_desk->stock().isCurrent()) {
        stop(QStringLiteral("Inventory could not refresh. Review the file again once it is current."));
        co_return;
    }
    // Only a complete list will do here: with a page left out, an existing reference would pass as
    // unused and an existing brand as new.
    m_rows = samplesReviewImport(records, m_desk->stock().value().value_or(QList<SamplesStockUnit>{}));
    stop(std::nullopt);
}

QCoro::Task<void> SamplesImport::runImport()
{
    if (!m_desk || m_running || m_loading || m_desk->busy())
        co_return;
    // A draft the operator left on the desk is theirs: never replaced.
    if (m_desk->creator() && !heldDraftIsOurs()) {
        m_issue = fileBlocker();
        emit changed();
        co_return;
    }
    QPointer<SamplesImport> self(this);
    m_running = true;
    m_issue.reset();
    emit changed();
    if (!m_desk->stock().isCurrent() && !m_desk->inventoryPending()) {
        co_await m_desk->loadStock(true, true);
        if (!self)
            co_return;
        if (!m_desk || !m_desk->stock().isCurrent()) {
            stop(QStringLiteral("Inventory could not refresh. Try again once it is current."));
            co_return;
        }
    }
    for (qsizetype i = nextRow(0); i >= 0; i = nextRow(i + 1)) {
        SamplesCreateDraft draft = m_rows[i].draft;
        // Rows that share a new brand share its id. Once one row has had it written, the others go
        // in with that step marked as done.
        draft.brandDone = draft.brandDone || m_createdBrands.contains(draft.brandId);
        draft.collectionDone = draft.collectionDone || m_createdCollections.contains(draft.collectionId);
        if (!m_desk->adoptCreatorDraft(draft)) {
            stop(fileBlocker());
            co_return;
        }
        co_await m_desk->createCatalogueItem();
        if (!self)
            co_return;
        if (!m_desk) {
            stop(std::nullopt);
            co_return;
        }
        // Taken after the wait. The index still holds, since chooseFile and review both refuse to
        // replace the rows while m_running is set.
        SamplesImportRow &row = m_rows[i];
        // A draft still on the desk means the item is not complete. It is copied back with its
        // confirmed steps: if the brand was written and the collection was not, the retry starts
        // with brandDone set and the same ids.
        if (const std::optional<SamplesCreateDraft> &left = m_desk->creator()) {
            row.draft = *left;
            if (left->brandDone)
                m_createdBrands.insert(left->brandId);
            if (left->collectionDone)
                m_createdCollections.insert(left->collectionId);
            row.outcome = kRowRetry;
            row.explanation = QStringLiteral("Not complete · retry");
            QString issue = QStringLiteral("Import paused at this row. Confirmed earlier rows are retained; retry uses "
                                           "the same item draft. ");
            if (m_desk->notice())
                issue += m_desk->notice()->detail;
            stop(issue);
            co_return;
        }
        m_createdBrands.insert(draft.brandId);
        m_createdCollections.insert(draft.collectionId);
        row.outcome = QStringLiteral("imported");
        row.explanation = QStringLiteral("Imported");
        emit changed();
        // The row counts as imported even so. The rest keep their outcome, and the next run loads
        // the stock before it goes on with them.
        if (!m_desk->stock().isCurrent()) {
            stop(QStringLiteral("The unit was recorded, but inventory could not refresh. Refresh before importing the "
                                "remaining rows."));
            co_return;
        }
    }
    stop(std::nullopt);
}

} // namespace orvo
