// The Overview's widgets and its edit mode as the keyboard and a screen
// reader meet them, in the console's shell over the demo workspace: the
// page with every widget the workspace offers placed (each card's own
// controls), the page in edit mode (each widget's chrome), and the edit
// mode's sheets.
#include "design/sheet/SheetHost.h"
#include "overview/OverviewState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/views/OverviewFieldHost.h"
#include "overview/views/OverviewFieldRail.h"
#include "overview/views/OverviewModuleView.h"
#include "support/KeyboardTable.h"
#include "support/SheetGateFlip.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class OverviewKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// The Overview in the shell once it may be edited (its layout read).
OverviewModuleView *overviewPage(KeyboardConsole &console)
{
    console.shell(TovelModule::overview);
    auto *view = console.stage().moduleView<OverviewModuleView>();
    if (!view || !waitUntil([&] { return view->canEdit(); }, kStandInFinishes))
        return nullptr;
    return view;
}

OverviewState *overviewState(KeyboardConsole &console)
{
    return console.session().findChild<OverviewState *>();
}

// The page in edit mode with every widget the workspace offers in the draft.
OverviewModuleView *editingEveryWidget(KeyboardConsole &console)
{
    OverviewModuleView *view = overviewPage(console);
    OverviewState *state = overviewState(console);
    if (!view || !state)
        return nullptr;
    view->beginEditing();
    OverviewEditSession &edit = state->editSession();
    if (!waitUntil([&] { return edit.isEditing(); }, kStandInFinishes))
        return nullptr;
    const QList<OverviewWidgetDefinition> available = state->availableWidgetDefinitions();
    for (const OverviewWidgetDefinition &definition : available) {
        const bool placed = std::any_of(edit.draft().cbegin(), edit.draft().cend(), [&](const OverviewWidgetInstance &w) {
            return w.typeID == definition.typeID;
        });
        if (!placed)
            edit.addWidget(definition, available);
    }
    // The widgets' reads fill their bodies in.
    pauseFor(std::chrono::milliseconds(600));
    return view;
}

