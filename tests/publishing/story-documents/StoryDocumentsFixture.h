#pragma once

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "support/StandIn.h"
#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialService.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "localbackend/storydocs/StoryDocumentsStandIn.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/story-documents/StoryDocumentLetters.h"
#include "publishing/story-documents/StoryDocumentSheets.h"
#include "publishing/story-documents/StoryDocumentState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

// The two Stories differ on purpose in what SetUp seeds for them: this one allows letters and call
// sheets and has a person, the other allows letters only.
inline const QUuid kDocsStory{QStringLiteral("75000000-0000-4000-8000-0000000000d1")};
inline const QUuid kDocsOtherStory{QStringLiteral("75000000-0000-4000-8000-0000000000d2")};
inline const QUuid kDocsActor{QStringLiteral("a1000000-0000-4000-8000-0000000000d1")};
inline const QUuid kDocsLetter{QStringLiteral("1e000000-0000-4000-8000-0000000000d1")};
inline const QUuid kDocsBearerContact{QStringLiteral("7d000000-0000-4000-8000-0000000000d1")};

// The keychain of the test with its writes of saved input counted (not
// those of the list of a family's keys).
class CountingKeychain final : public KeychainStore
{
public:
    QCoro::Task<KeychainResult> read(QString service, QString account) override
    {
        return inner.read(std::move(service), std::move(account));
    }
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray secret) override
    {
        // Accounts ending in ":index" pass through uncounted, so protecting one editor and
        // updating its key list adds only the editor's own write. The count goes up before the
        // inner store answers, so it counts attempts.
        if (!account.endsWith(QLatin1String(":index")))
            ++writes;
        return inner.write(std::move(service), std::move(account), std::move(secret));
    }
    QCoro::Task<KeychainResult> remove(QString service, QString account) override
    {
        // The inner store is not touched, so the item is still there for a test to find after the
        // failed removal.
        if (failRemoves)
            return unavailable();
        return inner.remove(std::move(service), std::move(account));
    }
    static QCoro::Task<KeychainResult> unavailable() { co_return KeychainResult::unavailable(QStringLiteral("locked")); }
    InMemoryKeychainStore inner;
    bool failRemoves = false;
    int writes = 0;
};

// The letter composer as the store sees it: what it was shown, what is typed
// in it, the letters it lists and whether a PDF renders.
class ComposerLetters final : public StoryDocumentLetters
{
public:
    LORDraft draft() const override { return typed; }
    void present(const LORDraft &draft, const LORSheetMode &mode, bool restored) override
    {
        // The presented draft replaces whatever was typed, so a test that wants its own text in
        // the composer must set it after the store has presented.
        typed = draft;
        shownMode = mode;
        shownRestored = restored;
        ++presented;
    }
    // Only counts the call: the letters a test wants found are put in with list(), before or after
    // a load.
    QCoro::Task<void> load(QUuid) override
    {
        ++loads;
        co_return;
    }
    std::optional<VerifyCredential> letter(const QUuid &letterId) const override
    {
        // An id that was never listed gives no letter, which is how a test shows the store a
        // letter it cannot find.
        const auto found = listed.constFind(letterId);
        return found == listed.constEnd() ? std::nullopt : std::optional<VerifyCredential>(*found);
    }
    LORDraft newLetter() const override
    {
        LORDraft draft;
        draft.bodyText = QStringLiteral("Stationery body");
        draft.signatoryName = QStringLiteral("Dena Okoro");
        return draft;
    }
    void list(const QUuid &id, const QUuid &recipient, const QString &state = QStringLiteral("active"))
    {
        VerifyCredential credential;
        credential.id = id;
        credential.recipientId = recipient;
        credential.publicStateRaw = state;
        credential.updatedAt = QStringLiteral("2026-12-01T10:00:00Z");
        listed.insert(id, credential);
    }
    QCoro::Task<bool> render(QUuid letterId, QUuid) override
    {
        // The request is recorded whether or not the render succeeds, so a test can set pdfReady
        // to false and still see which letter was asked for.
        rendered.append(letterId);
        co_return pdfReady;
    }

