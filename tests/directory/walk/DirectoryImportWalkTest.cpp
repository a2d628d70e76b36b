// The Directory's CSV import in the seeded walk (see support/SeededWalk.h),
// pressed on the wizard the Directory opens in the console's shell: files
// written as spreadsheets write them (a byte-order mark, CRLF, quoted line
// breaks and commas, a stray quote, cells beyond the header, addresses the
// book holds, repeated in the file, a member's, none, not an address), chosen
// as the file panel hands them over, mapped, reviewed (rows ticked and
// unticked), imported (the button once or twice, the wizard closed while it
// runs), gone back from and imported again; a big file of people the book
// holds; under a colleague adding and removing contacts with the file's
// addresses, every network fault on the writes and the reads, the session's
// moves.
#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"
#include "directory/walk/DirectoryImportWalkFiles.h"
#include "directory/walk/DirectoryWalkScreens.h"

#include "support/SeededWalk.h"
#include "directory/LegacyContactsService.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/import/CsvImportReview.h"
#include "directory/views/import/CsvImportWizardView.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

namespace orvo::test {
namespace {

using directory_import_walk::FilePerson;
using directory_import_walk::looksLikeOneAddress;
using directory_import_walk::WrittenFile;
using directory_import_walk::writeImportFile;

QString importText(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

QString importRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

// One press of the import, judged once it has ended.
struct ImportPress
{
    QString what;
    int step = 0;
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    bool ended = false;
    // The rows it was to create (first names) and how many of each name the stand-in held.
    QStringList rowNames;
    std::map<QString, int> namedBefore;
    std::optional<ImportSummary> summary;
    std::optional<QString> error;
    // The wizard closed under the press: it is judged by what it showed then.
    bool closedUnder = false;
    bool closedRunning = false;
};

class DirectoryImportWalkStore final : public WalkStore
{
public:
    DirectoryImportWalkStore(DirectoryState &store, std::shared_ptr<localbackend::DirectoryStandIn> directory,
                             DirectoryWalkScreens &screens)
        : m_store(store)
        , m_directory(std::move(directory))
        , m_screens(screens)
    {
    }
    ~DirectoryImportWalkStore() override { *m_alive = false; }

    QString name() const override { return QStringLiteral("directory-import"); }

    void open() override
    {
        const QString tenant = uuidText(m_directory->tenant());
        for (const char *name : {"Ada", "Bo", "Cy"}) {
            m_directory->legacy.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                                   {"tenant_id", tenant},
                                                   {"first_name", QString::fromLatin1(name)},
                                                   {"last_name", "Walk"},
                                                   {"display_name", QString::fromLatin1(name) + QStringLiteral(" Walk")},
                                                   {"primary_email", QString::fromLatin1(name).toLower() + "@walk.test"},
                                                   {"is_vip", false}});
        }
        // A member of the network with an address a file may hold.
        m_directory->memberDetails.insert(QStringLiteral("6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41"),
                                          QJsonObject{{"member_id", "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41"},
                                                      {"display_name", "Mia Member"},
                                                      {"preferred_email", "mia@members.test"},
                                                      {"pending_active_upgrade", false},
                                                      {"tenant_is_vip", false},
                                                      {"social_consent", false}});
        // The people a big file lists, all in the book already.
        for (int i = 0; i < kBigFile; ++i) {
            m_directory->legacy.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                                   {"tenant_id", tenant},
                                                   {"first_name", QStringLiteral("Known%1").arg(i)},
                                                   {"last_name", "Person"},
                                                   {"display_name", QStringLiteral("Known%1 Person").arg(i)},
                                                   {"primary_email", QStringLiteral("known%1@book.test").arg(i)},
                                                   {"is_vip", false}});
        }
        ++m_directory->version;
        await(m_store.refreshContacts(true), kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto reviewing = [this] { return wizardAt(CSVImportStep::preview); };
        return {
            {QStringLiteral("import-file"), [this](WalkRandom &r) { return chooseFile(r, false); }, {}},
            {QStringLiteral("import-big-file"), [this](WalkRandom &r) { return chooseFile(r, true); },
             [this] { return m_bigFiles < 1; }},
            {QStringLiteral("tick"), [this](WalkRandom &r) { return tick(r); }, reviewing},
            {QStringLiteral("import-run"), [this](WalkRandom &r) { return pressImport(r, false); }, reviewing},
            {QStringLiteral("import-twice"), [this](WalkRandom &r) { return pressImport(r, true); }, reviewing},
            {QStringLiteral("back"), [this](WalkRandom &) { return pressBack(); },
             [this] { return wizard() && wizard()->model().canGoBack(); }},
            {QStringLiteral("continue"), [this](WalkRandom &) { return pressContinue(); },
             [this] { return wizardAt(CSVImportStep::mapping); }},
            {QStringLiteral("close-wizard"), [this](WalkRandom &r) { return closeWizard(r); },
             [this] { return wizard() != nullptr; }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_store.refreshContacts(true); }, {}},
            {QStringLiteral("leave-and-back"), [this](WalkRandom &) -> QCoro::Task<void> {
                 m_screens.leaveAndComeBack();
                 co_return;
             }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            // Another operator adds a contact by hand with an address of the file.
            {QStringLiteral("add-contact"), [this](WalkRandom &r) { return colleagueAdds(r); },
             [this] { return !m_file.people.isEmpty(); }},
            // Another operator deletes a contact of the book.
            {QStringLiteral("delete-contact"), [this](WalkRandom &r) { return colleagueDeletes(r); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        using L = LegacyContactsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("bulk-import"), rpc(L::kBulkCreateProcedure), true},
            {QStringLiteral("create"), rpc(L::kCreateProcedure), true, QByteArray("[]")},
            {QStringLiteral("import-check"), rpc(L::kCheckImportDuplicatesProcedure), false},
            {QStringLiteral("import-members"), rpc(L::kDetectOpportunitiesProcedure), false},
            {QStringLiteral("book-page"), rpc(DirectoryService::kPageProcedure), false},
        };
    }

    std::vector<WalkControl> controls() override { return m_screens.writeControls(); }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const std::shared_ptr<ImportPress> &press : m_presses) {
            if (press->ended)
                judgeImport(*press, checks);
        }
        m_presses.erase(std::remove_if(m_presses.begin(), m_presses.end(), [](const auto &p) { return p->ended; }),
                        m_presses.end());
        // Once: nobody of a file is made twice, unless the operator ticked
        // them again where the review showed them already in the book.
        for (const QString &name : std::as_const(m_importNames)) {
            const int made = contactsNamed(name);
            const int chosen = m_chosenAgain.value(name);
            checks.expect(WalkRule::once, made <= 1 + chosen,
                          QStringLiteral("%1 of the file was made %2 times (%3 chosen again)").arg(name).arg(made).arg(chosen));
        }
        m_screens.checkSteady(checks);
        heldReview(checks);
    }

    QCoro::Task<void> settle() override
    {
        if (CsvImportWizardView *shown = wizard(); shown && shown->model().step() != CSVImportStep::execute)
            shown->model().closeWizard();
        QCoro::Task<void> reading = m_store.refreshContacts(true);
        co_await std::move(reading);
    }

    bool busy() const override { return m_store.importExecuting() || m_store.importClassifying(); }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_store.importExecuting(), QStringLiteral("the import is still running"));
        checks.expect(WalkRule::settles, !m_store.connectionsError(),
                      QStringLiteral("the book says: ") + m_store.connectionsError().value_or(QString()));
        QSet<QString> shown;
        for (const LegacyContact &contact : m_store.legacyContacts())
            shown.insert(uuidText(contact.id).toLower());
        for (const QJsonObject &row : m_directory->legacy)
            checks.expect(WalkRule::settles, shown.contains(importText(row.value("id")).toLower()),
                          importText(row.value("first_name")) + QStringLiteral(" is not in the book"));
    }

