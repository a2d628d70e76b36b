// The requests area's review pane: the thread and the operator's reply,
// what the member shared, the requester line and a revealed reply.
#include "samples/areas/SamplesRequestsViewFixture.h"

#include "backend/TovelModule.h"
#include "design/composer/TovelMessageComposer.h"
#include "localbackend/Fault.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesAreaWidgets.h"
#include "samples/views/requests/SamplesReviewParts.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QTest>

namespace orvo::test {
namespace {

const QString kContext = QStringLiteral("orvo_sample_read_context");
const QString kPostContext = QStringLiteral("orvo_sample_post_context");

TEST_F(SamplesRequestsViewTest, AThreadThatDidNotLoadOffersItsReadAgainWithTheComposerOff)
{
    open();
    // The fault goes in after the desk is open but before the request is, so the thread's very
    // first read meets it. Persistent means that every matching read gets the 503 until
    // clearFaults, so a repeated read cannot quietly load the thread.
    standIn.addFault(StandIn::rpcMatch(kContext), localbackend::Fault::status(503).persistent());
    show();
    openPending();
    // Pending events run before the widgets are looked up, so the view has caught up with what the
    // desk now holds. The same step follows the waits below for the same reason.
    QCoreApplication::processEvents();
    SamplesFulfilmentReplies *thread = view->replyThread();
    ASSERT_TRUE(thread);
    EXPECT_TRUE(labelNamed("repliesNotLoaded")->isVisible());
    auto *retry = view->findChild<QAbstractButton *>("retryReplies");
    ASSERT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->text(), "[ RETRY REPLIES ]");
    EXPECT_TRUE(thread->composer()->composerDisabled());

