// The call-sheet list and the detail's header, actions and status lines.
#include "publishing/callsheets/CallSheetViewsFixture.h"

#include "design/theme/OrvoTransition.h"

#include <algorithm>

namespace orvo::test {
namespace {

// Pure text test: the facts go through fromJson and callSheetRowTexts, with no store, list or
// widget, so a failure here lies in parsing or wording and not in the views.
TEST(CallSheetRowTextsTest, RowsSayUnitStateDayCrewAndNotes)
{
    // One case: facts is the JSON as a server row would carry it, and the other fields are the
    // texts and state expected from it. An empty notes list means that no note may appear at all.
    struct Row
    {
        const char *name;
        QJsonObject facts;
        QString kicker;
        CallSheetPublicState state;
        QString day;
        QString crew;
        QStringList notes;
    };
    const QJsonObject base{{"id", "0b7c6f1e-3c1d-4d5e-9a8b-7c6d5e4f3a21"}, {"tenant_id", "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"},
                           {"status", "active"}};
    // Lays the case's keys over a copy of base. QJsonObject::insert replaces an existing key, so a
    // case may override a base value as well as add one, and base itself stays unchanged for the
    // next case.
    const auto with = [&](const QJsonObject &facts) {
        QJsonObject row = base;
        for (auto it = facts.begin(); it != facts.end(); ++it)
            row.insert(it.key(), it.value());
        return row;
    };
    // The cases pin the fallbacks. A unit of blanks counts as no unit and gives "CALL SHEET",
    // while " Unit b " is trimmed and upper-cased. A missing day and one not in year-month-day
    // form both give a dash. A crew count of 0 or none reads "No crew yet". One person behind
    // takes the singular, three the plural. An unrecognised public_state on a sheet with status
    // active is treated as Active.
    const QList<Row> rows{
        {"blank unit", with({{"unit_label", "   "}, {"production_date", "2026-03-07"}, {"recipient_count", 0}}),
         "CALL SHEET", CallSheetPublicState::Active, "7 Mar 2026", "No crew yet", {}},
        {"unit trimmed", with({{"unit_label", " Unit b "}, {"recipient_count", 1}, {"behind_count", 1}}), "UNIT B",
         CallSheetPublicState::Active, QStringLiteral("\u2014"), "1 on the sheet", {"1 person is behind."}},
        {"malformed day", with({{"production_date", "07/03/2026"}, {"recipient_count", 12}, {"behind_count", 3}}),
         "CALL SHEET", CallSheetPublicState::Active, QStringLiteral("\u2014"), "12 on the sheet",
         {"3 people are behind."}},
        {"unknown state", with({{"public_state", "sideways"}}), "CALL SHEET", CallSheetPublicState::Active,
         QStringLiteral("\u2014"), "No crew yet", {}},
        {"past", with({{"public_state", "past"}}), "CALL SHEET", CallSheetPublicState::Past, QStringLiteral("\u2014"),
         "No crew yet", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const CallSheetRowTexts texts = callSheetRowTexts(CallSheetRead::fromJson(JsonReader(row.facts)));
        EXPECT_EQ(texts.kicker, row.kicker);
        EXPECT_EQ(texts.state, row.state);
        EXPECT_EQ(texts.day, row.day);
        EXPECT_EQ(texts.crew, row.crew);
        EXPECT_EQ(texts.notes, row.notes);
    }
}

TEST_F(CallSheetViewsTest, TheListShowsTheSegmentAndArrowsStepWithoutWrapping)
{
    // The three sheets expected under Current run from the latest day to the earliest, and the
    // draft is among them. The fourth, whose public_state is past, must stay out of the list
    // although its status is active.
    addSheet({{"status", "active"}, {"production_title", "Alder"}, {"production_date", "2030-05-16"}});
    addSheet({{"status", "draft"}, {"production_title", "Birch"}, {"production_date", "2030-05-15"}});
    addSheet({{"status", "active"}, {"production_title", "Cedar"}, {"production_date", "2030-05-14"}});
    const QUuid past = addSheet({{"status", "active"}, {"public_state", "past"}, {"production_title", "Rowan"},
                                 {"production_date", "2030-01-01"}});
    reload();
    makeList();
    EXPECT_EQ(listedTitles(), (QList<QString>{"Alder", "Birch", "Cedar"}));

    // A selection in another segment: the first press of either arrow takes the first row.
    store->segment = CallSheetsSegment::past;
    // The test writes the store's field directly, so it has to emit changed itself; the views
    // refresh on that signal. The same pair of steps recurs wherever a store field is set by hand.
    emit store->changed();
    store->select(past);
    store->segment = CallSheetsSegment::current;
    emit store->changed();
    EXPECT_EQ(store->selectedCallSheetId, past) << "switching segments leaves the selection to the store";
    // The selected sheet has no row in the Current segment, so there is no position to step from.
    // Up must then land on row 0, not on the last row.
    QTest::keyClick(list->rows(), Qt::Key_Up);
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Alder"));
    QTest::keyClick(list->rows(), Qt::Key_Up);
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Alder")) << "no wrap at the top";
    // Three presses from Alder: Birch, Cedar, then Cedar again. The third is the one that would
    // reveal a wrap to the top.
    QTest::keyClick(list->rows(), Qt::Key_Down);
    QTest::keyClick(list->rows(), Qt::Key_Down);
    QTest::keyClick(list->rows(), Qt::Key_Down);
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Cedar")) << "no wrap at the bottom";
    // Row 2 is Cedar. This checks that the model's own selected state follows the store, which the
    // title checks alone would not show.
    EXPECT_TRUE(list->model()->isSelected(2));

    // A click selects its row.
    const QRect birch = list->rows()->visualRect(list->model()->index(1));
    // visualRect answers in viewport coordinates, so the click is sent to the viewport and not to
    // the view around it.
    QTest::mouseClick(list->rows()->viewport(), Qt::LeftButton, {}, birch.center());
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Birch"));

    // An empty segment is an empty list; the arrows do nothing.
    store->segment = CallSheetsSegment::cancelled;
    emit store->changed();
    EXPECT_EQ(list->model()->rowCount(), 0);
    // Birch is still selected but is not in this segment. The rule that an arrow takes the first
    // row has no row to take here, so the key must leave the selection as it was.
    const std::optional<QUuid> before = store->selectedCallSheetId;
    QTest::keyClick(list->rows(), Qt::Key_Down);
    EXPECT_EQ(store->selectedCallSheetId, before);
}

TEST_F(CallSheetViewsTest, ANewSelectionComesToTheMiddleOfTheList)
{
    QList<QUuid> ids;
    // Forty rows are meant to overflow the viewport so that row 30 needs scrolling. The days count
    // down from 28 to 01 and start again at i = 28, so i = 0 and i = 28 share 2030-06-28; the zero
    // padding keeps each date well formed.
    for (int i = 0; i < 40; ++i)
        ids.append(addSheet({{"status", "active"}, {"production_title", QStringLiteral("Sheet %1").arg(i)},
                             {"production_date", QStringLiteral("2030-06-%1").arg(28 - i % 28, 2, 10, QLatin1Char('0'))}}));
    reload();
    // True when the row's centre is within one row height of the viewport's middle. It reads list
    // at each call, so it also holds for the new list that makeList builds in the second pass.
    const auto centred = [&](int index) {
        const QRect row = list->rows()->visualRect(list->model()->index(index));
        return std::abs(row.center().y() - list->rows()->viewport()->height() / 2) <= row.height();
    };
    // The list eases to the row, or jumps there when motion is reduced.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        MotionPreference::shared().setReduceMotionOverride(reduced);
        // In the second pass row 30 is still selected from the first. Clearing it before the list
        // is built makes the later select a real change.
        store->select(std::nullopt);
        makeList();
        const int top = list->rows()->verticalScrollBar()->value();
        store->select(std::nullopt);
        EXPECT_EQ(list->rows()->verticalScrollBar()->value(), top) << "clearing the selection scrolls nothing";
        store->select(store->filteredSheets().at(30).id); // chosen elsewhere, as the calendar does
        // Checked straight after select, before the event loop runs again. With reduced motion the
        // row must already be centred; without it the ease must not have brought it there yet.
        EXPECT_EQ(centred(30), reduced) << "eased, not at once";
        // Once every ease of the list has ended, the row is still in the middle.
        const auto easing = [&] {
            const QList<OrvoTransition *> moves = list->findChildren<OrvoTransition *>();
            return std::any_of(moves.cbegin(), moves.cend(), [](const OrvoTransition *m) { return m->isRunning(); });
        };
        // Being centred is not enough, because the tolerance lets an ease pass the test while it
        // is still moving. The wait therefore also asks that no OrvoTransition below the list is
        // running.
        EXPECT_TRUE(waitUntil([&] { return centred(30) && !easing(); }, std::chrono::seconds(1)));
        // One more turn of the event loop lets pending work run, so a late scroll that moves the
        // row away would be caught by the next check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(centred(30)) << "and it stays";
    }
    // The preference is shared by the whole process, so the override must be removed or it would
    // leak into later tests. The checks above are non-fatal, so this line is reached even when one
    // fails.
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

TEST_F(CallSheetViewsTest, TheColumnShowsTheSelectedSheetWhateverTheSegment)
{
    const QUuid live = addSheet({{"status", "active"}, {"production_title", "Harbour"}});
    const QUuid past = addSheet({{"status", "active"}, {"public_state", "past"}, {"production_title", "Dunes"}});
    reload();
    makeColumn();
    EXPECT_TRUE(column->showsPlaceholder());
    // The store now has a selected id but no sheet for it. The column must decide by the sheet
    // found, not by whether an id is set.
    store->select(QUuid::createUuid()); // no sheet of the store
    EXPECT_TRUE(column->showsPlaceholder()) << "an unknown id is no empty detail";
    store->select(live);
    EXPECT_FALSE(column->showsPlaceholder());
    EXPECT_EQ(detail().titleText(), QStringLiteral("Harbour"));
    store->select(past); // the list shows Current; the column does not look
    EXPECT_EQ(detail().titleText(), QStringLiteral("Dunes"));
}

TEST_F(CallSheetViewsTest, TheHeaderNamesTheSheetItsDayAndItsPublication)
{
    // The client differs from the publication only in case, so the name appears once. Times lose
    // their seconds, 07:30:00 becoming 07:30, and Europe/Paris is shown as Paris.
    const QUuid paris = addSheet({{"status", "active"}, {"production_title", "Rooftop"}, {"unit_label", "Unit b"},
                                  {"client_name", "maison revue"}, {"production_date", "2026-03-12"},
                                  {"timezone", "Europe/Paris"}, {"general_call", "07:30:00"},
                                  {"estimated_wrap", "19:00:00"}});
    // Without a call or wrap time those parts drop out together with their separators. The
    // client's outer blanks are trimmed before it is joined to the publication.
    const QUuid bare = addSheet({{"status", "active"}, {"production_title", "Quay"}, {"client_name", " Atelier Nord "},
                                 {"production_date", "2026-03-12"}, {"timezone", "Europe/Paris"}});
    reload();
    makeColumn();
    store->select(paris);
    EXPECT_EQ(detail().kickerText(), QStringLiteral("UNIT B"));
    EXPECT_EQ(detail().dayText(), QStringLiteral("12 Mar 2026 \u00b7 Call 07:30 \u00b7 Wrap 19:00 \u00b7 Paris"));
    EXPECT_EQ(detail().publicationText(), QStringLiteral("Maison Revue")) << "a client named like the publication";
    store->select(bare);
    EXPECT_EQ(detail().dayText(), QStringLiteral("12 Mar 2026 \u00b7 Paris"));
    EXPECT_EQ(detail().publicationText(), QStringLiteral("Maison Revue \u00b7 Atelier Nord"));

    // A copy, so changing the client name here does not touch the store's sheet.
    CallSheetRead unnamed = *store->sheetWithId(bare);
    unnamed.clientName = QStringLiteral("PUBLICATION");
    // With nullopt in the context the line falls back to the word "Publication". The client
    // "PUBLICATION" equals that apart from case, so it is not added a second time.
    EXPECT_EQ(callSheetPublicationLine(unnamed, context(false, std::nullopt)), QStringLiteral("Publication"));
}

// The main button and the menu by the sheet's state and the workspace.
TEST_F(CallSheetViewsTest, TheActionsFollowTheSheetAndTheWorkspace)
{
    // menu is compared as a whole, so both order and absence count. In these cases the action on
    // the main button is not repeated in the menu: when the button is the master PDF, the menu
    // leaves it out.
    struct Row
    {
        const char *name;
        QJsonObject facts;
        bool readOnly;
        QString main;
        QStringList menu;
        QString explanation;
    };
    const QString save = QStringLiteral("Save master PDF\u2026");
    const QString catering = QStringLiteral("Save production & catering PDF\u2026");
    const QString edit = QStringLiteral("Edit call sheet\u2026");
    const QString liveLine = QStringLiteral("Send emails the personal live link. Members who already have the sheet in "
                                            "Orvo ID are notified there.");
    // A block reason of "cancelled" does not stop the cancellation email, whereas "past" or an
    // unknown reason turns the main button into the master PDF. A delivered_count of 2 changes
    // SEND to SEND AGAIN. QJsonValue() is a JSON null, so the key is present without a reason. A
    // read-only workspace loses sending and editing even for a sendable sheet and keeps the two
    // PDFs.
    const QList<Row> rows{
        {"writable draft", {{"status", "draft"}, {"public_state", "draft"}, {"send_block_reason", "draft"}}, false,
         "[ EDIT DRAFT ]", {"Activate", save, catering}, "Activate the sheet before sending."},
        {"live, never sent", {{"status", "active"}, {"is_sendable", true}, {"send_block_reason", QJsonValue()}}, false,
         "[ SEND ]", {edit, save, catering}, liveLine},
        {"live, sent before",
         {{"status", "active"}, {"is_sendable", true}, {"send_block_reason", QJsonValue()}, {"delivered_count", 2}},
         false, "[ SEND AGAIN ]", {edit, save, catering}, liveLine},
        {"cancelled draft", {{"status", "draft"}, {"public_state", "cancelled"}, {"cancelled_at", "2026-03-03T18:05:00Z"}},
         false, QStringLiteral("[ MASTER PDF\u2026 ]"), {"Activate", catering},
         "Send emails the cancellation notice to everyone with an email."},
        {"cancelled live, block ignored",
         {{"status", "cancelled"}, {"public_state", "cancelled"}, {"send_block_reason", "cancelled"}}, false,
         "[ EMAIL CANCELLATION ]", {save, catering}, "Send emails the cancellation notice to everyone with an email."},
        {"day passed", {{"status", "active"}, {"public_state", "past"}, {"send_block_reason", "past"}}, false,
         QStringLiteral("[ MASTER PDF\u2026 ]"), {edit, catering}, "This production day has passed."},
        {"unknown block", {{"status", "active"}, {"send_block_reason", "mystery"}, {"is_sendable", false}}, false,
         QStringLiteral("[ MASTER PDF\u2026 ]"), {edit, catering}, liveLine},
        {"read-only", {{"status", "active"}, {"is_sendable", true}, {"send_block_reason", QJsonValue()}}, true,
         QStringLiteral("[ MASTER PDF\u2026 ]"), {catering}, liveLine},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each case starts with only its own sheet. The order matters: the sheet is added, reload
        // brings it into the store, the column is built with the case's readOnly, and only then is
        // the sheet selected.
        documents->callSheets.clear();
        const QUuid id = addSheet(row.facts);
        reload();
        makeColumn(row.readOnly);
        store->select(id);
        // The button is dereferenced next, so a missing one must end the test here instead of
        // crashing it. That also skips the remaining cases.
        ASSERT_TRUE(detail().mainButton());
        EXPECT_EQ(detail().mainButton()->text(), row.main);
        EXPECT_TRUE(detail().mainButton()->isEnabled());
        EXPECT_EQ(detail().menuTexts(), row.menu);
        EXPECT_EQ(detail().explanationText(), row.explanation);
    }
}

TEST_F(CallSheetViewsTest, StatusLinesNoticesAndBusyLabelsComeFromTheStore)
{
    const QUuid id = addSheet({{"status", "cancelled"}, {"public_state", "cancelled"}, {"behind_count", 7},
                               {"cancelled_at", "2026-03-03T18:05:00Z"}});
    reload();
    makeColumn();
    store->select(id);
    // The behind line from the sheet's own count, then the store's messages in order.
    store->error = QStringLiteral("The list could not be read.");
    store->crewError = QStringLiteral("The crew could not be read.");
    store->sentNotice = QStringLiteral("Sent to 3.");
    store->sendError = QStringLiteral("The call sheet could not be sent.");
    emit store->changed();
    EXPECT_EQ(detail().statusLines(),
              (QStringList{"7 people are behind.", "Sent to 3.", "The call sheet could not be sent."}));
    const QStringList notices = detail().noticeTexts();
    // Fatal because at(0) below needs an element; indexing an empty list would abort the run.
    ASSERT_EQ(notices.size(), 3);
    // Only the two ends of the sentence are checked; the date text between them is left open.
    EXPECT_TRUE(notices.at(0).startsWith(QStringLiteral("Cancelled on ")));
    EXPECT_TRUE(notices.at(0).endsWith(QStringLiteral(". Anyone checking a personal link is told the day is off.")));
    EXPECT_EQ(notices.mid(1), (QStringList{"The list could not be read.", "The crew could not be read."}));

    store->sending = true;
    emit store->changed();
    EXPECT_EQ(detail().mainButton()->text(), QStringLiteral("[ SENDING\u2026 ]"));
    EXPECT_FALSE(detail().mainButton()->isEnabled());
    // Sending is switched off first, so that the disabled menu entry below can only come from the
    // download flag. A running catering download also blocks the master PDF.
    store->sending = false;
    store->downloadingCateringPDF = true;
    emit store->changed();
    EXPECT_FALSE(detail().menuAction(QStringLiteral("Save master PDF\u2026"))->isEnabled());

    CallSheetRead undated = *store->sheetWithId(id);
    // No cancellation time drops the "on" clause altogether, while a time that cannot be parsed
    // keeps the clause and shows a dash in place of the date.
    undated.cancelledAt.reset();
    EXPECT_EQ(callSheetCancelledNoticeText(undated),
              QStringLiteral("Cancelled. Anyone checking a personal link is told the day is off."));
    undated.cancelledAt = QStringLiteral("yesterday");
    EXPECT_EQ(callSheetCancelledNoticeText(undated),
              QStringLiteral("Cancelled on \u2014. Anyone checking a personal link is told the day is off."));
}

TEST_F(CallSheetViewsTest, WithoutTheRightToAuthorTheWritesStayOffSayingWhy)
{
    const QUuid draft = addSheet({{"status", "draft"}, {"public_state", "draft"}});
    // Must be set before reload, which is when the store learns whether authoring is allowed.
    documents->canAuthorSheets = false;
    reload();
    // The precondition for the rest: if the store had not taken up the missing right, the disabled
    // controls below would prove nothing about it.
    ASSERT_EQ(store->authoring, CallSheetAuthoring::withheld);
    makeColumn();
    store->select(draft);
    // Unlike a read-only workspace, a withheld right keeps the usual action and label; the button
    // is merely disabled and its tooltip gives the reason.
    EXPECT_EQ(detail().mainButton()->text(), QStringLiteral("[ EDIT DRAFT ]"));
    EXPECT_FALSE(detail().mainButton()->isEnabled());
    // The expected text passes through plainToolTip too, so the comparison does not depend on how
    // that helper dresses the string.
    EXPECT_EQ(detail().mainButton()->toolTip(), plainToolTip(QStringLiteral("You don't have access to this.")));
    EXPECT_FALSE(detail().menuAction(QStringLiteral("Activate"))->isEnabled());
    // Saving a PDF does not write to the sheet, so it stays available without the right to author.
    EXPECT_TRUE(detail().menuAction(QStringLiteral("Save production & catering PDF\u2026"))->isEnabled());
}

} // namespace
} // namespace orvo::test
