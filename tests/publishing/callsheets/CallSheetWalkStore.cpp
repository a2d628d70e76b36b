// The call-sheet walk's store: the moves it offers, the requests and controls it
// faults and presses, and its checks (declared in CallSheetWalkStore.h).
#include "publishing/callsheets/CallSheetWalkStore.h"

#include <QToolButton>

#include <algorithm>

namespace orvo::test::callsheet_walk {

void CallSheetWalkStore::open()
{
    for (const QJsonObject &row : m_documents->callSheets)
        m_known.insert(row.value("id").toString().toLower());
    for (const QJsonObject &row : m_documents->recipients) {
        if (row.value("status").toString() == QLatin1String("active"))
            m_activeCrew.insert(row.value("id").toString().toLower());
    }
    // The publishing module reads the sheets as it opens; the operator's
    // Documents page shows its "Call Sheets" and the live sheet picked.
    await(m_state.reload(tenant()), kStandInFinishes);
    // The list eases a new selection to its middle; with motion reduced it
    // goes there at once, so the scroll a step's selection moves has landed
    // as the step ends and rule 7 never reads the list midway.
    MotionPreference::shared().setReduceMotionOverride(true);
    m_page = std::make_unique<PublishingDocumentsPage>(m_letters, m_state, tenantContext(), m_state.appState());
    m_page->resize(1280, 820);
    m_page->show();
    QCoreApplication::processEvents();
    walkPress(m_page->kindControl()->segment(1));
    await(pickSheet(m_liveId), kStandInFinishes);
    m_send.open([this] { return step(); }, [this](QUuid id) { return pageDetail(id); },
                [this](QWidget &sheet) { showOverPage(sheet, QSize(560, 640)); });
}

void CallSheetWalkStore::showOverPage(QWidget &sheet, QSize size)
{
    sheet.setParent(m_page.get(), Qt::Dialog);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(size);
    sheet.show();
    QCoreApplication::processEvents();
}

bool CallSheetWalkStore::sheetLeavable() const
{
    // A sheet whose change stayed unclear says to check before trying again:
    // the operator presses it again (the settle does), never leaves it.
    const auto unclear = [](const std::optional<QString> &text) {
        return shownOfSheetSave(text).kind == ShownOutcome::Kind::unclear;
    };
    if (m_crewSheet && (m_state.showCrewAdd || m_state.showCrewEdit))
        return !unclear(m_state.crewError);
    if (m_composer && m_state.sheetMode)
        return !unclear(m_state.saveError);
    if (m_cancelSheet && m_state.showCancel)
        return !unclear(m_state.error);
    return m_send.shown() && !unclear(m_state.sendError);
}

bool CallSheetWalkStore::sheetOverPage() const
{
    return (m_crewSheet && (m_state.showCrewAdd || m_state.showCrewEdit)) || (m_composer && m_state.sheetMode)
        || (m_cancelSheet && m_state.showCancel) || m_send.shown();
}

QCoro::Task<void> CallSheetWalkStore::leaveSheet(WalkRandom &r)
{
    if (m_crewSheet && (m_state.showCrewAdd || m_state.showCrewEdit)) {
        walkPress(m_crewSheet->cancelButton());
        crewSheetShown();
    } else if (m_composer && m_state.sheetMode) {
        if (walkPress(m_composer->cancelButton()) && m_state.showDiscardConfirm)
            walkPress(r.chance(70) ? static_cast<QAbstractButton *>(m_composer->discardButton())
                                   : m_composer->keepEditingButton());
        composerShown();
    } else if (m_cancelSheet && m_state.showCancel) {
        walkPress(m_cancelSheet->keepButton());
        cancelSheetShown();
    } else {
        m_send.leave();
    }
    co_return;
}

bool CallSheetWalkStore::pagePressable(const QWidget *control) const
{
    return control && control->isVisible() && control->isEnabled() && !walk_screen_detail::behindASheet(*control);
}

QCoro::Task<void> CallSheetWalkStore::requestsLand()
{
    const auto running = [this] {
        const QList<QNetworkReply *> replies = m_network->findChildren<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) { return reply->isRunning(); });
    };
    QCoreApplication::processEvents();
    for (int turn = 0; turn < 2000 && running() && m_standIn.suspendedRequests().isEmpty(); ++turn) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
}

