#include "MoodboardFixture.h"

#include "support/WriteFaultMatrix.h"

namespace orvo::test {
namespace {

// Ends in a slash, so a row adds just the rest of the path: "actions" gives
// /functions/v1/orvo-asset-files/actions.
const QString kAssetFunction = QStringLiteral("/functions/v1/orvo-asset-files/");

// Every change of a Story's collection under every fault, counted on the
// stand-in: each is applied at most once, also after the operator's retry
// (continuing a kept change sends it again under the same ids).
class ReferencesWriteFaultTest : public MoodboardTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // The table holds names and factories, not finished rows, so the cases can be listed before
    // any fixture exists. The test parameter carries an index into this vector: a row moved or
    // inserted shifts the indices, while the case names follow, as they are built from the same
    // table.
    static const std::vector<WriteFaultRowEntry<ReferencesWriteFaultTest>> &rows();

    WriteFaultMatrixContext context()
    {
        // The network is the one of the service that state holds at this call. A row that replaces
        // state in its prepare has to supply the new one through row.network.
        return {standIn, appState(), state->service().network(), &runs.keychain};
    }

    // Reads the state at the time of the call, so the rows wrap it in a lambda: after a row has
    // replaced state, the outcome comes from the new one.
    ShownOutcome shown() const { return shownFromOutcome(state->changeOutcome()); }

    // A POST below the function whose path ends so.
    static localbackend::RequestMatch post(const QString &under, const QString &ending = {})
    {
        // The upload and commit calls share the prefix "operations/" with the operation's id
        // between it and their last part, so the prefix alone cannot tell them apart: the ending
        // does. It is captured by value because the predicate outlives this call.
        localbackend::RequestMatch match = localbackend::RequestMatch::prefix(kAssetFunction + under, QStringLiteral("POST"));
        if (!ending.isEmpty())
            match.where = [ending](const localbackend::HttpRequest &request) { return request.path.endsWith(ending); };
        return match;
    }

    int references() const { return int(storyRows("references").size()); }
    int detached() const
    {
        // A reference counts as detached when the key "detached_at" is there, whatever its value;
        // a recovery therefore has to remove the key to be seen here.
        int count = 0;
        for (const QJsonValue &row : storyRows("references"))
            count += row.toObject().contains(QStringLiteral("detached_at")) ? 1 : 0;
        return count;
    }
    int foldersNamed(const QString &name) const
    {
        // Counts rather than stopping at the first match, so a create applied twice shows as 2.
        int count = 0;
        for (const QJsonValue &row : storyRows("folders"))
            count += row.toObject().value(QStringLiteral("name")).toString() == name ? 1 : 0;
        return count;
    }
    QJsonObject firstReference() const { return storyRows("references").first().toObject(); }

