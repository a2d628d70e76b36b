// The work-calendar opener's call-sheet, lead and event paths over a real
// read of the stand-in's call-sheet check.
#include "app/shell/ShellSheetsFixture.h"

namespace orvo::test {
namespace {

constexpr char kCallSheets[] = "orvo_verify_call_sheet_read";

// The call sheets as the hosted relation has them: uuid columns (read back in
// lower case, whatever case the console sends) and rows only for a signed-in
// caller of the sample workspace.
void publishCallSheets(localbackend::RestService &rest, const QJsonArray &rows)
{
    using localbackend::ColumnType;
    // Every column the console reads of a sheet; the rows hold the first four.
    localbackend::RestService::TableSpec spec{{{QStringLiteral("id"), ColumnType::Uuid},
                                               {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                              QStringLiteral("tenant_id")};
    // The id and tenant columns are skipped because the spec already declares them as uuid; the
    // rest are appended by name alone.
    for (const QString &column : CallSheetRead::selectList().split(u',')) {
        if (column != QLatin1String("id") && column != QLatin1String("tenant_id"))
            spec.columns.append({column});
    }
    rest.setTable(QString::fromLatin1(kCallSheets), rows, spec);
    // The resolver ignores its argument and answers the sample tenant, so rows must carry that
    // tenant_id to be visible to the caller.
    rest.setWorkspaceResolver([](const QJsonObject &) { return std::optional<QUuid>(kSampleTenant); });
}

// One row of the table. The kind picks the path: production goes to a call sheet, brand and talent
// to a lead, deadline to an event.
struct OpenerCase
{
    const char *name;
    QString kind;
    // Edits a full set of module access before it is given to the state, to take away what a
    // refusal case needs.
    std::function<void(TovelModuleAvailability &)> shape;
    QString publicState; // the stored sheet's; empty: no stored row
    // True starts on the samples module with its inventory sheet open, which the opener must
    // refuse to leave.
    bool holdsWork;
    // The refusal text expected, or nullopt when the record should open.
    std::optional<QString> answer;
};

// The call-sheet, lead and event paths of the work-calendar opener, over a
// real read of the stand-in's call-sheet check.
TEST_F(ShellSheetsTest, CalendarOpenerCallSheetLeadAndEventPaths)
{
    const auto noPublishing = [](TovelModuleAvailability &a) { a.operatorModules.remove(QStringLiteral("publishing")); };
    const auto all = [](TovelModuleAvailability &) {};
    const QList<OpenerCase> cases{
        {"publishing refused", QStringLiteral("production"), noPublishing, QStringLiteral("current"), false,
         QStringLiteral("Publishing is unavailable.")},
        {"read fails", QStringLiteral("production"), all, QString(), false,
         QStringLiteral("This Call Sheet could not be opened.")},
        {"cancelled sheet", QStringLiteral("production"), all, QStringLiteral("cancelled"), false,
         QStringLiteral("This Call Sheet is unavailable.")},
        {"samples desk holds work", QStringLiteral("production"), all, QStringLiteral("current"), true,
         QStringLiteral("Tovel cannot leave the current workspace.")},
        {"past sheet opens", QStringLiteral("production"), all, QStringLiteral("past"), false, std::nullopt},
        {"lead refused", QStringLiteral("brand"), noPublishing, QString(), false,
         QStringLiteral("Tovel cannot open this lead from the current workspace.")},
        {"talent lead opens", QStringLiteral("talent"), all, QString(), false, std::nullopt},
        {"event refused", QStringLiteral("deadline"), [](TovelModuleAvailability &a) { a.eventsEffective = false; },
         QString(), false, QStringLiteral("Tovel cannot open this Event from the current workspace.")},
    };
    for (const OpenerCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        TovelModuleAvailability availability = allModulesAvailability();
        c.shape(availability);
        AppStateTestAccess::setModuleAvailability(s, availability);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        signIn(s.auth());
        // Must follow signIn, since the session is dereferenced to give the workspace the same
        // user id.
        AppStateTestAccess::setWorkspaceUserId(s, s.auth().currentSession()->user.id);
        const QUuid id = QUuid::createUuid();
        QJsonArray rows;
        // With no public state the table is published empty. For "read fails" that makes the check
        // find no sheet, which gives the "could not be opened" answer; lead and event cases expect
        // no answer about a sheet.
        if (!c.publicState.isEmpty()) {
            rows.append(QJsonObject{{QStringLiteral("id"), uuidText(id)},
                                    {QStringLiteral("tenant_id"), uuidText(kSampleTenant)},
                                    {QStringLiteral("status"), QStringLiteral("published")},
                                    {QStringLiteral("public_state"), c.publicState}});
        }
        publishCallSheets(rest(), rows);
        AppStateTestAccess::setSelectedModule(s, c.holdsWork ? TovelModule::samples : TovelModule::overview);
        QWidget window;
        // The window is the shell's parent and owns it, so each case's shell goes with its window
        // at the end of the pass.
        auto *shell = new TovelShellView(s, sampleContext(), std::nullopt, &window);
        window.show();
        shell->samplesState().setInventorySheetOpen(c.holdsWork);
        // A stale copy of the same sheet is replaced, not duplicated.
        CallSheetRead stale;
        stale.id = id;
        stale.tenantId = kSampleTenant;
        stale.status = QStringLiteral("draft");
        stale.publicState = QStringLiteral("current");
        shell->callSheetState().sheets.append(stale);
        // Taken just before the opener runs, so the comparison below sees only what the opener
        // changed.
        const std::optional<TovelModule> before = s.selectedModule();

        const WorkCalendarEntry entry = calendarLine(c.kind, id);
        EXPECT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry), kAuthFinishes), c.answer);
        if (c.answer) {
            EXPECT_EQ(s.selectedModule(), before) << "a refusal changes no module";
            // The stale copy is still in the list for refusals, so it is the selection that shows
            // whether a sheet was opened.
            EXPECT_EQ(shell->callSheetState().selectedCallSheetId, std::nullopt);
            EXPECT_FALSE(shell->publishingState().openedLead().has_value());
            continue;
        }
        EXPECT_EQ(s.selectedModule(), TovelModule::publishing);
        if (c.kind == QLatin1String("production")) {
            // The stale copy said "current" and the stored row says "past". A second entry would
            // make the size 2, and a copy left alone would still read "current", so both checks
            // are needed to prove the replacement.
            ASSERT_EQ(shell->callSheetState().sheets.size(), 1);
            EXPECT_EQ(shell->callSheetState().sheets.at(0).publicState, QStringLiteral("past"));
            // The segment follows the public state just read, so the selected sheet is in the list
            // being shown.
            EXPECT_EQ(shell->callSheetState().segment, CallSheetsSegment::past);
            EXPECT_EQ(shell->callSheetState().selectedCallSheetId, id);
        } else {
            ASSERT_TRUE(shell->publishingState().openedLead().has_value());
            EXPECT_EQ(shell->publishingState().openedLead()->kind, c.kind);
            EXPECT_EQ(shell->publishingState().subarea(), PublishingSubarea::editorialDesk);
        }
    }
}

// Access changing while the call sheet is read refuses the read's result.
TEST_F(ShellSheetsTest, CalendarOpenerRefusesACallSheetReadAcrossAnAccessChange)
{
    AppState &s = readyState();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    signIn(s.auth());
    AppStateTestAccess::setWorkspaceUserId(s, s.auth().currentSession()->user.id);
    const QUuid id = QUuid::createUuid();
    // The row is published and current, unlike the cancelled one in the table above, so the same
    // refusal text here comes from the access change and not from the sheet.
    publishCallSheets(rest(), QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(id)},
                                                     {QStringLiteral("tenant_id"), uuidText(kSampleTenant)},
                                                     {QStringLiteral("status"), QStringLiteral("published")},
                                                     {QStringLiteral("public_state"), QStringLiteral("current")}}});
    QWidget window;
    auto *shell = new TovelShellView(s, sampleContext(), std::nullopt, &window);
    window.show();
    // Set before the opener starts, so its request is held. The prefix matches whatever follows
    // the table name.
    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/") + QString::fromLatin1(kCallSheets)),
                      localbackend::Fault::suspend());
    // A QCoro task starts running when called, so the request goes out here; the task is kept and
    // awaited only after the access change.
    QCoro::Task<std::optional<QString>> opening =
        shell->openCalendarRecord(*s.calendarRoute(), calendarLine(QStringLiteral("production"), id));
    // Waiting for the held request proves the read is under way. Advancing the generation earlier
    // would test a change before the read instead of across it.
    ASSERT_TRUE(waitForSuspended());
    AppStateTestAccess::advanceGeneration(s);
    backend->releaseSuspended();
    EXPECT_EQ(await(std::move(opening), kAuthFinishes), QStringLiteral("This Call Sheet is unavailable."));
    // No stale copy was added in this test, so an empty list means the late answer was dropped and
    // not stored.
    EXPECT_TRUE(shell->callSheetState().sheets.isEmpty());
    EXPECT_NE(s.selectedModule(), TovelModule::publishing);
}

} // namespace
} // namespace orvo::test