    // The persistent 503 must go before the click, or the retried read would be refused as well.
    standIn.clearFaults();
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return desk->context().isCurrent(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    // The pointers taken before the retry are used again here, so the test relies on the thread
    // hiding its button and switching its composer on in place instead of being built anew.
    EXPECT_FALSE(retry->isVisible());
    EXPECT_FALSE(thread->composer()->composerDisabled());
    EXPECT_EQ(view->replyThread(), thread) << "the same request keeps its thread";
}

TEST_F(SamplesRequestsViewTest, ATypedReplyStaysUntilTheDeskConfirmsItAndATooLongOneNeverSends)
{
    open();
    show();
    openPending();
    QCoreApplication::processEvents();
    SamplesFulfilmentReplies *thread = view->replyThread();
    ASSERT_TRUE(thread);
    ASSERT_TRUE(waitUntil([&] { return desk->context().isCurrent(); }, kStandInFinishes));
    QCoreApplication::processEvents();

    // The limit is 2000 characters. One over it leaves the text in the composer but canSend false,
    // so the bound is kept before anything reaches the backend.
    thread->composer()->setText(QString(2001, QLatin1Char('a')));
    EXPECT_FALSE(thread->composer()->canSend()) << "2001 characters";
    // 1999 plus one accented letter is exactly 2000 characters but 2001 bytes in UTF-8, because é
    // takes two. A limit counted in bytes would turn this reply down.
    thread->composer()->setText(QString(1999, QLatin1Char('a')) + QStringLiteral("é"));
    EXPECT_TRUE(thread->composer()->canSend()) << "2000 characters";

    const QString typed = QStringLiteral("Can the coat come & go on Friday?");
    thread->composer()->setText(typed);
    // This fault is not persistent. The 409 carries the code PostgreSQL gives to a raised
    // exception, so the send ends as a refusal by the backend and not as a lost connection.
    standIn.addFault(StandIn::rpcMatch(kPostContext), localbackend::Fault::status(409, R"({"code":"P0001","message":"request_closed"})"));
    await(thread->send(), kStandInFinishes);
    EXPECT_EQ(thread->composer()->text(), typed) << "a refused reply keeps its text";
    EXPECT_FALSE(desk->hasOperation(QStringLiteral("request:context:"))) << "a refusal leaves nothing pending";

    // The second send goes out without typing again: the text kept after the refusal is what is
    // posted. Only this accepted send empties the composer.
    standIn.clearFaults();
    await(thread->send(), kStandInFinishes);
    EXPECT_EQ(thread->composer()->text(), QString());
    QCoreApplication::processEvents();
    // The comparison is exact, so a body showing "&&" or "&amp;" in place of the typed "&" would
    // not count.
    bool shown = false;
    for (QLabel *body : view->findChildren<QLabel *>("body"))
        shown = shown || body->text() == typed;
    EXPECT_TRUE(shown) << "the thread is read again with the reply, \"&\" as typed";
}

TEST_F(SamplesRequestsViewTest, AReplyBeingTypedIsWorkTheDeskHoldsUntilItIsEmpty)
{
    open();
    show();
    const SamplesRequestProgress progress = openPending();
    // Nothing else runs: the feed has joined and the catch-up its joining asks
    // for has ended. Under load the join answers after the request opened, and
    // a pass that ended on a moved desk queues its successor: either would
    // start its gathering just before the typing.
    ASSERT_TRUE(waitUntil(
        [&] {
            return desk->context().isCurrent() && desk->liveConnected() && !desk->liveRefreshPending()
                && !desk->liveRefreshRunning();
        },
        kStandInFinishes));
    QCoreApplication::processEvents();
    // The baseline for the checks below. It only means something once the desk is quiet, because a
    // pass still due from the opening would raise the count and look like one that ran over the
    // draft.
    const int passes = desk->livePasses();
    SamplesFulfilmentReplies *thread = view->replyThread();
    ASSERT_TRUE(thread);
    const QString typed = QStringLiteral("Half a reply, typed & not sent");
    // The reply is typed as key events into the focused field, not set with setText, so the draft
    // comes about the way an operator makes it.
    thread->composer()->field()->setFocus();
    QTest::keyClicks(thread->composer()->field(), typed);
    ASSERT_EQ(thread->composer()->text(), typed);

    // One unsent draft shows at three levels: the draft itself, the requests area as pending, and
    // the desk as a whole as having unsaved work. The first two are checked again once the field
    // is empty.
    EXPECT_TRUE(desk->contextDraftOpen());
    EXPECT_TRUE(desk->requestsPending());
    EXPECT_TRUE(desk->hasUnsavedWork());
    EXPECT_FALSE(desk->allowsRoute(TovelDestination{TovelModule::directory, std::nullopt}, TovelModule::samples))
        << "leaving for the Directory is held back";
    // Another request, from the list or from outside, is not opened over it.
    QUuid another;
    // The last row with a different id wins, so the list must hold at least two requests for the
    // attempts below to name a real one.
    for (const SamplesRequestSummary &row : *desk->requests().value()) {
        if (row.requestId != progress.requestId)
            another = row.requestId;
    }
    // Both ways in must finish and leave the selection alone. A refusal that never completed would
    // fail at the await instead of at the check after it.
    await(desk->selectRequest(another), kStandInFinishes);
    EXPECT_EQ(desk->selectedRequest(), progress.requestId);
    await(desk->openRequest(another, std::nullopt), kStandInFinishes);
    EXPECT_EQ(desk->selectedRequest(), progress.requestId);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->replyThread()->composer()->text(), typed) << "the composer keeps what was typed";
    // A live change waits for it.
    desk->requestLiveRefresh();
    // The request for a pass is remembered, not dropped: pending is true while running stays false
    // and the count stands still.
    EXPECT_TRUE(desk->liveRefreshPending());
    EXPECT_FALSE(desk->liveRefreshRunning()) << "the live pass waits";
    EXPECT_EQ(desk->livePasses(), passes) << "no pass ran while the reply was typed";

