// The call-sheet store's reads and saves: segments, a sheet's crew, creates
// and updates, lists that cannot be read, schedule call times and credits, and
// an add sheet that stays with its sheet while the selection moves, and a
// selection chosen while a write's reload is out.
#include "publishing/callsheets/CallSheetStateFixture.h"

namespace orvo::test {
namespace {

TEST_F(CallSheetStateTest, AReloadSplitsTheWorkspaceSheetsIntoSegmentsAndDropsForeignRows)
{
    const QUuid draft = addSheet({{"status", "draft"}});
    const QUuid past = addSheet({{"status", "active"}, {"public_state", "past"}});
    const QUuid cancelled = addSheet({{"status", "cancelled"}, {"public_state", "active"}});
    const QUuid odd = addSheet({{"status", "active"}, {"public_state", "something else"}});

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    reload();
    EXPECT_FALSE(store->tenant()) << "a reload without a session binds nothing";
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);

    reload();
    EXPECT_TRUE(store->hasLoaded());
    EXPECT_EQ(store->authoring, CallSheetAuthoring::allowed);
    const auto ids = [&](CallSheetsSegment segment) {
        store->segment = segment;
        QList<QUuid> found;
        for (const CallSheetRead &sheet : store->filteredSheets())
            found.append(sheet.id);
        std::sort(found.begin(), found.end());
        return found;
    };
    QList<QUuid> current{draft, odd};
    std::sort(current.begin(), current.end());
    EXPECT_EQ(ids(CallSheetsSegment::current), current);
    EXPECT_EQ(ids(CallSheetsSegment::past), QList<QUuid>{past});
    EXPECT_EQ(ids(CallSheetsSegment::cancelled), QList<QUuid>{cancelled});

    // A selection the shown segment no longer lists goes with its crew.
    store->segment = CallSheetsSegment::current;
    store->select(past);
    reload();
    EXPECT_FALSE(store->selectedCallSheetId);
    EXPECT_TRUE(store->crew.isEmpty());

    documents->canAuthorSheets = false;
    reload();
    EXPECT_EQ(store->authoring, CallSheetAuthoring::withheld);
}

// Crew belongs to one sheet: B never shows, nor drafts from, A's crew.
TEST_F(CallSheetStateTest, ASecondSheetWhoseCrewFailsOpensWithNoneOfTheFirstSheetsCrew)
{
    const QUuid a = addSheet({{"status", "draft"}});
    const QUuid b = addSheet({{"status", "draft"}, {"production_title", "Wool"}});
    addCrew(a, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    const CallSheetRead sheetA = *store->sheetWithId(a);
    const CallSheetRead sheetB = *store->sheetWithId(b);
    run(store->beginEdit(sheetA));
    ASSERT_TRUE(store->sheetMode);
    EXPECT_EQ(store->crew.size(), 1);
    store->closeComposer();

    failReads(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    run(store->beginEdit(sheetB));
    EXPECT_EQ(store->selectedCallSheetId, b);
    EXPECT_TRUE(store->crew.isEmpty());
    EXPECT_FALSE(store->sheetMode) << "no composer over a crew that was not read";
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kCrewUnreadText));

    // Cancelled sheets do not open at all.
    standIn.clearFaults();
    const QUuid gone = addSheet({{"status", "cancelled"}});
    reload();
    store->saveError.reset();
    run(store->beginEdit(*store->sheetWithId(gone)));
    EXPECT_FALSE(store->sheetMode);
    EXPECT_FALSE(store->saveError);
}

// A stored sheet's opening still reading when a new sheet is begun lands on
// nothing: neither its draft nor its mode takes the new sheet's composer, and
// what was typed there stays.
TEST_F(CallSheetStateTest, AnOpeningStillReadingLeavesANewSheetBegunMeanwhile)
{
    const QUuid sheet = addSheet({{"status", "draft"},
                                  {"production_title", "Stored"},
                                  {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}}});
    addCrew(sheet, {{"full_name", "Ana Lis"}, {"email", "ana@example.test"}});
    reload();
    const struct
    {
        const char *held;
        localbackend::RequestMatch match;
    } holds[] = {
        {"its crew", localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"),
                                                        QStringLiteral("GET"))},
        {"its dietary needs", StandIn::rpcMatch(QStringLiteral("orvo_verify_list_call_sheet_dietary"))},
    };
    for (const auto &hold : holds) {
        SCOPED_TRACE(hold.held);
        store->closeComposer();
        standIn.addFault(hold.match, localbackend::Fault::suspend());
        QCoro::Task<void> opening = store->beginEdit(*store->sheetWithId(sheet));
        ASSERT_TRUE(standIn.waitForSuspended());
        store->beginCreate();
        store->draft.productionTitle = QStringLiteral("New & typed");
        standIn.releaseSuspended();
        run(std::move(opening));
        ASSERT_TRUE(store->sheetMode);
        EXPECT_EQ(store->sheetMode->mode, CallSheetState::Mode::create);
        EXPECT_FALSE(store->sheetMode->sheetId);
        EXPECT_EQ(store->draft.productionTitle, QStringLiteral("New & typed"));
    }
}

