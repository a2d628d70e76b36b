// The story document store over a letter store of its own: the composer it
// opens, saves through and closes is the real one.
#include "StoryDocumentsFixture.h"

#include "publishing/StandInRendering.h"
#include "support/ScreenRefresh.h"
#include "support/ThemeScreenshots.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterLivePreview.h"
#include "publishing/screens/story-sheet/StoryDocumentComposers.h"
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "appstate/AppStateTestAccess.h"
#include "workspace/WorkspaceWrites.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <string>

namespace orvo::test {
namespace {

// Runs a real StoryDocumentState over a real letter store, while call sheets still come from the
// base fixture. The member named composer is the letter store, not a widget. Both objects share
// the base fixture's client and keychain, so a test can watch the keychain writes and the service
// calls that an edit or a save causes.
class StoryDocumentLetterStoreTest : public StoryDocumentsTest
{
protected:
    void SetUp() override
    {
        StoryDocumentsTest::SetUp();
        composer = std::make_unique<StoryDocumentPublishingLetters>(client, keychain, [] { return context(); });
        composer->attach(&appState());
        // The letter store renders at the stand-in, as the demo's settings point it.
        composer->state().setService(standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
        // The state is handed the letter store itself, so the store has to exist first and has to
        // outlive the state.
        real = std::make_unique<StoryDocumentState>(client, keychain, *composer, sheets);
        real->attach(&appState());
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // state that was never bound to the Story.
        ASSERT_NO_THROW(await(real->bind(tenant(), kDocsActor, kDocsStory), kStandInFinishes));
    }
    void TearDown() override
    {
        // Reverse order of construction: the state works on the letter store, and both work on
        // what the base fixture owns, so the base is torn down last.
        real.reset();
        composer.reset();
        StoryDocumentsTest::TearDown();
    }
    static TenantContext context() { return docsTenantContext(); }
    PublishingState &letterStore() { return composer->state(); }
    void openNewLetter()
    {
        ASSERT_NO_THROW(await(real->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, {}, {}, {}}, std::nullopt),
                              kStandInFinishes));
        // An open can end without throwing and still show nothing, so visibility is checked on its
        // own and the store's notice is printed as the reason.
        ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
        // Only the bearer and the validity are typed here. The project title is left alone because
        // the tests expect it to be filled in already, as "Coast", and several of them read "Ines
        // Paz" back after a save or a refusal.
        letterStore().editDraft([](LORDraft &draft) {
            draft.bearerName = QStringLiteral("Ines Paz");
            draft.bearerEmail = QStringLiteral("ines@example.org");
            draft.validUntil = QDateTime(QDate(2031, 6, 30), QTime(12, 0));
        });
    }