private:
    static constexpr int kBigFile = 1200;

    CsvImportWizardView *wizard() { return m_screens.shown<CsvImportWizardView>(); }
    bool wizardAt(CSVImportStep step)
    {
        CsvImportWizardView *shown = wizard();
        return shown && shown->model().step() == step;
    }

    // The wizard shown, opened from the Contacts page's [ IMPORT ] when no sheet is up.
    CsvImportWizardView *openWizard()
    {
        if (CsvImportWizardView *shown = wizard())
            return shown;
        if (m_screens.shownSheet())
            return nullptr;
        m_screens.showPage(0);
        DirectoryModule *frame = m_screens.module();
        if (!frame || !frame->importButton() || !frame->importButton()->isVisibleTo(frame) || !frame->importButton()->isEnabled())
            return nullptr;
        frame->importButton()->click();
        return wizard();
    }

    // [ IMPORT ], then the file as the panel hands it to the wizard, then
    // [ CONTINUE ] once it is mapped: the review classifies.
    QCoro::Task<void> chooseFile(WalkRandom &random, bool big)
    {
        CsvImportWizardView *shown = openWizard();
        if (!shown)
            co_return;
        // The file step is the only one that takes a file: back to it first.
        while (shown->model().step() == CSVImportStep::preview || shown->model().step() == CSVImportStep::mapping)
            shown->model().goBack();
        if (shown->model().step() != CSVImportStep::fileSelect)
            co_return;
        if (big)
            ++m_bigFiles;
        ++m_serial;
        m_file = writeImportFile(random, big, m_folder.filePath(QStringLiteral("people-%1.csv").arg(m_serial)), m_serial, kBigFile);
        for (const FilePerson &person : std::as_const(m_file.people)) {
            if (!person.strayQuote && !big)
                m_importNames.append(person.first);
        }
        const std::shared_ptr<bool> alive = m_alive;
        QPointer<CsvImportWizardView> held(shown);
        QCoro::Task<void> reading = shown->model().readCsvFile(m_file.path);
        co_await std::move(reading);
        if (!*alive || !held || held->model().step() != CSVImportStep::mapping)
            co_return;
        QCoro::Task<void> continuing = pressContinue();
        co_await std::move(continuing);
    }

    QCoro::Task<void> pressContinue()
    {
        CsvImportWizardView *shown = wizard();
        if (!shown || shown->model().step() != CSVImportStep::mapping)
            co_return;
        auto *forward = shown->findChild<QAbstractButton *>(QStringLiteral("forward"));
        if (!forward || !forward->isEnabled())
            co_return;
        forward->click();
        const std::shared_ptr<bool> alive = m_alive;
        QCoro::Task<void> waiting = DirectoryWalkScreens::until([alive, this] { return !*alive || !m_store.importClassifying(); });
        co_await std::move(waiting);
    }

    // A row's box clicked on the review (the rows on screen), or Space on it.
    QCoro::Task<void> tick(WalkRandom &random)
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
            QTest::mouseClick(review->listView()->viewport(), Qt::LeftButton, {}, review->tickRect(row).center());
        } else {
            review->listView()->setFocus();
            review->listView()->setCurrentIndex(review->rowModel()->index(row));
            QTest::keyClick(review->listView(), Qt::Key_Space);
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
    QCoro::Task<void> pressImport(WalkRandom &random, bool twice)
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
        forward->click();
        if (twice && forward)
            forward->click();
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

    QCoro::Task<void> pressBack()
    {
        if (CsvImportWizardView *shown = wizard()) {
            if (auto *back = shown->findChild<QAbstractButton *>(QStringLiteral("back")); back && back->isVisibleTo(shown))
                back->click();
        }
        co_return;
    }

    QCoro::Task<void> closeWizard(WalkRandom &random)
    {
        CsvImportWizardView *shown = wizard();
        if (!shown)
            co_return;
        if (random.chance(50)) {
            m_screens.escape();
        } else if (auto *close = shown->findChild<QAbstractButton *>(QStringLiteral("close"))) {
            close->click();
        }
        DirectoryWalkScreens::look();
        co_return;
    }

    QCoro::Task<void> colleagueAdds(WalkRandom &random)
    {
        const FilePerson &person = m_file.people.at(random.below(int(m_file.people.size())));
        if (!looksLikeOneAddress(person.email))
            co_return;
        m_directory->legacy.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                               {"tenant_id", uuidText(m_directory->tenant())},
                                               {"first_name", "Hand"},
                                               {"last_name", "Made"},
                                               {"display_name", "Hand Made"},
                                               {"primary_email", person.email},
                                               {"is_vip", false}});
        ++m_directory->version;
        m_colleagueAddresses.insert(person.email.toLower());
        co_return;
    }

    QCoro::Task<void> colleagueDeletes(WalkRandom &random)
    {
        // One of the three everyone knows, or a hand-made one; never a big file's.
        QList<qsizetype> deletable;
        for (qsizetype i = 0; i < m_directory->legacy.size(); ++i) {
            if (!importText(m_directory->legacy[i].value("first_name")).startsWith(QLatin1String("Known")))
                deletable.append(i);
        }
        if (deletable.isEmpty())
            co_return;
        const qsizetype at = deletable.at(random.below(int(deletable.size())));
        m_colleagueAddresses.insert(importText(m_directory->legacy[at].value("primary_email")).toLower());
        // A person a file made may go too: the import's count and rows are
        // then judged with the colleague's deletion taken into account.
        ++m_deletedByColleague[importText(m_directory->legacy[at].value("first_name"))];
        m_directory->legacy.removeAt(at);
        ++m_directory->version;
        co_return;
    }

    // The review as it is on screen: every person of the file is a row of
    // their own with their cells as written, or the review names the lines
    // they were read into; a row offered as new is a person of the file who
    // is new; and when no row could be classified, the review says so.
    void heldReview(WalkChecks &checks)
    {
        CsvImportWizardView *shown = wizard();
        if (!shown || shown->model().step() != CSVImportStep::preview || m_store.importClassifying())
            return;
        const QList<ImportRowPreview> &previews = m_store.importPreviews();
        const QStringList texts = shownTexts(*shown);
        if (previews.isEmpty() && !m_file.people.isEmpty()) {
            const bool says = std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) {
                return text.contains(QStringLiteral("could not")) || text.contains(QStringLiteral("Try again"));
            });
            checks.expect(WalkRule::shownIsTrue, says,
                          QStringLiteral("the review of %1 people shows no row and says nothing of why").arg(m_file.people.size()));
            return;
        }
        QHash<QString, const ImportRowPreview *> byName;
        for (const ImportRowPreview &preview : previews)
            byName.insert(preview.row.firstName, &preview);
        for (const FilePerson &person : std::as_const(m_file.people)) {
            const ImportRowPreview *row = byName.value(person.first);
            if (row) {
                const QString email = row->row.fields.primaryEmail.value_or(QString());
                checks.expect(WalkRule::shownIsTrue, email == person.email.trimmed() || row->classification == ImportRowClassification::invalid,
                              QStringLiteral("%1 of line %2 is reviewed with the e-mail \"%3\", the file's is \"%4\"")
                                  .arg(person.first)
                                  .arg(person.line)
                                  .arg(email, person.email));
                continue;
            }
            // Not a row of their own: the review names their line.
            const bool named = std::any_of(texts.cbegin(), texts.cend(), [&](const QString &text) {
                return text.contains(QStringLiteral("line %1").arg(person.line)) || text.contains(QStringLiteral("lines "));
            });
            checks.expect(WalkRule::nothingLost, named,
                          QStringLiteral("%1 of line %2 is not in the review, and the review does not say why").arg(person.first).arg(person.line));
        }
        for (const ImportRowPreview &preview : previews) {
            if (preview.classification != ImportRowClassification::newLegacy)
                continue;
            const QString email = preview.row.fields.primaryEmail.value_or(QString());
            if (email.isEmpty())
                continue;
            checks.expect(WalkRule::shownIsTrue, looksLikeOneAddress(email),
                          QStringLiteral("%1 is offered as new with the e-mail \"%2\", which is not one address")
                              .arg(preview.row.firstName.left(40), email.left(80)));
            if (m_colleagueAddresses.contains(email.toLower()))
                continue;
            checks.expect(WalkRule::shownIsTrue, !bookHoldsAddress(email),
                          QStringLiteral("%1 is offered as new, and the book holds a contact with %2").arg(preview.row.firstName, email));
        }
    }

    // What the wizard says: its labels and the review's rows as they read aloud.
    QStringList shownTexts(QWidget &root)
    {
        DirectoryWalkScreens::look();
        QStringList texts;
        for (QLabel *label : root.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&root) && !label->text().isEmpty())
                texts.append(label->text());
        }
        if (auto *view = qobject_cast<CsvImportWizardView *>(&root); view && view->reviewPage()) {
            CsvImportReviewModel *rows = view->reviewPage()->rowModel();
            for (int row = 0; row < rows->rowCount(); ++row)
                texts.append(rows->index(row).data(Qt::AccessibleTextRole).toString());
        }
        return texts;
    }

    bool bookHoldsAddress(const QString &email) const
    {
        return std::any_of(m_directory->legacy.cbegin(), m_directory->legacy.cend(), [&](const QJsonObject &row) {
            return importText(row.value("primary_email")).compare(email, Qt::CaseInsensitive) == 0;
        });
    }

    int contactsNamed(const QString &first) const
    {
        return int(std::count_if(m_directory->legacy.cbegin(), m_directory->legacy.cend(),
                                 [&](const QJsonObject &row) { return importText(row.value("first_name")).trimmed() == first.trimmed(); }));
    }
    const QJsonObject *contactNamed(const QString &first) const
    {
        for (const QJsonObject &row : m_directory->legacy) {
            if (importText(row.value("first_name")) == first)
                return &row;
        }
        return nullptr;
    }

    static bool unclearText(const std::optional<QString> &error)
    {
        return error && (error->contains(QStringLiteral("may have")) || error->contains(QStringLiteral("lost")));
    }

    void judgeImport(const ImportPress &press, WalkChecks &checks)
    {
        const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
        if (press.closedUnder && press.closedRunning) {
            // It closed before it could show an outcome: the run ended unseen.
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" closed under it while it ran, its outcome unseen"));
            return;
        }
        const bool unclear = unclearText(press.error);
        std::vector<QJsonObject> sent;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.status < 200 || a.status >= 300)
                continue;
            if (a.path == importRpcPath(LegacyContactsService::kBulkCreateProcedure)) {
                for (const QJsonValue &row : a.body.value("p_rows").toArray())
                    sent.push_back(row.toObject());
            } else if (a.path == importRpcPath(LegacyContactsService::kCreateProcedure)) {
                QJsonObject row;
                for (auto it = a.body.begin(); it != a.body.end(); ++it)
                    row.insert(it.key().mid(2), it.value());
                sent.push_back(row);
            }
        }
        int made = 0;
        for (const QString &name : press.rowNames)
            made += contactsNamed(name) + m_deletedByColleague.value(name) - press.namedBefore.at(name);
        if (press.summary && !unclear)
            checks.expect(WalkRule::shownIsTrue, press.summary->importedCount == made,
                          QStringLiteral("%1 shown as %2 imported, and made %3").arg(what).arg(press.summary->importedCount).arg(made));
        if (press.summary && !unclear && press.summary->failedCount == 0) {
            for (const QJsonObject &row : sent) {
                const QJsonObject *kept = contactNamed(importText(row.value("first_name")));
                if (!kept && m_deletedByColleague.value(importText(row.value("first_name"))) > 0)
                    continue;
                if (!kept) {
                    checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown imported, and ")
                                    + importText(row.value("first_name")) + QStringLiteral(" is not on the stand-in"));
                    continue;
                }
                for (auto it = row.begin(); it != row.end(); ++it)
                    checks.expect(WalkRule::shownIsTrue, kept->value(it.key()) == it.value(),
                                  QStringLiteral("%1 shown imported, and %2's %3 is \"%4\", not \"%5\" as sent")
                                      .arg(what, importText(row.value("first_name")), it.key(),
                                           kept->value(it.key()).toVariant().toString(), it.value().toVariant().toString()));
            }
        }
        if (!press.summary && press.error && !unclear)
            checks.expect(WalkRule::shownIsTrue, made == 0,
                          QStringLiteral("%1 made %2 contacts, and was shown not made: %3").arg(what).arg(made).arg(*press.error));
    }

    DirectoryState &m_store;
    std::shared_ptr<localbackend::DirectoryStandIn> m_directory;
    DirectoryWalkScreens &m_screens;
    QTemporaryDir m_folder;
    WrittenFile m_file;
    int m_bigFiles = 0;
    int m_serial = 0;
    QStringList m_importNames;
    QSet<QString> m_colleagueAddresses;
    // How many people of each first name a colleague deleted.
    QHash<QString, int> m_deletedByColleague;
    std::vector<std::shared_ptr<ImportPress>> m_presses;
    // Rows shown as already in the book that the operator ticked (by row id),
    // and how many times each first name was imported again so.
    QSet<QUuid> m_chosenDuplicates;
    QHash<QString, int> m_chosenAgain;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class DirectoryImportWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.directory-import";
        DirectoryStateTest::SetUp();
        screens = std::make_unique<DirectoryWalkScreens>(*session);
    }
    void TearDown() override
    {
        screens.reset();
        DirectoryStateTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    std::unique_ptr<DirectoryWalkScreens> screens;
};

