#pragma once

// The Directory's groups in the seeded walk (see support/SeededWalk.h), in
// the console's shell: the sidebar's Directory and its Groups page pressed
// as the operator reaches them, the group sheet opened over the window from
// the module's [ + GROUP ] or the EDIT of a group's record in the inspector
// (its row pressed), a group made, renamed and re-described (a description
// cleared too), the same press twice, the sheet left by Escape, its close
// symbol or its cancel (over a save too), a group deleted from its record
// through the confirmation, a member or a contact added to a group from its
// record's add sheet and taken out by the remove on their row of the record,
// the groups read again, under a colleague renaming and re-describing the
// same groups on the stand-in, every network fault on the writes and the
// reads, the session's moves.
// The store and what it judges; its presses are GroupWalkPresses.cpp, and
// GroupWalkTest.cpp runs it.
#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/walk/GroupWalkRecord.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "support/SheetGateFlip.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/sheet/SheetHost.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/module/DirectoryModule.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

#include <memory>

namespace orvo::test::group_walk {

// One press of the sheet's save, judged once the store's write ended.
struct GroupPress
{
    QString what;
    std::optional<QString> groupId; // none: a create
    QString name;                   // as the field read
    QString description;
    QString nameBefore;             // the stand-in's, when the press started
    QString descriptionBefore;
    bool typedName = false;
    bool typedDescription = false;
    int step = 0;
    bool saved = false;
    ShownOutcome shown;
    // A create's groups of its name on the stand-in as its outcome showed:
    // a later press may make the group once the walk went on.
    int madeWhenShown = 0;
    // Ended without a word of its own: its sheet was closed under it, or a
    // delete's outcome took the store's one line meanwhile.
    bool unjudged = false;
    // A create the stand-in made before its answer was lost, ended in the
    // step it began, every read of the groups after it answered: its check
    // read what proves it.
    bool provable = false;
    // The operator's answer when the sheet asked about an equal group that
    // may be a colleague's: that group kept as theirs, or another made.
    FoundRecordChoice choice = FoundRecordChoice::ask;
    // Groups on the stand-in as its outcome showed named as any create its
    // sheet sent (the operator's or a colleague's).
    int matchingWhenShown = 0;
};

// A person added to a group or taken out: whether the stand-in held them
// in it as the press began, and what the press showed.
struct MembersPress
{
    QString group;
    QString person;
    bool legacy = false;
    bool add = true;
    bool before = false;
    int serial = 0;
    bool ended = false;
    bool judged = false;
    bool result = false;
    bool overlapped = false;
    std::optional<QString> error;
};

class GroupWalkStore final : public WalkStore
{
public:
    GroupWalkStore(DirectoryState &store, std::shared_ptr<localbackend::DirectoryStandIn> directory, StandIn &standIn,
                   WorkspaceSession &session)
        : m_store(store)
        , m_directory(std::move(directory))
        , m_standIn(standIn)
        , m_session(session)
    {
    }