QCoro::Task<bool> CallSheetWalkStore::pickSheet(QUuid id)
{
    if (m_state.selectedCallSheetId != id) {
        CallSheetListView *list = m_page->callSheetList();
        const std::optional<int> row = list->model()->rowOf(id);
        if (!row || !walkClickRow(*list->rows(), *row))
            co_return false;
        // The detail beside the list reads the picked sheet's crew.
        QCoro::Task<void> landing = requestsLand();
        co_await std::move(landing);
    }
    co_return m_state.selectedCallSheetId == id;
}

QCoro::Task<CallSheetDetailView *> CallSheetWalkStore::pageDetail(QUuid id)
{
    QCoro::Task<bool> picking = pickSheet(id);
    if (!co_await std::move(picking))
        co_return nullptr;
    CallSheetDetailView *detail = m_page->callSheetDetail()->detail();
    if (m_page->callSheetDetail()->showsPlaceholder() || !detail->sheet() || detail->sheet()->id != id)
        co_return nullptr;
    co_return detail;
}

QCoro::Task<void> CallSheetWalkStore::pressRefresh(bool *pressed)
{
    const bool made = walkPress(m_page->refreshButton());
    if (pressed)
        *pressed = made;
    if (!made)
        co_return;
    QCoreApplication::processEvents();
    while (m_state.loading) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
}

// What starts on the page (its list, "New call sheet…", the selected
// sheet's detail) is drawn only while no sheet stands over it: the operator
// meets that sheet first, and leaves it with leave-sheet.
std::vector<WalkAction> CallSheetWalkStore::operatorActions()
{
    return {
        {QStringLiteral("new-sheet"), [this](WalkRandom &r) { return newSheet(r); }, [this] { return !m_state.saving && onPage(); }},
        {QStringLiteral("edit-sheet"), [this](WalkRandom &r) { return editSheet(r); },
         [this] { return !m_state.saving && onPage(); }},
        {QStringLiteral("save-again"), [this](WalkRandom &) { return pressSave(false); },
         [this] { return m_state.sheetMode.has_value(); }},
        {QStringLiteral("save-twice"), [this](WalkRandom &) { return pressSave(true); },
         [this] { return m_state.sheetMode.has_value() && !m_state.saving; }},
        {QStringLiteral("edit-crew"), [this](WalkRandom &r) { return editCrew(r); },
         [this] { return !m_state.savingCrew && onPage(); }},
        {QStringLiteral("save-crew-again"), [this](WalkRandom &) { return pressCrew(); },
         [this] { return m_state.showCrewEdit; }},
        {QStringLiteral("switch-sheet"), [this](WalkRandom &r) { return switchSheet(r); }, [this] { return onPage(); }},
        {QStringLiteral("add-crew"), [this](WalkRandom &r) { return addCrew(r, m_liveId); },
         [this] { return !m_state.savingCrew && onPage(); }},
        {QStringLiteral("add-crew-linked"), [this](WalkRandom &r) { return addCrew(r, m_linkedId); },
         [this] { return !m_state.savingCrew && onPage(); }},
        {QStringLiteral("save-crew-add-again"), [this](WalkRandom &) { return pressCrewAdd(); },
         [this] { return m_state.showCrewAdd && !m_state.savingCrew; }},
        {QStringLiteral("remove-added-crew"), [this](WalkRandom &r) { return removeAddedCrew(r); },
         [this] { return !m_state.savingCrew && !addedCrewShown().isEmpty() && onPage(); }},
        {QStringLiteral("activate-made"), [this](WalkRandom &) { return activateMade(); },
         [this] { return !m_state.activating && madeSheet(true).has_value() && onPage(); }},
        {QStringLiteral("activate-linked"),
         [this](WalkRandom &r) { return activateSheet(m_linkedId, r.chance(50) ? &r : nullptr); },
         [this] { return !m_state.activating && listedAsDraft(m_linkedId) && onPage(); }},
        {QStringLiteral("cancel-made"), [this](WalkRandom &r) { return cancelMade(r); },
         [this] { return !m_state.cancelling && madeSheet(false).has_value() && onPage(); }},
        {QStringLiteral("leave-sheet"), [this](WalkRandom &r) { return leaveSheet(r); },
         [this] { return sheetLeavable(); }},
        {QStringLiteral("cancel-again"), [this](WalkRandom &) { return pressCancel(std::nullopt); },
         [this] { return m_state.showCancel && !m_state.cancelling; }},
        {QStringLiteral("composer-new"), [this](WalkRandom &r) { return composerNew(r, false); },
         [this] { return !m_state.saving && onPage(); }},
        {QStringLiteral("composer-type"), [this](WalkRandom &r) { return composerType(r); },
         [this] { return m_state.sheetMode.has_value(); }},
        {QStringLiteral("composer-save"), [this](WalkRandom &) { return composerPress(); },
         [this] { return m_state.sheetMode.has_value(); }},
        // A lost new sheet with a matching sheet made since: the operator's two answers.
        {QStringLiteral("keep-matching"), [this](WalkRandom &) { return pressKeepMatching(); },
         [this] { return m_state.matchingSheetOffered() && !m_state.saving; }},
        {QStringLiteral("make-another"), [this](WalkRandom &) { return composerPressTyping(nullptr, false, true); },
         [this] { return m_state.matchingSheetOffered() && !m_state.saving; }},
        {QStringLiteral("edit-dietary"), [this](WalkRandom &r) { return editTeam(r, true); },
         [this] { return !m_state.saving && onPage(); }},
        {QStringLiteral("edit-represented"), [this](WalkRandom &r) { return editTeam(r, false); },
         [this] { return !m_state.saving && onPage(); }},
        {QStringLiteral("send-sheet"), [this](WalkRandom &r) { return m_send.press(r, ledger(), step()); },
         [this] { return m_send.available() && (m_send.shown() || onPage()); }},
        // The page's "Refresh documents"; none while a sheet stands over it.
        {QStringLiteral("reload"), [this](WalkRandom &) { return pressRefresh(); },
         [this] { return pagePressable(m_page->refreshButton()); }},
    };
}

