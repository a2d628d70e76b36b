// A Story's references in the seeded walk (see support/SeededWalk.h): files
// attached (into a folder or not), detached and recovered, folders made,
// renamed (names at the limit and one past it) and deleted, references
// moved, a kept change continued, the collection's reloads, under a
// colleague changing the same folders on the stand-in, every network fault
// on the writes and the reads, the session's moves and the keychain's (the
// collection journals its kept change there).
#include "MoodboardFixture.h"

#include "support/NamedWalkTrace.h"
#include "support/SeededWalk.h"
#include "editorial/EditorialJournal.h"
#include "publishing/references/EditorialAssetJournal.h"

#include <QJsonDocument>

namespace orvo::test {
namespace {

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
                        KeychainStore &keychain, EditorialAssetContext bound)
        : m_state(state)
        , m_assets(std::move(assets))
        , m_story(std::move(story))
        , m_open(std::move(open))
        , m_file(std::move(file))
        , m_keychain(keychain)
        , m_bound(bound)
    {
    }

    QString name() const override { return QStringLiteral("references"); }

    void open() override { m_open(); }

    std::vector<WalkAction> operatorActions() override
    {
        const auto idle = [this] { return !m_state.busy(); };
        return {
            {QStringLiteral("attach"), [this](WalkRandom &r) { return attach(r); }, idle},
            {QStringLiteral("detach"), [this](WalkRandom &r) { return act(r, EditorialAssetActionKind::detach); },
             [this, idle] { return idle() && !m_state.activeReferences().isEmpty(); }},
            {QStringLiteral("recover"), [this](WalkRandom &r) { return act(r, EditorialAssetActionKind::recover); },
             [this, idle] { return idle() && !m_state.recentlyDeleted().isEmpty(); }},
            {QStringLiteral("new-folder"), [this](WalkRandom &r) { return newFolder(r); }, idle},
            {QStringLiteral("rename-folder"), [this](WalkRandom &r) { return renameFolder(r); },
             [this, idle] { return idle() && !m_state.folders().isEmpty(); }},
            {QStringLiteral("delete-folder"), [this](WalkRandom &r) { return deleteFolder(r); },
             [this, idle] { return idle() && !m_state.folders().isEmpty(); }},
            {QStringLiteral("move"), [this](WalkRandom &r) { return move(r); },
             [this, idle] { return idle() && !m_state.activeReferences().isEmpty(); }},
            {QStringLiteral("continue"), [this](WalkRandom &) { return m_state.drainPending(); },
             [this, idle] { return idle() && m_state.pending().has_value(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_state.refresh(); }, {}},
            // This computer holds, under this Story's key, a kept change that
            // names another Story (an older console's, or a copy moved by
            // hand); the operator comes back to the Story.
            {QStringLiteral("copy-of-another-story"), [this](WalkRandom &r) { return copyOfAnotherStory(r); },
             [this, idle] { return idle() && !m_state.pending(); }},
            {QStringLiteral("discard-kept"), [this](WalkRandom &) { return m_state.discardPending(); },
             [this, idle] {
                 return idle() && (m_state.unreadableJournal() || (m_state.pending() && !m_state.pending()->upload));
             }},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("new-folder"), [this](WalkRandom &r) { return colleagueFolder(r, false); }, {}},
            {QStringLiteral("rename-folder"), [this](WalkRandom &r) { return colleagueFolder(r, true); },
             [this] { return !rows("folders").isEmpty(); }},
        };
    }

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

