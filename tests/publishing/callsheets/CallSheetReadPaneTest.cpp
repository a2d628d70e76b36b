// The sheet as its recipients read it (the master copy or a member's own),
// and the delivery pane with the team's links and slots.
#include "publishing/callsheets/CallSheetViewsFixture.h"
#include "publishing/records/CallSheetRules.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvo::test {
namespace {

// Zed's custom role goes in first yet must come out last, so the picker's order cannot be the
// order of insertion. The two photographers share a slot, which leaves their names to settle which
// comes first.
TEST_F(CallSheetViewsTest, ViewAsListsTheCrewInCatalogueOrderAndAnotherSheetOpensOnTheMasterCopy)
{
    const QUuid first = addSheet({{"status", "active"}, {"production_title", "Harbour"}});
    const QUuid second = addSheet({{"status", "active"}, {"production_title", "Dunes"}});
    addCrew(first, {{"role_key", "custom"}, {"full_name", "Zed"}});
    addCrew(first, {{"role_key", "photographer"}, {"slot_index", 1}, {"full_name", "a"}});
    addCrew(first, {{"role_key", "photographer"}, {"slot_index", 1}, {"full_name", "B"}});
    const QUuid stylist = addCrew(first, {{"role_key", "stylist"}, {"slot_index", 1}, {"full_name", "Mia"}});
    reload();
    makeColumn();
    // The sheet without crew is opened first, so the picker has to appear when crew arrives and
    // not merely stay up from an earlier sheet.
    store->select(second);
    EXPECT_FALSE(detail().showsViewAs()) << "no crew, no picker";
    store->select(first);
    // Selecting a sheet does not bring its crew at once: the picker's entries are read after all
    // four rows have reached the store.
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 4; }, kBackendFinishes));
    EXPECT_TRUE(detail().showsViewAs());
    QStringList choices;
    for (int i = 0; i < detail().viewAsPicker()->count(); ++i)
        choices.append(detail().viewAsPicker()->itemText(i));
    // "B" stands before "a" although it was added later: names within one slot sort with capitals
    // ahead of small letters, not by letter alone.
    EXPECT_EQ(choices, (QStringList{"Master copy", "B", "a", "Mia", "Zed"}));

    // The choice goes through the combo box itself, so this also covers the path from the picker
    // to the viewer's id, which the later tests skip by calling setViewerId.
    detail().viewAsPicker()->setCurrentIndex(choices.indexOf("Mia"));
    EXPECT_EQ(detail().viewerId(), stylist);
    ASSERT_TRUE(detail().viewer());
    EXPECT_EQ(detail().viewer()->fullName, QStringLiteral("Mia"));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    EXPECT_FALSE(detail().showsViewAs()) << "the delivery pane hides the picker";
    detail().setPane(CallSheetDetailView::Pane::sheet);
    EXPECT_EQ(detail().viewerId(), stylist) << "and keeps the choice";

    // The viewed row removed: its id stays, the copy shown is the master.
    store->crew.removeIf([&](const CallSheetRecipientRead &row) { return row.id == stylist; });
    // The row was taken out of the store's list directly, so the signal has to be sent by hand for
    // the view to look at the crew again.
    emit store->changed();
    // The id and the row are separate answers: viewerId() still gives the id chosen, while
    // viewer() looks for a row with that id and finds none. Code that needs the person must test
    // viewer().
    EXPECT_EQ(detail().viewerId(), stylist);
    EXPECT_FALSE(detail().viewer());
    EXPECT_EQ(detail().viewAsPicker()->currentIndex(), 0);

    // Opening another sheet is what clears the id. It had outlived the removal of its row just
    // above.
    store->select(second);
    EXPECT_FALSE(detail().viewerId());
    EXPECT_EQ(detail().pane(), CallSheetDetailView::Pane::sheet);
}

