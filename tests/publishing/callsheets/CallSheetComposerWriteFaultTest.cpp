// The call-sheet composer's saves in the fault matrix (see
// support/WriteFaultMatrix.h), pressed on the composer itself: a new sheet,
// the held draft and the live sheet with an agent row (the represented
// save), and a new sheet whose team row the operator names. The operator
// types into the form (or that team row) while the save runs.
#include "publishing/callsheets/CallSheetWriteFaultFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "platform/async/SleepFor.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"
#include "workspace/WorkspaceWrites.h"

#include <QLineEdit>
#include <QTest>

namespace orvo::test {
namespace {

const QString kTypedWhileSaving = QStringLiteral("Bring rain covers");
const QString kTypedTeamName = QStringLiteral("Ines Duval");

class CallSheetComposerWriteFaultTest : public CallSheetWriteFaultBase,
                                        public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<CallSheetComposerWriteFaultTest>> &rows();

protected:
    void TearDown() override
    {
        composer.reset();
        CallSheetWriteFaultBase::TearDown();
    }

    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    QLineEdit *weather() const { return composer->field(QStringLiteral("Weather note"))->field(); }
    QLineEdit *teamName() const { return composer->teamEditor()->cards().first()->nameField()->edit(); }
    // Where the operator types while the save runs.
    QLineEdit *typedField() const { return typesTeam ? teamName() : weather(); }

    // Presses the primary action, types while the save runs and waits for it.
    QCoro::Task<void> press()
    {
        if (!composer)
            co_return;
        composer->primaryButton()->click();
        type(typedField(), typesTeam ? kTypedTeamName : kTypedWhileSaving);
        while (store().saving) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
    }

    // A sheet saved without its crew is saved: the composer says so and asks for the crew.
    ShownOutcome saveShown()
    {
        if (!store().saveError || CallSheetState::saysCrewNotSaved(store().saveError))
            return ShownOutcome::success();
        return shownOfSheetSave(store().saveError);
    }

    // What was typed while the save ran, as shown and as held: the field and the draft agree.
    QString typedNow()
    {
        if (!composer)
            return QString();
        if (typesTeam)
            return teamName()->text() == store().draft.team.first().name ? teamName()->text() : QString();
        return weather()->text() == store().draft.weatherNote ? weather()->text() : QString();
    }

    WriteFaultRow saveRow(bool existing, bool represented = false, bool team = false)
    {
        typesTeam = team;
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(represented ? QStringLiteral("orvo_tovel_save_represented_call_sheet")
                                         : existing  ? QStringLiteral("orvo_verify_update_call_sheet")
                                                     : QStringLiteral("orvo_verify_create_call_sheet"));
        made.checkRead = sheetsRead();
        made.prepare = [this, existing, represented] {
            prepare(represented ? liveId : draftId, [this, existing, represented] {
                composer.reset();
                if (existing) {
                    ASSERT_NO_THROW(await(store().beginEdit(*store().sheetWithId(represented ? liveId : draftId)),
                                          kStandInFinishes));
                    if (represented) {
                        ASSERT_FALSE(store().draft.team.isEmpty());
                        store().draft.team[0].representedPeople =
                            QList<CallSheetRepresentedPerson>{{QUuid::createUuid(), QStringLiteral("Rep Person"), {}}};
                    }
                } else {
                    store().beginCreate();
                }
                composer = std::make_unique<CallSheetComposerView>(store(), tenantContext(), &appState());
                composer->show();
                type(composer->field(QStringLiteral("Title"))->field(), kSheetFaultTitle);
                if (typesTeam)
                    type(teamName(), QStringLiteral("Ines"));
            });
        };
        made.start = [this] { return press(); };
        made.retry = [this] {
            // The screen looks at the workspace again before the press.
            emit store().changed();
            return press();
        };
        made.applied = [this] { return sheetsTitled(kSheetFaultTitle); };
        made.shown = [this] { return saveShown(); };
        made.typed = [this] { return typedNow(); };
        made.typedText = team ? kTypedTeamName : kTypedWhileSaving;
        made.anotherChangeLost = [this, represented] { return colleaguesSheetEditLost(represented ? liveId : draftId); };
        if (existing)
            made.anotherChange = [this, represented] { colleagueEditsSheet(represented ? liveId : draftId); };
        else {
            // A colleague's equal sheet inside the lost create: CallSheetMatchingSheetTest.
            made.makesRecordNobodyHolds = "a new call sheet";
            made.readShowsOnlyAbsence = kNewSheetNamesNoAuthor;
        }
        return made;
    }

