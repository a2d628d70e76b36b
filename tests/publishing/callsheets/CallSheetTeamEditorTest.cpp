// The representation lookups against the stand-in, and the team editor's
// menu, cards, drops, name field and details.
#include "publishing/callsheets/CallSheetTeamFixture.h"

#include <QSignalSpy>

#include <algorithm>

namespace orvo::test {
namespace {

// Covers how one run is split: 85 distinct contacts go out as 40 + 40 + 5, so both the full
// batches and the short remainder are seen. The second half checks that a run depends on the set
// of contacts, not on row order or other fields.
TEST_F(CallSheetTeamStandInTest, LookupsAskFortyAtATimeInIdOrderEachContactOnce)
{
    QList<QUuid> contacts;
    for (int i = 0; i < 85; ++i)
        contacts.append(addContact(QStringLiteral("Person %1").arg(i)));
    QList<CallSheetTeamRow> team = teamWith(contacts);
    // A second row for a contact already on the team gives 86 rows but still 85 ids. Asked twice,
    // that contact would make the last batch 6 instead of 5.
    team.append(teamWith({contacts.first()}));
    auto looked = lookups();
    looked->follow(team);
    ASSERT_TRUE(waitUntil([&] { return looked->options().size() == 85; }, kStandInFinishes));
    const QList<QStringList> calls = lookupCalls();
    // Asserted rather than expected because the next lines index calls 0 to 2, which would read
    // past the list if fewer had been made.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.at(0).size(), 40);
    EXPECT_EQ(calls.at(1).size(), 40);
    EXPECT_EQ(calls.at(2).size(), 5);
    QStringList expected;
    for (const QUuid &id : callSheetTeamContactIds(team))
        expected.append(uuidText(id).toLower());
    // Joining the three calls checks the order inside each batch and across the batch borders at
    // once.
    EXPECT_EQ(calls.at(0) + calls.at(1) + calls.at(2), expected) << "ascending upper-case order, sent in lower case";
    EXPECT_TRUE(looked->failed().isEmpty());

    // Reordering or a field edit starts no run.
    std::reverse(team.begin(), team.end());
    team[0].email = QStringLiteral("x@example.test");
    looked->follow(team);
    // Read straight after follow() with no event loop turn between, so a run begun by follow()
    // would still show as running here.
    EXPECT_FALSE(looked->isRunning()) << "the same contacts start no run, so nothing can be asked";
    EXPECT_EQ(lookupCalls().size(), 3);
}

// 81 known contacts and one unknown make 82 ids, so the batches are 40, 40 and 2. Failing the
// middle one shows that its neighbours keep their answers, and that an id missing from a
// successful answer is marked failed as well.
TEST_F(CallSheetTeamStandInTest, FailedBatchesAndMissingContactsAreMarkedAndRetriedAlone)
{
    QList<QUuid> contacts;
    for (int i = 0; i < 81; ++i)
        contacts.append(addContact(QStringLiteral("Person %1").arg(i)));
    // Another workspace's contact: the answer leaves it out. Last in id order.
    const QUuid unknown = QUuid::fromString(QStringLiteral("ffffffff-0000-4000-8000-000000000001"));
    directory->legacy.append(QJsonObject{{"id", uuidText(unknown).toLower()},
                                         {"tenant_id", uuidText(QUuid::createUuid()).toLower()},
                                         {"display_name", "Elsewhere"}});
    contacts.append(unknown);
    const QList<QUuid> ordered = callSheetTeamContactIds(teamWith(contacts));
    // Index 40 is the first id of the second batch. It is lower-cased because that is how ids
    // appear in the request body the fault matches on.
    const QString secondBatchFirst = uuidText(ordered.at(40)).toLower();
    localbackend::RequestMatch second = StandIn::rpcMatch(QStringLiteral("orvo_tovel_sheet_agent_choices"));
    second.where = [secondBatchFirst](const localbackend::HttpRequest &request) {
        return request.body.contains(secondBatchFirst.toUtf8());
    };
    // Persistent, so the fault answers every matching request until it is removed. The reload's
    // first batch starts with this same id, so the fault has to go before reload() or that batch
    // would fail again.
    const quint64 fault = standIn.addFault(second, localbackend::Fault::status(500).persistent());
    auto looked = lookups();
    looked->follow(teamWith(contacts));
    ASSERT_TRUE(waitUntil([&] { return lookupCalls().size() == 3 && !looked->isRunning(); }, kStandInFinishes));
    // 40 from the first batch plus the one known contact in the third; the unknown contact, last
    // in order, is the other half of that batch.
    EXPECT_EQ(looked->options().size(), 40 + 1);
    // The expected set below takes ids 40 to 79 as the failed batch and adds the unknown one
    // separately, which is right as long as the unknown id sorts last.
    ASSERT_EQ(ordered.last(), unknown);
    QSet<QUuid> failed(ordered.cbegin() + 40, ordered.cbegin() + 80);
    failed.insert(unknown);
    EXPECT_EQ(looked->failed(), failed) << "the failed batch and the contact the answer left out";

    // A reload asks only for what has no record; a later answer clears the marks.
    standIn.removeFault(fault);
    looked->reload();
    // 41 contacts have no record, the failed 40 plus the unknown one, so the reload makes two
    // calls on top of the first three: one of 40, one of 1.
    ASSERT_TRUE(waitUntil([&] { return lookupCalls().size() == 5 && !looked->isRunning(); }, kStandInFinishes));
    EXPECT_EQ(lookupCalls().at(3).size(), 40);
    EXPECT_EQ(lookupCalls().at(4), QStringList{uuidText(unknown).toLower()});
    EXPECT_EQ(looked->failed(), QSet<QUuid>{unknown});
    EXPECT_EQ(looked->options().size(), 81);
}

TEST_F(CallSheetTeamStandInTest, AReplacedRunWritesNothingAndAnEmptyTeamAsksNothing)
{
    auto looked = lookups();
    looked->follow({});
    ASSERT_TRUE(waitUntil([&] { return !looked->isRunning(); }, kStandInFinishes));
    EXPECT_TRUE(lookupCalls().isEmpty());

    const QUuid first = addContact(QStringLiteral("Ines"));
    const QUuid second = addContact(QStringLiteral("Yara"));
    standIn.suspendNext(QStringLiteral("orvo_tovel_sheet_agent_choices"));
    looked->follow(teamWith({first}));
    ASSERT_TRUE(standIn.waitForSuspended());
    // The id is taken while the request is still held, since the test later waits for this
    // particular request to be answered.
    const quint64 slow = standIn.suspendedRequests().first().id;
    looked->follow(teamWith({first, second}));
    ASSERT_TRUE(waitUntil([&] { return looked->options().size() == 2 && !looked->isRunning(); }, kStandInFinishes));
    // The spy starts after the second run has finished, so that run's own signals are not counted
    // and any signal from here on would come from the late answer.
    QSignalSpy changed(looked.get(), &CallSheetAgentLookups::changed);
    standIn.releaseSuspended();
    ASSERT_TRUE(standIn.waitForAnswered(slow));
    {
        // A later answer over the same client comes back after the replaced run's.
        auto later = lookups();
        later->follow(teamWith({second}));
        ASSERT_TRUE(waitUntil([&] { return !later->isRunning(); }, kStandInFinishes));
    }
    EXPECT_EQ(changed.count(), 0) << "the replaced run writes nothing";
    // Call 0 is the held request and call 1 the new run. The first contact had no answer yet when
    // the new run began, so it is asked for again together with the second.
    EXPECT_EQ(lookupCalls().at(1).size(), 2) << "the new run asks for both";
    EXPECT_EQ(looked->options().size(), 2);
    EXPECT_TRUE(looked->failed().isEmpty());

    // The last row of a contact goes: its record goes with the next run.
    looked->follow(teamWith({second}));
    ASSERT_TRUE(waitUntil([&] { return !looked->isRunning(); }, kStandInFinishes));
    EXPECT_FALSE(looked->record(first));
    EXPECT_TRUE(looked->record(second));
    // Back in the foreground: everyone is asked again.
    const qsizetype before = lookupCalls().size();
    // The remaining contact already has a record, yet one more call is expected. This is where
    // becameActive() differs from reload(), which asks just for contacts without a record.
    looked->becameActive();
    ASSERT_TRUE(waitUntil([&] { return lookupCalls().size() == before + 1 && !looked->isRunning(); }, kStandInFinishes));
    EXPECT_TRUE(looked->record(second));
}

// The first part reads the menu against a team that has a talent and a photo assistant: the talent
// entry goes while the photo assistant entry stays. The rest follows a custom row from unsettled,
// where its role and department are asked for, to settled, where it shows a name field like other
// cards.
TEST_F(CallSheetTeamWidgetTest, TheMenuOffersWhatTheTeamLacks)
{
    CallSheetTeamEditor &team = open({teamRow("talent", 1), teamRow("photo_assistant", 1)});
    const QStringList entries = team.menuEntries();
    EXPECT_FALSE(entries.contains(QStringLiteral("Talent/Talent")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Talent/Talent agent")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Talent/Casting director")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Photo/Photo assistant")));
    EXPECT_EQ(entries.last(), QStringLiteral("Custom"));
    EXPECT_FALSE(entries.filter(QStringLiteral("Other/")).size());
    // The chip opens the menu at its own left edge.
    team.addButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return team.addMenu()->isVisible(); }));
    // A menu is a window of its own, so its geometry is in screen coordinates and the button's
    // corner has to be mapped to the screen before the two can be compared.
    EXPECT_EQ(team.addMenu()->geometry().left(), team.addButton()->mapToGlobal(QPoint(0, 0)).x());
    team.addMenu()->actions().last()->trigger();
    // Triggering an action from code does not close the menu as a click would, so it is hidden by
    // hand.
    team.addMenu()->hide();
    EXPECT_EQ(store->draft.team.last().key, QStringLiteral("custom")) << "\"Custom\" from the menu adds a custom row";
    // Takes the menu's custom row away again, so the count below is the two opening rows plus the
    // one added directly.
    team.removeMember(store->draft.team.last().id);