    std::unique_ptr<StoryDocumentPublishingLetters> composer;
    std::unique_ptr<StoryDocumentState> real;
};

// How the renderer answers the first render of the saved letter, and what
// the Story then says about its PDF.
struct StoryLetterRenderCase {
    // Becomes the last part of the generated test name, so it has to be unique in the suite and
    // made of letters, digits and underscores.
    const char *name;
    bool rendererFails;
    const char *notice;
};

class StoryDocumentLetterRenderTest : public StoryDocumentLetterStoreTest,
                                      public ::testing::WithParamInterface<StoryLetterRenderCase>
{
};

// Follows one letter from the composer's submit through the Story's save to the render, then looks
// for the same letter in three places: the Story's links, the letters read and the context
// prepared for the Story. A failing render changes only what is said and held about the PDF; the
// letter itself has to be issued in both cases.
TEST_P(StoryDocumentLetterRenderTest, AnIssuedLetterIsALetterOfTheLettersServiceAndClosesWithItsPdfOutcome)
{
    const StoryLetterRenderCase &c = GetParam();
    // Queued before the letter is opened, so that it is waiting when the save leads to a render.
    // One plan is one failing answer.
    if (c.rendererFails)
        standIn.demoLetters()->rendererPlans.push_back({502, {}, R"({"error":"render_failed"})"});
    openNewLetter();
    // The mode is an optional that is dereferenced for the submit below, so an empty one has to
    // stop the test here.
    ASSERT_TRUE(letterStore().sheetMode);
    EXPECT_FALSE(letterStore().contextualRestoredInput);
    const LORDraft &shown = letterStore().composer().draft;
    EXPECT_EQ(shown.projectTitle, QStringLiteral("Coast"));
    EXPECT_EQ(shown.photographerName, QStringLiteral("Ada Marsh"));
    EXPECT_TRUE(shown.bodyText.contains(QStringLiteral("Demo Review"))) << "the workspace's default body";

    // The composer's own issue runs the store's save, not the letters' issue.
    EXPECT_TRUE(await(letterStore().submit(context(), *letterStore().sheetMode), kStandInFinishes))
        << letterStore().composer().issueError.value_or(QString()).toStdString();
    EXPECT_EQ(calls(StoryDocumentState::kSaveProcedure), 1);
    EXPECT_EQ(calls("orvo_verify_issue_credential"), 0);
    EXPECT_FALSE(letterStore().sheetMode) << "the composer closed on the receipt";
    // The submit's result does not promise that the state has let go of its editor yet. The notice
    // and the journal are read only after that, since both belong to the finished close.
    ASSERT_TRUE(waitUntil([&] { return !real->editor(); }, kStandInFinishes));
    EXPECT_EQ(real->notice(), QString::fromUtf8(c.notice));
    EXPECT_FALSE(journal()) << "the journal item goes with the editor";

    // The render was asked for the Story's document: the same letter.
    const QJsonArray links = data->stories.value(kDocsStory.toString(QUuid::WithoutBraces)).value("documents").toArray();
    // Exactly one link is expected, so the id read from it can only be the letter just saved. That
    // id is then the key for every later lookup.
    ASSERT_EQ(links.size(), 1);
    const QUuid documentId(links.at(0).toObject().value("document_id").toString());
    ASSERT_FALSE(standIn.demoLetters()->renderRequests.isEmpty());
    EXPECT_EQ(QUuid(standIn.demoLetters()->renderRequests.last().value("credentialId").toString()), documentId);
    // Only the failing case reads the letters again before the lookup. After a good render the
    // letter has to be listed without another read from the test.
    if (c.rendererFails) {
        EXPECT_EQ(letterStore().composer().pdfError, QString::fromUtf8(PublishingState::kRenderFailedText));
        // The letter stays issued: the letters read lists it, its PDF owed.
        ASSERT_NO_THROW(await(letterStore().loadLetters(context()), kStandInFinishes));
    } else {
        EXPECT_FALSE(letterStore().composer().pdfError);
    }
    const std::optional<VerifyCredential> listed = composer->letter(documentId);
    ASSERT_TRUE(listed) << "the letters read lists the Story's letter";
    EXPECT_EQ(listed->tenantId, tenant());
    EXPECT_EQ(listed->projectTitle, QStringLiteral("Coast"));
    EXPECT_EQ(listed->bearerFullName, QStringLiteral("Ines Paz"));
    EXPECT_EQ(listed->bearerEmail, QStringLiteral("ines@example.org"));
    // The path stands for a finished render: with rendererFails true the letter is listed without
    // one, with false it has one.
    EXPECT_EQ(listed->pdfPath.has_value(), !c.rendererFails);

    // The Story's context answers the letter's PDF as the letters service holds it.
    const StoryDocumentSource source =
        await(real->prepare(SharedDocumentOrigin{kDocsStory, {}, {}, {}}), kStandInFinishes);
    ASSERT_TRUE(source.documents && source.documents->size() == 1);
    EXPECT_EQ(source.documents->at(0).pdfReady, !c.rendererFails);
}

// The generator takes the case's name, which gives for example the suite
// Renders/StoryDocumentLetterRenderTest with its test ending in /Rendered. The two notices differ
// because a failed render must not invite the operator to issue a second letter.
INSTANTIATE_TEST_SUITE_P(
    Renders, StoryDocumentLetterRenderTest,
    ::testing::Values(StoryLetterRenderCase{"Rendered", false, "Letter issued. Its PDF is ready."},
                      StoryLetterRenderCase{"RendererFails", true,
                                            "Letter issued. Its PDF still needs rendering; retry the PDF without "
                                            "issuing again."}),
    [](const ::testing::TestParamInfo<StoryLetterRenderCase> &param) { return std::string(param.param.name); });

TEST_F(StoryDocumentLetterStoreTest, TypedInputIsProtectedAndAnUnsettledSaveKeepsTheComposerOpen)
{
    openNewLetter();
    // Edits in the letter store are protected once the typing pauses.
    const int writes = keychain.writes;
    // The three edits run without going back to the event loop, so no pause falls between them.
    // They have to end as one write holding the last value, "Paris", and not as three writes.
    for (const char *place : {"Pa", "Par", "Paris"})
        letterStore().editDraft([place](LORDraft &draft) { draft.issuedPlace = QString::fromLatin1(place); });
    // The wait ends at the first write after the burst; the exact count that follows then shows
    // that the burst did not cost more than one.
    ASSERT_TRUE(waitUntil([&] { return keychain.writes > writes; }, kStandInFinishes));
    EXPECT_EQ(keychain.writes, writes + 1) << "one write for the burst";
    ASSERT_TRUE(journalEditor());
    EXPECT_EQ(journalEditor()->letter->issuedPlace, QStringLiteral("Paris"));
    EXPECT_EQ(journalEditor()->letter->bearerName, QStringLiteral("Ines Paz")) << "read from the letter store";

    // A 503 does not tell whether the save took effect. The submit therefore reports false while
    // the editor keeps its operation, and that kept operation is what the close guard goes by.
    standIn.addFault(rpc(StoryDocumentState::kSaveProcedure), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                  503, QJsonObject{{"message", "unavailable"}})));
    EXPECT_FALSE(await(letterStore().submit(context(), *letterStore().sheetMode), kStandInFinishes));
    recoverIfNeeded();
    ASSERT_TRUE(real->editor() && real->editor()->operation) << "the save stays pending";
    // The close is asked of the letter store, but the refusal is told by the story document state,
    // so this also checks that the two are connected.
    letterStore().closeSheet();
    EXPECT_TRUE(letterStore().sheetMode) << "the close guard keeps the composer open";
    EXPECT_EQ(real->notice(), QStringLiteral("Check this save before closing. Your input is protected."));
}