    std::vector<WalkControl> controls() override
    {
        const auto editable = [this] { return m_state.canEdit(); };
        const auto reason = [this] { return m_state.writeRefusal().value_or(QString()); };
        std::vector<WalkControl> out{
            {QStringLiteral("add reference"), editable, reason,
             [this]() -> QCoro::Task<void> {
                 const QString path = m_file(++m_attached);
                 QCoro::Task<void> attaching = m_state.attach({path}, std::nullopt);
                 co_await std::move(attaching);
             }},
            {QStringLiteral("new folder"), editable, reason,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::create, std::nullopt,
                                                                 QStringLiteral("Kept back"), std::nullopt, std::nullopt);
                 co_await std::move(organising);
             }},
        };
        if (!m_state.folders().isEmpty()) {
            const EditorialAssetFolder folder = m_state.folders().first();
            out.push_back({QStringLiteral("rename folder"), editable, reason, [this, folder]() -> QCoro::Task<void> {
                               QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::rename, folder,
                                                                               QStringLiteral("Kept back"), std::nullopt, std::nullopt);
                               co_await std::move(organising);
                           }});
            out.push_back({QStringLiteral("delete folder"), editable, reason, [this, folder]() -> QCoro::Task<void> {
                               QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::remove, folder,
                                                                               std::nullopt, std::nullopt, std::nullopt);
                               co_await std::move(organising);
                           }});
        }
        if (!m_state.activeReferences().isEmpty()) {
            const EditorialAssetReference reference = m_state.activeReferences().first();
            out.push_back({QStringLiteral("detach"), editable, reason, [this, reference]() -> QCoro::Task<void> {
                               QCoro::Task<void> acting = m_state.perform(EditorialAssetActionKind::detach, reference);
                               co_await std::move(acting);
                           }});
            out.push_back({QStringLiteral("move"), editable, reason, [this, reference]() -> QCoro::Task<void> {
                               const std::optional<QUuid> target =
                                   reference.folderId || m_state.folders().isEmpty() ? std::nullopt
                                                                                      : std::optional(m_state.folders().first().id);
                               QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::move, std::nullopt,
                                                                               std::nullopt, reference, target);
                               co_await std::move(organising);
                           }});
        }
        if (!m_state.recentlyDeleted().isEmpty()) {
            const EditorialAssetReference reference = m_state.recentlyDeleted().first();
            out.push_back({QStringLiteral("restore"), editable, reason, [this, reference]() -> QCoro::Task<void> {
                               QCoro::Task<void> acting = m_state.perform(EditorialAssetActionKind::recover, reference);
                               co_await std::move(acting);
                           }});
        }
        if (m_state.pending()) {
            // The kept change's "[ CONTINUE ]" and an upload's "[ CANCEL ]"
            // follow the guard, not the collection's business.
            const auto acting = [this] { return m_state.writable() && !m_state.writeRefusal(); };
            out.push_back({QStringLiteral("continue"), acting, reason, [this]() -> QCoro::Task<void> {
                               QCoro::Task<void> draining = m_state.drainPending();
                               co_await std::move(draining);
                           }});
            if (m_state.pending()->upload)
                out.push_back({QStringLiteral("cancel upload"), acting, reason, [this]() -> QCoro::Task<void> {
                                   QCoro::Task<void> cancelling = m_state.cancelUpload(false);
                                   co_await std::move(cancelling);
                               }});
        }
        return out;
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
    }

    QCoro::Task<void> settle() override
    {
        // A sign-in that had to be made again closed the collection: the
        // view opens it again.
        if (m_state.phase() != EditorialMoodboardState::Phase::loaded)
            m_open();
        if (m_state.pending()) {
            QCoro::Task<void> draining = m_state.drainPending();
            co_await std::move(draining);
        }
        // A saved copy that does not read is offered for discarding: the operator does.
        if (m_state.unreadableJournal()) {
            QCoro::Task<void> discarding = m_state.discardPending();
            co_await std::move(discarding);
        }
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

private:
    QJsonArray rows(const char *key) const { return m_assets->stories.value(m_story).value(QLatin1String(key)).toArray(); }
    bool folderNamed(const QString &name) const
    {
        for (const QJsonValue &folder : rows("folders")) {
            if (folder.toObject().value("name").toString() == name.trimmed())
                return true;
        }
        return false;
    }
    bool folderHeld(const QUuid &id) const
    {
        for (const QJsonValue &folder : rows("folders")) {
            if (QUuid(folder.toObject().value("id").toString()) == id)
                return true;
        }
        return false;
    }
    QJsonObject referenceRow(const QUuid &id) const
    {
        for (const QJsonValue &reference : rows("references")) {
            if (QUuid(reference.toObject().value("id").toString()) == id)
                return reference.toObject();
        }
        return {};
    }
    // A change whose outcome is the collection's outcome line: judged only
    // when it published one (a change refused before it was sent may leave
    // an earlier change's line).
    // `under`: the function's path whose write makes the change (empty: the
    // change is told by the stand-in holding it).
    void ended(QString what, const std::optional<WriteOutcome> &before, std::size_t ledgerFrom, const QString &under,
               std::function<bool()> holds)
    {
        if (m_state.changeOutcome() == before)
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
    // An organising change answers whether it was applied; its outcome line
    // is the collection's last (it may be an earlier change's when this one
    // was refused before it was sent).
    void organised(QString what, bool applied, std::size_t ledgerFrom, std::function<bool()> holds)
    {
        ShownOutcome shown = shownFromOutcome(m_state.changeOutcome());
        if (applied)
            shown = ShownOutcome::success();
        else if (shown.kind == ShownOutcome::Kind::success)
            shown = {};
        m_ended.push_back({std::move(what), std::move(holds), shown, appliedSince(ledgerFrom, QStringLiteral("organisation"))});
    }

    // --- the operator ---
    QCoro::Task<void> attach(WalkRandom &random)
    {
        const std::size_t from = ledger().answered.size();
        std::optional<QUuid> folder;
        if (!m_state.folders().isEmpty() && random.chance(50))
            folder = m_state.folders().at(random.below(int(m_state.folders().size()))).id;
        const QString path = m_file(m_attached + 1);
        ++m_attached;
        const qsizetype before = rows("references").size();
        const std::optional<WriteOutcome> shownBefore = m_state.changeOutcome();
        QCoro::Task<void> attaching = m_state.attach({path}, folder);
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
    QCoro::Task<void> act(WalkRandom &random, EditorialAssetActionKind kind)
    {
        const std::size_t from = ledger().answered.size();
        const QList<EditorialAssetReference> listed =
            kind == EditorialAssetActionKind::detach ? m_state.activeReferences() : m_state.recentlyDeleted();
        const EditorialAssetReference reference = listed.at(random.below(int(listed.size())));
        const std::optional<WriteOutcome> shownBefore = m_state.changeOutcome();
        QCoro::Task<void> acting = m_state.perform(kind, reference);
        co_await std::move(acting);
        const bool detach = kind == EditorialAssetActionKind::detach;
        ended(detach ? QStringLiteral("the detach") : QStringLiteral("the recovery"), shownBefore, from, QStringLiteral("actions"), [this, id = reference.id, detach] {
            const QJsonObject row = referenceRow(id);
            return !row.isEmpty() && row.contains("detached_at") == detach;
        });
    }
    QString folderName(WalkRandom &random)
    {
        // A name of its own (the limit counts it too), so each is told apart.
        const QString tag = QStringLiteral("F%1 ").arg(m_folderNames.size() + 1);
        QString name = tag + walk_values::name(random, 80);
        if (random.chance(20))
            name = tag + QString(80 - int(tag.size()) + random.below(2), QChar(u'é')); // at the limit, or one past it
        m_folderNames.append(name);
        return name;
    }
    QCoro::Task<void> newFolder(WalkRandom &random)
    {
        const std::size_t from = ledger().answered.size();
        const int started = step();
        const QString name = folderName(random);
        QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::create, std::nullopt, name, std::nullopt, std::nullopt);
        const bool applied = co_await std::move(organising);
        // A colleague's rename since it started may have renamed it.
        if (m_colleagueRenamed >= started)
            co_return;
        organised(QStringLiteral("the new folder \"%1\"").arg(name), applied, from, [this, name] { return folderNamed(name); });
    }
    QCoro::Task<void> renameFolder(WalkRandom &random)
    {
        const std::size_t from = ledger().answered.size();
        const int started = step();
        const EditorialAssetFolder folder = m_state.folders().at(random.below(int(m_state.folders().size())));
        const QString name = folderName(random);
        QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::rename, folder, name, std::nullopt, std::nullopt);
        const bool applied = co_await std::move(organising);
        // A colleague's rename since it started may stand over it.
        if (m_colleagueRenamed >= started)
            co_return;
        organised(QStringLiteral("the folder renamed \"%1\"").arg(name), applied, from, [this, name] { return folderNamed(name); });
    }
    QCoro::Task<void> deleteFolder(WalkRandom &random)
    {
        const std::size_t from = ledger().answered.size();
        const EditorialAssetFolder folder = m_state.folders().at(random.below(int(m_state.folders().size())));
        QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::remove, folder, std::nullopt, std::nullopt, std::nullopt);
        const bool applied = co_await std::move(organising);
        organised(QStringLiteral("the deleted folder \"%1\"").arg(folder.name), applied, from, [this, id = folder.id] { return !folderHeld(id); });
    }
    QCoro::Task<void> move(WalkRandom &random)
    {
        const std::size_t from = ledger().answered.size();
        const QList<EditorialAssetReference> active = m_state.activeReferences();
        const EditorialAssetReference reference = active.at(random.below(int(active.size())));
        std::optional<QUuid> target;
        if (!m_state.folders().isEmpty() && random.chance(70))
            target = m_state.folders().at(random.below(int(m_state.folders().size()))).id;
        const QString before = referenceRow(reference.id).value("folder_id").toString();
        QCoro::Task<bool> organising = m_state.organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt, reference, target);
        const bool applied = co_await std::move(organising);
        // A move to where the reference already is changes nothing to tell by.
        if ((target ? QUuid(before) == *target : before.isEmpty()))
            co_return;
        organised(QStringLiteral("the move"), applied, from, [this, id = reference.id, target] {
            const QJsonObject row = referenceRow(id);
            const QString folder = row.value("folder_id").toString();
            return target ? QUuid(folder) == *target : folder.isEmpty();
        });
    }

    QCoro::Task<void> copyOfAnotherStory(WalkRandom &random)
    {
        EditorialAssetPending other;
        other.context = m_bound;
        other.context.storyId = QUuid::createUuid();
        other.operationId = QUuid::createUuid();
        if (random.chance(50)) {
            EditorialAssetUpload upload;
            upload.operationId = other.operationId;
            upload.input.sha256 = QString(64, QChar(u'a'));
            upload.input.storyId = other.context.storyId;
            upload.input.originalName = QStringLiteral("elsewhere.png");
            upload.input.contentType = QStringLiteral("image/png");
            upload.input.byteSize = 120;
            other.upload = upload;
            other.bookmark = EditorialFileBookmark{QByteArray("{}")};
        } else {
            EditorialAssetOrganisation organisation;
            organisation.name = QStringLiteral("Elsewhere");
            organisation.storyId = other.context.storyId;
            other.organisation = organisation;
        }
        const QByteArray data = QJsonDocument(other.toJson()).toJson(QJsonDocument::Compact);
        QCoro::Task<KeychainResult> writing
            = m_keychain.write(EditorialJournal::service(), EditorialAssetJournal::keyOf(m_bound), data);
        co_await std::move(writing);
        // Away from the Story and back: the collection bound anew reads its key.
        m_state.reset();
        m_state.open(m_bound, QStringLiteral("1"), true);
        QCoro::Task<void> reading = m_state.refresh();
        co_await std::move(reading);
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueFolder(WalkRandom &random, bool rename)
    {
        QJsonObject record = m_assets->stories.value(m_story);
        QJsonArray folders = record.value("folders").toArray();
        const QString name = QStringLiteral("C%1 ").arg(step()) + walk_values::name(random, 60).trimmed();
        if (rename && !folders.isEmpty()) {
            const int at = random.below(int(folders.size()));
            QJsonObject folder = folders.at(at).toObject();
            folder.insert("name", name.trimmed());
            folder.insert("revision", folder.value("revision").toInteger() + 1);
            folders.replace(at, folder);
            m_colleagueRenamed = step();
        } else {
            folders.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", name.trimmed()}, {"revision", 1}});
        }
        record.insert("folders", folders);
        m_assets->stories.insert(m_story, record);
        co_return;
    }

    EditorialMoodboardState &m_state;
    std::shared_ptr<localbackend::AssetFilesStandIn> m_assets;
    QString m_story;
    std::function<void()> m_open;
    std::function<QString(int)> m_file;
    KeychainStore &m_keychain;
    EditorialAssetContext m_bound;
    int m_attached = 0;
    int m_colleagueRenamed = -1;
    QStringList m_folderNames;
    std::vector<ReferencePress> m_ended;
};

