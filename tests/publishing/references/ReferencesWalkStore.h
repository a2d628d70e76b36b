// The references walk's store (see ReferencesWalkTest.cpp): the operator's
// changes pressed on the collection's screen (ReferencesWalkScreen.h), the
// colleague's straight into the stand-in (ReferencesWalkHeld.h), and what is
// checked after each step and once the walk settles.
#pragma once

#include "MoodboardFixture.h"
#include "ReferencesWalkHeld.h"
#include "ReferencesWalkScreen.h"

#include "support/SeededWalk.h"
#include "design/kit/ActionText.h"
#include "editorial/EditorialJournal.h"
#include "publishing/references/EditorialAssetJournal.h"

#include <QNetworkReply>
#include <QJsonDocument>

namespace orvo::test::references_walk {

const QString kWalkAssetFunction = QStringLiteral("/functions/v1/orvo-asset-files/");

// What one change showed once it ended.
struct ReferencePress
{
    QString what;
    std::function<bool()> holds; // the stand-in holds the change
    ShownOutcome shown;
    // One of its own writes was answered as made (an earlier change of the
    // same record may hold what this one would have done).
    bool applied = false;
};

class ReferencesWalkStore final : public WalkStore
{
public:
    ReferencesWalkStore(EditorialMoodboardState &state, std::shared_ptr<localbackend::AssetFilesStandIn> assets,
                        QString story, std::function<void()> open, std::function<QString(int)> file,
                        InMemoryKeychainStore &keychain, EditorialAssetContext bound, StandIn &standIn)
        : m_state(state)
        , m_held(std::move(assets), std::move(story))
        , m_open(std::move(open))
        , m_file(std::move(file))
        , m_keychain(keychain)
        , m_bound(bound)
        , m_screen(state, state.service().network(), keychain)
        , m_standIn(standIn)
    {
    }