    QString name() const override { return QStringLiteral("groups"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes the records, a newer read
    // answered first: the held answer must not put the older rows back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override { return walkMovesLeftOutFor({WalkLacks::keptInput}); }

    void open() override
    {
        // The groups come in pages: a check's read can pass the service's cap.
        m_directory->pageSize = kGroupsPage;
        for (int n = 1; n <= 2; ++n) {
            m_directory->groups.append(QJsonObject{{"tenant_id", uuidText(m_directory->tenant())},
                                                   {"group_id", QStringLiteral("g%1").arg(n)},
                                                   {"name", QStringLiteral("Group %1").arg(n)},
                                                   {"description", QStringLiteral("About %1").arg(n)},
                                                   {"member_count", 0},
                                                   {"updated_at", "2026-01-01"},
                                                   {"created_at", "2026-01-01"}});
        }
        // The people a group takes: a connected member and a contact of the book.
        m_directory->connections.append(QJsonObject{{"tenant_id", uuidText(m_directory->tenant())},
                                                    {"connection_id", QStringLiteral("c-") + QLatin1String(kGroupMember)},
                                                    {"member_id", QLatin1String(kGroupMember)},
                                                    {"display_name", "Ana & Lis Ruiz"},
                                                    {"is_vip", false},
                                                    {"relationship_status", "confirmed"},
                                                    {"connected_since", "2026-01-02T03:04:05.000Z"},
                                                    {"tenant_is_vip", false},
                                                    {"pending_active_upgrade", false}});
        m_directory->legacy.append(QJsonObject{{"id", QLatin1String(kGroupContact)},
                                               {"tenant_id", uuidText(m_directory->tenant())},
                                               {"first_name", "Éloïse"},
                                               {"last_name", "Café"},
                                               {"display_name", "Éloïse Café"},
                                               {"is_vip", false}});
        ++m_directory->version;
        await(m_store.refreshGroups(true), kStandInFinishes);
        openGroupsPage();
    }

    // The Directory's module in the shell: what rules 6 and 7 read (its
    // window, with the sheets over it).
    QWidget *screen() override { return module(); }
    // Moving about the Directory (its pages, the inspector) is no write, nor
    // is the sign-in screen's request for a code, which the shell puts over
    // the workspace while a sign-in is required.
    QStringList notWriteControls() const override
    {
        return {QStringLiteral("Contacts"), QStringLiteral("Groups"), QStringLiteral("Invites"),
                QStringLiteral("inspectorToggle"), QStringLiteral("closeInspector"), QStringLiteral("send")};
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto open = [this] { return sheetUp(); };
        return {
            {QStringLiteral("new-group"), [this](WalkRandom &r) { return newGroup(r); }, {}},
            {QStringLiteral("edit-group"), [this](WalkRandom &r) { return editGroup(r); },
             [this] { return !m_store.groups().isEmpty(); }},
            {QStringLiteral("save"), [this](WalkRandom &) { return press(false); }, open},
            {QStringLiteral("save-twice"), [this](WalkRandom &) { return press(true); }, open},
            {QStringLiteral("save-lost"), [this](WalkRandom &r) { return pressLost(r); }, open},
            // The sheet asks after a lost create beside an equal group: the operator answers.
            {QStringLiteral("answer-found"), [this](WalkRandom &r) { return answerFound(r); },
             [this] { return sheetUp() && m_sheet->keepFoundButton()->isVisibleTo(m_sheet); }},
            {QStringLiteral("close"), [this](WalkRandom &r) { return closeSheet(r); }, open},
            {QStringLiteral("delete-group"), [this](WalkRandom &r) { return deleteGroup(r); },
             [this] { return !m_store.groups().isEmpty() && !m_store.actionInProgress(); }},
            {QStringLiteral("add-person"), [this](WalkRandom &r) { return changeMembers(r, true); },
             [this] { return !m_store.groups().isEmpty() && !m_store.actionInProgress(); }},
            {QStringLiteral("remove-person"), [this](WalkRandom &r) { return changeMembers(r, false); },
             [this] { return !m_store.groups().isEmpty() && !m_store.actionInProgress(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
            // The record's add sheet left with Escape (its candidates perhaps still read).
            {QStringLiteral("close-add-sheet"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 m_record.escapeRecordSheet();
                 co_return;
             },
             [this] { return m_record.addSheetUp(); }},
        };
    }

    // A group's add sheet opened, its candidates' read held, then left or
    // signed out of before they land.
    std::vector<WalkMidRead> closesMidRead() override
    {
        const QString opener = QStringLiteral("add-person");
        const QString read = QStringLiteral("candidates");
        return {{opener, read, QStringLiteral("close-add-sheet")}, {opener, read, QStringLiteral("session:signOut")}};
    }

    // A save whose answer was lost, pressed again from the same sheet with
    // its name changed first: the earlier create is settled before anything
    // goes out, so one sheet makes one group at most.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("save-renamed"), [this](WalkRandom &r) { return pressRenamed(r); },
                 [this] { return sheetUp() && !m_editing && m_unclearSheet == m_sheetSerial; }, false,
                 WalkColleagueRole::change, QStringLiteral("save-lost"), QStringLiteral("create")}};
    }

    // A new group's name typed key by key while the session ends or the
    // operator signs out: back from a sign-in, the sheet holds it.
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }

    // The save-lost move's own fault: the stand-in made the change, the
    // console never had the answer.
    bool lostByItsOwnMove(quint64 requestId) const override { return m_ownLosses.contains(requestId); }

    // Only a create answers a "no" of its own: the seeds aim at it.
    QStringList aimsAlso() const override { return {QStringLiteral("net:SaysNo"), QStringLiteral("net:ErrorWithoutSuccess")}; }

    std::vector<WalkAction> colleagueActions() override
    {
        return {{QStringLiteral("edit-group"), [this](WalkRandom &r) { return colleagueEdits(r); },
                 [this] { return !m_directory->groups.isEmpty(); }},
                // Inside a create: a group of the colleague's with every field it sends ...
                {QStringLiteral("create-equal"), [this](WalkRandom &r) { return colleagueCreates(r, true); }, {}, false,
                 WalkColleagueRole::makesEqual, QStringLiteral("save"), QStringLiteral("create")},
                // ... or of its name with another description, in the list its check reads.
                {QStringLiteral("create-alike"), [this](WalkRandom &r) { return colleagueCreates(r, false); }, {}, false,
                 WalkColleagueRole::changesChecked, QStringLiteral("save"), QStringLiteral("create")},
                {QStringLiteral("delete-group"), [this](WalkRandom &r) { return colleagueDeletes(r); },
                 [this] { return !m_directory->groups.isEmpty(); }, false, WalkColleagueRole::deletes,
                 QStringLiteral("save"), QStringLiteral("update")},
                // Inside a create: a page of the groups and one more, newer than it.
                {QStringLiteral("fill-past-cap"), [this](WalkRandom &) { return colleagueFillsPastCap(); }, {}, false,
                 WalkColleagueRole::fillsPastCap, QStringLiteral("save"), QStringLiteral("create")}};
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("create"), rpc(DirectoryService::kCreateGroupProcedure), true, QByteArray("[]")},
            {QStringLiteral("update"), rpc(DirectoryService::kUpdateGroupProcedure), true},
            {QStringLiteral("delete"), rpc(DirectoryService::kDeleteGroupProcedure), true},
            {QStringLiteral("add-person"), rpc(DirectoryService::kAddGroupMemberProcedure), true},
            {QStringLiteral("remove-person"), rpc(DirectoryService::kRemoveGroupMemberProcedure), true},
            {QStringLiteral("groups-read"), rpc(DirectoryService::kPageProcedure), false},
            // The add sheet's contacts, searched as it opens.
            {QStringLiteral("candidates"), rpc(DirectoryService::kListLegacyProcedure), false},
        };
    }

