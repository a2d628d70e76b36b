// The edit evidence sheet from the outcome record, against the stand-in:
// what a save sends for each change of the linked guest, the texts as typed,
// and a refused save that keeps the sheet and what was typed.
#include "OutcomesFixture.h"

#include "design/sheet/SheetHost.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesEditEvidenceSheet.h"
#include "support/SheetGateFlip.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"

#include <QDir>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// Starts each test with the edit sheet open on an item that is linked to a member and has a title
// and a note but no address. Tests that change the data or open the sheet again must fetch the
// sheet pointer anew.
class OutcomesEditEvidenceSheetTest : public OutcomesTest
{
protected:
    // The record of an event with member and legacy guests, one evidence item linked to a member.
    void SetUp() override
    {
        OutcomesTest::SetUp();
        // Goes through the events with guests, passing over one more each time, until one has
        // members and legacy guests alike. A failure already recorded ends the search early, so it
        // is not repeated for each further event.
        for (int skip = 0; skip < 12 && !::testing::Test::HasFailure(); ++skip) {
            event = eventWithGuests(skip);
            await(store->selectEvent(event), kStandInFinishes);
            if (!store->eventGuests().isEmpty() && !store->eventLegacyGuests().isEmpty())
                break;
        }
        ASSERT_FALSE(store->eventLegacyGuests().isEmpty()) << "no demo event with both kinds of guest";
        member = store->eventGuests().constFirst();
        // The stored guest name differs from the member's own name on purpose, so a test can tell
        // which of the two the sheet shows.
        evidenceRow(event.id, QStringLiteral("Before"),
                    {{"guest_id", lower(member.outId)}, {"guest_name", "Stored name"}, {"note", "old"}});
        // The row was added after the event had been selected, so the list has to be read again
        // before the item can be opened.
        await(store->loadEvidence(event.id), kStandInFinishes);
        ASSERT_EQ(store->evidenceItems().size(), 1);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(900, 700);
        window.show();
        record->openSheet(OutcomeRecordView::SheetKind::edit, store->evidenceItems().constFirst());
        ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
        sheet = qobject_cast<OutcomesEditEvidenceSheet *>(record->sheetHost()->content());
        ASSERT_TRUE(sheet);
    }
    // The body of the newest update call, or an empty object if there was none. An empty object
    // contains no key, so a check that a key is absent means something only after a save that is
    // known to have been sent.
    QJsonObject lastUpdate() const
    {
        const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(OutcomesService::kUpdateEvidenceProcedure));
        return calls.isEmpty() ? QJsonObject() : calls.last();
    }

    EventRow event;
    EventGuest member;
    QWidget window;
    OutcomeRecordView *record = nullptr;
    OutcomesEditEvidenceSheet *sheet = nullptr;
};

// Checks the sheet's starting values, then saves one changed text, one emptied text and an
// untouched guest, and compares both the call and the reloaded item.
TEST_F(OutcomesEditEvidenceSheetTest, StartsFromTheItemAndSendsTheTextsAsTyped)
{
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("Before"));
    EXPECT_EQ(sheet->noteField()->toPlainText(), QStringLiteral("old"));
    EXPECT_TRUE(sheet->urlField()) << "a link's address can be edited";
    EXPECT_EQ(sheet->selectedGuest()->text(), member.displayName()) << "the loaded guest's name wins";

    // Blanks at both ends and the ampersand must arrive unchanged: nothing is trimmed or escaped
    // on the way.
    sheet->titleField()->setText(QStringLiteral("  Press & co "));
    sheet->noteField()->clear();
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !record->sheetHost()->isRequested(); }, kStandInFinishes));
    const QJsonObject sent = lastUpdate();
    EXPECT_EQ(sent.value("p_title").toString(), QStringLiteral("  Press & co "));
    // A key with null and a missing key are different messages: null asks for the stored text to
    // be removed. The checks after the reload show that it is.
    EXPECT_TRUE(sent.contains("p_note") && sent.value("p_note").isNull()) << "an emptied note is cleared";
    // The guest was not touched and is still sent, together with a clear flag of false, so the
    // link survives a save of the texts.
    EXPECT_EQ(sent.value("p_guest_id").toString().toLower(), lower(member.outId));
    EXPECT_FALSE(sent.contains("p_legacy_guest_id"));
    EXPECT_EQ(sent.value("p_clear_guest"), QJsonValue(false));
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEvidence(); }, kStandInFinishes));
    EXPECT_EQ(store->evidenceItems().constFirst().title, QStringLiteral("  Press & co "));
    EXPECT_FALSE(store->evidenceItems().constFirst().note) << "the old note does not come back";
}