    team.addMember(QStringLiteral("custom"));
    ASSERT_EQ(team.cards().size(), 3);
    CallSheetTeamCard *custom = team.cards().last();
    // isVisibleTo() asks whether the field would show if the card did, so the result does not
    // depend on the card having been painted yet.
    EXPECT_TRUE(custom->roleNameField()->isVisibleTo(custom));
    EXPECT_EQ(custom->departmentPicker()->currentText(), QStringLiteral("Team"));
    EXPECT_FALSE(custom->nameField()->isVisibleTo(custom));
    EXPECT_FALSE(custom->detailsButton()->isVisibleTo(custom));
    // Return with "Team" leaves it unsettled; choosing a department settles it.
    custom->roleNameField()->setFocus();
    // The spaces around the word are deliberate: the label and tooltip checked below must come out
    // as "RUNNER" and "Remove Runner", without them.
    QTest::keyClicks(custom->roleNameField(), QStringLiteral("  Runner "));
    QTest::keyClick(custom->roleNameField(), Qt::Key_Return);
    EXPECT_FALSE(store->draft.team.last().customRoleLocked);
    custom->departmentPicker()->setCurrentIndex(custom->departmentPicker()->findText(QStringLiteral("Production")));
    // setCurrentIndex() from code does not emit activated(), which Qt keeps for a choice made by
    // the user, so the signal is emitted by hand to stand for that choice.
    emit custom->departmentPicker()->activated(custom->departmentPicker()->currentIndex());
    EXPECT_TRUE(store->draft.team.last().customRoleLocked);
    EXPECT_TRUE(custom->nameField()->isVisibleTo(custom));
    EXPECT_EQ(custom->roleLabel()->text(), QStringLiteral("RUNNER"));
    EXPECT_EQ(custom->removeButton()->toolTip(), plainToolTip(QStringLiteral("Remove Runner")));
    EXPECT_EQ(team.cards().at(1)->roleLabel()->text(), QStringLiteral("PHOTO ASSISTANT 1"));
}