    void install(StoryDocumentLetterHooks installed) override { hooks = std::move(installed); }
    void holdSave(std::optional<QString> reason) override { held = std::move(reason); }
    void sayRefused(const QString &reason) override { refused = reason; }
    bool composerOpen() const override { return shownMode.has_value(); }
    bool stationeryShown() const override { return stationery; }
    bool rendering() const override { return renderingNow; }
    void closeComposer() override
    {
        // A close can be turned down by the store through canClose, and the composer then stays
        // open with its mode kept. With no hook installed it closes at once. The typed draft
        // survives either way.
        if (!hooks.canClose || hooks.canClose())
            shownMode.reset();
    }
    bool stationery = false;
    bool renderingNow = false;

    LORDraft typed;
    StoryDocumentLetterHooks hooks;
    std::optional<QString> held;
    std::optional<QString> refused;
    // Doubles as the open flag: composerOpen is true exactly while this holds a mode, and issue()
    // reads the mode from here.
    std::optional<LORSheetMode> shownMode;
    bool shownRestored = false;
    int presented = 0;
    QHash<QUuid, VerifyCredential> listed;
    int loads = 0;
    QList<QUuid> rendered;
    bool pdfReady = true;
};

// The call-sheet composer as the store sees it: what it was shown, what is
// typed in it and the stored sheets it lists.
class ComposerSheets final : public StoryDocumentSheets
{
public:
    CallSheetDraft draft() const override { return typed; }
    bool dateConfirmed() const override { return confirmed; }
    void present(const StoryDocumentSheetShown &shown) override
    {
        // Draft and date confirmation are taken over together, so what the store reads back
        // through draft() and dateConfirmed() matches what it presented until a test changes one
        // of them.
        typed = shown.draft;
        confirmed = shown.dateConfirmed;
        last = shown;
        open = true;
        ++presented;
    }
    QCoro::Task<void> load(QUuid) override
    {
        ++loads;
        co_return;
    }
    // The list counts as read from the start, even before load has been called, so this fake
    // cannot stand for a list still on its way.
    bool listRead() const override { return true; }
    std::optional<CallSheetRead> sheet(const QUuid &sheetId) const override
    {
        const auto found = listed.constFind(sheetId);
        return found == listed.constEnd() ? std::nullopt : std::optional<CallSheetRead>(*found);
    }
    CallSheetDraft newSheet() const override
    {
        CallSheetDraft draft;
        // A fixed date that differs from the 2027-03-14 of setStoryDay, so a sheet showing the
        // shoot day's date cannot have got it from this default.
        draft.productionDate = QDate(2026, 1, 1);
        return draft;
    }
    QCoro::Task<std::optional<CallSheetDraft>> openStored(QUuid sheetId, QUuid) override
    {
        // Looks in stored, not in listed: a sheet added only with list() can be found by sheet()
        // but opens as nothing, so a test that continues a draft fills both.
        const auto found = stored.constFind(sheetId);
        co_return found == stored.constEnd() ? std::nullopt : std::optional<CallSheetDraft>(*found);
    }
    void install(StoryDocumentSheetHooks installed) override { hooks = std::move(installed); }
    void holdSave(std::optional<QString> reason) override { held = std::move(reason); }
    void sayRefused(const QString &reason) override { refused = reason; }
    bool composerOpen() const override { return open; }
    void closeComposer() override
    {
        // The same rule as for letters: the store's canClose can keep the composer open, and
        // without a hook it closes.
        if (!hooks.canClose || hooks.canClose())
            open = false;
    }
    // Kept apart from last, which still holds what was shown after the composer has closed.
    bool open = false;
    void list(const QUuid &id, const QString &status, qint64 revision = 3)
    {
        CallSheetRead read;
        read.id = id;
        read.status = status;
        read.revision = revision;
        read.updatedAt = QStringLiteral("2026-12-02T09:00:00Z");
        listed.insert(id, read);
    }

    CallSheetDraft typed;
    bool confirmed = false;
    std::optional<StoryDocumentSheetShown> last;
    int presented = 0;
    int loads = 0;
    QHash<QUuid, CallSheetRead> listed;
    QHash<QUuid, CallSheetDraft> stored;
    StoryDocumentSheetHooks hooks;
    std::optional<QString> held;
    std::optional<QString> refused;
};

// The workspace the Story sheet shows documents for, as its desk binds it.
inline TenantContext docsTenantContext()
{
    TenantContext made;
    made.tenantId = localbackend::demo::tenantId();
    made.tenantName = QStringLiteral("Demo Review");
    made.operatorName = QStringLiteral("Dena Okoro");
    return made;
}