TEST_F(CallSheetStateTest, SavingChecksTheDateAndTheDraftThenCreatesAndSelects)
{
    reload();
    store->beginCreate();
    EXPECT_EQ(store->draft.team.size(), 9);
    store->requestClose();
    EXPECT_FALSE(store->sheetMode) << "nothing typed: closed without asking";

    store->beginCreate();
    store->contextualDateConfirmed = false;
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kDateUnconfirmedText))
        << "the date's sentence comes before the title's";
    store->contextualDateConfirmed = true;
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QStringLiteral("A production title is required."));
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_create_call_sheet")).isEmpty());

    store->draft.productionTitle = QStringLiteral("Linen");
    store->draft.productionDate = QDate(2030, 6, 2);
    store->requestClose();
    EXPECT_TRUE(store->showDiscardConfirm) << "typed input asks before it goes";
    store->showDiscardConfirm = false;

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kSignInToSaveText));
    EXPECT_EQ(store->draft.productionTitle, QStringLiteral("Linen"));
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);

    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->sheetMode);
    ASSERT_TRUE(store->selectedSheet());
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Linen"));
    EXPECT_EQ(store->segment, CallSheetsSegment::current);
}

// A create whose answer was lost is settled only by a new sheet holding what
// it sent: another operator's new sheet of the same title is no receipt. That
// sheet could also be this one changed since, so the press stays unclear and
// nothing is made twice.
TEST_F(CallSheetStateTest, ALostCreateIsNotSettledByAnotherOperatorsSheetOfTheSameTitle)
{
    reload();
    store->beginCreate();
    store->draft.productionTitle = QStringLiteral("Linen");
    store->draft.productionDate = QDate(2030, 6, 2);
    store->draft.hospitalPhone = QStringLiteral("+33 1 40 00 00 00");
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_create_call_sheet")), localbackend::Fault::drop());
    addSheet({{"production_title", "Linen"}, {"hospital_phone", "+33 6 99 99 99 99"}});

    // It may be this one changed since, or another's: the operator chooses.
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kTitledSheetText));
    EXPECT_TRUE(store->matchingSheetOffered());
    ASSERT_TRUE(store->sheetMode) << "the composer stays with what was typed";
    EXPECT_EQ(store->draft.hospitalPhone, QStringLiteral("+33 1 40 00 00 00"));

    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kTitledSheetText));
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_verify_create_call_sheet")).size(), 1)
        << "a press that cannot tell sends nothing again";
}

