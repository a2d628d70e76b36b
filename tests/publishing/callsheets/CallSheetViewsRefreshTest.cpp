// What a refresh keeps of the list, the detail and the sheets, and the
// call-sheet screens' screenshots.
#include "publishing/callsheets/CallSheetViewsFixture.h"

#include "localbackend/rest/ProcedureKit.h"

namespace orvo::test {
namespace {

// Runs both panes through the shared refresh check. The callbacks build the window, put the
// operator's work in it, read again without a change, retitle another sheet and save a crew edit;
// the last two tell whether the new title and the edit have reached the screen.
TEST_F(CallSheetViewsTest, ARefreshKeepsTheListAndDetailAsTheOperatorLeftThem)
{
    QJsonArray schedule;
    // Twenty entries, 20 minutes apart from 08:00: entry 3 is at 09:00 and the last at 14:20. They
    // help make the sheet long enough to scroll.
    for (int i = 0; i < 20; ++i)
        schedule.append(QJsonObject{{"label", QStringLiteral("Look %1").arg(i)},
                                    {"time", QTime(8, 0).addSecs(i * 1200).toString(QStringLiteral("HH:mm"))}});
    const QUuid live = addSheet({{"status", "active"}, {"production_title", "Summer Linen"}, {"is_sendable", true},
                                 {"recipient_count", 24}, {"general_notes", "Lunch & coffee on set."},
                                 {"schedule", schedule}});
    const QUuid other = addSheet({{"status", "active"}, {"production_title", "Harbour Coats"}});
    QUuid edited;
    // Slots start at 1 and names at 0, so "Assistant 20" sits in slot 21. That is why the panes
    // are expected to say "Photo assistant 21".
    for (int i = 0; i < 24; ++i) {
        const QUuid row = addCrew(live, {{"role_key", "photo_assistant"}, {"slot_index", i + 1},
                                         {"full_name", QStringLiteral("Assistant %1").arg(i)}});
        if (i == 20)
            edited = row;
    }
    reload();

    struct Pane
    {
        const char *name;
        CallSheetDetailView::Pane pane;
        // The edited person's lines as the pane shows them.
        std::function<QStringList(CallSheetDetailView &)> editedLines;
        QStringList afterEdit;
    };
    const QList<Pane> panes{
        {"Call-sheet list and detail, the sheet", CallSheetDetailView::Pane::sheet,
         [](CallSheetDetailView &detail) {
             // The filter matches part of a line. Names run from 0 to 23, so "Assistant 20" fits
             // one person, where "Assistant 2" would fit several.
             return detail.readPane()->plateRows(QStringLiteral("Crew")).filter(QStringLiteral("Assistant 20"));
         },
         {QStringLiteral("Photo assistant 21: Assistant 20 \u00b7 0611 22")}},
        {"Call-sheet list and detail, the delivery", CallSheetDetailView::Pane::delivery,
         [](CallSheetDetailView &detail) {
             // The first three texts of the person's slot are compared: role, name and phone. If
             // the person is missing, the empty list differs from the expected one and the check
             // fails.
             for (const QStringList &slot : detail.deliveryPane()->slotTexts())
                 if (slot.contains(QStringLiteral("Assistant 20")))
                     return slot.mid(0, 3);
             return QStringList();
         },
         {"PHOTO ASSISTANT 21", "Assistant 20", "0611 22"}},
    };
    for (const Pane &pane : panes) {
        // Cleared so that selecting the sheet below is a real change for the second pane too.
        store->select(std::nullopt);
        // Declared outside the callbacks because several of them use these widgets later. The
        // splitter owns the list and the column as its children, so the two plain pointers are
        // valid as long as it lives.
        std::unique_ptr<QSplitter> split;
        CallSheetListView *shownList = nullptr;
        CallSheetDetailColumn *shownColumn = nullptr;
        runScreenRefreshRow({
            pane.name,
            [&]() -> QWidget * {
                split = std::make_unique<QSplitter>();
                shownList = new CallSheetListView(*store, split.get());
                shownColumn = new CallSheetDetailColumn(*store, context(), nullptr, split.get());
                split->addWidget(shownList);
                split->addWidget(shownColumn);
                split->resize(1200, 700);
                split->show();
                // Without an active window the focus set below would not take effect.
                QApplication::setActiveWindow(split.get());
                return split.get();
            },
            [&](QWidget &) {
                store->select(live);
                // The crew comes in after the selection, so the pane and its scroll position are
                // set once all 24 rows are there. Earlier, the sheet would still be growing.
                EXPECT_TRUE(waitUntil([&] { return store->crew.size() == 24; }, kBackendFinishes));
                shownColumn->detail()->setPane(pane.pane);
                shownList->rows()->setFocus(Qt::OtherFocusReason);
                QScrollArea *scroll = shownColumn->detail()->scrollArea();
                // The scroll range is known only after a layout has run, so it is waited for.
                EXPECT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; }, kBackendFinishes))
                    << "the sheet scrolls";
                // A position in the middle with a small offset: a maximum of 1000 gives 507. A
                // jump to the top, to the end or to the plain middle would all be noticed.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
                QMenu *menu = openMenuOnItem(*shownColumn->detail()->actionsMenu(),
                                             *shownColumn->detail()->mainButton(), 0);
                EXPECT_NE(menu->activeAction(), nullptr) << "on an item";
                // No text field takes part in this row; the open menu and the scroll area are what
                // must survive.
                return ScreenWork{nullptr, menu, scroll, {}};
            },
            [&] {
                // Nothing was changed in the documents, so this read should leave the screen as it
                // is.
                reload();
                run(store->loadCrew(live));
            },
            [&] {
                for (QJsonObject &row : documents->callSheets)
                    if (row.value("id").toString() == uuidText(other).toLower())
                        row.insert("production_title", "Harbour Coats & Hats");
                publish();
                reload();
            },
            [&] {
                for (const CallSheetRecipientRead &member : store->crew)
                    if (member.id == edited)
                        store->beginCrewEdit(member);
                // Makes sure the right person is in the draft before it is changed and saved. On
                // failure it leaves this callback only, and nothing is written.
                ASSERT_EQ(store->crewDraft.fullName, QStringLiteral("Assistant 20"));
                store->crewDraft.phoneOverride = QStringLiteral("0611 22");
                run(store->saveCrew(tenant()));
            },
            [&](QWidget &) {
                QStringList titles;
                for (const CallSheetRead &sheet : shownList->model()->sheets())
                    titles.append(sheet.productionTitle.value_or(QString()));
                // Two conditions: the other sheet's new title has reached the list, and the detail
                // still shows the sheet the operator had selected.
                return titles.contains(QStringLiteral("Harbour Coats & Hats")) &&
                       shownColumn->detail()->titleText() == QStringLiteral("Summer Linen");
            },
            [&](QWidget &) {
                const QStringList lines = pane.editedLines(*shownColumn->detail());
                EXPECT_EQ(lines, pane.afterEdit);
                return lines == pane.afterEdit;
            },
            {},
            "the call sheet's detail is built again when a crew edit comes back"
        });
        // Restored for the next pane.
        for (QJsonObject &row : documents->callSheets)
            if (row.value("id").toString() == uuidText(other).toLower())
                row.insert("production_title", "Harbour Coats");
        // Back to JSON null, as the phone was before the edit, so the second pane starts from the
        // same data and its edit is a change again.
        for (QJsonObject &row : documents->recipients)
            if (row.value("id").toString() == uuidText(edited).toLower())
                row.insert("phone_override", QJsonValue());
        publish();
        reload();
    }
}