std::vector<WalkAction> CallSheetWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("edit-sheet"), [this](WalkRandom &r) { return colleagueSheet(r); }, {}},
        // Inside a new sheet's create: a sheet of the colleague's with every field it sends.
        {QStringLiteral("create-equal"), [this](WalkRandom &) { return colleagueCreatesEqual(false); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("new-sheet"), QStringLiteral("create")},
        // Inside it too: a sheet of its title with another weather note, in the list its check reads.
        {QStringLiteral("create-titled"), [this](WalkRandom &) { return colleagueCreatesEqual(true); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("new-sheet"), QStringLiteral("create")},
        {QStringLiteral("edit-crew-phone"), [this](WalkRandom &r) { return colleagueCrew(r); }, {}},
        // Inside a lost crew edit: the row it names removed by the colleague.
        {QStringLiteral("remove-crew"), [this](WalkRandom &) { return colleagueRemovesCrew(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("edit-crew"), QStringLiteral("crew-update")},
        {QStringLiteral("unreadable-team"), [this](WalkRandom &) { return unreadableTeam(); },
         [this] { return !m_garbled; }},
        // More sheets than one answer of the list carries, which a lost create's check reads.
        {QStringLiteral("fill-sheets"), [this](WalkRandom &) { return colleagueFillsSheets(); },
         [this] { return !m_sheetsFilled; }, false, WalkColleagueRole::fillsPastCap},
    };
}

std::vector<WalkRequest> CallSheetWalkStore::requests()
{
    return {
        {QStringLiteral("create"), StandIn::rpcMatch(QStringLiteral("orvo_verify_create_call_sheet"))},
        {QStringLiteral("update"), StandIn::rpcMatch(QStringLiteral("orvo_verify_update_call_sheet"))},
        {QStringLiteral("crew-update"), StandIn::rpcMatch(QStringLiteral("orvo_verify_update_call_sheet_recipient"))},
        {QStringLiteral("crew-add"), StandIn::rpcMatch(QStringLiteral("orvo_verify_add_call_sheet_recipient"))},
        {QStringLiteral("crew-remove"), StandIn::rpcMatch(QStringLiteral("orvo_verify_remove_call_sheet_recipient"))},
        {QStringLiteral("activate"), StandIn::rpcMatch(QStringLiteral("orvo_verify_activate_call_sheet"))},
        {QStringLiteral("cancel"), StandIn::rpcMatch(QStringLiteral("orvo_verify_cancel_call_sheet"))},
        CallSheetWalkSend::request(),
        {QStringLiteral("dietary"), StandIn::rpcMatch(QStringLiteral("orvo_verify_save_call_sheet_dietary"))},
        {QStringLiteral("represented"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_save_represented_call_sheet"))},
        {QStringLiteral("holding"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_activate_call_sheet_holding"))},

        {QStringLiteral("sheets-read"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read")),
         false},
        {QStringLiteral("crew-read"),
         localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")), false},
    };
}

// Left on the store: what the store itself refuses while writes are blocked.
// The composer's "[ SAVE SHEET ]" and the crew sheet's "[ SAVE ]" are off then, so a
// press of them reaches no operation (the screen's check reads them off).
std::vector<WalkControl> CallSheetWalkStore::controls()
{
    return {
        {QStringLiteral("save sheet"), [this] { return !m_state.authorRefusal(); },
         [this] { return m_state.authorRefusal().value_or(QString()); },
         [this]() -> QCoro::Task<void> {
             if (!m_state.sheetMode)
                 co_return;
             QCoro::Task<bool> saving = m_state.save(tenant(), *m_state.sheetMode);
             co_await std::move(saving);
         }},
        {QStringLiteral("save crew"), [this] { return !m_state.authorRefusal(); },
         [this] { return m_state.authorRefusal().value_or(QString()); },
         [this]() -> QCoro::Task<void> {
             if (!m_state.showCrewEdit)
                 co_return;
             QCoro::Task<void> saving = m_state.saveCrew(tenant());
             co_await std::move(saving);
         }},
    };
}

void CallSheetWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    // Once: no more sheets made than the operator started.
    int made = 0;
    for (const QJsonObject &row : m_documents->callSheets)
        made += !m_known.contains(row.value("id").toString().toLower())
            && !m_colleagueSheets.contains(row.value("id").toString().toLower());
    checks.expect(WalkRule::once, made <= m_createIntents,
                  QStringLiteral("%1 sheets made for %2 new sheets started").arg(made).arg(m_createIntents));
    checkDraft(checks);

    // Nothing lost: the crew the operator did not remove stays on its sheets.
    for (const QJsonObject &row : m_documents->recipients) {
        const QString id = row.value("id").toString().toLower();
        checks.expect(WalkRule::nothingLost, !m_activeCrew.contains(id) || row.value("status").toString() == "active",
                      QStringLiteral("crew row %1 went from its sheet").arg(row.value("full_name").toString()));
    }
    // Nothing lost: a colleague's change survives a write that did not read it.
    for (const ColleagueChange &change : m_colleagueChanges) {
        if (change.overwrittenByLater)
            continue;
        const QJsonObject *row = rowWithId(change.crew ? m_documents->recipients : m_documents->callSheets, change.id);
        if (!row)
            continue;
        const bool overwritten = !holdsText(row->value(change.column), change.value);
        // The operator's own later change of that field wins by right.
        if (overwritten && !operatorChangedSince(change))
            checks.fail(WalkRule::nothingLost,
                        QStringLiteral("the colleague's %1 \"%2\"%4 was overwritten with \"%3\" by a write that did not read it")
                            .arg(change.column, change.value, row->value(change.column).toString(),
                                 !change.insideItsWrite ? QString()
                                 : change.crew          ? QStringLiteral(", landed as a crew write arrived,")
                                                        : QStringLiteral(", landed as a sheet update arrived,")));
    }

    // Shown is true and input kept, for each outcome that landed since.
    for (Outcome &outcome : m_outcomes) {
        if (outcome.checked)
            continue;
        outcome.checked = true;
        checkOutcome(outcome, checks);
    }
    checkKept(checks);
    checkCrewChanges(checks);
    checkSheetChanges(checks);
    m_send.check(ledger(), checks);
    checkTeamChanges(checks);
    (void)view;
}

QCoro::Task<void> CallSheetWalkStore::settle()
{
    // The operator's way back: a matching sheet offered for a lost new one is
    // taken (kept or made anew, as the step count falls); a save or crew edit
    // still open with a failure is saved again; then the list is read afresh.
    // The save pressed again may be the check that finds one.
    QCoro::Task<void> choosing = chooseMatching();
    co_await std::move(choosing);
    if (m_state.sheetMode && m_state.saveError && !m_state.saving) {
        QCoro::Task<void> saving = pressSave(false);
        co_await std::move(saving);
    }
    QCoro::Task<void> choosingAgain = chooseMatching();
    co_await std::move(choosingAgain);
    if (m_state.showCrewEdit && m_state.crewError && !m_state.savingCrew) {
        QCoro::Task<void> saving = pressCrew();
        co_await std::move(saving);
    }
    // A lost add beside a matching row: the operator keeps that row, which sends nothing.
    if (CallSheetCrewSheet *sheet = crewSheetShown(); sheet && m_state.matchingCrewRowOffered() && !m_state.savingCrew
        && walkPress(sheet->keepMatchingButton())) {
        while (m_state.savingCrew) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pause);
        }
    }
    if (m_state.showCrewAdd && m_state.crewError && !m_state.savingCrew) {
        QCoro::Task<void> adding = pressCrewAdd();
        co_await std::move(adding);
    }
    if (m_state.showCancel && m_state.error && !m_state.cancelling) {
        QCoro::Task<void> cancelling = pressCancel(std::nullopt);
        co_await std::move(cancelling);
    }
    // An unclear send pressed again first: its end selects its sheet, which
    // says a crew change's end that waited for that sheet.
    WalkRandom again(0, 0);
    QCoro::Task<void> sending = m_send.settle(again, ledger(), step());
    co_await std::move(sending);
    // What still stands over the page is finished before the page is reached
    // again: an open composer saved, another sheet left by its own way out.
    if (m_state.sheetMode && !m_state.saving && !m_state.saveError) {
        QCoro::Task<void> saving = pressSave(false);
        co_await std::move(saving);
    }
    if (sheetOverPage() && sheetLeavable()) {
        WalkRandom leaving(0, 0);
        QCoro::Task<void> closing = leaveSheet(leaving);
        co_await std::move(closing);
    }
    // A crew sheet the store closed while its press was held past its step
    // goes first: left up, it would stand over the [ EDIT ] pressed below.
    crewSheetShown();
    // A removal left unclear whose row the live sheet no longer lists was
    // made: its press is over, and the word the crew line says now is
    // another crew change's.
    if (m_removeOpen && m_state.selectedCallSheetId == m_liveId
        && std::none_of(m_state.crew.cbegin(), m_state.crew.cend(),
                        [&](const CallSheetRecipientRead &shown) { return shown.id == *m_removeOpen; }))
        m_removeOpen.reset();
    // A delivery into a member's Orvo ID left unclear after a crew row was
    // saved: a row of that sheet's crew saved again delivers the sheet again.
    // The word is the selected sheet's (another sheet picked takes it away),
    // and a crew add may have left it on another sheet than the live one:
    // there a member's row, whose delivery it is, is saved again.
    if (!m_state.showCrewEdit && !m_state.savingCrew && !m_removeOpen
        && m_state.crewError == QLatin1String(WriteOutcome::kUnclearText)) {
        const QUuid sheet = m_state.selectedCallSheetId.value_or(m_liveId);
        std::optional<std::pair<QUuid, QUuid>> row;
        for (const CallSheetRecipientRead &c : m_state.crew) {
            if (sheet != m_liveId && !row && c.memberId)
                row = std::pair{sheet, c.id};
        }
        QCoro::Task<bool> opening = openCrewEdit(row);
        if (co_await std::move(opening)) {
            m_openedCrew = Opened{step(), row ? row->first : m_liveId, {}, {}};
            QCoro::Task<void> saving = pressCrew();
            co_await std::move(saving);
        }
    }
    if (m_removeOpen && m_state.crewError && !m_state.savingCrew) {
        QCoro::Task<void> removing = pressCrewRemove(*m_removeOpen);
        co_await std::move(removing);
    }
    bool refreshed = false;
    QCoro::Task<void> refreshing = pressRefresh(&refreshed);
    co_await std::move(refreshing);
    if (!refreshed) {
        // Left on the store: a sheet left open (a composer or crew sheet
        // kept by what it holds) stands over the page's refresh.
        QCoro::Task<void> reloading = m_state.reload(tenant());
        co_await std::move(reloading);
    }
    // The sheets the store closed meanwhile go from the screen.
    composerShown();
    crewSheetShown();
    cancelSheetShown();
}

std::vector<CallSheetWalkStore::KnownFault> CallSheetWalkStore::knownFaults() const
{
    return {{WalkRule::nothingLost, QStringLiteral(", landed as a crew write arrived,"),
             "a crew row's phone another operator saves while a crew update of the same row is on its way (or "
             "between the console's read of the crew and that update, or as a represented save carrying the row "
             "arrives) is overwritten: a crew row reads no revision or update time, the recipient update always "
             "sends on set, the call place, phone and note and takes no other key (an extra one is PGRST202), "
             "crew rows are written only through that procedure and the represented save, and the represented "
             "save names the sheet's version, which a crew row's change leaves alone; the write reads the row "
             "just before it and goes over it, so only a change landing in that gap is lost"},
            {WalkRule::nothingLost, QStringLiteral(", landed as a sheet update arrived,"),
             "a sheet field another operator saves between the composer's read of the stored sheet and its update "
             "is overwritten: the plain update always sends every field of the sheet (null for an empty one) and "
             "takes no revision (an extra key is PGRST202), and sheets are written only through procedures; the "
             "represented save, which names the version it read and is refused once it moved on, serves only a "
             "team with representation"}};
}

void CallSheetWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checks.expect(WalkRule::settles, !m_state.saving && !m_state.savingCrew && !m_state.loading && !m_send.busy(),
                  QStringLiteral("still busy after the settle"));
    const std::optional<QString> sendUnclear = m_send.unclearLeft();
    checks.expect(WalkRule::settles, !sendUnclear, QStringLiteral("the send still unclear after the settle: ") + sendUnclear.value_or(QString()));
    for (const std::optional<QString> *text : {&m_state.saveError, &m_state.crewError, &m_state.error}) {
        const ShownOutcome shown = shownOfSheetSave(*text);
        checks.expect(WalkRule::settles, shown.kind != ShownOutcome::Kind::unclear,
                      QStringLiteral("still unclear after the settle: ") + shown.text);
    }
    // The list shows what the stand-in holds.
    QSet<QString> stored;
    for (const QJsonObject &row : m_documents->callSheets)
        stored.insert(row.value("id").toString().toLower());
    QSet<QString> listed;
    for (const CallSheetRead &sheet : m_state.sheets) {
        listed.insert(lower(sheet.id));
        const QJsonObject *row = rowWithId(m_documents->callSheets, lower(sheet.id));
        if (row) {
            const QString title = sheet.productionTitle.value_or(QString());
            checks.expect(WalkRule::settles, holdsText(row->value("production_title"), title),
                          QStringLiteral("the list shows \"%1\" where the stand-in holds \"%2\"")
                              .arg(title, row->value("production_title").toString()));
        }
    }
    checks.expect(WalkRule::settles, listed == stored, QStringLiteral("the list and the stand-in differ"));
}

const QJsonObject *CallSheetWalkStore::rowWithId(const QList<QJsonObject> &rows, const QString &id)
{
    for (const QJsonObject &row : rows) {
        if (row.value("id").toString().toLower() == id.toLower())
            return &row;
    }
    return nullptr;
}

void CallSheetWalkStore::checkOutcome(const Outcome &outcome, WalkChecks &checks)
{
    const bool crew = outcome.kind == Outcome::Kind::crew;
    const QString what = (crew ? QStringLiteral("crew edit") : outcome.sheet ? QStringLiteral("sheet save") : QStringLiteral("new sheet"))
                         + QStringLiteral(" of step %1").arg(outcome.step);
    // What the write applied on the stand-in since it started.
    bool applied = false;
    for (std::size_t i = outcome.ledgerFrom; i < outcome.ledgerTo; ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.status < 200 || a.status >= 300)
            continue;
        if (crew && a.path == kCrewUpdate && a.body.value("p_id").toString().toLower() == lower(outcome.crew))
            applied = true;
        if (!crew && a.path == kCreate && !outcome.sheet)
            applied = true;
        if (!crew && (a.path == kUpdate || a.path == kCreate) && outcome.sheet
            && (a.path == kCreate || a.body.value("p_call_sheet_id").toString().toLower() == lower(*outcome.sheet)))
            applied = true;
    }
    const QString shown = QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
    if (outcome.shown.kind == ShownOutcome::Kind::success) {
        const QJsonObject *row = nullptr;
        if (crew)
            row = rowWithId(m_documents->recipients, lower(outcome.crew));
        else if (outcome.sheet)
            row = rowWithId(m_documents->callSheets, lower(*outcome.sheet));
        if (!row) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown saved, and the stand-in holds no such record"));
            return;
        }
        if (!crew && !applied && m_colleagueSheets.contains(row->value("id").toString().toLower())) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown saved, and the sheet it names is the colleague's"));
            return;
        }
        for (const auto &[column, value] : outcome.fields) {
            if (changedByColleagueSince(crew, row->value("id").toString().toLower(), column, outcome.step))
                continue;
            const QJsonValue stored = row->value(column);
            bool holds = holdsText(stored, value);
            if (column == QLatin1String("general_call"))
                holds = stored.toString().startsWith(value);
            checks.expect(WalkRule::shownIsTrue, holds,
                          QStringLiteral("%1 shown saved, and the stand-in's %2 is \"%3\", not \"%4\"")
                              .arg(what, column, stored.toVariant().toString(), value));
        }
    } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
        checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" applied, and shown ") + shown);
    }
    // A press that showed nothing of its own (one that ran while another did) keeps nothing of its own.
    if (outcome.shown.kind != ShownOutcome::Kind::success && outcome.shown.kind != ShownOutcome::Kind::nothing)
        checks.expect(WalkRule::inputKept, outcome.stillTyped, what + QStringLiteral(" not shown saved (") + shown
                                                                      + QStringLiteral("), and what was typed is gone"));
}

