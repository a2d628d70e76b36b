// The Story documents walk's store and fixture (see StoryDocumentWalkTest.cpp):
// the moves on a Story's letter and call sheet, and what is checked after each
// step and once the walk settles. The moves offered and the checks are in
// StoryDocumentWalkStore.cpp, the letter's and the sheet's own moves in
// StoryDocumentWalkMoves.cpp.
#pragma once

#include "StoryDocumentsFixture.h"

#include "publishing/StandInRendering.h"

#include "support/SeededWalk.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "publishing/shoots/SharedShootDocumentDays.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/screens/story-sheet/StoryDocumentComposers.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"
#include "support/SeededWalkScreen.h"

#include <QStackedLayout>

#include <QCoro/QCoroTimer>

namespace orvo::test::story_document_walk {

const QString kSave = QStringLiteral("/rest/v1/rpc/orvo_tovel_save_story_document");
const QUuid kWalkDay{QStringLiteral("da000000-0000-4000-8000-0000000000e7")};
const QUuid kWalkShoot{QStringLiteral("5e000000-0000-4000-8000-0000000000e7")};
const QString kSheetSaved = QStringLiteral("Call Sheet draft saved and linked.");

class StoryDocumentWalkTest;

class StoryDocumentWalkStore final : public WalkStore
{
public:
    explicit StoryDocumentWalkStore(StoryDocumentWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("story-documents"); }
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
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    // The store's refresh begins its read before it returns, or none (the
    // section hidden, a save running); the section's retry is not followed.
    bool readUnderWay() override;
    void settled(const WalkView &view, WalkChecks &checks) override;
    QWidget *screen() override;
    // What edits the open call sheet's draft only (a team member, a
    // location or a beat added, a beat removed, an added person kept in the
    // Directory): its save sends it, and that is off with its reason while
    // blocked. "[ CHECK SAVE ]" reads the save's receipt: it changes nothing.
    QStringList notWriteControls() const override
    {
        return {QStringLiteral("ADD TEAM MEMBER"), QStringLiteral("[ ADD LOCATION ]"), QStringLiteral("[ ADD BEAT ]"),
                QStringLiteral("[ REMOVE ]"), QStringLiteral("SAVE CONTACT"), QStringLiteral("[ CHECK SAVE ]"),
                // The team row's agent chooser: it edits the draft's team only.
                QStringLiteral("Add agent")};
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
    QCoro::Task<void> issue(bool twice, bool leave);
    QCoro::Task<void> check();

    // ---- the screen: the Documents section and the page over it
    // An item of the section's "[ PREPARE ]" menu picked.
    bool pickPrepare(const QString &item);
    // A button of the page's review of a save that needs checking.
    bool pressReview(const QString &caption);
    // A button of the section (a row's, the held input's line).
    bool pressSection(const QString &caption);
    // A press's work waited for (untilPressQuiet).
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
    WalkFields sheetFieldsShown() const;
    bool sheetEditing() const;
    std::optional<QUuid> dayDraft() const;
    std::optional<QUuid> listedDraft() const;
    ShownOutcome sheetShown() const;
    const QJsonObject *storedSheet(const QString &id) const;

    StoryDocumentWalkTest &m_t;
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
};

class StoryDocumentWalkTest : public StoryDocumentsTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class StoryDocumentWalkStore;

    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.story-documents";
        StoryDocumentsTest::SetUp();
        // The letters and call sheets are the console's own, read, saved
        // and rendered at the stand-in, as the Story sheet makes them.
        store.reset();
        held = std::make_unique<StoryDocumentCallSheets>(
            standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
        held->store().attach(&appState());
        publishing = std::make_unique<StoryDocumentPublishingLetters>(client, keychain, [] { return docsTenantContext(); });
        publishing->attach(&appState());
        publishing->state().setService(standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
        store = std::make_unique<StoryDocumentState>(client, keychain, *publishing, *held);
        store->attach(&appState());
        // As the Story sheet's document stores follow the sign-out.
        store->followSignOut();
    }
    void TearDown() override
    {
        window.reset();
        shoots.reset();
        store.reset();
        publishing.reset();
        held.reset();
        StoryDocumentsTest::TearDown();
    }

    // The Story's Documents section and the document page over it, as the
    // Story sheet shows them: the page, with the letters' and call sheets'
    // own composers, while the store shows a document, the section
    // otherwise; the Prepare menu reads the Story's shoots store. Shown
    // without the shell: opened there (the desk's Editorial Desk row, its
    // Stories page, the Story's row, its sheet's Documents) the stores would
    // be the ones the Story sheet makes over the session's client and
    // keychain, which the walk's checks, moves and keychain faults would read
    // instead of these, with the desk's Story on the stand-in for this one.
    void showDocuments()
    {
        shoots = std::make_unique<SharedShootState>(client, keychain);
        shoots->WorkspaceStore::attach(&appState());
        // The shoots answer for the signed-in operator, as the desk binds them.
        shoots->setContext(SharedShootContext{tenant(), appState().auth().currentSession()->user.id, kDocsStory});
        ASSERT_NO_THROW(await(shoots->refresh(), kStandInFinishes));
        ASSERT_EQ(shoots->phase(), EditorialLoad::loaded) << shoots->notice().value_or(QString()).toStdString();
        // The Story sheet reads its documents as it opens.
        ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
        window = std::make_unique<QWidget>();
        auto *pages = new QStackedLayout(window.get());
        section = new StoryDocumentsSection(*store, shoots->documentDays(), kDocsStory, [] { return true; });
        const auto context = [] { return std::optional<TenantContext>(docsTenantContext()); };
        host = new StoryDocumentHost(*store, nullptr, storyLetterComposerMaker(&appState(), context),
                                     storySheetComposerMaker(&appState(), context));
        pages->addWidget(section);
        pages->addWidget(host);
        const auto follow = [this, pages] { pages->setCurrentWidget(store->visible() ? static_cast<QWidget *>(host) : section); };
        QObject::connect(store.get(), &StoryDocumentState::changed, window.get(), follow);
        follow();
        window->resize(1000, 760);
        window->show();
        QCoreApplication::processEvents();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &keychain.inner, session}; }
    CallSheetState &composer() { return held->store(); }
    localbackend::DocumentsStandIn &documents() { return *standIn.demoLetters(); }

    std::unique_ptr<StoryDocumentCallSheets> held;
    std::unique_ptr<StoryDocumentPublishingLetters> publishing;
    std::unique_ptr<SharedShootState> shoots;
    std::unique_ptr<QWidget> window;
    StoryDocumentsSection *section = nullptr;
    StoryDocumentHost *host = nullptr;
};

} // namespace orvo::test::story_document_walk

namespace orvo::test::story_document_walk {

inline QWidget *StoryDocumentWalkStore::screen() { return m_t.window.get(); }

} // namespace orvo::test::story_document_walk