    // The write controls of the Directory's Groups page, the group's record
    // in the inspector and the open sheet, read off the widgets in the shell;
    // a press clicks them as the operator would.
    std::vector<WalkControl> controls() override
    {
        std::vector<WalkControl> out;
        // A control the page hides (a group gone from the list) is none to press.
        const auto button = [&out](const char *name, QAbstractButton *control) {
            if (!control || !control->isVisibleTo(control->window()))
                return;
            QPointer<QAbstractButton> held(control);
            out.push_back({QString::fromLatin1(name), [held] { return held && held->isEnabled(); },
                           [held] { return held ? held->toolTip() : QString(); },
                           [held]() -> QCoro::Task<void> {
                               if (held)
                                   held->click();
                               co_return;
                           }});
        };
        if (DirectoryModule *frame = module())
            button("new group", frame->createGroupButton());
        if (GroupDetailView *detail = m_record.detail()) {
            button("edit group", detail->editButton());
            button("delete group", detail->deleteButton());
            button("add member", detail->addButton());
        }
        if (sheetUp())
            button("save group", m_sheet->saveButton());
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const QString &closed : m_closedWhileSending)
            checks.fail(WalkRule::inputKept, closed);
        // The draft's sheet, still up, holds what was typed into it.
        if (m_draft && m_draft->typed && sheetUp() && m_sheetSerial == m_draft->sheet)
            checks.expect(WalkRule::inputKept, m_sheet->nameField()->text() == m_draft->text,
                          QStringLiteral("the group sheet's draft \"%1\" reads \"%2\"")
                              .arg(m_draft->text, m_sheet->nameField()->text()));
        m_closedWhileSending.clear();
        for (const QString &silent : m_refusedSilently)
            checks.fail(WalkRule::saysWhy, silent);
        m_refusedSilently.clear();
        for (const std::shared_ptr<GroupPress> &press : m_presses) {
            if (press->unjudged)
                continue;
            if (press->shown.kind == ShownOutcome::Kind::nothing && !press->saved)
                continue; // still out
            judge(*press, checks);
        }
        m_presses.erase(std::remove_if(m_presses.begin(), m_presses.end(),
                                       [](const std::shared_ptr<GroupPress> &p) {
                                           return p->unjudged || p->saved || p->shown.kind != ShownOutcome::Kind::nothing;
                                       }),
                        m_presses.end());
        for (MembersPress &press : m_memberPresses) {
            if (press.ended && !press.judged) {
                press.judged = true;
                judgeMembers(press, checks);
            }
        }
        for (const QString &name : m_createNames) {
            const int made = madeNamed(name);
            checks.expect(WalkRule::once, made <= 1, QStringLiteral("the group \"%1\" was made %2 times").arg(name).arg(made));
        }
        // One sheet's creates, under every name it was saved with.
        for (auto sheet = m_sheetCreateNames.cbegin(); sheet != m_sheetCreateNames.cend(); ++sheet) {
            int made = 0;
            for (const QString &name : sheet.value())
                made += madeNamed(name);
            checks.expect(WalkRule::once, made <= 1,
                          QStringLiteral("one group sheet, saved as \"%1\", made %2 groups")
                              .arg(sheet.value().join(QStringLiteral("\", then \"")))
                              .arg(made));
        }
    }

    QCoro::Task<void> settle() override
    {
        // A sheet that did not close saves once more; asked about an equal
        // group, the operator answers as one who knows whether this sheet's
        // lost create was made: keep it if so, else make another.
        for (int presses = 0; presses < 2 && sheetUp() && m_sheet->saveButton()->isEnabled(); ++presses) {
            const bool asked = m_sheet->keepFoundButton()->isVisibleTo(m_sheet);
            const FoundRecordChoice choice = !asked ? FoundRecordChoice::ask
                : sheetCreateMade()                 ? FoundRecordChoice::keepFound
                                                    : FoundRecordChoice::makeAnother;
            QCoro::Task<void> pressing = press(false, choice);
            co_await std::move(pressing);
            if (!sheetUp() || !m_sheet->keepFoundButton()->isVisibleTo(m_sheet))
                break;
        }
        QCoro::Task<void> reading = m_store.refreshGroups(true);
        co_await std::move(reading);
    }

    bool busy() const override { return m_store.actionInProgress(); }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_store.actionInProgress(), QStringLiteral("a group write is still running"));
        checks.expect(WalkRule::settles, !m_store.groupsError(), QStringLiteral("the groups say: ") + m_store.groupsError().value_or(QString()));
        QStringList shown;
        for (const GroupRow &group : m_store.groups())
            shown.append(group.name + u'|' + group.description.value_or(QString()));
        QStringList kept;
        for (const QJsonObject &group : m_directory->groups)
            kept.append(group.value("name").toString() + u'|' + group.value("description").toString());
        shown.sort();
        kept.sort();
        checks.expect(WalkRule::settles, shown == kept,
                      QStringLiteral("the groups shown (%1) are not the stand-in's (%2)").arg(shown.join(u','), kept.join(u',')));
    }

