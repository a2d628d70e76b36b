// A crew add or edit whose answer was lost and could not be checked, judged
// by the next read of its sheet's crew: the edited row holding every field the
// write sent settles it as saved, and on a live sheet goes on as a receipt does
// (the linked members' holdings); a colleague's change tells nothing. An add's
// slot holding a row of every field it sent may hold the operator's row or a
// colleague's equal one: that waits on the operator's choice.
#include "publishing/callsheets/CallSheetStateFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"

#include <QTest>

#include <algorithm>

namespace orvo::test {
namespace {

struct UnclearCrewCase
{
    const char *name;
    bool editing;
    // Before the crew is read again, a colleague puts their own row on the
    // slot (an add) or their own note on the row (an edit).
    bool colleagueMeanwhile;
    // The write never landed: the answer was lost before it was made.
    bool applied;
    bool closedBeforeTheRead;
    // An active sheet whose row is a linked member's: a made write delivers it.
    bool live = false;
    // The colleague's row on the slot holds every field the add sent.
    bool colleagueEqual = false;
};

// A sheet whose photographer is Ana and whose stylist's slot is open,
// selected with its crew read: the sheet and Ana's row (a null sheet when the
// read failed). An add begins on that open slot.
class CrewWriteTest : public CallSheetStateTest
{
protected:
    std::pair<QUuid, QUuid> sheetWithAna(const char *status, QJsonObject anaRow)
    {
        const QUuid sheet = addSheet({{"status", status},
                                      {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                                   QJsonObject{{"key", "stylist"}, {"slot", 1}}}}});
        anaRow.insert("full_name", "Ana");
        anaRow.insert("email", "ana@example.test");
        const QUuid ana = addCrew(sheet, anaRow);
        reload();
        store->select(sheet);
        if (!run(store->loadCrew(sheet)))
            return {};
        return {sheet, ana};
    }
    void beginBosAdd()
    {
        const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
        ASSERT_EQ(open.size(), 1);
        store->beginCrewAdd(open.at(0));
        store->crewDraft.fullName = QStringLiteral("Bo & Co");
        store->crewDraft.email = QStringLiteral("bo@example.test");
    }
};

class CallSheetCrewUnclearTest : public CrewWriteTest, public ::testing::WithParamInterface<UnclearCrewCase>
{
};

TEST_P(CallSheetCrewUnclearTest, TheNextCrewReadJudgesIt)
{
    const UnclearCrewCase &c = GetParam();
    QJsonObject anaRow;
    if (c.live)
        anaRow.insert("member_id", newId());
    const auto [sheet, ana] = sheetWithAna(c.live ? "active" : "draft", anaRow);
    ASSERT_FALSE(sheet.isNull());
    const QString procedure = c.editing ? QStringLiteral("orvo_verify_update_call_sheet_recipient")
                                        : QStringLiteral("orvo_verify_add_call_sheet_recipient");
    const auto crewRead =
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    const auto lost = localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}});
    standIn.addFault(StandIn::rpcMatch(procedure), c.applied ? localbackend::Fault::applyThenRespond(lost)
                                                             : localbackend::Fault::respond(lost));
    const auto readsFail = [&] {
        return standIn.addFault(crewRead, localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                                           500, QJsonObject{{"message", "down"}}))
                                              .persistent());
    };
    quint64 failing = 0;
    if (c.editing) {
        store->beginCrewEdit(store->crew.at(0));
        store->crewDraft.personalNote = QStringLiteral("Bring the long lens & the tripod");
        // The edit reads its row first; the reads fail only once it is past that.
        standIn.addFault(crewRead, localbackend::Fault::suspend());
        QCoro::Task<void> saving = store->saveCrew(tenant());
        ASSERT_TRUE(standIn.waitForSuspended());
        failing = readsFail();
        standIn.releaseSuspended();
        run(std::move(saving));
    } else {
        ASSERT_NO_FATAL_FAILURE(beginBosAdd());
        failing = readsFail();
        run(store->saveCrew(tenant()));
    }
    ASSERT_EQ(store->crewError, QString::fromLatin1(WriteOutcome::kUnclearText));
    ASSERT_FALSE(store->savingCrew);
    standIn.removeFault(failing);
    if (c.closedBeforeTheRead) {
        // The crew sheet's close, as its button does.
        store->showCrewAdd = false;
        store->showCrewEdit = false;
    }
    if (c.colleagueMeanwhile) {
        if (c.editing)
            localbackend::procedure_kit::rowWithId(documents->recipients, uuidText(ana).toLower())
                ->insert("personal_note", "Colleague's note");
        else
            addCrew(sheet, {{"role_key", "stylist"},
                            {"department", "styling"},
                            {"full_name", c.colleagueEqual ? "Bo & Co" : "Cy"},
                            {"email", c.colleagueEqual ? QJsonValue("bo@example.test") : QJsonValue(QJsonValue::Null)}});
        publish();
    }

    const QString holding = QStringLiteral("orvo_tovel_activate_call_sheet_holding");
    const qsizetype deliveriesBefore = standIn.callsOf(holding).size();
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    const bool matching = !c.editing && (c.applied ? !c.colleagueMeanwhile : c.colleagueEqual);
    const bool saved = c.editing && c.applied && !c.colleagueMeanwhile;
    EXPECT_EQ(standIn.callsOf(holding).size() - deliveriesBefore, saved && c.live ? 1 : 0)
        << "a write the read finds made delivers the sheet to the linked members, as its receipt does";
    EXPECT_FALSE(store->savingCrew);
    if (matching) {
        // The row sent holds an e-mail, which the service takes once a sheet.
        EXPECT_EQ(store->crewError, QString::fromLatin1(CallSheetState::kMatchingCrewEmailText));
        EXPECT_TRUE(store->matchingCrewRowOffered());
        EXPECT_FALSE(store->mayAddAnotherCrewRow());
        EXPECT_EQ(store->showCrewAdd, !c.closedBeforeTheRead) << "what was typed stays open";
    } else if (saved) {
        EXPECT_FALSE(store->crewError) << "the read shows the write made: "
                                       << store->crewError.value_or(QString()).toStdString();
        EXPECT_FALSE(store->showCrewAdd || store->showCrewEdit) << "the crew sheet closes as saved";
    } else {
        EXPECT_EQ(store->crewError, QString::fromLatin1(WriteOutcome::kUnclearText))
            << "a read that does not hold what was sent is no receipt";
        EXPECT_EQ(store->showCrewAdd || store->showCrewEdit, !c.closedBeforeTheRead) << "what was typed stays open";
    }

    if (matching) {
        // Pressed again, nothing is sent until the operator chooses; keeping
        // the row sends nothing either and goes on as a receipt would.
        const qsizetype before = standIn.callsOf(procedure).size();
        if (!c.closedBeforeTheRead) {
            run(store->saveCrew(tenant()));
            EXPECT_EQ(store->crewError, QString::fromLatin1(CallSheetState::kMatchingCrewEmailText));
        }
        run(store->keepMatchingCrewRow(tenant()));
        EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
        EXPECT_FALSE(store->showCrewAdd || store->showCrewEdit || store->matchingCrewRowOffered());
        EXPECT_EQ(standIn.callsOf(procedure).size(), before);
        EXPECT_EQ(standIn.callsOf(holding).size() - deliveriesBefore, c.live ? 1 : 0)
            << "the kept row's linked members get the sheet, as its receipt gives it";
        EXPECT_FALSE(store->savingCrew);
    }

    // Pressed again, the write goes under the same key: checked first, and
    // sent only when the check finds it absent.
    if (!c.closedBeforeTheRead && !saved && !matching) {
        const qsizetype before = standIn.callsOf(procedure).size();
        run(store->saveCrew(tenant()));
        EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
        EXPECT_EQ(standIn.callsOf(procedure).size(), before + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CallSheetCrewUnclearTest,
    ::testing::Values(UnclearCrewCase{"AddMadeSheetClosed", false, false, true, true},
                      UnclearCrewCase{"AddMadeSheetOpen", false, false, true, false},
                      UnclearCrewCase{"AddAbsent", false, false, false, false},
                      UnclearCrewCase{"AddAbsentColleagueOnTheSlot", false, true, false, true},
                      UnclearCrewCase{"EditMadeSheetClosed", true, false, true, true},
                      UnclearCrewCase{"EditMadeSheetOpen", true, false, true, false},
                      UnclearCrewCase{"EditAbsentSheetClosed", true, false, false, true},
                      UnclearCrewCase{"AddMadeOnALiveSheet", false, false, true, true, true},
                      UnclearCrewCase{"EditMadeOnALiveSheet", true, false, true, false, true},
                      UnclearCrewCase{"AddAbsentOnALiveSheet", false, false, false, false, true},
                      UnclearCrewCase{"AddAbsentColleaguesEqualRowOnTheSlot", false, true, false, false, false, true}),
    [](const ::testing::TestParamInfo<UnclearCrewCase> &info) { return std::string(info.param.name); });

// A lost add without an e-mail whose slot now holds a colleague's equal row:
// the operator declines it, and one row more is added, checked first.
TEST_F(CrewWriteTest, AddAnotherBesideAMatchingRowSendsOnce)
{
    const auto [sheet, ana] = sheetWithAna("draft", {});
    ASSERT_FALSE(sheet.isNull());
    const QString procedure = QStringLiteral("orvo_verify_add_call_sheet_recipient");
    standIn.addFault(StandIn::rpcMatch(procedure), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                       504, QJsonObject{{"message", "Gateway time-out."}})));
    const quint64 failing = standIn.addFault(
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")),
        localbackend::Fault::respond(localbackend::HttpResponse::json(500, QJsonObject{{"message", "down"}}))
            .persistent());
    ASSERT_NO_FATAL_FAILURE(beginBosAdd());
    store->crewDraft.email.clear();
    run(store->saveCrew(tenant()));
    ASSERT_EQ(store->crewError, QString::fromLatin1(WriteOutcome::kUnclearText));
    standIn.removeFault(failing);
    addCrew(sheet, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Bo & Co"}});
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    ASSERT_TRUE(store->matchingCrewRowOffered());
    EXPECT_EQ(store->crewError, QString::fromLatin1(CallSheetState::kMatchingCrewText));
    ASSERT_TRUE(store->mayAddAnotherCrewRow());

    // The crew sheet offers both answers and takes no plain ADD meanwhile.
    TenantContext context;
    context.tenantId = tenant();
    CallSheetCrewSheet crewSheet(false, *store, context, nullptr);
    crewSheet.show();
    EXPECT_TRUE(crewSheet.keepMatchingButton()->isVisible() && crewSheet.keepMatchingButton()->isEnabled());
    EXPECT_FALSE(crewSheet.confirmButton()->isEnabled());
    ASSERT_TRUE(crewSheet.addAnotherButton()->isVisible() && crewSheet.addAnotherButton()->isEnabled());
    crewSheet.addAnotherButton()->click();
    QTRY_VERIFY(!store->showCrewAdd && !store->savingCrew);
    EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
    EXPECT_EQ(standIn.callsOf(procedure).size(), 1) << "the second add reaches the service";
    EXPECT_FALSE(store->showCrewAdd) << "the crew sheet closes as saved";
    const auto onTheSlot = std::count_if(documents->recipients.cbegin(), documents->recipients.cend(), [](const QJsonObject &row) {
        return row.value("role_key").toString() == QLatin1String("stylist")
            && row.value("status").toString() == QLatin1String("active");
    });
    EXPECT_EQ(onTheSlot, 2) << "the colleague's row and the operator's";
}

