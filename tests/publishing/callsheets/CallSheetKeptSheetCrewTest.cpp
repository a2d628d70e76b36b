// A new sheet's answer lost, a colleague's equal sheet made as it arrived and
// already holding crew, and the operator keeping that sheet as theirs: the
// operator's crew goes on beside the colleague's. No row of the colleague's
// is removed, and a field the operator left empty never empties theirs.
#include "publishing/callsheets/CallSheetStateFixture.h"

#include "localbackend/LocalBackend.h"

#include <QJsonDocument>

#include <algorithm>
#include <iterator>

namespace orvo::test {
namespace {

const QString kKeptCreate = QStringLiteral("orvo_verify_create_call_sheet");
const QString kKeptRemove = QStringLiteral("orvo_verify_remove_call_sheet_recipient");
const QString kKeptTitle = QStringLiteral("Kept & Crewed");

struct KeptCrewCase
{
    const char *name;
    // The colleague's crew row on their sheet.
    QJsonObject colleagueRow;
    // That row's fields once the operator's crew is on the sheet.
    QJsonObject colleagueRowAfter;
};

// The operator's row: Dee on the photographer's slot with a phone typed.
const QString kKeptDeeEmail = QStringLiteral("dee@example.test");
const QString kKeptDeePhone = QStringLiteral("+33 6 11 & 22");

class CallSheetKeptSheetCrewTest : public CallSheetStateTest, public ::testing::WithParamInterface<KeptCrewCase>
{
protected:
    // The colleague's sheet of every field the create sent, with their crew row.
    void colleagueMakesEqual(const localbackend::HttpRequest &request)
    {
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        QJsonObject sheet = documents->sheetRow({});
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (it.key().startsWith(QLatin1String("p_")))
                sheet.insert(it.key().mid(2), it.value());
        }
        colleagueSheet = sheet.value("id").toString().toLower();
        documents->callSheets.prepend(sheet);
        QJsonObject row = GetParam().colleagueRow;
        row.insert("call_sheet_id", colleagueSheet);
        row = documents->recipientRow(row);
        colleagueRowId = row.value("id").toString();
        documents->recipients.append(row);
        publish();
    }

    QList<QJsonObject> activeCrewOf(const QString &sheet) const
    {
        QList<QJsonObject> rows;
        for (const QJsonObject &row : documents->recipients) {
            if (row.value("call_sheet_id").toString().toLower() == sheet && row.value("status").toString() == "active")
                rows.append(row);
        }
        return rows;
    }

    QString colleagueSheet;
    QString colleagueRowId;
};

TEST_P(CallSheetKeptSheetCrewTest, TheOperatorsCrewGoesBesideTheColleaguesCrew)
{
    reload();
    store->beginCreate();
    store->draft.productionTitle = kKeptTitle;
    for (CallSheetTeamRow &row : store->draft.team) {
        if (row.key == QLatin1String("photographer")) {
            row.name = QStringLiteral("Dee");
            row.email = kKeptDeeEmail;
            row.phone = kKeptDeePhone;
        }
    }
    QObject arrival;
    QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &arrival,
                     [this](const localbackend::HttpRequest &request) {
                         if (colleagueSheet.isEmpty() && StandIn::rpcMatch(kKeptCreate).matches(request))
                             colleagueMakesEqual(request);
                     });
    // Not made: the only sheet of these fields is the colleague's.
    standIn.addFault(StandIn::rpcMatch(kKeptCreate), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                     504, QJsonObject{{"message", "Gateway time-out."}})));
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    standIn.clearFaults();
    ASSERT_TRUE(store->matchingSheetOffered());

    run(store->keepMatchingSheet(tenant()));
    EXPECT_FALSE(store->saveError) << store->saveError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->sheetMode) << "kept with nothing typed since: the composer closes";
    ASSERT_TRUE(store->selectedCallSheetId);
    EXPECT_EQ(uuidText(*store->selectedCallSheetId).toLower(), colleagueSheet);
    EXPECT_EQ(standIn.rpcRequests(kKeptCreate).size(), 1) << "keeping sends no create";
    EXPECT_TRUE(standIn.callsOf(kKeptRemove).isEmpty()) << "nothing is removed from a kept sheet";

    const QList<QJsonObject> crew = activeCrewOf(colleagueSheet);
    const auto colleague = std::find_if(crew.cbegin(), crew.cend(), [this](const QJsonObject &row) {
        return row.value("id").toString() == colleagueRowId;
    });
    ASSERT_NE(colleague, crew.cend()) << "the colleague's row is still on the sheet";
    const QJsonObject after = GetParam().colleagueRowAfter;
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_EQ(colleague->value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // The operator's Dee, once, on the slot typed, with the phone typed.
    QList<QJsonObject> dee;
    std::copy_if(crew.cbegin(), crew.cend(), std::back_inserter(dee),
                 [](const QJsonObject &row) { return row.value("email").toString() == kKeptDeeEmail; });
    ASSERT_EQ(dee.size(), 1);
    EXPECT_EQ(dee.at(0).value("role_key").toString(), QStringLiteral("photographer"));
    EXPECT_EQ(dee.at(0).value("slot_index").toInteger(), 1);
    EXPECT_EQ(dee.at(0).value("phone_override").toString(), kKeptDeePhone);
}