// However the team is reordered, grown or shortened, the cards stand in
// the draft's order from top to bottom, an agent's "Represents" line right
// under its card.
TEST_F(CallSheetTeamWidgetTest, TheCardsStandInTheDraftsOrderAfterEveryChange)
{
    QList<CallSheetTeamRow> rows{teamRow("talent", 1, "Xan"), teamRow("hair", 1, "Cleo"), teamRow("custom", 1, "A"),
                                 teamRow("custom", 2, "B"), teamRow("custom", 3, "C"), teamRow("talent_agent", 1, "Ada")};
    const QUuid xan = QUuid::createUuid();
    // The agent's represented person carries the same contact id as the talent row, which ties the
    // "Represents" line to someone on the team.
    rows[0].contactId = xan;
    rows[5].representedPeople = QList<CallSheetRepresentedPerson>{{xan, "Xan", {}}};
    const QUuid agent = rows[5].id;
    CallSheetTeamEditor &team = open(rows);
    // A precondition for the label search below: with an empty text, any visible blank label
    // placed directly on the editor would match.
    ASSERT_FALSE(team.representsText(agent).isEmpty());
    // Walks the draft from top to bottom and carries the lowest edge reached so far in "below";
    // each card, and the agent's line, must start beneath it. A missing card fails too.
    const auto shownInOrder = [&] {
        QApplication::processEvents(); // a new card shows once the loop turns
        // Applies any pending layout now, so that the positions read below belong to the current
        // order and not to the one before the change.
        team.layout()->activate();
        // Starts at -1 so that a first card at y 0 passes the "<= below" test.
        int below = -1;
        for (const CallSheetTeamRow &shown : std::as_const(store->draft.team)) {
            const CallSheetTeamCard *card = team.card(shown.id);
            if (!card || card->mapTo(&team, QPoint()).y() <= below)
                return false;
            // This is the first pixel past the card. A card at y 0 with height 50 gives 50, so a
            // next card at 50 fails and one at 51 passes: cards need a gap between them.
            below = card->mapTo(&team, QPoint(0, card->height())).y();
            if (shown.id != agent)
                continue;
            const QList<QLabel *> labels = team.findChildren<QLabel *>();
            const auto line = std::find_if(labels.cbegin(), labels.cend(), [&](const QLabel *label) {
                // findChildren() also returns labels nested inside the cards; the parent check
                // leaves just those placed directly on the editor.
                return label->isVisibleTo(&team) && label->parentWidget() == &team
                    && label->text() == team.representsText(agent);
            });
            if (line == labels.cend() || (*line)->y() < below)
                return false;
            // bottom() is the last pixel row inside the line. A line at y 50 with height 20 gives
            // 69, so the next card may start at 70.
            below = (*line)->geometry().bottom();
        }
        return true;
    };
    ASSERT_TRUE(shownInOrder());
    const auto moveRow = [&](int from, int to, bool before) {
        const QUuid target = row(to).id;
        return team.dropMember(callSheetTeamDragPayload(row(from).id), target, before);
    };
    struct Step {
        const char *name;
        std::function<void()> change;
    };
    // The steps build on each other. Writing X, H, A, B, C for the first five rows and G for the
    // agent, the drops lead from XHABCG to HABCGX, XHABCG, XHCABG, XCABHG and GXCABH; then a row
    // is added, and the third one removed.
    const Step steps[] = {
        {"the first to the end", [&] { moveRow(0, 5, false); }},
        {"the last to the start", [&] { moveRow(5, 0, true); }},
        {"one up past two", [&] { moveRow(4, 2, true); }},
        {"one down past three", [&] { moveRow(1, 4, false); }},
        {"the agent before its talent", [&] {
             // The agent is found by id because the earlier drops move rows around it; after the
             // first step, for example, it stands at index 4 instead of 5.
             moveRow(int(std::find_if(store->draft.team.cbegin(), store->draft.team.cend(),
                                   [&](const CallSheetTeamRow &r) { return r.id == agent; })
                      - store->draft.team.cbegin()),
                  0, true);
         }},
        {"one added", [&] { team.addMember(QStringLiteral("custom")); }},
        {"one removed", [&] { team.removeMember(row(2).id); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_TRUE(shownInOrder());
        // shownInOrder() visits just the cards of rows in the draft, so a card left behind by a
        // removed row shows up here and not there.
        EXPECT_EQ(team.cards().size(), store->draft.team.size());
    }
}

// Goes through the marker's ownership, a drop on the exact middle line, refused drops, the drag
// picture and removal. Three rows named A, B and C let the resulting order be read as a string.
TEST_F(CallSheetTeamWidgetTest, CardsTakeDropsByTheMeasuredHalfAndKeepOneMarker)
{
    CallSheetTeamEditor &team = open({teamRow("custom", 1, "A"), teamRow("custom", 2, "B"), teamRow("custom", 3, "C")});
    const QList<CallSheetTeamCard *> cards = team.cards();
    const QString payloadA = callSheetTeamDragPayload(row(0).id);

    team.insertMarkerChanged(CallSheetTeamInsert{row(1).id, true}, row(1).id);
    EXPECT_TRUE(cards.at(1)->isInsertTarget());
    team.insertMarkerChanged(std::nullopt, row(2).id);
    EXPECT_TRUE(team.insert()) << "a card that does not hold the marker cannot clear it";
    // The marker passes from the second card to the third without the second one clearing it
    // first, so the editor itself has to keep a single target.
    team.insertMarkerChanged(CallSheetTeamInsert{row(2).id, true}, row(2).id);
    EXPECT_FALSE(cards.at(1)->isInsertTarget());
    EXPECT_TRUE(cards.at(2)->isInsertTarget());

    // On the middle line counts as after.
    const qreal middle = cards.at(2)->height() * 0.5;
    EXPECT_TRUE(cards.at(2)->dropsBefore(middle - 1));
    EXPECT_FALSE(cards.at(2)->dropsBefore(middle));
    // A is dropped on C's middle line, which counts as after C, so ABC becomes BCA.
    EXPECT_TRUE(cards.at(2)->acceptDrop({payloadA}, middle));
    QString order;
    for (const CallSheetTeamRow &shown : store->draft.team)
        order += shown.name;
    EXPECT_EQ(order, QStringLiteral("BCA"));
    EXPECT_FALSE(team.insert()) << "every drop clears the marker";
    EXPECT_EQ(team.cards().last()->rowId(), row(2).id) << "the cards follow the draft's order";

    // The marker is set again so that the refused drop that follows has something to clear.
    team.insertMarkerChanged(CallSheetTeamInsert{row(0).id, true}, row(0).id);
    EXPECT_FALSE(team.cards().first()->acceptDrop({}, 1)) << "no text: refused";
    EXPECT_FALSE(team.insert());
    EXPECT_FALSE(team.cards().first()->acceptDrop({QStringLiteral("from another app")}, 1));
    const QPixmap preview = team.cards().at(1)->dragPreview();
    ASSERT_FALSE(preview.isNull());
    // The 340-point plate, its shadow falling below it: more of it under the
    // plate's bottom edge than over its top.
    const int margin = CallSheetTeamCard::dragPreviewMargin();
    // On a high-density screen the pixmap has more pixels than points. Scaling to the
    // device-independent size makes one pixel one point, so the margin can be used directly as a
    // pixel offset.
    const QImage picture = preview.toImage().scaled((preview.deviceIndependentSize()).toSize());
    EXPECT_EQ(picture.width(), 340 + 2 * margin);
    const int across = picture.width() / 2;
    // With the margin equal on both sides, this pixel lies four rows below the plate's last row
    // while the other lies three above its first. A centred shadow would be no stronger here, so
    // the comparison needs a real downward offset.
    const int below = qAlpha(picture.pixel(across, picture.height() - margin + 3));
    const int above = qAlpha(picture.pixel(across, margin - 3));
    EXPECT_GT(below, 0) << "a shadow under the plate";
    EXPECT_GT(below, above) << "the shadow falls downwards";
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "clear beyond the blur";

    team.cards().first()->removeButton()->click();
    EXPECT_EQ(store->draft.team.size(), 2) << "removed without asking";
}

// Takes one name field from typing through a search to a picked contact and back to free text. It
// also checks which row values a pick fills, which it leaves, and which go again when the link is
// broken.
TEST_F(CallSheetTeamWidgetTest, TheNameFieldSearchesAfterAPauseAndLinksOnlyAPickedContact)
{
    const QUuid ines = addContact(QStringLiteral("Ines Duval"), {{"primary_email", " ines@example.test "},
                                                                  {"organization", "Studio North"},
                                                                  {"phone", "0601"}});
    addContact(QStringLiteral("Inez Marr"));
    CallSheetTeamEditor &team = open({teamRow("talent", 1), teamRow("talent", 2)});
    // Set before the pick and different from the contact's 0601, so a phone overwritten by the
    // contact would show.
    row(0).phone = QStringLiteral("0700");
    CallSheetTeamNameField *name = team.cards().first()->nameField();
    const auto searches = [this] { return standIn.callsOf(QStringLiteral("orvo_tovel_list_legacy_contacts")).size(); };

    name->edit()->setFocus();
    QTest::keyClicks(name->edit(), QStringLiteral("I"));
    // The other row's name searches after the same pause, begun later: a
    // search the one character started would have reached the stand-in first.
    CallSheetTeamNameField *other = team.cards().at(1)->nameField();
    QTest::keyClicks(other->edit(), QStringLiteral("Zq"));
    const auto otherAsked = [&] {
        const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(QStringLiteral("orvo_tovel_list_legacy_contacts"));
        return std::any_of(sent.cbegin(), sent.cend(), [](const auto &r) { return r.body.contains("Zq"); });
    };
    // Waits until the other field's search has also come back, so the count is read with no search
    // of that field under way.
    ASSERT_TRUE(waitUntil([&] { return otherAsked() && !other->searching(); }, kStandInFinishes));
    ASSERT_EQ(searches(), 1) << "one character searches nothing";
    QTest::keyClicks(name->edit(), QStringLiteral("ne"));
    ASSERT_TRUE(waitUntil([&] { return name->matchButtons().size() == 2; }, kStandInFinishes));
    // One search for "Zq" and one for "Ine". Had "n" and "e" each started their own, the total
    // would be 3.
    EXPECT_EQ(searches(), 2) << "the keystrokes inside the pause are one search";
    EXPECT_EQ(name->markText(), QString());
    EXPECT_FALSE(row(0).contactId) << "typing alone never links";

    // Put in place before the click, because picking the contact is what starts the reading of its
    // dietary record.
    documents->contactDietary.insert(uuidText(ines).toLower(),
                                     QJsonObject{{"out_contact_state", "recorded"},
                                                 {"out_contact_selections", QJsonArray{"vegan"}},
                                                 {"out_contact_note", "Oat milk"},
                                                 {"out_member_access", "omitted"},
                                                 {"out_source", "contact"}});
    QList<QPushButton *> matches = name->matchButtons();
    auto picked = std::find_if(matches.cbegin(), matches.cend(),
                               [](QPushButton *b) { return b->accessibleName() == QLatin1String("Ines Duval"); });
    // The iterator is dereferenced on the next line, so a missing match has to stop the test here.
    ASSERT_NE(picked, matches.cend());
    (*picked)->click();
    EXPECT_EQ(row(0).contactId, ines);
    EXPECT_EQ(row(0).name, QStringLiteral("Ines Duval"));
    EXPECT_EQ(row(0).email, QStringLiteral("ines@example.test")) << "a blank e-mail filled, trimmed";
    EXPECT_EQ(row(0).phone, QStringLiteral("0700")) << "a phone on the row stays";
    // No event loop turn lies between the click and this check, so the answer cannot have been
    // handled yet; the wait further down covers its arrival.
    EXPECT_FALSE(row(0).dietaryLoaded) << "pending until the contact's record is read";
    EXPECT_EQ(name->markText(), QStringLiteral("ON FILE"));
    EXPECT_TRUE(name->matchButtons().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return row(0).dietaryLoaded; }, kStandInFinishes));
    EXPECT_EQ(row(0).dietarySelections, QStringList{QStringLiteral("vegan")});
    EXPECT_TRUE(row(0).dietaryAdoptedFromContact);

    // One more character unlinks the person and resets what came with the contact.
    QTest::keyClicks(name->edit(), QStringLiteral("x"));
    EXPECT_FALSE(row(0).contactId);
    EXPECT_TRUE(row(0).dietarySelections.isEmpty());
    EXPECT_EQ(name->markText(), QString());
}

