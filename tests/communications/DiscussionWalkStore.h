// The discussions walk's store (see DiscussionWalkTest.cpp): what the operator
// and a colleague do to a record's discussion, and what is checked after
// each step and once the walk settles. Its moves are in DiscussionWalkMoves.cpp
// and DiscussionWalkConversations.cpp, the rest in DiscussionWalkStore.cpp.
#pragma once

#include "communications/CommunicationsFixture.h"

#include "support/SeededWalk.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvo::test::discussion_walk {

const QByteArray kSaysNoBody = R"({"success":false,"message":"Refused for the walk."})";
// The note of another record's saved copy, put in place of this record's.
inline const QString kForeignNote = QStringLiteral("A note kept for another record");
const QStringList kEmoji{QStringLiteral("\U0001F44D"), QStringLiteral("\U0001F389"), QStringLiteral("\U0001F440")};

// The text as JSON writes it, to find it in a saved body.
inline QByteArray escapedJson(const QString &text)
{
    const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return quoted.mid(2, quoted.size() - 4);
}

class DiscussionWalkStore final : public WalkStore
{
public:
    DiscussionWalkStore(const StandIn &standIn, ContextDiscussionState &store, localbackend::CommunicationsStandIn &data,
                        InMemoryKeychainStore &keychain, ContextSubject subject, QUuid actor, QUuid tenant)
        : m_standIn(standIn)
        , m_store(store)
        , m_data(data)
        , m_keychain(keychain)
        , m_subject(std::move(subject))
        , m_actor(actor)
        , m_tenant(tenant)
    {
    }