// A colleague's change of a crew row read again while the operator reads
// the detail near its end: the scroll stays where it was, also for a moment
// while the changed pieces are put in (a row given a phone takes another
// shape; a count changed makes the delivery figures again; the header's line
// of who is behind says another number; a crew read for the first time puts
// its plate in above others).
TEST_F(CallSheetViewsTest, ACrewReadAgainKeepsTheDetailsScroll)
{
    // One row of the table: which pane is read and what changes besides the phone. The phone
    // changes in each row; the flags add a second change that makes another piece of the detail
    // again.
    struct Change
    {
        const char *name;
        CallSheetDetailView::Pane pane;
        bool countsToo;
        // The sheet's behind count moves from one to two with the row.
        bool behindToo = false;
        // Read as the changed person, whose note changes too: their card is made again.
        bool theirCopy = false;
        // A cancelled sheet whose cancel is read again at another time: its notice is made again.
        bool cancelledAgain = false;
        // The crew is put on the sheet with the change: its plate is made
        // between the day's and the hospital's, above the notes.
        bool crewLater = false;
    };
    // The flags are given by position after the pane: counts, behind, their copy, cancelled again,
    // crew later. Flags left out stay false.
    const Change changes[] = {
        {"sheet pane, a phone", CallSheetDetailView::Pane::sheet, false},
        {"delivery pane, a phone", CallSheetDetailView::Pane::delivery, false},
        {"delivery pane, a phone and the counts", CallSheetDetailView::Pane::delivery, true},
        {"sheet pane, a phone and who is behind", CallSheetDetailView::Pane::sheet, false, true},
        {"sheet pane as the person, a phone and their note", CallSheetDetailView::Pane::sheet, false, false, true},
        {"sheet pane of a cancelled sheet, a phone and its notice", CallSheetDetailView::Pane::sheet, false, false, false,
         true},
        {"sheet pane, the crew read for the first time", CallSheetDetailView::Pane::sheet, false, false, false, false,
         true},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        QJsonArray roles;
        for (int i = 1; i <= 6; ++i)
            roles.append(QJsonObject{{"key", "photo_assistant"}, {"slot", i}});
        // Starting figures for the changes below: the delivered count goes from 2 to 3 and the
        // behind count from 1 to 2.
        const QUuid live = addSheet({{"status", "active"}, {"production_title", "Summer Linen"}, {"recipient_count", 6},
                                     {"delivered_count", 2}, {"revision", 3}, {"behind_count", 1}, {"enabled_roles", roles},
                                     {"general_notes", "Lunch & coffee on set."}});
        if (change.cancelledAgain) {
            // The pointer leads into the documents' own array, so the inserts change the stored
            // sheet in place.
            QJsonObject *sheet = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(live).toLower());
            sheet->insert("status", "cancelled");
            sheet->insert("cancelled_at", "2026-05-02T09:00:00Z");
        }
        if (change.crewLater) {
            // Tall enough to scroll without its crew.
            QJsonObject *sheet = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(live).toLower());
            sheet->insert("hospital_name", "St. Anne & Paul");
            sheet->insert("hospital_address", "Via Roma 1");
            sheet->insert("hospital_phone", "+39 06 7654321");
            // Thirty lines of notes give the sheet its height while there is no crew to fill it.
            sheet->insert("general_notes", QStringList(30, QStringLiteral("Lunch & coffee on set.")).join('\n'));
            publish();
        }
        // The third person made, the one whose row changes. It stays null until putCrew has run,
        // which in the crewLater row is after the first read.
        QUuid phoned;
        const auto putCrew = [&] {
            for (int i = 0; i < 6; ++i) {
                const QUuid row = addCrew(live, {{"role_key", "photo_assistant"}, {"slot_index", i + 1},
                                                 {"full_name", QStringLiteral("Assistant %1").arg(i)},
                                                 {"email", QStringLiteral("a%1@example.test").arg(i)}});
                if (i == 2)
                    phoned = row;
            }
        };
        // Kept as a function because the crew is made at one of two moments: here, or after the
        // detail has been laid out and scrolled.
        if (!change.crewLater)
            putCrew();
        // Set before the reload: the cancelled sheet is read under the cancelled segment, the
        // others under the current one.
        store->segment = change.cancelledAgain ? CallSheetsSegment::cancelled : CallSheetsSegment::current;
        reload();
        // The column is made before the layout hook below is connected. Qt calls slots in the
        // order they were connected, so views that listen from the start take the change before it
        // is laid out.
        makeColumn();
        store->select(live);
        // Without crew the size is 0 even before any read has come back, so the wait below would
        // prove nothing. This load makes sure that the empty crew really was read.
        if (change.crewLater)
            ASSERT_TRUE(run(store->loadCrew(live)));
        ASSERT_TRUE(waitUntil([&] { return store->crew.size() == (change.crewLater ? 0 : 6); }, kBackendFinishes));
        detail().setPane(change.pane);
        // Set after the crew is there, so the viewer can be found among its rows.
        if (change.theirCopy)
            detail().setViewerId(phoned);
        QScrollBar *bar = detail().scrollArea()->verticalScrollBar();
        // Laid out: what the pane queued (rows shown, layouts run) has run.
        const auto laidOut = [&] {
            // Handling one posted event can post another, so there are several passes before the
            // range is read.
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::sendPostedEvents();
            return bar->maximum();
        };
        const int maximum = laidOut();
        // Well above the 5 used below, so the position is near the end and clearly away from the
        // top.
        ASSERT_GT(maximum, 40) << "the detail scrolls";
        // Near the end, not at it: any moment the detail is shorter moves it.
        bar->setValue(maximum - 5);
        // Keeps the smallest position seen, because the final one can hide a jump. With a maximum
        // of 300 the bar stands at 295; if the detail shrinks for a moment to a maximum of 250, Qt
        // clamps the bar to 250. Even if the position is put back later, this still says 250.
        int lowest = bar->value();
        const QMetaObject::Connection watching =
            QObject::connect(bar, &QScrollBar::valueChanged, bar, [&](int value) { lowest = std::min(lowest, value); });
        // The layouts may run before anything else the change queued (a
        // layout asked for earlier in the same turn comes first): each change
        // of the store is laid out at once, after the views took it.
        const QMetaObject::Connection layingOut = QObject::connect(store.get(), &CallSheetState::changed, bar, [] {
            // Each pass lays out one level more, up to the scroll area.
            for (int level = 0; level < 8; ++level)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        });

        // The crew is added with the detail already scrolled, so its plate is inserted above what
        // the operator reads.
        if (change.crewLater)
            putCrew();
        // Looked up only now: in the crewLater row the person did not exist before, and rows added
        // to the array could have moved an earlier pointer.
        QJsonObject *row = localbackend::procedure_kit::rowWithId(documents->recipients, uuidText(phoned).toLower());
        row->insert("phone_override", "+39 06 1234567");
        if (change.theirCopy)
            row->insert("personal_note", "Bring the long lens & the tripod");
        QJsonObject *sheet = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(live).toLower());
        if (change.countsToo)
            sheet->insert("delivered_count", 3);
        if (change.behindToo)
            sheet->insert("behind_count", 2);
        // The sheet stays cancelled and only the time differs, which is enough for the notice to
        // be made again.
        if (change.cancelledAgain)
            sheet->insert("cancelled_at", "2026-05-03T10:30:00Z");
        publish();
        reload();
        // False while the person isn't in the crew or still has the old phone, so it can be asked
        // again until the read is in.
        const auto shown = [&] {
            for (const CallSheetRecipientRead &member : store->crew)
                if (member.id == phoned)
                    return member.phoneOverride == QStringLiteral("+39 06 1234567");
            return false;
        };
        // No crew load is called here, so the test waits for the one that follows the reload.
        ASSERT_TRUE(waitUntil(shown, kBackendFinishes));
        // Whatever the change queued (a new row shown, the old one deleted) runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Measured after the deferred deletes have run, so replaced pieces no longer add height. A
        // phone may make the detail taller, so greater is allowed.
        EXPECT_GE(laidOut(), maximum) << "nothing went from the detail";
        // Both connections end before the column is destroyed, so taking it down can't change the
        // lowest value or force layouts.
        QObject::disconnect(watching);
        QObject::disconnect(layingOut);
        // The position at the end and the lowest on the way are checked apart: the first shows a
        // scroll that was lost, the second one that was lost and put back.
        EXPECT_EQ(bar->value(), maximum - 5);
        EXPECT_EQ(lowest, maximum - 5) << "the detail was shorter for a moment and its scroll clamped";
        // The views go before the selection is cleared, so the next row starts with a new column
        // and nothing selected.
        column.reset();
        store->select(std::nullopt);
    }
}