    // Another operator's edit of the first record under `key` of the
    // collection ("references", "folders"): its revision moves on.
    void colleagueEdits(const char *key, const std::function<void(QJsonObject &)> &edit = {})
    {
        // Needs a record under `key` already, so a row seeds one in its prepare before this runs.
        QJsonObject story = assets->stories.value(storyText());
        QJsonArray rows = story.value(QLatin1String(key)).toArray();
        QJsonObject row = rows.first().toObject();
        if (edit)
            edit(row);
        // Raised after the edit, so that the edit cannot overwrite it. A record at revision 1 goes
        // to 2 while the open collection may still hold 1, which is the conflict the operator's
        // write then meets.
        row.insert(QStringLiteral("revision"), row.value(QStringLiteral("revision")).toInteger() + 1);
        rows.replace(0, row);
        story.insert(QLatin1String(key), rows);
        assets->stories.insert(storyText(), story);
        theirsUnder = QLatin1String(key);
        theirs = row;
    }
    // What of that edit the stand-in no longer holds once the operator's
    // write settled: a record written back from an older copy (its revision
    // behind the colleague's) or a field of theirs undone; `mine` is the
    // operator's own name of it, which may take theirs' place. A record the
    // write removed takes the edit along.
    QString colleagueEditLost(const QString &mine = {}) const
    {
        // No colleague's edit was made in this run, so nothing can have been lost.
        if (theirs.isEmpty())
            return {};
        for (const QJsonValue &value : storyRows(theirsUnder.toLatin1().constData())) {
            const QJsonObject now = value.toObject();
            if (now.value(QStringLiteral("id")) != theirs.value(QStringLiteral("id")))
                continue;
            // Equal or higher is fine. With the colleague's edit at revision 2, an operator's
            // write on top of it may leave 3, but a 1 means an older copy was put back over
            // theirs.
            if (now.value(QStringLiteral("revision")).toInteger() < theirs.value(QStringLiteral("revision")).toInteger())
                return QStringLiteral("the colleague's revision of the record, written back from an older copy");
            for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it) {
                // The revision was judged above and may rightly have moved past theirs, so a
                // difference in it is no loss.
                if (it.key() == u"revision" || now.value(it.key()) == it.value())
                    continue;
                // For a rename to "New", a folder now called "New" passes as the operator's later
                // choice, and one still called "A colleague's folder" passes as unchanged; "Old"
                // would be reported, since it undoes the colleague's name.
                if (it.key() == u"name" && !mine.isEmpty() && now.value(it.key()).toString() == mine)
                    continue;
                if (it.key() != u"name")
                    continue; // what the operator's own change sets (a move, a detachment)
                return QStringLiteral("the colleague's %1 of the record: %2").arg(it.key(), now.value(it.key()).toString());
            }
            return theirsShown(mine);
        }
        return {};
    }
    // A folder the colleague renamed shows their name in the collection (or
    // the operator's own).
    QString theirsShown(const QString &mine) const
    {
        if (theirsUnder != u"folders" || !theirs.contains(QStringLiteral("name")))
            return {};
        const QString name = theirs.value(QStringLiteral("name")).toString();
        for (const EditorialAssetFolder &folder : state->folders()) {
            if (folder.id.toString(QUuid::WithoutBraces).compare(theirs.value(QStringLiteral("id")).toString(), Qt::CaseInsensitive) == 0)
                return folder.name == name || (!mine.isEmpty() && folder.name == mine)
                    ? QString()
                    : QStringLiteral("the colleague's name of the folder, shown as ") + folder.name;
        }
        // A folder missing from the state's list is not reported here; the comparison is about the
        // name of a folder that is shown.
        return {};
    }
    bool folderShown(const QString &name) const
    {
        for (const EditorialAssetFolder &folder : state->folders()) {
            if (folder.name == name)
                return true;
        }
        return false;
    }
    // The colleague's last edit: the key it was made under and the record as they left it.
    // colleagueEdits() sets the two together and colleagueEditLost() compares against them later;
    // a second edit replaces the first.
    QString theirsUnder;
    QJsonObject theirs;
    void colleagueRenamesFolder()
    {
        colleagueEdits("folders", [](QJsonObject &folder) {
            folder.insert(QStringLiteral("name"), QStringLiteral("A colleague's folder"));
        });
    }

    // Continue a kept change, or start again once the first ended.
    QCoro::Task<void> continueOr(std::function<QCoro::Task<void>()> start)
    {
        // While a change is kept it is continued, which sends it under its own ids, and `start` is
        // not called: a fresh start would be a second change with new ids, and a lost answer could
        // then end in two folders. Without a kept change the first attempt has ended and a new one
        // is right.
        if (state->pending())
            return state->drainPending();
        return start();
    }

    QCoro::Task<void> createFolder()
    {
        return discardResult(state->organise(EditorialAssetOrganisationKind::create, std::nullopt,
                                             QStringLiteral("Mood"), std::nullopt, std::nullopt));
    }
    // Turns organise()'s Task<bool> into the Task<void> the rows need; the result is judged
    // through shown() instead. The task is taken by value so that the coroutine's frame owns it
    // while suspended; a reference to the caller's temporary would dangle.
    static QCoro::Task<void> discardResult(QCoro::Task<bool> task)
    {
        co_await std::move(task);
    }

    // Path of the image to attach, written by prepare and kept here so that start and a fresh
    // retry attach the same file.
    QString onePng;
};