class ReferencesWalkFixture : public MoodboardTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.references";
        MoodboardTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), state->service().network(), &runs.keychain, session}; }
    ReferencesWalkStore walkStore()
    {
        // The guard the Story sheet gives its references: the session's own,
        // a recovering gate included.
        state->writeGuard = [this] { return desk().guardRefusalNotice(); };
        return makeWalkStore();
    }
    ReferencesWalkStore makeWalkStore()
    {
        return ReferencesWalkStore(
            *state, assets, storyText(), [this] { opened(); },
            [this](int n) { return png(QStringLiteral("ref-%1.png").arg(n), 16 + n, 12 + n); }, runs.keychain, context);
    }
};

class ReferencesWalkTest : public ReferencesWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(ReferencesWalkTest, HoldsTheSixRules)
{
    ReferencesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(References, ReferencesWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class ReferencesWalkTraceTest : public ReferencesWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(ReferencesWalkTraceTest, Holds)
{
    ReferencesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // The file was attached, then the keychain refused to erase the kept
    // copy: the attachment was called a failure ("could not be protected").
    {"AttachedThoughTheKeptCopyStays",
     "seed 327: op:attach; op:move; net:AppliedThen504@action; op:new-folder; op:detach; op:reload; colleague:rename-folder; net:Late@operation-read; op:attach; op:reload; op:reload; keychain:refusing; op:reload; op:reload; net:AppliedThen504@prepare; session:signInRequired; session:back; op:reload; op:reload; op:reload; op:reload; op:reload; op:reload; net:GateRecovering@action"},
    // A detach whose answer was lost held the reference detached; pressed
    // again while the session was paused, the second was refused: that
    // refusal is its own, not the first one's outcome.
    // A file attached into a folder whose move there was refused: the file is
    // in the main collection and the attachment, not done, stays pending.
    {"AnAttachmentWhosePlacementIsRefusedIsNotDone",
     "seed 495: net:LostThenCheckFails@organise; keychain:ok; op:attach; op:detach; op:recover; op:reload; net:RefusedWithCode@organise; colleague:new-folder; op:reload; keychain:failsOnce; op:attach"},
    // A reload that went out as the session paused could not take its
    // credential: that was taken for lost access, the binding dropped, and
    // the collection said it was no longer available once the session was back.
    {"APausedSessionKeepsTheCollection",
     "seed 699: op:attach; colleague:new-folder; session:readOnly; op:detach; net:LostThenCheckFails@organise; "
     "op:new-folder; net:AppliedThen504@action; session:back; session:paused; op:move; op:move; net:release; op:detach; "
     "op:new-folder; inside:rename-folder@organise; net:Late@collection-read; net:release; op:new-folder; "
     "inside:rename-folder@action; op:new-folder; session:back; op:move; op:reload; session:recovering"},
    // A kept change under this Story's key that named another Story locked
    // the collection: "An unfinished change is saved", CONTINUE sent nothing
    // and said nothing, DISCARD not offered for an upload.
    {"AKeptChangeOfAnotherStoryReadsAsUnreadable", "seed 4: op:reload; colleague:new-folder; op:copy-of-another-story"},
    {"AKeptChangeOfAnotherStoryIsDiscarded",
     "seed 6: colleague:new-folder; op:copy-of-another-story; op:discard-kept; op:new-folder"},
    {"ARefusedPressAfterALostAnswerIsItsOwn",
     "seed 104: op:new-folder; op:attach; op:new-folder; op:move; net:AppliedThen504@organise; op:delete-folder; net:AppliedThenCheckFails@action; colleague:rename-folder; op:detach; session:paused; op:detach"},
};

INSTANTIATE_TEST_SUITE_P(References, ReferencesWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