// Typed after the lost create and before the keep: the composer stays on the
// kept sheet, showing it as stored with what was typed since over it, and its
// next save stores that. The team on it is still beside the colleague's crew
// there (one slot may hold both persons): before, that save removed the
// colleague's rows and the composer showed a weather note it did not save.
TEST_P(CallSheetKeptSheetCrewTest, ASaveAfterTheKeepLeavesTheColleaguesCrew)
{
    reload();
    store->beginCreate();
    store->draft.productionTitle = kKeptTitle;
    for (CallSheetTeamRow &row : store->draft.team) {
        if (row.key == QLatin1String("photographer")) {
            row.name = QStringLiteral("Dee");
            row.email = kKeptDeeEmail;
            row.phone = kKeptDeePhone;
        }
    }
    QObject arrival;
    QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &arrival,
                     [this](const localbackend::HttpRequest &request) {
                         if (colleagueSheet.isEmpty() && StandIn::rpcMatch(kKeptCreate).matches(request))
                             colleagueMakesEqual(request);
                     });
    standIn.addFault(StandIn::rpcMatch(kKeptCreate), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                     504, QJsonObject{{"message", "Gateway time-out."}})));
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    standIn.clearFaults();
    ASSERT_TRUE(store->matchingSheetOffered());
    // The colleague's own change of their sheet since, which the operator never typed over.
    const QString weather = QStringLiteral("Colleague's forecast & wind");
    for (QJsonObject &row : documents->callSheets) {
        if (row.value("id").toString().toLower() == colleagueSheet)
            row.insert("weather_note", weather);
    }
    publish();
    const QString notes = QStringLiteral("Gate B & the loading dock");
    store->draft.locationNotes = notes;
    // Dee's phone typed again, and a talent named on a slot of its own.
    const QString phone = QStringLiteral("+33 6 99 & 00");
    for (CallSheetTeamRow &row : store->draft.team) {
        if (row.key == QLatin1String("photographer"))
            row.phone = phone;
        if (row.key == QLatin1String("stylist"))
            row.name = QStringLiteral("Eli");
    }

    run(store->keepMatchingSheet(tenant()));
    ASSERT_TRUE(store->sheetMode) << "typed since: the composer stays on the kept sheet";
    ASSERT_EQ(uuidText(*store->sheetMode->sheetId).toLower(), colleagueSheet);
    // What the save will store is what the composer shows.
    EXPECT_EQ(store->draft.weatherNote, weather);
    EXPECT_EQ(store->draft.locationNotes, notes);
    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();

    const QJsonObject *sheet = nullptr;
    for (const QJsonObject &row : documents->callSheets)
        sheet = row.value("id").toString().toLower() == colleagueSheet ? &row : sheet;
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->value("location_notes").toString(), notes);
    EXPECT_EQ(sheet->value("weather_note").toString(), weather);
    EXPECT_TRUE(standIn.callsOf(kKeptRemove).isEmpty()) << "nothing is removed from a kept sheet";
    const QList<QJsonObject> crew = activeCrewOf(colleagueSheet);
    const auto colleague = std::find_if(crew.cbegin(), crew.cend(), [this](const QJsonObject &row) {
        return row.value("id").toString() == colleagueRowId;
    });
    ASSERT_NE(colleague, crew.cend()) << "the colleague's row is still on the sheet";
    // The phone is Dee's as typed last (the colleague's row when it is Dee's).
    const QJsonObject after = GetParam().colleagueRowAfter;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (it.key() != QLatin1String("phone_override"))
            EXPECT_EQ(colleague->value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    }
    QList<QJsonObject> dee;
    std::copy_if(crew.cbegin(), crew.cend(), std::back_inserter(dee),
                 [](const QJsonObject &row) { return row.value("email").toString() == kKeptDeeEmail; });
    ASSERT_EQ(dee.size(), 1);
    EXPECT_EQ(dee.at(0).value("phone_override").toString(), phone);
    EXPECT_TRUE(std::any_of(crew.cbegin(), crew.cend(), [](const QJsonObject &row) {
        return row.value("full_name").toString() == QLatin1String("Eli") && row.value("role_key").toString() == "stylist";
    }));
}

const QJsonObject kKeptCyRow{{"role_key", "stylist"},        {"slot_index", 1},
                         {"department", "styling"},      {"full_name", "Cy"},
                         {"email", "cy@example.test"},   {"personal_note", "Colleague's note"}};

INSTANTIATE_TEST_SUITE_P(
    CallSheets, CallSheetKeptSheetCrewTest,
    ::testing::Values(
        // Before, a row on a slot the operator left empty was removed.
        KeptCrewCase{"AColleaguesRowOnAnotherSlotStays", kKeptCyRow, kKeptCyRow},
        // Before, the colleague's row on the operator's slot was removed for theirs.
        KeptCrewCase{"AnotherPersonOnTheSameSlotStaysBeside",
                     {{"role_key", "photographer"}, {"slot_index", 1}, {"department", "photo"},
                      {"full_name", "Cy"}, {"email", "cy@example.test"}, {"personal_note", "Colleague's note"}},
                     {{"full_name", "Cy"}, {"email", "cy@example.test"}, {"personal_note", "Colleague's note"}}},
        // Before, the colleague's note was emptied: the operator had typed none.
        KeptCrewCase{"TheSamePersonKeepsWhatTheOperatorLeftEmpty",
                     {{"role_key", "photographer"}, {"slot_index", 1}, {"department", "photo"},
                      {"full_name", "Dee"}, {"email", "dee@example.test"}, {"personal_note", "Colleague's note"}},
                     {{"personal_note", "Colleague's note"}, {"phone_override", kKeptDeePhone}}},
        KeptCrewCase{"TheSamePersonTakesWhatWasTyped",
                     {{"role_key", "photographer"}, {"slot_index", 1}, {"department", "photo"},
                      {"full_name", "Dee"}, {"email", "dee@example.test"}, {"phone_override", "+44 7000"}},
                     {{"phone_override", kKeptDeePhone}}}),
    [](const ::testing::TestParamInfo<KeptCrewCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
