#include "publishing/callsheets/CallSheetStoreFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/controls/AddressAutocompleteField.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "maps/OrvoMapsRecords.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/MotionPreference.h"
#include "localbackend/Fault.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetCancelSheet.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetDetailColumn.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/CallSheetReadPane.h"
#include "publishing/callsheets/views/CallSheetSendSheet.h"
#include "publishing/callsheets/views/CallSheetStateBadge.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "support/Await.h"
#include "support/ScreenRefresh.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The call-sheet list and detail offscreen over the store and the stand-in.
class CallSheetViewsTest : public CallSheetStoreTest
{
protected:
    void TearDown() override
    {
        column.reset();
        list.reset();
        CallSheetStoreTest::TearDown();
    }

    static TenantContext context(bool readOnly = false, std::optional<QString> name = QStringLiteral("Maison Revue"))
    {
        TenantContext made;
        made.tenantId = tenant();
        made.tenantName = std::move(name);
        made.isReadOnly = readOnly;
        return made;
    }

    CallSheetListView &makeList()
    {
        list = std::make_unique<CallSheetListView>(*store);
        list->resize(380, 600);
        list->show();
        return *list;
    }

    CallSheetDetailColumn &makeColumn(bool readOnly = false)
    {
        column = std::make_unique<CallSheetDetailColumn>(*store, context(readOnly), nullptr);
        column->resize(900, 800);
        column->show();
        return *column;
    }

    CallSheetDetailView &detail() { return *column->detail(); }

    QList<QString> listedTitles() const
    {
        QList<QString> titles;
        for (const CallSheetRead &sheet : list->model()->sheets())
            titles.append(sheet.productionTitle.value_or(QString()));
        return titles;
    }

    std::unique_ptr<CallSheetListView> list;
    std::unique_ptr<CallSheetDetailColumn> column;
};

TEST(CallSheetRowTextsTest, RowsSayUnitStateDayCrewAndNotes)
{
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
    const auto with = [&](const QJsonObject &facts) {
        QJsonObject row = base;
        for (auto it = facts.begin(); it != facts.end(); ++it)
            row.insert(it.key(), it.value());
        return row;
    };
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
    emit store->changed();
    store->select(past);
    store->segment = CallSheetsSegment::current;
    emit store->changed();
    EXPECT_EQ(store->selectedCallSheetId, past) << "switching segments leaves the selection to the store";
    QTest::keyClick(list->rows(), Qt::Key_Up);
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Alder"));
    QTest::keyClick(list->rows(), Qt::Key_Up);
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Alder")) << "no wrap at the top";
    QTest::keyClick(list->rows(), Qt::Key_Down);
    QTest::keyClick(list->rows(), Qt::Key_Down);
    QTest::keyClick(list->rows(), Qt::Key_Down);
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Cedar")) << "no wrap at the bottom";
    EXPECT_TRUE(list->model()->isSelected(2));

    // A click selects its row.
    const QRect birch = list->rows()->visualRect(list->model()->index(1));
    QTest::mouseClick(list->rows()->viewport(), Qt::LeftButton, {}, birch.center());
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Birch"));

    // An empty segment is an empty list; the arrows do nothing.
    store->segment = CallSheetsSegment::cancelled;
    emit store->changed();
    EXPECT_EQ(list->model()->rowCount(), 0);
    const std::optional<QUuid> before = store->selectedCallSheetId;
    QTest::keyClick(list->rows(), Qt::Key_Down);
    EXPECT_EQ(store->selectedCallSheetId, before);
}

TEST_F(CallSheetViewsTest, ANewSelectionComesToTheMiddleOfTheList)
{
    QList<QUuid> ids;
    for (int i = 0; i < 40; ++i)
        ids.append(addSheet({{"status", "active"}, {"production_title", QStringLiteral("Sheet %1").arg(i)},
                             {"production_date", QStringLiteral("2030-06-%1").arg(28 - i % 28, 2, 10, QLatin1Char('0'))}}));
    reload();
    const auto centred = [&](int index) {
        const QRect row = list->rows()->visualRect(list->model()->index(index));
        return std::abs(row.center().y() - list->rows()->viewport()->height() / 2) <= row.height();
    };
    // The list eases to the row, or jumps there when motion is reduced.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        MotionPreference::shared().setReduceMotionOverride(reduced);
        store->select(std::nullopt);
        makeList();
        const int top = list->rows()->verticalScrollBar()->value();
        store->select(std::nullopt);
        EXPECT_EQ(list->rows()->verticalScrollBar()->value(), top) << "clearing the selection scrolls nothing";
        store->select(store->filteredSheets().at(30).id); // chosen elsewhere, as the calendar does
        EXPECT_EQ(centred(30), reduced) << "eased, not at once";
        EXPECT_TRUE(waitUntil([&] { return centred(30); }, std::chrono::seconds(1)));
        QTest::qWait(200);
        EXPECT_TRUE(centred(30)) << "and it stays";
    }
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

TEST_F(CallSheetViewsTest, TheColumnShowsTheSelectedSheetWhateverTheSegment)
{
    const QUuid live = addSheet({{"status", "active"}, {"production_title", "Harbour"}});
    const QUuid past = addSheet({{"status", "active"}, {"public_state", "past"}, {"production_title", "Dunes"}});
    reload();
    makeColumn();
    EXPECT_TRUE(column->showsPlaceholder());
    store->selectedCallSheetId = QUuid::createUuid(); // no sheet of the store
    store->selectedCallSheetIdDidSet(std::nullopt);
    EXPECT_TRUE(column->showsPlaceholder()) << "an unknown id is no empty detail";
    store->select(live);
    EXPECT_FALSE(column->showsPlaceholder());
    EXPECT_EQ(detail().titleText(), QStringLiteral("Harbour"));
    store->select(past); // the list shows Current; the column does not look
    EXPECT_EQ(detail().titleText(), QStringLiteral("Dunes"));
}