// The sheet as its recipients read it: the master copy, then crew members' copies.
TEST_F(CallSheetViewsTest, TheReadPaneShowsTheMasterCopyOrOneMembersOwnCopy)
{
    // The schedule holds one line naming a role and slot, and one whose time, "later", is not a
    // time. Both extra locations have empty labels, so the pane has to supply names for them.
    const QUuid id = addSheet(
        {{"status", "draft"}, {"public_state", "draft"}, {"production_date", "2026-03-12"}, {"timezone", "Europe/Paris"},
         {"general_call", "07:30:00"}, {"estimated_wrap", "19:00:00"}, {"location_name", "Studio Nord"},
         {"location_address", "4 Rue Lune"}, {"location_notes", "Ring twice"}, {"hospital_phone", "+33 1 40 00"},
         {"locations", QJsonArray{QJsonObject{{"label", ""}, {"address", "Quai 1"}},
                                  QJsonObject{{"label", ""}, {"address", "Quai 2"}}}},
         {"schedule", QJsonArray{QJsonObject{{"label", "Styling call"}, {"time", "06:45"}, {"role_key", "stylist"},
                                             {"slot", 1}},
                                 QJsonObject{{"label", "Lunch"}, {"time", "later"}}}}});
    // Mia's stored time equals the general call, so a copy that shows 06:45 can only have taken it
    // from the schedule.
    const QUuid stylist = addCrew(id, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Mia"},
                                       {"call_time", "07:30:00"}});
    // Ana's place repeats the sheet's own in small letters, name and address both, to test that
    // the comparison ignores case.
    const QUuid photographer = addCrew(id, {{"full_name", "Ana"}, {"call_time", "08:15:00"},
                                            {"call_location_name", "studio nord"}, {"call_location_address", "4 rue lune"}});
    // Leo has a place name but no address and no call time, which sets up the two fallbacks
    // checked below: the address falls back to the sheet's, the time does not.
    const QUuid assistant = addCrew(id, {{"role_key", "photo_assistant"}, {"full_name", "Leo"},
                                         {"call_location_name", "Harbour gate"}, {"phone", "0601"}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 3; }, kBackendFinishes));
    // This reference is kept while the viewer changes, so the detail view must refill the same
    // read pane. Replacing the pane would leave the reference dangling.
    CallSheetReadPane &pane = *detail().readPane();

    EXPECT_TRUE(pane.showsDraftBanner());
    EXPECT_EQ(pane.captionText(), QStringLiteral("Master copy"));
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("07:30"));
    EXPECT_EQ(pane.cardLines(), (QStringList{"Studio Nord", "4 Rue Lune", "Ring twice"}));
    // The master copy carries the general call as its large time and leaves it out of these rows.
    // A member's copy, whose large time is their own, lists it here instead.
    EXPECT_EQ(pane.plateRows("The day"), (QStringList{"Date: 12 Mar 2026", "Estimated wrap: 19:00",
                                                      "Timezone: Europe/Paris"}));
    // An empty label is replaced by the location's place in the list, counted from 1.
    EXPECT_EQ(pane.plateRows("Locations"), (QStringList{"Location 1: Quai 1", "Location 2: Quai 2"}));
    EXPECT_EQ(pane.plateRows("Hospital"), QStringList{"Phone: +33 1 40 00"});
    EXPECT_EQ(pane.plateRows("Schedule").size(), 2) << "a line whose time cannot be read is kept";

    const auto viewAs = [&](const QUuid &row) {
        detail().setViewerId(row);
        return detail().readPane();
    };
    // The schedule names the stylist in person: its time wins over the stored one.
    viewAs(stylist);
    EXPECT_EQ(pane.captionText(), QStringLiteral("For \u00b7 Mia"));
    // For the stylist in slot 1 the schedule line at 06:45 beats the 07:30 stored on her row.
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("06:45"));
    EXPECT_TRUE(pane.plateRows("The day").contains(QStringLiteral("General call: 07:30")));
    const QStringList crew = pane.plateRows("Crew");
    // Filtering the crew rows must leave exactly one, so the mark is on the viewer's row and on
    // nobody else's.
    EXPECT_EQ(crew.filter(QStringLiteral("(You)")), QStringList{QStringLiteral("Stylist: Mia  (You)")});

    // An own call time; the same place in other letter case is the same place.
    viewAs(photographer);
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("08:15"));
    // The card keeps the spelling of the member's row, but the sheet's location notes still follow
    // because the place counts as the sheet's own.
    EXPECT_EQ(pane.cardLines(), (QStringList{"studio nord", "4 rue lune", "Ring twice"}));

    // Another place: no location notes on the card, the primary one listed.
    viewAs(assistant);
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("\u2014")) << "never the general call";
    // Leo's row names a gate without an address, so the second line is the sheet's address.
    EXPECT_EQ(pane.cardLines(), (QStringList{"Harbour gate", "4 Rue Lune"}));
    // With the card given over to another place, the sheet's primary location and its notes move
    // to the head of this list, before the numbered ones.
    EXPECT_EQ(pane.plateRows("Locations"), (QStringList{"Studio Nord: 4 Rue Lune", "Location notes: Ring twice",
                                                        "Location 1: Quai 1", "Location 2: Quai 2"}));

    // The call time stays on one line, made smaller to fit, down to 70 %.
    CallSheetRead bare;
    // Status and general call are all this sheet has. It goes straight into a pane of its own,
    // with no store or backend behind it, because only the size of the time matters here.
    bare.status = QStringLiteral("active");
    bare.generalCall = QStringLiteral("07:30:00");
    CallSheetReadPane narrow;
    narrow.setSheet(bare, {}, std::nullopt);
    narrow.show();
    // Each entry is a width with the lowest and highest scale allowed. Equal bounds pin the value:
    // 600 must give exactly 1.0 and 60 exactly 0.7, while 175 must fall strictly between, from
    // 0.71 to 0.99.
    for (const auto &[width, smallest, largest] : {std::tuple{600, 1.0, 1.0}, std::tuple{175, 0.71, 0.99},
                                                   std::tuple{60, 0.7, 0.7}}) {
        SCOPED_TRACE(width);
        narrow.resize(width, 900);
        // A layout request waits in the event queue, so it is delivered here. Otherwise the scale
        // could be read before the pane has laid itself out at the new width.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_GE(narrow.callTimeScale(), smallest);
        EXPECT_LE(narrow.callTimeScale(), largest);
    }
}