// A gateway's time-out can answer before the service has applied the write,
// which lands later: the check right after it reads nothing, and that is no
// proof the write was not made. The press again checks first, under the same
// key: it sends nothing once the write shows, and sends once when it still
// does not.
enum class CrewWrite { add, edit, remove };

struct LateCrewCase
{
    const char *name;
    CrewWrite write;
    bool landsLate;
};

class CallSheetCrewLateTest : public CrewWriteTest, public ::testing::WithParamInterface<LateCrewCase>
{
};

// The bodies of every request of `procedure` that reached the stand-in,
// whether its handler or a fault answered it.
QList<QJsonObject> sendsOf(const StandIn &standIn, const QString &procedure)
{
    QList<QJsonObject> sends;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (request.path == QStringLiteral("/rest/v1/rpc/") + procedure)
            sends.append(QJsonDocument::fromJson(request.body).object());
    }
    return sends;
}

TEST_P(CallSheetCrewLateTest, NothingReadAfterAGatewayTimeOutIsNoProof)
{
    const LateCrewCase &c = GetParam();
    const bool editing = c.write == CrewWrite::edit;
    const bool removing = c.write == CrewWrite::remove;
    const auto [sheet, ana] = sheetWithAna("draft", {});
    ASSERT_FALSE(sheet.isNull());
    const QString procedure = removing  ? QStringLiteral("orvo_verify_remove_call_sheet_recipient")
                              : editing ? QStringLiteral("orvo_verify_update_call_sheet_recipient")
                                        : QStringLiteral("orvo_verify_add_call_sheet_recipient");
    // The removal's press, as the crew row's button makes it.
    const auto press = [&, row = ana] {
        if (removing)
            run(store->removeCrew(row, tenant()));
        else
            run(store->saveCrew(tenant()));
    };
    standIn.addFault(StandIn::rpcMatch(procedure),
                     localbackend::Fault::respond(
                         localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}})));
    if (editing) {
        store->beginCrewEdit(store->crew.at(0));
        store->crewDraft.personalNote = QStringLiteral("Bring the long lens & the tripod");
        store->crewDraft.phoneOverride = QStringLiteral("+44 20 7946 0000");
    } else if (!removing) {
        ASSERT_NO_FATAL_FAILURE(beginBosAdd());
        store->crewDraft.personalNote = QStringLiteral("Gate B");
    }
    press();
    ASSERT_EQ(sendsOf(standIn, procedure).size(), 1);
    EXPECT_EQ(store->crewError, QString::fromLatin1(WriteOutcome::kUnclearText))
        << "shown " << store->crewError.value_or(QStringLiteral("nothing")).toStdString();
    EXPECT_EQ(store->showCrewAdd || store->showCrewEdit, !removing) << "what was typed stays open";

    if (c.landsLate && removing) {
        localbackend::procedure_kit::rowWithId(documents->recipients, uuidText(ana).toLower())->insert("status", "removed");
        publish();
    } else if (c.landsLate) {
        // The service applies the write now, every field as it was sent.
        const QJsonObject sent = sendsOf(standIn, procedure).last();
        QJsonObject applied;
        for (const char *column : {"role_key", "slot_index", "full_name", "email", "role_label", "on_set",
                                   "phone_override", "personal_note", "call_location_name", "call_location_address",
                                   "call_location_place_id", "call_location_lat", "call_location_lng"}) {
            const QString key = QStringLiteral("p_") + QLatin1String(column);
            if (sent.contains(key))
                applied.insert(QLatin1String(column), sent.value(key));
        }
        if (editing) {
            QJsonObject *row = localbackend::procedure_kit::rowWithId(documents->recipients, uuidText(ana).toLower());
            for (auto it = applied.begin(); it != applied.end(); ++it)
                row->insert(it.key(), it.value());
            publish();
        } else {
            addCrew(sheet, applied);
        }
    }

    const QList<localbackend::HttpRequest> before = standIn.requests();
    const quint64 pressedAfter = before.isEmpty() ? 0 : before.last().id;
    press();
    EXPECT_EQ(sendsOf(standIn, procedure).size(), c.landsLate ? 1 : 2)
        << (c.landsLate ? "made once: the press again finds it and sends nothing" : "found absent, sent again once");
    const QList<localbackend::HttpRequest> requests = standIn.requests();
    const bool checkedFirst = std::any_of(requests.cbegin(), requests.cend(), [&](const localbackend::HttpRequest &request) {
        return request.id > pressedAfter
            && request.path.startsWith(QLatin1String("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    });
    EXPECT_TRUE(checkedFirst) << "the press again reads the crew before it decides";
    if (c.landsLate && c.write == CrewWrite::add) {
        // Whose the row found on the slot is cannot be told: the operator keeps it.
        EXPECT_TRUE(store->matchingCrewRowOffered());
        run(store->keepMatchingCrewRow(tenant()));
        EXPECT_EQ(sendsOf(standIn, procedure).size(), 1) << "keeping the row sends nothing";
    }
    EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->showCrewAdd || store->showCrewEdit) << "the crew sheet closes as saved";
    const auto onTheSlot = std::count_if(documents->recipients.cbegin(), documents->recipients.cend(), [&](const QJsonObject &row) {
        return row.value("role_key").toString() == QLatin1String(c.write == CrewWrite::add ? "stylist" : "photographer")
            && row.value("status").toString() == QLatin1String("active");
    });
    EXPECT_EQ(onTheSlot, removing ? 0 : 1) << (removing ? "the row gone" : "one row on the slot");
}

INSTANTIATE_TEST_SUITE_P(Writes, CallSheetCrewLateTest,
                         ::testing::Values(LateCrewCase{"AddLandsLate", CrewWrite::add, true},
                                           LateCrewCase{"AddNeverLands", CrewWrite::add, false},
                                           LateCrewCase{"EditLandsLate", CrewWrite::edit, true},
                                           LateCrewCase{"EditNeverLands", CrewWrite::edit, false},
                                           LateCrewCase{"RemovalLandsLate", CrewWrite::remove, true},
                                           LateCrewCase{"RemovalNeverLands", CrewWrite::remove, false}),
                         [](const ::testing::TestParamInfo<LateCrewCase> &info) { return std::string(info.param.name); });

// How often a crew row's holding was delivered at the stand-in.
qsizetype deliveriesTo(const StandIn &standIn, const QUuid &row)
{
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding"));
    return std::count_if(calls.cbegin(), calls.cend(), [&](const QJsonObject &params) {
        return QUuid::fromString(params.value("p_join_id").toString()) == row;
    });
}

// A sheet whose photographer Ana is a linked member and whose stylist's slot
// is open, selected with its crew read: the sheet and Ana's row (a null sheet
// when the read failed).
class CallSheetHoldingTest : public CrewWriteTest
{
protected:
    std::pair<QUuid, QUuid> sheetWithALinkedMember(const char *status)
    {
        return sheetWithAna(status, {{"member_id", newId()}});
    }
};

// An activation's own crew read can be what settles an unclear add: the
// activation then delivers the crew it read, and the member whose holding the
// settled add already delivered is not delivered a second time.
TEST_F(CallSheetHoldingTest, AnActivationThatSettlesAnUnclearAddDeliversEachHoldingOnce)
{
    for (const char *status : {"draft", "active"}) {
        SCOPED_TRACE(status);
        const auto [sheet, ana] = sheetWithALinkedMember(status);
        ASSERT_FALSE(sheet.isNull());
        const auto lost = localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}});
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_add_call_sheet_recipient")),
                         localbackend::Fault::applyThenRespond(lost));
        const quint64 readsFail = standIn.addFault(
            localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")),
            localbackend::Fault::respond(localbackend::HttpResponse::json(500, QJsonObject{{"message", "down"}}))
                .persistent());
        const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
        ASSERT_EQ(open.size(), 1);
        store->beginCrewAdd(open.at(0));
        store->crewDraft.fullName = QStringLiteral("Bo");
        run(store->saveCrew(tenant()));
        ASSERT_EQ(store->crewError, QString::fromLatin1(WriteOutcome::kUnclearText));
        standIn.removeFault(readsFail);
        store->showCrewAdd = false;

        const qsizetype before = deliveriesTo(standIn, ana);
        run(store->activate(tenant()));
        EXPECT_EQ(deliveriesTo(standIn, ana) - before, 1) << "one activation delivers a member's holding once";
        EXPECT_TRUE(store->matchingCrewRowOffered()) << "the activation's read shows a row matching the add";
        run(store->keepMatchingCrewRow(tenant()));
        EXPECT_EQ(deliveriesTo(standIn, ana) - before, 1) << "keeping the row delivers nobody again";
        EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
        EXPECT_FALSE(store->activateError);
        EXPECT_EQ(store->sentNotice, QStringLiteral("Sheet is live. Delivered into 1 Orvo ID."));
        EXPECT_FALSE(store->activating || store->savingCrew);
    }
}

