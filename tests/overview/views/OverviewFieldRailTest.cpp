// The field's rails: the unit grid they stack their cells on, each widget's
// chrome in the rail of its region at its frame, the chrome's size buttons
// in edit mode, the floating picture of a dragged widget, and the console's
// Open Work Calendar button.
#include "overview/views/OverviewScreenFixture.h"

#include "appstate/AppState.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/edit/OverviewEditSession.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/views/OverviewFieldRail.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "localbackend/overview/OverviewStandIn.h"

#include <QGraphicsEffect>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

namespace orvo::test {
namespace {

// Each call draws a fresh id, so placements in one table row never share an identity. The region
// is fixed to trail because height() and cellFrame() are given only offsets and units to work
// with.
OverviewFieldPlacement placed(qint64 offset, qint64 units)
{
    return {QUuid::createUuid(), OverviewFieldRegion::trail, offset, units};
}

OverviewVacantSlot vacantAt(qint64 offset, qint64 units)
{
    return {OverviewFieldRegion::trail, offset, units};
}

TEST(OverviewFieldRailGridTest, HeightAndCellsFollowTheUnitGrid)
{
    // One case for height(): the widgets and free places of a rail, the mode, and the height in
    // pixels that must come out. The name is printed on failure, since all rows share one
    // expectation.
    struct Row
    {
        const char *name;
        QList<OverviewFieldPlacement> placements;
        QList<OverviewVacantSlot> vacant;
        bool isEditing;
        double height;
    };
    // A unit is 88 high with a gap of 16 to the next, so n units span n * 104 - 16. The height
    // follows the furthest end of any cell, not the number of cells: in the worked example the
    // vacant slot ends at 3 + 1 = 4 units, which gives 400. Leading empty space counts too, so a
    // lone slot at offset 1 gives 192, and a widget of no units at offset 2 still claims the two
    // units above it.
    const QList<Row> rows{
        {"worked example", {placed(0, 1), placed(1, 2)}, {vacantAt(3, 1)}, true, 400},
        {"one one-unit widget", {placed(0, 1)}, {}, false, 88},
        {"two adjacent widgets", {placed(0, 1), placed(1, 1)}, {}, false, 192},
        {"no widgets outside edit mode, even with vacant places", {}, {vacantAt(0, 2)}, false, 0},
        {"nothing at all in edit mode", {}, {}, true, 0},
        {"vacant places count outside edit mode too", {placed(0, 1)}, {vacantAt(2, 1)}, false, 296},
        {"only vacant places in edit mode", {}, {vacantAt(1, 1)}, true, 192},
        {"a widget of no units", {placed(2, 0)}, {}, false, 192},
    };
    // Exact comparison of doubles is sound here because every expected height is a whole number.
    for (const Row &row : rows)
        EXPECT_EQ(overview_rail::height(row.placements, row.vacant, row.isEditing), row.height) << row.name;

    // Arguments are offset, units and rail width. The top is offset * 104, so offset 3 starts at
    // 312, and two units are 2 * 88 + 16 = 192 high because the gap between them belongs to the
    // cell.
    EXPECT_EQ(overview_rail::cellFrame(0, 1, 384), QRectF(0, 0, 384, 88));
    EXPECT_EQ(overview_rail::cellFrame(1, 2, 384), QRectF(0, 104, 384, 192));
    EXPECT_EQ(overview_rail::cellFrame(3, 1, 240), QRectF(0, 312, 240, 88));
    EXPECT_EQ(overview_rail::cellFrame(2, 0, 240), QRectF(0, 208, 240, 0)) << "no height, still at its offset";
    // A negative count is held at zero; the plain formula would give -120.
    EXPECT_EQ(overview_rail::span(-1), 0);
}

// Adds the way into edit mode and a lookup by type to the screen fixture. Both helpers work on the
// fixture's current view and state, so widget pointers they lead to are good only until that view
// is reset.
class OverviewFieldRailTest : public OverviewScreenTest
{
protected:
    // Goes through the console's own button instead of calling beginEditing(), so the button's
    // connection to the session is exercised as well. The refresh brings the view up to the new
    // mode before a test reads it. A failed ASSERT in here returns from this helper only, not from
    // the test that called it.
    void edit()
    {
        openScreen();
        auto *button = find<QAbstractButton>(QStringLiteral("editWidgets"), console());
        ASSERT_TRUE(button);
        button->click();
        view->refresh();
        ASSERT_TRUE(state->editSession().isEditing());
    }
    // Searches the draft, so it is meant for use after edit(). If a type occurs more than once the
    // first instance wins, and a type that isn't placed gives null, which callers have to check.
    OverviewWidgetChrome *chromeOfType(const QString &type) const
    {
        for (const OverviewWidgetInstance &instance : state->editSession().draft()) {
            if (instance.typeID == type)
                return view->field()->chromeOf(instance.instanceID);
        }
        return nullptr;
    }
};

TEST_F(OverviewFieldRailTest, EachWidgetSitsInItsRegionsRailAtItsFrame)
{
    // The same geometry must hold in both modes. Each pass builds its own screen: edit() opens one
    // itself, and the reset at the end of the pass drops it.
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "not editing");
        if (editing)
            edit();
        else
            openScreen();
        OverviewFieldHost &host = *view->field();
        const OverviewFieldLayout &layout = host.fieldLayout();
        ASSERT_FALSE(layout.placements.isEmpty()) << "the demo's desk has widgets around the console";
        for (const OverviewFieldPlacement &placement : layout.placements) {
            OverviewWidgetChrome *chrome = host.chromeOf(placement.id);
            ASSERT_TRUE(chrome);
            EXPECT_EQ(chrome->parentWidget(), host.rail(placement.region));
            // A chrome's own position is relative to its rail, while the layout's frames are
            // relative to the whole field. Mapping the chrome's origin to the host puts both in
            // one coordinate system, and toRect() rounds the frame to the whole pixels a widget
            // can have.
            EXPECT_EQ(QRect(chrome->mapTo(&host, QPoint()), chrome->size()), layout.frame(placement).toRect());
        }
        // A side rail without widgets claims no height outside edit mode.
        for (OverviewFieldRegion region : {OverviewFieldRegion::lead, OverviewFieldRegion::trail}) {
            const bool holds = std::any_of(layout.placements.begin(), layout.placements.end(),
                                           [&](const OverviewFieldPlacement &p) { return p.region == region; });
            // Edit mode is left out because free places alone can give a rail height there, as the
            // grid test shows with a single vacant slot.
            if (!holds && !editing) {
                EXPECT_EQ(host.rail(region)->height(), 0);
            }
        }
        if (editing) {
            const QList<QAbstractButton *> vacant = host.findChildren<QAbstractButton *>(
                QRegularExpression(QStringLiteral("^vacant-")));
            ASSERT_FALSE(vacant.isEmpty()) << "edit mode shows the free places";
            for (QAbstractButton *cell : vacant) {
                EXPECT_TRUE(qobject_cast<OverviewFieldRail *>(cell->parentWidget())) << "vacant cells lie in a rail";
                EXPECT_EQ(cell->toolTip(), QStringLiteral("Add widget"));
            }
        }
        // The host and layout references of this pass end with the view, so nothing may use them
        // after this.
        view.reset();
    }
}