// Opens the details of a settled custom role and of a standard one, and checks what each shows as
// its row changes. It then separates edits that keep the contact link from those that break it,
// and fills the call location twice.
TEST_F(CallSheetTeamWidgetTest, DetailsFollowTheRowAndAnEmailEditUnlinks)
{
    CallSheetTeamRow custom = teamRow("custom", 1);
    custom.customLabel = QStringLiteral("Runner");
    custom.department = QStringLiteral("production");
    // The role is locked from the start because an unsettled custom card hides the details button
    // this test clicks.
    custom.customRoleLocked = true;
    CallSheetTeamEditor &team = open({custom, teamRow("photographer", 1)});
    team.cards().first()->detailsButton()->click();
    CallSheetTeamDetails *details = team.cards().first()->details();
    ASSERT_TRUE(details);
    EXPECT_EQ(team.cards().first()->detailsButton()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(details->departmentHeader()->isHidden());
    EXPECT_EQ(details->departmentLabel()->text(), QStringLiteral("Production"));
    EXPECT_TRUE(details->saveContact()->isHidden()) << "no name, no offer";
    QTest::keyClicks(team.cards().first()->nameField()->edit(), QStringLiteral("Sam"));
    EXPECT_FALSE(details->saveContact()->isHidden());

    team.cards().at(1)->detailsButton()->click();
    CallSheetTeamDetails *photo = team.cards().at(1)->details();
    EXPECT_TRUE(photo->departmentHeader()->isHidden()) << "only a custom role shows its department";
    row(1).name = QStringLiteral("Ines");
    row(1).contactId = QUuid::createUuid();
    // The row was changed directly in the draft, so the signal is emitted by hand to make the open
    // details read it again.
    emit store->changed();
    EXPECT_TRUE(photo->saveContact()->isHidden()) << "a Directory contact is filed already";
    QTest::keyClicks(photo->phoneField()->field(), QStringLiteral("06"));
    EXPECT_TRUE(row(1).contactId) << "the phone keeps the link";
    QTest::keyClicks(photo->emailField()->field(), QStringLiteral("i"));
    EXPECT_FALSE(row(1).contactId) << "another address is another person";
    EXPECT_EQ(row(1).email, QStringLiteral("i"));

    OrvoVerifiedAddress place;
    place.googlePlaceId = QStringLiteral("place-1");
    place.addressLine1 = QStringLiteral("12 Rue Daguerre");
    // Latitude is set and longitude is not, so the check below can tell that a missing coordinate
    // stays empty on the row.
    place.lat = 48.83;
    photo->applyCallLocation(place);
    // The row had no location name, so the first address line was taken as the name. The second
    // call then finds one present and leaves it.
    EXPECT_EQ(row(1).callLocationName, QStringLiteral("12 Rue Daguerre"));
    EXPECT_EQ(row(1).callLocationPlaceId, QStringLiteral("place-1"));
    EXPECT_FALSE(row(1).callLocationLng);
    place.addressLine1 = QStringLiteral("Elsewhere");
    photo->applyCallLocation(place);
    EXPECT_EQ(row(1).callLocationName, QStringLiteral("12 Rue Daguerre")) << "a name present stays";
}

} // namespace
} // namespace orvo::test
