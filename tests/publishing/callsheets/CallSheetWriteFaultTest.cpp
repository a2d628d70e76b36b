// The call-sheet store's writes in the fault matrix (see
// support/WriteFaultMatrix.h): saving a new and a stored sheet, activating,
// sending, cancelling and the crew rows, as the operator starts them in the
// demo workspace.
#include "publishing/callsheets/CallSheetWriteFaultFixture.h"

namespace orvo::test {
namespace {

class CallSheetWriteFaultTest : public CallSheetWriteFaultBase, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<CallSheetWriteFaultTest>> &rows();

protected:
    // The composer's save: a new sheet, the held draft, or the live sheet
    // with an agent row (the represented save).
    WriteFaultRow saveRow(bool existing, bool represented = false)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(represented ? QStringLiteral("orvo_tovel_save_represented_call_sheet")
                                         : existing  ? QStringLiteral("orvo_verify_update_call_sheet")
                                                     : QStringLiteral("orvo_verify_create_call_sheet"));
        made.prepare = [this, existing, represented] {
            prepare(represented ? liveId : draftId, [this, existing, represented] {
                if (represented) {
                    ASSERT_NO_THROW(await(store().beginEdit(*store().sheetWithId(liveId)), kStandInFinishes));
                    ASSERT_FALSE(store().draft.team.isEmpty());
                    store().draft.team[0].representedPeople =
                        QList<CallSheetRepresentedPerson>{{QUuid::createUuid(), QStringLiteral("Rep Person"), {}}};
                } else if (existing) {
                    ASSERT_NO_THROW(await(store().beginEdit(*store().sheetWithId(draftId)), kStandInFinishes));
                } else {
                    store().beginCreate();
                    store().draft.productionDate = QDate(2031, 4, 1);
                }
                store().draft.productionTitle = kSheetFaultTitle;
                saved = false;
            });
        };
        made.start = [this]() -> QCoro::Task<void> {
            QCoro::Task<bool> saving = store().save(tenant(), *store().sheetMode);
            saved = co_await std::move(saving);
        };
        made.applied = [this] { return sheetsTitled(kSheetFaultTitle); };
        made.shown = [this] {
            // A sheet saved without its crew is saved: the composer says so and asks for the crew.
            if (saved || store().saveError == QLatin1String(CallSheetState::kCrewNotSavedText))
                return ShownOutcome::success();
            return shownFromErrorText(store().saveError);
        };
        made.typed = [this] { return store().draft.productionTitle; };
        made.typedText = kSheetFaultTitle;
        return made;
    }

};

using CsT = CallSheetWriteFaultTest;