TEST_F(CallSheetViewsTest, TheHeaderNamesTheSheetItsDayAndItsPublication)
{
    const QUuid paris = addSheet({{"status", "active"}, {"production_title", "Rooftop"}, {"unit_label", "Unit b"},
                                  {"client_name", "maison revue"}, {"production_date", "2026-03-12"},
                                  {"timezone", "Europe/Paris"}, {"general_call", "07:30:00"},
                                  {"estimated_wrap", "19:00:00"}});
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

    CallSheetRead unnamed = *store->sheetWithId(bare);
    unnamed.clientName = QStringLiteral("PUBLICATION");
    EXPECT_EQ(callSheetPublicationLine(unnamed, context(false, std::nullopt)), QStringLiteral("Publication"));
}

// The main button and the menu by the sheet's state and the workspace.
TEST_F(CallSheetViewsTest, TheActionsFollowTheSheetAndTheWorkspace)
{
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
        documents->callSheets.clear();
        const QUuid id = addSheet(row.facts);
        reload();
        makeColumn(row.readOnly);
        store->select(id);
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
    ASSERT_EQ(notices.size(), 3);
    EXPECT_TRUE(notices.at(0).startsWith(QStringLiteral("Cancelled on ")));
    EXPECT_TRUE(notices.at(0).endsWith(QStringLiteral(". Anyone checking a personal link is told the day is off.")));
    EXPECT_EQ(notices.mid(1), (QStringList{"The list could not be read.", "The crew could not be read."}));

    store->sending = true;
    emit store->changed();
    EXPECT_EQ(detail().mainButton()->text(), QStringLiteral("[ SENDING\u2026 ]"));
    EXPECT_FALSE(detail().mainButton()->isEnabled());
    store->sending = false;
    store->downloadingCateringPDF = true;
    emit store->changed();
    EXPECT_FALSE(detail().menuAction(QStringLiteral("Save master PDF\u2026"))->isEnabled());

    CallSheetRead undated = *store->sheetWithId(id);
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
    documents->canAuthorSheets = false;
    reload();
    ASSERT_EQ(store->authoring, CallSheetAuthoring::withheld);
    makeColumn();
    store->select(draft);
    EXPECT_EQ(detail().mainButton()->text(), QStringLiteral("[ EDIT DRAFT ]"));
    EXPECT_FALSE(detail().mainButton()->isEnabled());
    EXPECT_EQ(detail().mainButton()->toolTip(), plainToolTip(QStringLiteral("You don't have access to this.")));
    EXPECT_FALSE(detail().menuAction(QStringLiteral("Activate"))->isEnabled());
    EXPECT_TRUE(detail().menuAction(QStringLiteral("Save production & catering PDF\u2026"))->isEnabled());
}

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
    store->select(second);
    EXPECT_FALSE(detail().showsViewAs()) << "no crew, no picker";
    store->select(first);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 4; }, kBackendFinishes));
    EXPECT_TRUE(detail().showsViewAs());
    QStringList choices;
    for (int i = 0; i < detail().viewAsPicker()->count(); ++i)
        choices.append(detail().viewAsPicker()->itemText(i));
    EXPECT_EQ(choices, (QStringList{"Master copy", "B", "a", "Mia", "Zed"}));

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
    emit store->changed();
    EXPECT_EQ(detail().viewerId(), stylist);
    EXPECT_FALSE(detail().viewer());
    EXPECT_EQ(detail().viewAsPicker()->currentIndex(), 0);

    store->select(second);
    EXPECT_FALSE(detail().viewerId());
    EXPECT_EQ(detail().pane(), CallSheetDetailView::Pane::sheet);
}

