// The call-sheet writes the operator starts from the call-sheet sheets, in
// the fault matrix (see support/WriteFaultMatrix.h): sending and the update
// notice from the send sheet, cancelling with a typed reason from the cancel
// sheet, adding and editing a crew row from the crew sheet with typed fields,
// and removing a crew row from the delivery pane.
#include "publishing/callsheets/CallSheetWriteFaultFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "platform/async/SleepFor.h"
#include "publishing/callsheets/views/CallSheetCancelSheet.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetSendSheet.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace orvo::test {
namespace {

// Typed key by key into the cancel sheet and later given as the row's typedText, so the two must
// stay the same constant.
const QString kCancelReason = QStringLiteral("Rain all day");

// Each table row builds a WriteFaultRow of closures over one fixture object: prepare opens a
// widget on the live sheet, start and retry press its real button, and applied, shown and typed
// read back the stored rows, the message and the input. The closures hold the fixture by reference
// and share its sheet member, so they are usable only while that test runs and only after prepare
// has filled the member.
class CallSheetSheetWriteFaultTest : public CallSheetWriteFaultBase, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the parameter generator needs the rows before a fixture exists; each entry
    // therefore holds a function that is handed the fixture later.
    static const std::vector<WriteFaultRowEntry<CallSheetSheetWriteFaultTest>> &rows();

protected:
    // The widget was built over the store and app state, so it is destroyed before the base
    // fixture tears down.
    void TearDown() override
    {
        sheet.reset();
        CallSheetWriteFaultBase::TearDown();
    }

