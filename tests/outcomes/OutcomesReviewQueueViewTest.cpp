// The review queue page against the stand-in, offscreen: filters and their
// reloads, the detail following its candidate, decisions with their notes,
// the rejection asked first, and a refused decision that keeps everything
// (screenshots under screenshots/outcomes).
#include "OutcomesFixture.h"

#include "app/session/WorkspaceSession.h"
#include "design/images/TovelImageCache.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/storage/StorageService.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "outcomes/views/OutcomesReviewQueueView.h"
#include "support/InkContrast.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace orvo::test {
namespace {

class OutcomesReviewQueueViewTest : public OutcomesTest
{
protected:
    // The window owns the view, and each caller keeps that window on its stack, so the view is
    // gone before the fixture takes its store down. The window has to be shown, or the later
    // isVisible() checks would fail whatever the page did. A read that does not finish is reported
    // with EXPECT, because a function returning a value cannot use ASSERT; the view is returned
    // all the same.
    OutcomesReviewQueueView *open(QWidget &window)
    {
        auto *view = new OutcomesReviewQueueView(*store, &window);
        window.resize(1000, 640);
        window.show();
        EXPECT_TRUE(settled());
        return view;
    }
    // True once no queue read is running and the counts are there; false when the wait runs out.
    // Counts are tested for presence only, so a reload is followed by the loading flag alone, and
    // that flag must already be up when this is called after a click. The extra pass over the
    // event loop lets the view take in what the store has just announced.
    bool settled() const
    {
        const bool done = waitUntil([this] { return !store->isLoadingQueue() && store->reviewCounts(); },
                                    kStandInFinishes);
        QCoreApplication::processEvents();
        return done;
    }
    // Looks the candidate up in the model as it is now, so the answer must not be kept across a
    // reload or a filter change. Ids are compared without regard to case, because the model's id
    // is turned back into text while the row holds the text it was seeded with. A candidate the
    // present filter leaves out gives -1.
    int rowOf(const OutcomesReviewQueueView &view, const QJsonObject &row) const
    {
        for (int i = 0; i < view.model()->rowCount(); ++i)
            if (uuidText(view.model()->item(i)->id).compare(text(row, "id"), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QString statusOf(const QJsonObject &row) const
    {
        for (const QJsonObject &item : outcomes->reviewItems)
            if (text(item, "id") == text(row, "id"))
                return text(item, "review_status");
        return {};
    }
};

TEST_F(OutcomesReviewQueueViewTest, FiltersReloadAndTheEmptyStateHintsAtThem)
{
    const EventRow event = eventWithGuests();
    reviewRow(event.id, QStringLiteral("pending"));
    reviewRow(event.id, QStringLiteral("approved"));
    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    EXPECT_EQ(view->model()->rowCount(), 2);
    // Two rows are listed but the badge says 1: it counts the pending candidate and leaves out the
    // approved one.
    EXPECT_EQ(view->pendingBadge()->text(), QStringLiteral("1"));
    EXPECT_TRUE(view->filterButton(QStringLiteral("ALL"))->isChecked());

    // The baseline is taken after the first load, so the counts below are differences. PENDING
    // makes it reads + 1, and the two presses of HELD bring it to reads + 3.
    const qsizetype reads = callsOf(OutcomesService::kListReviewQueueProcedure);
    view->filterButton(QStringLiteral("PENDING"))->click();
    EXPECT_EQ(store->reviewFilter(), QStringLiteral("pending"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(callsOf(OutcomesService::kListReviewQueueProcedure), reads + 1);
    EXPECT_EQ(view->model()->rowCount(), 1);
    EXPECT_TRUE(view->filterButton(QStringLiteral("PENDING"))->isChecked());
    EXPECT_FALSE(view->filterButton(QStringLiteral("ALL"))->isChecked());

    // Pressing the chip already chosen reads again; an empty filtered queue hints at the filter.
    view->filterButton(QStringLiteral("HELD"))->click();
    ASSERT_TRUE(settled());
    // One pending and one approved candidate were seeded, so HELD matches neither and the list is
    // empty because of the filter, not because the queue has nothing.
    EXPECT_EQ(view->listContent(), OutcomesReviewQueueView::ListContent::empty);
    view->filterButton(QStringLiteral("HELD"))->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(callsOf(OutcomesService::kListReviewQueueProcedure), reads + 3);
    EXPECT_EQ(view->pendingBadge()->text(), QStringLiteral("1")) << "the badge counts every status";
}

// Notes are typed for both candidates before the decision is made to fail, so the refusal meets a
// page with something to lose. The visible message is the sign that the answer is back; only then
// do the selection, the note, the stored status and the button mean anything, as the button is
// disabled while a decision is out.
TEST_F(OutcomesReviewQueueViewTest, DecisionsClearOnlyTheirOwnNoteAndAFailureKeepsIt)
{
    const EventRow event = eventWithGuests();
    const QJsonObject first = reviewRow(event.id);
    const QJsonObject second = reviewRow(event.id);
    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    ASSERT_EQ(view->model()->rowCount(), 2);

    // Each candidate keeps its own note.
    view->selectRow(rowOf(*view, first));
    view->noteEditor()->setPlainText(QStringLiteral("first & only"));
    view->selectRow(rowOf(*view, second));
    EXPECT_TRUE(view->noteEditor()->toPlainText().isEmpty());
    view->noteEditor()->setPlainText(QStringLiteral("second note"));

    // A refused decision changes nothing and says why.
    standIn.fail(QString::fromLatin1(OutcomesService::kReviewItemProcedure), QStringLiteral("42501"),
                 QStringLiteral("not allowed"));
    view->holdButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->decisionMessage()->isVisible(); }, kStandInFinishes));
    EXPECT_TRUE(view->selectedItem());
    EXPECT_EQ(view->noteEditor()->toPlainText(), QStringLiteral("second note"));
    EXPECT_EQ(statusOf(second), QStringLiteral("pending"));
    EXPECT_TRUE(view->holdButton()->isEnabled());
}

// A decision out holds every candidate's buttons; its refusal, answered
// after the operator moved on, says so on its own candidate, not on the one
// now shown.
TEST_F(OutcomesReviewQueueViewTest, ARefusalAnsweredAfterMovingOnShowsOnItsOwnCandidate)
{
    const EventRow event = eventWithGuests();
    const QJsonObject first = reviewRow(event.id);
    const QJsonObject second = reviewRow(event.id);
    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    view->selectRow(rowOf(*view, first));
    view->noteEditor()->setPlainText(QStringLiteral("first note"));
    const QString review = QString::fromLatin1(OutcomesService::kReviewItemProcedure);
    standIn.fail(review, QStringLiteral("42501"), QStringLiteral("not allowed"));
    // The same call is set both to fail and to be held, so the refusal exists but is not delivered
    // until releaseSuspended(). That gap is where the test moves to the other candidate. Waiting
    // for the suspended request after the click makes sure the decision has really left before the
    // selection changes.
    standIn.suspendNext(review);
    view->holdButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());

    view->selectRow(rowOf(*view, second));
    for (QAbstractButton *button : {view->approveButton(), view->holdButton(), view->rejectButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    // Qt ignores click() on a disabled button, so this press must send nothing. The count of one
    // call further down, together with the second candidate still pending, shows that it did not
    // get through or wait its turn.
    view->approveButton()->click();
    standIn.releaseSuspended();
    // Waits for the store to finish rather than for a message, because here the right result is
    // that no message shows. The event pass after it gives the view the chance to show one
    // wrongly.
    ASSERT_TRUE(waitUntil([&] { return !store->isReviewingItem(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_EQ(callsOf(OutcomesService::kReviewItemProcedure), 1) << "the second press was refused";
    EXPECT_FALSE(view->decisionMessage()->isVisible()) << "the first's refusal is not the second's";
    EXPECT_EQ(statusOf(second), QStringLiteral("pending"));

    // Going back brings up the refusal that arrived while the other candidate was shown, so the
    // message is kept by candidate and not lost when it cannot be displayed at once.
    view->selectRow(rowOf(*view, first));
    EXPECT_TRUE(view->decisionMessage()->isVisible());
    EXPECT_FALSE(view->decisionMessage()->text().isEmpty());
    EXPECT_EQ(view->noteEditor()->toPlainText(), QStringLiteral("first note"));
    EXPECT_EQ(statusOf(first), QStringLiteral("pending"));
}

// Approval goes out on one press, while rejection opens a sheet. The sheet is opened three times:
// left by BACK with a note, left by BACK without one, and confirmed with one. Only the last may
// send a decision.
TEST_F(OutcomesReviewQueueViewTest, ApprovingClearsTheSelectionAndRejectionAsksFirst)
{
    const EventRow event = eventWithGuests();
    const QJsonObject first = reviewRow(event.id);
    const QJsonObject second = reviewRow(event.id);
    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    view->selectRow(rowOf(*view, first));
    view->noteEditor()->setPlainText(QStringLiteral("kept for later"));
    view->selectRow(rowOf(*view, second));
    EXPECT_EQ(view->headline()->text(), QStringLiteral("A post"));
    view->approveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->selectedItem() && !store->isReviewingItem(); }, kStandInFinishes));
    // The approval may change the list, so the queue has to be at rest before rowOf() looks for
    // the first candidate again.
    ASSERT_TRUE(settled());
    EXPECT_EQ(statusOf(second), QStringLiteral("approved"));

    view->selectRow(rowOf(*view, first));
    EXPECT_EQ(view->noteEditor()->toPlainText(), QStringLiteral("kept for later"));
    view->rejectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->rejectSheet()->isShown(); }, kStandInFinishes));
    // Taken with the sheet already open, so it includes the approval above. The same number after
    // BACK shows that leaving the sheet sends no decision.
    const qsizetype decisions = callsOf(OutcomesService::kReviewItemProcedure);
    QAbstractButton *back = nullptr;
    QAbstractButton *confirm = nullptr;
    // The buttons are told apart by their captions, and BACK is tested first, so a caption holding
    // both words would count as the way back. A change of wording on the sheet has to be followed
    // here and in the two loops below.
    for (QAbstractButton *b : view->rejectSheet()->content()->findChildren<QAbstractButton *>()) {
        if (b->text().contains(QStringLiteral("BACK")))
            back = b;
        else if (b->text().contains(QStringLiteral("REJECT")))
            confirm = b;
    }
    ASSERT_TRUE(back && confirm);
    auto *sheet = qobject_cast<OrvoRemovalSheet *>(view->rejectSheet()->content());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("REJECT CANDIDATE"));
    EXPECT_TRUE(sheet->findChild<QLabel *>(QStringLiteral("rejectNoteKept"))) << "the note goes with the rejection";
    back->click();
    EXPECT_FALSE(view->rejectSheet()->isRequested());
    EXPECT_EQ(callsOf(OutcomesService::kReviewItemProcedure), decisions);