TEST_F(OverviewFieldRailTest, SizeButtonsOfferTheTypesSizesAndResizeTheDraft)
{
    edit();
    OverviewWidgetChrome *season = chromeOfType(QStringLiteral("utility.seasonCalendar"));
    ASSERT_TRUE(season) << "the demo's desk shows the season calendar";
    QStringList letters;
    for (QAbstractButton *button : season->sizeButtons()) {
        letters.append(button->text());
        EXPECT_TRUE(button->isVisible());
        // Each widget's size buttons say whose widget they resize.
        EXPECT_EQ(button->accessibleName(), QStringLiteral("Widget size ") + button->text() + QStringLiteral(" Season Calendar"));
        // The stored size is a lower-case letter and the caption its capital, so "s" must check
        // the S button and leave M unchecked.
        EXPECT_EQ(button->isChecked(), button->text() == rawValue(season->instance().size).toUpper());
    }
    EXPECT_EQ(letters, (QStringList{QStringLiteral("S"), QStringLiteral("M")}));
    OverviewWidgetChrome *clocks = chromeOfType(QStringLiteral("utility.worldClocks"));
    // The clocks are checked only if the desk has them; their absence is no failure here, unlike
    // that of the season calendar.
    if (clocks) {
        EXPECT_TRUE(clocks->sizeButtons().isEmpty()) << "a type of one size has no size control";
    }

    // The id is copied before the click, so finding the widget again depends neither on the chrome
    // nor on its place in the draft.
    const QUuid id = season->instance().instanceID;
    // Picks a size that differs from the current one, so the click must change something: s leads
    // to m, and m leads to s. Clicking the checked size would pass without proving a resize.
    const WidgetSize other = season->instance().size == WidgetSize::s ? WidgetSize::m : WidgetSize::s;
    QAbstractButton *otherButton = season->findChild<QAbstractButton *>(QStringLiteral("widgetSize-") + rawValue(other).toUpper());
    ASSERT_TRUE(otherButton);
    otherButton->click();
    const auto resized = std::find_if(state->editSession().draft().begin(), state->editSession().draft().end(),
                                      [&](const OverviewWidgetInstance &w) { return w.instanceID == id; });
    ASSERT_NE(resized, state->editSession().draft().end());
    EXPECT_EQ(resized->size, other);
}