private:
    const QJsonObject *groupRow(const QString &id) const
    {
        for (const QJsonObject &group : m_directory->groups) {
            if (group.value("group_id").toString() == id)
                return &group;
        }
        return nullptr;
    }

    // The Directory's module in the shell's column; null until the shell built it.
    DirectoryModule *module() const
    {
        QWidget *column = m_screen ? m_screen->shell().workspaceColumn() : nullptr;
        return column ? column->findChild<DirectoryModule *>() : nullptr;
    }
    void openGroupsPage();
    // A sheet of the walk's is up (or held back while the session's gate is closed).
    bool sheetUp() const { return m_sheet && m_host && m_host->isRequested() && m_host->dialog(); }

    bool takeSheet(SheetHost *host, std::optional<GroupRow> editing);
    QCoro::Task<void> pressRenamed(WalkRandom &random);
    QCoro::Task<void> typeDraft(WalkRandom &random);
    bool leaveSheet(int how);
    static QString typedDescription(WalkRandom &random);
    QCoro::Task<void> newGroup(WalkRandom &random);
    QCoro::Task<void> editGroup(WalkRandom &random);
    QCoro::Task<void> closeSheet(WalkRandom &random);
    QCoro::Task<void> reload();
    // `choice`: the answer pressed when the sheet asks (its own button), else the save.
    QCoro::Task<void> press(bool twice, FoundRecordChoice choice = FoundRecordChoice::ask);
    QCoro::Task<void> pressLost(WalkRandom &random);
    bool createMadeAndCheckable(const QString &name, std::size_t from, std::size_t readsFrom) const;
    QCoro::Task<void> changeMembers(WalkRandom &random, bool add);

    bool inGroupOnStandIn(const QString &group, const QString &person, bool legacy) const
    {
        for (const QJsonObject &entry : m_directory->groupMembers.value(group)) {
            if (entry.value(legacy ? "legacy_contact_id" : "member_id").toString().compare(person, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    void judgeMembers(const MembersPress &press, WalkChecks &checks) const
    {
        // A group deleted since holds nobody; a later press for the same
        // person and group decides what it holds now.
        if (!groupRow(press.group))
            return;
        const bool later = std::any_of(m_memberPresses.cbegin(), m_memberPresses.cend(), [&](const MembersPress &other) {
            return other.serial > press.serial && other.group == press.group && other.person == press.person;
        });
        if (later)
            return;
        const QString what = QStringLiteral("%1 of %2 %3 group %4")
                                 .arg(press.add ? "the addition" : "the removal", press.legacy ? "the contact" : "the member",
                                      press.add ? "to" : "from", press.group);
        const bool in = inGroupOnStandIn(press.group, press.person, press.legacy);
        if (press.result) {
            checks.expect(WalkRule::shownIsTrue, in == press.add, what + QStringLiteral(" shown made, and the stand-in does not hold it"));
            return;
        }
        // The store's one line may be another press's.
        if (!press.error || press.overlapped)
            return;
        const bool unclear = shownFromErrorText(press.error).kind == ShownOutcome::Kind::unclear
            || press.error->contains(QStringLiteral("may have")) || press.error->contains(QStringLiteral("could not be confirmed"))
            || press.error->contains(QStringLiteral("did not arrive"));
        if (!unclear)
            checks.expect(WalkRule::shownIsTrue, in == press.before,
                          what + QStringLiteral(" was made, and shown not made: ") + *press.error);
    }

    QCoro::Task<void> answerFound(WalkRandom &random);
    QCoro::Task<void> deleteGroup(WalkRandom &random);
    QCoro::Task<void> colleagueEdits(WalkRandom &random);
    QCoro::Task<void> colleagueCreates(WalkRandom &random, bool equal);
    QCoro::Task<void> colleagueDeletes(WalkRandom &random);
    bool colleagueChanged(const QString &group, const QString &column, int since) const
    {
        return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
            return c.group == group && c.column == column && c.step >= since;
        });
    }

    int madeNamed(const QString &name) const
    {
        return int(std::count_if(m_directory->groups.cbegin(), m_directory->groups.cend(),
                                 [&](const QJsonObject &group) {
                                     return group.value("name").toString() == name
                                         && !m_colleagueGroups.contains(group.value("group_id").toString());
                                 }));
    }

    bool colleagueMadeNamed(const QString &name) const
    {
        return std::any_of(m_directory->groups.cbegin(), m_directory->groups.cend(), [&](const QJsonObject &group) {
            return group.value("name").toString() == name && m_colleagueGroups.contains(group.value("group_id").toString());
        });
    }

    // A create of the open sheet's names the stand-in made.
    bool sheetCreateMade() const
    {
        const QStringList names = m_sheetCreateNames.value(m_sheetSerial);
        return std::any_of(ledger().answered.cbegin(), ledger().answered.cend(), [&](const WalkLedger::Answered &a) {
            return a.path.endsWith(QLatin1String(DirectoryService::kCreateGroupProcedure)) && a.status >= 200 && a.status < 300
                && names.contains(a.body.value(QStringLiteral("p_name")).toString());
        });
    }

    void judge(const GroupPress &press, WalkChecks &checks)
    {
        if (!press.groupId) {
            const int made = madeNamed(press.name);
            // (A colleague may have renamed it since.)
            const bool renamedSince = std::any_of(m_colleague.cbegin(), m_colleague.cend(),
                                                  [&](const ColleagueChange &c) { return c.step >= press.step; });
            const bool asked = press.shown.text == QString::fromUtf8(WriteOutcome::kUnclearFoundText);
            // Kept as the operator's when asked: the colleague's group may be the one kept.
            if (press.saved && !renamedSince && press.choice == FoundRecordChoice::keepFound)
                checks.expect(WalkRule::shownIsTrue, made + int(colleagueMadeNamed(press.name)) >= 1,
                              press.what + QStringLiteral(" kept as the matching group, and none of its name is on the stand-in"));
            else if (press.saved && !renamedSince && made == 0 && colleagueMadeNamed(press.name))
                checks.fail(WalkRule::shownIsTrue,
                            press.what + QStringLiteral(" shown made, and the only group of its name is the colleague's"));
            else if (press.saved && !renamedSince && press.choice == FoundRecordChoice::makeAnother)
                checks.expect(WalkRule::shownIsTrue, made >= 1,
                              press.what + QStringLiteral(" shown made beside the matching group, and not on the stand-in"));
            else if (press.saved && !renamedSince)
                checks.expect(WalkRule::shownIsTrue, made == 1, press.what + QStringLiteral(" shown made, and not on the stand-in"));
            // Said a matching group exists: one of its name is new on the stand-in.
            else if (asked && !renamedSince)
                checks.expect(WalkRule::shownIsTrue, press.matchingWhenShown >= 1,
                              press.what + QStringLiteral(" said a matching group now exists, and none of its name is on the stand-in"));
            // Made, and its check read the groups: never "cannot tell" (a
            // matching group may be a colleague's: that one asks).
            else if (press.shown.kind == ShownOutcome::Kind::unclear && press.provable && !renamedSince)
                checks.fail(WalkRule::shownIsTrue, press.what + QStringLiteral(" ended unclear (") + press.shown.text
                                                       + QStringLiteral("), though the stand-in made it and answered its check's reads"));
            else if (press.shown.kind == ShownOutcome::Kind::failure)
                checks.expect(WalkRule::shownIsTrue, press.madeWhenShown == 0,
                              press.what + QStringLiteral(" made, and shown not made: ") + press.shown.text);
            return;
        }
        const QJsonObject *row = groupRow(*press.groupId);
        if (!row || !press.saved)
            return;
        const QString held = row->value("name").toString();
        const QString heldDescription = row->value("description").toString();
        if (press.typedName && !colleagueChanged(*press.groupId, QStringLiteral("name"), press.step)) {
            checks.expect(WalkRule::shownIsTrue, held == press.name,
                          press.what + QStringLiteral(" shown saved, and the stand-in's name is \"%1\", not \"%2\"").arg(held, press.name));
        }
        if (press.typedDescription && !colleagueChanged(*press.groupId, QStringLiteral("description"), press.step)) {
            checks.expect(WalkRule::shownIsTrue, heldDescription == press.description,
                          press.what + QStringLiteral(" shown saved, and the stand-in's description is \"%1\", not \"%2\"")
                              .arg(heldDescription, press.description));
        }
        // Nothing lost: a field the operator left alone keeps what the stand-in held.
        if (!press.typedName && !colleagueChanged(*press.groupId, QStringLiteral("name"), press.step)) {
            checks.expect(WalkRule::nothingLost, held == press.nameBefore,
                          press.what + QStringLiteral(" shown saved changed the name from \"%1\" to \"%2\", which it did not type")
                              .arg(press.nameBefore, held));
        }
        if (!press.typedDescription && !colleagueChanged(*press.groupId, QStringLiteral("description"), press.step)) {
            checks.expect(WalkRule::nothingLost, heldDescription == press.descriptionBefore,
                          press.what + QStringLiteral(" shown saved changed the description from \"%1\" to \"%2\", which it did not type")
                              .arg(press.descriptionBefore, heldDescription));
        }
    }

    struct PressOut
    {
        std::shared_ptr<GroupPress> press;
        int sheet = 0;
    };
    struct ColleagueChange
    {
        QString group;
        QString column;
        int step = 0;
    };
    static constexpr int kGroupsPage = 3;
    QCoro::Task<void> colleagueFillsPastCap()
    {
        for (int i = 0; i <= kGroupsPage; ++i) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            m_directory->groups.append(QJsonObject{{"group_id", id},
                                                   {"tenant_id", uuidText(m_directory->tenant())},
                                                   {"name", QStringLiteral("Colleague's %1").arg(id.left(6))},
                                                   {"description", "The colleague's own"},
                                                   {"member_count", 0},
                                                   {"created_at", "2099-01-01"},
                                                   {"updated_at", "2099-01-01"}});
            m_colleagueGroups.insert(id);
        }
        ++m_directory->version;
        m_colleague.push_back({QString(), QStringLiteral("filled"), step()});
        co_return;
    }
    static constexpr char kGroupMember[] = "5c3d9e7a-2b4f-4a61-8d0e-9f1a2b3c4d51";
    static constexpr char kGroupContact[] = "5c3d9e7a-2b4f-4a61-8d0e-9f1a2b3c4d52";
    static constexpr char kGroupMemberName[] = "Ana & Lis Ruiz";
    static constexpr char kGroupContactName[] = "\u00C9lo\u00EFse Caf\u00E9";

    DirectoryState &m_store;
    std::shared_ptr<localbackend::DirectoryStandIn> m_directory;
    StandIn &m_standIn;
    WorkspaceSession &m_session;
    std::unique_ptr<WalkScreen> m_screen;
    GroupWalkRecord m_record{m_store, m_standIn, [this] { return module(); }};
    // The sheet open now and its host (the module's or the record's, over
    // the shell's window); each
    // sheet taken gets a number of its own, to tell a press's sheet from a later one.
    QPointer<GroupFormSheet> m_sheet;
    QPointer<SheetHost> m_host;
    int m_sheetSerial = 0;
    QStringList m_closedWhileSending;
    QStringList m_refusedSilently;
    std::optional<GroupRow> m_editing;
    bool m_typedName = false;
    bool m_typedDescription = false;
    std::optional<PressOut> m_pressOut;
    int m_deletes = 0;
    QStringList m_createNames;
    // The names each sheet's creates were pressed with, by its serial.
    QHash<int, QStringList> m_sheetCreateNames;
    // The sheet whose last create ended unclear (its save offered again).
    int m_unclearSheet = -1;
    // The requests whose answer the save-lost move lost.
    QSet<quint64> m_ownLosses;
    // A first draft typed into a new group's sheet: the sheet and the name.
    struct Draft
    {
        int sheet = 0;
        QString text;
        bool typed = false;
    };
    std::optional<Draft> m_draft;
    std::vector<std::shared_ptr<GroupPress>> m_presses;
    std::vector<ColleagueChange> m_colleague;
    // Groups the colleague made: none is a receipt of the operator's.
    QSet<QString> m_colleagueGroups;
    std::vector<MembersPress> m_memberPresses;
    // Every write started, to tell whose the store's one error line is.
    int m_writes = 0;
};

} // namespace orvo::test::group_walk
