// The Publishing module frame and its Documents page, offscreen over the
// letters on the stand-in; screenshots of both in dark and light.
#include "publishing/letters/PublishingStateFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "localbackend/Fault.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/theme/DesignTestSupport.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/views/LetterDetailColumn.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LettersListView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "publishing/screens/documents/PublishingDocumentsParts.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "design/sheet/SheetHost.h"
#include "support/Await.h"
#include "support/ScreenRefresh.h"
#include "support/ScreenshotGuard.h"

#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace orvo::test {
namespace {

// Runs the Publishing module frame as a live widget over letters served by the local backend, and
// checks what its Documents page shows as the store, the call sheets and the reads change. A
// typical test seeds letters with the inherited addLetter, calls makeFrame, waits until loaded()
// holds, then drives the store or the page's own controls and reads the outcome back from the
// widgets. The frame starts the first letters read by itself, so faults and letters meant for that
// read must be in place before makeFrame. The frame works on the fixture's store and callSheets,
// so it has to be destroyed before them.
class PublishingModuleViewsTest : public PublishingStateTest
{
protected:
    void TearDown() override
    {
        // The frame was built over *store, which the base TearDown resets, so the widgets have to
        // be gone before that call.
        frame.reset();
        PublishingStateTest::TearDown();
    }

    // Replaces any earlier frame with a new one and shows it, which also sets off the first
    // letters read; callers wait for loaded() instead of calling load(). The last constructor
    // argument builds the Editorial Desk page, here a plain label, so a switch to the desk can be
    // recognised by object name.
    PublishingModuleFrame &makeFrame(bool readOnly = false)
    {
        frame = std::make_unique<PublishingModuleFrame>(*store, callSheets, context(readOnly), nullptr,
                                                        [](QWidget *parent, const PublishingModuleFrame::DeskPassSleep &) {
                                                            // Parented to the widget the frame passes in, so Qt
                                                            // deletes the label with it and nothing here has to.
                                                            auto *desk = new QLabel(QStringLiteral("Desk"), parent);
                                                            desk->setObjectName(QStringLiteral("DeskStandIn"));
                                                            return desk;
                                                        });
        frame->resize(1000, 620);
        frame->show();
        return *frame;
    }
    // Looked up afresh on each call, because a switch of sub-page builds the page anew and a kept
    // reference would dangle. It needs makeFrame first and a non-null documentsPage().
    PublishingDocumentsPage &page() { return *frame->documentsPage(); }
    // The count runs from the start of the test and never goes back, so a caller takes it before
    // an action and compares afterwards.
    qsizetype letterReads() const
    {
        return standIn.requestsTo(QStringLiteral("/rest/v1/orvo_verify_credential_read")).size();
    }
    // Both flags are needed: hasLoaded stays true while the list is read again, so on its own it
    // could not tell that a later read has ended. It says nothing of whether that read succeeded.
    bool loaded() const { return store->letters().hasLoaded && !store->letters().loading; }

    // Each call draws a new random id, so sheets that share a title are still distinct. The public
    // state and the status are set separately: a sheet can be "past" by the first and "cancelled"
    // by the second, and then it is not counted among the past ones.
    static CallSheetRead sheet(const char *title, const char *publicState, const char *status = "active")
    {
        CallSheetRead made;
        made.id = QUuid::createUuid();
        made.productionTitle = QString::fromLatin1(title);
        made.publicState = QString::fromLatin1(publicState);
        made.status = QString::fromLatin1(status);
        return made;
    }

    // Saves one image per appearance, with the suffix telling them apart. An ASSERT in a helper
    // leaves only the helper, so after an empty grab the calling test still runs on.
    void screenshot(QWidget &widget, const QString &name)
    {
        // Resolved against the working directory of the test process, so the images land wherever
        // the test is started.
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
        QDir().mkpath(dir);
        for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
            // Lives for one pass of the loop, so each appearance applies to its own grab only.
            test::ScopedAppearance theme(appearance);
            // Lets the events posted by the change of appearance reach the widgets before they are
            // grabbed.
            QCoreApplication::processEvents();
            const QImage image = widget.grab().toImage();
            ASSERT_FALSE(image.isNull());
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
            EXPECT_TRUE(orvo::test::saveScreenshot(image, dir + u'/' + name + suffix));
        }
    }

