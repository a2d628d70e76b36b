// The Story documents walk's store and fixture (see StoryDocumentWalkTest.cpp):
// the moves on a Story's letter and call sheet, and what is checked after each
// step and once the walk settles. The moves offered and the checks are in
// StoryDocumentWalkStore.cpp, the letter's and the sheet's own moves in
// StoryDocumentWalkMoves.cpp.
#pragma once

#include "publishing/StoryDeskWalk.h"

#include "support/SeededWalk.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "app/session/WorkspaceSession.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "publishing/shoots/SharedShootDocumentDays.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/records/PublishingSettings.h"
#include "publishing/screens/story-sheet/StoryDocumentComposers.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"
#include "support/SeededWalkScreen.h"

#include <QCoro/QCoroTimer>

namespace orvo::test::story_document_walk {

const QString kSave = QStringLiteral("/rest/v1/rpc/orvo_tovel_save_story_document");
const QUuid kWalkDay{QStringLiteral("da000000-0000-4000-8000-0000000000e7")};
const QUuid kWalkShoot{QStringLiteral("5e000000-0000-4000-8000-0000000000e7")};
const QString kSheetSaved = QStringLiteral("Call Sheet draft saved and linked.");
const QString kForeignTitle = QStringLiteral("A letter kept for another Story");
// The desk's Story, whose documents the walk works on.
const QUuid kWalkStory{kDeskStory};

class StoryDocumentWalkTest;

class StoryDocumentWalkStore final : public WalkStore
{
public:
    explicit StoryDocumentWalkStore(StoryDocumentWalkTest &t);

    QString name() const override { return QStringLiteral("story-documents"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A documents read held while a colleague changes the Story's sheet, a
    // newer read answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::saysNo});
        out.push_back({QStringLiteral("pastCap"), QStringLiteral("a lost save's check reads the operation's own result "
                                                                 "by its id, no list")});
        out.push_back({QStringLiteral("lost:equal"),
                       QStringLiteral("a lost save's check reads the operation's own result by its id, never a "
                                      "document by its fields: a colleague's equal letter or sheet is not what it reads")});
        return out;
    }
    // The letter's issue pressed under a lost answer: the page's review
    // settles it.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("issue"), QStringLiteral("save")}};
    }
    // A new letter's or call sheet's title typed key by key while the
    // session ends or the operator signs out: back from a sign-in, the
    // Story's documents hold it (the sheet's protected copy's write may
    // still be out).
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("save"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_save_story_document"))},
            {QStringLiteral("prepare"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_prepare_story_documents")), false},
            {QStringLiteral("operation-read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_story_document_operation")),
             false},
            {QStringLiteral("sheets-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"), QStringLiteral("GET")),
             false},
            {QStringLiteral("crew-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"),
                                                QStringLiteral("GET")),
             false},
        };
    }
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkControl> controls() override;
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }
    // A saved copy under the Story's documents key holding another Story's
    // letter: never resumed, never sent from here.
    std::optional<WalkKeychainItem> foreignItem() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    // The store's refresh begins its read before it returns, or none (the
    // section hidden, a save running); the section's retry is not followed.
    bool readUnderWay() override;
    void settled(const WalkView &view, WalkChecks &checks) override;
    QWidget *screen() override;
    // What edits a draft only, or reads a receipt.
    QStringList notWriteControls() const override { return storyDeskNotWriteControls(); }
    std::vector<WalkMidRead> closesMidRead() override;
    // A call sheet's save left unclear, checked, found not made, kept on
    // with its fields typed anew and saved again: a new save of its own,
    // since the earlier one is settled first.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("save-edited"), [this](WalkRandom &r) { return saveEdited(r); },
                 [this] { return !docsBusy() && editor() && editor()->sheet && editor()->operation && !editor()->saved; },
                 false, WalkColleagueRole::change, QStringLiteral("save-sheet"), QStringLiteral("save")}};
    }