    QString name() const override { return QStringLiteral("discussions"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen});
        out.push_back({QStringLiteral("changed"),
                       QStringLiteral("a note whose answer was lost is kept as its operation and the composer is off "
                                      "until CHECK / RETRY or REVIEW settles it: no retry sends a changed text")});
        out.push_back({QStringLiteral("pastCap"), QStringLiteral("a lost answer's check reads the operation's own "
                                                                 "receipt by its id, no list")});
        out.push_back({QStringLiteral("signOut:keychainWrite"),
                       QStringLiteral("no screen of its own: no first draft typed whose protected copy is being "
                                      "written as the sign-out begins (the discussion screen's walk types it)")});
        return out;
    }
    // A read again held while the colleague posts, a newer one landing first.
    bool drawsNewerReads() const override { return true; }

    void open() override;

    std::vector<WalkAction> operatorActions() override;

    std::vector<WalkAction> colleagueActions() override;

    std::vector<WalkRequest> requests() override;

    // The thread view's writes, on and off as it shows them (the store's own
    // gate), each saying the guard's sentence while writes are refused. A
    // press goes to the store as the view's would: what it sends is refused.
    std::vector<WalkControl> controls() override;

    QStringList keychainServices() const override { return {ContextDraftQueue::service()}; }
    // A copy that decodes, under this discussion's key, whose kept note is
    // another record's: a retry of it must never post it anywhere.
    std::optional<WalkKeychainItem> foreignItem() override
    {
        const std::optional<ContextPage> &page = m_store.page();
        if (!page)
            return std::nullopt;
        ContextSavedInput input;
        input.text = kForeignNote;
        input.pending = ContextPendingOperation{QUuid::createUuid(), QStringLiteral("post"),
                                                ContextValue::Object{{QStringLiteral("subject_type"), m_otherRecord.type},
                                                                     {QStringLiteral("subject_id"), uuidText(m_otherRecord.id)},
                                                                     {QStringLiteral("thread_id"), ContextValue()},
                                                                     {QStringLiteral("audience_revision"), qint64(1)},
                                                                     {QStringLiteral("access_revision"), QStringLiteral("a1")},
                                                                     {QStringLiteral("body"), kForeignNote},
                                                                     {QStringLiteral("mentions"), ContextValue::Array{}},
                                                                     {QStringLiteral("mention_tokens"), ContextValue::Array{}}}};
        return WalkKeychainItem{ContextDraftQueue::service(), ContextDiscussionState::journalKey(*page, m_actor, m_tenant),
                                input.toBody()};
    }

    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("send-note"), QStringLiteral("mutate")},
                {QStringLiteral("send-note-twice"), QStringLiteral("mutate")},
                {QStringLiteral("private-reply"), QStringLiteral("private-reply")}};
    }

    void held(const WalkView &view, WalkChecks &checks) override;

    QCoro::Task<void> settle() override;

    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    struct Outcome
    {
        QString what;
        QString text;
        ShownOutcome shown;
        // The stand-in may hold it without this change: a colleague wrote the
        // same text (their posts are tagged apart, so never), or it held the
        // reaction or removal before the press (the page showed an older state).
        bool colleagueMayHold = false;
        bool checked = false;
        // Whether the stand-in holds the change, for a change without text of
        // its own (a reaction, a removal); empty: a message holds `text`.
        std::function<bool()> held = {};
    };

    // A change without text of its own, by the operation that carries it.
    struct Untyped
    {
        QString what;
        QString text;
        std::function<bool()> held;
        // `held` reads the operation's own receipt: nobody else can hold it.
        bool byReceipt = false;
    };

    // A message the page shows in place (the operator's own: one they may remove).
    std::optional<ContextMessage> shownMessage(bool own) const;

    bool reactedOnStandIn(const QJsonObject &row, const QString &emoji) const;

    int messagesWithBody(const QString &body) const;

    std::optional<QString> thread() const;

    // What the thread shows of its operation (as the view's outcome line).
    ShownOutcome shown() const;

    // The text is in the composer or the editor, in the kept operation, or in
    // the keychain's protected copy.
    bool inputHolds(const QString &text) const;

    // A write's outcome, when it sent something: a press that sent nothing
    // leaves the outcome of before, which says nothing of it.
    void note(QString what, QString text, int sentBefore, std::function<bool()> held = {});

    QString drawNote(WalkRandom &r);

    QCoro::Task<void> sendNote(WalkRandom &r, bool twice);

    QCoro::Task<void> privateReply(WalkRandom &r);

    std::optional<Untyped> untypedOf(const QUuid &operation) const;

    // [ CHECK / RETRY ]: the kept operation checked, and sent again if it was not made.
    QCoro::Task<void> checkRetry();

    // The discussion closed and opened again: the kept input comes back from the keychain.
    QCoro::Task<void> reopen();

    // [ REVIEW UNSENT INPUT ]: the kept operation asked about once; made, it is
    // sent again (and cleared), else dropped with what was typed kept.
    QCoro::Task<void> reviewUnsent();

    // --- the record's conversations and who reads them ---

    std::optional<ContextArchive> pageArchive() const;
    QList<ContextArchiveEntry> history() const;
    // The header's archive button: the live conversation the operator may manage.
    bool archiveShown() const;
    // The archived strip's buttons, shown while the record has history.
    bool reopenShown() const;
    bool startShown() const;
    bool openActiveShown() const;
    // The private options of a private continuation, in its conversation.
    bool privateOptions() const;
    std::vector<ContextPerson> addable() const;
    std::vector<ContextPerson> removable() const;
    bool accessReady() const;

    // The record's private continuations the operator is a member of.
    QList<QUuid> privateThreads() const;

    // The record's conversation nobody archived, on the stand-in.
    QJsonObject *activeRow();

    // A change of the record's conversations or of who reads one, as its
    // control sends it: held once the stand-in kept a receipt of an operation
    // the press sent (the change itself the stand-in answers for).
    QCoro::Task<std::optional<QUuid>> operation(QString what, QString action, ContextValue::Object payload, bool twice);

    QCoro::Task<void> grant(WalkRandom &r, bool add);

    // The view's switch to another conversation of the record: nothing while
    // a change is kept or out or an edit is open; the input protected first.
    QCoro::Task<void> openBranch(std::optional<QUuid> thread);

    // One of the moves offered now (a trace replays a step whether or not it is).
    QCoro::Task<void> openAnother(WalkRandom &r);

    QCoro::Task<void> openActive();

    QCoro::Task<void> openHistory(WalkRandom &r);

    // A private continuation opened in its conversation (from the inbox), its
    // saved private reply taken up again as that view does.
    QCoro::Task<void> openPrivate(WalkRandom &r);

    // Another record's discussion: the coast's, or the dunes', which has none
    // until a note starts it.
    QCoro::Task<void> switchRecord();

    // Back to the record's own discussion.
    QCoro::Task<void> openRecord();

    QCoro::Task<void> colleaguePost(WalkRandom &r);
    // Inside the operator's note: the colleague posts its very text.
    QCoro::Task<void> colleaguePostsEqual();

    // The colleague's edit of the operator's own message moves its revision:
    // the operator's edit of it must then be refused, never saved over it.
    QCoro::Task<void> colleagueEdit(WalkRandom &r);

    // The colleague reacts to any message shown, the operator's too.
    QCoro::Task<void> colleagueReact(WalkRandom &r);

    // The colleague archives the record's conversation, starts the next one,
    // or gives or takes a private continuation's history to or from someone.
    QCoro::Task<void> colleagueArchive();

    QCoro::Task<void> colleagueStart();

    QCoro::Task<void> colleagueGrant(WalkRandom &r);

    const StandIn &m_standIn;
    const QUuid m_colleague = QUuid::createUuid();
    std::shared_ptr<int> m_sent = std::make_shared<int>(0);
    // Sends of another record's kept note: none belongs to a press here.
    std::shared_ptr<int> m_foreignSent = std::make_shared<int>(0);
    ContextDiscussionState &m_store;
    localbackend::CommunicationsStandIn &m_data;
    InMemoryKeychainStore &m_keychain;
    ContextSubject m_subject;
    ContextSubject m_otherRecord{m_subject.type, demoStory("dunes")};
    QUuid m_actor;
    QUuid m_tenant;
    QSet<QString> m_bodiesBefore;
    QStringList m_typed;
    std::vector<Outcome> m_outcomes;
    QHash<QUuid, Untyped> m_untyped;
    // The conversation's operations the stand-in received: id and action.
    std::shared_ptr<std::vector<std::pair<QString, QString>>> m_operations =
        std::make_shared<std::vector<std::pair<QString, QString>>>();
    // Each conversation press and the operations it sent.
    std::vector<std::pair<QString, std::shared_ptr<QSet<QString>>>> m_pressOperations;
    // The thread the view shows (none: the record's own discussion).
    std::optional<QUuid> m_branch;
    int m_serial = 0;
};

} // namespace orvo::test::discussion_walk