// The Story's save of a letter refused by the service is told refused, by
// its code, in the composer and on the Story: never as a letter that may have
// been issued. The composer stays with what was typed, nothing is pending.
TEST_F(StoryDocumentLetterStoreTest, ARefusedSaveIsToldRefusedWithItsCodesReason)
{
    struct Case
    {
        const char *name;
        int status;
        const char *code;
        QString text;
    };
    // The expected text follows the code and not the message: both answers carry "refused here",
    // yet 22023 has to give the advice on fields and PT409 the one on a changed record.
    const Case cases[] = {
        {"a value refused", 400, "22023", QStringLiteral("Check the required fields and choices, then save again.")},
        {"changed meanwhile", 409, "PT409",
         QStringLiteral("Someone changed this record. Review the latest version before applying your changes.")},
    };
    // One letter serves both cases. That works only because a refusal ends the operation; were it
    // still pending, the second submit would not be a new save.
    openNewLetter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault's id is kept so that this answer is removed before the next case adds its own
        // for the same procedure.
        const quint64 fault = standIn.addFault(
            rpc(StoryDocumentState::kSaveProcedure),
            localbackend::Fault::respond(localbackend::HttpResponse::json(
                c.status, QJsonObject{{"code", QString::fromLatin1(c.code)}, {"message", "refused here"},
                                      {"details", QJsonValue()}, {"hint", QJsonValue()}})));
        // False is returned for a refused save and for a lost one alike. What tells them apart is
        // the error text and whether the editor still has an operation.
        EXPECT_FALSE(await(letterStore().submit(context(), *letterStore().sheetMode), kStandInFinishes));
        standIn.removeFault(fault);
        EXPECT_EQ(letterStore().composer().issueError, std::optional<QString>(c.text));
        EXPECT_EQ(real->notice(), std::optional<QString>(c.text));
        ASSERT_TRUE(letterStore().sheetMode) << "the composer stays";
        EXPECT_EQ(letterStore().composer().draft.bearerName, QStringLiteral("Ines Paz"));
        ASSERT_TRUE(real->editor());
        EXPECT_FALSE(real->editor()->operation) << "a refusal leaves nothing to check";
    }
    EXPECT_EQ(calls("orvo_verify_issue_credential"), 0);
}

