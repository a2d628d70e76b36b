// The layout's save and reset in the fault matrix (see
// support/WriteFaultMatrix.h), in the demo workspace: each counted on the
// stand-in, so a lost answer's retry never writes twice. The store's rows,
// then the screen's: the edit bar's Done and the reset sheet's confirm.
#include "overview/OverviewFixture.h"
#include "overview/views/OverviewScreenFixture.h"

#include "design/sheet/SheetHost.h"
#include <QDialog>
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "overview/views/widgets/season/OverviewClockSettingsSheet.h"

#include <QLineEdit>

#include <memory>

#include <QCoro/QCoroTimer>

#include "support/WriteFaultMatrix.h"
#include "platform/net/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

// An answer that is no layout at all: the check after it decides.
const QByteArray kSaysNo = R"({"success":false,"message":"Refused for the test."})";

QCoro::Task<void> ended(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

class OverviewWriteFaultTest : public OverviewLayoutTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<OverviewWriteFaultTest>> &rows();

protected:
    void TearDown() override
    {
        screen.reset();
        OverviewLayoutTest::TearDown();
    }

    OverviewState *state = nullptr;
    std::unique_ptr<OverviewModuleView> screen;
    QUuid added;

    WriteFaultMatrixContext context()
    {
        return {standIn, session->appState(), runs.manager().client().network(), nullptr};
    }

    // What the field's edit bar shows of the last save or reset.
    ShownOutcome layoutShown(const WriteSlot &slot) const
    {
        if (const std::optional<QString> &error = store->saveError()) {
            if (*error == QLatin1String(WriteOutcome::kUnclearText))
                return ShownOutcome::unclear(*error);
            return ShownOutcome::failure(*error);
        }
        if (store->layoutNotice() == QString::fromUtf8(OverviewLayoutState::kKeptLocallyText))
            return ShownOutcome::unclear(*store->layoutNotice());
        if (slot.outcome() && slot.outcome()->isApplied())
            return ShownOutcome::success();
        return {};
    }

    // The operator's layout changed on another of their consoles as this
    // write arrives: the world clocks there show Oslo first. Another console's
    // save edits the layout it read, so its widgets stay; it is counted as no
    // write of this console's.
    void changedOnAnotherConsole()
    {
        std::optional<OverviewLayoutDocument> stored = serverLayout();
        ASSERT_TRUE(stored) << "the stand-in holds the operator's layout";
        for (OverviewLayoutWidget &widget : stored->widgets) {
            if (widget.type == QLatin1String("utility.worldClocks")) {
                widget.config.insert(QStringLiteral("clock_1_zone"), QStringLiteral("Europe/Oslo"));
                setServerLayout(*stored);
                return;
            }
        }
        FAIL() << "no world clocks on the stored layout";
    }
    // Whether the other console's first clock still shows Oslo on the stand-in.
    QString otherConsolesClockLost() const
    {
        const std::optional<OverviewLayoutDocument> stored = serverLayout();
        if (!stored)
            return QStringLiteral("the layout, gone from the stand-in");
        for (const OverviewLayoutWidget &widget : stored->widgets) {
            if (widget.type == QLatin1String("utility.worldClocks")
                && widget.config.value(QStringLiteral("clock_1_zone")) == QStringLiteral("Europe/Oslo"))
                return {};
        }
        return QStringLiteral("the first clock's zone the other console chose");
    }
    // A reset puts the starter layout in place of the operator's, the other
    // console's change with it: only a reset not made leaves it to be kept.
    static WriteFaultRow elsewhereToo(WriteFaultRow row, OverviewWriteFaultTest &t, bool replacesLayout = false)
    {
        // A lost save or reset is settled by the layout read back.
        row.checkRead = StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kGetProcedure));
        auto madeBefore = std::make_shared<int>(0);
        row.anotherChange = [&t, madeBefore, applied = row.applied] {
            *madeBefore = applied();
            t.changedOnAnotherConsole();
        };
        row.anotherChangeLost = [&t, madeBefore, applied = row.applied, replacesLayout] {
            if (replacesLayout && applied() > *madeBefore)
                return QString();
            return t.otherConsolesClockLost();
        };
        return row;
    }

    WriteFaultRow saveRow()
    {
        auto mine = std::make_shared<OverviewLayoutDocument>(arranged());
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kSetProcedure));
        row.prepare = [this] { ASSERT_TRUE(loaded()); };
        row.start = [this, mine] { return ended(store->saveLayout(*mine)); };
        row.applied = [this] { return serverWrites(); };
        row.shown = [this] { return layoutShown(store->saveSlot()); };
        row.saysNoBody = kSaysNo;
        return row;
    }

    // The screen in edit mode with a clock added to the draft.
    void editOnScreen()
    {
        state = session->findChild<OverviewState *>();
        ASSERT_TRUE(state);
        screen = openOverviewScreen(*session, *state);
        ASSERT_TRUE(screen && screen->canEdit());
        screen->console()->findChild<QAbstractButton *>(QStringLiteral("editWidgets"))->click();
        const OverviewWidgetDefinition *clocks = overviewWidgetDefinition(QStringLiteral("utility.worldClocks"));
        state->editSession().addWidget(*clocks, state->availableWidgetDefinitions());
        ASSERT_FALSE(state->editSession().draft().isEmpty());
        added = state->editSession().draft().last().instanceID;
        screen->refresh();
    }

    // Waits for the save or reset the screen started to end.
    QCoro::Task<void> settled()
    {
        QPointer<OverviewState> watched(state);
        while (watched && watched->editSession().isSaving())
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }

    // The edit bar's failure line, when it shows one.
    std::optional<ShownOutcome> screenFailure() const
    {
        screen->refresh();
        if (auto *error = screen->console()->findChild<QLabel *>(QStringLiteral("saveError")))
            return shownFromErrorText(error->text());
        return std::nullopt;
    }

    // What the screen shows of its last save: the edit bar's failure, the
    // note beside the edit control, else the field out of edit mode with the
    // added clock on it.
    ShownOutcome screenShown() const
    {
        if (std::optional<ShownOutcome> failure = screenFailure())
            return *failure;
        if (auto *notice = screen->console()->findChild<QLabel *>(QStringLiteral("layoutNotice")))
            return ShownOutcome::unclear(notice->text());
        const bool saved = !state->editSession().isEditing() && fieldShown() == QLatin1String("the added clock on the field");
        const std::optional<WriteOutcome> &outcome = state->layout()->saveSlot().outcome();
        return saved && (!outcome || outcome->isApplied() || !outcome->isUnsettled()) ? ShownOutcome::success()
                                                                                       : ShownOutcome{};
    }

    void click(const char *name) const
    {
        screen->refresh();
        auto *button = screen->console()->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        button->click();
        screen->refresh();
    }

    // The operator leaves the Overview and comes back: its load runs again.
    QCoro::Task<void> leaveAndReturn()
    {
        AppState &app = session->appState();
        EXPECT_TRUE(app.selectModule(TovelDestination::moduleOnly(TovelModule::settings)));
        EXPECT_TRUE(app.selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
        QPointer<OverviewState> watched(state);
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        while (watched && watched->isLoading())
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }

    // After a definite no the edit stays and the operator presses Done again;
    // after a save kept on this computer `afterKept` is their path.
    WriteFaultRow afterUnclearRow(std::function<QCoro::Task<void>()> afterKept)
    {
        WriteFaultRow row = screenDoneRow();
        row.retry = [this, afterKept]() -> QCoro::Task<void> {
            if (state->editSession().isEditing()) {
                click("done");
                return settled();
            }
            return afterKept();
        };
        return row;
    }

    // Whether the field still shows the clock the operator added.
    QString fieldShown() const
    {
        screen->refresh();
        return screen->field()->chromeOf(added) ? QStringLiteral("the added clock on the field") : QStringLiteral("gone");
    }

    WriteFaultRow screenDoneRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kSetProcedure));
        row.prepare = [this] { editOnScreen(); };
        row.start = [this]() -> QCoro::Task<void> {
            screen->console()->findChild<QAbstractButton *>(QStringLiteral("done"))->click();
            return settled();
        };
        row.applied = [this] { return serverWrites(); };
        row.shown = [this] { return screenShown(); };
        // A definite no keeps the edit for Done again; a save kept on this
        // computer is sent by the next load, when the operator comes back.
        row.retry = [this]() -> QCoro::Task<void> {
            if (state->editSession().isEditing()) {
                click("done");
                return settled();
            }
            return leaveAndReturn();
        };
        // A refused save keeps the edited field on screen.
        row.typed = [this] { return fieldShown(); };
        row.typedText = QStringLiteral("the added clock on the field");
        row.saysNoBody = kSaysNo;
        return row;
    }

    WriteFaultRow screenResetRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kResetDeskProcedure));
        row.prepare = [this] {
            setServerLayout(arranged());
            editOnScreen();
            screen->console()->findChild<QAbstractButton *>(QStringLiteral("reset"))->click();
            screen->refresh();
            ASSERT_TRUE(waitUntil([this] { return screen->sheet()->isShown(); }, kStandInFinishes));
        };
        row.start = [this]() -> QCoro::Task<void> {
            auto *sheet = screen->sheet()->dialog()->findChild<OverviewResetWidgetsSheet *>();
            if (sheet)
                sheet->findChild<QAbstractButton *>(QStringLiteral("confirmReset"))->click();
            return settled();
        };
        row.applied = [this] { return serverWrites(); };
        row.shown = [this]() -> ShownOutcome {
            // While the sheet pressed from is up, the operator reads it alone.
            screen->refresh();
            if (screen->sheet()->isShown()) {
                auto *sheet = screen->sheet()->dialog()->findChild<OverviewResetWidgetsSheet *>();
                auto *failure = sheet ? sheet->findChild<QLabel *>(QStringLiteral("resetFailure")) : nullptr;
                if (failure && !failure->isHidden())
                    return shownFromErrorText(failure->text());
                return {};
            }
            if (std::optional<ShownOutcome> failure = screenFailure())
                return *failure;
            const std::optional<WriteOutcome> &outcome = state->layout()->resetSlot().outcome();
            if (!state->editSession().sheet() && outcome && outcome->isApplied())
                return ShownOutcome::success();
            return {};
        };
        row.saysNoBody = kSaysNo;
        return row;
    }

    // The screen in edit mode with a widget of the type added, its settings
    // sheet opened from the widget's edit control and filled and saved by
    // `fill`: the draft now holds the widget's configuration, which Done writes.
    void settingsSavedOnScreen(const char *type, const std::function<void(QWidget &sheet)> &fill)
    {
        state = session->findChild<OverviewState *>();
        ASSERT_TRUE(state);
        screen = openOverviewScreen(*session, *state);
        ASSERT_TRUE(screen && screen->canEdit());
        screen->console()->findChild<QAbstractButton *>(QStringLiteral("editWidgets"))->click();
        state->editSession().addWidget(*overviewWidgetDefinition(QString::fromLatin1(type)),
                                       state->availableWidgetDefinitions());
        added = state->editSession().draft().last().instanceID;
        screen->refresh();
        OverviewWidgetChrome *chrome = screen->field()->chromeOf(added);
        ASSERT_TRUE(chrome);
        chrome->findChild<QAbstractButton *>(QStringLiteral("widgetTarget"))->click();
        screen->refresh();
        ASSERT_TRUE(waitUntil([this] { return screen->sheet()->isShown(); }, kStandInFinishes));
        ASSERT_TRUE(screen->sheet()->content());
        fill(*screen->sheet()->content());
        ASSERT_FALSE(state->editSession().sheet()) << "the sheet's save closes it";
        screen->refresh();
    }

    // The added widget's configuration entry, from the draft while editing,
    // else from the layout shown.
    QString addedConfig(const QString &key) const
    {
        const QList<OverviewWidgetInstance> &widgets =
            state->editSession().isEditing() ? state->editSession().draft() : state->layout()->widgetInstances();
        for (const OverviewWidgetInstance &widget : widgets) {
            if (widget.instanceID == added)
                return widget.config.value(key);
        }
        return QStringLiteral("gone");
    }

    WriteFaultRow settingsDoneRow(std::function<void()> prepare, QString key, QString typedText)
    {
        WriteFaultRow row = screenDoneRow();
        row.prepare = std::move(prepare);
        row.typed = [this, key] { return addedConfig(key); };
        row.typedText = std::move(typedText);
        return row;
    }

    WriteFaultRow seasonFilterRow()
    {
        return settingsDoneRow(
            [this] {
                settingsSavedOnScreen("utility.seasonCalendar", [](QWidget &sheet) {
                    auto *city = sheet.findChild<QLineEdit *>(QStringLiteral("seasonCityText"));
                    ASSERT_TRUE(city);
                    city->setText(QStringLiteral("Milan"));
                    sheet.findChild<QAbstractButton *>(QStringLiteral("seasonSave"))->click();
                });
            },
            QStringLiteral("season_city"), QStringLiteral("milan"));
    }

    WriteFaultRow clockSettingsRow()
    {
        return settingsDoneRow(
            [this] {
                settingsSavedOnScreen("utility.worldClocks", [](QWidget &sheet) {
                    auto *clocks = qobject_cast<OverviewClockSettingsSheet *>(&sheet);
                    ASSERT_TRUE(clocks);
                    clocks->selectClock(2);
                    clocks->chooseZone(QStringLiteral("Asia/Dubai"));
                    sheet.findChild<QAbstractButton *>(QStringLiteral("clocksSave"))->click();
                });
            },
            QStringLiteral("clock_2_zone"), QStringLiteral("Asia/Dubai"));
    }

    WriteFaultRow resetRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(OverviewLayoutService::kResetDeskProcedure));
        row.prepare = [this] {
            setServerLayout(arranged());
            ASSERT_TRUE(loaded());
        };
        row.start = [this] { return ended(store->resetLayout()); };
        row.applied = [this] { return serverWrites(); };
        row.shown = [this] { return layoutShown(store->resetSlot()); };
        row.saysNoBody = kSaysNo;
        return row;
    }
};