// Rows of the refresh table: the crew, send and cancel sheets while the
// operator works in them, through a read that changes nothing, another
// sheet's new title and the operator's own write on this sheet (its
// holdings brought up to date).
TEST_F(CallSheetViewsTest, TheCrewSendAndCancelSheetsAreRowsOfTheRefreshTable)
{
    const QUuid live = addSheet({{"status", "active"}, {"production_title", "Summer Linen"}, {"is_sendable", true},
                                 {"recipient_count", 1}, {"behind_count", 1}});
    const QUuid other = addSheet({{"status", "active"}, {"production_title", "Harbour Coats"}});
    addCrew(live, {{"full_name", "Ana Lis"}, {"email", "ana@example.test"}, {"is_behind", true}});
    reload();
    store->select(live);
    // The crew sheet below is opened on the first crew row, so the crew must have been read before
    // the table starts.
    ASSERT_TRUE(run(store->loadCrew(live)));
    // Reads the title by id from the store; a sheet that is no longer there gives an empty text,
    // not a failure.
    const auto titled = [&](const QUuid &id) {
        const std::optional<CallSheetRead> sheet = store->sheetWithId(id);
        return sheet ? sheet->productionTitle.value_or(QString()) : QString();
    };
    struct Sheet
    {
        const char *name;
        // Begins the edit in the store and returns a new sheet without a parent; the caller takes
        // ownership of it.
        std::function<QWidget *()> make;
        std::function<ScreenWork(QWidget &)> work;
    };
    // Owns the sheet on screen. It lives outside the callbacks, which only use it in turn.
    std::unique_ptr<QWidget> shown;
    // The work to be kept: focus in the field, typed text, and a selection inside that text. The
    // field goes first in the returned value; there is no menu or scroll area.
    const auto typed = [](QLineEdit *edit) {
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(edit, QStringLiteral("Bring the long lens"));
        selectInLineEdit(*edit, 5, 3);
        return ScreenWork{edit, nullptr, nullptr, {}};
    };
    const QList<Sheet> sheets{
        {"Crew sheet, a note typed",
         [&]() -> QWidget * {
             // The draft is begun before the sheet is built over it, so the sheet opens on this
             // person.
             store->beginCrewEdit(store->crew.at(0));
             return new CallSheetCrewSheet(true, *store, context(), nullptr);
         },
         [&](QWidget &sheet) {
             return typed(static_cast<CallSheetCrewSheet &>(sheet).field(QStringLiteral("Personal note"))->field());
         }},
        {"Send sheet, an audience chosen",
         [&]() -> QWidget * {
             store->beginSend(*store->sheetWithId(live));
             return new CallSheetSendSheet(CallSheetSendSheet::Kind::send, *store, context(), nullptr);
         },
         [&](QWidget &sheet) {
             // The choice is made by a click, as the operator would, so the store hears of it
             // through the sheet. No text, menu or scroll position is handed back for this row.
             QRadioButton *all = static_cast<CallSheetSendSheet &>(sheet).audienceChoice(2);
             all->click();
             all->setFocus(Qt::OtherFocusReason);
             return ScreenWork{};
         }},
        {"Cancel sheet, a reason typed",
         [&]() -> QWidget * {
             // The store outlives the sheets and keeps the reason, so an old text is cleared
             // before typing starts.
             store->cancelReason.clear();
             store->beginCancel(*store->sheetWithId(live));
             return new CallSheetCancelSheet(*store, context(), nullptr);
         },
         [&](QWidget &sheet) { return typed(static_cast<CallSheetCancelSheet &>(sheet).reasonField()); }},
    };
    for (const Sheet &sheet : sheets) {
        runScreenRefreshRow({
            sheet.name,
            [&]() -> QWidget * {
                shown.reset(sheet.make());
                shown->resize(640, 700);
                shown->show();
                // Makes the sheet the active window so that its field can take the focus.
                QApplication::setActiveWindow(shown.get());
                return shown.get();
            },
            sheet.work,
            [&] {
                reload();
                run(store->loadCrew(live));
            },
            [&] {
                // Only the other sheet is retitled; the one the operator works on gets no change
                // from this read.
                for (QJsonObject &row : documents->callSheets)
                    if (row.value("id").toString() == uuidText(other).toLower())
                        row.insert("production_title", "Harbour Coats & Hats");
                publish();
                reload();
            },
            [&] { run(store->activate(tenant())); },
            [&](QWidget &) { return titled(other) == QStringLiteral("Harbour Coats & Hats"); },
            [&](QWidget &) {
                // The notice is the sign that the operator's own write has come back; its text
                // says that nothing new was delivered.
                return store->sentNotice == QStringLiteral("Holdings are up to date. No new Orvo ID deliveries.");
            },
        });
        // The sheet goes before the title is put back, so that this reload doesn't reach it. With
        // the old title restored, the retitling is a change again for the next sheet.
        shown.reset();
        for (QJsonObject &row : documents->callSheets)
            if (row.value("id").toString() == uuidText(other).toLower())
                row.insert("production_title", "Harbour Coats");
        publish();
        reload();
    }
}