// The check compares what the wire sent: a sheet made in "Europe/Milan" is
// stored as "Europe/Rome", and its lost answer is still found.
TEST_F(CallSheetStateTest, ALostCreateIsFoundAsTheWireSentIt)
{
    reload();
    store->beginCreate();
    store->draft.productionTitle = QStringLiteral("Linen");
    store->draft.productionDate = QDate(2030, 6, 2);
    store->draft.timezone = QStringLiteral("Europe/Milan");
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_create_call_sheet")),
                     localbackend::Fault::applyThenDrop());
    const qsizetype before = documents->callSheets.size();

    // Found matching as sent ("Europe/Milan" goes out as "Europe/Rome"), not
    // as a sheet changed since: it is offered, though it cannot be proved this one.
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_TRUE(store->matchingSheetOffered()) << store->saveError.value_or(QString()).toStdString();
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kMatchingSheetText)) << "equal, not of other values";
    EXPECT_EQ(documents->callSheets.size(), before + 1);
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_verify_create_call_sheet")).size(), 1);
}

// A stored list that could not be read is never written back as empty: the
// sheet cannot be saved, the save says which list, and nothing is sent (an
// unreadable team would otherwise remove the whole crew).
TEST_F(CallSheetStateTest, ASheetWithAnUnreadableListIsNotSavedAndSaysWhichList)
{
    const struct {
        const char *column;
        QJsonValue broken;
        const char *text;
    } cases[] = {
        {"enabled_roles", QJsonArray{QJsonObject{{"slot", 1}}},
         "This sheet cannot be saved: its stored team could not be read. Nothing was changed."},
        {"schedule", QStringLiteral("[{"),
         "This sheet cannot be saved: its stored schedule could not be read. Nothing was changed."},
        {"locations", QStringLiteral("[{"),
         "This sheet cannot be saved: its stored locations could not be read. Nothing was changed."},
        {"contacts", QStringLiteral("[{"),
         "This sheet cannot be saved: its stored day contacts could not be read. Nothing was changed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const QUuid sheet = addSheet({{"status", "draft"}, {c.column, c.broken}});
        addCrew(sheet, {{"full_name", "Ana"}});
        addCrew(sheet, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Mia"}});
        reload();
        run(store->beginEdit(*store->sheetWithId(sheet)));
        ASSERT_TRUE(store->sheetMode);
        EXPECT_FALSE(store->draft.canEdit());
        store->draft.productionTitle = QStringLiteral("Renamed");
        const qsizetype updates = standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size();
        EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
        EXPECT_EQ(store->saveError, QString::fromLatin1(c.text));
        EXPECT_EQ(callSheetDraftProblem(store->draft), QString::fromLatin1(c.text)) << "the composer's button says it too";
        EXPECT_TRUE(store->sheetMode) << "the typed title stays";
        EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size(), updates);
        int crew = 0;
        for (const QJsonObject &row : documents->recipients)
            crew += row.value("call_sheet_id").toString() == uuidText(sheet).toLower()
                    && row.value("status").toString() == QLatin1String("active");
        EXPECT_EQ(crew, 2) << "the crew is untouched";
        store->closeComposer();
    }
}

// The update carries every field: a sheet it cannot read just before it goes
// is not written, so another operator's change since stays.
TEST_F(CallSheetStateTest, AnUpdateWhoseSheetCannotBeReadSendsNothing)
{
    const QUuid sheet = addSheet({{"status", "draft"}, {"client_name", "Before"}});
    reload();
    run(store->beginEdit(*store->sheetWithId(sheet)));
    ASSERT_TRUE(store->sheetMode);
    store->draft.generalNotes = QStringLiteral("Typed & kept");
    QJsonObject *row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
    ASSERT_TRUE(row);
    row->insert("client_name", "A colleague's client");
    row->insert("revision", row->value("revision").toInteger() + 1);
    publish();
    failReads(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"));
    const qsizetype updates = standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size();
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kSheetUnreadText));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size(), updates);
    EXPECT_EQ(row->value("client_name").toString(), QStringLiteral("A colleague's client"));
    EXPECT_EQ(store->draft.generalNotes, QStringLiteral("Typed & kept"));

    standIn.clearFaults();
    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
    EXPECT_EQ(row->value("client_name").toString(), QStringLiteral("A colleague's client"));
    EXPECT_EQ(row->value("general_notes").toString(), QStringLiteral("Typed & kept"));
}