// A crew add on a live sheet whose answer was lost while its check reads:
// meanwhile the sheet's activation delivered the member, after the add had
// landed. The add found made delivers nobody the same sheet again.
TEST_F(CallSheetHoldingTest, ACrewAddFoundMadeAfterADeliveryThatCarriedItDeliversNothingAgain)
{
    const auto [sheet, ana] = sheetWithALinkedMember("active");
    ASSERT_FALSE(sheet.isNull());
    const auto crewRead =
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_add_call_sheet_recipient")),
                     localbackend::Fault::applyThenRespond(
                         localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}})));
    // The add's check, the first crew read after its lost answer, held.
    standIn.addFault(crewRead, localbackend::Fault::suspend());
    const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
    ASSERT_EQ(open.size(), 1);
    store->beginCrewAdd(open.at(0));
    store->crewDraft.fullName = QStringLiteral("Bo & Co");
    QCoro::Task<void> saving = store->saveCrew(tenant());
    ASSERT_TRUE(standIn.waitForSuspended());
    const qsizetype before = deliveriesTo(standIn, ana);
    run(store->activate(tenant()));
    ASSERT_EQ(deliveriesTo(standIn, ana) - before, 1) << "the activation delivers the sheet, the add on it already";
    standIn.releaseSuspended();
    run(std::move(saving));
    ASSERT_TRUE(store->matchingCrewRowOffered()) << "the check finds a row matching the add";
    run(store->keepMatchingCrewRow(tenant()));
    EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->showCrewAdd) << "the row kept closes the crew sheet";
    EXPECT_EQ(deliveriesTo(standIn, ana) - before, 1) << "a delivery begun after the add's answer carried it already";
}

