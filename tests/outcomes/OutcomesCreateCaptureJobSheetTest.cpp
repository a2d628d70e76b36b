// The create capture job sheet from the outcome record, against the stand-in:
// the window's steppers and bounds, the recipient scope measured and listed
// when it shows, what a creation sends, and a refused one that keeps the
// sheet and everything typed.
#include "OutcomesFixture.h"

#include "design/sheet/SheetHost.h"
#include "outcomes/CaptureJobForm.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesCreateCaptureJobSheet.h"
#include "support/SheetGateFlip.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// Starts each test with the job sheet open over a record whose event has a fixed audience of
// three. The numbers the scope test expects follow from these rows, so a change here changes that
// test too.
class OutcomesCreateCaptureJobSheetTest : public OutcomesTest
{
protected:
    void SetUp() override
    {
        OutcomesTest::SetUp();
        event = eventWithGuests();
        QList<QJsonObject> &audience = outcomes->audience[localbackend::OutcomesStandIn::key(uuidText(event.id))];
        // The first two handles differ only in blanks, the @ sign and letter case, so they count
        // as one. The third attendee has neither name nor handle. That gives 3 attendees, 1
        // handle, 1 duplicate and 1 missing.
        audience = {
            QJsonObject{{"member_id", localbackend::procedure_kit::newId()}, {"display_name", "Ana Press"},
                        {"instagram_handle", "  @Ana.Press "}},
            QJsonObject{{"member_id", localbackend::procedure_kit::newId()}, {"display_name", "Ben Door"},
                        {"instagram_handle", "ana.press"}},
            QJsonObject{{"legacy_contact_id", localbackend::procedure_kit::newId()}},
        };
        await(store->selectEvent(event), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), std::nullopt, {}, &window);
        layout->addWidget(record);
        window.resize(900, 700);
        window.show();
        // The record's first read of the jobs must be over, so that a later wait on the same flag
        // is about the read after the creation.
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingJobs(); }, kStandInFinishes));
        record->createJobButton()->click();
        ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
        sheet = qobject_cast<OutcomesCreateCaptureJobSheet *>(record->sheetHost()->content());
        ASSERT_TRUE(sheet);
    }
    // An event without an entry reads as false, so this waits for the first answer. The flag is
    // also set after a failed read, with the error kept in a map of its own, so true does not mean
    // that the read succeeded.
    bool scopeRead() const
    {
        return waitUntil([&] { return store->recipientPreviewLoadedByEvent().value(event.id); }, kStandInFinishes);
    }

    EventRow event;
    QWidget window;
    OutcomeRecordView *record = nullptr;
    // Points at the host's present content and is good only while that sheet exists.
    OutcomesCreateCaptureJobSheet *sheet = nullptr;
};

TEST_F(OutcomesCreateCaptureJobSheetTest, TheWindowStepsInBoundsAndTheScopeIsMeasuredThenListed)
{
    EXPECT_EQ(sheet->daysBefore()->value(), 1);
    EXPECT_EQ(sheet->daysAfter()->value(), 7);
    EXPECT_EQ(sheet->daysBefore()->text(), QStringLiteral("1d"));
    struct Step
    {
        QSpinBox *stepper;
        int pressed; // steps up, or down when negative
        int value;
    };
    // Each row goes on from the value the one before left, so their order matters. Days before: 1
    // down 5 stops at 0, then up 12 stops at 7. Days after: 7 down 10 stops at 1, then up 40 stops
    // at 30.
    const std::vector<Step> steps{
        {sheet->daysBefore(), -5, 0}, {sheet->daysBefore(), 12, 7}, {sheet->daysAfter(), -10, 1}, {sheet->daysAfter(), 40, 30}};
    for (const Step &step : steps) {
        for (int i = 0; i < std::abs(step.pressed); ++i)
            step.pressed > 0 ? step.stepper->stepUp() : step.stepper->stepDown();
        EXPECT_EQ(step.stepper->value(), step.value) << step.stepper->objectName().toStdString();
    }
    // Uses 7 and 30, where the steppers now stand. This local hides the fixture's window for the
    // rest of the test.
    const std::optional<CaptureWindow> window = captureWindow(event.startsAt, 7, 30);
    ASSERT_TRUE(window);
    EXPECT_TRUE(sheet->windowStart()->isVisible());
    EXPECT_EQ(sheet->windowStart()->text(), captureWindowText(window->start)) << "the row follows the steppers";
    EXPECT_EQ(sheet->windowEnd()->text(), captureWindowText(window->end));
    EXPECT_TRUE(sheet->createButton()->isEnabled());

    ASSERT_TRUE(scopeRead());
    // Two attendees share a handle, so it is counted once and reported once as a duplicate. The
    // attendee without one gets a line of its own, and a single handle is few enough to add the
    // thin scope line.
    EXPECT_EQ(sheet->scopeLines(),
              (QStringList{QStringLiteral("3 attendees, 1 Instagram handle"), QStringLiteral("\u2022 1 duplicate handle"),
                           QStringLiteral("\u2022 1 attendee missing handles"),
                           QStringLiteral("\u2022 Thin scope \u2014 live results will be sparse")}));
    // The list is not reduced like the count: both holders of the shared handle appear, each with
    // it cleaned to @ana.press. A tab parts name from handle, and a dash stands for the missing
    // name.
    EXPECT_EQ(sheet->attendeeLines(),
              (QStringList{QStringLiteral("Ana Press\t@ana.press"), QStringLiteral("Ben Door\t@ana.press"),
                           QStringLiteral("\u2014\tno handle")}));
    EXPECT_TRUE(sheet->attendeeList()->isVisible());
    // The list's height is capped, so a long audience cannot push the rest of the sheet away.
    EXPECT_LE(sheet->attendeeList()->height(), 160);
}