class DirectoryImportWalkTest : public DirectoryImportWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(DirectoryImportWalkTest, HoldsTheSevenRules)
{
    DirectoryImportWalkStore walked(*store, directory, *screens);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DirectoryImport, DirectoryImportWalkTest, ::testing::ValuesIn(walkSeeds(16)));

// Faults the walk found, each replayed from its trace.
struct FoundImportTrace
{
    const char *name;
    const char *trace;
};

class DirectoryImportWalkTraceTest : public DirectoryImportWalkFixture, public ::testing::WithParamInterface<FoundImportTrace>
{
};

TEST_P(DirectoryImportWalkTraceTest, Holds)
{
    DirectoryImportWalkStore walked(*store, directory, *screens);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const FoundImportTrace kFoundImportTraces[] = {
    // A quote closed two rows later read three people as one, Bea's address
    // holding the next rows; Cai and Dov were never shown.
    {"AStrayQuoteLosesNobody", "seed 28: op:import-file"},
    {"AStrayQuoteInANameLosesNobody", "seed 73: op:import-file"},
    // "not-an-email" was offered as a new contact's address.
    {"AnAddressThatIsNoneIsInvalid", "seed 22: op:leave-and-back; op:import-file"},
    // 1,200 people the book holds: the one check's answer stopped at 1,000
    // rows and 200 of them were offered as new.
    {"TheChecksAreAskedInPartsUnderTheCap", "seed 1: net:LostThenCheckFails@create; op:leave-and-back; op:import-big-file"},
    // The check failed: the review showed an empty file and said nothing.
    {"AFailedCheckIsSaidWithAWayToAskAgain",
     "seed 19: colleague:delete-contact; op:reload; net:ReadFails@import-check; op:reload; op:reload; session:recovering; "
     "inside:delete-contact@bulk-import; net:SaysNo@create; keychain:refusing; op:import-big-file"},
    // The review's IMPORT stayed on as the workspace turned read-only, and said nothing of why it was off.
    {"TheImportFollowsTheAccessWhileOpen",
     "seed 29: op:reload; op:import-file; inside:add-contact@bulk-import; session:readOnly"},
    {"TheImportSaysWhyItIsOff", "seed 24: net:Late@import-check; op:import-file; session:readOnly"},
    // The session recovered while the import ran: the wizard stayed on "IMPORTING..." for good.
    {"ARecoveryWhileTheImportRunsEndsOnTheSummary",
     "seed 43: colleague:delete-contact; colleague:delete-contact; net:GateRecovering@bulk-import; keychain:failsOnce; "
     "net:AppliedThenTimedOut@create; colleague:delete-contact; op:leave-and-back; op:import-file; "
     "inside:delete-contact@book-page; op:import-run; op:import-big-file; op:import-file; colleague:add-contact; "
     "op:leave-and-back; session:back; op:leave-and-back; colleague:add-contact; keychain:failsOnce; op:leave-and-back; "
     "op:import-big-file; op:import-big-file; colleague:delete-contact; op:import-file; net:ServerErrorNotApplied@create"},
    // The import's answer was lost and its rows could not be checked again:
    // [ BACK ] led to a review offering the rows it had sent as new, ready
    // to be ticked and sent a second time (seed 1240 of a longer walk).
    {"AnUncheckedUnclearImportOffersNoRowAsNew",
     "seed 1: op:import-file; net:AppliedThenDropped@bulk-import; net:ReadFails@import-check; op:import-run; op:back"},
    // The wizard's close button closed it while the import ran (its check
    // of an unclear answer held): the import ended unseen, and the next
    // file's sentence was taken for its outcome (seed 3144 of a longer walk).
    {"TheWizardStaysWhileTheImportRuns",
     "seed 3144: net:ServerErrorNotApplied@bulk-import; colleague:delete-contact; "
     "colleague:delete-contact; op:import-file; op:import-twice; held:add-contact@book-page; op:reload; "
     "op:import-big-file; held:add-contact@import-members; net:ReadFails@import-check; op:leave-and-back; "
     "net:AppliedThenDropped@bulk-import; op:leave-and-back; op:back; stale:reload@import-big-file; "
     "op:back; held:delete-contact@create; held:add-contact@create; op:continue; op:import-file; "
     "stale:reload@tick; net:Late@import-members; op:leave-and-back; op:leave-and-back; op:import-twice; "
     "net:ReadFails@import-check; colleague:add-contact; op:close-wizard; colleague:delete-contact; "
     "op:reload; op:reload; op:reload; op:leave-and-back; stale:reload@import-file"},
    // An unclear import whose check found its rows made: [ BACK ] showed them
    // as already in the book and unticked; the operator ticked one and
    // imported it again on purpose, which the judge took for a row made twice.
    {"ADuplicateTickedOnPurposeIsImportedAgain",
     "seed 4022: net:AppliedThenDropped@bulk-import; op:import-file; op:leave-and-back; op:leave-and-back; "
     "op:import-file; op:import-run; op:back; op:tick; op:import-twice"},
};

INSTANTIATE_TEST_SUITE_P(DirectoryImport, DirectoryImportWalkTraceTest, ::testing::ValuesIn(kFoundImportTraces),
                         [](const ::testing::TestParamInfo<FoundImportTrace> &traced) { return std::string(traced.param.name); });

} // namespace
} // namespace orvo::test