    // Without a note the sheet does not promise one.
    view->noteEditor()->clear();
    view->rejectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->rejectSheet()->isShown(); }, kStandInFinishes));
    EXPECT_FALSE(view->rejectSheet()->content()->findChild<QLabel *>(QStringLiteral("rejectNoteKept")));
    for (QAbstractButton *b : view->rejectSheet()->content()->findChildren<QAbstractButton *>())
        if (b->text().contains(QStringLiteral("BACK")))
            b->click();
    EXPECT_FALSE(view->rejectSheet()->isRequested());
    // The clear() for the sheet without a note emptied this candidate's note, so it is typed again
    // for the confirmed rejection to carry.
    view->noteEditor()->setPlainText(QStringLiteral("kept for later"));

    view->rejectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->rejectSheet()->isShown(); }, kStandInFinishes));
    for (QAbstractButton *b : view->rejectSheet()->content()->findChildren<QAbstractButton *>())
        if (b->text().contains(QStringLiteral("REJECT")))
            b->click();
    ASSERT_TRUE(waitUntil([&] { return statusOf(first) == QStringLiteral("rejected"); }, kStandInFinishes));
    const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(OutcomesService::kReviewItemProcedure));
    // The approval is in this list too, so the rejection is read as the last call. Its p_note
    // shows that the text in the editor travels with the decision made on the sheet.
    EXPECT_EQ(calls.last().value("p_note").toString(), QStringLiteral("kept for later"));
}