// The composer's issue of the Story's letter told as its save ended: a save
// the service refused is not made, with the service's reason and no second
// send; one whose answer was lost may have been issued.
TEST_F(StoryDocumentLetterStoreTest, TheComposerTellsARefusedSaveFromALostOne)
{
    struct Case
    {
        const char *name;
        int status;
        const char *code;
        bool refused;
    };
    // The refused flag is the expected reading of each answer: a 4xx status with a code is
    // certain, while the 503 with an empty code leaves the outcome open. The open one stands last,
    // so no case has to start after a pending save.
    const Case cases[] = {
        {"refused with a code", 400, "22023", true},
        {"no right", 403, "42501", true},
        {"server error", 503, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openNewLetter();
        // Calls add up over the whole test, so each case compares with its own starting count: if
        // the first case sent one save, the second starts at 1 and has to end at 2.
        const qsizetype saves = calls(StoryDocumentState::kSaveProcedure);
        refuse(StoryDocumentState::kSaveProcedure, c.status, QString::fromLatin1(c.code),
               QStringLiteral("Refused for the test."));
        EXPECT_FALSE(await(letterStore().submit(context(), *letterStore().sheetMode), kStandInFinishes));
        standIn.clearFaults();
        recoverIfNeeded();
        EXPECT_EQ(calls(StoryDocumentState::kSaveProcedure), saves + 1) << "sent once";
        // A missing error becomes an empty string, which fails either branch: a refusal must say
        // something, and a lost answer must match one of the unclear texts.
        const QString said = letterStore().composer().issueError.value_or(QString());
        // Either of the two unclear texts is accepted, because the case is about telling a lost
        // answer from a refusal and not about which wording was chosen.
        const bool toldUnclear = said == QString::fromUtf8(PublishingState::kIssueUnclearText)
                                 || said == QString::fromUtf8(PublishingState::kIssueUnclearUnreadText);
        ASSERT_TRUE(real->editor());
        if (c.refused) {
            EXPECT_FALSE(toldUnclear) << said.toStdString();
            EXPECT_FALSE(said.isEmpty());
            EXPECT_EQ(said, real->notice().value_or(QString())) << "the store's refusal, as it says it";
            EXPECT_FALSE(real->editor()->operation) << "a certain refusal ends the save";
        } else {
            EXPECT_TRUE(toldUnclear) << said.toStdString();
            EXPECT_TRUE(real->editor()->operation) << "the save stays pending until it is checked";
        }
        real->closeEditor();
        letterStore().closeSheet();
    }
}

// Holds a rebuild in the middle of its request, optionally binds another Story, then lets the
// rebuild finish. Its failure notice may appear only if the Story it was started for is still
// bound; otherwise it would be shown under a Story it does not concern.
TEST_F(StoryDocumentLetterStoreTest, ARebuildKeepsItsNoticeOnlyForTheStoryStillShown)
{
    struct Case
    {
        const char *name;
        // The value kDocsStory means that nothing is bound in between; a different Story is bound
        // while the rebuild is held.
        QUuid shownMeanwhile;
        std::optional<QString> notice;
    };
    const Case cases[] = {
        {"the same Story", kDocsStory, QStringLiteral("This letter is issued. Its PDF could not be rebuilt yet.")},
        {"another Story", kDocsOtherStory, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same bound Story, whatever the one before it left bound.
        ASSERT_NO_THROW(await(real->bind(tenant(), kDocsActor, kDocsStory), kStandInFinishes));
        standIn.demoLetters()->rendererPlans.push_back({502, {}, R"({"error":"render_failed"})"});
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/")),
                         localbackend::Fault::suspend());
        // A QCoro task starts running at the call, so the rebuild is already under way here. It is
        // kept in a variable and awaited only after the Story may have changed.
        QCoro::Task<void> rebuilding = real->rebuildLetterPDF(kDocsLetter);
        // Without this wait the Story could be switched before the rebuild had sent its request,
        // and the case would no longer test a change in the middle of one.
        ASSERT_TRUE(standIn.waitForSuspended());
        if (c.shownMeanwhile != kDocsStory) {
            ASSERT_NO_THROW(await(real->bind(tenant(), kDocsActor, c.shownMeanwhile), kStandInFinishes));
        }
        standIn.releaseSuspended();
        // The task can only be moved, not copied. Awaiting it before the notice is read makes sure
        // the rebuild has had its chance to set one.
        ASSERT_NO_THROW(await(std::move(rebuilding), kStandInFinishes));
        EXPECT_EQ(real->notice(), c.notice);
        standIn.clearFaults();
    }
}

// The document page with the letters' own composer, as the Story sheet hands it in.
class StoryDocumentHostedComposerTest : public StoryDocumentLetterStoreTest
{
protected:
    StoryDocumentHost *makeHost(QWidget &window)
    {
        // The window is the parent and so owns the page. Tests declare their window as a local,
        // which destroys the page at the end of the test body, before TearDown releases the state
        // it refers to.
        return new StoryDocumentHost(*real, &window, storyLetterComposerMaker(&appState(), [] { return context(); }));
    }
    // Gives null both when the page shows no composer and when it shows another widget, such as
    // the letterhead sheet.
    LetterComposer *shownComposer(const StoryDocumentHost &host) { return qobject_cast<LetterComposer *>(host.composer()); }
    // The page filling `window`, which is shown and active (the focus is looked at).
    StoryDocumentHost *showHost(QWidget &window)
    {
        auto *layout = new QVBoxLayout(&window);
        StoryDocumentHost *host = makeHost(window);
        layout->addWidget(host);
        window.resize(1200, 820);
        window.show();
        window.activateWindow();
        // A widget has the focus only in the active window, so the focus checks depend on this. It
        // is an EXPECT because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return host;
    }
};

TEST_F(StoryDocumentHostedComposerTest, TheLetterheadIsOneWidgetWithItsCaretAcrossTheStoresChanges)
{
    // The sheet as Settings offers it is an editor of typed fields; one field shows the fault.
    composer->letterheadSheet = [](QWidget *parent) -> QWidget * {
        auto *sheet = new QLineEdit(parent);
        // The name is how the test recognises this widget on the page, since the page hands its
        // composer out as a plain QWidget.
        sheet->setObjectName(QStringLiteral("letterheadSheetField"));
        return sheet;
    };
    openNewLetter();
    QWidget window;
    StoryDocumentHost *host = showHost(window);
    letterStore().openLetterhead(context());
    emit real->changed();
    ASSERT_TRUE(waitUntil([&] { return host->composer() && host->composer()->objectName() == QLatin1String("letterheadSheetField"); },
                          kStandInFinishes));
    // A QPointer turns null when the widget is deleted. A raw pointer would not show that, and a
    // new widget could even be given the same address.
    const QPointer<QWidget> sheet = host->composer();
    auto *field = qobject_cast<QLineEdit *>(sheet.data());
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Footer"));
    // A field that was made again and filled with "Footer" would have its caret at the end, at 6.
    // A caret still at 3 after the rebuild therefore speaks for the same, untouched field.
    field->setCursorPosition(3);
    // The page rebuilds on every change of the store.
    emit real->changed();
    QApplication::processEvents();
    ASSERT_FALSE(sheet.isNull()) << "the sheet outlives the rebuild";
    EXPECT_EQ(host->composer(), sheet.data());
    EXPECT_EQ(field->text(), QStringLiteral("Footer"));
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_TRUE(field->hasFocus());
    // Closing it ends the sheet; opening it again makes a fresh one.
    letterStore().closeLetterhead();
    emit real->changed();
    QApplication::processEvents();
    EXPECT_NE(host->composer(), sheet.data());
}

TEST_F(StoryDocumentHostedComposerTest, TheComposerIsTheSameWidgetWithItsCaretSelectionAndUndoAcrossTheStoresChanges)
{
    openNewLetter();
    QWidget window;
    StoryDocumentHost *host = showHost(window);
    // In this test composer is the widget on the page and hides the fixture's member of the same
    // name, which is the letter store. The store is reached through letterStore().
    const QPointer<LetterComposer> composer = shownComposer(*host);
    ASSERT_NE(composer, nullptr) << "the letters' composer replaces the placeholder";
    EXPECT_TRUE(letterStore().composerShown);

    // Typing in the middle of a field: every keystroke changes the story
    // document store, which rebuilds the page.
    QLineEdit *title = composer->field(QStringLiteral("projectTitle"))->field();
    ASSERT_EQ(title->text(), QStringLiteral("Coast"));
    title->setFocus();
    title->setCursorPosition(2);
    // The caret is at 2, so "Co" + "ld c" + "ast" gives "Cold cast" and the caret ends at 2 + 4 =
    // 6. Had a rebuild between two keystrokes moved it, the letters would land elsewhere and the
    // text would differ.
    QTest::keyClicks(title, QStringLiteral("ld c"));
    EXPECT_EQ(title->text(), QStringLiteral("Cold cast"));
    EXPECT_EQ(letterStore().composer().draft.projectTitle, title->text());
    EXPECT_EQ(title->cursorPosition(), 6) << "the caret stays where the typing left it";
    EXPECT_TRUE(title->hasFocus());
    EXPECT_TRUE(title->isUndoAvailable());

    // A selection in the body, then changes of the store that are not typing.
    QPlainTextEdit *body = composer->body();
    body->setFocus();
    QTextCursor selected = body->textCursor();
    // The first call sets the anchor at 4 and the second moves only the position to 9, which
    // selects five characters.
    selected.setPosition(4);
    selected.setPosition(9, QTextCursor::KeepAnchor);
    body->setTextCursor(selected);
    const QString chosen = body->textCursor().selectedText();
    ASSERT_FALSE(chosen.isEmpty());
    // Any change of the store builds the page again.
    emit real->changed();
    QApplication::processEvents();
    ASSERT_EQ(shownComposer(*host), composer.data()) << "the same composer after the rebuild";
    EXPECT_TRUE(body->hasFocus());
    EXPECT_EQ(body->textCursor().selectionStart(), 4);
    EXPECT_EQ(body->textCursor().selectionEnd(), 9);
    EXPECT_EQ(body->textCursor().selectedText(), chosen);

    // A save the server refuses: the page holds the composer back while it
    // runs, then gives it back as it was, with the refusal said.
    QSignalSpy pageChanges(real.get(), &StoryDocumentState::changed);
    refuse(StoryDocumentState::kSaveProcedure, 403, QStringLiteral("42501"), QStringLiteral("Refused for the test."));
    title->setFocus();
    // Another place than the 6 where the typing ended, so a caret remembered from before would not
    // pass for the one held at the time of the save.
    title->setCursorPosition(4);
    composer->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !letterStore().composer().issuing; }, kStandInFinishes));
    standIn.clearFaults();
    EXPECT_GT(pageChanges.count(), 1) << "the page was built again around the save";
    ASSERT_TRUE(real->editor());
    EXPECT_FALSE(real->editor()->operation) << "a certain refusal ends the save";
    ASSERT_EQ(shownComposer(*host), composer.data()) << "the same composer after the save";
    EXPECT_TRUE(composer->isEnabled());
    EXPECT_FALSE(composer->statusText().isEmpty()) << "the refusal is said in the composer";
    EXPECT_TRUE(title->hasFocus()) << "the field held back while the save ran has its focus back";
    EXPECT_EQ(title->cursorPosition(), 4);
    EXPECT_EQ(body->textCursor().selectedText(), chosen);
    EXPECT_EQ(title->text(), QStringLiteral("Cold cast"));
    // Typing may be grouped into one or several undo steps, so the loop goes back as far as the
    // field allows. If a rebuild had set the text anew, the history would be gone and the text
    // would stop short of "Coast".
    while (title->isUndoAvailable())
        title->undo();
    EXPECT_EQ(title->text(), QStringLiteral("Coast")) << "the undo history outlived the rebuilds";
}