// The sheet as its recipients read it: the master copy, then crew members' copies.
TEST_F(CallSheetViewsTest, TheReadPaneShowsTheMasterCopyOrOneMembersOwnCopy)
{
    const QUuid id = addSheet(
        {{"status", "draft"}, {"public_state", "draft"}, {"production_date", "2026-03-12"}, {"timezone", "Europe/Paris"},
         {"general_call", "07:30:00"}, {"estimated_wrap", "19:00:00"}, {"location_name", "Studio Nord"},
         {"location_address", "4 Rue Lune"}, {"location_notes", "Ring twice"}, {"hospital_phone", "+33 1 40 00"},
         {"locations", QJsonArray{QJsonObject{{"label", ""}, {"address", "Quai 1"}},
                                  QJsonObject{{"label", ""}, {"address", "Quai 2"}}}},
         {"schedule", QJsonArray{QJsonObject{{"label", "Styling call"}, {"time", "06:45"}, {"role_key", "stylist"},
                                             {"slot", 1}},
                                 QJsonObject{{"label", "Lunch"}, {"time", "later"}}}}});
    const QUuid stylist = addCrew(id, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Mia"},
                                       {"call_time", "07:30:00"}});
    const QUuid photographer = addCrew(id, {{"full_name", "Ana"}, {"call_time", "08:15:00"},
                                            {"call_location_name", "studio nord"}, {"call_location_address", "4 rue lune"}});
    const QUuid assistant = addCrew(id, {{"role_key", "photo_assistant"}, {"full_name", "Leo"},
                                         {"call_location_name", "Harbour gate"}, {"phone", "0601"}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 3; }, kBackendFinishes));
    CallSheetReadPane &pane = *detail().readPane();

    EXPECT_TRUE(pane.showsDraftBanner());
    EXPECT_EQ(pane.captionText(), QStringLiteral("Master copy"));
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("07:30"));
    EXPECT_EQ(pane.cardLines(), (QStringList{"Studio Nord", "4 Rue Lune", "Ring twice"}));
    EXPECT_EQ(pane.plateRows("The day"), (QStringList{"Date: 12 Mar 2026", "Estimated wrap: 19:00",
                                                      "Timezone: Europe/Paris"}));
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
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("06:45"));
    EXPECT_TRUE(pane.plateRows("The day").contains(QStringLiteral("General call: 07:30")));
    const QStringList crew = pane.plateRows("Crew");
    EXPECT_EQ(crew.filter(QStringLiteral("(You)")), QStringList{QStringLiteral("Stylist: Mia  (You)")});

    // An own call time; the same place in other letter case is the same place.
    viewAs(photographer);
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("08:15"));
    EXPECT_EQ(pane.cardLines(), (QStringList{"studio nord", "4 rue lune", "Ring twice"}));

    // Another place: no location notes on the card, the primary one listed.
    viewAs(assistant);
    EXPECT_EQ(pane.callTimeText(), QStringLiteral("\u2014")) << "never the general call";
    EXPECT_EQ(pane.cardLines(), (QStringList{"Harbour gate", "4 Rue Lune"}));
    EXPECT_EQ(pane.plateRows("Locations"), (QStringList{"Studio Nord: 4 Rue Lune", "Location notes: Ring twice",
                                                        "Location 1: Quai 1", "Location 2: Quai 2"}));

    // The call time stays on one line, made smaller to fit, down to 70 %.
    CallSheetRead bare;
    bare.status = QStringLiteral("active");
    bare.generalCall = QStringLiteral("07:30:00");
    CallSheetReadPane narrow;
    narrow.setSheet(bare, {}, std::nullopt);
    narrow.show();
    for (const auto &[width, smallest, largest] : {std::tuple{600, 1.0, 1.0}, std::tuple{175, 0.71, 0.99},
                                                   std::tuple{60, 0.7, 0.7}}) {
        SCOPED_TRACE(width);
        narrow.resize(width, 900);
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
    const QString longNotes = QStringLiteral("Bring the swatches & the steamer. ").repeated(30);
    const auto measuresAsItsText = [&sheet](CallSheetReadPane &pane, const QString &notes) {
        sheet.generalNotes = notes;
        pane.setSheet(sheet, {}, std::nullopt);
        const QList<QLabel *> labels = pane.findChildren<QLabel *>();
        const auto shown = std::find_if(labels.cbegin(), labels.cend(),
                                        [&notes](const QLabel *label) { return label->text() == notes.trimmed(); });
        if (shown == labels.cend())
            return false;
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
    EXPECT_TRUE(measuresAsItsText(pane, shortNotes));
    EXPECT_TRUE(measuresAsItsText(pane, longNotes));
    EXPECT_TRUE(measuresAsItsText(pane, shortNotes));
    CallSheetReadPane again;
    again.show();
    EXPECT_TRUE(measuresAsItsText(again, longNotes));
    EXPECT_TRUE(measuresAsItsText(again, longNotes + QStringLiteral(" And the tape.")));
}

// A member's own copy takes the composer's rule: the latest of their own
// lines, else the latest line of their department.
TEST_F(CallSheetViewsTest, AMembersCopyTakesTheLatestOfItsScheduleLines)
{
    const QUuid id = addSheet(
        {{"status", "active"}, {"general_call", "06:00:00"},
         {"schedule", QJsonArray{QJsonObject{{"label", "Photographer call"}, {"time", "08:00"}, {"role_key", "photographer"},
                                             {"slot", 1}},
                                 QJsonObject{{"label", "Photo call"}, {"time", "07:00"}, {"department", "photo"}},
                                 QJsonObject{{"label", "Photographer again"}, {"time", "09:30"},
                                             {"role_key", "photographer"}, {"slot", 1}},
                                 QJsonObject{{"label", "Photo again"}, {"time", "07:45"}, {"department", "photo"}}}}});
    const QUuid photographer = addCrew(id, {{"full_name", "Ana"}});
    const QUuid assistant = addCrew(id, {{"role_key", "photo_assistant"}, {"full_name", "Leo"}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 2; }, kBackendFinishes));
    detail().setViewerId(photographer);
    EXPECT_EQ(detail().readPane()->callTimeText(), QStringLiteral("09:30"));
    detail().setViewerId(assistant);
    EXPECT_EQ(detail().readPane()->callTimeText(), QStringLiteral("07:45"));
}