// The detail's header says where and how the candidate was captured and how
// it stands; an AI-inferred match adds its provisional inference panel.
TEST_F(OutcomesReviewQueueViewTest, TheDetailHeaderAndTheInferencePanelFollowTheCandidate)
{
    const EventRow event = eventWithGuests();
    // This candidate is built by hand because it needs fields that reviewRow() is not given. They
    // must all be set before the append, which stores a copy: a later insert would change only the
    // local object.
    QJsonObject inferred = outcomes->candidate(lower(event.id), QString(), QStringLiteral("tiktok"),
                                               QStringLiteral("ai_inferred_match"), QStringLiteral("A reel"),
                                               QStringLiteral("Guest B"));
    inferred.insert(QStringLiteral("media_surface"), QStringLiteral("reel"));
    inferred.insert(QStringLiteral("media_type"), QStringLiteral("video"));
    inferred.insert(QStringLiteral("inference_confidence"), 0.87);
    inferred.insert(QStringLiteral("inference_cues"), QJsonArray{QStringLiteral("venue geotag"), QStringLiteral("Smith & Co")});
    outcomes->reviewItems.append(inferred);
    const QJsonObject held = reviewRow(event.id, QStringLiteral("held"));

    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    // A label that is missing and one that is hidden both give an empty text, so an empty
    // expectation in the table means "not shown" and leaves open how the view does it.
    // isVisibleTo(view) asks about the label within the page and does not depend on the window
    // being on screen.
    const auto label = [&](const char *name) {
        QLabel *found = view->detailHeader()->findChild<QLabel *>(QLatin1String(name));
        return found && found->isVisibleTo(view) ? found->text() : QString();
    };
    struct Case
    {
        QJsonObject row;
        QString platform, surface, media, status;
        QStringList panel; // the inference panel's title and cues; empty: no panel
    };
    // The inferred candidate comes first on purpose: selecting the held one afterwards shows that
    // the chips and the panel are taken away again, not just never made. The stored 0.87 is
    // expected as 87%, and the cues in capitals, as "Smith & Co" becomes "SMITH & CO".
    const std::vector<Case> cases{
        {inferred, "TIKTOK", "REEL", "VIDEO", "PENDING",
         {QStringLiteral("AI INFERRED MATCH \u00b7 CONFIDENCE 87%"), "VENUE GEOTAG", "SMITH & CO"}},
        {held, "INSTAGRAM", "", "", "HELD", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform.toStdString());
        view->selectRow(rowOf(*view, c.row));
        EXPECT_EQ(label("reviewPlatform"), c.platform);
        EXPECT_EQ(label("reviewSurfaceChip"), c.surface);
        EXPECT_EQ(label("reviewMediaChip"), c.media);
        EXPECT_EQ(label("reviewStatusBadge"), c.status);
        EXPECT_EQ(view->inferencePanel()->isVisibleTo(view), !c.panel.isEmpty());
        if (c.panel.isEmpty())
            continue;
        const auto *title = view->inferencePanel()->findChild<QLabel *>(QStringLiteral("reviewInferenceTitle"));
        const auto *provisional = view->inferencePanel()->findChild<QLabel *>(QStringLiteral("reviewProvisional"));
        ASSERT_TRUE(title && provisional);
        EXPECT_EQ(title->text(), c.panel.first());
        EXPECT_TRUE(provisional->isVisibleTo(view)) << "every inferred match is provisional";
        // The first entry of c.panel is the title, so mid(1) leaves the cues. Comparing whole
        // lists checks their order and that no cue of an earlier candidate remains.
        QStringList cues;
        for (const QLabel *cue : view->inferencePanel()->findChildren<QLabel *>(QStringLiteral("reviewCue")))
            cues.append(cue->text());
        EXPECT_EQ(cues, c.panel.mid(1));
    }
}