inline QJsonObject docsPersonJson(const QString &candidate, const QString &role, const QString &name, bool available = true)
{
    return {{"candidate_id", candidate}, {"role_key", role}, {"name", name}, {"available", available}};
}

// The demo workspace open, with a Story's documents of our own on the
// stand-in (their letters held by the demo's letters service) and a store
// bound over a counting keychain.
class StoryDocumentsTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        data = std::make_shared<localbackend::StoryDocumentsStandIn>(localbackend::demo::tenantId());
        // Stories are keyed by their id without braces. QUuid's plain toString adds them, so a key
        // made that way would be a different string; setStoryDay uses the same form.
        data->stories.insert(kDocsStory.toString(QUuid::WithoutBraces),
                             {{"title", "Coast"},
                              {"issue_label", "Issue A"},
                              {"fingerprint", "ctx-1"},
                              {"can_lor", true},
                              {"can_sheet", true},
                              {"people", QJsonArray{docsPersonJson("7c000000-0000-4000-8000-0000000000d1",
                                                                   "photographer", "Ada Marsh")}},
                              {"documents", QJsonArray()}});
        data->stories.insert(kDocsOtherStory.toString(QUuid::WithoutBraces),
                             {{"title", "Night"}, {"can_lor", true}, {"can_sheet", false}});
        // Points the documents at the demo's own letters service, so both work on one set of
        // letters.
        data->letterService = standIn.demoLetters();
        localbackend::StoryDocumentsStandIn::install(standIn.backend(), data);
        // The Story's shoot days are the shoots area's.
        shootData = std::make_shared<localbackend::SharedShootsStandIn>(localbackend::demo::tenantId());
        localbackend::SharedShootsStandIn::install(standIn.backend(), shootData);
        client = std::make_shared<EditorialService>(appState().tenant().supabase(), std::chrono::milliseconds(1500));
        // The store is built on the fixture's keychain and composers, the same objects the tests
        // inspect. They are declared before it, so they also outlive it when members are
        // destroyed.
        store = std::make_unique<StoryDocumentState>(client, keychain, letters, sheets);
        store->attach(&appState());
    }

    void TearDown() override
    {
        // The store was attached to the session's AppState, so it goes before the base class takes
        // the workspace down.
        store.reset();
        DemoWorkspaceTest::TearDown();
    }

    AppState &appState() { return session->appState(); }
    static QUuid tenant() { return localbackend::demo::tenantId(); }
    // Must name the same tenant and actor as bind(), or an editor planted by keepInJournal would
    // sit under a key the bound store does not read.
    QString scope(const QUuid &story = kDocsStory) const { return EditorialJournal::documentsKey(tenant(), kDocsActor, story); }
    std::optional<QByteArray> journal(const QUuid &story = kDocsStory) const
    {
        // Reads the inner store directly, past the counting wrapper.
        return keychain.inner.item(EditorialJournal::service(), scope(story));
    }
    // The editor the journal holds, if any.
    std::optional<StoryDocumentEditor> journalEditor(const QUuid &story = kDocsStory) const
    {
        const std::optional<QByteArray> item = journal(story);
        if (!item)
            return std::nullopt;
        // Undoes keepInJournal step by step: bytes to JSON, JSON to the mutation, then the
        // "editor" value of its payload to an editor. A change to the payload's key has to be made
        // in both.
        const EditorialMutation record = EditorialMutation::fromJson(QJsonDocument::fromJson(*item).object());
        return StoryDocumentEditor::fromJournalValue(record.payload.value(QStringLiteral("editor")));
    }

    static StoryDocumentEditor letterEditor(const QUuid &story = kDocsStory)
    {
        StoryDocumentEditor editor;
        editor.origin.storyId = story;
        // Equal to the fingerprint SetUp seeds for the first Story, so the editor starts out
        // matching its Story's context. A test of a changed context alters one of the two.
        editor.origin.fingerprint = QStringLiteral("ctx-1");
        editor.kind = QStringLiteral("lor");
        LORDraft draft;
        draft.projectTitle = QStringLiteral("Coast");
        draft.bearerName = QStringLiteral("Ada Marsh");
        draft.bodyText = QStringLiteral("Body");
        draft.signatoryName = QStringLiteral("Dena Okoro");
        editor.letter = draft;
        return editor;
    }
    // Puts an editor in the journal as an earlier run left it.
    void keepInJournal(const StoryDocumentEditor &editor, const QUuid &story = kDocsStory)
    {
        EditorialMutation record = EditorialMutation::create(tenant(), kDocsActor, QStringLiteral("document-editor"),
                                                             {{QStringLiteral("editor"), editor.journalValue()}});
        // Goes straight to the inner store, so planting an editor leaves the writes count alone.
        // The story argument picks only the key; the editor's own origin is not changed to match,
        // so for the other Story pass it to letterEditor as well.
        keychain.inner.setItem(EditorialJournal::service(), scope(story), EditorialMutation::encode(record));
    }

    void bind(const QUuid &story = kDocsStory)
    {
        ASSERT_NO_THROW(await(store->bind(tenant(), kDocsActor, story), kStandInFinishes));
    }
    // Gives the Story one planned, confirmed shoot day with a scheduled
    // date, `facts` set over it.
    void setStoryDay(const QUuid &day, const QJsonObject &facts = {})
    {
        // The id is set after newDay builds the row, and the facts go in last, so a fact with an
        // existing key replaces the default, the id included.
        QJsonObject row = localbackend::SharedShootsStandIn::newDay({}, "Day 1", "2027-03-14", "Europe/Paris",
                                                                     "confirmed");
        row.insert("id", day.toString(QUuid::WithoutBraces));
        for (auto it = facts.begin(); it != facts.end(); ++it)
            row.insert(it.key(), it.value());
        const QString story = kDocsStory.toString(QUuid::WithoutBraces);
        // Earlier shoots are cleared and the Story's link removed before the new one is added, so
        // a second call replaces the day instead of adding another. The clearing covers the shoots
        // of other Stories too.
        shootData->shoots.clear();
        shootData->links.remove(story);
        shootData->addShoot(story, localbackend::SharedShootsStandIn::newShoot("Coast shoot", QJsonArray{row}));
    }
    // A letter being edited in the composer, its input protected.
    void editingLetter(const StoryDocumentEditor &editor = letterEditor())
    {
        // The editor is planted before the bind, because the bind is what finds it in the journal;
        // resume then puts it in the composer. Both use the first Story, whatever origin the
        // editor passed in has. A failed assertion leaves only this helper, so the calling test
        // runs on unless it checks for the failure.
        keepInJournal(editor);
        bind();
        ASSERT_TRUE(store->editor());
        ASSERT_NO_THROW(await(store->resume(), kStandInFinishes));
        ASSERT_TRUE(store->visible());
    }
    // The composer's issue, as the letter store runs its submit hook.
    QCoro::Task<QUuid> issue() { return store->submitLetter(letters.typed, *letters.shownMode); }
    // Requests that reached the stand-in, answered by a fault or not.
    qsizetype calls(const char *name) const { return standIn.rpcRequests(QString::fromLatin1(name)).size(); }
    // A lost answer sends the session to recovering; the operator goes on
    // once the connection is back.
    void recoverIfNeeded()
    {
        // Only a recovering session is brought back. In another state, such as one that needs a
        // sign-in, nothing is done and the last assertion fails, so the helper also proves the
        // gate is open before the test goes on.
        if (appState().sessionGate() == TovelSessionGate::recovering) {
            ASSERT_NO_THROW(await(appState().handleRecovered(), kStandInFinishes));
        }
        ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    }
    localbackend::RequestMatch rpc(const char *name) const { return StandIn::rpcMatch(QString::fromLatin1(name)); }
    quint64 refuse(const char *name, int status, const QString &code, const QString &message)
    {
        // The body has the four fields of a PostgREST error, with details and hint as JSON nulls.
        // The number returned is the one addFault gives for this fault.
        return standIn.addFault(rpc(name), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                               status, QJsonObject{{"code", code},
                                                                   {"message", message},
                                                                   {"details", QJsonValue()},
                                                                   {"hint", QJsonValue()}})));
    }

    std::shared_ptr<localbackend::StoryDocumentsStandIn> data;
    std::shared_ptr<localbackend::SharedShootsStandIn> shootData;
    CountingKeychain keychain;
    ComposerLetters letters;
    ComposerSheets sheets;
    std::shared_ptr<EditorialService> client;
    std::unique_ptr<StoryDocumentState> store;
};

} // namespace orvo::test
