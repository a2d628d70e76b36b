#pragma once

// The Directory's CSV import in the seeded walk (see support/SeededWalk.h),
// pressed on the wizard the Directory opens in the console's shell: files
// written as spreadsheets write them (a byte-order mark, CRLF, quoted line
// breaks and commas, a stray quote, cells beyond the header, addresses the
// book holds, repeated in the file, a member's, none, not an address), picked
// on the file panel [ CHOOSE FILE ] opens, mapped, reviewed (rows ticked and
// unticked), imported (the button once or twice, the wizard closed while it
// runs), gone back from and imported again; a big file of people the book
// holds; under a colleague adding and removing contacts with the file's
// addresses, every network fault on the writes and the reads, the session's
// moves.
//
// The walk's store: its presses on the wizard (DirectoryImportWalkPresses.cpp),
// and what it sets up, holds and judges (DirectoryImportWalkStore.cpp).
#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"
#include "directory/walk/DirectoryImportWalkFiles.h"
#include "directory/walk/DirectoryWalkScreens.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkFilePanel.h"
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

namespace orvo::test::directory_import_walk {

inline QString importText(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

inline QString importRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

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

// The walk's store over the wizard the Contacts page opens.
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
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes the records, a newer read
    // answered first: the held answer must not put the older rows back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
    }
    // An import whose answer was lost, its review ticked anew (the rows it
    // may have made are left out) and run again: each person of the file is
    // made once at most.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("import-reticked"),
                 [this](WalkRandom &r) -> QCoro::Task<void> {
                     QCoro::Task<void> ticking = tick(r);
                     co_await std::move(ticking);
                     QCoro::Task<void> pressing = pressImport(r, false);
                     co_await std::move(pressing);
                 },
                 [this] {
                     const std::optional<QString> error = m_store.importError();
                     return wizardAt(CSVImportStep::preview) && error && error->contains(QStringLiteral("may have been saved"));
                 },
                 false, WalkColleagueRole::change, QStringLiteral("import-run"), QStringLiteral("bulk-import")}};
    }
    // The review's IMPORT sends at once; its end may be unclear.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("import-run"), QStringLiteral("bulk-import")}};
    }

    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override;
    std::vector<WalkControl> controls() override { return m_screens.writeControls(); }

    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override { return m_store.importExecuting() || m_store.importClassifying(); }
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    static constexpr int kBigFile = 1200;

    CsvImportWizardView *wizard() { return m_screens.shown<CsvImportWizardView>(); }
    bool wizardAt(CSVImportStep step)
    {
        CsvImportWizardView *shown = wizard();
        return shown && shown->model().step() == step;
    }

    CsvImportWizardView *openWizard();
    QCoro::Task<void> chooseFile(WalkRandom &random, bool big);
    QCoro::Task<void> pressContinue();
    QCoro::Task<void> tick(WalkRandom &random);
    QCoro::Task<void> pressImport(WalkRandom &random, bool twice);
    QCoro::Task<void> pressBack();
    // The book read again: the retry a failed read shows, pressed; with
    // none up, the store's own read (no screen rereads the book on demand).
    QCoro::Task<void> reload();
    QCoro::Task<void> closeWizard(WalkRandom &random);
    QCoro::Task<void> colleagueAdds(WalkRandom &random);
    // Inside an import: a contact of the colleague's equal to a row it sends.
    QCoro::Task<void> colleagueAddsEqual(WalkRandom &random);
    // Inside an import: a page of the book and one more, before its check reads the book.
    QCoro::Task<void> colleagueFillsBook();
    QCoro::Task<void> colleagueDeletes(WalkRandom &random);
    void heldReview(WalkChecks &checks);
    QStringList shownTexts(QWidget &root);
    bool bookHoldsAddress(const QString &email) const;
    int contactsNamed(const QString &first) const;
    const QJsonObject *contactNamed(const QString &first) const;

    static bool unclearText(const std::optional<QString> &error)
    {
        return error && (error->contains(QStringLiteral("may have")) || error->contains(QStringLiteral("lost")));
    }

    void judgeImport(const ImportPress &press, WalkChecks &checks);

    DirectoryState &m_store;
    std::shared_ptr<localbackend::DirectoryStandIn> m_directory;
    DirectoryWalkScreens &m_screens;
    QTemporaryDir m_folder;
    WrittenFile m_file;
    int m_bigFiles = 0;
    int m_serial = 0;
    QStringList m_importNames;
    QSet<QString> m_colleagueAddresses;
    // The colleague's contacts equal to a row of a file, never the import's.
    QSet<QString> m_colleagueEqual;
    // Contacts the colleague filled the book with so far.
    int m_fillers = 0;
    // How many people of each first name a colleague deleted.
    QHash<QString, int> m_deletedByColleague;
    std::vector<std::shared_ptr<ImportPress>> m_presses;
    // Rows shown as already in the book that the operator ticked (by row id),
    // and how many times each first name was imported again so.
    QSet<QUuid> m_chosenDuplicates;
    QHash<QString, int> m_chosenAgain;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test::directory_import_walk