// The scope is only information: a failed read must show up in both places and still leave the job
// creatable. A start that cannot be read is different, as no window can be worked out from it.
TEST_F(OutcomesCreateCaptureJobSheetTest, AFailedScopeReadSaysSoAndDoesNotHoldBackTheJob)
{
    // Puts away the sheet from SetUp, since this test builds its own after the faults are in
    // place.
    record->sheetHost()->setRequested(false);
    standIn.fail(QString::fromLatin1(OutcomesService::kHandleQualityProcedure), QStringLiteral("22023"),
                 QStringLiteral("measure refused"));
    standIn.fail(QString::fromLatin1(OutcomesService::kRecipientPreviewProcedure), QStringLiteral("22023"),
                 QStringLiteral("list refused"));
    OutcomesCreateCaptureJobSheet shown(*store, event, {});
    shown.show();
    // The loaded flag may already be true from the sheet opened in SetUp. Only the error entry
    // shows that the failed read has come back.
    ASSERT_TRUE(waitUntil([&] { return store->recipientPreviewLoadedByEvent().value(event.id)
                                       && store->recipientPreviewErrorByEvent().contains(event.id); },
                          kStandInFinishes));
    ASSERT_EQ(shown.scopeLines().size(), 2);
    EXPECT_EQ(shown.scopeLines().first(), QStringLiteral("Scope unavailable \u2014 could not measure recipient handles"));
    ASSERT_EQ(shown.attendeeLines().size(), 2);
    EXPECT_EQ(shown.attendeeLines().first(), QStringLiteral("Could not load attendee list"));
    EXPECT_TRUE(shown.createButton()->isEnabled());

    // Without a readable start there is no window and nothing to create.
    EventRow undated = event;
    // This start names no offset from UTC, so it does not fix a moment in time and gives no
    // capture window.
    undated.startsAt = QStringLiteral("2026-06-10T18:00:00");
    OutcomesCreateCaptureJobSheet noStart(*store, undated, {});
    noStart.show();
    EXPECT_FALSE(noStart.windowStart()->isVisible());
    EXPECT_FALSE(noStart.createButton()->isEnabled());
}