// In edit mode the toolbar keeps clear of the widget's title: as the widget
// narrows the settings label falls back from the long caption to the short
// one, then to its symbol, and never overlaps the title. A rule 1 by 12
// stands before removal for every type.
TEST_F(OverviewFieldRailTest, TheSettingsLabelShortensAsRoomRunsOut)
{
    // Opened for its live edit session, which the chromes below are given. The widget they show is
    // made up here and is never added to the draft.
    edit();
    OverviewWidgetBodies bodies;
    // A placeholder stands in for the widget's content, so the test concerns the title and toolbar
    // around it and needs no call sheet data.
    bodies.setPlaceholder([](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
        return overviewPlaceholderBody(inputs.instance.typeID, parent);
    });
    OverviewWidgetInstance instance;
    instance.instanceID = QUuid::createUuid();
    instance.typeID = QStringLiteral("publishing.callSheet");
    instance.size = WidgetSize::m;
    // Built without a parent and shown as a window of its own, so the test sets its width directly
    // and no rail layout interferes. It is declared after bodies and therefore destroyed before
    // it.
    OverviewWidgetChrome chrome(instance, true, state->editSession(), bodies, [] { return 1200.0; }, nullptr);
    chrome.resize(600, 176);
    chrome.show();
    auto *settings = chrome.findChild<QAbstractButton *>(QStringLiteral("widgetTarget"));
    auto *title = chrome.findChild<QWidget *>(QStringLiteral("widgetTitle"));
    ASSERT_TRUE(settings && title);
    // Read as labelled, and whose widget it sets (two kinds read "SELECT EVENT").
    EXPECT_EQ(settings->accessibleName(), QStringLiteral("SELECT CALL SHEET for ")
                                              + overviewWidgetDefinition(instance.typeID)->title);
    EXPECT_EQ(settings->toolTip(), QStringLiteral("Choose which call sheet this widget belongs to"));
    QStringList seen;
    // Steps of 4 from 600 down to 140 try 116 widths, fine enough to catch an overlap just before
    // a label gives way to the next. Events are processed after each resize so that pending layout
    // work is done before anything is measured.
    for (int width = 600; width >= 140; width -= 4) {
        chrome.resize(width, 176);
        QCoreApplication::processEvents();
        // An icon on the button marks the symbol stage, whatever its text says; without one the
        // caption itself is recorded.
        const QString label = settings->icon().isNull() ? settings->text() : QStringLiteral("<symbol>");
        // Only changes are recorded, so a label that holds over many widths appears once. One that
        // came back at a narrower width would add a further entry and break the comparison after
        // the loop.
        if (seen.isEmpty() || seen.last() != label)
            seen.append(label);
        // The title's wanted width is used, not its actual one, since a layout may stretch the
        // label well past its text. Mapping to the chrome puts it in the same coordinates as the
        // button's x().
        const int titleEnd = title->mapTo(&chrome, QPoint()).x() + title->sizeHint().width();
        // This stricter check is for the captions, which must start to the right of the title. The
        // symbol may also sit below the title, so for it the box test that follows decides.
        if (label != QLatin1String("<symbol>")) {
            EXPECT_GT(settings->x(), titleEnd) << width << " " << label.toStdString();
        }
        // No control covers the title: beside it on its row, or under it.
        const QRect titleBox(title->mapTo(&chrome, QPoint()), QSize(title->sizeHint().width(), title->height()));
        QList<QAbstractButton *> controls = chrome.sizeButtons();
        controls.append(settings);
        for (QAbstractButton *control : std::as_const(controls)) {
            EXPECT_FALSE(control->geometry().intersects(titleBox))
                << width << " " << control->objectName().toStdString() << " over the title";
            // QRect::right() is the last column inside the rectangle, x + width - 1. At width 600
            // a control may thus reach column 592, which leaves columns 593 to 599 free at the
            // edge.
            EXPECT_LE(control->geometry().right(), width - 8) << width << " inside the widget";
        }
    }
    // Without size buttons the loop above would have measured the settings button alone.
    EXPECT_FALSE(chrome.sizeButtons().isEmpty()) << "the call sheet widget has sizes to choose";
    EXPECT_EQ(seen, (QStringList{QStringLiteral("[ SELECT CALL SHEET ]"), QStringLiteral("[ SELECT ]"),
                                 QStringLiteral("<symbol>")}))
        << "long, then short, then the symbol, never back";

    // One type with a settings button, and another to show that the rule's place before removal
    // doesn't depend on the widget's kind.
    for (const char *type : {"publishing.callSheet", "discovery.newest"}) {
        SCOPED_TRACE(type);
        instance.typeID = QString::fromLatin1(type);
        OverviewWidgetChrome other(instance, true, state->editSession(), bodies, [] { return 1200.0; }, nullptr);
        other.resize(364, 176);
        other.show();
        auto *rule = other.findChild<QWidget *>(QStringLiteral("toolbarDivider"));
        auto *remove = other.findChild<QWidget *>(QStringLiteral("removeWidget"));
        ASSERT_TRUE(rule && remove);
        EXPECT_EQ(rule->size(), QSize(1, 12));
        // The column after the rule is right() + 1. A rule at x 300, one pixel wide, has right()
        // 300, so removal must start at 309.
        EXPECT_EQ(rule->geometry().right() + 1 + 8, remove->x()) << "8 apart, before removal";
        // QRect::center() works in whole pixels, and a height of 12 has no middle row, so a
        // difference of one still counts as centred.
        EXPECT_LE(std::abs(rule->geometry().center().y() - remove->geometry().center().y()), 1) << "centred on one line";
        // Not every type needs to have a settings button; where there is one, it keeps the same
        // distance of 8 to the rule.
        if (auto *target = other.findChild<QWidget *>(QStringLiteral("widgetTarget"))) {
            EXPECT_EQ(target->geometry().right() + 1 + 8, rule->x());
        }
    }
}