// Each text alone emptied: sent as a clear, closed as saved, and gone after the reload.
// A text that was never there stays out of the call.
TEST_F(OutcomesEditEvidenceSheetTest, AnEmptiedTextIsClearedNotKept)
{
    struct Case
    {
        const char *key;
        // Captures this and not the sheet, because every round opens a new one; the member is
        // looked up when the function runs.
        std::function<void()> empty;
        // Picks the matching text from the reloaded item. An empty optional means that it is gone.
        std::function<std::optional<QString>(const EvidenceItem &)> stored;
    };
    const std::vector<Case> cases = {
        {"p_title", [this] { sheet->titleField()->clear(); }, [](const EvidenceItem &e) { return e.title; }},
        {"p_note", [this] { sheet->noteField()->clear(); }, [](const EvidenceItem &e) { return e.note; }},
        {"p_source_url", [this] { sheet->urlField()->clear(); }, [](const EvidenceItem &e) { return e.sourceUrl; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Leaves exactly one item per round. Otherwise constFirst() could be the item from an
        // earlier round, with a text already missing.
        outcomes->evidence.clear();
        evidenceRow(event.id, QStringLiteral("Old title"),
                    {{"note", "Old note"}, {"source_url", "https://example.com/a"}});
        await(store->loadEvidence(event.id), kStandInFinishes);
        ASSERT_EQ(store->evidenceItems().size(), 1);
        // In the first round the sheet from SetUp may still be shown, so the content is replaced
        // under the same host and has to be fetched again below.
        record->openSheet(OutcomeRecordView::SheetKind::edit, store->evidenceItems().constFirst());
        ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
        sheet = qobject_cast<OutcomesEditEvidenceSheet *>(record->sheetHost()->content());
        ASSERT_TRUE(sheet);
        c.empty();
        sheet->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !record->sheetHost()->isRequested(); }, kStandInFinishes));
        const QJsonObject sent = lastUpdate();
        // Only a real null passes. An empty string would not, and neither would a missing key.
        EXPECT_TRUE(sent.contains(QLatin1String(c.key)) && sent.value(QLatin1String(c.key)).isNull());
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEvidence(); }, kStandInFinishes));
        ASSERT_EQ(store->evidenceItems().size(), 1);
        EXPECT_FALSE(c.stored(store->evidenceItems().constFirst()));
    }
    // Nothing stored, nothing typed: no key at all.
    record->openSheet(OutcomeRecordView::SheetKind::edit, store->evidenceItems().constFirst());
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    sheet = qobject_cast<OutcomesEditEvidenceSheet *>(record->sheetHost()->content());
    ASSERT_TRUE(sheet);
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !record->sheetHost()->isRequested(); }, kStandInFinishes));
    EXPECT_FALSE(lastUpdate().contains("p_source_url"));
}