// The notes measure as any selectable label of their text measures, after
// the notes change in the pane and in a new pane showing them again.
TEST(CallSheetReadPaneTest, TheNotesMeasureAsTheirText)
{
    CallSheetRead sheet;
    sheet.status = QStringLiteral("active");
    sheet.generalCall = QStringLiteral("07:30:00");
    const QString shortNotes = QStringLiteral("Bring the swatches.");
    // The phrase is 34 characters with its closing space, so 30 copies make 1020. The last space
    // is trimmed by the pane, which is why the label is looked up by trimmed text.
    const QString longNotes = QStringLiteral("Bring the swatches & the steamer. ").repeated(30);
    // The sheet is captured by reference and only its notes change between calls, so any
    // difference in measure comes from the notes.
    const auto measuresAsItsText = [&sheet](CallSheetReadPane &pane, const QString &notes) {
        sheet.generalNotes = notes;
        pane.setSheet(sheet, {}, std::nullopt);
        const QList<QLabel *> labels = pane.findChildren<QLabel *>();
        const auto shown = std::find_if(labels.cbegin(), labels.cend(),
                                        [&notes](const QLabel *label) { return label->text() == notes.trimmed(); });
        // No label with these notes counts as a failure, and returning here keeps the end iterator
        // from being dereferenced below.
        if (shown == labels.cend())
            return false;
        // Format, wrapping, selectability and font can each change what a label measures, so the
        // reference label copies all four before its text is compared.
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(true);
        plain.setTextInteractionFlags(Qt::TextSelectableByMouse);
        plain.setFont((*shown)->font());
        plain.setText(notes.trimmed());
        bool same = (*shown)->minimumSizeHint() == plain.minimumSizeHint() && (*shown)->sizeHint() == plain.sizeHint();
        for (const int width : {120, 400, 720})
            same = same && (*shown)->heightForWidth(width) == plain.heightForWidth(width);
        return same;
    };
    CallSheetReadPane pane;
    pane.resize(760, 800);
    pane.show();
    // Short, long, then short again on one pane: a measure kept from the previous text would show
    // up both when the notes grow and when they shrink.
    EXPECT_TRUE(measuresAsItsText(pane, shortNotes));
    EXPECT_TRUE(measuresAsItsText(pane, longNotes));
    EXPECT_TRUE(measuresAsItsText(pane, shortNotes));
    CallSheetReadPane again;
    again.show();
    // A second pane starts on text the first has already measured, then gets a slightly longer
    // one, so anything remembered between panes must still depend on the exact text.
    EXPECT_TRUE(measuresAsItsText(again, longNotes));
    EXPECT_TRUE(measuresAsItsText(again, longNotes + QStringLiteral(" And the tape.")));
}