    // Presses a sheet's button and waits for the store to settle.
    static QCoro::Task<void> pressed(QAbstractButton *button, std::function<bool()> busy)
    {
        // The click runs its handlers before returning, so the busy flag has to be up by then; if
        // it is not, the loop ends at once and the task finishes without waiting. The button is
        // not touched after the first suspension, and busy is taken by value so that it lives in
        // the coroutine frame across the sleeps.
        button->click();
        while (busy()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
    }

    // These four casts are unchecked. Each accessor is valid only in a row whose prepare put that
    // very type into sheet.
    CallSheetSendSheet &sendSheet() { return *static_cast<CallSheetSendSheet *>(sheet.get()); }
    CallSheetCancelSheet &cancelSheet() { return *static_cast<CallSheetCancelSheet *>(sheet.get()); }
    CallSheetDeliveryPane &pane() { return *static_cast<CallSheetDeliveryPane *>(sheet.get()); }
    CallSheetCrewSheet &crewSheet() { return *static_cast<CallSheetCrewSheet *>(sheet.get()); }

    // The crew sheet opened on the open stylist slot, or on Ana's row, typed into.
    WriteFaultRow crewRow(bool editing)
    {
        const QString typedInto = editing ? QStringLiteral("Personal note") : QStringLiteral("Name");
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(editing ? QStringLiteral("orvo_verify_update_call_sheet_recipient")
                                                 : QStringLiteral("orvo_verify_add_call_sheet_recipient"));
        made.checkRead = crewRead();
        made.prepare = [this, editing, typedInto] {
            prepare(liveId, [this, editing, typedInto] {
                if (editing) {
                    // ASSERT returns from this lambda alone, before the widget is made, and keeps
                    // at(0) off an empty list.
                    ASSERT_FALSE(store().crew.isEmpty());
                    store().beginCrewEdit(store().crew.at(0));
                } else {
                    const QList<CallSheetEnabledRole> open = store().openRoles(*store().sheetWithId(liveId));
                    // Exactly one open role makes at(0) unambiguous: it is the slot the new crew
                    // row goes to.
                    ASSERT_EQ(open.size(), 1);
                    store().beginCrewAdd(open.at(0));
                }
                // The store is put into its add or edit state first, and the widget is then built
                // over that state.
                sheet = std::make_unique<CallSheetCrewSheet>(editing, store(), tenantContext(), &appState());
                sheet->show();
                QTest::keyClicks(crewSheet().field(typedInto)->field(), kSheetFaultTitle);
            });
        };
        made.start = [this] { return pressed(crewSheet().confirmButton(), [this] { return store().savingCrew; }); };
        made.retry = [this] {
            emit store().changed();
            return pressed(crewSheet().confirmButton(), [this] { return store().savingCrew; });
        };
        // Counts the stored rows that carry the typed text. An edit applied twice to one row still
        // counts 1, because it is the resulting note that is compared and not the number of
        // requests.
        made.applied = [this, editing] {
            if (!editing)
                return activeCrewNamed(kSheetFaultTitle);
            // Each comparison adds 0 or 1, so the sum is the number of recipients whose note
            // equals the typed text exactly.
            int count = 0;
            for (const QJsonObject &row : documents->recipients)
                count += row.value("personal_note").toString() == kSheetFaultTitle;
            return count;
        };
        // Success is read from the store having closed both crew modes, not from an empty message.
        // While either is open, the sheet's text decides, with empty text passed on as no error,
        // and a question about a matching row counts as unclear.
        made.shown = [this] {
            if (!store().showCrewAdd && !store().showCrewEdit)
                return ShownOutcome::success();
            const QString error = crewSheet().errorText();
            return shownOfCrewSave(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        };
        // Set for an add alone: an edit starts from a row already known, so finding that row
        // raises no question of whose it is.
        if (!editing)
            made.readShowsOnlyAbsence = kCrewRowNamesNoAuthor;
        made.typed = [this, typedInto] { return crewSheet().field(typedInto)->text(); };
        made.typedText = kSheetFaultTitle;
        // The colleague's change is to the phone, a different field from the note typed here, so a
        // save that wrote back stale values for the whole row would be noticed.
        made.anotherChangeLost = [this] {
            return colleaguesCrewEditLost(crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
        };
        // An edited row already exists for a colleague to change in the meantime. An added one
        // does not, so that row gives a reason in place of a competing change.
        if (editing)
            made.anotherChange = [this] {
                colleagueEditsCrew(crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
            };
        else
            made.makesRecordNobodyHolds = "a new crew row";
        return made;
    }

    // The send or notify sheet over the live sheet, answered with "Everyone with an email".
    WriteFaultRow sendRow(CallSheetSendSheet::Kind kind, std::function<void()> open)
    {
        // Sending and notifying differ only in the kind and in the open step, which is copied into
        // prepare because it runs after this method has returned.
        WriteFaultRow made;
        made.request = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-call-sheet"));
        made.checkRead = crewRead();
        made.saysNoBody = QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})");
        made.anotherChange = [this] {
            colleagueEditsCrew(crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note"));
        };
        made.anotherChangeLost = [this] {
            return colleaguesCrewEditLost(crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note"));
        };
        made.prepare = [this, kind, open] {
            prepare(liveId, [this, kind, open] {
                // open raises the store's send or notify state before the widget is constructed on
                // it.
                open();
                sheet = std::make_unique<CallSheetSendSheet>(kind, store(), tenantContext(), &appState());
                sheet->show();
                // The choice is picked by position, so reordering the sheet's audience choices
                // would change who this row sends to.
                sendSheet().audienceChoice(2)->click();
            });
        };
        made.start = [this] { return pressed(sendSheet().confirmButton(), [this] { return store().sending; }); };
        made.retry = [this] {
            // The refusal is over: the sheet looks at the workspace again before the press.
            emit store().changed();
            return pressed(sendSheet().confirmButton(), [this] { return store().sending; });
        };
        made.applied = [this] { return sheetSends(); };
        // One widget serves both kinds, so both flags must be down before the outcome counts as
        // success.
        made.shown = [this] {
            if (!store().showSend && !store().showNotify)
                return ShownOutcome::success();
            const QString error = sendSheet().errorText();
            return shownFromErrorText(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        };
        return made;
    }

    // Held by the base type so that one member can own whichever widget the row opens; assigning a
    // new one destroys the one before.
    std::unique_ptr<QWidget> sheet;
};

using SheetT = CallSheetSheetWriteFaultTest;

const std::vector<WriteFaultRowEntry<SheetT>> &CallSheetSheetWriteFaultTest::rows()
{
    // Built on the first call and never changed afterwards, so references to it stay valid and a
    // row's index means the same entry to the generator and to the test body.
    static const std::vector<WriteFaultRowEntry<SheetT>> table{
        {"SendFromSheet",
         [](SheetT &t) {
             // The sheet is looked up when the lambda runs, not when the row is made.
             return t.sendRow(CallSheetSendSheet::Kind::send, [&t] { t.store().beginSend(*t.store().sheetWithId(t.liveId)); });
         }},
        {"NotifyFromSheet",
         [](SheetT &t) {
             return t.sendRow(CallSheetSendSheet::Kind::notify, [&t] { t.proposeNotify(); });
         }},
        {"CancelWithReason",
         [](SheetT &t) {
             WriteFaultRow made;
             made.request = StandIn::rpcMatch(QStringLiteral("orvo_verify_cancel_call_sheet"));
             made.checkRead = t.sheetsRead();
             made.prepare = [&t] {
                 t.prepare(t.liveId, [&t] {
                     // Starting from an empty reason lets the field end up with exactly
                     // kCancelReason, which the typed check compares against.
                     t.store().cancelReason.clear();
                     t.store().beginCancel(*t.store().sheetWithId(t.liveId));
                     t.sheet = std::make_unique<CallSheetCancelSheet>(t.store(), t.tenantContext(), &t.appState());
                     t.sheet->show();
                     QTest::keyClicks(t.cancelSheet().reasonField(), kCancelReason);
                 });
             };
             made.start = [&t] {
                 return SheetT::pressed(t.cancelSheet().confirmButton(), [&t] { return t.store().cancelling; });
             };
             made.retry = [&t] {
                 emit t.store().changed();
                 return SheetT::pressed(t.cancelSheet().confirmButton(), [&t] { return t.store().cancelling; });
             };
             made.applied = [&t] {
                 // Gives 1 once the stored status is cancelled and 0 otherwise; a second cancel
                 // leaves it at 1.
                 return int(t.sheetRow(t.liveId)->value("status").toString() == QLatin1String("cancelled"));
             };
             made.shown = [&t] {
                 if (!t.store().showCancel)
                     return ShownOutcome::success();
                 const QString error = t.cancelSheet().errorText();
                 return shownFromErrorText(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
             };
             // A failed cancel keeps its sheet open with the reason as typed.
             made.typed = [&t] {
                 const QString field = t.cancelSheet().reasonField()->text();
                 // Field and store must agree. If the field reads "Rain all day" but the store's
                 // reason is empty, this returns an empty string, which cannot equal typedText.
                 return field == t.store().cancelReason ? field : QString();
             };
             made.typedText = kCancelReason;
             made.anotherChange = [&t] { t.colleagueEditsSheet(t.liveId); };
             made.anotherChangeLost = [&t] { return t.colleaguesSheetEditLost(t.liveId); };
             return made;
         }},
        {"AddCrewFromSheet", [](SheetT &t) { return t.crewRow(false); }},
        {"EditCrewFromSheet", [](SheetT &t) { return t.crewRow(true); }},
        {"RemoveCrewFromPane",
         [](SheetT &t) {
             WriteFaultRow made;
             made.request = StandIn::rpcMatch(QStringLiteral("orvo_verify_remove_call_sheet_recipient"));
             made.checkRead = t.crewRead();
             // Shared by start and retry. A lambda's captures live in the lambda object and not in
             // the coroutine frame, so nothing after the co_await may use t unless the lambda is
             // known to be still alive.
             const auto press = [&t]() -> QCoro::Task<void> {
                 // The pane lists the photographer's filled slot first; removing asks first.
                 QAbstractButton *remove = t.pane().slotButton(0, QStringLiteral("[ REMOVE ]"));
                 // With no remove button in the slot, the task ends without sending a request.
                 if (!remove)
                     co_return;
                 remove->click();
                 // Pending events are handled so the pane can show its confirmation, and the
                 // button is then looked up afresh under the same label: the first press asks, the
                 // second removes.
                 QCoreApplication::processEvents();
                 QCoro::Task<void> confirming = SheetT::pressed(t.pane().slotButton(0, QStringLiteral("[ REMOVE ]")),
                                                                [&t] { return t.store().savingCrew; });
                 co_await std::move(confirming);
             };
             made.prepare = [&t] {
                 t.prepare(t.liveId, [&t] {
                     t.sheet = std::make_unique<CallSheetDeliveryPane>(t.store(), t.tenantContext(), &t.appState());
                     t.pane().setSheet(*t.store().sheetWithId(t.liveId), std::nullopt);
                     t.sheet->show();
                 });
             };
             made.start = press;
             made.retry = [&t, press] {
                 // The refusal is over: the pane is drawn again before the press.
                 t.pane().setSheet(*t.store().sheetWithId(t.liveId), std::nullopt);
                 return press();
             };
             // Turns absence into a count: no active row named Ana Lis gives 1, and a row still
             // there gives 0.
             made.applied = [&t] { return t.activeCrewNamed(QStringLiteral("Ana Lis")) == 0 ? 1 : 0; };
             // The pane has no open or closed state to read, so the store's crewError alone
             // decides the outcome.
             made.shown = [&t] { return shownFromErrorText(t.store().crewError); };
             made.anotherChange = [&t] {
                 t.colleagueEditsCrew(t.crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
             };
             made.anotherChangeLost = [&t] {
                 return t.colleaguesCrewEditLost(t.crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
             };
             return made;
         }},
    };
    return table;
}

TEST_P(CallSheetSheetWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter carries a row index and a fault. The row is made afresh from this fixture for
    // each case, so cases share no closures or widgets.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and their names come from the same table. GoogleTest needs the generated names to be
// unique and made of letters, digits and underscores, which limits what a new row may be called.
INSTANTIATE_TEST_SUITE_P(CallSheetSheets, CallSheetSheetWriteFaultTest,
                         writeFaultCases(CallSheetSheetWriteFaultTest::rows()),
                         writeFaultCaseName(CallSheetSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
