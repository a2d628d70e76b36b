#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "appstate/AppStateTestAccess.h"
#include "appstate/ConnectionMonitor.h"
#include "overview/feeds/OverviewLeadFeed.h"
#include "overview/views/widgets/OverviewLeadWidget.h"
#include "overview/views/widgets/OverviewOneLineLabel.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "relationships/LeadSteps.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QTest>

namespace orvo::test {
namespace {

// Both ids are random and the title is fixed, so the expected texts depend only on the arguments.
// The due date stays text, which lets a case pass a timestamp or an unreadable day.
OverviewLead makeLead(std::optional<QString> subject, QString stage, std::optional<QString> next,
                  std::optional<QString> due)
{
    OverviewLead made;
    made.id = QUuid::createUuid();
    made.relationshipId = QUuid::createUuid();
    made.subject = std::move(subject);
    made.title = QStringLiteral("Cover portrait");
    made.stage = std::move(stage);
    made.nextAction = std::move(next);
    made.dueDate = std::move(due);
    return made;
}

TEST(OverviewLeadFeedTest, RowTexts)
{
    struct Case
    {
        const char *name;
        OverviewLead lead;
        OverviewLeadKind kind;
        // The monogram takes the first character of the first two words in upper case. Repeated
        // spaces make no extra word, so "nela  strand  berg" gives NS, and "&" counts as a word,
        // so "Salt & Cedar" gives "S&". A missing subject gives a dash, while an empty one gives
        // an empty monogram.
        QString shownName, monogram, stage;
        // Empty when the lead has no due date. A date that cannot be read still gives a text, "DUE
        // Date unavailable", so the row shows that something was set.
        std::optional<QString> due;
        // Joins name, title, next action and due date and leaves out those that are missing. The
        // date appears here as received, not in the short form of the row.
        QString tooltip;
    };
    const auto brand = OverviewLeadKind::brand;
    const auto talent = OverviewLeadKind::talent;
    // The key "proposal" reads PROPOSAL SENT for a brand and PROPOSAL for talent, which is why the
    // label needs the kind. A key without a text of its own is shown in capitals with spaces for
    // underscores. The timestamp 2024-12-31T23:30:00-05:00 must give 31 DEC: the day is taken as
    // written, since converting it to UTC would make it 1 January.
    const std::vector<Case> cases{
        {"a brand proposal", makeLead(QStringLiteral("Halvern Studio"), QStringLiteral("proposal"), std::nullopt,
                                  QStringLiteral("2024-03-05")),
         brand, QStringLiteral("Halvern Studio"), QStringLiteral("HS"), QStringLiteral("PROPOSAL SENT"),
         QStringLiteral("DUE 5 MAR"), QStringLiteral("Halvern Studio · Cover portrait · 2024-03-05")},
        {"a talent proposal", makeLead(QStringLiteral("nela  strand  berg"), QStringLiteral("proposal"),
                                   QStringLiteral("Confirm dates"), std::nullopt),
         talent, QStringLiteral("nela  strand  berg"), QStringLiteral("NS"), QStringLiteral("PROPOSAL"), std::nullopt,
         QStringLiteral("nela  strand  berg · Cover portrait · Confirm dates")},
        {"no subject", makeLead(std::nullopt, QStringLiteral("discussion"), std::nullopt, std::nullopt), brand,
         QStringLiteral("Identity unavailable"), QStringLiteral("–"), QStringLiteral("IN DISCUSSION"), std::nullopt,
         QStringLiteral("Identity unavailable · Cover portrait")},
        {"one word, on hold, a timestamp's day",
         makeLead(QStringLiteral("Ada"), QStringLiteral("on_hold"), std::nullopt, QStringLiteral("2024-12-31T23:30:00-05:00")),
         talent, QStringLiteral("Ada"), QStringLiteral("A"), QStringLiteral("ON HOLD"), QStringLiteral("DUE 31 DEC"),
         QStringLiteral("Ada · Cover portrait · 2024-12-31T23:30:00-05:00")},
        {"another key, an unreadable day", makeLead(QStringLiteral("Salt & Cedar"), QStringLiteral("first_call_booked"),
                                                QStringLiteral("Call"), QStringLiteral("soon")),
         brand, QStringLiteral("Salt & Cedar"), QStringLiteral("S&"), QStringLiteral("FIRST CALL BOOKED"),
         QStringLiteral("DUE Date unavailable"), QStringLiteral("Salt & Cedar · Cover portrait · Call · soon")},
        {"an empty subject", makeLead(QString(), QStringLiteral("approached"), std::nullopt, std::nullopt), talent,
         QString(), QString(), QStringLiteral("APPROACHED"), std::nullopt, QStringLiteral(" · Cover portrait")},
    };
    // Month names depend on the process-wide default locale, so it is fixed before "5 MAR" and "31
    // DEC" are compared.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(overviewLeadName(c.lead), c.shownName);
        EXPECT_EQ(overviewLeadMonogram(c.lead), c.monogram);
        EXPECT_EQ(overviewLeadStageLabel(c.lead.stage, c.kind), c.stage);
        EXPECT_EQ(overviewLeadDueText(c.lead), c.due);
        EXPECT_EQ(overviewLeadTooltip(c.lead), c.tooltip);
    }
    EXPECT_EQ(sampleOverviewLead(brand).subject, QStringLiteral("Halvern Studio"));
    // Each call makes a new id, so two samples can never be taken for the same lead.
    EXPECT_NE(sampleOverviewLead(talent).id, sampleOverviewLead(talent).id);
    EXPECT_FALSE(sampleOverviewLead(talent).dueDate);
}

TEST(OverviewLeadFeedTest, ParametersAndDecoding)
{
    const TovelCalendarRoute route{QUuid::createUuid(), QUuid::createUuid()};
    const QUuid record = QUuid::createUuid();
    const QJsonObject list = EditorialJSON::toJsonObject(overviewLeadParams(route, OverviewLeadKind::talent, std::nullopt));
    // Comparing the whole object also proves that a list request has no p_record key at all, not
    // even a null one.
    EXPECT_EQ(list, (QJsonObject{{"p_tenant", lowerUuidText(route.tenant)},
                                 {"p_actor", lowerUuidText(route.actor)},
                                 {"p_kind", "talent"}}));
    const QJsonObject one = EditorialJSON::toJsonObject(overviewLeadParams(route, OverviewLeadKind::brand, record));
    EXPECT_EQ(one.value("p_record").toString(), lowerUuidText(record));
    EXPECT_EQ(one.value("p_kind").toString(), QStringLiteral("brand"));

    // The subject is null, the due date is missing and one key is unknown. The first two decode to
    // an empty value alike, and the unknown key is ignored.
    const QByteArray good = R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "relationship_id":"1f8fad5b-d9cb-469f-a165-70867728950e","title":"T","stage":"idea",
        "subject":null,"next_action":"Call","extra":1}])";
    const QList<OverviewLead> leads = decodeOverviewLeads(good);
    ASSERT_EQ(leads.size(), 1);
    EXPECT_FALSE(leads.first().subject);
    EXPECT_EQ(leads.first().nextAction, QStringLiteral("Call"));
    EXPECT_FALSE(leads.first().dueDate);
    QByteArray untitled = good;
    // The comma goes with the key, so the text stays valid JSON and the error can come only from
    // the missing title.
    untitled.replace(R"("title":"T",)", "");
    EXPECT_ANY_THROW(decodeOverviewLeads(untitled)) << "a lead without a title fails the whole answer";
}