// The detail's rows set their values in one column; the notes stand as
// blocks, their label on a line of its own above the text.
TEST_F(OutcomesReviewQueueViewTest, TheDetailsRowsAlignAndTheNotesStandAsBlocks)
{
    const EventRow event = eventWithGuests();
    QJsonObject item = outcomes->candidate(lower(event.id), QString(), QStringLiteral("instagram"),
                                           QStringLiteral("ai_inferred_match"), QStringLiteral("A story"),
                                           QStringLiteral("Guest A"));
    item.insert(QStringLiteral("note"), QStringLiteral("Shot at the door"));
    item.insert(QStringLiteral("confidence_note"), QStringLiteral("Matched by the venue"));
    outcomes->reviewItems.append(item);

    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    view->selectRow(rowOf(*view, item));
    const QLabel *details = nullptr;
    // The details are one label holding many lines, found by a line that starts with "Source",
    // whether it is the first line or a later one.
    for (const QLabel *label : view->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("Source")) || label->text().contains(QStringLiteral("\nSource")))
            details = label;
    ASSERT_NE(details, nullptr);
    const QStringList lines = details->text().split(u'\n');
    const qsizetype note = lines.indexOf(QStringLiteral("NOTE"));
    const qsizetype review = lines.indexOf(QStringLiteral("REVIEW NOTE"));
    ASSERT_NE(note, -1) << details->text().toStdString();
    ASSERT_NE(review, -1) << details->text().toStdString();
    // The candidate's note stands under NOTE and its confidence_note under REVIEW NOTE, each on
    // the line right after its heading.
    EXPECT_EQ(lines.value(note + 1), QStringLiteral("Shot at the door"));
    EXPECT_EQ(lines.value(review + 1), QStringLiteral("Matched by the venue"));
    // Only the lines above the first heading are rows. Each has a label padded to 14 characters
    // and its value from index 14: "Source" takes 6, so 8 spaces follow. Every line here must have
    // at least 15 characters for at(14) to be valid, so no blank line may stand before the notes.
    for (qsizetype i = 0; i < qMin(note, review); ++i) {
        SCOPED_TRACE(lines.at(i).toStdString());
        EXPECT_TRUE(lines.at(i).left(14).endsWith(u' ')) << "a row's label fits its column";
        EXPECT_FALSE(lines.at(i).at(14).isSpace()) << "a row's value starts at the column";
    }
}