// A member's own copy takes the composer's rule: the latest of their own
// lines, else the latest line of their department.
TEST_F(CallSheetViewsTest, AMembersCopyTakesTheLatestOfItsScheduleLines)
{
    // The photographer's own lines are 08:00 and 09:30, the department's 07:00 and 07:45, and they
    // alternate. Neither the first match nor the last line in the list gives the right answer for
    // Ana.
    const QUuid id = addSheet(
        {{"status", "active"}, {"general_call", "06:00:00"},
         {"schedule", QJsonArray{QJsonObject{{"label", "Photographer call"}, {"time", "08:00"}, {"role_key", "photographer"},
                                             {"slot", 1}},
                                 QJsonObject{{"label", "Photo call"}, {"time", "07:00"}, {"department", "photo"}},
                                 QJsonObject{{"label", "Photographer again"}, {"time", "09:30"},
                                             {"role_key", "photographer"}, {"slot", 1}},
                                 QJsonObject{{"label", "Photo again"}, {"time", "07:45"}, {"department", "photo"}}}}});
    // A crew row given no role is a photographer's, so Ana matches the lines for that role and
    // slot.
    const QUuid photographer = addCrew(id, {{"full_name", "Ana"}});
    const QUuid assistant = addCrew(id, {{"role_key", "photo_assistant"}, {"full_name", "Leo"}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 2; }, kBackendFinishes));
    detail().setViewerId(photographer);
    EXPECT_EQ(detail().readPane()->callTimeText(), QStringLiteral("09:30"));
    // No line names Leo's role, so the photo department's lines decide: the later of 07:00 and
    // 07:45. The 09:30 belongs to the photographer in person and must not reach him.
    detail().setViewerId(assistant);
    EXPECT_EQ(detail().readPane()->callTimeText(), QStringLiteral("07:45"));
}