class OverviewLeadWidgetTest : public OverviewWidgetTest
{
protected:
    void SetUp() override
    {
        OverviewWidgetTest::SetUp();
        // Editorial access arrives after the session starts, and the widgets are built only once
        // it is there.
        ASSERT_TRUE(waitUntil([&] { return publishing().editorialAccess().has_value(); }, kStandInFinishes));
    }

    PublishingState &publishing() const { return session->publishingState(); }
    static QString procedure() { return QString::fromLatin1(kOverviewLeadsProcedure); }

    // Waits for the end of loading and not for one state, so the same helper serves listed, empty
    // and failed answers; the caller checks which one came. A test that holds the list read back
    // cannot use it, because the wait would run out.
    std::unique_ptr<OverviewLeadWidget> show(OverviewLeadKind kind, WidgetSize size, bool editing = false)
    {
        auto widget = std::make_unique<OverviewLeadWidget>(kind, size, editing, &session->appState(), &publishing(),
                                                           &session->connectionMonitor(), nullptr);
        widget->resize(overviewWidgetCell(size));
        widget->show();
        EXPECT_TRUE(waitUntil([&] { return widget->shown() != OverviewLeadWidget::Shown::loading; }, kStandInFinishes));
        return widget;
    }

    static QList<OverviewLeadRow *> rows(QWidget &widget) { return widget.findChildren<OverviewLeadRow *>(); }
    // Takes the whole name even where the row shows it cut.
    static QString rowName(OverviewLeadRow *row)
    {
        return row->findChild<OverviewOneLineLabel *>(QStringLiteral("leadName"))->fullText();
    }
    // Null when the widget offers no Retry, so callers check for it before they click.
    static QAbstractButton *retryButton(QWidget &widget)
    {
        return widget.findChild<QAbstractButton *>(QStringLiteral("leadRetry"));
    }
    // Returns once no opening is pending, whether it succeeded or was refused. Tests that look at
    // the pending state click the row themselves.
    void tap(OverviewLeadWidget &widget, int row)
    {
        QTest::mouseClick(rows(widget).at(row), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !widget.opening(); }, kStandInFinishes));
    }
};