void CallSheetWalkStore::supersede(bool crew, const QString &id, const QString &column)
{
    for (ColleagueChange &earlier : m_colleagueChanges) {
        if (earlier.crew == crew && earlier.id == id && earlier.column == column)
            earlier.overwrittenByLater = true;
    }
}

void CallSheetWalkStore::noteOperatorWrite(const std::optional<QUuid> &sheet, const QList<std::pair<QString, QString>> &fields, int opened)
{
    if (!sheet)
        return;
    OperatorWrite write{false, lower(*sheet), {}, opened};
    for (const auto &f : fields)
        write.columns.append(f.first);
    m_operatorWrites.push_back(write);
}

void CallSheetWalkStore::noteOperatorCrewWrite(const QUuid &crew, const QList<std::pair<QString, QString>> &fields, int opened)
{
    OperatorWrite write{true, lower(crew), {}, opened};
    for (const auto &f : fields)
        write.columns.append(f.first);
    m_operatorWrites.push_back(write);
}

bool CallSheetWalkStore::operatorChangedSince(const ColleagueChange &change) const
{
    for (const OperatorWrite &w : m_operatorWrites) {
        if (w.crew == change.crew && w.id == change.id && w.columns.contains(change.column))
            return true;
    }
    return false;
}

bool CallSheetWalkStore::changedByColleagueSince(bool crew, const QString &id, const QString &column, int step) const
{
    for (const ColleagueChange &c : m_colleagueChanges) {
        if (c.crew == crew && c.id == id && c.column == column && c.step >= step)
            return true;
    }
    return false;
}

} // namespace orvo::test::callsheet_walk