// Text from the capture shows as typed in the detail: "&" never a
// shortcut, markup never read.
TEST_F(OutcomesReviewQueueViewTest, TheDetailShowsTheCapturesTextsAsTyped)
{
    const EventRow event = eventWithGuests();
    QJsonObject item = outcomes->candidate(lower(event.id), QString(), QStringLiteral("news & co"),
                                           QStringLiteral("ai_inferred_match"), QStringLiteral("<b>Title</b>"),
                                           QStringLiteral("Smith & Co"));
    item.insert(QStringLiteral("source_url"), QStringLiteral("https://news.example/a&b"));
    item.insert(QStringLiteral("caption_excerpt"), QStringLiteral("<b>late</b> & loud"));
    item.insert(QStringLiteral("media_type"), QStringLiteral("<i>video</i>"));
    item.insert(QStringLiteral("inference_cues"), QJsonArray{QStringLiteral("tag & date")});
    item.insert(QStringLiteral("confidence_note"), QStringLiteral("Seen <here> & there"));
    outcomes->reviewItems.append(item);

    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    view->selectRow(rowOf(*view, item));
    // The expected texts carry the view's own casing: "news & co" is looked for as "News & Co" in
    // the link and as "NEWS & CO" on the chip, and the media type's tags are capitalised with the
    // word. Title, caption and notes keep the case they came in.
    expectShownAsTyped(*view, {QStringLiteral("View on News & Co")});
    expectLabelsShownAsTyped(*view, {QStringLiteral("<b>Title</b>"), QStringLiteral("<b>late</b> & loud"),
                                     QStringLiteral("Smith & Co"), QStringLiteral("NEWS & CO"),
                                     QStringLiteral("<I>VIDEO</I>"), QStringLiteral("TAG & DATE"),
                                     QStringLiteral("Seen <here> & there")});
}