const std::vector<WriteFaultRowEntry<ReferencesWriteFaultTest>> &ReferencesWriteFaultTest::rows()
{
    using T = ReferencesWriteFaultTest;
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"AttachUpload",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("operations/"), QStringLiteral("/upload"));
             row.prepare = [&t] {
                 t.opened();
                 t.onePng = t.png(QStringLiteral("one.png"), 64, 48);
             };
             row.start = [&t] { return t.state->attach({t.onePng}, std::nullopt); };
             row.retry = [&t] { return t.continueOr([&t] { return t.state->attach({t.onePng}, std::nullopt); }); };
             // The bytes on the stand-in: each upload's are taken once.
             row.applied = [&t] {
                 // Sums the counts of the entries whose id ends in ":bytes", so one upload sent
                 // twice and taken twice gives 2, while the other steps of the same operation stay
                 // out of the sum.
                 int taken = 0;
                 for (const auto &[id, count] : t.assets->applied.asKeyValueRange())
                     taken += id.endsWith(QLatin1String(":bytes")) ? count : 0;
                 return taken;
             };
             row.shown = [&t] { return t.shown(); };
             row.makesRecordNobodyHolds = "the bytes of a new upload";
             return row;
         }},
        {"AttachCommit",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("operations/"), QStringLiteral("/commit"));
             row.prepare = [&t] {
                 t.opened();
                 t.onePng = t.png(QStringLiteral("one.png"), 48, 64);
             };
             row.start = [&t] { return t.state->attach({t.onePng}, std::nullopt); };
             row.retry = [&t] { return t.continueOr([&t] { return t.state->attach({t.onePng}, std::nullopt); }); };
             row.applied = [&t] { return t.references(); };
             row.shown = [&t] { return t.shown(); };
             row.makesRecordNobodyHolds = "a new upload's reference";
             return row;
         }},
        {"Detach",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("actions"));
             row.prepare = [&t] {
                 // Seeded before opened(), so that the collection already lists the reference when
                 // start asks for the first active one.
                 t.assets->addReference(t.standIn.backend(), t.storyText(), QStringLiteral("r.png"),
                                        QStringLiteral("image/png"), QByteArray("png"));
                 t.opened();
             };
             auto detach = [&t] {
                 return t.state->perform(EditorialAssetActionKind::detach, t.state->activeReferences().first());
             };
             row.start = detach;
             // The local lambda is captured by value because it ends with this factory, while the
             // row is used after it. The reference is looked up at each call, so a retry started
             // afresh works on the list as it stands then.
             row.retry = [&t, detach] { return t.continueOr(detach); };
             row.applied = [&t] { return t.detached(); };
             row.shown = [&t] { return t.shown(); };
             row.anotherChange = [&t] { t.colleagueEdits("references"); };
             row.anotherChangeLost = [&t] { return t.colleagueEditLost(); };
             return row;
         }},
        {"Recover",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("actions"));
             row.prepare = [&t] {
                 const QJsonObject made = t.assets->addReference(t.standIn.backend(), t.storyText(),
                                                                 QStringLiteral("r.png"), QStringLiteral("image/png"),
                                                                 QByteArray("png"));
                 t.assets->detach(t.storyText(), made.value(QStringLiteral("id")).toString(), 30);
                 t.opened();
             };
             auto recover = [&t] {
                 return t.state->perform(EditorialAssetActionKind::recover, t.state->recentlyDeleted().first());
             };
             row.start = recover;
             row.retry = [&t, recover] { return t.continueOr(recover); };
             // With the one seeded reference this is 1 - 1 = 0 while it is detached and 1 - 0 = 1
             // once it is recovered.
             row.applied = [&t] { return 1 - t.detached(); };
             row.shown = [&t] { return t.shown(); };
             row.anotherChange = [&t] { t.colleagueEdits("references"); };
             row.anotherChangeLost = [&t] { return t.colleagueEditLost(); };
             return row;
         }},
        {"FolderCreate",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("organisation"));
             row.prepare = [&t] { t.opened(); };
             row.start = [&t] { return t.createFolder(); };
             row.retry = [&t] { return t.continueOr([&t] { return t.createFolder(); }); };
             row.applied = [&t] { return t.foldersNamed(QStringLiteral("Mood")); };
             row.shown = [&t] { return t.shown(); };
             // Another operator's folder made in the same collection.
             row.anotherChange = [&t] { t.assets->addFolder(t.storyText(), QStringLiteral("Theirs")); };
             row.anotherChangeLost = [&t] {
                 const int theirs = t.foldersNamed(QStringLiteral("Theirs"));
                 if (theirs != 1)
                     return QStringLiteral("the colleague's folder, there %1 times").arg(theirs);
                 return t.folderShown(QStringLiteral("Theirs")) ? QString() : QStringLiteral("the colleague's folder, in the collection");
             };
             return row;
         }},
        {"FolderRename",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("organisation"));
             row.prepare = [&t] {
                 t.assets->addFolder(t.storyText(), QStringLiteral("Old"));
                 t.opened();
             };
             auto rename = [&t] {
                 return T::discardResult(t.state->organise(EditorialAssetOrganisationKind::rename,
                                                           t.state->folders().first(), QStringLiteral("New"),
                                                           std::nullopt, std::nullopt));
             };
             row.start = rename;
             row.retry = [&t, rename] { return t.continueOr(rename); };
             row.applied = [&t] { return t.foldersNamed(QStringLiteral("New")); };
             row.shown = [&t] { return t.shown(); };
             row.anotherChange = [&t] { t.colleagueRenamesFolder(); };
             // Both sides rename the same folder, so the operator's "New" is passed as a name that
             // may stand in place of the colleague's.
             row.anotherChangeLost = [&t] { return t.colleagueEditLost(QStringLiteral("New")); };
             return row;
         }},
        {"FolderDelete",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("organisation"));
             row.prepare = [&t] {
                 t.assets->addFolder(t.storyText(), QStringLiteral("Gone"));
                 t.opened();
             };
             auto remove = [&t] {
                 return T::discardResult(t.state->organise(EditorialAssetOrganisationKind::remove,
                                                           t.state->folders().first(), std::nullopt, std::nullopt,
                                                           std::nullopt));
             };
             row.start = remove;
             row.retry = [&t, remove] { return t.continueOr(remove); };
             // 1 - 1 = 0 while the folder stands and 1 once it is gone. It goes by name, so the
             // colleague's edit below must leave the name alone: a rename would read as a
             // deletion.
             row.applied = [&t] { return 1 - t.foldersNamed(QStringLiteral("Gone")); };
             row.shown = [&t] { return t.shown(); };
             // Another operator's edit of the same folder (its revision moves on).
             row.anotherChange = [&t] { t.colleagueEdits("folders"); };
             row.anotherChangeLost = [&t] { return t.colleagueEditLost(); };
             return row;
         }},
        {"MoveToFolder",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("organisation"));
             row.prepare = [&t] {
                 t.assets->addReference(t.standIn.backend(), t.storyText(), QStringLiteral("r.png"),
                                        QStringLiteral("image/png"), QByteArray("png"));
                 t.assets->addFolder(t.storyText(), QStringLiteral("Into"));
                 t.opened();
             };
             auto move = [&t] {
                 return T::discardResult(t.state->organise(EditorialAssetOrganisationKind::move, std::nullopt,
                                                           std::nullopt, t.state->activeReferences().first(),
                                                           t.state->folders().first().id));
             };
             row.start = move;
             row.retry = [&t, move] { return t.continueOr(move); };
             // The seeded reference starts in no folder, so the presence of "folder_id" shows the
             // move, whichever folder it names.
             row.applied = [&t] { return t.firstReference().contains(QStringLiteral("folder_id")) ? 1 : 0; };
             row.shown = [&t] { return t.shown(); };
             row.anotherChange = [&t] { t.colleagueEdits("references"); };
             row.anotherChangeLost = [&t] { return t.colleagueEditLost(); };
             return row;
         }},
        {"AttachPrepare",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("prepare"));
             row.prepare = [&t] {
                 t.opened();
                 t.onePng = t.png(QStringLiteral("one.png"), 40, 40);
             };
             row.start = [&t] { return t.state->attach({t.onePng}, std::nullopt); };
             row.retry = [&t] { return t.continueOr([&t] { return t.state->attach({t.onePng}, std::nullopt); }); };
             // The upload's operation on the stand-in: prepared once under its id.
             row.applied = [&t] { return int(t.assets->operations.size()); };
             row.shown = [&t] { return t.shown(); };
             // Read back under its operation id: found, or not there (404).
             row.checkRead = localbackend::RequestMatch::prefix(kAssetFunction + QStringLiteral("operations/"),
                                                                QStringLiteral("GET"));
             row.makesRecordNobodyHolds = "a new upload's operation";
             return row;
         }},
        {"AttachIntoAFolder",
         [](T &t) {
             WriteFaultRow row;
             // The move of the new reference into its folder, under its placement id.
             row.request = post(QStringLiteral("organisation"));
             row.prepare = [&t] {
                 t.assets->addFolder(t.storyText(), QStringLiteral("Into"));
                 t.opened();
                 t.onePng = t.png(QStringLiteral("one.png"), 30, 50);
             };
             const auto attach = [&t] { return t.state->attach({t.onePng}, t.state->folders().first().id); };
             row.start = attach;
             row.retry = [&t, attach] { return t.continueOr(attach); };
             row.applied = [&t] {
                 // Goes through all references because there may be none yet when this is read;
                 // firstReference() needs one.
                 int placed = 0;
                 for (const QJsonValue &reference : t.storyRows("references"))
                     placed += reference.toObject().contains(QStringLiteral("folder_id")) ? 1 : 0;
                 return placed;
             };
             row.shown = [&t] { return t.shown(); };
             row.anotherChange = [&t] { t.colleagueRenamesFolder(); };
             row.anotherChangeLost = [&t] { return t.colleagueEditLost(); };
             return row;
         }},
        {"KeptChangeContinued",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("organisation"));
             // A folder made in an earlier run: its answer and check lost
             // before it was made, kept; the console opened again.
             row.prepare = [&t] {
                 t.opened();
                 t.standIn.addFault(post(QStringLiteral("organisation")), localbackend::Fault::status(503, "down", "text/plain"));
                 t.standIn.addFault(localbackend::RequestMatch::prefix(kAssetFunction + QStringLiteral("stories/"),
                                                                       QStringLiteral("GET")),
                                    localbackend::Fault::status(503, "down", "text/plain"));
                 await(t.createFolder(), kStandInFinishes);
                 // Removes whatever faults are left, so that the reopened collection can be read
                 // and the row's own fault is the one that counts.
                 t.standIn.clearFaults();
                 t.recoverIfNeeded();
                 // A failed ASSERT leaves this lambda, not the whole test.
                 ASSERT_TRUE(t.state->pending());
                 t.state = std::make_unique<EditorialMoodboardState>(
                     std::make_unique<EditorialAssetService>(t.desk().makeAssetService()), t.appState().auth().keychain());
                 // The guard belongs to the state object, so the replacement needs it set again
                 // before it is opened.
                 t.state->writeGuard = t.guard;
                 t.opened();
                 ASSERT_TRUE(t.state->pending()) << "read back from the journal";
             };
             row.start = [&t] { return t.state->drainPending(); };
             row.retry = [&t] { return t.continueOr([&t] { return t.createFolder(); }); };
             // context() was evaluated before prepare ran and so names the replaced state's
             // network; this lambda is asked later and gives the new one's.
             row.network = [&t] { return t.state->service().network(); };
             row.applied = [&t] { return t.foldersNamed(QStringLiteral("Mood")); };
             row.shown = [&t] { return t.shown(); };
             row.anotherChange = [&t] { t.assets->addFolder(t.storyText(), QStringLiteral("Theirs")); };
             row.anotherChangeLost = [&t] {
                 const int theirs = t.foldersNamed(QStringLiteral("Theirs"));
                 if (theirs != 1)
                     return QStringLiteral("the colleague's folder, there %1 times").arg(theirs);
                 return t.folderShown(QStringLiteral("Theirs")) ? QString() : QStringLiteral("the colleague's folder, in the collection");
             };
             return row;
         }},
        {"CancelUpload",
         [](T &t) {
             WriteFaultRow row;
             row.request = post(QStringLiteral("actions"));
             row.prepare = [&t] {
                 t.opened();
                 // An upload whose bytes did not go: kept, to be cancelled.
                 t.standIn.addFault(post(QStringLiteral("operations/"), QStringLiteral("/upload")),
                                    localbackend::Fault::status(503, "down", "text/plain").persistent());
                 await(t.state->attach({t.png(QStringLiteral("kept.png"), 20, 20)}, std::nullopt), kStandInFinishes);
                 t.standIn.clearFaults();
                 ASSERT_TRUE(t.state->pending());
             };
             row.start = [&t] { return t.state->cancelUpload(false); };
             row.applied = [&t] {
                 int cancelled = 0;
                 // Adds 1 for each operation whose state is "cancelled", so the prepared upload
                 // counts as 0 until the cancellation arrives.
                 for (const QJsonObject &operation : std::as_const(t.assets->operations))
                     cancelled += operation.value(QStringLiteral("state")).toString() == QLatin1String("cancelled");
                 return cancelled;
             };
             row.shown = [&t] { return t.shown(); };
             row.makesRecordNobodyHolds = "this console's own upload operation";
             return row;
         }},
    };
    return table;
}

TEST_P(ReferencesWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // The row is made here, bound to this test's own fixture, and its lambdas must not be used
    // beyond this test. at() throws on an index outside the table.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
    for (const auto &[id, count] : assets->applied.asKeyValueRange())
        EXPECT_LE(count, 1) << "applied at most once under its operation id: " << id.toStdString();
}

// The cases and their names have to come from the same table, or a failure would be reported under
// another row's name.
INSTANTIATE_TEST_SUITE_P(References, ReferencesWriteFaultTest, writeFaultCases(ReferencesWriteFaultTest::rows()),
                         writeFaultCaseName(ReferencesWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