// Covers the ways a link can change. Removing and then picking sends only the new guest's id,
// removing alone sends only the clear flag, and a refusal in between must not lose the choice.
TEST_F(OutcomesEditEvidenceSheetTest, ClearingOrReplacingTheGuestIsSentAsSuch)
{
    sheet->removeGuestButton()->click();
    EXPECT_TRUE(sheet->guestSearch()->isVisible());
    const LegacyEventGuest legacy = store->eventLegacyGuests().constFirst();
    // Searches with the first three letters in capitals, so a search that minded letter case would
    // normally find nothing.
    sheet->guestSearch()->setText(legacy.fullName().left(3).toUpper());
    // Stays null when no label fits, which the assert below turns into a clear failure. The prefix
    // in the label tells a legacy guest from a member.
    QAbstractButton *pick = nullptr;
    for (QAbstractButton *choice : sheet->guestChoices())
        if (choice->text() == QStringLiteral("LGC  ") + legacy.fullName())
            pick = choice;
    ASSERT_TRUE(pick) << "the search matches case aside";
    pick->click();
    EXPECT_EQ(sheet->selectedGuest()->text(), legacy.fullName());
    // The pick empties the search, so the old text is not waiting there when the guest is removed
    // again.
    EXPECT_TRUE(sheet->guestSearch()->text().isEmpty());

    // Refused first: the sheet stays with the choice and says why.
    standIn.fail(QString::fromLatin1(OutcomesService::kUpdateEvidenceProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->failure()->isVisible(); }, kStandInFinishes));
    EXPECT_TRUE(record->sheetHost()->isRequested());
    // The button must come back after the refusal, since the same sheet is saved again below.
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    QJsonObject sent = lastUpdate();
    // The member's id must be gone once another guest is picked; the two kinds of id are not sent
    // together.
    EXPECT_FALSE(sent.contains("p_guest_id"));
    EXPECT_EQ(sent.value("p_legacy_guest_id").toString().toLower(), lower(legacy.id));
    EXPECT_EQ(sent.value("p_clear_guest"), QJsonValue(false)) << "picking a guest after removing is no clearing";

    // Removed and nothing picked: the link is cleared.
    sheet->removeGuestButton()->click();
    standIn.clearFaults();
    // Puts the working update procedure back on the same data, so the item being edited still
    // exists.
    localbackend::OutcomesStandIn::install(standIn.backend(), outcomes, events);
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !record->sheetHost()->isRequested(); }, kStandInFinishes));
    sent = lastUpdate();
    EXPECT_FALSE(sent.contains("p_guest_id"));
    EXPECT_FALSE(sent.contains("p_legacy_guest_id"));
    // Neither id is sent, so this flag is what tells a removed guest from one that was merely left
    // out.
    EXPECT_EQ(sent.value("p_clear_guest"), QJsonValue(true));
}

// A guest's name from data shows as typed in the picker's buttons: no "&" lost, no shortcut made.
TEST_F(OutcomesEditEvidenceSheetTest, AGuestNameWithAnAmpersandShowsAsTyped)
{
    const QString id = lower(store->eventLegacyGuests().constFirst().id);
    for (QJsonObject &row : events->legacyGuests[localbackend::EventsStandIn::key(uuidText(event.id))]) {
        if (localbackend::procedure_kit::sameId(row.value("id").toString(), id))
            row.insert("display_name", "Smith & Co");
    }
    // The store still has the old name until the event's guests are read again, and the sheet is
    // opened only after that.
    await(store->selectEvent(event), kStandInFinishes);
    record->openSheet(OutcomeRecordView::SheetKind::edit, store->evidenceItems().constFirst());
    ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
    sheet = qobject_cast<OutcomesEditEvidenceSheet *>(record->sheetHost()->content());
    ASSERT_TRUE(sheet);
    sheet->removeGuestButton()->click();
    sheet->guestSearch()->setText(QStringLiteral("smith"));
    ASSERT_FALSE(sheet->guestChoices().isEmpty());
    // In a button's text a single ampersand marks a shortcut key and is not drawn. The label has
    // to escape it for the name to appear whole.
    expectShownAsTyped(*sheet, {QStringLiteral("LGC  Smith & Co")});
}

// The module stays outside the shell's switch here, so the row flips the
// gate and closes the window but does not leave the module.
TEST_F(OutcomesEditEvidenceSheetTest, TheEditSheetKeepsWhatWasTypedThroughTheGate)
{
    // The sheet is already open from SetUp. The host is looked up when needed and the field is
    // found by its object name.
    SheetGateFlipRow row{"edit evidence", [this] { return record->sheetHost(); },
                         typeIntoSheetLineEdit(QStringLiteral("evidenceTitleField")),
                         readSheetLineEdit(QStringLiteral("evidenceTitleField"))};
    row.followsItsModule = false;
    runSheetGateFlipRow({appState(), [] {}, [] {}, false, kViewOutsideTheShell}, row);
}