// The demo's leads by kind, soonest due first: one row at s, up to three at
// m and l, a divider between rows; the read names the route in lower case.
TEST_F(OverviewLeadWidgetTest, ListsTheDemoLeadsAtEachSize)
{
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto brands = show(OverviewLeadKind::brand, size);
        ASSERT_EQ(brands->shown(), OverviewLeadWidget::Shown::listed);
        // Having at least four leads makes the three rows below prove the limit and not just a
        // short list.
        ASSERT_GE(brands->leads().size(), 4) << "the demo has four active brand leads";
        const QList<OverviewLeadRow *> shown = rows(*brands);
        ASSERT_EQ(shown.size(), size == WidgetSize::s ? 1 : 3);
        EXPECT_EQ(rowName(shown.first()), QStringLiteral("Maison Verrier"));
        // The name has the room first: at s the stage shows what is left of it, cut.
        EXPECT_EQ(shown.first()->findChild<OverviewOneLineLabel *>(QStringLiteral("leadStage"))->fullText(),
                  QStringLiteral("PROPOSAL SENT"));
        // At m and l the cell has room for the whole stage, so the text on display is compared
        // too.
        if (size != WidgetSize::s)
            EXPECT_EQ(childText(*shown.first(), "leadStage"), QStringLiteral("PROPOSAL SENT"));
        EXPECT_TRUE(childText(*shown.first(), "leadDue").startsWith(QStringLiteral("DUE ")));
        EXPECT_EQ(shown.first()->objectName(), QStringLiteral("overview-lead-") + uuidText(brands->leads().first().id));
        // At s there is only one row, and asking for the third would be out of range.
        if (size != WidgetSize::s) {
            EXPECT_EQ(rowName(shown.at(2)), QStringLiteral("Salt & Cedar")) << "\"&\" as typed";
        }

        auto talent = show(OverviewLeadKind::talent, size);
        ASSERT_EQ(talent->shown(), OverviewLeadWidget::Shown::listed);
        // The number of talent leads is not fixed, so the expected rows are the smaller of the
        // leads held and the limit for the size.
        EXPECT_EQ(rows(*talent).size(), std::min<qsizetype>(talent->leads().size(), size == WidgetSize::s ? 1 : 3));
        for (const OverviewLead &each : talent->leads())
            EXPECT_NE(each.subject, QStringLiteral("Maison Verrier")) << "only talent leads";
    }
    const QList<QJsonObject> calls = standIn.callsOf(procedure());
    ASSERT_FALSE(calls.isEmpty());
    const TovelCalendarRoute route = *session->appState().calendarRoute();
    for (const QJsonObject &call : calls) {
        EXPECT_EQ(call.value("p_tenant").toString(), lowerUuidText(route.tenant));
        EXPECT_EQ(call.value("p_actor").toString(), lowerUuidText(route.actor));
        EXPECT_FALSE(call.contains("p_record")) << "list reads name no record";
    }
}