    // Transitions jump, so a screenshot shows the settled look.
    test::ScopedReduceMotion motion;
    // Declared before the frame, so it is destroyed after it: members go in reverse order, and the
    // page follows this object. Its fields are written directly by the tests, so a page already
    // showing them learns of a change only when changed() is emitted.
    CallSheetState callSheets;
    std::unique_ptr<PublishingModuleFrame> frame;
};

TEST_F(PublishingModuleViewsTest, TheFrameFollowsTheSubareaAndEverySwitchToDocumentsReadsTheLetters)
{
    addLetter({{"project_title", "Summer Linen"}});
    makeFrame();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    ASSERT_TRUE(frame->documentsPage());
    // The baseline is taken once the first read has ended; otherwise that read could be counted as
    // one caused by a switch.
    const qsizetype first = letterReads();

    store->openDestination(QStringLiteral("Editorial Desk"));
    EXPECT_EQ(frame->shownPage()->objectName(), QStringLiteral("DeskStandIn"));
    screenshot(*frame, QStringLiteral("publishing-frame-desk"));
    EXPECT_EQ(letterReads(), first) << "the desk reads no letters";

    store->openDestination(QStringLiteral("Documents"));
    ASSERT_TRUE(frame->documentsPage());
    // Equality rather than "more than": if the count stood at 1, coming back must bring it to 2.
    // Waiting for loaded() as well makes the screenshot show the list and not a read under way.
    EXPECT_TRUE(waitUntil([&] { return letterReads() == first + 1 && loaded(); }, kStandInFinishes));
    screenshot(*frame, QStringLiteral("publishing-frame-documents"));
}