    QString name() const override { return QStringLiteral("references"); }
    // The collection's unfinished change, kept in the editorial journal.
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::saysNo});
        out.push_back({QStringLiteral("keychain:foreign"),
                       QStringLiteral("a kept copy of another Story is the walk's own action (copy-of-another-story), "
                                      "read as the collection is bound anew")});
        // A change whose end is unclear is kept under its operation id, and
        // every other change is off until it is continued as kept or
        // discarded.
        out.push_back({QStringLiteral("changed"),
                       QStringLiteral("a change left unclear is kept as sent and turns every other change off until it "
                                      "is continued or discarded: no retry goes with other input")});
        // The asset function answers a Story's whole collection at once.
        out.push_back({QStringLiteral("pastCap"),
                       QStringLiteral("a lost change's check reads the Story's whole collection in one answer of the "
                                      "asset function and sends a create again under its operation id: no list with a "
                                      "cap")});
        return out;
    }

    void open() override
    {
        m_open();
        m_screen.show();
    }
    // The Story's sheet opened, its collection read held, then closed (or
    // signed out of) before the read lands (ReferencesWalkFolders.cpp).
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("open-story"), QStringLiteral("collection-read"), QStringLiteral("close-story")},
                {QStringLiteral("open-story"), QStringLiteral("collection-read"), QStringLiteral("session:signOut")}};
    }
    // A new folder's name typed key by key while the session ends or the
    // operator signs out: back from a sign-in, its editor holds it
    // (ReferencesWalkFolders.cpp).
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }
    QWidget *screen() override { return m_screen.view(); }

    std::vector<WalkAction> operatorActions() override
    {
        const auto idle = [this] { return !m_state.busy(); };
        std::vector<WalkAction> actions{
            {QStringLiteral("attach"), [this](WalkRandom &r) { return attach(r); }, idle},
            {QStringLiteral("detach"), [this](WalkRandom &r) { return detach(r); },
             [this, idle] { return idle() && !m_state.activeReferences().isEmpty(); }},
            {QStringLiteral("recover"), [this](WalkRandom &r) { return recover(r); },
             [this, idle] { return idle() && !m_state.recentlyDeleted().isEmpty(); }},
            {QStringLiteral("new-folder"), [this](WalkRandom &r) { return newFolder(r); }, idle},
            {QStringLiteral("rename-folder"), [this](WalkRandom &r) { return renameFolder(r); },
             [this, idle] { return idle() && !m_state.folders().isEmpty(); }},
            {QStringLiteral("delete-folder"), [this](WalkRandom &r) { return deleteFolder(r); },
             [this, idle] { return idle() && !m_state.folders().isEmpty(); }},
            {QStringLiteral("move"), [this](WalkRandom &r) { return move(r); },
             [this, idle] { return idle() && !m_state.activeReferences().isEmpty(); }},
            {QStringLiteral("continue"),
             [this](WalkRandom &) {
                 m_screen.leaveSheets();
                 return pressed(m_screen.pressStatus(QStringLiteral("continuePending")));
             },
             [this, idle] { return idle() && m_state.pending().has_value(); }},
            // The collection has no reload of its own: the Story sheet
            // (EditorialStorySheetView) reads it as it opens, and this walk
            // shows the collection's view alone.
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
            // This computer holds, under this Story's key, a kept change that
            // names another Story (an older console's, or a copy moved by
            // hand); the operator comes back to the Story. The way back is
            // the Story sheet's (EditorialStorySheetView binds the collection
            // anew), which this walk does not show.
            {QStringLiteral("copy-of-another-story"), [this](WalkRandom &r) { return copyOfAnotherStory(r); },
             [this, idle] { return idle() && !m_state.pending(); }},
            // The Story's sheet opened (its references bound anew and read)
            // and closed while its read is out (most steps want the
            // collection there): the binding ends with it.
            {QStringLiteral("open-story"), [this](WalkRandom &) { return openStory(); }, idle},
            {QStringLiteral("close-story"), [this](WalkRandom &) { return closeStory(); },
             [this] { return m_state.context() && m_state.phase() == EditorialMoodboardState::Phase::loading; }},
            {QStringLiteral("discard-kept"),
             [this](WalkRandom &) {
                 m_screen.leaveSheets();
                 return pressed(m_screen.discardKept());
             },
             [this, idle] {
                 return idle() && (m_state.unreadableJournal() || (m_state.pending() && !m_state.pending()->upload));
             }},
        };
        // Each leaves the sheets open first: a first draft goes with them.
        for (WalkAction &action : actions) {
            action.run = [this, run = std::move(action.run)](WalkRandom &r) {
                m_draft.reset();
                return run(r);
            };
        }
        return actions;
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("new-folder"), [this](WalkRandom &r) { return colleagueFolder(r, false); }, {}},
            // Inside a create: a folder of the name it sends, the colleague's own.
            {QStringLiteral("new-folder-equal"), [this](WalkRandom &r) { return colleagueFolder(r, false, true); }, {}, false,
             WalkColleagueRole::makesEqual, QStringLiteral("new-folder"), QStringLiteral("organise")},
            // (A folder of the collection a create's check reads, renamed.)
            {QStringLiteral("rename-folder"), [this](WalkRandom &r) { return colleagueFolder(r, true); },
             [this] { return !rows("folders").isEmpty(); }, false, WalkColleagueRole::changesChecked,
             QStringLiteral("new-folder"), QStringLiteral("organise")},
            {QStringLiteral("delete-folder"), [this](WalkRandom &r) { return colleagueDeletesFolder(r); },
             [this] { return !rows("folders").isEmpty(); }, false, WalkColleagueRole::deletes,
             QStringLiteral("rename-folder"), QStringLiteral("organise")},
        };
    }

    // A folder made or an item attached under a lost answer, its check often
    // unable to read: a change not made is never shown made.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("new-folder"), QStringLiteral("organise")}, {QStringLiteral("attach"), QStringLiteral("upload")}};
    }
    // The collection read held while a colleague changes a folder, a newer
    // read answered first: the held answer must not put the older one back.
    bool drawsNewerReads() const override { return true; }

    std::vector<WalkRequest> requests() override
    {
        const auto post = [](const QString &under) {
            return localbackend::RequestMatch::prefix(kWalkAssetFunction + under, QStringLiteral("POST"));
        };
        return {
            // The function answers a receipt or an error status: no "no" in a 200.
            {QStringLiteral("organise"), post(QStringLiteral("organisation")), true},
            {QStringLiteral("action"), post(QStringLiteral("actions")), true},
            {QStringLiteral("prepare"), post(QStringLiteral("prepare")), true},
            {QStringLiteral("upload"), post(QStringLiteral("operations/")), true},
            {QStringLiteral("collection-read"), localbackend::RequestMatch::prefix(kWalkAssetFunction + QStringLiteral("stories/"), QStringLiteral("GET")), false},
            {QStringLiteral("operation-read"), localbackend::RequestMatch::prefix(kWalkAssetFunction + QStringLiteral("operations/"), QStringLiteral("GET")), false},
        };
    }

    // The screen's controls that start a change, pressed while writes are
    // blocked: each must send nothing.
    std::vector<WalkControl> controls() override
    {
        const auto editable = [this] { return m_state.canEdit(); };
        const auto reason = [this] { return m_state.writeRefusal().value_or(QString()); };
        std::vector<WalkControl> out{
            {QStringLiteral("add reference"), editable, reason,
             [this]() -> QCoro::Task<void> { return pressed(m_screen.pressAdd(m_file(++m_attached))); }},
            {QStringLiteral("new folder"), editable, reason,
             [this]() -> QCoro::Task<void> {
                 const bool saved = m_screen.pickHeader(QStringLiteral("newFolder"))
                                    && m_screen.typeFolderName(QStringLiteral("Kept back"))
                                    && m_screen.pressInFolderEditor(QStringLiteral("saveFolder"));
                 return pressed(saved);
             }},
        };
        if (!m_state.folders().isEmpty()) {
            const QUuid folder = m_state.folders().first().id;
            out.push_back({QStringLiteral("rename folder"), editable, reason, [this, folder]() -> QCoro::Task<void> {
                               const bool saved = m_screen.toMainCollection()
                                                  && m_screen.pickFromTile(m_screen.folderTile(folder),
                                                                           QStringLiteral("Rename folder\u2026"))
                                                  && m_screen.typeFolderName(QStringLiteral("Kept back"))
                                                  && m_screen.pressInFolderEditor(QStringLiteral("saveFolder"));
                               return pressed(saved);
                           }});
            out.push_back({QStringLiteral("delete folder"), editable, reason, [this, folder]() -> QCoro::Task<void> {
                               const bool deleted = m_screen.toMainCollection()
                                                    && m_screen.pickFromTile(m_screen.folderTile(folder),
                                                                             QStringLiteral("Delete folder\u2026"))
                                                    && m_screen.confirmDeletion();
                               return pressed(deleted);
                           }});
        }
        if (!m_state.activeReferences().isEmpty()) {
            const EditorialAssetReference reference = m_state.activeReferences().first();
            out.push_back({QStringLiteral("detach"), editable, reason, [this, reference]() -> QCoro::Task<void> {
                               const bool detached = m_screen.toCollectionOf(reference.folderId)
                                                     && m_screen.clickPart(m_screen.referenceTile(reference.id),
                                                                           EditorialReferenceGrid::Part::remove)
                                                     && m_screen.confirmDeletion();
                               return pressed(detached);
                           }});
            out.push_back({QStringLiteral("move"), editable, reason, [this, reference]() -> QCoro::Task<void> {
                               const QString target = reference.folderId || m_state.folders().isEmpty()
                                                          ? QStringLiteral("Main collection")
                                                          : plainActionText(m_state.folders().first().name);
                               const bool moved = m_screen.toCollectionOf(reference.folderId)
                                                  && m_screen.pickFromTile(m_screen.referenceTile(reference.id), target,
                                                                           QStringLiteral("Move to"));
                               return pressed(moved);
                           }});
        }
        if (!m_state.recentlyDeleted().isEmpty()) {
            const QUuid reference = m_state.recentlyDeleted().first().id;
            out.push_back({QStringLiteral("restore"), editable, reason, [this, reference]() -> QCoro::Task<void> {
                               return pressed(m_screen.toRecentlyDeleted() && m_screen.pressRestore(reference));
                           }});
        }
        if (m_state.pending()) {
            // The kept change's "[ CONTINUE ]" and an upload's "[ CANCEL ]"
            // follow the guard, not the collection's business.
            const auto acting = [this] { return m_state.writable() && !m_state.writeRefusal(); };
            out.push_back({QStringLiteral("continue"), acting, reason, [this]() -> QCoro::Task<void> {
                               return pressed(m_screen.pressStatus(QStringLiteral("continuePending")));
                           }});
            if (m_state.pending()->upload)
                out.push_back({QStringLiteral("cancel upload"), acting, reason, [this]() -> QCoro::Task<void> {
                                   return pressed(m_screen.pressStatus(QStringLiteral("cancelUpload")));
                               }});
        }
        return out;
    }

    // A reload asked for while one runs goes after it, so not before that
    // one's answer, held at the stand-in, is let go; without a Story bound
    // the collection reads nothing.
    bool readUnderWay() override
    {
        return !m_reloadReturned || (m_reloadJoined && m_state.context() && !collectionReadsHeld());
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        // The collection's kept change is this Story's, for this operator in
        // this workspace: another's is no change it can continue.
        if (const std::optional<EditorialAssetPending> &pending = m_state.pending())
            checks.expect(WalkRule::shownIsTrue, pending->context == m_bound,
                          QStringLiteral("the collection says \"%1\" over a kept change of another Story")
                              .arg(m_state.notice().value_or(QString())));
        for (const ReferencePress &press : m_ended) {
            const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
            if (press.shown.kind == ShownOutcome::Kind::success)
                checks.expect(WalkRule::shownIsTrue, press.holds(), press.what + QStringLiteral(" shown done, and not on the stand-in"));
            else if (press.shown.kind == ShownOutcome::Kind::failure)
                checks.expect(WalkRule::shownIsTrue, !press.applied, press.what + QStringLiteral(" applied, and shown ") + shown);
        }
        m_ended.clear();
        // Once: every folder the operator named is there at most once, and
        // no more references than files attached.
        for (const QString &name : m_folderNames) {
            int count = 0;
            for (const QJsonValue &folder : rows("folders"))
                count += folder.toObject().value("name").toString().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("the folder \"%1\" is there %2 times").arg(name).arg(count));
        }
        checks.expect(WalkRule::once, rows("references").size() <= m_attached,
                      QStringLiteral("%1 references for %2 files attached").arg(rows("references").size()).arg(m_attached));
        checkDraft(checks);
    }

    QCoro::Task<void> settle() override
    {
        // The sheets an earlier step left open go first, as the operator
        // closes them to reach the collection.
        m_screen.leaveSheets();
        // A sign-in that had to be made again closed the collection: the
        // Story sheet opens it again.
        if (m_state.phase() != EditorialMoodboardState::Phase::loaded)
            m_open();
        if (m_state.pending()) {
            QCoro::Task<void> continuing = pressed(m_screen.pressStatus(QStringLiteral("continuePending")));
            co_await std::move(continuing);
        }
        // A saved copy that does not read is offered for discarding: the operator does.
        if (m_state.unreadableJournal()) {
            QCoro::Task<void> discarding = pressed(m_screen.discardKept());
            co_await std::move(discarding);
        }
        // No reload on the collection's screen (see "reload").
        QCoro::Task<void> reading = m_state.refresh();
        co_await std::move(reading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_state.busy(), QStringLiteral("the collection is still busy"));
        checks.expect(WalkRule::settles, !m_state.pending(), QStringLiteral("a kept change is still pending"));
        checks.expect(WalkRule::settles, !m_state.unreadableJournal(),
                      QStringLiteral("a saved copy that does not read is still there after its discard"));
        QStringList shownFolders;
        for (const EditorialAssetFolder &folder : m_state.folders())
            shownFolders.append(folder.name);
        QStringList heldFolders;
        for (const QJsonValue &folder : rows("folders"))
            heldFolders.append(folder.toObject().value("name").toString());
        shownFolders.sort();
        heldFolders.sort();
        checks.expect(WalkRule::settles, shownFolders == heldFolders,
                      QStringLiteral("the folders shown (%1) are not the stand-in's (%2)")
                          .arg(shownFolders.join(u','), heldFolders.join(u',')));
        int active = 0;
        for (const QJsonValue &reference : rows("references"))
            active += reference.toObject().contains("detached_at") ? 0 : 1;
        checks.expect(WalkRule::settles, m_state.activeReferences().size() == active,
                      QStringLiteral("%1 references shown, the stand-in holds %2").arg(m_state.activeReferences().size()).arg(active));
    }

    QCoro::Task<void> reload()
    {
        m_reloadReturned = false;
        QCoro::Task<void> reading = m_state.refresh();
        // Back at once: it joined the reload running (or none is bound).
        m_reloadJoined = reading.isReady();
        co_await std::move(reading);
        m_reloadReturned = true;
    }
    // Every collection read out is one the stand-in holds.
    bool collectionReadsHeld() const
    {
        const localbackend::RequestMatch read =
            localbackend::RequestMatch::prefix(kWalkAssetFunction + QStringLiteral("stories/"), QStringLiteral("GET"));
        qsizetype out = 0;
        for (QNetworkReply *reply : m_state.service().network()->findChildren<QNetworkReply *>()) {
            if (reply->isRunning() && reply->operation() == QNetworkAccessManager::GetOperation
                && localbackend::pathHasPrefix(reply->url().path(), read.path))
                ++out;
        }
        const QList<localbackend::HttpRequest> held = m_standIn.suspendedRequests();
        return out > 0 && std::count_if(held.cbegin(), held.cend(), [&](const auto &r) { return read.matches(r); }) >= out;
    }