    // Emptied, the reply is no work any more and the waiting pass runs.
    thread->composer()->field()->selectAll();
    // Select all and one Backspace empty the field through a key event, as the typing filled it.
    QTest::keyClick(thread->composer()->field(), Qt::Key_Backspace);
    ASSERT_TRUE(thread->composer()->text().isEmpty());
    EXPECT_FALSE(desk->contextDraftOpen());
    EXPECT_FALSE(desk->requestsPending());
    // More than the baseline is enough. The exact number is left open because one pass may be
    // followed by another.
    EXPECT_TRUE(waitUntil([&] { return desk->livePasses() > passes; }, kStandInFinishes)) << "the waiting pass ran";
}

// What the member shared, as the review pane shows it: trusted and other
// evidence, the looks and references behind their disclosure, the one
// reference preview, and the line thumbnail of the unit a look names.
TEST_F(SamplesRequestsViewTest, TheReviewShowsTheSharedEvidenceLooksAndReferences)
{
    open();
    show();
    const SamplesRequestProgress progress = openPending();
    ASSERT_FALSE(progress.lines.isEmpty());
    const SamplesRequestLine &first = progress.lines.first();
    ASSERT_TRUE(desk->stock().value() && !desk->stock().value()->isEmpty());
    // The first stock unit serves as the one the look names. It has to belong to a piece with a
    // catalogue image, which the assertion on imageFile makes sure of, since the thumbnail and the
    // picture reference both depend on it.
    const SamplesStockUnit named = desk->stock().value()->first();
    const QString imageFile = QJsonDocument::fromJson(call(QStringLiteral("orvo_sample_read_catalogue_image"),
                                                           {{"p_piece", lowerUuidText(named.pieceId)}}))
                                  .object()
                                  .value("file_id")
                                  .toString();
    ASSERT_FALSE(imageFile.isEmpty());
    // A fresh id that no stored file has, so only the prepared answer below can speak for it.
    const QString pdfFile = lowerUuidText(QUuid::createUuid());

    QJsonObject share = QJsonDocument::fromJson(call(QStringLiteral("orvo_sample_read_request"),
                                                     {{"p_request", lowerUuidText(progress.requestId)}}))
                            .object();
    ASSERT_FALSE(share.isEmpty());
    // An absent value becomes JSON null, not an empty string. A line without a size is sent as
    // null and is then expected to read "No size".
    const auto text = [](const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); };
    share.insert("evidence", QJsonArray{QJsonObject{{"kind", "orvo_lor"}, {"trust", "orvo_verified"}},
                                        QJsonObject{{"kind", "insurance"}, {"trust", "Verified"}}});
    // The second look has neither a name nor items. It still counts as a look, shows the fallback
    // name and adds no item row.
    share.insert("looks", QJsonArray{QJsonObject{{"name", "Look 1"},
                                                 {"items", QJsonArray{QJsonObject{
                                                               {"unit_id", lowerUuidText(named.unitId)},
                                                               {"piece_name", text(first.requestedPieceName)},
                                                               {"brand_name", text(first.requestedBrandName)},
                                                               {"size", text(first.requestedSize)}}}}},
                                     QJsonObject{{"name", QJsonValue()}, {"items", QJsonArray{}}}});
    // The three references cover a note without a file, a PDF, and a picture without a note. Only
    // the last two can be opened, so the PDF is open button 0 and the picture is open button 1.
    share.insert("references", QJsonArray{QJsonObject{{"note", "Mood board & palette"}, {"file_id", QJsonValue()}},
                                          QJsonObject{{"note", "Call sheet"}, {"file_id", pdfFile}},
                                          QJsonObject{{"note", QJsonValue()}, {"file_id", imageFile}}});
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_read_request")),
                     localbackend::Fault::status(200, QJsonDocument(share).toJson(QJsonDocument::Compact)).persistent());
    localbackend::RequestMatch pdfHead = StandIn::rpcMatch(QStringLiteral("orvo_sample_read_file"));
    pdfHead.where = [prior = pdfHead.where, pdfFile](const localbackend::HttpRequest &request) {
        return (!prior || prior(request)) && request.body.contains(pdfFile.toUtf8());
    };
    standIn.addFault(pdfHead, localbackend::Fault::status(200, QJsonDocument(QJsonObject{{"file_id", pdfFile},
                                                                                         {"content_type", "application/pdf"},
                                                                                         {"object_key", "call-sheet.pdf"},
                                                                                         {"sha256", QJsonValue()}})
                                                                   .toJson(QJsonDocument::Compact))
                                          .persistent());
    // Opening the request loaded the unaltered answer, so it is read again to bring in the
    // prepared one.
    ASSERT_TRUE(await(desk->readRequest(progress.requestId, true, false), kStandInFinishes));
    // The look names a unit, but thumbnails are kept by piece, so the wait asks for the unit's
    // piece id.
    ASSERT_TRUE(waitUntil([&] { return desk->thumbnails().value(named.pieceId).kind == SamplesImageState::Case::ready; },
                          kStandInFinishes));
    QCoreApplication::processEvents();

    auto *pill = view->findChild<samples_area::StatusPill *>("statusPill");
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->text(), "Needs review");
    EXPECT_TRUE(pill->attention());
    // Only the end of the text is compared, which leaves the number of units open. The empty,
    // unnamed look is included in the 2.
    EXPECT_TRUE(labelNamed("lineCount")->text().endsWith(QStringLiteral(" physical units · 2 submitted looks")))
        << labelNamed("lineCount")->text().toStdString();

    const QList<QLabel *> evidence = view->findChildren<QLabel *>("evidence");
    ASSERT_EQ(evidence.size(), 2);
    // Only the ending is fixed: the kind's written-out name and the label for its trust. Anything
    // the row puts in front is left open.
    EXPECT_TRUE(evidence[0]->text().endsWith(QStringLiteral("Letter of Responsibility · ")
                                             + samplesStatusLabel(QStringLiteral("orvo_verified"))));
    EXPECT_TRUE(evidence[0]->property("trusted").toBool());
    EXPECT_FALSE(evidence[1]->property("trusted").toBool()) << "\"Verified\" with a capital is not trusted";

    auto *thumbnail = view->findChild<QWidget *>(QStringLiteral("line:") + uuidText(first.lineId))
                          ->findChild<samples_area::PictureWell *>("lineThumbnail");
    ASSERT_TRUE(thumbnail);
    EXPECT_TRUE(thumbnail->showsPicture()) << "the unit the look names gives the line's picture";

    // Collapsed means that the content does not exist yet, not that it is hidden: the lookup finds
    // nothing until the disclosure is clicked.
    EXPECT_FALSE(view->findChild<QWidget *>("projectContent")) << "the looks and references start collapsed";
    button("projectDisclosure")->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->findChild<QWidget *>("projectContent"));
    QStringList looks, references;
    for (QLabel *shown : view->findChildren<QLabel *>("lookName"))
        looks << shown->text();
    for (QLabel *shown : view->findChildren<QLabel *>("referenceNote"))
        references << shown->text();
    // The order follows the answer, and the null name and null note appear as "Look" and
    // "Reference".
    EXPECT_EQ(looks, QStringList({"Look 1", "Look"}));
    EXPECT_EQ(references, QStringList({"Mood board & palette", "Call sheet", "Reference"}));
    ASSERT_EQ(view->findChildren<QLabel *>("lookItem").size(), 1);
    // Each missing part has its own fallback. With all three absent the row would read "Brand ·
    // Piece · No size".
    EXPECT_EQ(view->findChildren<QLabel *>("lookItem").first()->text(),
              first.requestedBrandName.value_or("Brand") + " · " + first.requestedPieceName.value_or("Piece") + " · "
                  + first.requestedSize.value_or("No size"));
    EXPECT_TRUE(labelNamed("referenceNoFile"));
    EXPECT_FALSE(view->findChild<QWidget *>("referenceImage")) << "no preview before a reference is opened";

    // The PDF is refused before its bytes; the picture shows; one preview.
    struct Opening
    {
        // The position among the open buttons, which the reference without a file does not take
        // part in.
        int button;
        SamplesImageState::Case kind;
        bool picture;
        bool pdfNote;
    };
    // The PDF comes first on purpose: opening the picture afterwards also shows that the failed
    // state and the PDF note give way to the new preview.
    for (const Opening &opening : {Opening{0, SamplesImageState::Case::failed, false, true},
                                   Opening{1, SamplesImageState::Case::ready, true, false}}) {
        SCOPED_TRACE(opening.button);
        // The buttons are looked up anew on each turn, because the previous opening may have
        // rebuilt the pane.
        const QList<QAbstractButton *> opens = view->findChildren<QAbstractButton *>("openReference");
        ASSERT_EQ(opens.size(), 2);
        opens.at(opening.button)->click();
        ASSERT_TRUE(waitUntil([&] { return desk->referenceImage().kind == opening.kind; }, kStandInFinishes));
        QCoreApplication::processEvents();
        EXPECT_TRUE(view->findChild<QWidget *>("projectContent")) << "the disclosure stays open";
        // The preview frame is there for the PDF too, just without a picture. A count of one shows
        // that the second opening replaces the first preview instead of adding to it.
        ASSERT_EQ(view->findChildren<samples_area::PictureWell *>("referenceImage").size(), 1);
        EXPECT_EQ(view->findChild<samples_area::PictureWell *>("referenceImage")->showsPicture(), opening.picture);
        EXPECT_EQ(labelNamed("referencePdf") != nullptr, opening.pdfNote);
    }
    // At least two, one for each opening. The number is not exact because other pictures in the
    // pane may read files through the same call.
    EXPECT_TRUE(standIn.rpcRequests(QStringLiteral("orvo_sample_read_file")).size() >= 2);
}