// The symbol above "Select a letter" (or a call sheet) is drawn, not said:
// a screen reader read it as "▤".
TEST_F(PublishingModuleViewsTest, NothingChosenReadsNoDrawnSymbol)
{
    // Two, so that neither is chosen for the operator.
    addLetter({{"project_title", "Summer Linen"}});
    addLetter({{"project_title", "Winter Wool"}});
    makeFrame();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    // Both destinations lead to a page with nothing chosen: two letters for the first, no call
    // sheet at all for the second.
    for (const QString &destination : {QStringLiteral("Letters"), QStringLiteral("Call Sheets")}) {
        store->openDestination(destination);
        QStringList heard;
        for (QLabel *label : frame->findChildren<QLabel *>()) {
            // Visibility is asked relative to the frame, so labels on hidden parts are left out.
            if (!label->isVisibleTo(frame.get()))
                continue;
            // A label without an accessible interface, or one reported as invisible, is not read
            // out, so it cannot be heard as a symbol.
            QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(label);
            if (!reading || reading->state().invisible)
                continue;
            // The name is what a screen reader speaks. One with no letter or digit counts as a
            // drawn symbol: "▤" would be collected, "Select a letter" would not. Empty names are
            // excluded separately, since none_of is true over no characters.
            const QString name = reading->text(QAccessible::Name);
            // "—" is a value: the field is empty.
            if (!name.isEmpty() && name != QStringLiteral("\u2014") && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
                heard.append(name);
        }
        // Comparing whole lists makes a failure print the names that were heard, not just how
        // many.
        EXPECT_EQ(heard, QStringList()) << qPrintable(destination);
    }
}

// The empty state depends on the other segments too: with no current sheet but some past ones it
// offers a button that leads to them.
TEST_F(PublishingModuleViewsTest, AnEmptyCurrentSegmentOffersThePastCallSheets)
{
    makeFrame(); // the workspace's call sheets, as their store holds them once read
    // All four have the public state "past", but the cancelled one belongs to its own segment, so
    // the button counts 3 and the past list shows 3 rows.
    callSheets.sheets = {sheet("Rooftop", "past"), sheet("Harbour", "past"), sheet("Dunes", "past"),
                         sheet("Called off", "past", "cancelled")};
    store->openDestination(QStringLiteral("Call Sheets"));
    PublishingDocumentsEmptyState &empty = *page().emptyState();
    EXPECT_EQ(empty.text(), QStringLiteral("No current call sheets."));
    ASSERT_TRUE(empty.pastButton()->isVisibleTo(&page()));
    EXPECT_EQ(empty.pastButton()->text(), QStringLiteral("View 3 past call sheets"));
    screenshot(*frame, QStringLiteral("publishing-documents-empty-current"));

    // The click changes the segment in the shared state, and the page follows it. With three rows
    // to choose from, nothing is selected.
    empty.pastButton()->click();
    EXPECT_EQ(callSheets.segment, CallSheetsSegment::past);
    EXPECT_EQ(page().visibleRows().size(), 3);
    EXPECT_FALSE(callSheets.selectedCallSheetId) << "never the first of several";

    // Assigning the list tells nobody; the changed() that follows is what makes the page read it
    // and select the single row.
    callSheets.sheets = {sheet("Rooftop", "past")};
    emit callSheets.changed();
    EXPECT_EQ(callSheets.selectedCallSheetId, std::optional<QUuid>(callSheets.sheets.first().id))
        << "the only one left is selected";
    // The one remaining sheet is past, so this segment is empty as well, yet the button is offered
    // from the current segment and not from here.
    callSheets.segment = CallSheetsSegment::cancelled;
    emit callSheets.changed();
    EXPECT_FALSE(empty.pastButton()->isVisibleTo(&page()));
}

// With two letters none is preselected and the detail shows its placeholder. Once the selected
// letter disappears from the list and a single one is left, the selection moves to that one.
TEST_F(PublishingModuleViewsTest, TheListKeepsTheSelectionOnAListedLetter)
{
    const QUuid a = addLetter({{"project_title", "Summer Linen"}, {"bearer_name", "Camille Moreau"}});
    const QUuid b = addLetter({{"project_title", "Night Tailoring"}});
    makeFrame();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    EXPECT_EQ(page().letterList()->rows().size(), 2);
    EXPECT_FALSE(store->selectedCredentialId);
    EXPECT_TRUE(page().letterDetail()->showsPlaceholder());
    store->selectCredential(a);
    EXPECT_EQ(page().letterDetail()->detail()->titleText(), QStringLiteral("Summer Linen"));
    screenshot(*frame, QStringLiteral("publishing-documents-letters"));

    // Removes the letter on the backend only; the store still lists and selects it until load()
    // reads again. The rows hold their ids as text without braces, hence the format of the
    // comparison.
    documents->letters.removeIf([&](const QJsonObject &row) { return row.value("id").toString() == a.toString(QUuid::WithoutBraces); });
    publish();
    load();
    EXPECT_EQ(store->selectedCredentialId, std::optional<QUuid>(b)) << "the remaining letter is selected";

    // The control identifies its segments by the enum's int value in a QVariant, so the same
    // conversion is needed to pick one.
    page().segmentControl()->setSelection(QVariant::fromValue(int(LettersSegment::archived)));
    EXPECT_EQ(store->letters().segment, LettersSegment::archived);
    EXPECT_EQ(page().emptyState()->text(), QStringLiteral("No archived letters."));
}

// A send left unclear and settled by the letters read on the window's
// return says "Sent to …" on its letter; the reads of later returns (the
// window again, the page left and come back to) leave the notice standing.
TEST_F(PublishingModuleViewsTest, ASettledUnclearSendsNoticeOutlivesLaterActivations)
{
    // Built by hand instead of through addLetter, because the rendered document has to be stored
    // before the letter is published. Without a document the mail function refuses the send, and
    // no unclear outcome could arise.
    QJsonObject row = documents->letterRow({{"bearer_email", "ana@x.org"}});
    documents->storeRenderedLetter(row);
    documents->letters = {row};
    publish();
    makeFrame();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    // A copy, because the reads that follow can replace the list this element belongs to.
    const VerifyCredential letter = store->letters().credentials.first();
    store->selectCredential(letter.id);
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    // The backend carries out the send but drops the connection before answering, so the store
    // cannot know whether the mail went.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-lor")),
                     localbackend::Fault::applyThenDrop());
    // Keeps the letters read failing for as long as the send runs. A read that worked would settle
    // the outcome at once, and the unclear text checked below would not be left standing.
    const quint64 unread = standIn.addFault(letterRead, localbackend::Fault::status(500, "down", "text/plain").persistent());
    run(store->send(letter, context()));
    standIn.removeFault(unread);
    ASSERT_EQ(store->delivery().sendError, std::optional<QString>(QString::fromUtf8(PublishingState::kSendUnclearText)));

    // Asks the page for its current detail each time, since one of the later steps leaves the page
    // and comes back to a new one.
    const auto says = [&] {
        const QStringList lines = page().letterDetail()->detail()->statusLines();
        return std::any_of(lines.begin(), lines.end(),
                           [](const QString &line) { return line.startsWith(QStringLiteral("Sent to ana@x.org")); });
    };
    // Emits the application's activation signal by hand, as no real window changes state
    // offscreen, then waits for a read beyond those already counted to finish. It answers false if
    // none comes in time.
    const auto windowReturns = [&] {
        const qsizetype reads = letterReads();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        return waitUntil([&] { return letterReads() > reads && loaded(); }, kStandInFinishes);
    };
    ASSERT_TRUE(windowReturns());
    ASSERT_TRUE(says()) << "settled by the read";

    // Run in order on the same store, so the second step also proves that the notice survived the
    // first.
    const struct
    {
        const char *name;
        std::function<bool()> activation;
    } later[] = {
        {"the window again", windowReturns},
        {"the page left and come back to",
         [&] {
             // Counted before the page is left, so the read caused by coming back is sure to
             // exceed it.
             const qsizetype reads = letterReads();
             store->openDestination(QStringLiteral("Editorial Desk"));
             store->openDestination(QStringLiteral("Documents"));
             return waitUntil([&] { return letterReads() > reads && loaded(); }, kStandInFinishes);
         }},
    };
    for (const auto &step : later) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.activation());
        // Lets the widgets catch up with the store, as the status lines are read from the detail
        // view right after.
        QCoreApplication::processEvents();
        EXPECT_TRUE(store->delivery().sentNotice);
        EXPECT_TRUE(says()) << page().letterDetail()->detail()->statusLines().join(u'|').toStdString();
        EXPECT_FALSE(store->delivery().sendError);
    }
}

