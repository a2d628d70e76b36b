/*
 * Drives a contact import from a chosen file to its summary, one step at a time. A file is read
 * off the GUI thread, its columns are matched to fields, and the rows built from that go to the
 * store, which classifies and imports them. The file, mapping and step are held here, while rows,
 * ticks and results are asked of the store each time. Reading and importing are coroutines, so the
 * wizard may be closed or destroyed while they wait, and they check for that before touching it
 * again.
 */
#include "directory/csv/CsvImportWizardModel.h"

#include "directory/DirectoryState.h"
#include "directory/csv/CsvText.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/OffThread.h"
#include "editorial/InstagramHandle.h"
#include "workspace/WorkspaceWrites.h"

namespace orvo {

// A value outside the enum gives an empty title.
QString csvImportStepTitle(CSVImportStep step)
{
    switch (step) {
    case CSVImportStep::fileSelect:
        return QStringLiteral("IMPORT CONTACTS");
    case CSVImportStep::mapping:
        return QStringLiteral("MAP COLUMNS");
    case CSVImportStep::preview:
        return QStringLiteral("REVIEW IMPORT");
    case CSVImportStep::execute:
        return QStringLiteral("IMPORTING...");
    case CSVImportStep::summary:
        return QStringLiteral("IMPORT COMPLETE");
    }
    return {};
}

CsvImportWizardModel::CsvImportWizardModel(DirectoryState &store, QUuid tenantId, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_tenantId(tenantId)
{
    // The progress text is refreshed before the signal is passed on, so a listener that reads it
    // on changed() gets the current count.
    connect(&store, &WorkspaceStore::changed, this, [this] {
        syncAvatarProgress();
        emit changed();
    });
}

CsvImportWizardModel::~CsvImportWizardModel() = default;

int CsvImportWizardModel::includedCount() const
{
    return m_store ? int(m_store->importIncludedCount()) : 0;
}

// Refused while rows are still being classified, since the included count is not settled until
// then.
bool CsvImportWizardModel::canImport() const
{
    return m_store && !m_store->importClassifying() && !m_store->importExecuting() && includedCount() > 0;
}

QString CsvImportWizardModel::importButtonText() const
{
    // Shows 0 during classification instead of a count still in motion. Only exactly 1 drops the
    // S, so 0 reads "[ IMPORT 0 CONTACTS ]".
    const int n = (m_store && m_store->importClassifying()) ? 0 : includedCount();
    return QStringLiteral("[ IMPORT %1 CONTACT%2 ]").arg(n).arg(n == 1 ? QString() : QStringLiteral("S"));
}

void CsvImportWizardModel::setStep(CSVImportStep step)
{
    m_step = step;
    emit changed();
}

QCoro::Task<void> CsvImportWizardModel::readCsvFile(QString path)
{
    auto guard = LifetimeGuard(this);
    // Each read takes its own number. If a second file is chosen while the first is being read,
    // the first resumes with 1 against a current 2 and drops its result, leaving the reading flag
    // to the newer read.
    const qint64 stamp = ++m_readStamp;
    m_parseError.reset();
    m_reading = true;
    emit changed();
    QCoro::Task<csv::CsvReadResult> reading = runOffThread([path] { return csv::readCsvFile(path); },
                                                           OffThreadPriority::userInitiated);
    csv::CsvReadResult result = co_await std::move(reading);
    // A later choice, going back or closing supersedes this read.
    if (!guard || stamp != m_readStamp || m_closed)
        co_return;
    m_reading = false;
    m_filename = result.fileName;
    if (result.error) {
        // A failed read stays on the current step and leaves the headers, rows and mapping as they
        // were; only the file name and error change.
        m_parseError = result.error;
        emit changed();
        co_return;
    }
    m_rawHeaders = result.headers;
    m_delimiter = result.delimiter;
    m_rawRows = result.rows;
    m_rawRowLines = result.rowLines;
    m_columnMapping = csv::autoMapColumns(m_rawHeaders);
    // Last, because it emits changed() and listeners may then read the headers, rows and mapping
    // together.
    setStep(CSVImportStep::mapping);
}

// Neither the key nor an upper bound is checked, and two fields may be given the same column. A
// column past a row's end yields no value when the rows are built.
void CsvImportWizardModel::setColumn(const QString &key, int column)
{
    if (column < 0)
        m_columnMapping.remove(key);
    else
        m_columnMapping.insert(key, column);
    emit changed();
}

void CsvImportWizardModel::buildImportRows()
{
    if (!m_store || m_step != CSVImportStep::mapping || !hasNameMapping())
        return;
    QList<CSVImportRow> rows = csv::buildImportRows(
        m_rawRows, m_columnMapping, [](const QString &text) { return normalizeInstagramHandle(text); }, m_rawRowLines);
    // The store has the rows before the step changes, so the review finds them when it is first
    // shown; classification follows and fills in the classes.
    m_store->setImportParsedRows(rows);
    setStep(CSVImportStep::preview);
    QCoro::connect(m_store->classifyImportRows(std::move(rows), int(m_rawHeaders.size()), m_delimiter), m_store.data(), [] {});
}

bool CsvImportWizardModel::canGoBack() const
{
    if (m_step == CSVImportStep::mapping || m_step == CSVImportStep::preview)
        return true;
    // An unclear import publishes no counts, its rows checked again instead;
    // one the console's guard stopped keeps its unsent rows ticked.
    return m_step == CSVImportStep::summary && m_store && m_store->importCanReviewAgain();
}

void CsvImportWizardModel::goBack()
{
    if (m_step == CSVImportStep::summary) {
        if (canGoBack())
            setStep(CSVImportStep::preview);
    } else if (m_step == CSVImportStep::preview) {
        // The step moves before the store is emptied, so the review is not the current step once
        // its rows are gone. The file and its mapping are kept for another build.
        setStep(CSVImportStep::mapping);
        // Emptying the previews also makes a classification still running
        // publish nothing.
        if (m_store)
            m_store->resetImport();
    } else if (m_step == CSVImportStep::mapping) {
        // Makes a read still under way drop its result instead of refilling what is cleared here.
        ++m_readStamp;
        m_rawHeaders.clear();
        m_delimiter = QChar();
        m_rawRows.clear();
        m_rawRowLines.clear();
        m_columnMapping.clear();
        m_filename.reset();
        setStep(CSVImportStep::fileSelect);
    }
}

CsvImportWizardModel::LongRows CsvImportWizardModel::longRows() const
{
    LongRows found;
    for (qsizetype i = 0; i < m_rawRows.size(); ++i) {
        if (m_rawRows.at(i).size() <= m_rawHeaders.size())
            continue;
        // Only the first long row sets the line. With 3 headers, a row of 3 cells passes and one
        // of 4 is counted; the line stays 0 when none is found or no line numbers were kept.
        if (found.count++ == 0)
            found.firstLine = i < m_rawRowLines.size() ? m_rawRowLines.at(i).first : 0;
    }
    return found;
}

void CsvImportWizardModel::retryClassification()
{
    if (!m_store || m_step != CSVImportStep::preview || m_store->importClassifying())
        return;
    // Sends the rows the store already holds, not newly built ones, with the same header count and
    // delimiter as the first check.
    QCoro::connect(m_store->classifyImportRows(m_store->importParsedRows(), int(m_rawHeaders.size()), m_delimiter), m_store.data(),
                   [] {});
}

void CsvImportWizardModel::startImport()
{
    if (m_step != CSVImportStep::preview || !canImport() || workspaceWritesRefused(m_store->appState()))
        return;
    // Leaving the preview step first means a second call is refused by the step check above.
    setStep(CSVImportStep::execute);
    // The run is held by the store: it ends even when the wizard closes.
    QCoro::connect(runImport(), m_store.data(), [] {});
}

QCoro::Task<void> CsvImportWizardModel::runImport()
{
    auto guard = LifetimeGuard(this);
    // A local pointer, since the wizard's own member cannot be read once the wizard is destroyed
    // during a wait.
    QPointer<DirectoryState> store = m_store;
    if (!store)
        co_return;
    QCoro::Task<void> importing = store->executeImport(m_filename);
    co_await std::move(importing);
    if (!store)
        co_return;
    // The photos of the contacts this run made, whatever the session did
    // meanwhile: the store refuses them itself while it may not write, and
    // counts them. Another workspace's store holds none of this run's.
    const auto &summary = store->importSummary();
    if (summary && summary->importedCount > 0 && !store->lastImportedAvatarMap().isEmpty()) {
        if (guard) {
            m_runningPhotos = true;
            // Shows the text at once, without waiting for the store's next change.
            syncAvatarProgress();
        }
        QCoro::Task<void> photos = store->importContactPhotos();
        co_await std::move(photos);
        if (guard) {
            m_runningPhotos = false;
            m_avatarProgress.reset();
        }
    }
    // Every run ends on the summary of the wizard still open (one the store
    // lets go of, as another workspace's, reads as no results).
    if (!guard || m_closed || !store)
        co_return;
    setStep(CSVImportStep::summary);
}

void CsvImportWizardModel::syncAvatarProgress()
{
    if (!m_runningPhotos || !m_store)
        return;
    const qint64 total = m_store->lastImportedAvatarMap().size();
    const auto &summary = m_store->importSummary();
    // The store counts a photo as attempted when it starts it.
    const qint64 done = summary ? qMax<qint64>(0, summary->avatarsAttempted - 1) : 0;
    // Counts finished photos: with 5 in all and the third just started, attempted is 3 and the
    // text reads 2/5. The cap at total - 1 keeps it from reading 5/5 while the run goes on.
    m_avatarProgress = QStringLiteral("Downloading avatars (%1/%2)...").arg(qMin(done, qMax<qint64>(0, total - 1))).arg(total);
}

void CsvImportWizardModel::closeWizard()
{
    if (m_closed)
        return;
    // Set before the reset and the signal, so a call back into this method from either returns at
    // once.
    m_closed = true;
    ++m_readStamp;
    if (m_store)
        m_store->resetImport();
    emit dismissRequested();
}

} // namespace orvo
