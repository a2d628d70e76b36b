// The groups walk's presses: the group sheet opened from the module's
// [ + GROUP ] or a record's EDIT, typed and saved (once, twice, with its
// answer lost), left by Escape, its close or its cancel; the page's retry;
// a person added to a group or taken out from its record; a group deleted;
// the colleague's edits. The store and what it judges are GroupWalkStore.h.
#include "directory/walk/GroupWalkStore.h"

namespace orvo::test::group_walk {

// The Directory reached as the operator reaches it: the shell opened on
// Settings, the sidebar's Directory pressed, then its Groups page and the
// first group's row, whose record the inspector shows.
void GroupWalkStore::openGroupsPage()
{
    m_screen = std::make_unique<WalkScreen>(m_session, TovelModule::settings, TovelModule::directory);
    TovelShellView &shell = m_screen->shell();
    QAbstractButton *row = nullptr;
    waitUntil(
        [&] {
            QCoreApplication::processEvents();
            row = shell.findChild<QAbstractButton *>(QStringLiteral("row:directory"));
            return row && row->isVisibleTo(&shell);
        },
        kStandInFinishes);
    ASSERT_TRUE(walkPress(row)) << "the sidebar's Directory cannot be pressed";
    DirectoryModule *frame = m_screen->view<DirectoryModule>();
    ASSERT_TRUE(frame && frame->pageSwitch()) << "the Directory did not open";
    ASSERT_TRUE(walkPress(frame->pageSwitch()->segment(1))) << "the Groups page cannot be pressed";
    waitUntil(
        [&] {
            auto *page = frame->findChild<GroupsView *>();
            return page && page->isVisibleTo(&shell) && page->rows().size() == m_store.groups().size();
        },
        kStandInFinishes);
    if (!m_store.groups().isEmpty())
        EXPECT_TRUE(m_record.show(m_store.groups().first().groupId)) << "the first group's record did not open";
}

// The sheet a press of [ + GROUP ] or EDIT put up over `host`, taken as the
// one the walk types into; whether one is up.
bool GroupWalkStore::takeSheet(SheetHost *host, std::optional<GroupRow> editing)
{
    QCoreApplication::processEvents();
    auto *sheet = host && host->isShown() && host->dialog() ? qobject_cast<GroupFormSheet *>(host->content()) : nullptr;
    if (!sheet)
        return false;
    m_sheet = sheet;
    m_host = host;
    ++m_sheetSerial;
    m_editing = std::move(editing);
    m_typedName = false;
    m_typedDescription = false;
    QObject::connect(sheet, &GroupFormSheet::saved, sheet, [this, serial = m_sheetSerial] {
        if (m_pressOut && m_pressOut->sheet == serial)
            m_pressOut->press->saved = true;
    });
    return true;
}

// The open sheet left as the operator leaves it: Escape (its "Discard this
// input?" answered Discard), its close symbol or its cancel. One whose save
// is out stays and says why ("Not closed yet", read and dismissed); one the
// session's gate holds back is out of reach. Whether none is up after.
bool GroupWalkStore::leaveSheet(int how)
{
    if (!sheetUp())
        return true;
    QPointer<SheetHost> host = m_host.data();
    // Held back while the session's gate is closed, it is out of reach.
    if (!host->isShown())
        return false;
    const bool sending = host->refusesClose();
    static const char *const kWays[] = {"Escape", "the close symbol", "the cancel"};
    if (how == 0) {
        walkEscape(*host);
        if (host && host->discardQuestion() && host->discardQuestion()->sheet())
            answerDiscardQuestion(*host, true);
    } else {
        walkPress(m_sheet->findChild<QAbstractButton *>(QLatin1String(how == 1 ? "close" : "cancel")));
    }
    QCoreApplication::processEvents();
    const bool gone = !host || !host->isRequested() || !host->dialog();
    if (sending && gone)
        m_closedWhileSending.append(QStringLiteral("the group sheet closed by %1 at step %2 while its save was out")
                                        .arg(QLatin1String(kWays[how]))
                                        .arg(step()));
    if (!gone && host->closeRefusedNotice()) {
        OrvoWindowConfirmation *notice = host->closeRefusedNotice();
        if (notice->sheet() && notice->sheet()->card())
            walkPress(notice->sheet()->card()->confirmButton());
    } else if (!gone && sending && how == 0) {
        m_refusedSilently.append(QStringLiteral("the group sheet stayed at Escape at step %1 while its save was out, "
                                                "without saying why").arg(step()));
    }
    if (gone)
        m_sheet.clear();
    return gone;
}

// A description as typed: often with a space or a tab before or after
// it (the operator's paste), still inside the field's limit.
QString GroupWalkStore::typedDescription(WalkRandom &random)
{
    static const QStringList pads{QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("  ")};
    const QString text = walk_values::text(random, 200);
    if (text.trimmed().isEmpty() || !random.chance(50))
        return text;
    const QString pad = pads.at(random.below(int(pads.size())));
    const int where = random.below(3);
    return (where != 1 ? pad : QString()) + text.left(200 - 2 * int(pad.size())) + (where != 0 ? pad : QString());
}

// The module's [ + GROUP ], once the sheet up (if any) is left; a press the
// screen refuses (the session's gate, read-only) opens nothing.
QCoro::Task<void> GroupWalkStore::newGroup(WalkRandom &random)
{
    DirectoryModule *frame = module();
    if (!frame || !leaveSheet(random.below(3)) || !walkPress(frame->createGroupButton())
        || !takeSheet(m_screen->sheet(), std::nullopt))
        co_return;
    // A name of its own, so each is told apart.
    const QString name = QStringLiteral("N%1 ").arg(m_createNames.size() + 1) + walk_values::name(random, 60);
    walkTypeInto(m_sheet->nameField(), name);
    walkTypeInto(m_sheet->descriptionField(), typedDescription(random));
    m_typedName = m_typedDescription = true;
    co_return;
}

// The EDIT of a group's record, once the sheet up (if any) is left.
QCoro::Task<void> GroupWalkStore::editGroup(WalkRandom &random)
{
    // A replayed step comes whether or not a group is listed now.
    if (m_store.groups().isEmpty())
        co_return;
    const GroupRow row = m_store.groups().at(random.below(int(m_store.groups().size())));
    if (!leaveSheet(random.below(3)))
        co_return;
    GroupDetailView *record = m_record.pressEdit(row.groupId);
    if (!record || !takeSheet(record->sheetHost(), row))
        co_return;
    switch (random.below(3)) {
    case 0:
        walkTypeInto(m_sheet->nameField(), walk_values::name(random, 60));
        m_typedName = true;
        break;
    case 1:
        // A new description, or none (cleared).
        walkTypeInto(m_sheet->descriptionField(), random.chance(40) ? QString() : typedDescription(random));
        m_typedDescription = true;
        break;
    default:
        walkTypeInto(m_sheet->nameField(), walk_values::name(random, 60));
        walkTypeInto(m_sheet->descriptionField(), typedDescription(random));
        m_typedName = m_typedDescription = true;
        break;
    }
    co_return;
}

QCoro::Task<void> GroupWalkStore::closeSheet(WalkRandom &random)
{
    leaveSheet(random.below(3));
    co_return;
}

// The Groups page's retry, where a failed read shows one ("Retry refresh"
// over the rows it kept, RETRY in their place: GroupsView::retry). Else a
// store step: no control rereads the groups. GroupsView has no refresh
// control and reads them once, unforced, as it first appears
// (GroupsView::showEvent), and the console's activation reads the Directory
// unforced too (a fresh copy served without a read), so the store's forced
// read (DirectoryState::refreshGroups) stands in for a reread.
QCoro::Task<void> GroupWalkStore::reload()
{
    QWidget *page = module() ? module()->page() : nullptr;
    for (const char *name : {"retryRefresh", "retry"}) {
        auto *retry = page ? page->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
        if (retry && retry->isVisibleTo(page) && walkPress(retry)) {
            QCoro::Task<void> reading = m_record.waitFor([this] { return !m_store.groupsLoading(); });
            co_await std::move(reading);
            co_return;
        }
    }
    QCoro::Task<void> reading = m_store.refreshGroups(true);
    co_await std::move(reading);
}

// The save button as the operator clicks it: a click on a button that is off does nothing.
QCoro::Task<void> GroupWalkStore::press(bool twice, FoundRecordChoice choice)
{
    if (!sheetUp())
        co_return;
    QAbstractButton *button = choice == FoundRecordChoice::keepFound ? m_sheet->keepFoundButton()
        : choice == FoundRecordChoice::makeAnother                   ? m_sheet->makeAnotherButton()
                                                                     : m_sheet->saveButton();
    if (!walk_screen_detail::shownAndOn(*button) || walk_screen_detail::behindASheet(*button))
        co_return;
    ++m_writes;
    auto press = std::make_shared<GroupPress>();
    press->groupId = m_editing ? std::optional<QString>(m_editing->groupId) : std::nullopt;
    press->name = m_sheet->nameField()->text();
    press->description = m_sheet->descriptionField()->text();
    // A field typed back to what the sheet opened with is not changed.
    press->typedName = m_typedName && (!m_editing || press->name != m_editing->name);
    press->typedDescription =
        m_typedDescription && (!m_editing || press->description != m_editing->description.value_or(QString()));
    press->step = step();
    press->choice = choice;
    const std::size_t answeredFrom = ledger().answered.size();
    const std::size_t readsFrom = ledger().reads.size();
    press->what = press->groupId ? QStringLiteral("the edit of %1").arg(*press->groupId)
                                 : QStringLiteral("the new group \"%1\"").arg(press->name);
    if (!press->groupId && !m_createNames.contains(press->name))
        m_createNames.append(press->name);
    if (!press->groupId && !m_sheetCreateNames[m_sheetSerial].contains(press->name))
        m_sheetCreateNames[m_sheetSerial].append(press->name);
    if (press->groupId) {
        if (const QJsonObject *row = groupRow(*press->groupId)) {
            press->nameBefore = row->value("name").toString();
            press->descriptionBefore = row->value("description").toString();
        }
    }
    m_presses.push_back(press);
    const int sheet = m_sheetSerial;
    m_pressOut = PressOut{press, sheet};
    const int deletesBefore = m_deletes;
    walkPress(button);
    // The second lands on a save its first turned off.
    if (twice && m_sheet)
        walkPress(m_sheet->saveButton());
    while (m_store.actionInProgress()) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
    if (!press->groupId && press->step == step())
        press->provable = createMadeAndCheckable(press->name, answeredFrom, readsFrom);
    // The store has one error line: once a later press went out, what it
    // says is that press's outcome, not this one's.
    if (!press->saved && (!sheetUp() || m_sheetSerial != sheet || m_deletes != deletesBefore))
        press->unjudged = true;
    else if (!press->saved && m_pressOut && m_pressOut->press == press) {
        press->shown = shownFromErrorText(m_store.actionError());
        press->madeWhenShown = madeNamed(press->name);
        const QStringList sent = m_sheetCreateNames.value(sheet);
        press->matchingWhenShown = int(std::count_if(m_directory->groups.cbegin(), m_directory->groups.cend(),
                                                     [&](const QJsonObject &group) {
                                                         return sent.contains(group.value("name").toString());
                                                     }));
    }
    if (!press->groupId && m_sheetSerial == sheet)
        m_unclearSheet = press->shown.kind == ShownOutcome::Kind::unclear ? sheet : -1;
}

// A new group's sheet opened and its name typed slowly, as the operator
// types a first draft.
QCoro::Task<void> GroupWalkStore::typeDraft(WalkRandom &random)
{
    DirectoryModule *frame = module();
    if (!frame || !leaveSheet(0) || !walkPress(frame->createGroupButton()) || !takeSheet(m_screen->sheet(), std::nullopt))
        co_return;
    // One line, as the field holds it (a Return would press the save).
    const QString name = QStringLiteral("D%1 ").arg(m_createNames.size() + 1)
                         + walk_values::name(random, 24).replace(u'\n', u' ');
    m_draft = Draft{m_sheetSerial, name, false};
    const int sheet = m_sheetSerial;
    m_typedName = true;
    m_sheet->nameField()->setFocus();
    QCoro::Task<void> typing = walkTypeSlowly(m_sheet->nameField(), name);
    co_await std::move(typing);
    if (m_draft && m_draft->sheet == sheet)
        m_draft->typed = true;
}

// The open sheet's name changed (a new one of its own) and its save pressed
// again, after a create whose end was unclear.
QCoro::Task<void> GroupWalkStore::pressRenamed(WalkRandom &random)
{
    if (!sheetUp() || m_editing || m_unclearSheet != m_sheetSerial)
        co_return;
    const QString name = QStringLiteral("N%1 ").arg(m_createNames.size() + 1) + walk_values::name(random, 60);
    walkTypeInto(m_sheet->nameField(), name);
    m_typedName = true;
    m_draft.reset();
    QCoro::Task<void> pressing = press(false);
    co_await std::move(pressing);
}

// The save pressed with its answer lost after the stand-in made the
// change (dropped, or a gateway's time-out); a sheet left open is
// pressed again, as typed, unless the first press outlived the step (its
// write held): the walk has gone on to other steps by then.
QCoro::Task<void> GroupWalkStore::pressLost(WalkRandom &random)
{
    const int at = step();
    using localbackend::Fault;
    const bool dropped = random.chance(50);
    const QLatin1String procedure(m_editing ? DirectoryService::kUpdateGroupProcedure : DirectoryService::kCreateGroupProcedure);
    const localbackend::RequestMatch write = StandIn::rpcMatch(procedure);
    const quint64 fault = m_standIn.addFault(
        write, dropped ? Fault::applyThenDrop()
                       : Fault::applyThenRespond(walk_detail::postgrestError(504, "", "Gateway time-out.")));
    const int sheet = m_sheetSerial;
    const std::size_t answeredFrom = ledger().answered.size();
    QCoro::Task<void> pressing = press(false);
    co_await std::move(pressing);
    m_standIn.removeFault(fault);
    // The first write the fault met is the one whose answer it lost.
    for (std::size_t i = answeredFrom; i < ledger().answered.size(); ++i) {
        if (!ledger().answered.at(i).path.endsWith(procedure))
            continue;
        m_ownLosses.insert(ledger().answered.at(i).id);
        break;
    }
    // Pressed again after an unclear end only: a refusal (another fault of
    // the walk met first) is the operator's to read, its reason shown.
    const bool unclear = !m_presses.empty() && m_presses.back()->shown.kind == ShownOutcome::Kind::unclear;
    if (step() == at && unclear && sheetUp() && m_sheetSerial == sheet) {
        QCoro::Task<void> again = press(false);
        co_await std::move(again);
    }
}

// The sheet asked whether an equal group, new since a lost create, is the
// operator's: kept as theirs when this sheet's create was made, else another
// made beside it (an operator who knows; either is theirs to press).
QCoro::Task<void> GroupWalkStore::answerFound(WalkRandom &random)
{
    (void)random;
    QCoro::Task<void> pressing = press(false, sheetCreateMade() ? FoundRecordChoice::keepFound : FoundRecordChoice::makeAnother);
    co_await std::move(pressing);
}

// The stand-in made the create of `name` (an answer from `from` on) and
// answered every read of the groups after it (from `readsFrom` on).
bool GroupWalkStore::createMadeAndCheckable(const QString &name, std::size_t from, std::size_t readsFrom) const
{
    for (std::size_t i = from; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.path.endsWith(QLatin1String(DirectoryService::kCreateGroupProcedure)) && a.status >= 200
            && a.status < 300 && walkHoldsText(a.body.value(QStringLiteral("p_name")), name))
            return ledger().readAnsweredAfter(i, QLatin1String(DirectoryService::kPageProcedure), readsFrom);
    }
    return false;
}

