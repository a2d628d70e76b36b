// The edit bar's states, the add and reset sheets and the picker's rows,
// each built on its own.
#include "overview/views/OverviewScreenFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "design/sheet/SheetHost.h"
#include "events/EventsState.h"
#include "localbackend/events/EventsStandIn.h"
#include "overview/views/OverviewEditBarView.h"
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewPickers.h"
#include "overview/views/OverviewWidgetMiniature.h"
#include "overview/views/widgets/OverviewWidgetFaces.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "events/records/EventRow.h"
#include "platform/json/UuidText.h"
#include "publishing/records/CallSheetRead.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "publishing/callsheets/CallSheetState.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QGridLayout>
#include <QHash>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

namespace orvo::test {
namespace {

// Lists the text of each button in the bar in child order, with " (off)" added to a disabled one,
// so a single list comparison checks which buttons exist, their wording, order and enabled state.
// A button without text gives an empty entry, which still counts.
QStringList captions(QWidget &bar)
{
    QStringList shown;
    for (QAbstractButton *button : bar.findChildren<QAbstractButton *>())
        shown.append(button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return shown;
}

// Builds one bar per row of the table from a plain record, with no session or server, and compares
// its captions and its error line.
TEST(OverviewEditBarTest, ShowsTheSessionsState)
{
    struct Case
    {
        const char *what;
        bool editing;
        bool canEdit;
        bool saving;
        std::optional<QString> error;
        QStringList buttons;
        QString errorLine;
    };
    const QString failed = QStringLiteral("Layout could not be saved.");
    const std::vector<Case> cases{
        {"may not edit", false, false, false, failed, {}, {}},
        {"may edit", false, true, false, failed, {QString()}, {}},
        {"editing", true, false, false, std::nullopt,
         {"[ + ADD WIDGET ]", "[ RESET ]", "[ CANCEL ]", "[ DONE ]"}, {}},
        {"saving", true, true, true, std::nullopt,
         {"[ + ADD WIDGET ] (off)", "[ RESET ] (off)", "[ CANCEL ] (off)", "[ SAVING… ] (off)"}, {}},
        {"a failed save", true, true, false, failed,
         {"[ + ADD WIDGET ]", "[ RESET ]", "[ CANCEL ]", "[ DONE ]"}, failed},
        {"an empty error", true, true, false, QString(),
         {"[ + ADD WIDGET ]", "[ RESET ]", "[ CANCEL ]", "[ DONE ]"}, {}},
    };
    for (const Case &c : cases) {
        OverviewEditBar record;
        record.isEditing = c.editing;
        record.canEdit = c.canEdit;
        record.isSaving = c.saving;
        record.saveError = c.error;
        OverviewEditBarView bar(record, true);
        EXPECT_EQ(captions(bar), c.buttons) << c.what;
        // A label that was not made and an empty one both read as the empty text the table
        // expects.
        auto *error = bar.findChild<QLabel *>(QStringLiteral("saveError"));
        EXPECT_EQ(error ? error->text() : QString(), c.errorLine) << c.what;
    }

    OverviewEditBar full;
    full.isEditing = true;
    // The second argument is false here, meaning no more widgets may be added: the add button
    // stays in the bar, but off and with the reason as its tooltip.
    OverviewEditBarView bar(full, false);
    auto *add = bar.findChild<QAbstractButton *>(QStringLiteral("addWidget"));
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->toolTip(), QStringLiteral("This Overview is full."));
}

TEST(OverviewAddWidgetSheetTest, OffersTheEntriesInThreeColumnsOrSaysWhyNot)
{
    const QList<OverviewWidgetDefinition> &catalogue = overviewWidgetCatalog();
    ASSERT_FALSE(catalogue.isEmpty());
    QString picked;
    OverviewAddWidgetSheet sheet(catalogue, true, [&](const OverviewWidgetDefinition &d) { picked = d.typeID; }, [] {});
    auto *grid = sheet.findChild<QWidget *>(QStringLiteral("grid"))->findChild<QGridLayout *>();
    ASSERT_TRUE(grid);
    // Places run along the rows, three to a row: entry 4 belongs in row 4 / 3 = 1, column 4 % 3 =
    // 1.
    for (int index = 0; index < catalogue.size(); ++index) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(sheet.findChild<QWidget *>(QStringLiteral("add-") + catalogue.at(index).typeID)),
                              &row, &column, &rows, &columns);
        EXPECT_EQ(std::pair(row, column), std::pair(index / 3, index % 3)) << catalogue.at(index).typeID.toStdString();
    }
    QTest::mouseClick(sheet.findChild<QWidget *>(QStringLiteral("add-samples.returns")), Qt::LeftButton);
    EXPECT_EQ(picked, QStringLiteral("samples.returns"));