// A row and the detail show a progress indicator while the picture downloads, then the picture.
TEST_F(OutcomesReviewQueueViewTest, APictureShowsItsProgressWhileItDownloads)
{
    standIn.trustProcessWide();
    const EventRow event = eventWithGuests();
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), QStringLiteral("captures/slow.png"),
                                   png, "image/png"));
    const QJsonObject stored = reviewRow(event.id);
    (*outcomes->reviewItemWithId(text(stored, "id")))["thumbnail_storage_path"] = "captures/slow.png";

    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    // The delay is set before the view gets its image cache, because that is what starts the
    // downloads. It sits on the signing request, the first step for a stored picture, and leaves
    // 400 ms in which the checks for "downloading" must run.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/sign/")),
                     localbackend::Fault::delay(std::chrono::milliseconds(400)).persistent());
    view->setImageCache(&session->imageCache());
    const QUuid id = *parseUuidText(text(stored, "id"));
    // Checked with no pass over the event loop in between, so the view has to mark the row as
    // loading within setImageCache() itself.
    EXPECT_EQ(view->thumbnailLoading(), std::optional(id)) << "the row's picture downloading";
    view->selectRow(rowOf(*view, stored));
    auto *progress = view->findChild<QWidget *>(QStringLiteral("reviewPictureProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisibleTo(view)) << "downloading";
    ASSERT_TRUE(waitUntil([&] { return !view->detailPicture().isNull(); }, kStandInFinishes));
    EXPECT_FALSE(progress->isVisibleTo(view)) << "arrived";
    // The row and the detail hold their pictures separately, so each is waited for on its own.
    ASSERT_TRUE(waitUntil([&] { return !view->thumbnail(id).isNull(); }, kStandInFinishes));
    EXPECT_FALSE(view->thumbnailLoading().has_value()) << "the row's picture arrived";
}

// The count of candidates waiting reads on its amber plate in both themes
// (the amber is deep in the light one), and after a switch while shown.
TEST_F(OutcomesReviewQueueViewTest, ThePendingCountReadsOnItsPlateInEachTheme)
{
    reviewRow(eventWithGuests().id, QStringLiteral("pending"));
    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    auto *badge = view->findChild<QLabel *>(QStringLiteral("reviewPendingBadge"));
    ASSERT_TRUE(badge && badge->isVisible());
    for (const char *mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        // The badge is already on screen when the mode changes, so the new colours have to reach
        // it through the event loop before it is grabbed.
        QCoreApplication::processEvents();
        const QImage picture = badge->grab().toImage();
        // The plate inside its padding, against the count (what lies past
        // its round corners is the page's).
        EXPECT_GE(inkContrast(picture, QPoint(2, picture.height() / 2), badge->contentsRect()), 4.5)
            << badge->text().toStdString();
    }
    // The theme manager is shared by the whole process, so a mode left at light would carry over
    // into the tests that run after this one.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

TEST_F(OutcomesReviewQueueViewTest, Screenshots)
{
    const EventRow event = eventWithGuests();
    QJsonObject inferred = outcomes->candidate(lower(event.id), QString(), QStringLiteral("instagram"),
                                               QStringLiteral("ai_inferred_match"), QStringLiteral("A story"),
                                               QStringLiteral("Guest A"));
    inferred.insert(QStringLiteral("media_surface"), QStringLiteral("story"));
    inferred.insert(QStringLiteral("media_type"), QStringLiteral("image"));
    inferred.insert(QStringLiteral("author_handle"), QStringLiteral("ann.smith"));
    outcomes->reviewItems.append(inferred);
    reviewRow(event.id, QStringLiteral("held"));
    // The candidates are seeded outside the callbacks. The first callback only builds the page in
    // the window it is given; the second waits for the read, selects a row so that the detail is
    // filled, and names the widget to be pictured.
    saveThemeScreenshots(
        QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes")), QStringLiteral("review-queue"),
        [&](QWidget &window) {
            auto *view = new OutcomesReviewQueueView(*store, &window);
            view->setMinimumSize(1000, 640);
            return view;
        },
        QSize(1000, 640),
        [&](QWidget &window) -> QWidget * {
            EXPECT_TRUE(settled());
            auto *view = window.findChild<OutcomesReviewQueueView *>();
            view->selectRow(0);
            // The detail's layout settles over a few passes of the event loop.
            QTest::qWait(100);
            return &window;
        });
}

// A stored thumbnail comes through its signed address and the image cache; a
// plain http one is never asked for and keeps the placeholder.
TEST_F(OutcomesReviewQueueViewTest, RowsShowTheirThumbnailOnlyFromHttps)
{
    standIn.trustProcessWide();
    const EventRow event = eventWithGuests();
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), QStringLiteral("captures/door.png"),
                                   png, "image/png"));
    const QJsonObject stored = reviewRow(event.id);
    (*outcomes->reviewItemWithId(text(stored, "id")))["thumbnail_storage_path"] = "captures/door.png";
    // The two candidates differ only in where their picture comes from: the one above has a path
    // in storage, this one a plain http address.
    const QJsonObject plain = reviewRow(event.id);
    (*outcomes->reviewItemWithId(text(plain, "id")))["thumbnail_url"] = "http://cdn.example/plain.jpg";

    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    view->setImageCache(&session->imageCache());
    const QUuid storedId = *parseUuidText(text(stored, "id"));
    ASSERT_TRUE(waitUntil([&] { return !view->thumbnail(storedId).isNull(); }, kStandInFinishes));
    // The picture is a single flat colour, so any pixel inside it tells the real image from a
    // placeholder, even if it was scaled on the way.
    EXPECT_EQ(view->thumbnail(storedId).pixelColor(4, 4), QColor(Qt::darkMagenta));
    ASSERT_GE(rowOf(*view, plain), 0);
    // The model does carry the http address, so the empty thumbnail checked next is the view's
    // refusal to fetch it and not a lost field.
    EXPECT_EQ(view->model()->item(rowOf(*view, plain))->thumbnailUrl, QStringLiteral("http://cdn.example/plain.jpg"));
    EXPECT_TRUE(view->thumbnail(*parseUuidText(text(plain, "id"))).isNull());
    for (const localbackend::HttpRequest &request : standIn.requests())
        EXPECT_FALSE(request.path.contains(QLatin1String("plain.jpg")));

    // The detail shows the selected item's picture large (a post in a
    // landscape frame); an item without an https picture keeps the placeholder.
    view->selectRow(rowOf(*view, plain));
    auto *frame = view->findChild<QWidget *>(QStringLiteral("reviewDetailPicture"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(320, 240));
    // Nothing should happen here, so there is no condition to wait for. The short pause gives a
    // download started by mistake time to show itself before the picture is checked.
    QTest::qWait(50);
    EXPECT_TRUE(view->detailPicture().isNull());
    view->selectRow(rowOf(*view, stored));
    ASSERT_TRUE(waitUntil([&] { return !view->detailPicture().isNull(); }, kStandInFinishes));
    EXPECT_EQ(view->detailPicture().pixelColor(4, 4), QColor(Qt::darkMagenta));
}