// A crew add on a live sheet answered, then the sheet's activation began
// delivering the member before the add had read its crew back: that
// delivery, still out when the add comes to the member, carries the add
// already, and the member is told the sheet once.
TEST_F(CallSheetHoldingTest, ACrewAddLeavesAMemberWhoseDeliveryBegunSinceItsAnswerIsStillOut)
{
    const auto [sheet, ana] = sheetWithALinkedMember("active");
    ASSERT_FALSE(sheet.isNull());
    const QString holding = QStringLiteral("orvo_tovel_activate_call_sheet_holding");
    // The add's read of the list after its answer, and with it the crew, held.
    const QString crewRead = QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read");
    standIn.addFault(localbackend::RequestMatch::prefix(crewRead), localbackend::Fault::suspend());
    ASSERT_NO_FATAL_FAILURE(beginBosAdd());
    QCoro::Task<void> saving = store->saveCrew(tenant());
    ASSERT_TRUE(standIn.waitForSuspended());
    const quint64 addsRead = standIn.suspendedRequests().at(0).id;
    ASSERT_EQ(sendsOf(standIn, QStringLiteral("orvo_verify_add_call_sheet_recipient")).size(), 1);
    // The activation's delivery of Ana, held as it arrives.
    const qsizetype before = deliveriesTo(standIn, ana);
    standIn.suspendNext(holding);
    QCoro::Task<void> activating = store->activate(tenant());
    ASSERT_TRUE(standIn.waitForSuspended(2));
    const quint64 activationsDelivery = standIn.suspendedRequests().at(1).id;
    standIn.releaseSuspended(addsRead);
    // The add's own read of the crew comes next; a read after it over the
    // same client lands after it, so the add has reached its delivery then.
    const auto addsCrewRead = [&]() -> quint64 {
        for (const localbackend::HttpRequest &request : standIn.requestsUnder(crewRead)) {
            if (request.id > activationsDelivery)
                return request.id;
        }
        return 0;
    };
    // A timed-out QTRY_* returns from a gtest body without failing it.
    ASSERT_TRUE(waitUntil([&] { return addsCrewRead() != 0; }));
    ASSERT_TRUE(standIn.waitForAnswered(addsCrewRead()));
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    standIn.releaseSuspended();
    run(std::move(activating));
    run(std::move(saving));
    EXPECT_EQ(deliveriesTo(standIn, ana) - before, 1) << "the activation's delivery carried the add";
    EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->activateError) << store->activateError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->activating || store->savingCrew);
}

