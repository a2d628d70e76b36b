// The edit session: adding, resizing and configuring widgets, the desk
// cards, the document Done saves, and drag and drop.

#include "overview/edit/OverviewEditSession.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

using R = OverviewFieldRegion;

// Puts the number in the first UUID field and 1 in the second, so equal numbers give equal ids,
// number 0 still gives a non-null id, and editId(1) prints as
// 00000001-0001-0000-0000-000000000000, the text the sheet id check spells out.
QUuid editId(int n)
{
    return QUuid(static_cast<uint>(n), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Leaves the config empty. Without a region and offset the widget states no preferred place, so
// its order is all that ranks it.
OverviewWidgetInstance editWidget(int n, qint64 order, WidgetSize size = WidgetSize::s,
                              std::optional<R> region = std::nullopt, std::optional<qint64> offset = std::nullopt,
                              const char *type = "events.rsvp")
{
    return {editId(n), QString::fromLatin1(type), size, order, region, offset, {}};
}

// Handed to each adopt call. A widget type outside this set, such as the one withheldWidget uses,
// stays out of the draft but still belongs to the document.
const QSet<QString> kEditable{"events.rsvp", "events.activity", "utility.worldClocks", "utility.seasonCalendar"};

// Dereferences the lookup directly, so the type passed in must be one the catalogue knows.
OverviewWidgetDefinition catalogEntry(const char *type)
{
    return *overviewWidgetDefinition(QString::fromLatin1(type));
}

// Builds the document form, where the size is text and not the enum. The type is missing from
// kEditable, which is what makes the session withhold it.
OverviewLayoutWidget withheldWidget(int n, qint64 order)
{
    return {editId(n), QStringLiteral("publishing.editorialPlan"), QStringLiteral("s"), order, std::nullopt, {}};
}

// A session editing these widgets, with `withheldWidgets` of a type the
// operator may not edit in the document.
void startEditing(OverviewEditSession &session, const QList<OverviewWidgetInstance> &widgets, int withheldWidgets = 0,
          std::optional<OverviewDeskPreferences> desk = std::nullopt)
{
    // With no desk given, the document carries none, and the session has to fall back to the
    // standard one.
    OverviewLayoutDocument document = overviewWidgetsToDocument(widgets, desk);
    // Ids from 100 and orders from 50 keep the withheld widgets clear of the small numbers the
    // drafts use.
    for (int i = 0; i < withheldWidgets; ++i)
        document.widgets.append(withheldWidget(100 + i, 50 + i));
    // The withheld widgets are in the document only, not in the widget list, so the session must
    // find them by reading the document.
    session.adoptLoaded(widgets, document, kEditable);
}

TEST(OverviewEditSessionTest, CanAddCountsWithheldWidgets)
{
    struct Row
    {
        int editable;
        int withheldWidgets;
        bool canAdd;
    };
    // The limit of eight applies to the sum: 7 + 1 is full although the draft itself has room, 7 +
    // 0 leaves one place, and 0 + 8 is full with an empty draft.
    for (const Row &row : QList<Row>{{7, 1, false}, {7, 0, true}, {8, 0, false}, {0, 8, false}}) {
        OverviewEditSession session;
        QList<OverviewWidgetInstance> widgets;
        for (int i = 0; i < row.editable; ++i)
            widgets.append(editWidget(i, i));
        startEditing(session, widgets, row.withheldWidgets);
        EXPECT_EQ(session.canAdd(), row.canAdd) << row.editable << "+" << row.withheldWidgets;
    }
    // A full Overview opens no add sheet and keeps the error shown.
    OverviewEditSession full;
    QList<OverviewWidgetInstance> eight;
    for (int i = 0; i < 8; ++i)
        eight.append(editWidget(i, i));
    startEditing(full, eight);
    // The error has to be there before presentAdd, so that the checks below can tell a refused
    // call from one that opens the sheet and clears the message.
    full.setSaving(false, QStringLiteral("Layout could not be saved."));
    full.presentAdd(R::below, 0);
    EXPECT_EQ(full.sheet(), std::nullopt);
    EXPECT_EQ(full.saveError(), QStringLiteral("Layout could not be saved."));
}

// Each row brings a session to a known draft, placing size and sheet, adds one widget and reads it
// back. The size comes from the placing size and the catalogue entry, the order from the draft,
// and the place from the open sheet.
TEST(OverviewEditSessionTest, AddWidgetTable)
{
    struct Row
    {
        const char *name;
        QList<OverviewWidgetInstance> draft;
        WidgetSize placing;
        const char *type;
        // Empty means that the widget is added with no sheet open, so it gets neither a region nor
        // an offset.
        std::optional<OverviewEditSheet> sheet;
        WidgetSize size;
        qint64 order;
        std::optional<R> region;
        std::optional<qint64> offset;
    };
    const OverviewEditSheet belowThree{OverviewEditSheet::Kind::add, R::below, 3, {}};
    // In the two slot rows the sheet asks for offset 3 and an m widget covers two units. With 4
    // taken, 3..4 collides, but 2..3 is free and still covers 3, so the offset becomes 2. With 2
    // taken as well, neither span is free and the asked 3 stays. The order rows show that 0, 4, 2
    // gives 5: the highest order counts, not the last one.
    const QList<Row> rows{
        {"empty draft", {}, WidgetSize::s, "events.rsvp", std::nullopt, WidgetSize::s, 0, std::nullopt, std::nullopt},
        {"one above the highest order", {editWidget(1, 0), editWidget(2, 4), editWidget(3, 2)}, WidgetSize::s, "events.rsvp",
         std::nullopt, WidgetSize::s, 5, std::nullopt, std::nullopt},
        {"the placing size when supported", {}, WidgetSize::m, "events.rsvp", std::nullopt, WidgetSize::m, 0,
         std::nullopt, std::nullopt},
        {"else the smallest supported", {}, WidgetSize::l, "utility.worldClocks", std::nullopt, WidgetSize::m, 0,
         std::nullopt, std::nullopt},
        {"a slot's offset moves up to still cover it", {editWidget(1, 0, WidgetSize::s, R::below, 4)}, WidgetSize::m,
         "events.rsvp", belowThree, WidgetSize::m, 1, R::below, 2},
        {"no free offset keeps the asked one",
         {editWidget(1, 0, WidgetSize::s, R::below, 4), editWidget(2, 1, WidgetSize::s, R::below, 2)}, WidgetSize::m,
         "events.rsvp", belowThree, WidgetSize::m, 2, R::below, 3},
        {"an offset without a region", {}, WidgetSize::s, "events.rsvp",
         OverviewEditSheet{OverviewEditSheet::Kind::add, std::nullopt, 3, {}}, WidgetSize::s, 0, std::nullopt, 3},
    };
    for (const Row &row : rows) {
        OverviewEditSession session;
        // addWidget takes no width, so the session must know the pane width before it can look for
        // a free offset.
        session.setFieldPaneWidth(900);
        // The placing size is the last size given: a widget of a type the
        // catalogue does not know takes any, and goes again.
        QList<OverviewWidgetInstance> seeded = row.draft;
        // Order -5 lies below the orders of all rows, and the widget is removed before the add, so
        // it affects neither the new order nor the expected count.
        seeded.prepend(editWidget(99, -5, WidgetSize::s, std::nullopt, std::nullopt, "unknown.type"));
        startEditing(session, seeded);
        // The resize must come before the removal, since it needs the widget in the draft. The
        // placing size it leaves behind outlives the widget.
        session.resizeWidget(row.placing, editId(99));
        session.removeWidget(editId(99));
        // Sets the sheet directly, so the row's exact region and offset reach addWidget, including
        // the offset that has no region.
        if (row.sheet)
            session.setSheet(row.sheet);
        const QList<OverviewWidgetDefinition> available{catalogEntry(row.type)};
        session.addWidget(catalogEntry(row.type), available);
        // Stops the test here if nothing was added, because last() below needs a non-empty draft.
        ASSERT_EQ(session.draft().size(), row.draft.size() + 1) << row.name;
        // A new widget is appended whatever its order, so it is found at the end of the list.
        const OverviewWidgetInstance &added = session.draft().last();
        EXPECT_EQ(added.size, row.size) << row.name;
        EXPECT_EQ(added.order, row.order) << row.name;
        EXPECT_EQ(added.preferredRegion, row.region) << row.name;
        EXPECT_EQ(added.preferredOffset, row.offset) << row.name;
        EXPECT_EQ(session.sheet(), std::nullopt) << row.name;
        EXPECT_EQ(session.placingSize(), row.placing) << row.name << ": adding keeps the placing size";
    }
    // A type the operator is not offered is not added.
    OverviewEditSession session;
    startEditing(session, {});
    // The definition is a valid catalogue entry, but the offered list holds only another type, and
    // that list decides.
    session.addWidget(catalogEntry("events.rsvp"), {catalogEntry("events.activity")});
    EXPECT_TRUE(session.draft().isEmpty());
}

// One session runs through the whole test, so each step builds on the state the steps before it
// left.
TEST(OverviewEditSessionTest, ConfigDeskAndResize)
{
    OverviewEditSession session;
    startEditing(session, {editWidget(1, 0, WidgetSize::s, R::trail, 2), editWidget(2, 1, WidgetSize::s, std::nullopt, std::nullopt,
                                                                    "utility.worldClocks")});
    session.setWidgetConfig("event_id", QStringLiteral("focus"), editId(1));
    EXPECT_EQ(session.draft()[0].config.value("event_id"), QStringLiteral("focus"));
    // A null value removes the key instead of storing an empty text under it.
    session.setWidgetConfig("event_id", QString(), editId(1));
    EXPECT_FALSE(session.draft()[0].config.contains("event_id"));
    // Id 7 is not in the draft, so the call has no effect and does not fall back to another
    // widget.
    session.setWidgetConfig("event_id", QStringLiteral("focus"), editId(7));
    EXPECT_TRUE(session.draft()[0].config.isEmpty());

    EXPECT_EQ(session.desk(), OverviewDeskPreferences::standard()) << "a document without a desk";
    session.setDeskCard(OverviewMainCard::events, 1);
    // The desk has two cards, at 0 and 1. Index 2 and index -1 are both out of range and ignored,
    // so only the change at index 1 shows.
    session.setDeskCard(OverviewMainCard::production, 2);
    session.setDeskCard(OverviewMainCard::production, -1);
    EXPECT_EQ(session.desk().cards, (QStringList{"automatic", "events"}));
    // While a save runs, the card change and the cancel are both ignored, so the desk stays as it
    // was when the save began.
    session.setSaving(true);
    session.setDeskCard(OverviewMainCard::production, 0);
    session.cancel();
    EXPECT_TRUE(session.isEditing()) << "no cancel while saving";
    EXPECT_EQ(session.desk().cards[0], QStringLiteral("automatic"));
    // Saving must be off again, or the cancel at the end of the test would be refused.
    session.setSaving(false);

    // A size the catalogue entry lacks changes nothing, the placing size included.
    session.resizeWidget(WidgetSize::s, editId(2));
    EXPECT_EQ(session.draft()[1].size, WidgetSize::s);
    EXPECT_EQ(session.placingSize(), WidgetSize::s);
    session.resizeWidget(WidgetSize::m, editId(1));
    EXPECT_EQ(session.draft()[0].size, WidgetSize::m);
    EXPECT_EQ(session.placingSize(), WidgetSize::m);
    // Growing from one unit to two leaves the stored offset alone; resizing does not look for a
    // new place.
    EXPECT_EQ(session.draft()[0].preferredOffset, 2);

    // Cancel brings back the draft and the desk as they were loaded. The placing size is not part
    // of that and keeps the last size given.
    session.cancel();
    EXPECT_FALSE(session.isEditing());
    EXPECT_EQ(session.draft()[0].size, WidgetSize::s);
    EXPECT_EQ(session.desk(), OverviewDeskPreferences::standard());
    EXPECT_EQ(session.placingSize(), WidgetSize::m);
}

// The draft is written by ascending order, not by list position: orders 3, 1, 7 give widgets 2, 1,
// 3. The withheld widget follows, and the four are then numbered 0 to 3 without gaps.
TEST(OverviewEditSessionTest, MakeDocumentRenumbersDraftThenWithheld)
{
    OverviewEditSession session;
    startEditing(session, {editWidget(1, 3), editWidget(2, 1), editWidget(3, 7)}, 1);
    const OverviewLayoutDocument document = session.makeDocument();
    EXPECT_EQ(document.version, 2);
    ASSERT_EQ(document.widgets.size(), 4);
    const QList<QUuid> order{document.widgets[0].instance, document.widgets[1].instance, document.widgets[2].instance,
                             document.widgets[3].instance};
    EXPECT_EQ(order, (QList<QUuid>{editId(2), editId(1), editId(3), editId(100)}));
    for (qsizetype i = 0; i < document.widgets.size(); ++i)
        EXPECT_EQ(document.widgets[i].order, i);

    // A withheld widget whose id is also in the draft is written once.
    OverviewLayoutDocument twice = overviewWidgetsToDocument({editWidget(1, 0)}, std::nullopt);
    twice.widgets.append(OverviewLayoutWidget{editId(1), "publishing.editorialPlan", "s", 9, std::nullopt, {}});
    // Loading again replaces what the session held. If widget 100 from the first load stayed on,
    // the document would have more than one entry.
    session.adoptLoaded({editWidget(1, 0)}, twice, kEditable);
    EXPECT_EQ(session.makeDocument().widgets.size(), 1);
}

// A widget saved by a newer console with a size unknown here is not shown,
// and the next save carries it as it came; it takes its place in the count.
TEST(OverviewEditSessionTest, WidgetOfAnUnknownSizeIsCarriedThroughASave)
{
    OverviewEditSession session;
    OverviewLayoutDocument document = overviewWidgetsToDocument({editWidget(1, 0)}, std::nullopt);
    // The type is in kEditable, so the size text alone is what withholds this widget. The region
    // and config are filled in to show that they come through the save too.
    const OverviewLayoutWidget newer{editId(7), QStringLiteral("events.activity"), QStringLiteral("xxl"), 1,
                                     QStringLiteral("lead"), {{"note", "kept"}}};
    document.widgets.append(newer);
    session.adoptLoaded({editWidget(1, 0)}, document, kEditable);
    EXPECT_EQ(session.withheldCount(), 1);
    // Edits the known widget, so the save has a real change to write beside the one it only
    // carries.
    session.resizeWidget(WidgetSize::m, editId(1));
    const OverviewLayoutDocument saved = session.makeDocument();
    ASSERT_EQ(saved.widgets.size(), 2);
    EXPECT_EQ(saved.widgets[0].instance, editId(1));
    EXPECT_EQ(saved.widgets[0].size, QStringLiteral("m"));
    OverviewLayoutWidget carried = newer;
    // Order is the one field a save may rewrite on a carried widget. The draft widget takes 0, so
    // this one gets 1, and everything else must compare equal.
    carried.order = 1;
    EXPECT_EQ(saved.widgets[1], carried);

    // adoptSaved gets only the document and splits it into draft and withheld widgets again. An
    // unchanged second document shows that repeated saves do not drop the carried widget.
    session.adoptSaved(saved, kEditable);
    EXPECT_EQ(session.makeDocument().widgets, saved.widgets);
}

// Contrasts the two ways to take in a document: a reset stays in edit mode and sets the placing
// size back to s, while a save ends editing and keeps it.
TEST(OverviewEditSessionTest, SavedAndResetAdoption)
{
    OverviewEditSession session;
    startEditing(session, {editWidget(1, 0)});
    // Moves the placing size to m first, otherwise its return to s after the reset could not be
    // seen.
    session.resizeWidget(WidgetSize::m, editId(1));
    const OverviewLayoutDocument starter =
        overviewWidgetsToDocument({editWidget(5, 0, WidgetSize::m, R::lead, 0, "utility.worldClocks")},
                                  OverviewDeskPreferences{{"events", "work_calendar"}, "starter"});
    session.adoptReset(starter, kEditable);
    EXPECT_TRUE(session.isEditing());
    EXPECT_EQ(session.placingSize(), WidgetSize::s);
    EXPECT_EQ(session.desk().cards, (QStringList{"events", "work_calendar"}));
    // The starter widget is already m, but naming a size still makes it the placing size, which
    // the check after the save reads.
    session.resizeWidget(WidgetSize::m, editId(5));
    session.adoptSaved(session.makeDocument(), kEditable);
    EXPECT_FALSE(session.isEditing());
    EXPECT_EQ(session.placingSize(), WidgetSize::m);
    EXPECT_EQ(session.sheet(), std::nullopt);

    // An add id joins the kind, region and offset, with "auto" for each part that is absent. The
    // pick id uses the widget's id instead, written without braces.
    EXPECT_EQ((OverviewEditSheet{OverviewEditSheet::Kind::add, R::below, 3, {}}).id(), QStringLiteral("add-below-3"));
    EXPECT_EQ((OverviewEditSheet{OverviewEditSheet::Kind::add, std::nullopt, std::nullopt, {}}).id(),
              QStringLiteral("add-auto-auto"));
    EXPECT_EQ((OverviewEditSheet{OverviewEditSheet::Kind::pickLor, std::nullopt, std::nullopt, editId(1)}).id(),
              QStringLiteral("pick-lor-00000001-0001-0000-0000-000000000000"));
}

// A lift whose probe point lies at `point` (the widget 100 wide).
OverviewDragLift liftAt(const QUuid &id, QPointF point)
{
    // The origin lies half a widget, 50 by 44, back from the point, so the widget's centre falls
    // on it: the point (100, 76) gives the origin (50, 32).
    return {id, QSizeF(100, 88), QPointF(point.x() - 50, point.y() - 44), QSizeF(0, 0), point};
}

// Lifts and drops in one go, then checks the place through a fresh layout of the draft, so a
// widget that the layout would shift elsewhere fails even if its stored preference looks right.
TEST(OverviewEditSessionTest, DragCandidatesTable)
{
    // Wide field: lead rail x 32..316, core 340..1060, trail 1084..1368.
    const double wide = 1400;
    // Gives the middle of a unit: units start at 32 and repeat every 104, and 44 is half the
    // widget's height. Row 3 gives 32 + 312 + 44 = 388.
    const auto railPoint = [](double x, qint64 row) { return QPointF(x, 32 + 104 * row + 44); };
    struct Row
    {
        const char *name;
        QList<OverviewWidgetInstance> draft;
        double paneWidth;
        QUuid dragged;
        QPointF probe;
        // Where the dragged widget is placed afterwards.
        R region;
        qint64 offset;
        bool changed;
    };
    // The x value picks the column: 100 is in the lead rail, 1200 in the trail rail and 700 in the
    // core. In the core, row 3 is still on the cards while row 8 falls below them. In the swaps
    // the 2-unit widget must fit where the dragged one was: from lead 6 it would need 6 and 7,
    // which is too far, but from lead 5 it takes 5 and 6.
    const QList<Row> rows{
        {"move to a free lead unit", {editWidget(1, 0, WidgetSize::s, R::lead, 0)}, wide, editId(1), railPoint(100, 3),
         R::lead, 3, true},
        {"back onto its own place changes nothing", {editWidget(1, 0, WidgetSize::s, R::lead, 0)}, wide, editId(1),
         railPoint(100, 0), R::lead, 0, false},
        {"to the trail rail", {editWidget(1, 0, WidgetSize::s, R::lead, 0)}, wide, editId(1), railPoint(1200, 5), R::trail,
         5, true},
        {"below the desk", {editWidget(1, 0, WidgetSize::s, R::lead, 0)}, wide, editId(1), railPoint(700, 8), R::below, 1,
         true},
        {"onto the desk cards is no target", {editWidget(1, 0, WidgetSize::s, R::lead, 0)}, wide, editId(1),
         railPoint(700, 3), R::lead, 0, false},
        {"swap a 1-unit at lead 6 with a 2-unit is refused",
         {editWidget(1, 0, WidgetSize::s, R::lead, 6), editWidget(2, 1, WidgetSize::m, R::trail, 0)}, wide, editId(1),
         railPoint(1200, 0), R::lead, 6, false},
        {"swap a 1-unit at lead 5 with a 2-unit lands both",
         {editWidget(1, 0, WidgetSize::s, R::lead, 5), editWidget(2, 1, WidgetSize::m, R::trail, 0)}, wide, editId(1),
         railPoint(1200, 0), R::trail, 0, true},
    };
    for (const Row &row : rows) {
        OverviewEditSession session;
        startEditing(session, row.draft);
        session.beginDrag(liftAt(row.dragged, row.probe));
        session.finishDrag(row.paneWidth);
        // The lift ends with the drop whether or not the drop was accepted, so a refused move
        // leaves no drag behind.
        EXPECT_EQ(session.lift(), std::nullopt) << row.name;
        EXPECT_EQ(session.draggingID(), std::nullopt) << row.name;
        const OverviewFieldLayout layout = layoutOfWidgets(session.draft(), row.paneWidth);
        const auto placed = std::find_if(layout.placements.begin(), layout.placements.end(),
                                         [&](const OverviewFieldPlacement &p) { return p.id == row.dragged; });
        ASSERT_NE(placed, layout.placements.end()) << row.name;
        EXPECT_EQ(placed->region, row.region) << row.name;
        EXPECT_EQ(placed->unitOffset, row.offset) << row.name;
        // Compares the whole list, so a refused drop must leave orders and preferences untouched,
        // not only the place on screen.
        EXPECT_EQ(session.draft() != row.draft, row.changed) << row.name;
    }
}

TEST(OverviewEditSessionTest, SwapExchangesOrdersAndPlacesOnly)
{
    OverviewEditSession session;
    OverviewWidgetInstance a = editWidget(1, 0, WidgetSize::s, R::lead, 5);
    a.config.insert("event_id", "focus");
    const OverviewWidgetInstance b = editWidget(2, 1, WidgetSize::m, R::trail, 0);
    startEditing(session, {a, b});
    // Returns the changed list and keeps list positions, so index 0 is still widget 1. Only order,
    // region and offset change hands; size and config stay with their widget.
    const std::optional<QList<OverviewWidgetInstance>> swapped = session.swapCandidate(editId(1), editId(2), 1400);
    ASSERT_TRUE(swapped);
    EXPECT_EQ((*swapped)[0].order, 1);
    EXPECT_EQ((*swapped)[0].preferredRegion, R::trail);
    EXPECT_EQ((*swapped)[0].preferredOffset, 0);
    EXPECT_EQ((*swapped)[0].size, WidgetSize::s);
    EXPECT_EQ((*swapped)[0].config, a.config);
    EXPECT_EQ((*swapped)[1].order, 0);
    EXPECT_EQ((*swapped)[1].preferredRegion, R::lead);
    EXPECT_EQ((*swapped)[1].preferredOffset, 5);
    // A widget cannot be swapped with itself; the result is empty and not an unchanged list.
    EXPECT_EQ(session.swapCandidate(editId(1), editId(1), 1400), std::nullopt);

    // Narrower than the wide band only the column below takes a move.
    EXPECT_EQ(session.moveCandidate(editId(1), R::lead, 2, 1399), std::nullopt);
    // The wide band includes 1400 itself, so one pixel less is enough to refuse the rails.
    EXPECT_TRUE(session.moveCandidate(editId(1), R::lead, 2, 1400));
    EXPECT_TRUE(session.moveCandidate(editId(1), R::below, 2, 1399));
}

TEST(OverviewEditSessionTest, DropTargetsAndRailSpans)
{
    OverviewEditSession session;
    startEditing(session, {editWidget(1, 0, WidgetSize::s, R::lead, 0), editWidget(2, 1, WidgetSize::s, R::lead, 2)});
    EXPECT_FALSE(session.isDropTarget(editId(2), 1400)) << "no lift";
    // With no lift running the update is ignored; it must not start a drag by itself.
    session.updateDrag(QSizeF(5, 5), QPointF(1, 1));
    EXPECT_EQ(session.lift(), std::nullopt);

    // The point is at y 284, the middle of lead unit 2, which widget 2 occupies.
    session.beginDrag(liftAt(editId(1), QPointF(100, 32 + 104 * 2 + 44)));
    EXPECT_TRUE(session.isDropTarget(editId(2), 1400));
    // A point on a widget is never read as a slot.
    EXPECT_FALSE(session.isDropTarget(OverviewVacantSlot{R::lead, 2, 1}, 1400));
    // The translation moves the widget's centre down two units, from y 284 to 492, the middle of
    // lead unit 4. The target follows the translation, although the point passed is (0, 0).
    session.updateDrag(QSizeF(0, 104 * 2), QPointF(0, 0));
    EXPECT_TRUE(session.isDropTarget(OverviewVacantSlot{R::lead, 4, 1}, 1400));
    EXPECT_FALSE(session.isDropTarget(OverviewVacantSlot{R::lead, 4, 2}, 1400)) << "another unit count";
    session.exitCommand();
    EXPECT_EQ(session.lift(), std::nullopt);
    EXPECT_TRUE(session.isEditing()) << "Escape ends the drag first";

    struct Span
    {
        R region;
        qint64 offset;
        qint64 units;
        bool fits;
    };
    // The lead rail ends after unit 6, so 6 + 1 fits and 6 + 2 does not. A span of zero units at 7
    // is refused too, although it also ends at 7. The trail rail still takes three units from 7,
    // so the two rails have different limits.
    for (const Span &span : QList<Span>{{R::lead, 6, 1, true}, {R::lead, 6, 2, false}, {R::trail, 5, 2, true},
                                        {R::trail, 7, 3, true}, {R::below, 0, 3, true}, {R::lead, 7, 0, false}})
        EXPECT_EQ(railSpanFits(span.region, span.offset, span.units), span.fits)
            << rawValue(span.region).toStdString() << span.offset << "+" << span.units;
}

} // namespace
} // namespace orvo