// Delivery: the counts, the viewed person's own link, the team's slots and the crew actions.
TEST_F(CallSheetViewsTest, TheDeliveryPaneCountsLinksAndListsTheTeamsSlots)
{
    const QUuid id = addSheet(
        {{"status", "active"}, {"recipient_count", 4}, {"delivered_count", 3}, {"behind_count", 0}, {"revision", 2},
         {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}, {"name", " Ana Saved "}},
                                      QJsonObject{{"key", "stylist"}, {"slot", 1}, {"name", "   "}},
                                      QJsonObject{{"key", "stylist"}, {"slot", 1}, {"name", "Second"}}}}});
    const QUuid ana = addCrew(id, {{"full_name", "Ana Other"}, {"phone", ""}, {"phone_override", "0602"},
                                   {"email", "ana@example.test"}, {"on_set", false}, {"is_behind", true},
                                   {"member_id", "3f1c2b4a-1111-4c1b-9e3a-0c5f7d2a9b61"}});
    const QUuid driver = addCrew(id, {{"role_key", "custom"}, {"role_label", "Driver"}, {"full_name", "Leo"},
                                      {"token", QJsonValue()}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 2; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    CallSheetDeliveryPane &pane = *detail().deliveryPane();

    EXPECT_EQ(pane.deliveryRows(), (QStringList{"On the sheet: 4", "Emailed: 3", "Behind: None", "Revision: 2"}));
    EXPECT_FALSE(pane.liveLink()) << "the master copy shows nobody's link";
    // The summary counts the saved team's open roles as stored, the doubled one twice.
    EXPECT_EQ(pane.summaryText(), QStringLiteral("2 filled \u00b7 2 open"));
    const QList<QStringList> teamSlots = pane.slotTexts();
    ASSERT_EQ(teamSlots.size(), 3) << "a slot of the team is listed once; the driver's own slot comes last";
    EXPECT_EQ(teamSlots.at(0), (QStringList{"PHOTOGRAPHER", "Orvo ID", "BEHIND", "Ana Saved", "0602", "ana@example.test",
                                        "Not on set", "[ EDIT ]", "[ REMOVE ]", "[ COPY LINK ]", "[ OPEN ]"}));
    EXPECT_EQ(teamSlots.at(1), (QStringList{"STYLIST", "[ ADD PERSON ]"}));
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
    pane.slotButton(2, QStringLiteral("[ REMOVE ]"))->click();
    pane.slotButton(2, QStringLiteral("[ REMOVE ]"))->click();
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 1 && !store->savingCrew; }, kBackendFinishes));
    EXPECT_EQ(pane.slotTexts().size(), 2);

    // Adding opens the crew draft on the open slot.
    pane.slotButton(1, QStringLiteral("[ ADD PERSON ]"))->click();
    EXPECT_TRUE(store->showCrewAdd);
    EXPECT_EQ(store->crewDraft.roleKey, QStringLiteral("stylist"));
}

// A sheet with no roles and nobody on it says how its team comes about.
TEST_F(CallSheetViewsTest, AnEmptyTeamSaysWhereItIsMade)
{
    const QUuid id = addSheet({{"status", "draft"}});
    reload();
    makeColumn();
    store->select(id);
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
    makeColumn(true);
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 1; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    CallSheetDeliveryPane &pane = *detail().deliveryPane();
    // The saved team's open stylist slot first, then Ana's own.
    const auto enabled = [&](int slot, const char *text) {
        QAbstractButton *button = pane.slotButton(slot, QString::fromUtf8(text));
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
    store->segment = CallSheetsSegment::cancelled;
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 1; }, kBackendFinishes));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    EXPECT_EQ(pane.slotTexts(), (QList<QStringList>{{"STYLIST", "Unfilled"}, {"PHOTOGRAPHER", "Ana"}}));
}

// The send sheet edits the store's choices and sends; the notify kind only words it otherwise.
TEST_F(CallSheetViewsTest, TheSendSheetOffersTheAudienceAndSendsTheChoices)
{
    const QUuid id = addSheet({{"status", "active"}, {"is_sendable", true}, {"send_block_reason", QJsonValue()},
                               {"behind_count", 3}});
    addCrew(id, {{"full_name", "Ana"}, {"email", "ana@example.test"}, {"delivered_at", "2031-03-01T08:00:00Z"},
                 {"is_behind", true}});
    reload();
    store->select(id);
    store->beginSend(*store->selectedSheet());
    CallSheetSendSheet sheet(CallSheetSendSheet::Kind::send, *store, context(), nullptr);
    sheet.show();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("SEND BY EMAIL"));
    EXPECT_EQ(sheet.audienceChoice(0)->text(), QStringLiteral("Affected (3 behind)"));
    EXPECT_TRUE(sheet.audienceChoice(0)->isChecked());
    EXPECT_FALSE(sheet.showsEmailOption()) << "the affected hold the sheet already";
    EXPECT_FALSE(sheet.departmentPicker()->isVisibleTo(&sheet));

    sheet.audienceChoice(1)->click();
    EXPECT_EQ(store->sendAudience, CallSheetAudience::department);
    ASSERT_TRUE(sheet.departmentPicker()->isVisibleTo(&sheet));
    QStringList departments;
    for (int i = 0; i < sheet.departmentPicker()->count(); ++i)
        departments.append(sheet.departmentPicker()->itemText(i));
    EXPECT_EQ(departments, (QStringList{"Photo", "Styling", "Talent", "Beauty", "Production", "Catering", "Other"}));
    sheet.departmentPicker()->setCurrentIndex(1);
    emit sheet.departmentPicker()->activated(1);
    EXPECT_TRUE(sheet.showsEmailOption());
    sheet.alsoEmailToggle()->click();
    EXPECT_TRUE(store->alsoEmailHolders);

    sheet.confirmButton()->click();
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("[ SENDING\u2026 ]"));
    EXPECT_FALSE(sheet.dismissButton()->isEnabled());
    EXPECT_TRUE(sheet.refusesClose()) << "a send that is out keeps its sheet";
    ASSERT_TRUE(waitUntil([&] { return !store->sending; }, kBackendFinishes));
    EXPECT_FALSE(sheet.refusesClose());
    EXPECT_FALSE(store->showSend) << "a send that went closes the sheet";
    const QList<localbackend::HttpRequest> sends = standIn.requestsTo(QStringLiteral("/functions/v1/orvo-send-call-sheet"));
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject body = sends.at(0).jsonBody().toObject();
    EXPECT_EQ(body.value("audience"), QJsonValue("department"));
    EXPECT_EQ(body.value("department"), QJsonValue("styling"));
    EXPECT_EQ(body.value("also_email_holders"), QJsonValue(true));

    // The notice after a save: its own words; a cancellation has no audience to choose.
    store->sendChangeKind = CallSheetChangeKind::cancelled;
    CallSheetSendSheet notify(CallSheetSendSheet::Kind::notify, *store, context(), nullptr);
    EXPECT_EQ(notify.titleText(), QStringLiteral("EMAIL THE UPDATE"));
    EXPECT_EQ(notify.confirmButton()->text(), QStringLiteral("[ SEND UPDATE ]"));
    EXPECT_FALSE(notify.showsAudience());
    EXPECT_EQ(notify.noticeText(), QStringLiteral("Everyone with an email will be notified."));
    EXPECT_TRUE(notify.showsEmailOption());
    store->sendError = QStringLiteral("The call sheet could not be sent.");
    emit store->changed();
    EXPECT_EQ(notify.errorText(), QStringLiteral("The call sheet could not be sent."));
    store->showNotify = true;
    notify.dismissButton()->click();
    EXPECT_FALSE(store->showNotify);
    EXPECT_FALSE(store->sendError) << "[ NOT NOW ] clears the failure";
}