// A crew add on a live sheet made at the service, its answer still on its way
// as the sheet's activation reads its crew (the add on it): a delivery begun
// then cannot tell whether it carries the add, and the add's own after its
// answer would tell the member the same sheet again. The activation's
// delivery waits for that answer instead and carries the add: one delivery.
TEST_F(CallSheetHoldingTest, AnActivationWaitsForACrewWritesAnswerAndDeliversTheMemberOnce)
{
    const auto [sheet, ana] = sheetWithALinkedMember("active");
    ASSERT_FALSE(sheet.isNull());
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_add_call_sheet_recipient")),
                     localbackend::Fault::holdAnswer());
    ASSERT_NO_FATAL_FAILURE(beginBosAdd());
    QCoro::Task<void> saving = store->saveCrew(tenant());
    ASSERT_TRUE(standIn.waitForSuspended());
    const qsizetype before = deliveriesTo(standIn, ana);
    QCoro::Task<void> activating = store->activate(tenant());
    // The activation's crew read landed: its deliveries come next.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(store->crew.cbegin(), store->crew.cend(),
                           [](const CallSheetRecipientRead &row) { return row.fullName == QStringLiteral("Bo & Co"); });
    }));
    standIn.releaseSuspended();
    run(std::move(activating));
    run(std::move(saving));
    EXPECT_EQ(deliveriesTo(standIn, ana) - before, 1) << "the member is told the sheet once, the add on it";
    EXPECT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->activateError) << store->activateError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->activating || store->savingCrew);
}

} // namespace
} // namespace orvo::test