// Rebuilding a letter's fact plates re-lays out the whole detail column: a
// change that leaves the shown letter as it was keeps them (the row widgets
// stay the same objects), and one to that letter shows its new value.
TEST_F(PublishingModuleViewsTest, TheDetailRebuildsItsFactsOnlyWhenItsLetterChanges)
{
    // Two letters, so that one can change while the other is shown, and neither is selected until
    // the test does it.
    const QUuid shown = addLetter({{"project_title", "Summer Linen"}, {"talent_name", "Ines"}});
    const QUuid other = addLetter({{"project_title", "Night Tailoring"}});
    makeFrame();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    store->selectCredential(shown);
    // Holding a reference is fine here because the sub-page is not switched in this test, so the
    // page and its detail stay the same objects.
    LetterDetailView &detail = *page().letterDetail()->detail();
    // Edits the row on the backend and publishes it; the store and the view know nothing of it
    // until the next load().
    const auto editRow = [&](const QUuid &id, const char *column, const QString &value) {
        for (QJsonObject &row : documents->letters) {
            if (row.value("id").toString() == id.toString(QUuid::WithoutBraces))
                row.insert(QLatin1String(column), value);
        }
        publish();
    };
    const auto letterRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    struct Change
    {
        const char *name;
        std::function<void()> make;
    };
    // The order matters: the failed read leaves a notice on the detail, and the next entry reads
    // the list successfully with that notice standing. Neither its coming nor its going may
    // rebuild the facts.
    const Change unrelated[] = {
        {"another letter edited and the list read again", [&] {
             editRow(other, "talent_name", QStringLiteral("Colleague"));
             load();
         }},
        {"a read of the list that fails", [&] {
             const quint64 down = standIn.addFault(letterRead, localbackend::Fault::status(500, R"({"message":"Resting."})"));
             load();
             standIn.removeFault(down);
             EXPECT_FALSE(detail.noticeTexts().isEmpty()) << "the failure shows";
         }},
        {"the list read again as it was", [&] { load(); }},
    };
    for (const Change &change : unrelated) {
        SCOPED_TRACE(change.name);
        // Taken anew in each pass. A QPointer turns null when its widget is deleted, so a new row
        // that happened to get the old address could not pass for the old one.
        const QPointer<LORFactRow> talent = detail.factRow(QStringLiteral("Project"), QStringLiteral("Talent"));
        ASSERT_TRUE(talent);
        change.make();
        QCoreApplication::processEvents();
        EXPECT_EQ(detail.factRow(QStringLiteral("Project"), QStringLiteral("Talent")), talent.data())
            << "the facts were built again";
    }

    // The same column as in the first unrelated change, but on the shown letter: its talent goes
    // from "Ines" to "Mara", and the plate must follow.
    editRow(shown, "talent_name", QStringLiteral("Mara"));
    load();
    ASSERT_TRUE(detail.factRow(QStringLiteral("Project"), QStringLiteral("Talent")));
    EXPECT_EQ(detail.factRow(QStringLiteral("Project"), QStringLiteral("Talent"))->shownText(),
              std::optional<QString>(QStringLiteral("Mara")));
    EXPECT_TRUE(detail.noticeTexts().isEmpty()) << "the failure's notice went with the read that worked";
}