// Edit mode turning on and off keeps every widget's plate where it is, and
// the bodies that follow edit mode in place (the clocks, the season, the RSVP)
// with it; a body that cannot (the newest members) is built again inside its
// plate. Either way the field then shows what a field built in that mode shows.
TEST_F(OverviewFieldRailTest, EditModeTurnsOnAndOffInPlace)
{
    // The starter layout gets one more widget, of the kind whose body has to be rebuilt, so that
    // both ways of following the mode meet on one screen. It must be stored before the first
    // openScreen(), which is when the layout is to be found.
    QJsonObject stored = localbackend::OverviewStandIn::starterLayout();
    QJsonArray widgets = stored.value(QStringLiteral("widgets")).toArray();
    widgets.append(QJsonObject{{"instance", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                               {"type", "discovery.newest"},
                               {"size", "s"},
                               {"order", 3},
                               {"region", "lead"},
                               {"config", QJsonObject{{"unit_offset", "2"}}}});
    stored.insert(QStringLiteral("widgets"), widgets);
    data->layouts.insert(userKey(), stored);
    // The types whose body must survive the switch as the same object. The lists serve as map keys
    // further down, so each type may be placed only once; a second instance would overwrite the
    // first.
    const QStringList editable{QStringLiteral("utility.worldClocks"), QStringLiteral("utility.seasonCalendar"),
                               QStringLiteral("events.rsvp")};
    const QStringList types = editable + QStringList{QStringLiteral("discovery.newest")};

    // The draft is the truth while editing and the saved layout otherwise. The lambda returns a
    // copy, so looping over its result is sound even if the session changes.
    const auto instances = [&] {
        return state->editSession().isEditing() ? state->editSession().draft() : state->layout()->widgetInstances();
    };
    // processEvents() alone does not carry out deleteLater(); those deletions have to be sent by
    // name. Otherwise replaced bodies would still turn up among the children and their QPointers
    // would not yet be null.
    const auto flushDeferredDeletes = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // What each widget shows, by type: its visible parts by name, and whether
    // its body is dimmed and inert.
    const auto look = [&] {
        QMap<QString, QString> shown;
        for (const OverviewWidgetInstance &instance : instances()) {
            OverviewWidgetChrome *chrome = view->field()->chromeOf(instance.instanceID);
            // A widget without a chrome is simply missing from the result, which the comparison of
            // the keys below then reports.
            if (!chrome)
                continue;
            QStringList parts;
            for (QWidget *part : chrome->findChildren<QWidget *>()) {
                // Visibility is asked relative to the chrome, so the answer doesn't depend on
                // whether the window around it is shown. Parts without a name can't be compared
                // and are passed over.
                if (part->isVisibleTo(chrome) && !part->objectName().isEmpty())
                    parts.append(part->objectName());
            }
            // Parts made during a switch can stand in another child order than those built at
            // once, and sorting removes that difference. The two words on the body's state are
            // added afterwards, so they stay at the end.
            parts.sort();
            // The body is taken to be the chrome's first direct child; value(0) gives null instead
            // of failing if there is none.
            QWidget *body = chrome->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
            parts.append(body && body->graphicsEffect() ? QStringLiteral("dimmed") : QStringLiteral("plain"));
            parts.append(body && body->testAttribute(Qt::WA_TransparentForMouseEvents) ? QStringLiteral("inert")
                                                                                       : QStringLiteral("live"));
            shown.insert(instance.typeID, parts.join(QLatin1Char(' ')));
        }
        return shown;
    };
    // Gives the reference look for a mode. Editing begins while no view exists, so the field is
    // constructed in that mode and never switched into it.
    const auto built = [&](bool editing) {
        view.reset();
        if (editing)
            state->beginEditing();
        openScreen();
        flushDeferredDeletes();
        return look();
    };
    // The order matters: the second call leaves the session editing, and the cancel after it
    // returns the state to rest for the part that switches in place.
    const QMap<QString, QString> builtPlain = built(false);
    const QMap<QString, QString> builtEditing = built(true);
    state->editSession().cancel();
    // QMap hands out its keys sorted, so the expected types are sorted as well. Equality shows
    // that all four widgets really got a chrome.
    ASSERT_EQ(builtPlain.keys(), [&] { QStringList sorted = types; sorted.sort(); return sorted; }());
    // If both modes looked alike, the comparisons after each switch would pass even when nothing
    // had changed.
    ASSERT_NE(builtPlain, builtEditing);

    view.reset();
    openScreen();
    // QPointer turns null once its object is destroyed, which lets the test tell a kept widget
    // from a new one in the same place without touching freed memory.
    QMap<QString, QPointer<OverviewWidgetChrome>> chromes;
    QMap<QString, QPointer<QWidget>> bodies;
    for (const OverviewWidgetInstance &instance : instances()) {
        OverviewWidgetChrome *chrome = view->field()->chromeOf(instance.instanceID);
        ASSERT_TRUE(chrome);
        chromes.insert(instance.typeID, chrome);
        bodies.insert(instance.typeID, chrome->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0));
    }
    // On first, then off, with one and the same view. The pointers are not taken anew in between,
    // so plates and editable bodies must last through both switches.
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "turned on" : "turned off");
        if (editing)
            state->beginEditing();
        else
            state->editSession().cancel();
        view->refresh();
        flushDeferredDeletes();
        EXPECT_EQ(look(), editing ? builtEditing : builtPlain);
        for (const QString &type : types) {
            SCOPED_TRACE(type.toStdString());
            ASSERT_TRUE(chromes.value(type)) << "the plate was built again";
            EXPECT_EQ(chromes.value(type)->isEditing(), editing);
            EXPECT_EQ(!bodies.value(type).isNull(), editable.contains(type)) << "only a body that cannot follow is built again";
        }
    }
}