// A person added to a group from its record's add sheet, or taken out
// by the remove on their row of the record; judged by what the sheet or
// the record says as the write ends.
QCoro::Task<void> GroupWalkStore::changeMembers(WalkRandom &random, bool add)
{
    if (m_store.groups().isEmpty())
        co_return;
    const GroupRow row = m_store.groups().at(random.below(int(m_store.groups().size())));
    // The group sheet stands over the screen: the operator leaves it first.
    if (!leaveSheet(random.below(3)))
        co_return;
    const bool legacy = random.chance(50);
    const QString person = QLatin1String(legacy ? kGroupContact : kGroupMember);
    const QString name = QString::fromUtf8(legacy ? kGroupContactName : kGroupMemberName);
    std::optional<std::size_t> index;
    const auto pressing = [&] {
        MembersPress started;
        started.group = row.groupId;
        started.person = person;
        started.legacy = legacy;
        started.add = add;
        started.before = inGroupOnStandIn(row.groupId, person, legacy);
        started.serial = ++m_writes;
        index = m_memberPresses.size();
        m_memberPresses.push_back(std::move(started));
    };
    QCoro::Task<std::optional<GroupWalkRecord::Shown>> changing =
        m_record.changeMembers(row.groupId, person, name, add, pressing, [this, at = step()] { return step() == at; });
    const std::optional<GroupWalkRecord::Shown> shown = co_await std::move(changing);
    if (!index || !shown)
        co_return;
    MembersPress &press = m_memberPresses.at(*index);
    press.error = shown->error;
    press.result = shown->done;
    press.overlapped = m_writes != press.serial;
    press.ended = true;
}