TEST_F(CallSheetViewsTest, CancellingFromTheFooterSendsTheTypedReasonOrNone)
{
    const QUuid id = addSheet({{"status", "active"}});
    const QUuid other = addSheet({{"status", "active"}, {"production_title", "Quay"}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(detail().showsCancelFooter());
    store->cancelReason = QStringLiteral("left over");
    detail().cancelAction()->click();
    EXPECT_TRUE(store->showCancel);
    EXPECT_TRUE(store->cancelReason.isEmpty()) << "every opening starts from an empty reason";
    CallSheetCancelSheet sheet(*store, context(), nullptr);
    EXPECT_EQ(sheet.reasonField()->placeholderText(), QStringLiteral("Optional. Never shown as a banner."));
    QTest::keyClicks(sheet.reasonField(), QStringLiteral("  Rain all day "));
    sheet.confirmButton()->click();
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("[ CANCELLING\u2026 ]"));
    EXPECT_FALSE(sheet.keepButton()->isEnabled());
    EXPECT_TRUE(sheet.refusesClose());
    ASSERT_TRUE(waitUntil([&] { return !store->cancelling; }, kBackendFinishes));
    EXPECT_FALSE(store->showCancel);
    EXPECT_TRUE(store->showSend) << "the cancellation notice is offered next";
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::cancelled);
    QList<localbackend::HttpRequest> cancels = standIn.requestsTo(QStringLiteral("/rest/v1/rpc/orvo_verify_cancel_call_sheet"));
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_EQ(cancels.at(0).jsonBody().toObject().value("p_reason"), QJsonValue("Rain all day"));
    EXPECT_FALSE(detail().showsCancelFooter()) << "a cancelled sheet has no footer";
    EXPECT_EQ(detail().noticeTexts().size(), 1);

    // A blank reason sends none.
    store->showSend = false;
    store->segment = CallSheetsSegment::current;
    store->select(other);
    detail().cancelAction()->click();
    CallSheetCancelSheet blank(*store, context(), nullptr);
    QTest::keyClicks(blank.reasonField(), QStringLiteral("   "));
    blank.confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->cancelling; }, kBackendFinishes));
    cancels = standIn.requestsTo(QStringLiteral("/rest/v1/rpc/orvo_verify_cancel_call_sheet"));
    ASSERT_EQ(cancels.size(), 2);
    const QJsonValue reason = cancels.at(1).jsonBody().toObject().value("p_reason");
    EXPECT_TRUE(reason.isUndefined() || reason.isNull()) << "no p_reason for a blank one";
}