const std::vector<WriteFaultRowEntry<OverviewWriteFaultTest>> &OverviewWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<OverviewWriteFaultTest>> table{
        {"LayoutSave", [](OverviewWriteFaultTest &t) { return elsewhereToo(t.saveRow(), t); }},
        {"LayoutReset", [](OverviewWriteFaultTest &t) { return elsewhereToo(t.resetRow(), t, true); }},
        {"ScreenDone", [](OverviewWriteFaultTest &t) { return elsewhereToo(t.screenDoneRow(), t); }},
        // After a save kept on this computer the screen is out of edit mode:
        // an edit cancelled meanwhile undoes nothing of it and the next load
        // sends it; Done again checks before it sends.
        {"ScreenDoneThenEditCancel", [](OverviewWriteFaultTest &t) {
             return elsewhereToo(t.afterUnclearRow([&t]() -> QCoro::Task<void> {
                 t.click("editWidgets");
                 t.click("cancel");
                 return t.leaveAndReturn();
             }), t);
         }},
        {"ScreenDoneThenDoneAgain", [](OverviewWriteFaultTest &t) {
             return elsewhereToo(t.afterUnclearRow([&t]() -> QCoro::Task<void> {
                 t.click("editWidgets");
                 t.click("done");
                 return t.settled();
             }), t);
         }},
        {"ScreenResetConfirm", [](OverviewWriteFaultTest &t) { return elsewhereToo(t.screenResetRow(), t, true); }},
        {"SeasonFilterSave", [](OverviewWriteFaultTest &t) { return elsewhereToo(t.seasonFilterRow(), t); }},
        {"ClockSettingsSave", [](OverviewWriteFaultTest &t) { return elsewhereToo(t.clockSettingsRow(), t); }},
    };
    return table;
}

TEST_P(OverviewWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewWriteFaultTest, writeFaultCases(OverviewWriteFaultTest::rows()),
                         writeFaultCaseName(OverviewWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