TEST_F(StoryDocumentHostedComposerTest, ClosingAsksForChangedInputAndTheNextOpeningGetsAComposerOfItsOwn)
{
    openNewLetter();
    QWidget window;
    StoryDocumentHost *host = showHost(window);
    QPointer<LetterComposer> first = shownComposer(*host);
    ASSERT_NE(first, nullptr);
    // The changed field is what makes the later close ask. The keys go straight to the field, so
    // it does not need the focus.
    QTest::keyClicks(first->field(QStringLiteral("issuedPlace"))->field(), QStringLiteral("Paris"));

    const QString dir = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/story-documents"));
    StoryDocumentHost *shotHost = nullptr;
    // The pictures are taken of further pages over the same state and letter store. The first page
    // stays alive meanwhile and has to keep its composer, which is checked afterwards.
    saveThemeScreenshots(
        dir, QStringLiteral("host-letter-composer"),
        [&](QWidget &shot) {
            shotHost = makeHost(shot);
            shotHost->setMinimumHeight(820); // the page fills the Story sheet
            return shotHost;
        },
        QSize(1200, 820),
        [&](QWidget &shot) {
            LetterComposer *shown = shownComposer(*shotHost);
            // The preview arrives on its own time; waiting until it is there and no longer loading
            // keeps a half-filled page out of the pictures.
            EXPECT_TRUE(shown && waitUntil([&] { return shown->livePreview()->hasPreview() && !shown->livePreview()->isLoading(); },
                                           kStandInFinishes));
            return &shot;
        });
    ASSERT_EQ(shownComposer(*host), first.data());

    // Escape on the page asks, as the composer's own close does.
    QTest::keyClick(host, Qt::Key_Escape);
    EXPECT_TRUE(letterStore().composer().showDiscardConfirm) << "a changed draft is not closed without asking";
    EXPECT_TRUE(letterStore().sheetMode);
    EXPECT_EQ(shownComposer(*host), first.data());
    first->discardButton()->click();
    EXPECT_FALSE(letterStore().sheetMode);
    EXPECT_EQ(host->composer(), nullptr);
    // A widget given to deleteLater() goes only when its deferred delete event is handled. Sending
    // those events here makes the check on the QPointer independent of when the event loop next
    // runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the closed composer goes";

    openNewLetter();
    LetterComposer *second = shownComposer(*host);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->field(QStringLiteral("issuedPlace"))->field()->text(), letterStore().composer().draft.issuedPlace);
    // Freshness is read from the empty undo history and not from the address, since a new widget
    // may be placed where the old one was.
    EXPECT_FALSE(second->field(QStringLiteral("issuedPlace"))->field()->isUndoAvailable()) << "a fresh composer";
}