// A represented save names the stored version it read: another operator's
// save landing after that read refuses it, saying so; what was typed stays in
// the composer, the colleague's change stays stored and the list shows it.
TEST_F(CallSheetStateTest, ARepresentedSaveOverANewerVersionIsRefusedWithItsReason)
{
    const QUuid sheet = addSheet({{"status", "draft"},
                                  {"client_name", "Before"},
                                  {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}}});
    addCrew(sheet, {{"full_name", "Ana Lis"}, {"email", "ana@example.test"}});
    reload();
    store->select(sheet);
    run(store->loadCrew(sheet));
    run(store->beginEdit(*store->sheetWithId(sheet)));
    ASSERT_TRUE(store->sheetMode);
    ASSERT_FALSE(store->draft.team.isEmpty());
    store->draft.team[0].representedPeople =
        QList<CallSheetRepresentedPerson>{{QUuid::createUuid(), QStringLiteral("Rep Person"), {}}};
    store->draft.generalNotes = QStringLiteral("Typed & kept");

    const QString represented = QStringLiteral("orvo_tovel_save_represented_call_sheet");
    standIn.suspendNext(represented);
    QCoro::Task<bool> saving = store->save(tenant(), *store->sheetMode);
    ASSERT_TRUE(standIn.waitForSuspended());
    QJsonObject *row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
    ASSERT_TRUE(row);
    row->insert("client_name", "A colleague's client");
    row->insert("revision", row->value("revision").toInteger() + 1);
    row->insert("updated_at", QDateTime::currentDateTimeUtc().addSecs(5).toString(Qt::ISODateWithMs));
    publish();
    standIn.releaseSuspended();

    EXPECT_FALSE(run(std::move(saving)));
    // The conflict's status gives the sentence, whatever words come with it.
    EXPECT_EQ(store->saveError,
              QStringLiteral("Someone changed this record. Review the latest version before applying your changes."));
    EXPECT_EQ(standIn.rpcRequests(represented).size(), 1) << "refused, and not sent again";
    EXPECT_TRUE(store->sheetMode) << "the composer stays open";
    EXPECT_EQ(store->draft.generalNotes, QStringLiteral("Typed & kept"));
    row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
    EXPECT_EQ(row->value("client_name").toString(), QStringLiteral("A colleague's client"));
    EXPECT_NE(row->value("general_notes").toString(), QStringLiteral("Typed & kept"));
    ASSERT_TRUE(store->sheetWithId(sheet));
    EXPECT_EQ(store->sheetWithId(sheet)->clientName, QStringLiteral("A colleague's client"))
        << "the list shows the version that refused the save";
}