// The list with the live sheet, a draft, the cancelled sheet and the delivery
// pane, and each sheet, in both themes (build/tests/publishing/screenshots/publishing/).
TEST_F(CallSheetViewsTest, Screenshots)
{
    // The hair role is enabled but has no name, so the pictures also include a slot that nobody
    // fills yet.
    const QJsonArray team{QJsonObject{{"key", "photographer"}, {"slot", 1}, {"name", "Alex Sample"}},
                          QJsonObject{{"key", "stylist"}, {"slot", 1}, {"name", "Camille Moreau"}},
                          QJsonObject{{"key", "hair"}, {"slot", 1}}};
    const QUuid live = addSheet(
        {{"status", "active"}, {"production_title", "Summer Linen Story"}, {"unit_label", "Main unit"},
         {"client_name", "Atelier Nord"}, {"production_date", "2026-03-12"}, {"timezone", "Europe/Paris"},
         {"general_call", "07:30:00"}, {"estimated_wrap", "19:00:00"}, {"location_name", "Studio North"},
         {"location_address", "12 Rue de l'Exemple, Paris"}, {"location_notes", "Freight lift at the back"},
         {"weather_note", "Sunny, 24\u00b0"}, {"hospital_name", "Central Hospital"}, {"is_sendable", true},
         {"send_block_reason", QJsonValue()}, {"recipient_count", 2}, {"delivered_count", 2}, {"behind_count", 1},
         {"revision", 3}, {"enabled_roles", team}, {"general_notes", "Bring the linen swatches. Lunch & coffee on set."},
         {"schedule", QJsonArray{QJsonObject{{"label", "Crew call"}, {"time", "07:30"}},
                                 QJsonObject{{"label", "First look"}, {"time", "09:30"}},
                                 QJsonObject{{"label", "Wrap"}, {"time", "19:00"}}}}});
    const QUuid draft = addSheet({{"status", "draft"}, {"public_state", "draft"}, {"production_title", "Night Tailoring"}, {"unit_label", "Second unit"},
              {"production_date", "2026-03-20"}, {"timezone", "Europe/Paris"}, {"general_call", "16:00:00"},
              {"send_block_reason", "draft"}});
    const QUuid cancelled = addSheet({{"status", "cancelled"}, {"public_state", "cancelled"},
                                      {"production_title", "Harbour Raincoats"}, {"production_date", "2026-03-15"},
                                      {"cancelled_at", "2026-03-03T18:05:00Z"}, {"send_block_reason", "cancelled"},
                                      {"recipient_count", 1}});
    addCrew(live, {{"full_name", "Alex Sample"}, {"email", "alex@example.test"}, {"delivered_at", "2026-03-01T08:00:00Z"},
                   {"member_id", "3f1c2b4a-1111-4c1b-9e3a-0c5f7d2a9b61"}});
    // Behind on the latest revision and not on set, unlike the person above, so the crew shows two
    // different states.
    addCrew(live, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Camille Moreau"},
                   {"email", "camille@example.test"}, {"delivered_at", "2026-03-01T08:00:00Z"}, {"is_behind", true},
                   {"on_set", false}});
    reload();
    // Taken from the current directory, so the pictures land below wherever the test is run.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
    // Puts the store in the wanted state first, then takes the pictures. The widgets are built
    // inside the callback with the given window as parent, so a window that is made gets its own
    // list and detail.
    const auto page = [&](const char *name, std::optional<QUuid> selected, CallSheetsSegment segment,
                          CallSheetDetailView::Pane pane) {
        store->segment = segment;
        store->select(selected);
        if (selected)
            run(store->loadCrew(*selected));
        saveThemeScreenshots(
            dir, QString::fromLatin1(name),
            [&](QWidget &window) {
                auto *split = new QSplitter(&window);
                split->addWidget(new CallSheetListView(*store, split));
                auto *detail = new CallSheetDetailColumn(*store, context(), nullptr, split);
                split->addWidget(detail);
                // The two widths add up to the 1200 of the picture.
                split->setSizes({380, 820});
                split->setMinimumHeight(880);
                detail->detail()->setPane(pane);
                return split;
            },
            QSize(1200, 880), [&](QWidget &window) {
                // Only the live sheet waits for its two crew rows. For another sheet, or none, the
                // size is compared with itself, which is true at once.
                waitUntil([&] { return store->crew.size() == (selected == live ? 2 : store->crew.size()); },
                          kBackendFinishes);
                // Layouts asked for when the crew came in are run before the picture is taken.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return &window;
            });
    };
    // With nothing selected, this shows the detail column without a sheet.
    page("call-sheets-list", std::nullopt, CallSheetsSegment::current, CallSheetDetailView::Pane::sheet);
    page("call-sheet-live", live, CallSheetsSegment::current, CallSheetDetailView::Pane::sheet);
    page("call-sheet-delivery", live, CallSheetsSegment::current, CallSheetDetailView::Pane::delivery);
    page("call-sheet-draft", draft, CallSheetsSegment::current, CallSheetDetailView::Pane::sheet);
    // The cancelled sheet needs the cancelled segment, so that the list beside it shows it too.
    page("call-sheet-cancelled", cancelled, CallSheetsSegment::cancelled, CallSheetDetailView::Pane::sheet);

    // The last page left the store on the cancelled segment and sheet, so the live sheet is
    // selected and its crew read again for the pictures below.
    store->segment = CallSheetsSegment::current;
    store->select(live);
    run(store->loadCrew(live));
    // The whole read pane, as the stylist reads it.
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-read-pane"), [&](QWidget &window) {
        auto *pane = new CallSheetReadPane(&window);
        const QList<CallSheetRecipientRead> crew = callSheetOrderedCrew(store->crew);
        // The second person in the ordered crew is passed as the reader. The order comes from
        // callSheetOrderedCrew, not from the store's list.
        pane->setSheet(*store->selectedSheet(), crew, crew.at(1));
        return pane;
    }, QSize(760, 1300));
    // Begun before the sheet is built, which then opens on this person's draft.
    store->beginCrewEdit(store->crew.at(1));
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-crew-sheet"), [&](QWidget &window) {
        return new CallSheetCrewSheet(true, *store, context(), nullptr, &window);
    }, QSize(520, 700));
    store->beginSend(*store->selectedSheet());
    // Set between beginSend and the building of the sheet, so the picture shows it with this
    // audience chosen.
    store->sendAudience = CallSheetAudience::department;
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-send-sheet"), [&](QWidget &window) {
        return new CallSheetSendSheet(CallSheetSendSheet::Kind::send, *store, context(), nullptr, &window);
    }, QSize(480, 480));
    // The send begun above is used again; only the audience and the kind of sheet differ.
    store->sendAudience = CallSheetAudience::affected;
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-notify-sheet"), [&](QWidget &window) {
        return new CallSheetSendSheet(CallSheetSendSheet::Kind::notify, *store, context(), nullptr, &window);
    }, QSize(480, 360));
    // The reason is put straight into the store, so the sheet is built with it already there and
    // nothing has to be typed.
    store->cancelReason = QStringLiteral("Storm warning");
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-cancel-sheet"), [&](QWidget &window) {
        return new CallSheetCancelSheet(*store, context(), nullptr, &window);
    }, QSize(480, 320));
}

} // namespace
} // namespace orvo::test