// Delivery: the counts, the viewed person's own link, the team's slots and the crew actions.
TEST_F(CallSheetViewsTest, TheDeliveryPaneCountsLinksAndListsTheTeamsSlots)
{
    // The stored counts disagree with the crew on purpose: four recipients against two rows, and
    // none behind although Ana's row is. The stylist's slot is also listed twice, with a blank
    // name and then a real one.
    const QUuid id = addSheet(
        {{"status", "active"}, {"recipient_count", 4}, {"delivered_count", 3}, {"behind_count", 0}, {"revision", 2},
         {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}, {"name", " Ana Saved "}},
                                      QJsonObject{{"key", "stylist"}, {"slot", 1}, {"name", "   "}},
                                      QJsonObject{{"key", "stylist"}, {"slot", 1}, {"name", "Second"}}}}});
    // Each field here shows up in Ana's slot: the override stands in for the empty phone, the
    // member id gives the "Orvo ID" mark, and the two flags give "BEHIND" and "Not on set".
    const QUuid ana = addCrew(id, {{"full_name", "Ana Other"}, {"phone", ""}, {"phone_override", "0602"},
                                   {"email", "ana@example.test"}, {"on_set", false}, {"is_behind", true},
                                   {"member_id", "3f1c2b4a-1111-4c1b-9e3a-0c5f7d2a9b61"}});
    // A custom role takes its heading from the role label, and the null token leaves this row
    // without a personal link.
    const QUuid driver = addCrew(id, {{"role_key", "custom"}, {"role_label", "Driver"}, {"full_name", "Leo"},
                                      {"token", QJsonValue()}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 2; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    CallSheetDeliveryPane &pane = *detail().deliveryPane();

    // These rows repeat the sheet's stored counts and do not count the crew. A zero for those
    // behind reads "None".
    EXPECT_EQ(pane.deliveryRows(), (QStringList{"On the sheet: 4", "Emailed: 3", "Behind: None", "Revision: 2"}));
    EXPECT_FALSE(pane.liveLink()) << "the master copy shows nobody's link";
    // The summary counts the saved team's open roles as stored, the doubled one twice.
    EXPECT_EQ(pane.summaryText(), QStringLiteral("2 filled \u00b7 2 open"));
    const QList<QStringList> teamSlots = pane.slotTexts();
    ASSERT_EQ(teamSlots.size(), 3) << "a slot of the team is listed once; the driver's own slot comes last";
    // The name saved with the team, trimmed, wins over the "Ana Other" on the crew row.
    EXPECT_EQ(teamSlots.at(0), (QStringList{"PHOTOGRAPHER", "Orvo ID", "BEHIND", "Ana Saved", "0602", "ana@example.test",
                                        "Not on set", "[ EDIT ]", "[ REMOVE ]", "[ COPY LINK ]", "[ OPEN ]"}));
    // The first of the doubled entries stands for the slot and its name is blank, so the "Second"
    // of the other entry does not appear.
    EXPECT_EQ(teamSlots.at(1), (QStringList{"STYLIST", "[ ADD PERSON ]"}));
    // Without a token the copy and open buttons are left out altogether, not just disabled.
    EXPECT_EQ(teamSlots.at(2), (QStringList{"DRIVER", "Leo", "[ EDIT ]", "[ REMOVE ]"}));

    // Viewed as Ana: her own link, under her name.
    detail().setViewerId(ana);
    const CallSheetRecipientRead anaRow = *detail().viewer();
    ASSERT_TRUE(pane.liveLink());
    EXPECT_TRUE(pane.liveLink()->toString().endsWith(QStringLiteral("/verify/") + *anaRow.token));
    detail().setViewerId(driver);
    EXPECT_FALSE(pane.liveLink()) << "a row without a token has no link";

    // A removal asks first; keeping leaves the row, removing takes it off the sheet.
    pane.slotButton(2, QStringLiteral("[ REMOVE ]"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane.slotTexts().at(2).contains(QStringLiteral("Remove Leo from the sheet?")));
    pane.slotButton(2, QStringLiteral("[ KEEP ]"))->click();
    EXPECT_TRUE(pane.slotTexts().at(2).contains(QStringLiteral("[ EDIT ]")));
    // The button that asks and the button that confirms share one caption, so the same lookup is
    // made twice: the first click opens the question, the second answers it.
    pane.slotButton(2, QStringLiteral("[ REMOVE ]"))->click();
    pane.slotButton(2, QStringLiteral("[ REMOVE ]"))->click();
    // Both conditions matter: the row has left the store and the write is over before the pane is
    // read.
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 1 && !store->savingCrew; }, kBackendFinishes));
    // The driver was not part of the saved team, so his slot goes with him. The photographer's and
    // stylist's slots remain.
    EXPECT_EQ(pane.slotTexts().size(), 2);

    // Adding opens the crew draft on the open slot.
    pane.slotButton(1, QStringLiteral("[ ADD PERSON ]"))->click();
    EXPECT_TRUE(store->showCrewAdd);
    EXPECT_EQ(store->crewDraft.roleKey, QStringLiteral("stylist"));
}