// A composer kept open by what was typed while its save ran goes on from what
// the save wrote: a colleague's change the save kept (a crew row's phone the
// represented save carried, a sheet field the update read) is no change of
// the operator's, so the next save keeps it too.
TEST_F(CallSheetStateTest, ASaveAgainKeepsWhatTheFirstSaveKeptOfAColleague)
{
    struct Kept
    {
        const char *name;
        // A crew row's phone under a represented save, else the sheet's client under the plain update.
        bool crewPhone;
    };
    for (const Kept &c : {Kept{"a crew row's phone", true}, Kept{"the sheet's client", false}}) {
        SCOPED_TRACE(c.name);
        const QUuid sheet = addSheet(
            {{"status", "draft"},
             {"client_name", "Before"},
             {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}, {"phone", "0611 11"}}}}});
        const QUuid ana = addCrew(sheet, {{"full_name", "Ana Lis"}, {"email", "ana@example.test"}, {"phone_override", "0611 11"}});
        reload();
        store->select(sheet);
        run(store->loadCrew(sheet));
        run(store->beginEdit(*store->sheetWithId(sheet)));
        ASSERT_TRUE(store->sheetMode);
        ASSERT_FALSE(store->draft.team.isEmpty());
        if (c.crewPhone)
            store->draft.team[0].representedPeople =
                QList<CallSheetRepresentedPerson>{{QUuid::createUuid(), QStringLiteral("Rep Person"), {}}};
        const char *column = c.crewPhone ? "phone_override" : "client_name";
        const QString colleagues = c.crewPhone ? QStringLiteral("0622 22") : QStringLiteral("A colleague's client");
        const auto stored = [&] {
            const QJsonObject *row = c.crewPhone
                ? localbackend::procedure_kit::rowWithId(documents->recipients, uuidText(ana).toLower())
                : localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
            return row ? row->value(QLatin1String(column)).toString() : QString();
        };
        QJsonObject *changed = c.crewPhone
            ? localbackend::procedure_kit::rowWithId(documents->recipients, uuidText(ana).toLower())
            : localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
        changed->insert(QLatin1String(column), colleagues);
        if (!c.crewPhone)
            changed->insert("revision", changed->value("revision").toInteger() + 1);
        publish();

        store->draft.generalNotes = QStringLiteral("First");
        standIn.suspendNext(c.crewPhone ? QStringLiteral("orvo_tovel_save_represented_call_sheet")
                                        : QStringLiteral("orvo_verify_update_call_sheet"));
        QCoro::Task<bool> saving = store->save(tenant(), *store->sheetMode);
        ASSERT_TRUE(standIn.waitForSuspended());
        store->draft.generalNotes = QStringLiteral("First & more");
        standIn.releaseSuspended();
        ASSERT_TRUE(run(std::move(saving))) << store->saveError.value_or(QString()).toStdString();
        ASSERT_TRUE(store->sheetMode) << "kept open by what was typed meanwhile";
        ASSERT_EQ(stored(), colleagues) << "the first save went over the colleague's change";

        EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
        EXPECT_EQ(stored(), colleagues) << "the second save took back what the first kept";
        const QJsonObject *row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
        EXPECT_EQ(row->value("general_notes").toString(), QStringLiteral("First & more"));
        store->closeComposer();
    }
}

// A stored draft whose schedule names a crew member: their call time is the
// schedule's as the sheet opens, and it is stored with the next save.
TEST_F(CallSheetStateTest, ScheduleDrivenCallTimesAreAdoptedAndStored)
{
    const QUuid sheet = addSheet(
        {{"status", "draft"},
         {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}},
         {"schedule", QJsonArray{QJsonObject{{"label", "Photographer call"}, {"time", "06:45:00"},
                                             {"role_key", "photographer"}, {"slot", 1}}}}});
    const QUuid ana = addCrew(sheet, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    run(store->beginEdit(*store->sheetWithId(sheet)));
    ASSERT_TRUE(store->sheetMode);
    ASSERT_EQ(store->draft.team.size(), 1);
    EXPECT_TRUE(store->draft.callTimesFollowSchedule);
    EXPECT_EQ(store->draft.team[0].callTime, QTime(6, 45));
    store->draft.productionTitle = QStringLiteral("Linen, day 2");
    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    QString stored;
    for (const QJsonObject &row : documents->recipients) {
        if (QUuid::fromString(row.value("id").toString()) == ana)
            stored = row.value("call_time").toString();
    }
    EXPECT_EQ(stored, QStringLiteral("06:45:00"));
}