TEST_F(CallSheetViewsTest, TheCrewSheetAddsTypedFieldsAndLocksWhatAnEditDoesNotSend)
{
    const QUuid id = addSheet({{"status", "active"},
                               {"enabled_roles", QJsonArray{QJsonObject{{"key", "custom"}, {"slot", 1}, {"label", "Set nurse"}},
                                                            QJsonObject{{"key", "Custom"}, {"slot", 1}}}}});
    reload();
    store->select(id);
    run(store->loadCrew(id));
    const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
    ASSERT_EQ(open.size(), 2);

    store->beginCrewAdd(open.at(1));
    {
        CallSheetCrewSheet capital(false, *store, context(), nullptr);
        EXPECT_FALSE(capital.showsCustomRole()) << "only the key \"custom\" names its own role";
    }
    store->beginCrewAdd(open.at(0));
    CallSheetCrewSheet sheet(false, *store, context(), nullptr);
    sheet.show();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("ADD PERSON"));
    EXPECT_EQ(sheet.roleText(), QStringLiteral("SET NURSE"));
    ASSERT_TRUE(sheet.showsCustomRole());
    EXPECT_EQ(sheet.departmentPicker()->count(), 7);
    EXPECT_FALSE(sheet.confirmButton()->isEnabled()) << "a blank name cannot be added";
    QTest::keyClicks(sheet.field("Name")->field(), QStringLiteral("Iris Vale"));
    EXPECT_TRUE(sheet.keepToggle()->isVisibleTo(&sheet)) << "an unlinked name may go to the Directory";
    QTest::keyClicks(sheet.field("Email")->field(), QStringLiteral("iris@example.test"));
    QTest::keyClicks(sheet.field("Own location name")->field(), QStringLiteral("Gate B"));

    // A picked address keeps the typed name; typing over it forgets the picked place.
    OrvoVerifiedAddress picked;
    picked.googlePlaceId = QStringLiteral("place-1");
    picked.lat = 48.85;
    picked.lng = 2.35;
    picked.addressLine1 = QStringLiteral("1 Quai Nord");
    sheet.addressField()->setAddress(QStringLiteral("1 Quai Nord, Paris"));
    sheet.addressPicked(picked);
    EXPECT_EQ(store->crewDraft.callLocationName, QStringLiteral("Gate B"));
    EXPECT_EQ(store->crewDraft.callLocationPlaceId, QStringLiteral("place-1"));
    emit sheet.addressField()->addressEdited(QStringLiteral("1 Quai Nord, Paris 2"));
    EXPECT_TRUE(store->crewDraft.callLocationPlaceId.isEmpty());
    EXPECT_FALSE(store->crewDraft.callLocationLat);

    sheet.confirmButton()->click();
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("[ SAVING\u2026 ]"));
    EXPECT_TRUE(sheet.refusesClose());
    ASSERT_TRUE(waitUntil([&] { return !store->savingCrew; }, kBackendFinishes));
    EXPECT_FALSE(store->showCrewAdd) << "an add that went closes the sheet";
    ASSERT_EQ(store->crew.size(), 1);
    EXPECT_EQ(store->crew.at(0).fullName, QStringLiteral("Iris Vale"));

    store->beginCrewEdit(store->crew.at(0));
    CallSheetCrewSheet edit(true, *store, context(), nullptr);
    EXPECT_EQ(edit.titleText(), QStringLiteral("EDIT PERSON"));
    EXPECT_TRUE(edit.field("Name")->isFieldDisabled());
    EXPECT_TRUE(edit.field("Email")->isFieldDisabled());
    EXPECT_FALSE(edit.departmentPicker()->isEnabled());
    EXPECT_FALSE(edit.keepToggle());
    EXPECT_EQ(edit.confirmButton()->text(), QStringLiteral("[ SAVE ]"));
    CallSheetCrewSheet readOnly(true, *store, context(true), nullptr);
    EXPECT_FALSE(readOnly.confirmButton()->isEnabled());
}

// Rows of the shown-as-typed table: what an operator typed ("&", "<b>x</b>")
// shows as typed in the list's painted rows, the header, the "View as"
// picker, the read pane and the team slots (the crew sheet's matches: below).
TEST_F(CallSheetViewsTest, TypedTextShowsAsTypedOnEveryCallSheetScreen)
{
    const QString title = QStringLiteral("Salt & Cedar <b>x</b>");
    const QString unit = QStringLiteral("Main & <i>u</i>");
    const QString person = QStringLiteral("Bo & <b>Co</b>");
    const QString label = QStringLiteral("Lead & <i>l</i>");
    const QString place = QStringLiteral("Quai & <b>Ouest</b>");
    const QUuid id = addSheet({{"status", "active"}, {"production_title", title}, {"unit_label", unit},
                               {"location_name", place}, {"general_call", "08:00:00"}, {"recipient_count", 2},
                               {"enabled_roles", QJsonArray{QJsonObject{{"key", "stylist"}, {"slot", 1}},
                                                            QJsonObject{{"key", "custom"}, {"slot", 1},
                                                                        {"label", label}, {"department", "other"}}}}});
    const QUuid bo = addCrew(id, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", person},
                                  {"personal_note", "Steam & <b>press</b>"}});
    addCrew(id, {{"role_key", "custom"}, {"role_label", label}, {"department", "other"},
                 {"full_name", QStringLiteral("Ana <Lis>")}});
    reload();
    makeList();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 2; }, kBackendFinishes));

    // The list paints the row's texts with no mnemonic and no markup.
    const CallSheetRowTexts row = callSheetRowTexts(*store->sheetWithId(id));
    EXPECT_EQ(row.title, title);
    EXPECT_EQ(row.kicker, unit.toUpper());
    expectShownAsTyped(*list);

    expectShownAsTyped(*column);
    expectLabelsShownAsTyped(*column, {title, place});
    QStringList viewAs;
    for (int i = 0; i < detail().viewAsPicker()->count(); ++i)
        viewAs.append(detail().viewAsPicker()->itemText(i));
    EXPECT_TRUE(viewAs.contains(person)) << viewAs.join(u'|').toStdString();
    detail().setViewerId(bo);
    EXPECT_EQ(detail().readPane()->captionText(), QStringLiteral("For \u00b7 ") + person);
    expectLabelsShownAsTyped(*detail().readPane(), {QStringLiteral("Steam & <b>press</b>")});
    EXPECT_TRUE(detail().readPane()->plateRows(QStringLiteral("Crew")).join(u'|').contains(person));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    expectShownAsTyped(*detail().deliveryPane());
    expectLabelsShownAsTyped(*detail().deliveryPane(), {person, QStringLiteral("Ana <Lis>")});
    bool slotShown = false;
    for (const QStringList &slot : detail().deliveryPane()->slotTexts())
        slotShown = slotShown || slot.contains(person);
    EXPECT_TRUE(slotShown);
}