// The group's record's delete, through its confirmation's button.
QCoro::Task<void> GroupWalkStore::deleteGroup(WalkRandom &random)
{
    if (m_store.groups().isEmpty())
        co_return;
    const GroupRow row = m_store.groups().at(random.below(int(m_store.groups().size())));
    if (!leaveSheet(random.below(3)))
        co_return;
    QCoro::Task<void> deleting = m_record.deleteGroup(row.groupId, [this] {
        ++m_writes;
        ++m_deletes;
    });
    co_await std::move(deleting);
}

QCoro::Task<void> GroupWalkStore::colleagueEdits(WalkRandom &random)
{
    // Drawn inside a step, the groups may all be gone by the time it acts.
    if (m_directory->groups.isEmpty())
        co_return;
    QJsonObject &row = m_directory->groups[random.below(int(m_directory->groups.size()))];
    const bool name = random.chance(50);
    const QString value = QStringLiteral("Colleague's ") + walk_values::name(random, 40).trimmed();
    row.insert(name ? QStringLiteral("name") : QStringLiteral("description"), value);
    ++m_directory->version;
    m_colleague.push_back({row.value("group_id").toString(), name ? QStringLiteral("name") : QStringLiteral("description"), step()});
    co_return;
}

QCoro::Task<void> GroupWalkStore::colleagueCreates(WalkRandom &random, bool equal)
{
    QString name = QStringLiteral("Colleague's ") + walk_values::name(random, 40).trimmed();
    QJsonValue description = QStringLiteral("The colleague's own");
    if (insideOf() && insideOf()->path.endsWith(QLatin1String(DirectoryService::kCreateGroupProcedure))) {
        const QJsonObject sent = QJsonDocument::fromJson(insideOf()->body).object();
        name = sent.value("p_name").toString();
        if (equal)
            description = sent.value("p_description");
        else if (sent.value("p_description").toString() == description.toString())
            description = QStringLiteral("The colleague's other");
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject group{{"group_id", id},
                      {"tenant_id", uuidText(m_directory->tenant())},
                      {"name", name},
                      {"member_count", 0},
                      {"created_at", "2026-01-01"},
                      {"updated_at", "2026-01-01"}};
    if (!description.isUndefined())
        group.insert("description", description);
    m_directory->groups.append(group);
    ++m_directory->version;
    // Not a change of the operator's groups: it excuses nothing they were shown.
    m_colleagueGroups.insert(id);
    co_return;
}

QCoro::Task<void> GroupWalkStore::colleagueDeletes(WalkRandom &random)
{
    if (m_directory->groups.isEmpty())
        co_return;
    qsizetype at = random.below(int(m_directory->groups.size()));
    // Inside a write that names a group: that group.
    if (insideOf()) {
        const QString named = QJsonDocument::fromJson(insideOf()->body).object().value("p_group_id").toString();
        for (qsizetype i = 0; i < m_directory->groups.size(); ++i) {
            if (!named.isEmpty() && m_directory->groups.at(i).value("group_id").toString().compare(named, Qt::CaseInsensitive) == 0)
                at = i;
        }
    }
    const QString id = m_directory->groups.at(at).value("group_id").toString();
    m_directory->groupMembers.remove(id);
    m_directory->groups.removeAt(at);
    ++m_directory->version;
    m_colleague.push_back({id, QStringLiteral("deleted"), step()});
    co_return;
}

} // namespace orvo::test::group_walk