// The headline credits the Overview shows: the crew is read only for a
// sheet with people on it; a draft names its typed slots; another
// workspace's sheet or a session that is not active reads nothing.
TEST_F(CallSheetStateTest, HeadlineCreditsReadTheCrewOnlyOfASheetWithPeopleOnIt)
{
    const QUuid crewed = addSheet({{"status", "active"}, {"recipient_count", 3}});
    addCrew(crewed, {{"full_name", "  "}});
    addCrew(crewed, {{"slot_index", 2}, {"full_name", "Ana"}});
    addCrew(crewed, {{"role_key", "producer"}, {"department", "production"}, {"full_name", "Cy"}});
    addCrew(crewed, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Bo"}});
    const QJsonArray named{QJsonObject{{"key", "talent"}, {"slot", 1}, {"name", "Tia"}},
                           QJsonObject{{"key", "photographer"}, {"slot", 1}, {"name", "Pia"}}};
    const QUuid draft = addSheet({{"status", "draft"}, {"recipient_count", 0}, {"enabled_roles", named}});
    const QUuid empty = addSheet({{"status", "active"}, {"recipient_count", 0}, {"enabled_roles", named}});
    reload();
    const auto reads = [&] { return standIn.requestsTo(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")).size(); };
    const auto names = [](const QList<CallSheetCrewCredit> &credits) {
        QStringList out;
        for (const CallSheetCrewCredit &credit : credits)
            out.append(credit.role + u'=' + credit.name);
        return out;
    };
    const struct {
        QUuid sheet;
        QStringList credits;
        qsizetype crewReads;
    } cases[] = {
        {crewed, {"photographer=Ana", "stylist=Bo"}, 1},
        {draft, {"photographer=Pia", "talent=Tia"}, 0},
        {empty, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.credits.join(u',').toStdString());
        const qsizetype before = reads();
        EXPECT_EQ(names(run(store->headlineCredits(*store->sheetWithId(c.sheet)))), c.credits);
        EXPECT_EQ(reads() - before, c.crewReads);
    }

    CallSheetRead foreign = *store->sheetWithId(crewed);
    foreign.tenantId = QUuid::createUuid();
    EXPECT_THROW(run(store->headlineCredits(foreign)), CancelledError);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    EXPECT_THROW(run(store->headlineCredits(*store->sheetWithId(crewed))), CancelledError);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
}

// The add sheet acts on the sheet it was opened on: the selection moving on
// while it is open (a create landing, a sheet opened from elsewhere) neither
// sends the person to the sheet shown now nor takes the operator back.
TEST_F(CallSheetStateTest, AnAddOpenWhileTheSelectionMovesGoesToItsOwnSheet)
{
    const QUuid first = addSheet({{"status", "draft"},
                                  {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}}});
    const QUuid second = addSheet({{"status", "draft"},
                                   {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}}});
    const QUuid bo = addCrew(second, {{"full_name", "Bo"}});
    reload();
    store->select(first);
    ASSERT_TRUE(run(store->loadCrew(first)));
    const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
    ASSERT_EQ(open.size(), 1);
    store->beginCrewAdd(open.at(0));
    store->crewDraft.fullName = QStringLiteral("Cy & Co");

    store->select(second);
    ASSERT_TRUE(run(store->loadCrew(second)));
    run(store->saveCrew(tenant()));
    EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->showCrewAdd);
    int added = 0;
    for (const QJsonObject &row : documents->recipients) {
        if (row.value("full_name").toString() != QStringLiteral("Cy & Co"))
            continue;
        ++added;
        EXPECT_EQ(row.value("call_sheet_id").toString().toLower(), uuidText(first).toLower());
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(store->selectedCallSheetId, second) << "the operator stays on the sheet they moved to";
    ASSERT_EQ(store->crew.size(), 1) << "the crew shown is the selected sheet's";
    EXPECT_EQ(store->crew.at(0).id, bo);
}

// The delivery pane lists a sheet's slots before its crew is read: an add
// pressed on one then could go to a slot somebody holds (two rows on one
// slot, which the team then folds into one), so it opens only over a crew
// read for that sheet, and only on a slot that read leaves open.
TEST_F(CallSheetStateTest, AnAddOpensOnlyOnASlotTheCrewAsReadLeavesOpen)
{
    const QUuid sheet = addSheet({{"status", "draft"},
                                  {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                               QJsonObject{{"key", "photographer"}, {"slot", 2}}}}});
    addCrew(sheet, {{"full_name", "Bo"}, {"role_key", "photographer"}, {"slot_index", 1}});
    reload();
    failReads(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    store->select(sheet);
    ASSERT_FALSE(run(store->loadCrew(sheet)));
    CallSheetEnabledRole held;
    held.key = QStringLiteral("photographer");
    held.slot = 1;
    CallSheetEnabledRole free = held;
    free.slot = 2;
    for (const CallSheetEnabledRole &role : {held, free}) {
        store->beginCrewAdd(role);
        EXPECT_FALSE(store->showCrewAdd) << "slot " << role.slot << " on a crew not read";
    }

    standIn.clearFaults();
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    store->beginCrewAdd(held);
    EXPECT_FALSE(store->showCrewAdd) << "Bo holds slot 1";
    store->beginCrewAdd(free);
    EXPECT_TRUE(store->showCrewAdd);
    EXPECT_EQ(store->crewDraft.slotIndex, 2);
}

// A write that selects its sheet once its reload lands: the operator chose
// another sheet while that reload was out (the composer or the cancel sheet
// closed before it), and that choice stays; the written sheet is listed.
TEST_F(CallSheetStateTest, AWritesLateReloadLeavesTheSheetChosenMeanwhile)
{
    enum class Press { create, edit, cancel };
    struct Case
    {
        const char *name;
        Press press;
        const char *status;
        // Reads of the sheet view the write makes before its reload's list.
        int readsFirst;
        std::function<bool(const CallSheetRead &)> written;
    };
    const QString typed = QStringLiteral("Late & kept");
    const QList<Case> cases{
        {"a create", Press::create, "draft", 0, [&](const CallSheetRead &s) { return s.productionTitle == typed; }},
        {"an edit", Press::edit, "draft", 1, [&](const CallSheetRead &s) { return s.generalNotes == typed; }},
        {"a cancel", Press::cancel, "active", 0, [](const CallSheetRead &s) { return s.isCancelled(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid own = addSheet({{"status", c.status}});
        const QUuid chosen = addSheet({{"status", "draft"}, {"production_title", "Chosen"}});
        reload();
        store->select(own);
        ASSERT_TRUE(run(store->loadCrew(own)));
        const auto sheetView = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"),
                                                                  QStringLiteral("GET"));
        std::optional<QCoro::Task<bool>> saving;
        std::optional<QCoro::Task<void>> cancelling;
        if (c.press == Press::cancel) {
            store->beginCancel(*store->sheetWithId(own));
            standIn.addFault(sheetView, localbackend::Fault::suspend());
            cancelling.emplace(store->cancel(tenant()));
        } else {
            if (c.press == Press::create) {
                store->beginCreate();
                store->draft.productionTitle = typed;
                store->draft.productionDate = QDate(2030, 6, 2);
            } else {
                run(store->beginEdit(*store->sheetWithId(own)));
                ASSERT_TRUE(store->sheetMode);
                store->draft.generalNotes = typed;
            }
            standIn.addFault(sheetView, localbackend::Fault::suspend());
            saving.emplace(store->save(tenant(), *store->sheetMode));
        }
        for (int read = 0; read < c.readsFirst; ++read) {
            // A hold takes one request: the next read of the view is held anew.
            ASSERT_TRUE(standIn.waitForSuspended());
            standIn.addFault(sheetView, localbackend::Fault::suspend());
            standIn.releaseSuspended(standIn.suspendedRequests().at(0).id);
        }
        // The reload's list, held: the write itself has landed.
        ASSERT_TRUE(standIn.waitForSuspended());
        EXPECT_FALSE(store->sheetMode || store->showCancel) << "closed before its reload";
        store->select(chosen);
        standIn.clearFaults();
        standIn.releaseSuspended();
        if (saving)
            EXPECT_TRUE(run(std::move(*saving))) << store->saveError.value_or(QString()).toStdString();
        else
            run(std::move(*cancelling));
        EXPECT_EQ(store->selectedCallSheetId, chosen) << "the operator's later choice stays";
        EXPECT_EQ(store->segment, CallSheetsSegment::current);
        EXPECT_TRUE(std::any_of(store->sheets.cbegin(), store->sheets.cend(), c.written)) << "the written sheet is listed";
    }
}

} // namespace
} // namespace orvo::test