// A document that could not be built says so on its own letter only: on
// another letter chosen since it is nothing of theirs, and back on its own
// it is still said.
TEST_F(PublishingModuleViewsTest, ABuildsFailureIsSaidOnItsOwnLetterOnly)
{
    // The failure is raised for this letter; the other exists only to be chosen in between.
    const QUuid built = addLetter({{"project_title", "Summer Linen"}});
    const QUuid other = addLetter({{"project_title", "Night Tailoring"}});
    makeFrame();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    store->selectCredential(built);
    LetterDetailView &detail = *page().letterDetail()->detail();
    // Makes the render request fail with a 422. The notice looked for below is the store's own
    // text, not the "No." of the answer.
    const quint64 down = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/render")),
                                          localbackend::Fault::status(422, R"({"message":"No."})"));
    run(store->renderDocument(built, context()));
    standIn.removeFault(down);
    QCoreApplication::processEvents();
    const QString failure = QString::fromUtf8(PublishingState::kRenderFailedText);
    ASSERT_TRUE(detail.noticeTexts().contains(failure));

    // Goes to the other letter and back without any new build, so what is shown depends only on
    // which letter the failure is kept for.
    store->selectCredential(other);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page().letterDetail()->detail()->noticeTexts().contains(failure)) << "said over another letter";

    store->selectCredential(built);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page().letterDetail()->detail()->noticeTexts().contains(failure)) << "its own letter forgot it";
}

// With no letters to fall back on, a failed read has to show in the empty state, together with a
// way to try again.
TEST_F(PublishingModuleViewsTest, AFailedReadWithAnEmptyListShowsItsErrorAndRetry)
{
    // Set before the frame exists, because building the frame already starts the read that has to
    // fail.
    const quint64 fault = standIn.addFault(
        localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
        localbackend::Fault::status(500, R"({"message":"Letters are resting."})"));
    makeFrame();
    // Waits for the error itself, since loaded() does not tell a failed read from one that worked.
    ASSERT_TRUE(waitUntil([&] { return store->letters().error.has_value() && !store->letters().loading; },
                          kStandInFinishes));
    EXPECT_FALSE(page().emptyState()->text().isEmpty());
    EXPECT_TRUE(page().emptyState()->retryButton()->isVisibleTo(&page()));
    // The fault is lifted and a letter added before the click, so the retry has one row to find
    // and its arrival proves that the list was read again.
    standIn.removeFault(fault);
    addLetter({{"project_title", "Back"}});
    page().emptyState()->retryButton()->click();
    EXPECT_TRUE(waitUntil([&] { return page().visibleRows().size() == 1; }, kStandInFinishes));
}

TEST_F(PublishingModuleViewsTest, AReadOnlyWorkspaceCreatesNothing)
{
    addLetter({{"project_title", "Summer Linen"}});
    makeFrame(true);
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    // Without this the buttons could be off for lack of permission; here the permission is there,
    // so only the read-only workspace can account for it.
    ASSERT_TRUE(store->letters().canIssue);
    EXPECT_FALSE(page().newDocumentButton()->isEnabled());
    EXPECT_FALSE(page().newLetterAction()->isEnabled());
    EXPECT_EQ(page().newLetterAction()->toolTip(), QStringLiteral("This workspace is read-only.")) << "it says why";
    screenshot(*frame, QStringLiteral("publishing-documents-read-only"));
}