    // The second case is both full and without entries, and the full notice wins; "Nothing else is
    // available." needs room for more and an empty list.
    const std::vector<std::tuple<bool, QList<OverviewWidgetDefinition>, QString>> notices{
        {false, catalogue, QStringLiteral("This Overview is full.")},
        {false, {}, QStringLiteral("This Overview is full.")},
        {true, {}, QStringLiteral("Nothing else is available.")},
    };
    for (const auto &[canAdd, available, notice] : notices) {
        OverviewAddWidgetSheet empty(available, canAdd, [](const OverviewWidgetDefinition &) {}, [] {});
        EXPECT_EQ(empty.findChild<QLabel *>(QStringLiteral("notice"))->text(), notice);
        // With a notice the grid is not made at all, rather than left empty or hidden.
        EXPECT_EQ(empty.findChild<QWidget *>(QStringLiteral("grid")), nullptr);
    }

    // The label lists sizes from small to large whatever order the definition has them in: {l, s,
    // m} reads "S · M · L".
    OverviewWidgetDefinition sized = catalogue.first();
    const std::vector<std::pair<QList<WidgetSize>, QString>> sizes{
        {{WidgetSize::m, WidgetSize::s}, QStringLiteral("S · M")},
        {{WidgetSize::s}, QStringLiteral("S")},
        {{WidgetSize::l, WidgetSize::s, WidgetSize::m}, QStringLiteral("S · M · L")},
    };
    for (const auto &[supported, label] : sizes) {
        sized.supportedSizes = supported;
        EXPECT_EQ(overviewWidgetSizesLabel(sized), label);
    }
    EXPECT_EQ(overviewWidgetBlurb(QStringLiteral("samples.returns")), QStringLiteral("Keep upcoming and overdue returns in sight."));
    EXPECT_EQ(overviewWidgetBlurb(QStringLiteral("publishing.production")),
              QStringLiteral("The current issue\u2019s production stages and next actions."));
}