// The name has the first line's room: the stage label takes what is left,
// cut with "…" or gone, and only a name wider than the whole line is cut.
TEST(OverviewLeadRowTest, TheNameHasTheRoomBeforeTheStage)
{
    // The four rooms a line can have, from enough for both labels down to less than the name
    // alone.
    enum class Room { both, nameAndPartOfStage, nameOnly, lessThanName };
    const struct
    {
        const char *name;
        Room room;
    } cases[] = {{"room for both", Room::both},
                 {"the stage cut", Room::nameAndPartOfStage},
                 {"no stage", Room::nameOnly},
                 {"the name cut", Room::lessThanName}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row stands alone without a parent, so its width is set by the test and not by a list
        // around it.
        OverviewLeadRow row(makeLead(QStringLiteral("Maison Verrier"), QStringLiteral("proposal"), std::nullopt,
                                     std::nullopt),
                            OverviewLeadKind::brand, nullptr);
        auto *name = row.findChild<OverviewOneLineLabel *>(QStringLiteral("leadName"));
        auto *stage = row.findChild<OverviewOneLineLabel *>(QStringLiteral("leadStage"));
        ASSERT_TRUE(name && stage);
        // Measured from the labels, so the cases hold for whatever font the machine has.
        const int nameWidth = name->sizeHint().width();
        const int stageWidth = stage->sizeHint().width();
        // The monogram and its gap come before the line.
        const int before = 32 + 9;
        // With a name of 100 and a stage of 80 the lines are 206, 146, 103 and 80 wide. The third
        // leaves 3 after the name, less than the gap of 6, so not even a cut stage fits; the
        // fourth is 20 short of the name itself.
        const int line = c.room == Room::both                 ? nameWidth + 6 + stageWidth + 20
                         : c.room == Room::nameAndPartOfStage ? nameWidth + 6 + stageWidth / 2
                         : c.room == Room::nameOnly           ? nameWidth + 3
                                                              : nameWidth - 20;
        row.resize(before + line, 60);
        row.show();
        // Qt posts layout requests and handles them later in the event loop. Delivering them here
        // makes the positions final before they are measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Proves that the line got exactly the intended width. If the monogram or its gap changed,
        // the checks below would otherwise test a different room than the case names.
        ASSERT_EQ(name->parentWidget()->width(), line);
        // A label whose shown text equals its full text is not cut.
        EXPECT_EQ(name->text() == name->fullText(), c.room != Room::lessThanName)
            << name->text().toStdString() << " " << name->width() << " of " << nameWidth;
        // Two separate facts: the stage is whole only when there is room for both, but it is also
        // visible, cut, in the second case.
        EXPECT_EQ(stage->text() == stage->fullText() && stage->isVisible(), c.room == Room::both);
        EXPECT_EQ(stage->isVisible(), c.room == Room::both || c.room == Room::nameAndPartOfStage);
        if (stage->isVisible()) {
            EXPECT_GE(stage->x(), name->geometry().right() + 6);
            // The right edge of a Qt rectangle is x + width - 1, so in a line of 206 the last
            // column is 205.
            EXPECT_EQ(stage->geometry().right(), line - 1) << "at the trailing edge";
            // Compares y plus ascent and not y alone, because the two labels may use fonts of
            // different size.
            EXPECT_EQ(name->y() + name->fontMetrics().ascent(), stage->y() + stage->fontMetrics().ascent())
                << "on one baseline";
        }
    }
}