// The letterhead button is usable only when the frame has been given something to build the sheet
// with. Compare the test below, which gives it nothing and finds the button off with a reason.
TEST_F(PublishingModuleViewsTest, WithAHostTheLetterheadButtonOpensTheSheet)
{
    addLetter({{"project_title", "Summer Linen"}});
    makeFrame();
    // Set after the frame and its page exist, so the page already shown has to switch its button
    // on. The sheet is parented to the widget passed in, which then owns it.
    frame->setLetterheadSheet([](PublishingState &, const TenantContext &, QWidget *parent) -> QWidget * {
        auto *sheet = new QLabel(QStringLiteral("Letterhead"), parent);
        sheet->setObjectName(QStringLiteral("LetterheadStandIn"));
        return sheet;
    });
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    QPushButton *letterhead = page().letterheadButton();
    ASSERT_TRUE(letterhead->isVisible());
    EXPECT_TRUE(letterhead->isEnabled());
    EXPECT_TRUE(letterhead->toolTip().isEmpty());
    letterhead->click();
    EXPECT_TRUE(store->stationery().showStationery);
    // The store's flag is set by the time the click returns, while the sheet may take a moment to
    // appear, so its display is waited for.
    ASSERT_TRUE(waitUntil([&] { return frame->letterheadSheet()->isShown(); }, kStandInFinishes));
    // A page built anew (a switch of sub-page) keeps the button on.
    store->closeLetterhead();
    store->openDestination(QStringLiteral("Editorial Desk"));
    store->openDestination(QStringLiteral("Documents"));
    ASSERT_TRUE(frame->documentsPage());
    EXPECT_TRUE(page().letterheadButton()->isEnabled());
}

TEST_F(PublishingModuleViewsTest, NewLetterOpensTheComposerAndTheLetterheadStaysOffWithItsReason)
{
    // The letterhead sheet has no view yet: pressed, it would open what
    // nothing shows. "New letter…" opens the composer the frame presents.
    addLetter({{"project_title", "Summer Linen"}});
    makeFrame();
    ASSERT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
    ASSERT_TRUE(store->letters().canIssue);
    QAction *newLetter = page().newLetterAction();
    QPushButton *letterhead = page().letterheadButton();
    EXPECT_FALSE(letterhead->isEnabled());
    EXPECT_EQ(letterhead->toolTip(), QString::fromUtf8(PublishingDocumentsPage::kLetterheadUnavailableText));
    // Qt ignores click() on a disabled button, so this checks that nothing gets through to the
    // store.
    letterhead->click();
    EXPECT_FALSE(store->stationery().showStationery);
    // Required before trigger(), which does nothing on a disabled action and would make the checks
    // below fail for the wrong reason.
    ASSERT_TRUE(newLetter->isEnabled());
    newLetter->trigger();
    ASSERT_TRUE(store->sheetMode);
    EXPECT_TRUE(frame->composerSheet()->isShown());
    EXPECT_TRUE(store->hasShownComposer()) << "the composer a view shows holds the shell's links";
    // Closing goes through the store, and the frame follows: the sheet is no longer requested and
    // the store no longer counts a composer as shown.
    store->requestCloseSheet();
    EXPECT_FALSE(frame->composerSheet()->isRequested());
    EXPECT_FALSE(store->hasShownComposer());
}

// The fixture's call sheets are left as constructed, never filled, so the page may not claim there
// are none. Once the list is filled, as in the test of the empty current segment, it says "No
// current call sheets." instead.
TEST_F(PublishingModuleViewsTest, CallSheetsNothingHasReadAreNotAvailableRatherThanNone)
{
    makeFrame();
    store->openDestination(QStringLiteral("Call Sheets"));
    // Both segments are tried because the past one could otherwise claim emptiness, and because no
    // past sheets may be offered while nothing is known of them.
    for (const CallSheetsSegment segment : {CallSheetsSegment::current, CallSheetsSegment::past}) {
        callSheets.segment = segment;
        emit callSheets.changed();
        EXPECT_EQ(page().emptyState()->text(), QString::fromUtf8(PublishingDocumentsPage::kCallSheetsUnavailableText));
        EXPECT_FALSE(page().emptyState()->pastButton()->isVisibleTo(&page()));
    }
}