// The Directory's matches for a typed name: a pick links the contact and the
// save-contact choice goes; the typed name unlinks it and the choice is back.
TEST_F(CallSheetViewsTest, TheCrewSheetOffersMatchesAndTheTypedName)
{
    CallSheetEnabledRole role;
    role.key = QStringLiteral("stylist");
    role.slot = 1;
    store->beginCrewAdd(role);
    CallSheetCrewSheet sheet(false, *store, context(), nullptr);
    sheet.show();
    QTest::keyClicks(sheet.field("Name")->field(), QStringLiteral("An"));
    LegacyContact ana;
    ana.id = QUuid::createUuid();
    ana.displayName = QStringLiteral("Ana Lis");
    ana.phone = QStringLiteral("0601");
    LegacyContact bo;
    bo.id = QUuid::createUuid();
    bo.displayName = QStringLiteral("Bo & <b>Co</b>");
    store->crewMatches = {ana, bo};
    emit store->changed();
    ASSERT_EQ(sheet.matchNames(), (QStringList{"Ana Lis", "Bo & <b>Co</b>"}));
    // A row of the shown-as-typed table too.
    expectShownAsTyped(sheet);
    expectLabelsShownAsTyped(sheet, {bo.displayName});
    const auto detailOf = [&](int row) {
        const QList<QLabel *> lines = sheet.matchButtons().at(row)->findChildren<QLabel *>();
        return lines.size() == 2 ? lines.at(1)->text() : QString();
    };
    EXPECT_EQ(detailOf(0), QStringLiteral("0601")) << "a phone alone, without a separator";
    EXPECT_EQ(detailOf(1), QString());
    EXPECT_TRUE(sheet.keepToggle()->isVisibleTo(&sheet));

    sheet.matchButtons().at(0)->click();
    EXPECT_EQ(store->crewDraft.contactId, ana.id);
    EXPECT_EQ(sheet.field("Name")->text(), QStringLiteral("Ana Lis"));
    EXPECT_FALSE(sheet.keepToggle()->isVisibleTo(&sheet)) << "a linked contact is in the Directory already";

    store->crewMatches = {ana};
    emit store->changed();
    sheet.useTypedNameButton()->click();
    EXPECT_FALSE(store->crewDraft.contactId);
    EXPECT_TRUE(sheet.keepToggle()->isVisibleTo(&sheet));
}

TEST_F(CallSheetViewsTest, APDFIsSavedUnderASanitisedNameAndAFailedWriteIsShown)
{
    const QUuid id = addSheet({{"status", "active"}, {"production_title", "Night/Day: Act \u2014 One"}});
    reload();
    makeColumn(true);
    store->select(id);
    QTemporaryDir dir;
    QStringList suggested;
    QString target = dir.filePath(QStringLiteral("sheet.pdf"));
    detail().chooseSavePath = [&](const QString &name) {
        suggested.append(name);
        return target;
    };
    detail().mainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); }, kBackendFinishes));
    EXPECT_EQ(suggested, QStringList{QStringLiteral("Night Day: Act \u2014 One \u2014 Call Sheet.pdf")});
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
    EXPECT_TRUE(detail().localNotice().isEmpty());

    target = dir.filePath(QStringLiteral("missing/folder/catering.pdf"));
    detail().saveCateringPDF();
    ASSERT_TRUE(waitUntil([&] { return suggested.size() == 2 && !store->downloadingCateringPDF; }, kBackendFinishes));
    EXPECT_EQ(suggested.last(), QStringLiteral("Night Day: Act \u2014 One \u2014 Production and catering copy.pdf"));
    EXPECT_TRUE(waitUntil([&] { return !detail().localNotice().isEmpty(); }, kBackendFinishes));
    EXPECT_EQ(detail().localNotice(), QStringLiteral("The PDF could not be saved."));

    // Without a session nothing is fetched and nothing is asked.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    detail().saveMasterPDF();
    QTest::qWait(50);
    EXPECT_EQ(suggested.size(), 2);
}

