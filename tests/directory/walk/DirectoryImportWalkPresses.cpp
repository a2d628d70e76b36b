// The import walk's presses on the wizard: opened from the Contacts page, a
// file chosen and mapped, rows ticked, the import pressed, back and closed.
#include "directory/walk/DirectoryImportWalk.h"

namespace orvo::test::directory_import_walk {

// The wizard shown, opened from the Contacts page's [ IMPORT ] when no sheet is up.
CsvImportWizardView *DirectoryImportWalkStore::openWizard()
{
    if (CsvImportWizardView *shown = wizard())
        return shown;
    if (m_screens.shownSheet())
        return nullptr;
    m_screens.showPage(0);
    DirectoryModule *frame = m_screens.module();
    if (!frame || !frame->importButton() || !frame->importButton()->isVisibleTo(frame) || !frame->importButton()->isEnabled())
        return nullptr;
    if (!walkPress(frame->importButton()))
        return nullptr;
    return wizard();
}

// [ IMPORT ], then [ CHOOSE FILE ] and the file picked on the panel it
// opens, then [ CONTINUE ] once it is mapped: the review classifies.
QCoro::Task<void> DirectoryImportWalkStore::chooseFile(WalkRandom &random, bool big)
{
    CsvImportWizardView *shown = openWizard();
    if (!shown)
        co_return;
    // The file step is the only one that takes a file: back to it first,
    // by the wizard's [ BACK ] (none while it is off).
    QPointer<CsvImportWizardView> wizardShown(shown);
    for (int i = 0; i < 2 && wizardShown
                    && (wizardShown->model().step() == CSVImportStep::preview
                        || wizardShown->model().step() == CSVImportStep::mapping);
         ++i) {
        auto *back = wizardShown->findChild<QAbstractButton *>(QStringLiteral("back"));
        if (!back || !back->isVisibleTo(wizardShown) || !walkPress(back))
            co_return;
        DirectoryWalkScreens::look();
    }
    if (!wizardShown || shown->model().step() != CSVImportStep::fileSelect)
        co_return;
    ++m_serial;
    WrittenFile file =
        writeImportFile(random, big, m_folder.filePath(QStringLiteral("people-%1.csv").arg(m_serial)), m_serial, kBigFile);
    auto *choose = shown->findChild<QAbstractButton *>(QStringLiteral("chooseFile"));
    if (!choose || !choose->isVisibleTo(shown))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    QPointer<CsvImportWizardView> held(shown);
    // The panel opens once the click has been handled, and the read starts
    // as it closes: the answer stays until then.
    WalkFilePanelAnswer answer(file.path);
    auto readStarted = std::make_shared<bool>(false);
    QObject started;
    QObject::connect(&shown->model(), &CsvImportWizardModel::changed, &started,
                     [model = &shown->model(), readStarted] { *readStarted = *readStarted || model->reading(); });
    // A press refused leaves the file the wizard holds as it was.
    if (!walkPress(choose))
        co_return;
    const int pickedAt = step();
    if (big)
        ++m_bigFiles;
    m_file = std::move(file);
    for (const FilePerson &person : std::as_const(m_file.people)) {
        if (!person.strayQuote && !big)
            m_importNames.append(person.first);
    }
    QCoro::Task<void> picking = DirectoryWalkScreens::until([alive, held, readStarted] { return !*alive || !held || *readStarted; });
    co_await std::move(picking);
    QCoro::Task<void> reading = DirectoryWalkScreens::until([alive, held] { return !*alive || !held || !held->model().reading(); });
    co_await std::move(reading);
    // A read that ends after the step has ended: nothing more is pressed.
    if (!*alive || !held || held->model().step() != CSVImportStep::mapping || step() != pickedAt)
        co_return;
    QCoro::Task<void> continuing = pressContinue();
    co_await std::move(continuing);
}

QCoro::Task<void> DirectoryImportWalkStore::pressContinue()
{
    CsvImportWizardView *shown = wizard();
    if (!shown || shown->model().step() != CSVImportStep::mapping)
        co_return;
    auto *forward = shown->findChild<QAbstractButton *>(QStringLiteral("forward"));
    if (!forward || !forward->isEnabled())
        co_return;
    if (!walkPress(forward))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<void> waiting = DirectoryWalkScreens::until([alive, this] { return !*alive || !m_store.importClassifying(); });
    co_await std::move(waiting);
}

// A row's box clicked on the review (the rows on screen), or Space on it.
QCoro::Task<void> DirectoryImportWalkStore::tick(WalkRandom &random)
{
    CsvImportWizardView *shown = wizard();
    CsvImportReviewPage *review = shown ? shown->reviewPage() : nullptr;
    if (!review || !review->listView()->isVisibleTo(shown) || review->rowModel()->rowCount() == 0)
        co_return;
    const int row = random.below(std::min(8, review->rowModel()->rowCount()));
    QSet<QUuid> includedBefore;
    for (const ImportRowPreview &preview : m_store.importPreviews()) {
        if (preview.include)
            includedBefore.insert(preview.id);
    }
    const QString shownBefore = review->rowModel()->index(row).data(Qt::AccessibleTextRole).toString();
    if (random.chance(70)) {
        // The row's box, brought into sight as the list scrolls to it.
        review->listView()->scrollTo(review->rowModel()->index(row));
        const QRect box = review->tickRect(row);
        if (!review->listView()->viewport()->rect().contains(box.center())
            || !walkClick(review->listView()->viewport(), box.center()))
            co_return;
    } else {
        // Space on the row the operator has clicked to reach it.
        if (!walkClickRow(*review->listView(), row) || !walkKey(review->listView(), Qt::Key_Space))
            co_return;
    }
    // Only a row the review showed as already in the book, ticked here,
    // is a duplicate the operator chose to import again.
    for (const ImportRowPreview &preview : m_store.importPreviews()) {
        if (!preview.include) {
            m_chosenDuplicates.remove(preview.id);
            continue;
        }
        if (!includedBefore.contains(preview.id) && preview.classification == ImportRowClassification::duplicateLegacy
            && shownBefore.contains(QStringLiteral("duplicate"), Qt::CaseInsensitive))
            m_chosenDuplicates.insert(preview.id);
    }
    co_return;
}

// The review's [ IMPORT n CONTACTS ]; now and then the wizard closed while it runs.
QCoro::Task<void> DirectoryImportWalkStore::pressImport(WalkRandom &random, bool twice)
{
    QPointer<CsvImportWizardView> shown = wizard();
    if (!shown || shown->model().step() != CSVImportStep::preview)
        co_return;
    auto *forward = shown->findChild<QAbstractButton *>(QStringLiteral("forward"));
    if (!forward || !forward->isEnabled())
        co_return;
    auto press = std::make_shared<ImportPress>();
    press->what = QStringLiteral("the import of %1").arg(QFileInfo(m_file.path).fileName());
    press->step = step();
    press->ledgerFrom = ledger().answered.size();
    for (const ImportRowPreview &preview : m_store.importPreviews()) {
        if (!preview.include)
            continue;
        press->rowNames.append(preview.row.firstName);
        if (preview.classification == ImportRowClassification::duplicateLegacy && m_chosenDuplicates.contains(preview.id))
            ++m_chosenAgain[preview.row.firstName];
        press->namedBefore[preview.row.firstName] = contactsNamed(preview.row.firstName) + m_deletedByColleague.value(preview.row.firstName);
    }
    m_presses.push_back(press);
    // A choice holds for the press it went with; a review after it is ticked anew.
    m_chosenDuplicates.clear();
    if (twice)
        walkPressTwice(forward);
    else
        walkPress(forward);
    if (random.chance(20) && shown) {
        const bool running = m_store.importExecuting();
        const std::optional<ImportSummary> summary = m_store.importSummary();
        const std::optional<QString> error = m_store.importError();
        press->closedUnder = m_screens.escape();
        if (press->closedUnder) {
            press->closedRunning = running;
            press->summary = summary;
            press->error = error;
        }
    }
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<void> waiting = DirectoryWalkScreens::until([alive, shown] {
        return !*alive || !shown || shown->model().step() != CSVImportStep::execute;
    });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    QCoro::Task<void> running = DirectoryWalkScreens::until([alive, this] { return !*alive || !m_store.importExecuting(); });
    co_await std::move(running);
    if (!*alive)
        co_return;
    if (!press->closedUnder) {
        press->summary = m_store.importSummary();
        press->error = m_store.importError();
    }
    press->ledgerTo = ledger().answered.size();
    press->ended = true;
}

QCoro::Task<void> DirectoryImportWalkStore::pressBack()
{
    if (CsvImportWizardView *shown = wizard()) {
        if (auto *back = shown->findChild<QAbstractButton *>(QStringLiteral("back")); back && back->isVisibleTo(shown))
            walkPress(back);
    }
    co_return;
}

QCoro::Task<void> DirectoryImportWalkStore::closeWizard(WalkRandom &random)
{
    CsvImportWizardView *shown = wizard();
    if (!shown)
        co_return;
    if (random.chance(50)) {
        m_screens.escape();
    } else if (auto *close = shown->findChild<QAbstractButton *>(QStringLiteral("close"))) {
        walkPress(close);
    }
    DirectoryWalkScreens::look();
    co_return;
}

QCoro::Task<void> DirectoryImportWalkStore::reload()
{
    if (m_screens.pressBookRetry()) {
        const std::shared_ptr<bool> alive = m_alive;
        QCoro::Task<void> reading =
            DirectoryWalkScreens::until([alive, this] { return !*alive || !m_store.connectionsLoading(); });
        co_await std::move(reading);
        co_return;
    }
    QCoro::Task<void> reading = m_store.refreshContacts(true);
    co_await std::move(reading);
}

} // namespace orvo::test::directory_import_walk