// The requester line names only the shown request's own requester; until
// then it waits, and a read that failed offers itself again.
TEST_F(SamplesRequestsViewTest, TheRequesterLineNamesOnlyTheShownRequestsOwnRequester)
{
    open();
    show();
    // A member's request, an agency request and another member's.
    std::optional<SamplesRequestSummary> shown;
    std::optional<QUuid> manual, other;
    // The first request that is not manual becomes the shown one, and the last of the remaining
    // ones becomes the other member's. The list therefore needs one manual request and two others,
    // which the assertion after the loop checks.
    for (const SamplesRequestSummary &row : *desk->requests().value()) {
        if (row.origin == u"manual")
            manual = row.requestId;
        else if (!shown)
            shown = row;
        else
            other = row.requestId;
    }
    ASSERT_TRUE(shown && manual && other);
    await(desk->openRequest(shown->requestId, std::nullopt), kStandInFinishes);
    ASSERT_TRUE(desk->progress().value());
    // A copy, because the desk's own progress changes with every request opened below while this
    // id is still needed.
    const SamplesRequestProgress progress = *desk->progress().value();
    // A genuine requester answer, but for a different request. Replayed below, it is well formed
    // and fails to fit only by whom it belongs to.
    const QByteArray othersRequester
        = call(QStringLiteral("orvo_sample_read_requester"), {{"p_request", lowerUuidText(*other)}});
    // The expected name comes straight from the backend, so it does not depend on what the desk
    // made of it.
    const QString ownName = QJsonDocument::fromJson(call(QStringLiteral("orvo_sample_read_requester"),
                                                         {{"p_request", lowerUuidText(progress.requestId)}}))
                                .object()
                                .value("name")
                                .toString();
    ASSERT_FALSE(ownName.isEmpty());

    const QString requester = QStringLiteral("orvo_sample_read_requester");
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        // True when the requester read is kept unanswered while the line is checked, so the
        // opening cannot be awaited first.
        bool held;
        // The object name of the one widget expected for the requester line in this case.
        const char *shown;
        QString text;
    };
    // An answer for another request counts as no answer: the line keeps waiting, without showing
    // the wrong name and without offering a retry.
    const Case cases[] = {
        {"read still out", [&] { standIn.suspendNext(requester); }, true, "requesterLoading", "Loading stylist…"},
        {"another request's requester answered",
         [&] { standIn.addFault(StandIn::rpcMatch(requester), localbackend::Fault::status(200, othersRequester)); },
         false, "requesterLoading", "Loading stylist…"},
        {"read failed", [&] { standIn.addFault(StandIn::rpcMatch(requester), localbackend::Fault::status(503).persistent()); },
         false, "requesterRetry", "Requester details unavailable · Retry"},
        {"own requester", [] {}, false, "requesterName", ownName},
    };
    // Every case passes through the agency request first. That removes the previous case's
    // requester line and makes the next opening a real change of request.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An agency request has no requester line at all.
        await(desk->openRequest(*manual, std::nullopt), kStandInFinishes);
        QCoreApplication::processEvents();
        EXPECT_EQ(labelNamed("requestKicker")->text(), "AGENCY REQUEST");
        for (const char *name : {"requesterLoading", "requesterRetry", "requesterName"})
            EXPECT_FALSE(view->findChild<QWidget *>(QLatin1String(name))) << name;

        // Faults left by the previous case go before the new ones are arranged. The other way
        // round would wipe out the case's own setup.
        standIn.clearFaults();
        c.arrange();
        // The task is held in a variable so that the opening can stay under way during the checks.
        // When the read is suspended, it is awaited only after the release.
        QCoro::Task<void> opening = desk->openRequest(progress.requestId, std::nullopt);
        if (c.held)
            ASSERT_TRUE(standIn.waitForSuspended(1));
        else
            await(std::move(opening), kStandInFinishes);
        // In the held case the opening has not finished, so the test waits for the shown request
        // itself instead of for the task.
        ASSERT_TRUE(waitUntil([&] { return desk->progress().value() && desk->progress().value()->requestId == progress.requestId; },
                              kStandInFinishes));
        QCoreApplication::processEvents();
        QWidget *line = view->findChild<QWidget *>(QLatin1String(c.shown));
        ASSERT_TRUE(line);
        // The line is a label while waiting or named, and a button when it offers the retry. The
        // cast that does not apply gives null, and the text is taken from the other.
        const auto *asLabel = qobject_cast<QLabel *>(line);
        const auto *asButton = qobject_cast<QAbstractButton *>(line);
        EXPECT_EQ(asLabel ? asLabel->text() : asButton->text(), c.text);
        if (c.held) {
            // The suspended read is let go and the opening finished within its own case, so that
            // no late answer reaches the next one.
            standIn.releaseSuspended();
            await(std::move(opening), kStandInFinishes);
        }
    }
    // The retry reads the requester again and names them.
    standIn.addFault(StandIn::rpcMatch(requester), localbackend::Fault::status(503).persistent());
    await(desk->openRequest(*manual, std::nullopt), kStandInFinishes);
    await(desk->openRequest(progress.requestId, std::nullopt), kStandInFinishes);
    QCoreApplication::processEvents();
    standIn.clearFaults();
    button("requesterRetry")->click();
    // Events run inside the condition because it looks for a widget, which appears only once the
    // view has handled the answer.
    ASSERT_TRUE(waitUntil([&] { QCoreApplication::processEvents(); return labelNamed("requesterName"); }, kStandInFinishes));
    EXPECT_EQ(labelNamed("requesterName")->text(), ownName);
}