// Empty and failed lists at each size; Retry reads again; "OFFLINE" only
// while the connection is offline; a new availability revision reads again
// and keeps the list on screen meanwhile.
TEST_F(OverviewLeadWidgetTest, EmptyFailedRetryAndOffline)
{
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        standIn.answer(procedure(), QJsonArray{});
        auto empty = show(OverviewLeadKind::talent, size);
        EXPECT_EQ(empty->shown(), OverviewLeadWidget::Shown::empty);
        EXPECT_EQ(childText(*empty, "leadEmpty"), QStringLiteral("No active opportunities."));

        // The setting made last decides the next read, so this failure takes over from the empty
        // answer above.
        standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down"));
        auto failed = show(OverviewLeadKind::talent, size);
        EXPECT_EQ(failed->shown(), OverviewLeadWidget::Shown::failed);
        EXPECT_EQ(childText(*failed, "leadNotice"), QStringLiteral("Leads could not load."));
        ASSERT_TRUE(retryButton(*failed));
    }
    standIn.answer(procedure(), QJsonArray{QJsonObject{{"id", lowerUuidText(QUuid::createUuid())},
                                                       {"relationship_id", lowerUuidText(QUuid::createUuid())},
                                                       {"title", "A title"},
                                                       {"stage", "idea"}}});
    standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down"));
    auto widget = show(OverviewLeadKind::brand, WidgetSize::m);
    ASSERT_EQ(widget->shown(), OverviewLeadWidget::Shown::failed);
    auto *badge = widget->findChild<QLabel *>(QStringLiteral("connectionBadge"));
    EXPECT_TRUE(badge->isHidden()) << "a failed read is no offline connection";
    // This lead has no subject, so its row has to fall back to "Identity unavailable".
    standIn.answer(procedure(), QJsonArray{QJsonObject{{"id", lowerUuidText(QUuid::createUuid())},
                                                       {"relationship_id", lowerUuidText(QUuid::createUuid())},
                                                       {"title", "A title"},
                                                       {"stage", "idea"}}});
    retryButton(*widget)->click();
    // Checked right after the click, before any answer can arrive through the event loop.
    EXPECT_EQ(widget->shown(), OverviewLeadWidget::Shown::loading) << "Retry shows the progress first";
    ASSERT_TRUE(waitUntil([&] { return widget->shown() == OverviewLeadWidget::Shown::listed; }, kStandInFinishes));
    EXPECT_EQ(rowName(rows(*widget).first()), QStringLiteral("Identity unavailable"));

    const qsizetype reads = standIn.callsOf(procedure()).size();
    // The repeated read is made to fail so that its arrival can be seen; the same answer again
    // would leave the list looking unchanged.
    standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down"));
    await(session->appState().loadModuleAvailability(), kStandInFinishes);
    // First wait for the read to go out, then for its answer to change the widget, so a failure
    // tells which of the two did not happen.
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(procedure()).size() > reads; }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return widget->shown() == OverviewLeadWidget::Shown::failed; }, kStandInFinishes))
        << "the new revision's answer replaces the list";

    // Stopping the monitor makes it report offline, and the badge follows at once. It depends on
    // the connection alone: the failed reads above did not show it.
    session->connectionMonitor().stop();
    EXPECT_EQ(badge->text(), QStringLiteral("OFFLINE"));
    EXPECT_FALSE(badge->isHidden());
}

// A tap opens the lead on the desk's Leads page with its kind and selection.
TEST_F(OverviewLeadWidgetTest, OpensTheLeadOnTheDesk)
{
    auto widget = show(OverviewLeadKind::talent, WidgetSize::m);
    ASSERT_EQ(widget->shown(), OverviewLeadWidget::Shown::listed);
    // A copy is taken before the tap, so the comparisons do not depend on the widget's list
    // afterwards.
    const OverviewLead first = widget->leads().first();
    const qsizetype reads = standIn.callsOf(procedure()).size();
    tap(*widget, 0);
    const QList<QJsonObject> calls = standIn.callsOf(procedure());
    // A tap costs exactly one read, and that read names the tapped record. The lead is confirmed
    // this way before anything opens.
    ASSERT_EQ(calls.size(), reads + 1);
    EXPECT_EQ(calls.last().value("p_record").toString(), lowerUuidText(first.id));
    EXPECT_FALSE(widget->notice());
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
    EditorialDeskState &desk = publishing().editorialDesk();
    EXPECT_EQ(desk.deskPage(), QStringLiteral("Leads"));
    EXPECT_EQ(desk.leadsNavigation().kind, QStringLiteral("talent"));
    EXPECT_EQ(desk.leadsNavigation().selected, first.id);
    EXPECT_EQ(widget->shown(), OverviewLeadWidget::Shown::listed) << "the list stays";
}