    // A new sheet created while the operator typed on: the composer stays open
    // on the sheet it made, and the next press on the same composer is the
    // write, an update of that sheet carrying what was typed.
    WriteFaultRow secondPressRow()
    {
        typesTeam = false;
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QStringLiteral("orvo_verify_update_call_sheet"));
        made.checkRead = sheetsRead();
        made.prepare = [this] {
            prepare(draftId, [this] {
                composer.reset();
                store().beginCreate();
                composer = std::make_unique<CallSheetComposerView>(store(), tenantContext(), &appState());
                composer->show();
                type(composer->field(QStringLiteral("Title"))->field(), kSheetFaultTitle);
                ASSERT_TRUE(finishesPress());
                ASSERT_TRUE(store().sheetMode) << "typed while it ran: the composer stays";
                ASSERT_EQ(sheetsTitled(kSheetFaultTitle), 1);
            });
        };
        made.start = [this] { return press(); };
        made.retry = [this] {
            emit store().changed();
            return press();
        };
        made.applied = [this] {
            int count = 0;
            for (const QJsonObject &row : documents->callSheets)
                count += row.value("production_title").toString() == kSheetFaultTitle
                         && row.value("weather_note").toString() == kTypedWhileSaving;
            // A second sheet of the same title is a create, never this change.
            return sheetsTitled(kSheetFaultTitle) == 1 ? count : 2;
        };
        made.shown = [this] { return saveShown(); };
        made.typed = [this] { return typedNow(); };
        made.typedText = kTypedWhileSaving;
        // The sheet is stored: another operator may edit it as the update arrives.
        made.anotherChange = [this] {
            std::optional<QUuid> made;
            for (const QJsonObject &row : std::as_const(documents->callSheets)) {
                if (row.value("production_title").toString() == kSheetFaultTitle)
                    made = QUuid::fromString(row.value("id").toString());
            }
            if (made)
                colleagueEditsSheet(*made);
        };
        made.anotherChangeLost = [this] {
            for (const QJsonObject &row : std::as_const(documents->callSheets)) {
                if (row.value("production_title").toString() == kSheetFaultTitle)
                    return colleaguesSheetEditLost(QUuid::fromString(row.value("id").toString()));
            }
            return QString();
        };
        return made;
    }

    bool finishesPress()
    {
        return write_fault_detail::finishes(press());
    }

    std::unique_ptr<CallSheetComposerView> composer;
    bool typesTeam = false;
};

// The session gate against the primary action, in the module and hosted in
// a Story alike: a save pressed while the session recovers would only meet
// the request guard's refusal, so the button waits and says why.
class CallSheetComposerGateTest : public CallSheetWriteFaultBase
{
};

TEST_F(CallSheetComposerGateTest, TheComposerWaitsForTheGateAndSaysWhy)
{
    ASSERT_NO_THROW(await(store().reload(tenant()), kStandInFinishes));
    for (const bool hosted : {false, true}) {
        SCOPED_TRACE(hosted ? "hosted" : "module");
        store().contextualSubmit = nullptr;
        if (hosted)
            store().contextualSubmit = [](CallSheetDraft) -> QCoro::Task<QUuid> { co_return QUuid::createUuid(); };
        store().beginCreate();
        store().draft.productionTitle = QStringLiteral("Linen");
        appState().setSessionGate(TovelSessionGate::open);
        CallSheetComposerView composer(store(), tenantContext(), &appState());
        EXPECT_TRUE(composer.primaryButton()->isEnabled());
        appState().setSessionGate(TovelSessionGate::recovering);
        EXPECT_FALSE(composer.primaryButton()->isEnabled());
        EXPECT_EQ(composer.primaryButton()->toolTip(), workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused));
        EXPECT_TRUE(composer.cancelButton()->isEnabled()) << "closing never waits";
        appState().setSessionGate(TovelSessionGate::open);
        EXPECT_TRUE(composer.primaryButton()->isEnabled());
        store().closeComposer();
    }
    store().contextualSubmit = nullptr;
}

using CcT = CallSheetComposerWriteFaultTest;

const std::vector<WriteFaultRowEntry<CcT>> &CallSheetComposerWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<CcT>> table{
        {"SaveNewSheet", [](CcT &t) { return t.saveRow(false); }},
        {"SaveExistingSheet", [](CcT &t) { return t.saveRow(true); }},
        {"SaveRepresentedSheet", [](CcT &t) { return t.saveRow(true, true); }},
        {"SaveNewSheetTeamRowTyped", [](CcT &t) { return t.saveRow(false, false, true); }},
        {"SecondPressAfterACreateLeftOpen", [](CcT &t) { return t.secondPressRow(); }},
    };
    return table;
}

TEST_P(CallSheetComposerWriteFaultTest, HoldsTheWriteRules)
{
    const auto [row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(CallSheetComposer, CallSheetComposerWriteFaultTest,
                         writeFaultCases(CallSheetComposerWriteFaultTest::rows()),
                         writeFaultCaseName(CallSheetComposerWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