const std::vector<WriteFaultRowEntry<CsT>> &CallSheetWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<CsT>> table{
        {"SaveNewSheet", [](CsT &t) { return t.saveRow(false); }},
        {"SaveExistingSheet", [](CsT &t) { return t.saveRow(true); }},
        {"SaveRepresentedSheet", [](CsT &t) { return t.saveRow(true, true); }},
        {"SaveDietary",
         [](CsT &t) {
             WriteFaultRow made;
             made.request = StandIn::rpcMatch(QStringLiteral("orvo_verify_save_call_sheet_dietary"));
             made.prepare = [&t] {
                 t.prepare(t.liveId, [&t] {
                     ASSERT_NO_THROW(await(t.store().beginEdit(*t.store().sheetWithId(t.liveId)), kStandInFinishes));
                     bool found = false;
                     for (CallSheetTeamRow &row : t.store().draft.team) {
                         if (row.sheetRecipientId != t.crewId)
                             continue;
                         ASSERT_TRUE(row.dietaryLoaded);
                         row.dietarySelections = {QStringLiteral("vegetarian")};
                         row.dietaryTouched = true;
                         found = true;
                     }
                     ASSERT_TRUE(found);
                     t.saved = false;
                 });
             };
             made.start = [&t]() -> QCoro::Task<void> {
                 QCoro::Task<bool> saving = t.store().save(t.tenant(), *t.store().sheetMode);
                 t.saved = co_await std::move(saving);
             };
             made.applied = [&t] {
                 const QJsonObject record = t.documents->dietary.value(t.crewId.toString(QUuid::WithoutBraces).toLower());
                 return int(record.value("out_state").toString() == QLatin1String("recorded"));
             };
             // Here the change is the dietary answer: a sheet saved without it is not this change.
             made.shown = [&t] { return t.saved ? ShownOutcome::success() : shownFromErrorText(t.store().saveError); };
             return made;
         }},
        {"ActivateSheet",
         [](CsT &t) {
             return t.sheetWrite(
                 QStringLiteral("orvo_verify_activate_call_sheet"), t.draftId, [] {},
                 [&t] { return t.store().activate(t.tenant()); },
                 [&t] { return int(t.sheetRow(t.draftId)->value("status").toString() == QLatin1String("active")); },
                 [&t]() -> const std::optional<QString> & { return t.store().activateError; });
         }},
        {"CancelSheet",
         [](CsT &t) {
             return t.sheetWrite(
                 QStringLiteral("orvo_verify_cancel_call_sheet"), t.liveId,
                 [&t] { t.store().beginCancel(*t.store().sheetWithId(t.liveId)); },
                 [&t] { return t.store().cancel(t.tenant()); },
                 [&t] { return int(t.sheetRow(t.liveId)->value("status").toString() == QLatin1String("cancelled")); },
                 [&t]() -> const std::optional<QString> & { return t.store().error; });
         }},
        {"SendSheet",
         [](CsT &t) {
             WriteFaultRow made = t.sheetWrite(
                 QString(), t.liveId, [&t] { t.store().beginSend(*t.store().sheetWithId(t.liveId)); },
                 [&t] { return t.store().send(t.tenant()); },
                 [&t] { return t.sheetSends(); },
                 [&t]() -> const std::optional<QString> & { return t.store().sendError; });
             made.request = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-call-sheet"));
             made.saysNoBody = QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})");
             // No read tells whether a mail went.
             made.noReadBack = true;
             return made;
         }},
        {"NotifySheet",
         [](CsT &t) {
             WriteFaultRow made = t.sheetWrite(
                 QString(), t.liveId,
                 [&t] { t.proposeNotify(); },
                 [&t] { return t.store().send(t.tenant()); },
                 [&t] { return t.sheetSends(); },
                 [&t]() -> const std::optional<QString> & { return t.store().sendError; });
             made.request = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-call-sheet"));
             made.saysNoBody = QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})");
             made.noReadBack = true;
             return made;
         }},
        {"AddCrew",
         [](CsT &t) {
             WriteFaultRow made = t.sheetWrite(
                 QStringLiteral("orvo_verify_add_call_sheet_recipient"), t.liveId,
                 [&t] {
                     const QList<CallSheetEnabledRole> open = t.store().openRoles(*t.store().sheetWithId(t.liveId));
                     ASSERT_EQ(open.size(), 1);
                     t.store().beginCrewAdd(open.at(0));
                     t.store().crewDraft.fullName = kSheetFaultTitle;
                 },
                 [&t] { return t.store().saveCrew(t.tenant()); }, [&t] { return t.activeCrewNamed(kSheetFaultTitle); },
                 [&t]() -> const std::optional<QString> & { return t.store().crewError; });
             made.typed = [&t] { return t.store().crewDraft.fullName; };
             made.typedText = kSheetFaultTitle;
             return made;
         }},
        {"EditCrew",
         [](CsT &t) {
             WriteFaultRow made = t.sheetWrite(
                 QStringLiteral("orvo_verify_update_call_sheet_recipient"), t.liveId,
                 [&t] {
                     ASSERT_FALSE(t.store().crew.isEmpty());
                     t.store().beginCrewEdit(t.store().crew.at(0));
                     t.store().crewDraft.personalNote = kSheetFaultTitle;
                 },
                 [&t] { return t.store().saveCrew(t.tenant()); },
                 [&t] {
                     int count = 0;
                     for (const QJsonObject &row : t.documents->recipients)
                         count += row.value("personal_note").toString() == kSheetFaultTitle;
                     return count;
                 },
                 [&t]() -> const std::optional<QString> & { return t.store().crewError; });
             made.typed = [&t] { return t.store().crewDraft.personalNote; };
             made.typedText = kSheetFaultTitle;
             return made;
         }},
        {"RemoveCrew",
         [](CsT &t) {
             return t.sheetWrite(
                 QStringLiteral("orvo_verify_remove_call_sheet_recipient"), t.liveId, [] {},
                 [&t] { return t.store().removeCrew(t.crewId, t.tenant()); },
                 [&t] { return t.activeCrewNamed(QStringLiteral("Ana Lis")) == 0 ? 1 : 0; },
                 [&t]() -> const std::optional<QString> & { return t.store().crewError; });
         }},
    };
    return table;
}

TEST_P(CallSheetWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(CallSheets, CallSheetWriteFaultTest, writeFaultCases(CallSheetWriteFaultTest::rows()),
                         writeFaultCaseName(CallSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