// Refused openings show their text with Retry and change nothing else.
TEST_F(OverviewLeadWidgetTest, RefusedOpeningsChangeNothing)
{
    // Both ids stay the same for the whole test, so a case can change the relationship alone and
    // keep the lead recognisable.
    const QString id = lowerUuidText(QUuid::createUuid());
    const QString relationship = lowerUuidText(QUuid::createUuid());
    const auto listed = [&](const QString &relationshipId) {
        return QJsonArray{QJsonObject{{"id", id},
                                      {"relationship_id", relationshipId},
                                      {"subject", "Atelier Koss"},
                                      {"title", "Capsule"},
                                      {"stage", "idea"}}};
    };
    struct Case
    {
        const char *name;
        // Runs between the list read and the tap, so the list shows a lead whose situation has
        // changed by the time it is opened.
        std::function<void()> arrange;
        QString notice;
    };
    EditorialDeskState &desk = publishing().editorialDesk();
    // The first three cases change what the tap's own read returns: no record, the same lead under
    // another relationship, or an error. Another relationship counts as gone, so a matching id is
    // not enough to open. The last case leaves the answer good and blocks through an open story.
    const std::vector<Case> cases{
        {"the lead was archived meanwhile", [&] { standIn.answer(procedure(), QJsonArray{}); },
         QStringLiteral("This opportunity is no longer available.")},
        {"its relationship changed",
         [&] { standIn.answer(procedure(), listed(lowerUuidText(QUuid::createUuid()))); },
         QStringLiteral("This opportunity is no longer available.")},
        {"the read fails", [&] { standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down")); },
         QStringLiteral("This opportunity could not be opened.")},
        {"a story is open on the desk", [&] { desk.openStory(QUuid::createUuid()); },
         QStringLiteral("Finish the open edit first.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, because the one before may have left an empty or failing
        // answer and the widget would then never list its lead.
        standIn.answer(procedure(), listed(relationship));
        auto widget = show(OverviewLeadKind::brand, WidgetSize::m);
        ASSERT_EQ(widget->shown(), OverviewLeadWidget::Shown::listed);
        const QString pageBefore = desk.deskPage();
        c.arrange();
        tap(*widget, 0);
        EXPECT_EQ(widget->notice(), c.notice);
        EXPECT_EQ(widget->shown(), OverviewLeadWidget::Shown::notice);
        EXPECT_EQ(childText(*widget, "leadNotice"), c.notice);
        EXPECT_TRUE(retryButton(*widget));
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_EQ(desk.deskPage(), pageBefore);
        // The page could look right while a selection had already been stored, so that is checked
        // as well.
        EXPECT_FALSE(desk.leadsNavigation().selected);
        // Leaves no story open on the desk for a case that follows.
        desk.closeStory();
    }
}

// The shell's open editor and a module that holds unsaved work (its route
// veto) refuse with "Finish the open edit first."; edit mode opens nothing.
TEST_F(OverviewLeadWidgetTest, TheShellsEditorAndRouteVetoHoldTheOpening)
{
    OpenEditorHooks editor;
    VetoingHooks veto;
    // The element type is spelled out because the two hooks have different classes and a plain
    // braced list would not find their common base.
    for (WorkspaceHooks *hooks : std::initializer_list<WorkspaceHooks *>{&editor, &veto}) {
        auto widget = show(OverviewLeadKind::brand, WidgetSize::s);
        QObject owner;
        // Set after the list has loaded, so the hooks can affect only the tap.
        session->appState().setWorkspaceHooks(&owner, hooks);
        tap(*widget, 0);
        EXPECT_EQ(widget->notice(), QStringLiteral("Finish the open edit first."));
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_FALSE(publishing().editorialDesk().leadsNavigation().selected);
        // The hooks are taken off before their owner goes out of scope, and before the next widget
        // is shown.
        session->appState().clearWorkspaceHooks(&owner);
    }
    // Taken before the editing widget exists. Its list read accounts for the one extra call below,
    // so a record read caused by the click would make it two.
    const qsizetype reads = standIn.callsOf(procedure()).size();
    auto editing = show(OverviewLeadKind::brand, WidgetSize::m, true);
    ASSERT_EQ(editing->shown(), OverviewLeadWidget::Shown::listed);
    QTest::mouseClick(rows(*editing).first(), Qt::LeftButton);
    EXPECT_FALSE(editing->opening());
    EXPECT_EQ(standIn.callsOf(procedure()).size(), reads + 1) << "only the list was read";
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
}

// Two quick taps: only the second opens, and the first's late answer does not
// clear the second's mark.
TEST_F(OverviewLeadWidgetTest, TheLaterTapWins)
{
    auto widget = show(OverviewLeadKind::brand, WidgetSize::m);
    ASSERT_GE(rows(*widget).size(), 2);
    const OverviewLead second = widget->leads().at(1);
    // The hold has to be in place before the click, since it catches the next call to this
    // procedure.
    standIn.suspendNext(procedure());
    QTest::mouseClick(rows(*widget).at(0), Qt::LeftButton);
    // Waits until the first read is really held before the second hold is set, so each hold
    // belongs to a known tap.
    ASSERT_TRUE(standIn.waitForSuspended(1));
    standIn.suspendNext(procedure());
    QTest::mouseClick(rows(*widget).at(1), Qt::LeftButton);
    ASSERT_TRUE(standIn.waitForSuspended(2));
    // The held requests are in order of arrival, so the first one belongs to the first tap. It is
    // released by its id while the second stays held.
    const QList<localbackend::HttpRequest> held = standIn.suspendedRequests();
    standIn.releaseSuspended(held.first().id);
    // There is no change to wait for, as the late answer must do nothing. The pause runs the event
    // loop long enough for it to arrive.
    QTest::qWait(200);
    EXPECT_EQ(widget->opening(), second.id) << "the first answer leaves the second's mark";
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
    // Lets the remaining request go, which belongs to the second tap.
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !widget->opening(); }, kStandInFinishes));
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
    EXPECT_EQ(publishing().editorialDesk().leadsNavigation().selected, second.id);
}