// A row of the refresh table: the letters list focused, scrolled off a row
// boundary with a letter selected, through a read that changes nothing,
// another letter's new title and the operator's own withdrawal of the
// selected letter.
TEST_F(PublishingModuleViewsTest, TheLettersListIsARowOfTheRefreshTable)
{
    // Filled in the order of the titles, so ids.at(20) is "Linen 20" and ids.at(3) is "Linen 03";
    // the steps below rely on that.
    QList<QUuid> ids;
    for (int n = 0; n < 30; ++n)
        ids.append(addLetter({{"project_title", QStringLiteral("Linen %1").arg(n, 2, 10, QLatin1Char('0'))},
                              {"bearer_name", "Camille Moreau"}, {"public_state", "expired"}}));
    // Looks through the rows the page shows, not the store's letters, so it becomes true only once
    // the view has caught up.
    const auto listed = [&](const QString &title) {
        for (const DocumentsListRow &row : page().visibleRows())
            if (row.title == title)
                return true;
        return false;
    };
    // Answers the title of the row drawn as selected, or an empty string when there is none, which
    // matches no letter here.
    const auto selectedTitle = [&] {
        for (const LetterRowText &row : page().letterList()->rows())
            if (row.selected)
                return row.title;
        return QString();
    };
    // The callbacks are, in turn: build the screen, put it to work, read again with no change,
    // change another letter, act as the operator, and two checks of what must then be seen. The
    // row shares the ids and the lambdas above.
    runScreenRefreshRow({
        "Documents letters",
        [&]() -> QWidget * {
            makeFrame();
            // Lower than the usual 620 px, so that thirty rows do not fit and the list has
            // something to scroll.
            frame->resize(1000, 420);
            // Qt gives keyboard focus only inside the active window, so without this the setFocus
            // below would not take hold.
            QApplication::setActiveWindow(frame.get());
            EXPECT_TRUE(waitUntil([&] { return loaded(); }, kStandInFinishes));
            // Expired letters: withdrawn, they stay in the segment shown.
            store->setSegment(LettersSegment::past);
            return frame.get();
        },
        [&](QWidget &) {
            LettersListView *list = page().letterList();
            EXPECT_EQ(list->rows().size(), 30);
            store->selectCredential(ids.at(20));
            list->setFocus(Qt::OtherFocusReason);
            // The layout has to settle before the scroll bar's maximum is read, or the position
            // derived from it could be wrong.
            QCoreApplication::processEvents();
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            // Half the range plus one pixel: a maximum of 600 gives 301. The list then rests
            // between its ends, where a jump to the top or the bottom would be noticed.
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2 + 1);
            return ScreenWork{{}, {}, list, {}};
        },
        [&] { load(); },
        [&] {
            // Changes a letter other than the selected one, and only on the backend; publish() and
            // load() then bring the new title to the list.
            for (QJsonObject &row : documents->letters)
                if (QUuid::fromString(row.value(QStringLiteral("id")).toString()) == ids.at(3))
                    row.insert(QStringLiteral("project_title"), QStringLiteral("Linen 03 & wool"));
            publish();
            load();
        },
        [&] {
            // The withdrawal acts on whatever is selected, so the selection must have survived the
            // two reads before. In a lambda a failed ASSERT returns from the lambda only.
            ASSERT_EQ(store->selectedCredentialId, std::optional<QUuid>(ids.at(20)));
            store->askToRevoke();
            run(store->withdrawSelected(context()));
        },
        [&](QWidget &) { return listed(QStringLiteral("Linen 03 & wool")) && selectedTitle() == QLatin1String("Linen 20"); },
        [&](QWidget &) {
            // The list shows no state: the withdrawn letter stays listed and selected.
            const std::optional<VerifyCredential> withdrawn = store->selectedCredential();
            // The store must hold the letter as revoked while the list still selects it. Expired
            // and revoked letters share the past segment, so the row does not leave the list.
            return withdrawn && withdrawn->publicState() == CredentialPublicState::revoked
                   && selectedTitle() == QLatin1String("Linen 20");
        },
        {},
        nullptr,
        "the withdrawal leaves the list less to scroll for good (its end 24 px nearer), with no piece shown late",
    });
}

} // namespace
} // namespace orvo::test