// An edit-mode sheet opened by `open`: its dialog.
QWidget *editSheet(KeyboardConsole &console, const std::function<void(OverviewModuleView &, OverviewState &)> &open)
{
    OverviewModuleView *view = overviewPage(console);
    OverviewState *state = overviewState(console);
    if (!view || !state)
        return nullptr;
    view->beginEditing();
    if (!waitUntil([&] { return state->editSession().isEditing(); }, kStandInFinishes))
        return nullptr;
    open(*view, *state);
    SheetHost *sheet = nullptr;
    if (!waitUntil(
            [&] {
                sheet = shownSheetUnder(console.stage().shell());
                return sheet && sheet->dialog() && sheet->dialog()->isVisible() && sheet->content();
            },
            kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(300));
    return sheet->dialog();
}

// A widget of `type` in the draft (added when the draft has none).
QUuid draftWidget(OverviewState &state, const char *type)
{
    OverviewEditSession &edit = state.editSession();
    for (const OverviewWidgetInstance &widget : edit.draft()) {
        if (widget.typeID == QLatin1String(type))
            return widget.instanceID;
    }
    edit.addWidget(*overviewWidgetDefinition(QString::fromLatin1(type)), state.availableWidgetDefinitions());
    return edit.draft().last().instanceID;
}

KeyboardRow overviewRow(std::function<QWidget *()> open, QStringList controls = {})
{
    KeyboardRow row;
    row.open = std::move(open);
    row.controls = std::move(controls);
    return row;
}

KeyboardRowEntry pickerRow(const char *name, const char *type, OverviewEditSession::PickerKind kind)
{
    return {name, [type, kind](KeyboardConsole &console) {
                return overviewRow([&console, type, kind] {
                    return editSheet(console, [type, kind](OverviewModuleView &, OverviewState &state) {
                        state.editSession().presentPicker(draftWidget(state, type), kind);
                    });
                });
            }};
}

KeyboardRowEntry settingsRow(const char *name, const char *type, OverviewEditSheet::Kind kind)
{
    return {name, [type, kind](KeyboardConsole &console) {
                return overviewRow([&console, type, kind] {
                    return editSheet(console, [type, kind](OverviewModuleView &, OverviewState &state) {
                        state.editSession().setSheet(
                            OverviewEditSheet{kind, std::nullopt, std::nullopt, draftWidget(state, type)});
                    });
                });
            }};
}

const std::vector<KeyboardRowEntry> &OverviewKeyboardTest::rows()
{
    static const std::vector<KeyboardRowEntry> table = {
        {"EditingEveryWidget",
         [](KeyboardConsole &console) {
             return overviewRow(
                 [&console]() -> QWidget * {
                     OverviewModuleView *view = editingEveryWidget(console);
                     return view ? view->window() : nullptr;
                 },
                 {QStringLiteral("Remove widget World Clocks"), QStringLiteral("Widget size S Season Calendar")});
         }},
        {"EveryWidget",
         [](KeyboardConsole &console) {
             return overviewRow([&console]() -> QWidget * {
                 OverviewModuleView *view = editingEveryWidget(console);
                 OverviewState *state = overviewState(console);
                 if (!view || !state)
                     return nullptr;
                 view->saveLayout();
                 if (!waitUntil([&] { return !state->editSession().isEditing(); }, kStandInFinishes))
                     return nullptr;
                 pauseFor(std::chrono::milliseconds(600));
                 return view->window();
             });
         }},
        {"AddWidget",
         [](KeyboardConsole &console) {
             KeyboardRow made = overviewRow([&console] {
                 return editSheet(console, [](OverviewModuleView &view, OverviewState &) { view.presentAddWidget(); });
             });
             // Read by its own title, not by the first widget it offers.
             made.dialog = QStringLiteral("Add Widget");
             return made;
         }},
        {"Reset",
         [](KeyboardConsole &console) {
             return overviewRow([&console] {
                 return editSheet(console, [](OverviewModuleView &view, OverviewState &) { view.presentReset(); });
             });
         }},
        pickerRow("EventPicker", "events.rsvp", OverviewEditSession::PickerKind::event),
        pickerRow("CallSheetPicker", "publishing.callSheet", OverviewEditSession::PickerKind::callSheet),
        pickerRow("LetterPicker", "publishing.lor", OverviewEditSession::PickerKind::lor),
        settingsRow("WorldClockSettings", "utility.worldClocks", OverviewEditSheet::Kind::clocks),
        settingsRow("SeasonFilters", "utility.seasonCalendar", OverviewEditSheet::Kind::season),
    };
    return table;
}

TEST_P(OverviewKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

// Tab walks the page as it reads: the lead column top to bottom, the centre
// (the desk, then what lies below it), then the trail column top to bottom;
// widgets built in another order (the layout's list, a widget moved) do not
// set the walk.
TEST(OverviewTabOrderTest, TabFollowsTheColumnsTopToBottom)
{
    KeyboardConsole console;
    OverviewModuleView *view = editingEveryWidget(console);
    OverviewState *state = overviewState(console);
    ASSERT_TRUE(view && state);
    view->saveLayout();
    ASSERT_TRUE(waitUntil([&] { return !state->editSession().isEditing(); }, kStandInFinishes));
    OverviewFieldHost *field = view->field();
    ASSERT_TRUE(field);
    // Where a stop stands on the page: its column block, then the top of the
    // widget (or desk) holding it.
    const auto placeOf = [&](QWidget *stop) -> std::optional<std::pair<int, int>> {
        if (!stop || !field->isAncestorOf(stop))
            return std::nullopt;
        if (field->console() && field->console()->isAncestorOf(stop))
            return std::pair{1, 0};
        for (const auto &[region, block] : {std::pair{OverviewFieldRegion::lead, 0}, std::pair{OverviewFieldRegion::below, 2},
                                            std::pair{OverviewFieldRegion::trail, 3}}) {
            OverviewFieldRail *rail = field->rail(region);
            if (!rail || !rail->isAncestorOf(stop))
                continue;
            QWidget *cell = stop;
            while (cell->parentWidget() != rail)
                cell = cell->parentWidget();
            return std::pair{block, cell->y()};
        }
        return std::nullopt;
    };
    pauseFor(std::chrono::milliseconds(600));
    QWidget *start = nullptr;
    for (QWidget *w : field->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            start = w;
    }
    ASSERT_TRUE(start);
    start->setFocus(Qt::TabFocusReason);
    // Round the whole window once, noting the stops on the field.
    QList<std::pair<int, int>> walked;
    QStringList names;
    QSet<QWidget *> seen;
    for (int i = 0; i < 400; ++i) {
        QWidget *at = QApplication::focusWidget();
        if (!at || seen.contains(at))
            break;
        seen.insert(at);
        if (const std::optional<std::pair<int, int>> place = placeOf(at)) {
            walked.append(*place);
            names.append(at->accessibleName().isEmpty() ? at->objectName() : at->accessibleName());
        }
        QTest::keyClick(at, Qt::Key_Tab);
    }
    ASSERT_GE(walked.size(), 4) << names.join(QStringLiteral(" | ")).toStdString();
    // The walk starts anywhere on the round: rotate it to its lowest place.
    const auto first = std::min_element(walked.cbegin(), walked.cend()) - walked.cbegin();
    std::rotate(walked.begin(), walked.begin() + first, walked.end());
    std::rotate(names.begin(), names.begin() + first, names.end());
    EXPECT_TRUE(std::is_sorted(walked.cbegin(), walked.cend())) << names.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewKeyboardTest, keyboardCases(OverviewKeyboardTest::rows()),
                         keyboardCaseName(OverviewKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