// The Story sheet binds its documents to the workspace as it was when the
// sheet opened; the composer it makes follows the session's access from then
// on: made while read-only, ISSUE LETTER is on once the workspace is
// writable again, and made writable, it is off saying why once it is not.
struct HostedComposerGateCase
{
    const char *name;
    bool madeReadOnly;
    bool nowReadOnly;
};

class StoryDocumentHostedComposerGateTest : public StoryDocumentHostedComposerTest,
                                            public ::testing::WithParamInterface<HostedComposerGateCase>
{
};

// Makes the composer under one access, then changes only the session's. In each case the two are
// opposite, so a button that still followed the bound context would end in the wrong state both
// times.
TEST_P(StoryDocumentHostedComposerGateTest, IssueLetterFollowsTheSessionsAccessNotTheBoundContext)
{
    const HostedComposerGateCase &c = GetParam();
    openNewLetter();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The copy is captured by value in the maker's callback, so the composer gets this same
    // context however often it asks. A later change of the button can then come only from the
    // session.
    TenantContext bound = context();
    bound.isReadOnly = c.madeReadOnly;
    auto *host = new StoryDocumentHost(*real, &window, storyLetterComposerMaker(&appState(), [bound] { return bound; }));
    layout->addWidget(host);
    window.resize(1200, 820);
    window.show();
    const QPointer<LetterComposer> shown = shownComposer(*host);
    ASSERT_NE(shown, nullptr);
    const TenantContext *ready = appState().phase().readyContext();
    ASSERT_NE(ready, nullptr);
    // Copied from the current phase, so that the new phase differs in the read-only flag alone.
    TenantContext now = *ready;
    ASSERT_EQ(now.tenantId, bound.tenantId) << "the composer is for the session's workspace";
    now.isReadOnly = c.nowReadOnly;
    AppStateTestAccess::setPhase(appState(), AppPhase::ready(now));
    // The expected wording comes from the function that words the refusal, so the test does not
    // break when the text is changed. The tip has to contain it and may say more.
    const QString readOnly = workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    const auto says = [&] { return shown->primaryButton()->toolTip(); };
    if (c.nowReadOnly) {
        EXPECT_TRUE(waitUntil([&] { return !shown->primaryButton()->isEnabled() && says().contains(readOnly); },
                              kStandInFinishes))
            << "enabled " << shown->primaryButton()->isEnabled() << ", says \"" << says().toStdString() << "\"";
    } else {
        EXPECT_TRUE(waitUntil([&] { return shown->primaryButton()->isEnabled(); }, kStandInFinishes))
            << "off, saying \"" << says().toStdString() << "\"";
        EXPECT_FALSE(says().contains(readOnly));
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoryDocuments, StoryDocumentHostedComposerGateTest,
    ::testing::Values(HostedComposerGateCase{"MadeReadOnlyNowWritable", true, false},
                      HostedComposerGateCase{"MadeWritableNowReadOnly", false, true}),
    [](const ::testing::TestParamInfo<HostedComposerGateCase> &info) { return std::string(info.param.name); });

// The operator's own write, the issue, ends the page, so the row has none.
TEST_F(StoryDocumentHostedComposerTest, TheComposerPageIsARowOfTheRefreshTable)
{
    openNewLetter();
    QWidget window;
    StoryDocumentHost *host = nullptr;
    const QString noSignature = QStringLiteral("No signature on file \u2014 this letter will print the signatory's name "
                                               "without one.");
    // Gives an empty list until the page exists and whenever it shows no letter composer, so it
    // can be asked at any point of the row.
    const auto notices = [&] {
        LetterComposer *shown = host ? shownComposer(*host) : nullptr;
        return shown ? shown->noticeTexts() : QStringList();
    };
    runScreenRefreshRow({
        "Story document page with the letter composer",
        [&]() -> QWidget * {
            host = showHost(window);
            // The notice has to be there at the start. Otherwise its absence after the signature
            // upload would prove nothing.
            EXPECT_TRUE(notices().contains(noSignature));
            return host;
        },
        [&](QWidget &) {
            // The unfinished work that refreshes have to leave alone: typed text and a selection
            // in the title field.
            QLineEdit *title = shownComposer(*host)->field(QStringLiteral("projectTitle"))->field();
            QTest::keyClicks(title, QStringLiteral(" Road"));
            selectInLineEdit(*title, 2, 3);
            return ScreenWork{title, nullptr, nullptr, {}};
        },
        [&] {
            // What the Story sheet's refresh and the letters' reads bring while nothing changed.
            ASSERT_NO_THROW(await(real->refresh(), kStandInFinishes));
            ASSERT_NO_THROW(await(letterStore().loadLetters(context()), kStandInFinishes));
            ASSERT_NO_THROW(await(letterStore().loadStationery(context()), kStandInFinishes));
        },
        [&] {
            // A signature uploaded meanwhile, from another console.
            standIn.demoLetters()->stationery.insert("verify_signature_path",
                                                     tenant().toString(QUuid::WithoutBraces) + "/signature.png");
            standIn.demoLetters()->publish();
            ASSERT_NO_THROW(await(letterStore().loadStationery(context()), kStandInFinishes));
        },
        {},
        [&](QWidget &) { return !notices().contains(noSignature); },
        {},
    });
}

} // namespace
} // namespace orvo::test