// Each entry of the catalogue has its own words, its own picture and its own
// face; a type this console does not know borrows none of them.
TEST(OverviewAddWidgetSheetTest, EveryEntryHasItsOwnBlurbMiniatureAndFace)
{
    // The faces need no store to be registered, only to be made.
    OverviewWidgetBodies faces;
    registerOverviewWidgetFaces(faces, {});
    // Maps each blurb to the type that used it first, so a repeated one is reported with both
    // types named.
    QHash<QString, QString> blurbOwner;
    for (const OverviewWidgetDefinition &definition : overviewWidgetCatalog()) {
        EXPECT_TRUE(faces.has(definition.typeID)) << "no face: " << qPrintable(definition.typeID);
        const QString blurb = overviewWidgetBlurb(definition.typeID);
        EXPECT_FALSE(blurb.isEmpty()) << qPrintable(definition.typeID);
        EXPECT_FALSE(blurbOwner.contains(blurb))
            << qPrintable(definition.typeID) << " says what " << qPrintable(blurbOwner.value(blurb)) << " says";
        blurbOwner.insert(blurb, definition.typeID);
        EXPECT_TRUE(overviewWidgetHasMiniature(definition.typeID)) << "no miniature: " << qPrintable(definition.typeID);
    }
    // An unknown type gets an empty blurb, no miniature and an empty caption. The miniature can
    // still be built for it, so a type from elsewhere does not stop the sheet.
    EXPECT_EQ(overviewWidgetBlurb(QStringLiteral("no.such")), QString());
    EXPECT_FALSE(overviewWidgetHasMiniature(QStringLiteral("no.such")));
    OverviewWidgetMiniature unknown(QStringLiteral("no.such"), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(unknown.findChild<QLabel *>(QStringLiteral("miniatureCaption"))->text(), QString());
}

// Switches the sheet to resetting and back: both buttons are off meanwhile, and afterwards the
// wording and the clicks work as before.
TEST(OverviewResetSheetTest, IsOffWhileResetting)
{
    int backs = 0;
    OverviewResetWidgetsSheet sheet([&] { ++backs; }, [] {});
    auto *reset = sheet.findChild<QAbstractButton *>(QStringLiteral("confirmReset"));
    auto *back = sheet.findChild<QAbstractButton *>(QStringLiteral("back"));
    sheet.setResetting(true);
    EXPECT_EQ(reset->text(), QStringLiteral("[ RESETTING… ]"));
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(back->isEnabled());
    sheet.setResetting(false);
    EXPECT_EQ(reset->text(), QStringLiteral("[ RESET ]"));
    EXPECT_TRUE(reset->isEnabled());
    // Clicked once the sheet is enabled again; the count of one shows that the back callback ran a
    // single time.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

TEST(OverviewPickerRowsTest, OrderAndMarkTheRecordsOffered)
{
    // Makes a call sheet record with a fresh id and just the fields the rows are built from.
    const auto sheet = [](const char *title, const char *date, const char *status, const char *state) {
        CallSheetRead read;
        read.id = QUuid::createUuid();
        read.productionTitle = QString::fromUtf8(title);
        read.productionDate = QString::fromLatin1(date);
        read.status = QString::fromLatin1(status);
        read.publicState = QString::fromLatin1(state);
        return read;
    };
    const CallSheetRead april = sheet("April shoot", "2024-04-10", "active", "current");
    const CallSheetRead june = sheet("June shoot", "2024-06-01", "cancelled", "cancelled");
    // The spaces around the title must be trimmed, while the tags inside it must stay as typed
    // characters.
    const CallSheetRead may = sheet(" May <b>shoot</b> ", "2024-05-03", "draft", "draft");
    // Bound to April by the lower-case form of its id, so the chosen mark depends on comparing ids
    // and not their texts.
    OverviewWidgetInstance widget{QUuid::createUuid(), QStringLiteral("publishing.callSheet"), WidgetSize::s, 0,
                                  std::nullopt, std::nullopt, {{QStringLiteral("call_sheet_id"), uuidText(april.id).toLower()}}};
    // Passed in as April, June, May and expected as May, April, June: newest first among the live
    // sheets, then the cancelled one, although June has the latest date of all.
    const QList<OverviewPickerRow> rows = callSheetPickerRows(widget, {april, june, may});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), (OverviewPickerRow{may.id, QStringLiteral("May <b>shoot</b>"), QStringLiteral("3 May 2024 · DRAFT"), false}));
    EXPECT_EQ(rows.at(1), (OverviewPickerRow{april.id, QStringLiteral("April shoot"), QStringLiteral("10 Apr 2024 · ACTIVE"), true}))
        << "a lower-case id still reads";
    EXPECT_EQ(rows.at(2).title, QStringLiteral("June shoot")) << "cancelled sheets come last";
    EXPECT_EQ(rows.at(2).subtitle, QStringLiteral("1 Jun 2024 · CANCELLED"));

    // The rows show their texts as typed.
    OverviewPickerSheet picker(QStringLiteral("SELECT CALL SHEET"), rows, QString(), [](const OverviewPickerRow &) {}, [] {});
    const QList<QLabel *> titles = picker.findChildren<QLabel *>(QStringLiteral("rowTitle"));
    ASSERT_EQ(titles.size(), 3);
    // Plain text keeps QLabel from reading the <b> in May's title as markup and showing it bold.
    EXPECT_EQ(titles.first()->textFormat(), Qt::PlainText);

    EventRow later;
    later.id = QUuid::createUuid();
    later.title = QStringLiteral("Gala");
    later.startsAt = QStringLiteral("2024-06-01T19:00:00Z");
    later.timezone = QStringLiteral("Europe/Paris");
    EventRow undated;
    undated.id = QUuid::createUuid();
    // Copied from Gala with a new id and an archive date; it is missing from the expected list, so
    // the date alone keeps it out.
    EventRow archived = later;
    archived.id = QUuid::createUuid();
    archived.archivedAt = QStringLiteral("2024-01-01T00:00:00Z");
    EventRow earlier = later;
    earlier.id = QUuid::createUuid();
    earlier.title = QStringLiteral("Dinner");
    // Has fractions of a second where the other start has none; both forms have to be read for the
    // dates below to appear.
    earlier.startsAt = QStringLiteral("2024-03-01T19:00:00.250Z");
    OverviewWidgetInstance rsvp{QUuid::createUuid(), QStringLiteral("events.rsvp"), WidgetSize::s, 0, std::nullopt,
                                std::nullopt, {}};
    QStringList listed;
    // The widget has no event id in its config, so the FOCUS row carries the mark, and with no
    // focused event passed in it says "No night".
    for (const OverviewPickerRow &row : eventPickerRows(rsvp, std::nullopt, {undated, earlier, archived, later}))
        listed.append(row.title + QLatin1Char('|') + row.subtitle + (row.chosen ? QStringLiteral("|✓") : QString()));
    EXPECT_EQ(listed, (QStringList{"FOCUS|No night|✓", "Gala|06.01.2024", "Dinner|03.01.2024", "Untitled Event|"}));
}

} // namespace
} // namespace orvo::test