TEST_F(OverviewFieldRailTest, ADraggedWidgetLeavesItsOutlineAndItsPictureFollowsTheLift)
{
    edit();
    OverviewEditSession &session = state->editSession();
    OverviewFieldHost &host = *view->field();
    const OverviewFieldPlacement placement = host.fieldLayout().placements.first();
    OverviewWidgetChrome *chrome = host.chromeOf(placement.id);
    ASSERT_TRUE(chrome);
    // Taken in field coordinates before the press, as the measure for both the place that stays
    // and the picture that moves.
    const QRect before(chrome->mapTo(&host, QPoint()), chrome->size());
    const QPoint start(40, 40);
    QTest::mousePress(chrome, Qt::LeftButton, {}, start);
    // A drag is a move with the left button among those held, while the button that changed is
    // none. The event is built by hand to state exactly that, with a global position that matches
    // the local one.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 12)), chrome->mapToGlobal(QPointF(start + QPoint(30, 12))),
                     Qt::NoButton, Qt::LeftButton, {});
    // sendEvent() delivers at once, so the lift can be read on the next line without running the
    // event loop.
    QCoreApplication::sendEvent(chrome, &move);
    ASSERT_TRUE(session.lift());
    EXPECT_EQ(session.lift()->origin, QPointF(before.topLeft())) << "the lift is in field coordinates";
    // The translation is the way from the press, (70, 52) - (40, 40), not the pointer's position.
    EXPECT_EQ(session.lift()->translation, QSizeF(30, 12));
    EXPECT_TRUE(chrome->isLifted());
    EXPECT_EQ(QRect(chrome->mapTo(&host, QPoint()), chrome->size()), before) << "the widget's place stays";
    auto *remove = chrome->findChild<QAbstractButton *>(QStringLiteral("removeWidget"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isVisible()) << "no toolbar on the lifted widget";
    QWidget *preview = host.liftPreview();
    ASSERT_TRUE(preview);
    // The picture starts exactly over the widget and is moved by the translation alone, so the
    // spot where the widget was grabbed stays under the pointer.
    EXPECT_EQ(preview->geometry(), before.translated(30, 12));
    EXPECT_TRUE(preview->testAttribute(Qt::WA_TransparentForMouseEvents)) << "drop targets below see the pointer";
    for (QAbstractButton *cell : host.findChildren<QAbstractButton *>(QRegularExpression(QStringLiteral("^vacant-")))) {
        EXPECT_TRUE(cell->text().isEmpty()) << "no + during a drag";
        EXPECT_FALSE(cell->isEnabled());
    }
    // Escape goes to the view, not the chrome, and has to end both the session's lift and the
    // picture drawn for it.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(session.lift());
    EXPECT_FALSE(host.liftPreview());
}

