// A Story's shoots in the seeded walk (see support/SeededWalk.h): a shoot's
// edit and a new one, a day added and its plan changed, each in the shoot
// editor on screen (typed into, saved with its own button, once or twice at
// once, again after the strip's CHECK SAVE), the strip's own [ CHECK SAVE ],
// [ RETRY ] and [ DISCARD UNSAVED CHANGE ] pressed on a change left unclear,
// the screen closed and opened again over a pending change, under a
// colleague editing the same shoot and completing or reopening its day,
// every network fault, the session's moves and the keychain's.
#pragma once

#include "SharedShootsFixture.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "publishing/shoots/views/SharedShootPending.h"
#include "workspace/WorkspaceWrites.h"

#include <QCoro/QCoroTimer>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QSet>

namespace orvo::test::shoot_walk {


const QString kMutate = QStringLiteral("/rest/v1/rpc/orvo_tovel_mutate_shoot");
const QString kOperation = QStringLiteral("/rest/v1/rpc/orvo_tovel_get_shoot_operation");
// The journal's failures for a write it did not make.
const QStringList kUnprotected{
    QStringLiteral("Your input could not be protected. Please try again."),
    QStringLiteral("Earlier saved input could not be opened, so this input was not protected. Try again.")};

class ShootWalkTest;

class ShootWalkStore final : public WalkStore
{
public:
    explicit ShootWalkStore(ShootWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("shoots"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen});
        out.push_back({QStringLiteral("pastCap"), QStringLiteral("a lost change's check reads the shoot operation's own "
                                                                 "result by its id, no list")});
        out.push_back({QStringLiteral("signOut:keychainWrite"),
                       QStringLiteral("the kit meets the keychain's write with a first draft being typed, and its walk "
                                      "has no screen of its own to type one into")});
        return out;
    }
    // A shoots read held while a colleague edits the shoot, a newer read
    // answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // The editor's save pressed under a lost answer: the strip keeps it
    // pending until its check says.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("editor-save"), QStringLiteral("mutate")}};
    }
    // A save whose answer was lost, found not made, let go and typed again:
    // the strip's [ DISCARD UNSAVED CHANGE ] (after its [ CHECK SAVE ] when
    // not checked yet), the title changed in the editor still open, saved.
    std::vector<WalkAction> changedRetries() override;
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("mutate"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_shoot")), true,
             QByteArray("false")},
            {QStringLiteral("operation-read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_shoot_operation")), false},
            {QStringLiteral("shoots-read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_shoots")), false},
        };
    }
    std::vector<WalkControl> controls() override;
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }
    // A change under the shoot's key kept for another operator: offered for
    // discarding, never sent from here.
    std::optional<WalkKeychainItem> foreignItem() override;
    static constexpr char kForeignNote[] = "A note kept for another operator";
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    struct Press
    {
        int step = 0;
        QString action;
        // The fields drawn: the shoot row's column and the value typed.
        WalkFields fields;
        // A new shoot's title as typed: shown saved, a shoot of the operator's holds it.
        QString createdTitle;
        qsizetype historyFrom = 0;
        qsizetype historyTo = 0;
        ShownOutcome shown;
        bool pendingAfter = false;
        // The keychain took writes all through the press: a change it ends
        // as unprotected was offered while the journal would refuse it.
        bool keychainWrote = true;
        // The notice as the press began: one it left as it was is not its own.
        QString noticeBefore;
        // A press of the strip's [ RETRY ]: the service refused what it sent
        // again, and the strip still offers it as not saved, to retry.
        bool retryRefusedShownRetryable = false;
        bool checked = false;
    };

    // The shoot editor on screen: opened on a new shoot, the shoot, a day
    // added or a day's plan, typed into, saved with its own button (once or
    // twice at once); pressed again later.
    QCoro::Task<void> openEditor(QString action, WalkRandom &r, bool twice);
    QCoro::Task<void> pressEditor(bool twice);
    std::optional<SharedShootDay> plannableDay() const;
    QCoro::Task<void> checkThenPressEditor();
    bool editorOpen() const { return m_editor && !*m_editorClosed; }
    QCoro::Task<void> retry();
    QCoro::Task<void> colleagueDay(QString state);
    QCoro::Task<void> colleagueCreatesEqual();
    QCoro::Task<void> colleagueUnlinksMade();
    QCoro::Task<void> colleagueOperation(WalkRandom &r);
    QCoro::Task<void> saveChanged(WalkRandom &r);
    static constexpr char kColleagueName[] = "Colleague Ines Faro";
    // The strip under the panel, on screen: its buttons pressed as the operator does.
    void showStrip();
    QAbstractButton *stripButton(const char *name) const;
    QCoro::Task<void> pressStrip(const char *name);
    QCoro::Task<void> reopen();
    ShownOutcome shownOf(bool applied) const;
    bool keychainWrites() const;
    int historyOf(const QString &action, qsizetype from, qsizetype to) const;

    ShootWalkTest &m_t;
    std::unique_ptr<SharedShootPending> m_strip;
    std::unique_ptr<SharedShootEditor> m_editor;
    // Whether the editor on screen closed; each editor has its own, so a
    // press still out over an editor since replaced reads its own.
    std::shared_ptr<bool> m_editorClosed = std::make_shared<bool>(false);
    QString m_editorAction;
    WalkFields m_editorFields;
    int m_editorOpened = 0;
    // Which store the screen shows now: a press that ends over one closed
    // since shows nothing.
    int m_generation = 0;
    QSet<QString> m_knownShoots;
    // The colleague's shoots equal to a create of the operator's, and the
    // operator's taken off the Story by the colleague.
    QSet<QString> m_colleagueShoots;
    QSet<QString> m_unlinkedShoots;
    int m_createIntents = 0;
    std::vector<Press> m_presses;
    struct Colleague
    {
        int step = 0;
        QString column;
        QString value;
        bool superseded = false;
    };
    std::vector<Colleague> m_colleague;
    // The shoot's fields the operator typed a change of.
    QSet<QString> m_typedColumns;
    // A change kept for its retry after the last step (none while a press
    // is out), and what may end it in the step since: the operator's press,
    // the screen opened again, the sign-out's erase.
    bool m_keptBefore = false;
    int m_keptGeneration = 0;
    bool m_operatorPressed = false;
    // The operator's presses begun so far.
    int m_pressesStarted = 0;
    bool m_accessLost = false;
    std::unique_ptr<QObject> m_phaseWatch;
    void keepsTheChange(const WalkView &view, WalkChecks &checks);
};

class ShootWalkTest : public SharedShootsTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class ShootWalkStore;

    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.shoots";
        SharedShootsTest::SetUp();
        guard(*store);
    }

    // The console's own refusal, and the sign-out's erase, as the Story
    // sheet gives the store.
    void guard(SharedShootState &shoots)
    {
        shoots.followSignOut();
        AppState *app = &appState();
        shoots.writeGuard = [app]() -> std::optional<QString> {
            if (const std::optional<WorkspaceWriteRefusal> refused = workspaceWriteRefusal(app))
                return workspaceGuardRefusalText(*refused);
            return std::nullopt;
        };
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    QJsonObject *storedShoot() { return localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsShoot)); }
};

} // namespace orvo::test::shoot_walk
