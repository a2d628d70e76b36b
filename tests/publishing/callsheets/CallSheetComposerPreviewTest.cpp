// The call-sheet composer's live preview offscreen over the store on the
// stand-in: rendering once typing pauses, the same bytes again, a refused
// first preview; and the composer's screenshots, preview included.
#include "publishing/callsheets/CallSheetComposerFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/LivePDFPreview.h"
#include "design/document/LORPDFPreview.h"
#include "localbackend/Fault.h"
#include "support/Await.h"
#include "support/ThemeScreenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

TEST_F(CallSheetComposerViewTest, ThePreviewRendersTheLatestDraftOnceTypingPauses)
{
    CallSheetComposerView &sheet = openNew();
    LivePDFPreview &preview = *sheet.livePreview();
    // Counts all preview requests of this test so far, so the expected numbers run on: 1 for the
    // opening draft, 2 after the ten edits, 3 after the last one.
    const auto previews = [&] { return standIn.requestsTo(QStringLiteral("/api/verify/preview-call-sheet")).size(); };
    EXPECT_EQ(preview.caption(), QStringLiteral("The call sheet will appear here."));
    ASSERT_TRUE(waitUntil([&] { return preview.hasPreview() && !preview.isLoading(); }, kStandInFinishes));
    EXPECT_EQ(previews(), 1);
    EXPECT_EQ(sheet.previewContent(), (QPair<QString, qint64>{QStringLiteral("draft"), 0}));

    // Ten edits inside the pause are one request, for the last of them.
    QLineEdit *title = sheet.field(QStringLiteral("Title"))->field();
    title->setFocus();
    for (int i = 0; i < 10; ++i) {
        QTest::keyClicks(title, QString::number(i));
        // Lets each key be handled as its own edit without waiting out the pause.
        QCoreApplication::processEvents();
    }
    // Taken before the wait, so that the wait ends on a newly loaded PDF. The request count alone
    // would reach 2 while the old page was still showing.
    const int loads = preview.preview()->loads();
    ASSERT_TRUE(waitUntil([&] { return previews() == 2 && preview.preview()->loads() > loads; }, kStandInFinishes));
    EXPECT_TRUE(standIn.requestsTo(QStringLiteral("/api/verify/preview-call-sheet")).last().body.contains("0123456789"));
    // One more edit renders after its own pause, later than any the ten
    // left behind would have.
    QTest::keyClicks(title, QStringLiteral("x"));
    // Waits for at least three and then demands exactly three. Had the ten edits left a request
    // behind, it could arrive as the third without the "x", and the check of the last body would
    // fail.
    ASSERT_TRUE(waitUntil([&] { return previews() >= 3; }, kStandInFinishes));
    EXPECT_EQ(previews(), 3) << "the ten edits made one request";
    EXPECT_TRUE(standIn.requestsTo(QStringLiteral("/api/verify/preview-call-sheet")).last().body.contains("0123456789x"));
}