// A widget that leaves the screen drops its answers: a held opening opens
// nothing and says nothing; a held list read is made again when it is back.
TEST_F(OverviewLeadWidgetTest, LeavingTheScreenDropsTheAnswers)
{
    auto widget = show(OverviewLeadKind::brand, WidgetSize::m);
    standIn.suspendNext(procedure());
    QTest::mouseClick(rows(*widget).at(0), Qt::LeftButton);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    // Hidden while the read is held, so the answer arrives at a widget that is no longer on
    // screen.
    widget->hide();
    standIn.releaseSuspended();
    QTest::qWait(200);
    EXPECT_FALSE(widget->opening());
    EXPECT_FALSE(widget->notice());
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);

    standIn.suspendNext(procedure());
    // Built directly because show() waits for loading to end, which a held list read would not
    // reach. The connection monitor may be null, as it is here.
    auto fresh = std::make_unique<OverviewLeadWidget>(OverviewLeadKind::talent, WidgetSize::m, false,
                                                      &session->appState(), &publishing(), nullptr, nullptr);
    fresh->show();
    ASSERT_TRUE(standIn.waitForSuspended(1));
    fresh->hide();
    standIn.releaseSuspended();
    QTest::qWait(200);
    // Neither listed nor failed: a dropped answer leaves no trace in the state.
    EXPECT_EQ(fresh->shown(), OverviewLeadWidget::Shown::loading) << "the answer was dropped";
    // The hold covered one call only, so the read made on the return is answered normally.
    fresh->show();
    EXPECT_TRUE(waitUntil([&] { return fresh->shown() == OverviewLeadWidget::Shown::listed; }, kStandInFinishes))
        << "read again once back";
}

// A new access generation starts the feed over: the notice goes and the
// list is read again.
TEST_F(OverviewLeadWidgetTest, ANewAccessGenerationStartsOver)
{
    auto widget = show(OverviewLeadKind::brand, WidgetSize::m);
    // The list has already been read with the demo's answer, so this empty one first meets the tap
    // and causes the notice.
    standIn.answer(procedure(), QJsonArray{});
    tap(*widget, 0);
    ASSERT_EQ(widget->notice(), QStringLiteral("This opportunity is no longer available."));
    const qsizetype reads = standIn.callsOf(procedure()).size();
    AppState &app = session->appState();
    // The generation is advanced first, so it is already new when the phase is set. The phase
    // keeps its value, so whatever the widget does next comes from the generation and not from a
    // different phase.
    AppStateTestAccess::advanceGeneration(app);
    AppStateTestAccess::setPhase(app, app.phase());
    // Checked without a wait: the notice and the old list go at once, before the new read is
    // answered.
    EXPECT_FALSE(widget->notice());
    EXPECT_EQ(widget->shown(), OverviewLeadWidget::Shown::loading);
    // The empty answer set above still applies, so the new list ends as empty and not as listed.
    EXPECT_TRUE(waitUntil([&] { return widget->shown() == OverviewLeadWidget::Shown::empty; }, kStandInFinishes));
    // Exactly one more read: starting over must not ask for the list twice.
    EXPECT_EQ(standIn.callsOf(procedure()).size(), reads + 1);
}

} // namespace
} // namespace orvo::test