// A reveal highlights the reply on the shown request, scrolls to it, and
// lets the highlight go two seconds later.
TEST_F(SamplesRequestsViewTest, ARevealHighlightsTheShownRequestsReplyForTwoSeconds)
{
    open();
    show();
    const SamplesRequestProgress progress = openPending();
    ASSERT_TRUE(waitUntil([&] { return desk->context().isCurrent(); }, kStandInFinishes));
    ASSERT_FALSE(desk->context().value()->messages.isEmpty());
    const QUuid reply = desk->context().value()->messages.first().id;
    const QString rowName = QStringLiteral("reply:") + uuidText(reply);

    // The request is already open, so this second opening differs only in naming a reply to
    // reveal.
    await(desk->openRequest(progress.requestId, reply), kStandInFinishes);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->highlightedMessage(), reply);
    // The view and its thread each hold the highlighted id, and the row carries it as a property.
    // All three are checked both while the highlight is set and after it has gone.
    EXPECT_EQ(view->replyThread()->highlightedMessage(), reply);
    QWidget *row = view->replyThread()->findChild<QWidget *>(rowName);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->property("highlighted").toBool());
    // Five seconds leaves room for the two-second highlight on a slow machine. The test proves
    // that the highlight ends, not exactly when.
    ASSERT_TRUE(waitUntil([&] { return !view->highlightedMessage(); }, std::chrono::seconds(5)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->replyThread()->highlightedMessage());
    // The row is looked up by name again because the thread may have rebuilt its rows when the
    // highlight went, which would leave the earlier pointer dangling.
    row = view->replyThread()->findChild<QWidget *>(rowName);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->property("highlighted").toBool());
    // The row's rectangle is moved into viewport coordinates, where any overlap counts as in view.
    // In a viewport 600 high, a row 60 high starting at 580 passes and one starting at 700 does
    // not.
    const QRect shown(row->mapTo(view->reviewScroll()->viewport(), QPoint(0, 0)), row->size());
    EXPECT_TRUE(view->reviewScroll()->viewport()->rect().intersects(shown)) << "the reply was scrolled into view";
}

} // namespace
} // namespace orvo::test