// A character typed and taken back renders the same bytes: the shown PDF is
// not loaded again, keeps its scroll and is never dimmed meanwhile.
TEST_F(CallSheetComposerViewTest, TheSameBytesAgainLeaveThePreviewWhereItWas)
{
    CallSheetComposerView &sheet = openNew();
    LivePDFPreview &preview = *sheet.livePreview();
    LORPDFPreview &pdf = *preview.preview();
    const auto previews = [&] { return standIn.requestsTo(QStringLiteral("/api/verify/preview-call-sheet")).size(); };
    ASSERT_TRUE(waitUntil([&] { return preview.hasPreview() && previews() == 1; }, kStandInFinishes));
    // The load count for the empty draft; waiting for more than this makes sure that the PDF on
    // show is the one for "Linen".
    const int blank = pdf.loads();
    typeInto(QStringLiteral("Title"), QStringLiteral("Linen"));
    ASSERT_TRUE(waitUntil([&] { return previews() == 2 && pdf.loads() > blank; }, kStandInFinishes));
    const qsizetype before = previews();
    const int loads = pdf.loads();
    const std::optional<QUuid> revision = pdf.revision();
    // Half the range plus one is off the top wherever there is anything to scroll: a maximum of
    // 100 gives 51. The value is read back afterwards because the bar clamps what it is given.
    pdf.verticalScrollBar()->setValue(pdf.verticalScrollBar()->maximum() / 2 + 1);
    const int scrolled = pdf.verticalScrollBar()->value();

    QLineEdit *title = sheet.field(QStringLiteral("Title"))->field();
    // Both keys go in without a turn of the event loop between them, so they fall inside one pause
    // and the title is "Linen" again when the request is made.
    QTest::keyClicks(title, QStringLiteral("x"));
    QTest::keyClick(title, Qt::Key_Backspace);
    // Gathers over every poll, since an effect or loading state that came and went would be missed
    // by one look at the end.
    bool dimmed = false;
    ASSERT_TRUE(waitUntil([&] {
        dimmed = dimmed || pdf.graphicsEffect() != nullptr || preview.isLoading();
        return previews() == before + 1 && !preview.isLoading();
    }, kStandInFinishes));
    // Runs what is still queued, so that a late reload or scroll change shows up in the
    // comparisons below.
    QCoreApplication::processEvents();
    EXPECT_EQ(pdf.loads(), loads) << "the same bytes are not parsed again";
    EXPECT_EQ(pdf.revision(), revision);
    EXPECT_EQ(pdf.verticalScrollBar()->value(), scrolled);
    EXPECT_FALSE(dimmed) << "a call sheet's preview is not dimmed while it is rebuilt";
}