// A changed title, saved and refused, held at the stand-in: the sheet stays
// through every way out, then closes, or says why and keeps the title.
TEST_F(OutcomesEditEvidenceSheetTest, ASaveStillSendingStaysUntilItsAnswerComes)
{
    const QString title = QStringLiteral("After & later");
    // Builds the row for one ending. It runs after this lambda has returned, so the callbacks may
    // refer to the test's own variables but not to name, refused or row.
    const auto titleRow = [&](const char *name, bool refused) {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QString::fromLatin1(OutcomesService::kUpdateEvidenceProcedure);
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        // The first row uses the sheet from SetUp; the second opens a new one on the item as the
        // first save left it. Null tells the runner that no sheet could be opened.
        row.open = [&]() -> SheetHost * {
            if (!record->sheetHost()->isShown())
                record->openSheet(OutcomeRecordView::SheetKind::edit, store->evidenceItems().constFirst());
            if (!waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes))
                return nullptr;
            sheet = qobject_cast<OutcomesEditEvidenceSheet *>(record->sheetHost()->content());
            if (!sheet)
                return nullptr;
            sheet->titleField()->setFocus();
            // Selected so that typing replaces the old title. Without it the keys would be added
            // to it and the comparison in ended would fail.
            sheet->titleField()->selectAll();
            QTest::keyClicks(sheet->titleField(), title);
            return record->sheetHost();
        };
        // Works on the sheet in the host it is given and waits for the button, so the click is not
        // lost on a disabled one.
        row.send = [](SheetHost &host) {
            auto *shown = qobject_cast<OutcomesEditEvidenceSheet *>(host.content());
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(waitUntil([&] { return shown->saveButton()->isEnabled(); }, kStandInFinishes));
            shown->saveButton()->click();
        };
        // Finds the sheet's own close button by its object name, or gives null when the host has
        // no content.
        row.ownClose = [](SheetHost &host) -> QAbstractButton * {
            return host.content() ? host.content()->findChild<QAbstractButton *>(QStringLiteral("editEvidenceClose"))
                                  : nullptr;
        };
        // refused and title are copied because this runs later, when refused no longer exists.
        // Accepted means the sheet has gone; refused means it is still shown, with a reason and
        // the typed title.
        row.ended = [refused, title](SheetHost &host) {
            if (!refused)
                return !host.isShown();
            auto *shown = qobject_cast<OutcomesEditEvidenceSheet *>(host.content());
            return host.isShown() && shown && shown->failure()->isVisible() && !shown->failure()->text().isEmpty()
                   && shown->titleField()->text() == title;
        };
        return row;
    };
    for (const SheetHeldWhileSendingRow &row : {titleRow("a title", false), titleRow("a title, refused", true)}) {
        runSheetHeldWhileSendingRow(standIn, window, row);
        // The next row opens the first item of the list, so the read that follows a save must be
        // over before it starts.
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEvidence(); }, kStandInFinishes));
    }
}

TEST_F(OutcomesEditEvidenceSheetTest, Screenshots)
{
    // A copy of the item, so the pictures do not depend on the store's list staying as it is.
    const EvidenceItem item = store->evidenceItems().constFirst();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes"));
    saveThemeScreenshots(dir, QStringLiteral("edit-evidence-sheet"),
                         [&](QWidget &window) { return new OutcomesEditEvidenceSheet(*store, item, {}, &window); });
    // The removal confirmation as the record asks it.
    saveThemeScreenshots(
        dir, QStringLiteral("evidence-removal"),
        [&](QWidget &window) { return new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window); },
        QSize(900, 600), [&](QWidget &window) -> QWidget * {
            // The confirmation belongs to the record's host, so the record is looked up in the
            // window and asked to open it for this item.
            auto *shown = window.findChild<OutcomeRecordView *>();
            shown->openSheet(OutcomeRecordView::SheetKind::remove, item);
            // An EXPECT, since this function returns a widget and an ASSERT would need one that
            // returns void.
            EXPECT_TRUE(waitUntil([&] { return shown->sheetHost()->isShown(); }, kStandInFinishes));
            // Lets pending layout and paint events run before the picture is taken.
            QCoreApplication::processEvents();
            // Returns the dialog alone, so the picture is of the confirmation and not of the whole
            // record.
            return shown->sheetHost()->dialog();
        });
}

} // namespace
} // namespace orvo::test