private:
    struct Press
    {
        int step = 0;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        int resultsBefore = 0;
        QString title;
        ShownOutcome shown;
        bool stillTyped = true;
        bool checked = false;
    };

    QCoro::Task<void> openLetter(WalkRandom &r);
    // One of the two drafts, by the seed.
    QCoro::Task<void> typeDraft(WalkRandom &r);
    QCoro::Task<void> typeLetterDraft(WalkRandom &r);
    QCoro::Task<void> typeSheetDraft(WalkRandom &r);
    // Once the Story's documents show again out of the shell's cover: the
    // first draft is what the letter or the sheet holds.
    void checkDraft(WalkChecks &checks);
    void checkLetterDraft(WalkChecks &checks);
    void checkSheetDraft(WalkChecks &checks);
    // The Story sheet closed with Escape, as the operator leaves it.
    QCoro::Task<void> closeStory();
    QCoro::Task<void> issue(bool twice, bool leave);
    QCoro::Task<void> check();
    QCoro::Task<void> saveEdited(WalkRandom &r);
    // The colleague's change of the Story's people (its document context).
    QCoro::Task<void> changePeople(WalkRandom &r);
    // The letter the operator's lost issue made, deleted by the colleague.
    QCoro::Task<void> colleagueDeletesLetter();
    // The call sheet's first draft's title as its field took it, until
    // judged once the session's move is over.
    std::optional<QString> m_sheetDraft;

    // ---- the screen: the Story opened through the shell, its Documents
    // section and the page over it. The Story sheet makes its document
    // stores anew each time it opens: they are found from it at every use.
    StoryDocumentState *docs() const;
    // The open editor, or none (none either without a Story sheet).
    const std::optional<StoryDocumentEditor> &editor() const;
    bool docsBusy() const;
    bool docsVisible() const;
    bool checkedMissing() const;
    bool contextReview() const;
    StoryDocumentPublishingLetters *letterStore() const;
    CallSheetState *sheetStore() const;
    StoryDocumentsSection *section() const;
    StoryDocumentHost *host() const;
    // The Story sheet up with its Documents section read, opened by its row
    // when it is not (the first time, or after the session took the shell
    // down); answers whether the section shows.
    QCoro::Task<bool> documentsUp();
    // An item of the section's "[ PREPARE ]" menu picked.
    bool pickPrepare(const QString &item);
    // A button of the page's review of a save that needs checking.
    bool pressReview(const QString &caption);
    // A button of the section (a row's, the held input's line).
    bool pressSection(const QString &caption);
    // A press's work waited for: the store done and the console quiet.
    QCoro::Task<void> untilQuiet();
    // The composers the page shows now (none behind the review of a save
    // that needs checking, or while the section shows).
    QWidget *shownComposer() const;
    LetterComposer *letterComposer() const;
    CallSheetComposerView *sheetComposer() const;
    // A composer's send: until it ends; Escape or the close pressed while it runs.
    QCoro::Task<void> untilSent(QPointer<QAbstractButton> button, std::function<void()> atEnd);
    void leaveMidSend(QWidget &composer);
    QCoro::Task<void> pressed(bool made);
    ShownOutcome shown() const;
    bool editing() const;

    // The call sheet: prepared for the shoot day (or its designated draft),
    // continued from a listed draft, typed and saved with the composer's own
    // button.
    QCoro::Task<void> openSheet(WalkRandom &r, bool continuing);
    QCoro::Task<void> saveSheet(bool twice, bool leave);
    // Types into the composer's fields and notes what changed of those its
    // save sends.
    void typeSheet(WalkRandom &r, bool all);
    // Notes in m_typed what the composer's fields changed since `before`.
    void noteSheetTyped(const WalkFields &before);
    WalkFields sheetFieldsShown() const;
    bool sheetEditing() const;
    std::optional<QUuid> dayDraft() const;
    std::optional<QUuid> listedDraft() const;
    ShownOutcome sheetShown() const;
    const QJsonObject *storedSheet(const QString &id) const;

    StoryDocumentWalkTest &m_t;
    StoryDeskWalkScreen m_screen;
    int m_intents = 0;
    std::vector<Press> m_presses;
    // Documents on the stand-in before the walk; new sheets started.
    int m_documentsBefore = 0;
    int m_sheetsBefore = 0;
    int m_sheetIntents = 0;
    // What was typed into the open sheet since it opened, and where.
    WalkFields m_typed;
    int m_typedAt = 0;
    WalkRecordBook m_book;
    struct SheetPress
    {
        int started = 0;
        QString id; // empty: a new sheet
        WalkFields fields;
    };
    std::vector<SheetPress> m_sheetPresses;
    int m_pressesStarted = 0;
    bool m_refreshReturned = true;
    // Sheet saves begun and not yet landed in the book.
    int m_pressesOut = 0;
    // Leaving mid-send alternates Escape and the composer's close.
    bool m_leaveWithClose = false;
    // A composer gone while its send ran.
    QStringList m_wrong;
    // The letter's first draft's title as its field took it, until judged.
    std::optional<QString> m_letterDraft;
};

// The demo workspace with the desk's Story, its documents and shoot day on
// the stand-in; the walk opens it in the console's shell.
class StoryDocumentWalkTest : public StoriesTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class StoryDocumentWalkStore;

    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.story-documents";
        // The console's documents rendered at the stand-in, as a console run
        // against it is configured (read once per process).
        if (qEnvironmentVariableIsEmpty("ORVO_RENDERER_BASE_URL"))
            qputenv("ORVO_RENDERER_BASE_URL", standIn.baseUrl().toString().toUtf8());
        StoriesTest::SetUp();
        ASSERT_EQ(PublishingSettings::process().rendererBase, standIn.baseUrl())
            << "the documents' renderer was configured before the walk: run the walk's cases alone";
        // The workspace the Story's documents are for, as the desk's screen hands it on.
        desk().documentContext = session->context();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    localbackend::DocumentsStandIn &documents() { return *standIn.demoLetters(); }

    std::shared_ptr<localbackend::StoryDocumentsStandIn> docs;
    std::shared_ptr<localbackend::SharedShootsStandIn> shootData;
};

} // namespace orvo::test::story_document_walk

namespace orvo::test::story_document_walk {

inline StoryDocumentWalkStore::StoryDocumentWalkStore(StoryDocumentWalkTest &t)
    : m_t(t)
    , m_screen(*t.session, t.desk(), t.runs.manager().client().network(), t.runs.keychain)
{
}

// The desk, with the Story sheet and its document page over it.
inline QWidget *StoryDocumentWalkStore::screen() { return m_screen.deskView(); }

} // namespace orvo::test::story_document_walk