// The sheet rebuilt while the operator reads down its preview: the new PDF
// replaces the old one where they were reading, not back at its top.
TEST_F(CallSheetComposerViewTest, ARebuiltPreviewKeepsWhereTheOperatorReads)
{
    struct Case
    {
        const char *name;
        // Takes the sheet's id as an argument because each case's sheet is added inside the loop,
        // after this table is built.
        std::function<void(const QUuid &)> rebuild;
    };
    const Case cases[] = {
        {"a field typed", [this](const QUuid &) { typeInto(QStringLiteral("Title"), QStringLiteral("Linen, day two")); }},
        {"the list read again after another operator's save",
         [this](const QUuid &sheet) {
             for (QJsonObject &row : documents->callSheets) {
                 if (QUuid::fromString(row.value("id").toString()) == sheet) {
                     row.insert("weather_note", QStringLiteral("Rain after four"));
                     // The stored row is changed behind the store's back and moved on one
                     // revision, as a colleague's save would; publish() and reload() then bring it
                     // to the open composer.
                     row.insert("revision", row.value("revision").toInteger() + 1);
                 }
             }
             publish();
             reload();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sixty repeats of a 26-character sentence, 1560 characters, make the PDF longer than its
        // view. Each case adds its own sheet, so the first case's edits do not reach the second.
        const QUuid sheet = addSheet({{"status", "draft"}, {"general_notes", QString(QStringLiteral("Load in by the west door. ")).repeated(60)}});
        reload();
        store->select(sheet);
        run(store->beginEdit(*store->sheetWithId(sheet)));
        ASSERT_TRUE(store->sheetMode);
        // open() shows the edit already begun; openNew() would begin a new draft instead.
        CallSheetComposerView &shown = open();
        shown.resize(1320, 900);
        LivePDFPreview &preview = *shown.livePreview();
        LORPDFPreview &pdf = *preview.preview();
        ASSERT_TRUE(waitUntil([&] { return preview.hasPreview() && !preview.isLoading(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        ASSERT_GT(pdf.verticalScrollBar()->maximum(), 0) << "the preview is taller than its view";
        pdf.verticalScrollBar()->setValue(pdf.verticalScrollBar()->maximum() / 2 + 1);
        const int reading = pdf.verticalScrollBar()->value();
        const int loads = pdf.loads();

        c.rebuild(sheet);
        // The load count has to rise as well: right after the change the preview is not loading
        // yet, and that test alone could pass on the old PDF.
        ASSERT_TRUE(waitUntil([&] { return pdf.loads() > loads && !preview.isLoading(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        // A rebuilt PDF may be shorter: reading at 401 with a new maximum of 300 should end at
        // 300.
        EXPECT_EQ(pdf.verticalScrollBar()->value(), std::min(reading, pdf.verticalScrollBar()->maximum()));
        // Rules out a PDF with nothing to scroll, for which the comparison above would hold at 0.
        EXPECT_GT(pdf.verticalScrollBar()->value(), 0);
        // The view goes first, so it is no longer there to follow the store when the composer is
        // closed.
        composer.reset();
        store->closeComposer();
    }
}

TEST_F(CallSheetComposerViewTest, AFirstPreviewRefusedOffersRetry)
{
    // Set before the composer opens so that the very first request meets it, and persistent so
    // that it stays until removed.
    const quint64 busy = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/preview-call-sheet")),
                                          localbackend::Fault::status(429).persistent());
    CallSheetComposerView &sheet = openNew();
    LivePDFPreview &preview = *sheet.livePreview();
    ASSERT_TRUE(waitUntil([&] { return preview.hasFailed(); }, kStandInFinishes));
    EXPECT_EQ(preview.caption(), QStringLiteral("The preview could not be built."));
    // Removed before the click; otherwise the retry would be refused as well.
    standIn.removeFault(busy);
    preview.retryButton()->click();
    EXPECT_EQ(preview.caption(), QStringLiteral("The call sheet will appear here.")) << "the pause comes first";
    ASSERT_TRUE(waitUntil([&] { return preview.hasPreview(); }, kStandInFinishes));
}

// The composer in both themes (build/tests/publishing/screenshots/publishing/).
TEST_F(CallSheetComposerViewTest, Screenshots)
{
    reload();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
    const auto make = [this](bool discard) {
        // Captures `discard` by value, because make() has returned by the time this runs. Each run
        // begins a new draft and fills it before the view is made.
        return [this, discard](QWidget &window) -> QWidget * {
            store->beginCreate();
            store->draft.productionTitle = QStringLiteral("Linen \u2014 day 1");
            store->draft.unitLabel = QStringLiteral("Main unit");
            store->draft.generalCall = QTime(7, 30);
            store->draft.locationName = QStringLiteral("Studio Daguerre");
            CallSheetScheduleBeat beat;
            beat.id = QUuid::createUuid();
            beat.label = QStringLiteral("Hair & make-up");
            beat.time = QStringLiteral("08:00");
            store->draft.schedule = {beat};
            // Set for both values, so neither set of pictures depends on what the other left in
            // the store.
            store->showDiscardConfirm = discard;
            auto *shown = new CallSheetComposerView(*store, context(), nullptr, &window);
            shown->setMinimumSize(1320, 900);
            return shown;
        };
    };
    // The preview's PDF is part of the picture.
    const auto rendered = [](QWidget &window) -> QWidget * {
        auto *shown = window.findChild<CallSheetComposerView *>();
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
        // lambda has to return a widget.
        EXPECT_TRUE(waitUntil([shown] { return shown->livePreview()->hasPreview() && !shown->livePreview()->isLoading(); },
                              kStandInFinishes));
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("callsheet-composer-new"), make(false), QSize(1320, 900), rendered);
    saveThemeScreenshots(dir, QStringLiteral("callsheet-composer-discard"), make(true), QSize(1320, 900), rendered);
    // The second set leaves the flag on in the store, so it is cleared before teardown.
    store->showDiscardConfirm = false;
}

} // namespace
} // namespace orvo::test