// The list and the detail as the Documents page shows them, on either pane,
// refreshed while the operator reads far down a long sheet with the actions
// menu open.
TEST_F(CallSheetViewsTest, ARefreshKeepsTheListAndDetailAsTheOperatorLeftThem)
{
    QJsonArray schedule;
    for (int i = 0; i < 20; ++i)
        schedule.append(QJsonObject{{"label", QStringLiteral("Look %1").arg(i)},
                                    {"time", QTime(8, 0).addSecs(i * 1200).toString(QStringLiteral("HH:mm"))}});
    const QUuid live = addSheet({{"status", "active"}, {"production_title", "Summer Linen"}, {"is_sendable", true},
                                 {"recipient_count", 24}, {"general_notes", "Lunch & coffee on set."},
                                 {"schedule", schedule}});
    const QUuid other = addSheet({{"status", "active"}, {"production_title", "Harbour Coats"}});
    QUuid edited;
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
             return detail.readPane()->plateRows(QStringLiteral("Crew")).filter(QStringLiteral("Assistant 20"));
         },
         {QStringLiteral("Photo assistant 21: Assistant 20 \u00b7 0611 22")}},
        {"Call-sheet list and detail, the delivery", CallSheetDetailView::Pane::delivery,
         [](CallSheetDetailView &detail) {
             for (const QStringList &slot : detail.deliveryPane()->slotTexts())
                 if (slot.contains(QStringLiteral("Assistant 20")))
                     return slot.mid(0, 3);
             return QStringList();
         },
         {"PHOTO ASSISTANT 21", "Assistant 20", "0611 22"}},
    };
    for (const Pane &pane : panes) {
        store->select(std::nullopt);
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
                QApplication::setActiveWindow(split.get());
                return split.get();
            },
            [&](QWidget &) {
                store->select(live);
                EXPECT_TRUE(waitUntil([&] { return store->crew.size() == 24; }, kBackendFinishes));
                shownColumn->detail()->setPane(pane.pane);
                shownList->rows()->setFocus(Qt::OtherFocusReason);
                QScrollArea *scroll = shownColumn->detail()->scrollArea();
                EXPECT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; }, kBackendFinishes))
                    << "the sheet scrolls";
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
                QMenu *menu = openMenuOnItem(*shownColumn->detail()->actionsMenu(),
                                             *shownColumn->detail()->mainButton(), 0);
                EXPECT_NE(menu->activeAction(), nullptr) << "on an item";
                return ScreenWork{nullptr, menu, scroll, {}};
            },
            [&] {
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
                ASSERT_EQ(store->crewDraft.fullName, QStringLiteral("Assistant 20"));
                store->crewDraft.phoneOverride = QStringLiteral("0611 22");
                run(store->saveCrew(tenant()));
            },
            [&](QWidget &) {
                QStringList titles;
                for (const CallSheetRead &sheet : shownList->model()->sheets())
                    titles.append(sheet.productionTitle.value_or(QString()));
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
        for (QJsonObject &row : documents->recipients)
            if (row.value("id").toString() == uuidText(edited).toLower())
                row.insert("phone_override", QJsonValue());
        publish();
        reload();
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
    ASSERT_TRUE(run(store->loadCrew(live)));
    const auto titled = [&](const QUuid &id) {
        const std::optional<CallSheetRead> sheet = store->sheetWithId(id);
        return sheet ? sheet->productionTitle.value_or(QString()) : QString();
    };
    struct Sheet
    {
        const char *name;
        std::function<QWidget *()> make;
        std::function<ScreenWork(QWidget &)> work;
    };
    std::unique_ptr<QWidget> shown;
    const auto typed = [](QLineEdit *edit) {
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(edit, QStringLiteral("Bring the long lens"));
        selectInLineEdit(*edit, 5, 3);
        return ScreenWork{edit, nullptr, nullptr, {}};
    };
    const QList<Sheet> sheets{
        {"Crew sheet, a note typed",
         [&]() -> QWidget * {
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
             QRadioButton *all = static_cast<CallSheetSendSheet &>(sheet).audienceChoice(2);
             all->click();
             all->setFocus(Qt::OtherFocusReason);
             return ScreenWork{};
         }},
        {"Cancel sheet, a reason typed",
         [&]() -> QWidget * {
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
                QApplication::setActiveWindow(shown.get());
                return shown.get();
            },
            sheet.work,
            [&] {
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
            [&] { run(store->activate(tenant())); },
            [&](QWidget &) { return titled(other) == QStringLiteral("Harbour Coats & Hats"); },
            [&](QWidget &) {
                return store->sentNotice == QStringLiteral("Holdings are up to date. No new Orvo ID deliveries.");
            },
        });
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
    addCrew(live, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Camille Moreau"},
                   {"email", "camille@example.test"}, {"delivered_at", "2026-03-01T08:00:00Z"}, {"is_behind", true},
                   {"on_set", false}});
    reload();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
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
                split->setSizes({380, 820});
                split->setMinimumHeight(880);
                detail->detail()->setPane(pane);
                return split;
            },
            QSize(1200, 880), [&](QWidget &window) {
                waitUntil([&] { return store->crew.size() == (selected == live ? 2 : store->crew.size()); },
                          kBackendFinishes);
                QTest::qWait(50);
                return &window;
            });
    };
    page("call-sheets-list", std::nullopt, CallSheetsSegment::current, CallSheetDetailView::Pane::sheet);
    page("call-sheet-live", live, CallSheetsSegment::current, CallSheetDetailView::Pane::sheet);
    page("call-sheet-delivery", live, CallSheetsSegment::current, CallSheetDetailView::Pane::delivery);
    page("call-sheet-draft", draft, CallSheetsSegment::current, CallSheetDetailView::Pane::sheet);
    page("call-sheet-cancelled", cancelled, CallSheetsSegment::cancelled, CallSheetDetailView::Pane::sheet);

    store->segment = CallSheetsSegment::current;
    store->select(live);
    run(store->loadCrew(live));
    // The whole read pane, as the stylist reads it.
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-read-pane"), [&](QWidget &window) {
        auto *pane = new CallSheetReadPane(&window);
        const QList<CallSheetRecipientRead> crew = callSheetOrderedCrew(store->crew);
        pane->setSheet(*store->selectedSheet(), crew, crew.at(1));
        return pane;
    }, QSize(760, 1300));
    store->beginCrewEdit(store->crew.at(1));
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-crew-sheet"), [&](QWidget &window) {
        return new CallSheetCrewSheet(true, *store, context(), nullptr, &window);
    }, QSize(520, 700));
    store->beginSend(*store->selectedSheet());
    store->sendAudience = CallSheetAudience::department;
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-send-sheet"), [&](QWidget &window) {
        return new CallSheetSendSheet(CallSheetSendSheet::Kind::send, *store, context(), nullptr, &window);
    }, QSize(480, 480));
    store->sendAudience = CallSheetAudience::affected;
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-notify-sheet"), [&](QWidget &window) {
        return new CallSheetSendSheet(CallSheetSendSheet::Kind::notify, *store, context(), nullptr, &window);
    }, QSize(480, 360));
    store->cancelReason = QStringLiteral("Storm warning");
    saveThemeScreenshots(dir, QStringLiteral("call-sheet-cancel-sheet"), [&](QWidget &window) {
        return new CallSheetCancelSheet(*store, context(), nullptr, &window);
    }, QSize(480, 320));
}

} // namespace
} // namespace orvo::test