// Sends the same form twice, first refused and then accepted, without typing anything again. The
// second call therefore also proves that the refusal left every field as it was.
TEST_F(OutcomesCreateCaptureJobSheetTest, ACreationSendsTheWindowAndTermsAndARefusalKeepsThem)
{
    ASSERT_TRUE(scopeRead());
    // With no days before, the window has to open exactly at the event's start.
    sheet->daysBefore()->setValue(0);
    // The double blank and the one at the end must not produce empty tags.
    sheet->hashtagsField()->setText(QStringLiteral("#spring  #launch "));
    sheet->mentionsField()->setText(QStringLiteral("@brand"));
    // Keywords are split at commas and not at blanks, so "press & co" stays one keyword.
    sheet->keywordsField()->setText(QStringLiteral("spring launch, press & co"));
    sheet->autoActivate()->setChecked(false);

    standIn.fail(QString::fromLatin1(OutcomesService::kCreateCaptureJobProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    sheet->createButton()->click();
    // Read right after the click, while the call is still out. The disabled button is what keeps a
    // second press from creating a second job.
    EXPECT_EQ(sheet->createButton()->text(), QStringLiteral("[ CREATING... ]"));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return sheet->failure()->isVisible(); }, kStandInFinishes));
    // The host still wants the sheet: a refusal must not close it.
    EXPECT_TRUE(record->sheetHost()->isRequested());
    EXPECT_EQ(sheet->createButton()->text(), QStringLiteral("[ CREATE JOB ]"));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    EXPECT_EQ(sheet->keywordsField()->text(), QStringLiteral("spring launch, press & co"));
    EXPECT_EQ(sheet->daysBefore()->value(), 0);

    standIn.clearFaults();
    // Puts the working procedures back on the same data after the refusal set above.
    localbackend::OutcomesStandIn::install(standIn.backend(), outcomes, events);
    sheet->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !record->sheetHost()->isRequested(); }, kStandInFinishes));
    const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(OutcomesService::kCreateCaptureJobProcedure));
    ASSERT_FALSE(calls.isEmpty());
    // The log can also hold the refused call, so the newest one is taken.
    const QJsonObject sent = calls.last();
    // 0 was set above; 7 is the starting value for the days after, which was never touched.
    const std::optional<CaptureWindow> window = captureWindow(event.startsAt, 0, 7);
    ASSERT_TRUE(window);
    EXPECT_EQ(sent.value("p_trigger_type").toString(), QStringLiteral("event"));
    EXPECT_EQ(sent.value("p_trigger_id").toString().toLower(), lower(event.id));
    // Compared as text, so the format counts as well as the moment: no fraction of a second.
    EXPECT_EQ(sent.value("p_capture_start_at").toString(), formatIsoDateTime(window->start, IsoFraction::None))
        << "opens at the event's start";
    EXPECT_EQ(sent.value("p_capture_end_at").toString(), formatIsoDateTime(window->end, IsoFraction::None));
    EXPECT_EQ(sent.value("p_recipient_scope_kind").toString(), QStringLiteral("event_attendees"));
    // Compared with a JSON false. toBool() would also give false for a missing key and hide that
    // the choice was not sent.
    EXPECT_EQ(sent.value("p_auto_activate"), QJsonValue(false));
    // The whole object is compared, so an extra key or an empty entry would fail. The # and @
    // signs stay on, and the keywords lose the blank after the comma.
    EXPECT_EQ(sent.value("p_capture_keywords").toObject(),
              (QJsonObject{{"hashtags", QJsonArray{"#spring", "#launch"}},
                           {"mentions", QJsonArray{"@brand"}},
                           {"keywords", QJsonArray{"spring launch", "press & co"}}}));
    EXPECT_EQ(sent.value("p_parameters").toObject(), (QJsonObject{{"stories_enabled", false}}));
    // The sheet closes before the jobs have necessarily been read again, so the new job is waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingJobs() && store->captureJobs().size() == 1; }, kStandInFinishes))
        << "the record shows the new job";
}

// The module stays outside the shell's switch here, so the row flips the
// gate and closes the window but does not leave the module.
TEST_F(OutcomesCreateCaptureJobSheetTest, TheJobSheetKeepsWhatWasTypedThroughTheGate)
{
    // SetUp has already opened the sheet, so the row starts with typing. It finds the field by its
    // object name.
    SheetGateFlipRow row{"create capture job", [this] { return record->sheetHost(); },
                         typeIntoSheetLineEdit(QStringLiteral("captureHashtags")),
                         readSheetLineEdit(QStringLiteral("captureHashtags"))};
    row.followsItsModule = false;
    runSheetGateFlipRow({appState(), [] {}, [] {}, false, kViewOutsideTheShell}, row);
}

TEST_F(OutcomesCreateCaptureJobSheetTest, Screenshots)
{
    // Waits until the store holds the scope, so that the pictures do not catch the sheet while the
    // first read is still out.
    ASSERT_TRUE(scopeRead());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes"));
    saveThemeScreenshots(dir, QStringLiteral("create-capture-job-sheet"), [&](QWidget &window) {
        // The window handed in hides the fixture's own and becomes the parent that owns the sheet.
        auto *shown = new OutcomesCreateCaptureJobSheet(*store, event, {}, &window);
        shown->hashtagsField()->setText(QStringLiteral("#spring #launch"));
        return shown;
    });
}

} // namespace
} // namespace orvo::test