private:
    QJsonArray rows(const char *key) const { return m_held.rows(key); }
    // A change judged by the collection's outcome line, only when it put one
    // up (one refused before it was sent leaves an earlier change's line);
    // `under`: the path whose write makes it (empty: told by the stand-in).
    void ended(QString what, const std::optional<WriteOutcome> &before, std::size_t ledgerFrom, const QString &under,
               std::function<bool()> holds)
    {
        if (m_overtaken || m_state.changeOutcome() == before)
            return;
        const bool applied = under.isEmpty() ? holds() : appliedSince(ledgerFrom, under);
        m_ended.push_back({std::move(what), std::move(holds), shownFromOutcome(m_state.changeOutcome()), applied});
    }
    bool appliedSince(std::size_t ledgerFrom, const QString &under) const
    {
        for (std::size_t i = ledgerFrom; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path.startsWith(kWalkAssetFunction + under) && a.status >= 200 && a.status < 300)
                return true;
        }
        return false;
    }
    // A folder's save, told saved by its editor closing itself; its outcome
    // line may be an earlier change's when it was refused before it was sent.
    void organised(QString what, bool applied, std::size_t ledgerFrom, std::function<bool()> holds)
    {
        ShownOutcome shown = shownFromOutcome(m_state.changeOutcome());
        if (applied)
            shown = ShownOutcome::success();
        else if (shown.kind == ShownOutcome::Kind::success)
            shown = {};
        m_ended.push_back({std::move(what), std::move(holds), shown, appliedSince(ledgerFrom, QStringLiteral("organisation"))});
    }

    // --- the operator, on the screen ---

    // A press's work waited for, then the sheets it left open closed. A
    // later press begun before it ended may have put its own outcome on the
    // screen: such a press is not judged (`m_overtaken`).
    QCoro::Task<void> pressed(bool made)
    {
        const int mine = ++m_pressSerial;
        const int pressedAt = step();
        if (made) {
            QCoro::Task<void> quiet = m_screen.untilQuiet();
            co_await std::move(quiet);
        }
        m_overtaken = mine != m_pressSerial;
        // The sheets open now are a later press's when it was overtaken, and
        // a later step's once its own has ended (each move leaves them first).
        if (!m_overtaken && step() == pressedAt)
            m_screen.leaveSheets();
    }

    // "[ + ADD ]" in the main collection, or a folder tile's "Add images…",
    // the file chooser answering the next file.
    QCoro::Task<void> attach(WalkRandom &random)
    {
        m_screen.leaveSheets();
        std::optional<QUuid> folder;
        if (!m_state.folders().isEmpty() && random.chance(50))
            folder = m_state.folders().at(random.below(int(m_state.folders().size()))).id;
        if (!m_screen.toMainCollection())
            co_return;
        const std::size_t from = ledger().answered.size();
        const QString path = m_file(m_attached + 1);
        const qsizetype before = rows("references").size();
        const std::optional<WriteOutcome> shownBefore = m_state.changeOutcome();
        m_screen.choose(path);
        const bool made = folder ? m_screen.pickFromTile(m_screen.folderTile(*folder), QStringLiteral("Add images\u2026"))
                                 : m_screen.pressAdd(path);
        if (!made)
            co_return;
        ++m_attached;
        QCoro::Task<void> attaching = pressed(true);
        co_await std::move(attaching);
        // Into a folder, the attachment is done once its move there is: a
        // refused move leaves the file in the main collection, still pending.
        if (folder) {
            ended(QStringLiteral("the file attached into a folder"), shownBefore, from, QStringLiteral("organisation"),
                  [this, before] { return rows("references").size() > before; });
            co_return;
        }
        ended(QStringLiteral("the attached file"), shownBefore, from, QString(), [this, before] { return rows("references").size() > before; });
    }
    // The tile's delete button and the question's "[ DELETE REFERENCE ]".
    QCoro::Task<void> detach(WalkRandom &random)
    {
        m_screen.leaveSheets();
        const QList<EditorialAssetReference> listed = m_state.activeReferences();
        const EditorialAssetReference reference = listed.at(random.below(int(listed.size())));
        if (!m_screen.toCollectionOf(reference.folderId)
            || !m_screen.clickPart(m_screen.referenceTile(reference.id), EditorialReferenceGrid::Part::remove))
            co_return;
        const std::size_t from = ledger().answered.size();
        const std::optional<WriteOutcome> shownBefore = m_state.changeOutcome();
        if (!m_screen.confirmDeletion())
            co_return;
        QCoro::Task<void> acting = pressed(true);
        co_await std::move(acting);
        actionEnded(QStringLiteral("the detach"), shownBefore, from, reference.id, true);
    }
    // Recently deleted's "[ RESTORE ]" on the reference's row.
    QCoro::Task<void> recover(WalkRandom &random)
    {
        m_screen.leaveSheets();
        const QList<EditorialAssetReference> listed = m_state.recentlyDeleted();
        const EditorialAssetReference reference = listed.at(random.below(int(listed.size())));
        if (!m_screen.toRecentlyDeleted())
            co_return;
        const std::size_t from = ledger().answered.size();
        const std::optional<WriteOutcome> shownBefore = m_state.changeOutcome();
        if (!m_screen.pressRestore(reference.id))
            co_return;
        QCoro::Task<void> acting = pressed(true);
        co_await std::move(acting);
        actionEnded(QStringLiteral("the recovery"), shownBefore, from, reference.id, false);
    }
    void actionEnded(const QString &what, const std::optional<WriteOutcome> &before, std::size_t from, const QUuid &id,
                     bool detach)
    {
        ended(what, before, from, QStringLiteral("actions"), [this, id, detach] {
            const QJsonObject row = m_held.referenceRow(id);
            return !row.isEmpty() && row.contains("detached_at") == detach;
        });
    }
    QString folderName(WalkRandom &random);
    // The folder editor typed and saved: it closes once the change is saved.
    QCoro::Task<void> saveFolder(WalkRandom &random, QString what, int started, std::size_t from);
    // The header menu's "New folder…".
    QCoro::Task<void> newFolder(WalkRandom &random);
    // A folder tile's "Rename folder…".
    QCoro::Task<void> renameFolder(WalkRandom &random);
    // A folder tile's "Delete folder…" and the question's "[ DELETE FOLDER ]".
    QCoro::Task<void> deleteFolder(WalkRandom &random);
    // The header menu's "New folder…" and its name typed slowly; held to
    // what the field took once the session is back.
    struct Draft
    {
        QPointer<QLineEdit> field;
        QString name;
    };
    QCoro::Task<void> typeDraft(WalkRandom &random);
    void checkDraft(WalkChecks &checks);
    std::optional<Draft> m_draft;
    // A reference tile's "Move to" menu: a folder, or the main collection.
    QCoro::Task<void> move(WalkRandom &random)
    {
        m_screen.leaveSheets();
        const QList<EditorialAssetReference> active = m_state.activeReferences();
        const EditorialAssetReference reference = active.at(random.below(int(active.size())));
        std::optional<EditorialAssetFolder> target;
        if (!m_state.folders().isEmpty() && random.chance(70))
            target = m_state.folders().at(random.below(int(m_state.folders().size())));
        if (!m_screen.toCollectionOf(reference.folderId))
            co_return;
        const std::size_t from = ledger().answered.size();
        const std::optional<WriteOutcome> shownBefore = m_state.changeOutcome();
        // A move to where the reference already is is off in the menu.
        if (!m_screen.pickFromTile(m_screen.referenceTile(reference.id),
                                   target ? plainActionText(target->name) : QStringLiteral("Main collection"),
                                   QStringLiteral("Move to")))
            co_return;
        QCoro::Task<void> moving = pressed(true);
        co_await std::move(moving);
        const std::optional<QUuid> into = target ? std::optional(target->id) : std::nullopt;
        ended(QStringLiteral("the move"), shownBefore, from, QStringLiteral("organisation"), [this, id = reference.id, into] {
            const QJsonObject row = m_held.referenceRow(id);
            const QString folder = row.value("folder_id").toString();
            return into ? QUuid(folder) == *into : folder.isEmpty();
        });
    }

    QCoro::Task<void> openStory();
    QCoro::Task<void> closeStory();
    // A kept change naming another Story written under this Story's key,
    // and the collection bound anew (ReferencesWalkFolders.cpp).
    QCoro::Task<void> copyOfAnotherStory(WalkRandom &random);

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueFolder(WalkRandom &random, bool rename, bool equal = false)
    {
        std::optional<QString> name;
        const QJsonObject input = insideOf() ? insideOf()->jsonBody().toObject().value("input").toObject() : QJsonObject();
        if (equal && input.value("action").toString() == QLatin1String("folder_create"))
            name = input.value("name").toString();
        if (m_held.colleagueFolder(random, rename, step(), name))
            m_colleagueRenamed = step();
        co_return;
    }
    QCoro::Task<void> colleagueDeletesFolder(WalkRandom &random)
    {
        const QJsonObject input = insideOf() ? insideOf()->jsonBody().toObject().value("input").toObject() : QJsonObject();
        // A deletion excuses what the operator was shown of the folders, as a rename does.
        if (m_held.colleagueDeletes(random, input.value("folder_id").toString()))
            m_colleagueRenamed = step();
        co_return;
    }

    EditorialMoodboardState &m_state;
    ReferencesHeld m_held;
    std::function<void()> m_open;
    std::function<QString(int)> m_file;
    InMemoryKeychainStore &m_keychain;
    EditorialAssetContext m_bound;
    MoodboardWalkScreen m_screen;
    int m_attached = 0;
    int m_colleagueRenamed = -1;
    int m_pressSerial = 0;
    bool m_overtaken = false;
    bool m_reloadReturned = true;
    bool m_reloadJoined = false;
    StandIn &m_standIn;
    QStringList m_folderNames;
    std::vector<ReferencePress> m_ended;
};


} // namespace orvo::test::references_walk
