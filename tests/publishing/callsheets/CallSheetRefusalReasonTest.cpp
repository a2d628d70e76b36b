// A call sheet's write the service refuses says why, in the console's
// sentence for its code: a send the mail function refuses, and a sheet saved
// whose crew the service refused.
#include "publishing/callsheets/CallSheetStateFixture.h"

namespace orvo::test {
namespace {

// A send the mail function refuses says why in the console's words: the call
// sheets' own sentence for its code, else the console's sentence for a backend
// code; never the function's own words, which are for diagnostics.
TEST_F(CallSheetStateTest, ARefusedSendSaysWhyInTheConsolesWords)
{
    const QUuid live = addSheet({{"status", "active"}});
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    const struct
    {
        const char *name;
        QJsonObject body;
        QString said;
    } rows[] = {
        {"a backend code beside its words", QJsonObject{{"code", "22023"}, {"message", "Crew & <b>call</b> missing"}},
         QStringLiteral("Check the required fields and choices, then save again.")},
        {"inside its error object", QJsonObject{{"error", QJsonObject{{"code", "23514"}, {"message", "check failed"}}}},
         QStringLiteral("Check the required fields and choices, then save again.")},
        {"a code nobody knows, with words",
         QJsonObject{{"success", false}, {"code", "mail_refused"}, {"error", "Mailbox full"}},
         QString::fromLatin1(CallSheetState::kSendFailedText)},
        {"no code at all", QJsonObject{{"success", false}}, QString::fromLatin1(CallSheetState::kSendFailedText)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        standIn.clearFaults();
        standIn.addFault(localbackend::RequestMatch::prefix(kSendPath, QStringLiteral("POST")),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(400, row.body)));
        store->beginSend(*store->sheetWithId(live));
        run(store->send(tenant()));
        EXPECT_EQ(store->sendError, std::optional<QString>(row.said));
        EXPECT_TRUE(store->showSend) << "the sheet stays open with the choices";
        EXPECT_FALSE(store->sentNotice);
    }
}

// A new sheet saved, its crew's add refused: the composer says the sheet is
// saved without its crew, and why the crew was refused.
TEST_F(CallSheetStateTest, ACrewRefusedAfterTheSheetSaysWhy)
{
    reload();
    store->beginCreate();
    store->draft.productionTitle = QStringLiteral("Refused Crew");
    for (CallSheetTeamRow &row : store->draft.team) {
        if (row.key == QLatin1String("photographer"))
            row.name = QStringLiteral("Dee");
    }
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_add_call_sheet_recipient")),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         403, QJsonObject{{"code", "42501"}, {"message", "permission denied for crew"}})));
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    ASSERT_TRUE(store->saveError);
    EXPECT_TRUE(CallSheetState::saysCrewNotSaved(store->saveError)) << store->saveError->toStdString();
    const QString why = store->saveError->mid(int(qstrlen(CallSheetState::kCrewNotSavedText))).trimmed();
    EXPECT_FALSE(why.isEmpty()) << "the refusal's reason follows: " << store->saveError->toStdString();
    EXPECT_TRUE(store->sheetMode && store->sheetMode->sheetId) << "the composer stays on the saved sheet";
}

} // namespace
} // namespace orvo::test