// A thumbnail run replaced by a filter change leaves what it did not reach
// to the next list: every picture arrives while the page lives.
TEST_F(OutcomesReviewQueueViewTest, ThumbnailsStillArriveAfterTheFilterChangesMidRun)
{
    standIn.trustProcessWide();
    const EventRow event = eventWithGuests();
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    QList<QUuid> ids;
    // With three pending and one held, HELD narrows the list to the last candidate and ALL brings
    // back the other three. The paths run from captures/0.png to captures/3.png, so each candidate
    // needs a download of its own and cannot be served by another's.
    for (const char *status : {"pending", "pending", "pending", "held"}) {
        const QString path = QStringLiteral("captures/%1.png").arg(ids.size());
        ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), path, png, "image/png"));
        const QJsonObject row = reviewRow(event.id, QString::fromLatin1(status));
        (*outcomes->reviewItemWithId(text(row, "id")))["thumbnail_storage_path"] = path;
        ids.append(*parseUuidText(text(row, "id")));
    }
    standIn.addFault(localbackend::RequestMatch::prefix(
                         QStringLiteral("/storage/v1/object/sign/") + QString::fromLatin1(OutcomesService::kThumbnailBucket)),
                     localbackend::Fault::suspend());

    QWidget window;
    OutcomesReviewQueueView *view = open(window);
    view->setImageCache(&session->imageCache());
    // The filter may change only once a signing request is held, otherwise the first run might not
    // have begun or might already be over. HELD and ALL then replace the list twice while that
    // request is still out.
    ASSERT_TRUE(standIn.waitForSuspended(1));
    view->filterButton(QStringLiteral("HELD"))->click();
    ASSERT_TRUE(settled());
    view->filterButton(QStringLiteral("ALL"))->click();
    ASSERT_TRUE(settled());
    // The faults go before the release, so that signing requests sent afterwards are not held in
    // their turn.
    standIn.clearFaults();
    standIn.releaseSuspended();
    for (const QUuid &id : ids)
        EXPECT_TRUE(waitUntil([&] { return !view->thumbnail(id).isNull(); }, kStandInFinishes)) << uuidText(id).toStdString();
}

// A story's picture stands as a portrait in its row; anything else is square.
TEST(ReviewQueueRowTest, AStoryThumbnailIsTwentySixWide)
{
    // Needs no store or window, as the frame is worked out from the row's rectangle and the
    // candidate alone. std::nullopt stands for a candidate with no surface given, which gets the
    // square frame.
    const struct
    {
        std::optional<QString> surface;
        qreal width;
    } table[] = {{QStringLiteral("story"), 26}, {QStringLiteral("feed_post"), 40}, {std::nullopt, 40},
                 {QStringLiteral("reel"), 40}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.surface.value_or(QStringLiteral("none")).toStdString());
        ReviewQueueItem item;
        item.mediaSurface = c.surface;
        // In a row 600 wide and 64 high the frame is 40 high and starts 16 from the left whatever
        // the surface. Only the width changes, 26 for a story and 40 otherwise, so a story's
        // picture leaves 14 more to its right.
        const QRectF frame = reviewQueueThumbnailFrame(QRectF(0, 0, 600, 64), item);
        EXPECT_EQ(frame.width(), c.width);
        EXPECT_EQ(frame.height(), 40);
        EXPECT_EQ(frame.left(), 16);
    }
}

} // namespace
} // namespace orvo::test