// Stands in for a workspace on screen: it agrees to every route, opens no window, and keeps the
// calendar routes it is asked for in order, so a test can tell both whether a request arrived and
// with which route.
class RecordingHooks final : public WorkspaceHooks
{
public:
    bool allowsRoute(const TovelDestination &, std::optional<TovelModule>) const override { return true; }
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute, WorkCalendarEntry) override
    {
        co_return std::nullopt;
    }
    QWidget *mainWindow() const override { return nullptr; }
    bool openWorkCalendar(const TovelCalendarRoute &route) override
    {
        opened.append(route);
        return true;
    }
    QList<TovelCalendarRoute> opened;
};

TEST_F(OverviewFieldRailTest, TheCalendarButtonOpensTheWorkspacesCalendarWindow)
{
    openScreen();
    AppState &app = session->appState();
    const std::optional<TovelCalendarRoute> route = app.calendarRoute();
    ASSERT_TRUE(route) << "the demo workspace is signed in and ready";
    auto *button = find<QAbstractButton>(QStringLiteral("openWorkCalendar"), console());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Open Work Calendar"));

    // A click reports nothing back, so the same request is made directly as well to see it refused
    // while no hooks are set.
    button->click();
    EXPECT_FALSE(app.openWorkCalendar(*route)) << "without a workspace on screen nothing opens";

    // The owner is the token under which the hooks are set and later cleared; it has no other part
    // in the test.
    QObject owner;
    RecordingHooks hooks;
    app.setWorkspaceHooks(&owner, &hooks);
    button->click();
    // Exactly one: the click made before the hooks were set must not have been kept and delivered
    // late.
    ASSERT_EQ(hooks.opened.size(), 1);
    EXPECT_EQ(hooks.opened.first(), *route);
    // Differs from the valid route in the tenant alone, so a refusal can only come from that. The
    // count after it shows the request never reached the hooks.
    TovelCalendarRoute other = *route;
    other.tenant = QUuid::createUuid();
    EXPECT_FALSE(app.openWorkCalendar(other)) << "only the signed-in workspace's own route";
    EXPECT_EQ(hooks.opened.size(), 1);
    // The hooks live on this test's stack while the app state belongs to the session, so they are
    // taken back before they go out of scope.
    app.clearWorkspaceHooks(&owner);

    // Editing hides the button.
    auto *edit = find<QAbstractButton>(QStringLiteral("editWidgets"), console());
    ASSERT_TRUE(edit);
    edit->click();
    view->refresh();
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("openWorkCalendar"), console()));
}

} // namespace
} // namespace orvo::test