// The pane changes in place: another copy viewed, a crew row changed or a
// person more on the sheet each show what the store holds now, and the rows'
// buttons act on the row they show.
TEST_F(CallSheetViewsTest, TheDeliveryPaneFollowsEachChangeInPlace)
{
    const QUuid id = addSheet({{"status", "active"},
                               {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                            QJsonObject{{"key", "stylist"}, {"slot", 1}},
                                                            QJsonObject{{"key", "hair"}, {"slot", 1}}}}});
    const QUuid ana = addCrew(id, {{"role_key", "photographer"}, {"full_name", "Ana"}});
    addCrew(id, {{"role_key", "stylist"}, {"full_name", "Leo"}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 2; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    CallSheetDeliveryPane &pane = *detail().deliveryPane();
    // The slots of the master copy are kept to compare with later states, so a change meant for
    // one row can be shown to leave the others alone.
    const QList<QStringList> master = pane.slotTexts();
    ASSERT_EQ(master.size(), 3);
    EXPECT_EQ(master.at(2), (QStringList{"HAIR STYLIST", "[ ADD PERSON ]"}));
    EXPECT_EQ(pane.summaryText(), QStringLiteral("2 filled \u00b7 1 open"));
    // A copy of the sheet is handed back to the pane below, so the sheet stays the same while the
    // store's crew changes.
    const CallSheetRead sheet = *store->sheetWithId(id);
    // The summary line as a label of its own would be, at any width.
    const auto summaryFits = [&] {
        for (const QLabel *label : pane.findChildren<QLabel *>()) {
            // A replaced piece is hidden until it goes.
            if (label->text() != pane.summaryText() || label->isHidden())
                continue;
            QLabel plain(label->text());
            plain.setFont(label->font());
            plain.setWordWrap(true);
            for (const int width : {40, 90, 400})
                EXPECT_EQ(label->heightForWidth(width), plain.heightForWidth(width)) << width;
            return true;
        }
        // No visible label with the summary's text is a failure too, so the check cannot pass by
        // comparing nothing.
        return false;
    };
    EXPECT_TRUE(summaryFits());

    detail().setViewerId(ana);
    ASSERT_TRUE(pane.liveLink());
    EXPECT_EQ(pane.slotTexts(), master) << "a member's copy shows the same team";
    pane.slotButton(0, QStringLiteral("[ EDIT ]"))->click();
    EXPECT_TRUE(store->showCrewEdit);
    EXPECT_EQ(store->editingCrewId, std::optional<QUuid>(ana));

    // A crew row changed: its slot shows the new name; the other is as it was.
    QList<CallSheetRecipientRead> crew = store->crew;
    // The list is changed in a copy and put back whole. No signal is sent: setSheet receives no
    // crew, so the call below makes the pane read it from the store.
    crew[1].fullName = QStringLiteral("Leo Marchetti, second unit stylist and assistant to the lead stylist");
    store->crew = crew;
    pane.setSheet(sheet, std::nullopt);
    EXPECT_FALSE(pane.liveLink());
    EXPECT_EQ(pane.slotTexts().at(0), master.at(0));
    EXPECT_TRUE(pane.slotTexts().at(1).contains(*crew[1].fullName)) << pane.slotTexts().at(1).join(u'|').toStdString();
    // Contains on a string list compares whole entries, so this looks for the old name standing
    // alone. The new name starts with "Leo" and does not trip it.
    EXPECT_FALSE(pane.slotTexts().at(1).contains(QStringLiteral("Leo")));

    // The open slot filled: it shows its person, and the summary's shorter
    // text is measured anew.
    CallSheetRecipientRead third = crew[1];
    // The third person is a copy of the second, so a fresh id is needed to make it a row of its
    // own.
    third.id = QUuid::createUuid();
    third.roleKey = QStringLiteral("hair");
    third.fullName = QStringLiteral("Mina");
    crew.append(third);
    store->crew = crew;
    pane.setSheet(sheet, std::nullopt);
    ASSERT_EQ(pane.slotTexts().size(), 3);
    // Only heading and name are compared, as whatever follows comes from the row that was copied.
    EXPECT_EQ(pane.slotTexts().at(2).mid(0, 2), (QStringList{"HAIR STYLIST", "Mina"}));
    // With no slot open the second half of the summary is dropped, not written as "0 open".
    EXPECT_EQ(pane.summaryText(), QStringLiteral("3 filled"));
    EXPECT_TRUE(summaryFits());
}

// A sheet with no roles and nobody on it says how its team comes about.
TEST_F(CallSheetViewsTest, AnEmptyTeamSaysWhereItIsMade)
{
    const QUuid id = addSheet({{"status", "draft"}});
    reload();
    makeColumn();
    store->select(id);
    // There is no crew to wait for, so the end of loading is the sign that the empty team is
    // final.
    ASSERT_TRUE(waitUntil([&] { return !store->loading; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    QStringList texts;
    for (const QLabel *label : detail().deliveryPane()->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Add the team when you edit the sheet. Empty slots stay here and do not print.")))
        << texts.join(u'|').toStdString();
}

TEST_F(CallSheetViewsTest, ReadOnlyKeepsTheLinksAndTurnsTheCrewWritesOff)
{
    const QUuid id = addSheet({{"status", "active"},
                               {"enabled_roles", QJsonArray{QJsonObject{{"key", "stylist"}, {"slot", 1}}}}});
    addCrew(id, {{"full_name", "Ana"}});
    reload();
    // The argument makes the column read-only, which the disabled crew buttons below confirm.
    makeColumn(true);
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 1; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    CallSheetDeliveryPane &pane = *detail().deliveryPane();
    // The saved team's open stylist slot first, then Ana's own.
    const auto enabled = [&](int slot, const char *text) {
        QAbstractButton *button = pane.slotButton(slot, QString::fromUtf8(text));
        // A missing button also returns false, which would satisfy the checks for a disabled one.
        // This expectation makes its absence fail by itself.
        EXPECT_TRUE(button) << text;
        return button && button->isEnabled();
    };
    EXPECT_FALSE(enabled(0, "[ ADD PERSON ]"));
    EXPECT_FALSE(enabled(1, "[ EDIT ]"));
    EXPECT_FALSE(enabled(1, "[ REMOVE ]"));
    EXPECT_TRUE(enabled(1, "[ COPY LINK ]"));
    EXPECT_TRUE(enabled(1, "[ OPEN ]"));

    // A cancelled sheet offers no crew button at all; an unnamed open slot is "Unfilled".
    documents->callSheets.first().insert("status", "cancelled");
    publish();
    reload(); // the Current segment no longer lists it: the selection goes
    EXPECT_TRUE(column->showsPlaceholder());
    // The segment has to change before the selection, since the current one no longer lists the
    // sheet.
    store->segment = CallSheetsSegment::cancelled;
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 1; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    // The copy and open buttons are gone too, although both worked while the sheet was active and
    // read-only.
    EXPECT_EQ(pane.slotTexts(), (QList<QStringList>{{"STYLIST", "Unfilled"}, {"PHOTOGRAPHER", "Ana"}}));
}

// Another sheet opened shows its own team, and every row's buttons act on
// the crew row it shows now, in either direction.
TEST_F(CallSheetViewsTest, AnotherSheetsTeamActsOnItsOwnCrew)
{
    // Both sheets have the same team, so their slots look alike and only the person in the first
    // one tells them apart.
    const QJsonObject team{{"status", "active"},
                           {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                        QJsonObject{{"key", "stylist"}, {"slot", 1}}}}};
    const QUuid first = addSheet(team);
    const QUuid second = addSheet(team);
    const QUuid ana = addCrew(first, {{"role_key", "photographer"}, {"full_name", "Ana"}, {"email", "ana@example.test"}});
    const QUuid leo = addCrew(second, {{"role_key", "photographer"}, {"full_name", "Leo"}, {"email", "leo@example.test"}});
    reload();
    makeColumn();
    const auto open = [&](const QUuid &id, const QUuid &crewId) {
        // Waiting for one crew row would not be enough: the previous sheet also had one, so the
        // wait could end on the old crew. The row's id settles it.
        store->select(id);
        EXPECT_TRUE(waitUntil([&] { return store->crew.size() == 1 && store->crew.first().id == crewId; },
                              kBackendFinishes));
        detail().setPane(CallSheetDetailView::Pane::delivery);
        QCoreApplication::processEvents();
        return detail().deliveryPane();
    };
    struct Turn
    {
        QUuid sheet;
        QUuid crew;
        QString name;
        QString email;
    };
    // First, second, then first again, so rows refilled for another sheet are also tested on the
    // way back.
    for (const Turn &turn : {Turn{first, ana, "Ana", "ana@example.test"}, Turn{second, leo, "Leo", "leo@example.test"},
                             Turn{first, ana, "Ana", "ana@example.test"}}) {
        SCOPED_TRACE(turn.name.toStdString());
        CallSheetDeliveryPane *pane = open(turn.sheet, turn.crew);
        ASSERT_TRUE(pane);
        ASSERT_EQ(pane->slotTexts().size(), 2);
        EXPECT_EQ(pane->slotTexts().at(0), (QStringList{"PHOTOGRAPHER", turn.name, turn.email, "[ EDIT ]", "[ REMOVE ]",
                                                        "[ COPY LINK ]", "[ OPEN ]"}));
        EXPECT_EQ(pane->slotTexts().at(1), (QStringList{"STYLIST", "[ ADD PERSON ]"}));
        const CallSheetRecipientRead shown = store->crew.first();
        ASSERT_TRUE(callSheetPersonalLink(shown));
        pane->slotButton(0, QStringLiteral("[ COPY LINK ]"))->click();
        // The clipboard must hold the fully encoded form of the link of the person shown now, not
        // of the one shown in the turn before.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), callSheetPersonalLink(shown)->toString(QUrl::FullyEncoded));
        pane->slotButton(0, QStringLiteral("[ EDIT ]"))->click();
        EXPECT_TRUE(store->showCrewEdit);
        EXPECT_EQ(store->editingCrewId, std::optional<QUuid>(turn.crew));
        // Cleared by hand so that the next turn's check depends on a new click and not on this
        // one.
        store->showCrewEdit = false;
        // The removal asks about the person shown, and keeping leaves the row as it was.
        pane->slotButton(0, QStringLiteral("[ REMOVE ]"))->click();
        EXPECT_TRUE(pane->slotTexts().at(0).contains(QStringLiteral("Remove %1 from the sheet?").arg(turn.name)));
        // Keeping also brings back the ordinary buttons, which the next turn expects to find in
        // this slot.
        pane->slotButton(0, QStringLiteral("[ KEEP ]"))->click();
        EXPECT_TRUE(pane->slotTexts().at(0).contains(QStringLiteral("[ EDIT ]")));
        pane->slotButton(1, QStringLiteral("[ ADD PERSON ]"))->click();
        EXPECT_TRUE(store->showCrewAdd);
        EXPECT_EQ(store->crewDraft.roleKey, QStringLiteral("stylist"));
        // Reset for the same reason as the edit flag: left set, it would let the next turn pass
        // without its click.
        store->showCrewAdd = false;
    }
}

} // namespace
} // namespace orvo::test
