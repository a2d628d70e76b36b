// An Issue's board in the seeded walk (see support/SeededWalk.h): the By Issue
// page and its toolbar on screen, Stories placed into slots from a card's menu
// (an occupied slot asks first, in the placement sheet), taken out, chapters
// moved from a chapter's menu, the toolbar's undo pressed, the desk's
// conflict bar's check, retry and keep pressed; made the cover and the
// board's reloads on the stores (no screen of this walk holds them), under
// a colleague moving the same Stories on the stand-in, every network fault
// on the writes and the reads, the session's moves and the keychain's.
#pragma once

#include "publishing/board/EditorialBoardFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/board/EditorialBoardNewIssueForm.h"
#include "publishing/board/EditorialBoardStructureForm.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialBoardPlacementDecision.h"
#include "publishing/board/views/EditorialBoardToolbar.h"
#include "publishing/board/views/EditorialPersistentBoard.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialConflictBar.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QMenu>

namespace orvo::test::board_walk {

const QStringList kWalkStories{kDeskStory, kBoardStoryTide, kBoardStoryRidge};
const QStringList kWalkSlots{kBoardSlotCover, kBoardSlotOpener, kBoardSlotFeature, kBoardSlotLoose};

// What one change of the board showed once the desk settled it.
struct BoardPress
{
    QString what;
    QString story;               // the Story it moved (lower case), or empty
    std::optional<QString> slot; // where it put it (empty optional: out of every slot)
    int step = 0;
    ShownOutcome shown;
    qint64 revisionSeen = -1; // the board's revision as the operator saw it when pressing
};

class BoardWalkStore final : public WalkStore
{
public:
    BoardWalkStore(EditorialDeskState &desk, EditorialBoardState &board, std::shared_ptr<localbackend::EditorialDeskStandIn> data,
                   std::function<void()> load)
        : m_desk(desk)
        , m_board(board)
        , m_data(std::move(data))
        , m_load(std::move(load))
    {
    }

    QString name() const override { return QStringLiteral("board"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput, WalkLacks::saysNo});
        out.push_back({QStringLiteral("changed"), QStringLiteral("its changes carry no typed input (a placement, a cover "
                                                                 "mark, a chapter order, an undo): nothing to change "
                                                                 "before a retry")});
        out.push_back({QStringLiteral("pastCap"), QStringLiteral("a lost change's check reads the desk operation's own "
                                                                 "receipt by its id, no list")});
        return out;
    }
    // A board read held while a colleague moves a Story, a newer read
    // answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // A placement pressed under a lost answer: the desk keeps it pending
    // until its check says.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("place"), QStringLiteral("mutate")}};
    }

    void open() override
    {
        m_load();
        // The New Issue sheet as the operator left it typed, its template read.
        m_newIssue = std::make_unique<EditorialBoardNewIssueForm>(m_desk);
        m_newIssue->setName(QStringLiteral("Winter & Spring"));
        QCoro::Task<void> reading = m_newIssue->loadSource();
        await(std::move(reading), kStandInFinishes);
        // The By Issue page and the desk header's board controls, as the
        // desk shows them.
        m_page = std::make_unique<EditorialPersistentBoard>(
            m_desk, m_board, [] { return TovelSessionGate::open; },
            [](QWidget *parent) { return new QLabel(QStringLiteral("Issue A"), parent); }, [](EditorialBoardEditor) {});
        m_page->resize(1000, 760);
        m_page->show();
        m_toolbar = std::make_unique<EditorialBoardToolbar>(m_desk, m_board, false, [](EditorialBoardEditor) {}, [] {});
        m_toolbar->show();
        m_deskView = std::make_unique<EditorialDeskViewState>(EditorialDeskInputs{});
        m_bar = std::make_unique<EditorialConflictBar>(m_desk, *m_deskView);
        m_bar->resize(900, 120);
        m_bar->show();
        QCoreApplication::processEvents();
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto writable = [this] { return m_board.canWrite(); };
        return {
            {QStringLiteral("place"), [this](WalkRandom &r) { return place(r); }, writable},
            {QStringLiteral("unassign"), [this](WalkRandom &r) { return unassign(r); }, writable},
            // The board's canvas has no cover mark: it is the Story sheet's
            // head chip (StorySheetHeadView), which this walk does not show.
            {QStringLiteral("cover"), [this](WalkRandom &r) { return cover(r); }, writable},
            {QStringLiteral("reorder-chapters"), [this](WalkRandom &r) { return reorderChapters(r); }, writable},
            {QStringLiteral("undo"), [this](WalkRandom &) { return undo(); },
             [this, writable] { return writable() && m_board.record() && m_board.record()->undo; }},
            // The placement sheet over an occupied slot: its confirm pressed.
            {QStringLiteral("confirm-placement"), [this](WalkRandom &) { return confirmPlacement(); },
             [this] { return m_page && m_page->decisionDialog() && m_board.decision(); }},
            // The desk's conflict bar over a pending change.
            {QStringLiteral("check"), [this](WalkRandom &) { return pressBar(QStringLiteral("[ CHECK CHANGE ]")); },
             [this] { return m_desk.pending().has_value(); }},
            {QStringLiteral("retry"), [this](WalkRandom &) { return pressBar(QStringLiteral("[ RETRY ]")); },
             [this] { return m_desk.pending().has_value(); }},
            {QStringLiteral("keep-current"), [this](WalkRandom &) { return pressBar(QStringLiteral("[ KEEP CURRENT VERSION ]")); },
             [this] { return m_desk.conflict(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_board.refresh(); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        // (Another Story placed on the board a move's check reads.)
        return {{QStringLiteral("move-story"), [this](WalkRandom &r) { return colleagueMoves(r); }, {}, false,
                 WalkColleagueRole::changesChecked},
                // Inside a lost placement: the colleague puts that Story in that slot themselves.
                {QStringLiteral("place-equal"), [this](WalkRandom &) { return colleaguePlacesEqual(); }, {}, false,
                 WalkColleagueRole::makesEqual, QStringLiteral("place"), QStringLiteral("mutate")},
                // Inside it too: the slot it names removed, its Story back to Unassigned.
                {QStringLiteral("remove-slot"), [this](WalkRandom &) { return colleagueRemovesSlot(); }, {}, false,
                 WalkColleagueRole::deletes, QStringLiteral("place"), QStringLiteral("mutate")}};
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("mutate"), rpc(EditorialDeskState::kMutateProcedure), true},
            {QStringLiteral("operation-read"), rpc(EditorialDeskState::kOperationProcedure), false},
            {QStringLiteral("board-read"), rpc(EditorialDeskState::kBoardProcedure), false},
            {QStringLiteral("stories-read"), rpc(EditorialDeskState::kStoriesProcedure), false},
        };
    }

    // The board page's controls and its sheets': the toolbar's undo and add
    // menu, the canvas's moves (drops and the cards' and chapters' menus), the
    // structure sheet's save, the New Issue sheet's create and the placement
    // and confirmation dialogs' confirm. The toolbar and every sheet say the
    // desk's refusal.
    std::vector<WalkControl> controls() override
    {
        const auto reason = [this] { return m_desk.guardRefusal().value_or(QString()); };
        const auto arrange = [this] { return m_board.canWrite(); };
        std::vector<WalkControl> out{
            {QStringLiteral("undo"), [this] { return m_board.canWrite() && m_board.record() && m_board.record()->undo; },
             reason, [this]() -> QCoro::Task<void> {
                 QCoro::Task<void> undoing = m_board.undo();
                 co_await std::move(undoing);
             }},
            {QStringLiteral("add menu"), arrange, reason, {}},
            {QStringLiteral("reorder chapters"), arrange, reason, [this]() -> QCoro::Task<void> {
                 QCoro::Task<void> reordering = m_board.reorder(
                     QStringLiteral("chapters"), {QUuid(kBoardChapterTwo), QUuid(kBoardChapterOne)}, std::nullopt);
                 co_await std::move(reordering);
             }},
            {QStringLiteral("structure save"), [this] { return structureForm().canSave(); }, reason,
             [this]() -> QCoro::Task<void> {
                 EditorialBoardStructureForm form = structureForm();
                 QCoro::Task<bool> saving = form.save();
                 co_await std::move(saving);
             }},
            {QStringLiteral("new issue create"), [this] { return m_newIssue && m_newIssue->canCreate(); }, reason,
             [this]() -> QCoro::Task<void> {
                 if (!m_newIssue)
                     co_return;
                 QCoro::Task<bool> creating = m_newIssue->create();
                 co_await std::move(creating);
             }},
            {QStringLiteral("confirm reassignment"), [this] { return m_desk.canWrite(); }, reason, {}},
        };
        const std::optional<EditorialStory> s = story(kBoardStoryTide);
        const std::optional<EditorialBoardSlot> target = slot(kBoardSlotLoose);
        if (s && target && m_board.record()) {
            EditorialBoardDecision decision{QUuid::createUuid(), *s, *target, std::nullopt, std::nullopt, m_board.record()->revision};
            out.push_back({QStringLiteral("place"), arrange, reason, [this, decision]() -> QCoro::Task<void> {
                               QCoro::Task<bool> placing = m_board.place(decision, QStringLiteral("place"), false);
                               co_await std::move(placing);
                           }});
            out.push_back({QStringLiteral("confirm placement"), [this] { return m_desk.canWrite(); }, reason,
                           [this, decision]() -> QCoro::Task<void> {
                               QCoro::Task<bool> placing = m_board.place(decision, QStringLiteral("replace"), false);
                               co_await std::move(placing);
                           }});
            out.push_back({QStringLiteral("cover mark"), arrange, reason, [this, story = *s]() -> QCoro::Task<void> {
                               QCoro::Task<void> toggling = m_board.toggleCover(story);
                               co_await std::move(toggling);
                           }});
            out.push_back({QStringLiteral("take out"), arrange, reason, [this, story = *s]() -> QCoro::Task<void> {
                               QCoro::Task<void> unassigning = m_board.unassign(story);
                               co_await std::move(unassigning);
                           }});
        }
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const BoardPress &press : m_ended)
            judge(press, checks);
        m_ended.clear();
        // Once: no Story sits in two places, no slot holds two Stories.
        QMap<QString, int> stories;
        QMap<QString, int> occupied;
        for (const QJsonValue &value : standInBoard().value("assignments").toArray()) {
            const QJsonObject a = value.toObject();
            ++stories[a.value("id").toString().toLower()];
            if (a.value("slot_id").isString())
                ++occupied[a.value("slot_id").toString().toLower()];
        }
        for (auto it = stories.cbegin(); it != stories.cend(); ++it)
            checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a Story is on the board %1 times").arg(it.value()));
        for (auto it = occupied.cbegin(); it != occupied.cend(); ++it)
            checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a slot holds %1 Stories").arg(it.value()));
    }

    QCoro::Task<void> settle() override
    {
        // A conflict bar's press may still be sending: its answer comes first.
        while (m_desk.writing()) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
        QCoro::Task<void> loading = m_desk.load(false, false, false);
        co_await std::move(loading);
        QCoro::Task<void> settling = settleDeskChanges(m_desk);
        co_await std::move(settling);
        QCoro::Task<void> reading = m_board.refresh();
        co_await std::move(reading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_desk.writing() && !m_desk.pending(),
                      QStringLiteral("the desk still holds a change: ") + m_desk.notice().value_or(QStringLiteral("(no word)")));
        checks.expect(WalkRule::settles, m_board.canWrite(), QStringLiteral("the board takes no change after the settle"));
        const std::optional<EditorialBoardRecord> &record = m_board.record();
        if (!record) {
            checks.fail(WalkRule::settles, QStringLiteral("no board after the settle"));
            return;
        }
        checks.expect(WalkRule::settles, record->revision == standInBoard().value("revision").toInteger(),
                      QStringLiteral("the board shows revision %1, the stand-in holds %2")
                          .arg(record->revision)
                          .arg(standInBoard().value("revision").toInteger()));
        for (const QString &story : kWalkStories) {
            const std::optional<EditorialBoardAssignment> shown = m_board.assignment(QUuid(story));
            const std::optional<QString> kept = standInSlot(story);
            const std::optional<QString> shownSlot =
                shown && shown->slotId ? std::optional<QString>(uuidText(*shown->slotId).toLower()) : std::nullopt;
            checks.expect(WalkRule::settles, shownSlot == kept, QStringLiteral("the board shows a Story elsewhere than the stand-in"));
        }
    }

private:
    // A new slot outside every chapter, typed.
    EditorialBoardStructureForm structureForm()
    {
        EditorialBoardStructureForm form(m_desk, m_board, EditorialBoardEditor::make(QStringLiteral("slot")));
        form.title = QStringLiteral("Late & Loose");
        return form;
    }

    QJsonObject standInBoard() const { return m_data->boards.value(kDeskIssueA); }
    std::optional<QString> standInSlot(const QString &story) const
    {
        for (const QJsonValue &value : standInBoard().value("assignments").toArray()) {
            const QJsonObject a = value.toObject();
            if (a.value("id").toString().compare(story, Qt::CaseInsensitive) == 0 && a.value("slot_id").isString())
                return a.value("slot_id").toString().toLower();
        }
        return std::nullopt;
    }
    std::optional<EditorialStory> story(const QString &id) const
    {
        if (!m_desk.storyData())
            return std::nullopt;
        for (const EditorialStory &s : m_desk.storyData()->stories) {
            if (s.id == QUuid(id))
                return s;
        }
        return std::nullopt;
    }
    std::optional<EditorialBoardSlot> slot(const QString &id) const
    {
        if (!m_board.record())
            return std::nullopt;
        for (const EditorialBoardSlot &s : m_board.record()->slotList) {
            if (s.id == QUuid(id))
                return s;
        }
        return std::nullopt;
    }

    // The board starts some writes without awaiting them: the press ends
    // once the desk settled it, or waits on an answer held back.
    QCoro::Task<void> settledPress(BoardPress press, qsizetype callsBefore)
    {
        press.revisionSeen = m_seenRevision;
        while (m_desk.writing() || m_calls() == callsBefore) {
            if (!m_desk.writing() && m_calls() == callsBefore)
                break;
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
        if (m_calls() == callsBefore)
            co_return; // nothing was sent (refused before, or nothing to change)
        // A lost sign-in unbinds the desk under the press: it then shows
        // nothing of its own, and the change waits in the journal.
        const bool unbound = m_desk.phase() == EditorialLoad::idle;
        const bool confirmed = !unbound && !m_desk.pending() && !m_desk.notice();
        press.shown = shownDeskWrite(m_desk, confirmed);
        m_ended.push_back(press);
    }
    std::function<qsizetype()> m_calls = [] { return qsizetype(0); };

public:
    void countCalls(std::function<qsizetype()> calls) { m_calls = std::move(calls); }

private:
    // A menu of the canvas, as its manage button opens it, and one of its
    // items picked: none when the menu or the item is off (the board
    // refusing changes), or the page is under a sheet.
    bool pickFrom(QMenu *menu, QAction *item)
    {
        const bool picked = menu && menu->isEnabled() && walkPick(item, m_page->canvas());
        if (menu)
            menu->deleteLater();
        return picked;
    }
    int cardOf(const QString &storyId, const QString &slotId) const
    {
        const auto &cards = m_page->canvas().layout().cards;
        for (int i = 0; i < cards.size(); ++i) {
            const EditorialBoardLayout::Card &card = cards.at(i);
            if ((!storyId.isEmpty() && card.story && card.story->id == QUuid(storyId))
                || (!slotId.isEmpty() && !card.story && card.slot && card.slot->id == QUuid(slotId)))
                return i;
        }
        return -1;
    }
    static QMenu *submenu(QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    // Placing from the Story's card ("Move Story to slot", one item per
    // shown slot), or from an empty slot's ("Place an existing Story").
    QCoro::Task<void> place(WalkRandom &random)
    {
        const QString storyId = kWalkStories.at(random.below(kWalkStories.size()));
        const QString slotId = kWalkSlots.at(random.below(kWalkSlots.size()));
        const std::optional<EditorialStory> s = story(storyId);
        if (!s || !slot(slotId) || !m_board.record())
            co_return;
        EditorialBoardCanvas &canvas = m_page->canvas();
        QMenu *menu = nullptr;
        QAction *item = nullptr;
        if (const int card = cardOf(storyId, QString()); card >= 0) {
            menu = canvas.cardMenu(card, m_page.get());
            const QList<EditorialBoardSlot> shown = m_board.visibleSlots();
            const auto at = std::find_if(shown.cbegin(), shown.cend(), [&](const EditorialBoardSlot &x) { return x.id == QUuid(slotId); });
            if (QMenu *move = submenu(menu, QStringLiteral("Move Story to slot")); move && at != shown.cend())
                item = move->actions().value(int(at - shown.cbegin()));
        } else if (const int empty = cardOf(QString(), slotId); empty >= 0) {
            menu = canvas.cardMenu(empty, m_page.get());
            const QList<EditorialStory> listed = m_board.issueStories();
            const auto at = std::find_if(listed.cbegin(), listed.cend(), [&](const EditorialStory &x) { return x.id == s->id; });
            if (QMenu *placing = submenu(menu, QStringLiteral("Place an existing Story")); placing && at != listed.cend())
                item = placing->actions().value(int(at - listed.cbegin()));
        }
        const qsizetype before = m_calls();
        m_seenRevision = m_board.record() ? m_board.record()->revision : -1;
        BoardPress press{QStringLiteral("placing a Story"), storyId.toLower(), slotId.toLower(), step(), {}};
        if (!pickFrom(menu, item))
            co_return;
        QCoro::Task<void> settling = settledPress(press, before);
        co_await std::move(settling);
    }
    // The placement sheet's confirm: the Story replaces the slot's, or the
    // two swap.
    QCoro::Task<void> confirmPlacement()
    {
        EditorialBoardPlacementDecision *dialog = m_page ? m_page->decisionDialog() : nullptr;
        if (!dialog || !m_board.decision())
            co_return;
        const EditorialBoardDecision decision = *m_board.decision();
        const qsizetype before = m_calls();
        m_seenRevision = m_board.record() ? m_board.record()->revision : -1;
        BoardPress press{QStringLiteral("placing a Story over another"), uuidText(decision.story.id).toLower(),
                         uuidText(decision.slot.id).toLower(), step(), {}};
        if (!walkPress(&dialog->confirmButton()))
            co_return;
        QCoro::Task<void> settling = settledPress(press, before);
        co_await std::move(settling);
    }
    // "Return to Unassigned" on a placed Story's card.
    QCoro::Task<void> unassign(WalkRandom &random)
    {
        const QString storyId = kWalkStories.at(random.below(kWalkStories.size()));
        const int card = cardOf(storyId, QString());
        if (card < 0 || !m_page->canvas().layout().cards.at(card).slot)
            co_return;
        QMenu *menu = m_page->canvas().cardMenu(card, m_page.get());
        QAction *item = nullptr;
        for (QAction *action : menu->actions())
            item = action->text() == QLatin1String("Return to Unassigned") ? action : item;
        const qsizetype before = m_calls();
        m_seenRevision = m_board.record() ? m_board.record()->revision : -1;
        BoardPress press{QStringLiteral("taking a Story out"), storyId.toLower(), std::nullopt, step(), {}};
        if (!pickFrom(menu, item))
            co_return;
        QCoro::Task<void> settling = settledPress(press, before);
        co_await std::move(settling);
    }
    QCoro::Task<void> cover(WalkRandom &random)
    {
        const std::optional<EditorialStory> s = story(kWalkStories.at(random.below(kWalkStories.size())));
        if (!s)
            co_return;
        const qsizetype before = m_calls();
        m_seenRevision = m_board.record() ? m_board.record()->revision : -1;
        BoardPress press{QStringLiteral("the cover mark"), QString(), std::nullopt, step(), {}};
        QCoro::Task<void> toggling = m_board.toggleCover(*s);
        co_await std::move(toggling);
        QCoro::Task<void> settling = settledPress(press, before);
        co_await std::move(settling);
    }
    // A chapter's menu: "Move chapter left" or "... right" (off at the ends).
    QCoro::Task<void> reorderChapters(WalkRandom &random)
    {
        QList<int> columns;
        const auto &laid = m_page->canvas().layout().columns;
        for (int i = 0; i < laid.size(); ++i) {
            if (laid.at(i).chapter)
                columns.append(i);
        }
        if (columns.isEmpty())
            co_return;
        QMenu *menu = m_page->canvas().chapterMenu(columns.at(random.below(int(columns.size()))), m_page.get());
        const QString wanted = random.chance(50) ? QStringLiteral("Move chapter left") : QStringLiteral("Move chapter right");
        QAction *item = nullptr;
        for (QAction *action : menu->actions())
            item = action->text() == wanted ? action : item;
        const qsizetype before = m_calls();
        m_seenRevision = m_board.record() ? m_board.record()->revision : -1;
        BoardPress press{QStringLiteral("the chapters' order"), QString(), std::nullopt, step(), {}};
        if (!pickFrom(menu, item))
            co_return;
        QCoro::Task<void> settling = settledPress(press, before);
        co_await std::move(settling);
    }
    // The toolbar's [ UNDO ].
    QCoro::Task<void> undo()
    {
        const qsizetype before = m_calls();
        m_seenRevision = m_board.record() ? m_board.record()->revision : -1;
        BoardPress press{QStringLiteral("the undo"), QString(), std::nullopt, step(), {}};
        if (!walkPress(&m_toolbar->undoButton()))
            co_return;
        QCoro::Task<void> settling = settledPress(press, before);
        co_await std::move(settling);
    }
    // A button of the conflict bar, as it shows now (it rebuilds its row
    // once the event loop runs); the press ends once the desk has settled it.
    QCoro::Task<void> pressBar(QString caption)
    {
        QCoreApplication::processEvents();
        QAbstractButton *pressed = nullptr;
        for (QAbstractButton *button : m_bar->buttons())
            pressed = button->text() == caption ? button : pressed;
        if (!walkPress(pressed))
            co_return;
        while (m_desk.writing()) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
    }

    // --- the colleague: straight into the stand-in (EditorialBoardWalkColleague.cpp) ---
    QCoro::Task<void> colleagueMoves(WalkRandom &random);
    // The placement the operator's request sends: its Story and slot (lower case).
    std::optional<std::pair<QString, QString>> sentPlacement() const;
    // The board's assignments with `story` put where `slot` says (empty: out
    // of every slot), and the colleague's move kept for the rules.
    void colleaguePuts(QJsonObject board, QJsonArray assignments, const QString &story, const std::optional<QString> &slot);
    QCoro::Task<void> colleaguePlacesEqual();
    QCoro::Task<void> colleagueRemovesSlot();

    void judge(const BoardPress &press, WalkChecks &checks)
    {
        if (press.story.isEmpty())
            return;
        const bool colleagueSince = std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueMove &c) {
            return c.story == press.story && c.step >= press.step;
        });
        if (colleagueSince)
            return;
        const std::optional<QString> kept = standInSlot(press.story);
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        if (press.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, kept == press.slot, press.what + QStringLiteral(" shown saved, and the stand-in has it elsewhere"));
        }
        // Nothing lost: a colleague's move of another Story, made before this
        // change and never read, stays.
        for (const ColleagueMove &c : m_colleague) {
            // A move the board had read when the operator pressed is the operator's to change.
            if (c.story == press.story || c.step >= press.step || press.shown.kind != ShownOutcome::Kind::success
                || c.revision <= press.revisionSeen)
                continue;
            bool later = false;
            for (const ColleagueMove &d : m_colleague)
                later = later || (d.story == c.story && d.step > c.step);
            if (later || c.slot == press.slot)
                continue;
            checks.expect(WalkRule::nothingLost, standInSlot(c.story) == c.slot,
                          press.what + QStringLiteral(" moved a Story a colleague had placed"));
        }
    }

    struct ColleagueMove
    {
        QString story;
        std::optional<QString> slot;
        int step = 0;
        qint64 revision = 0; // the board's revision with the move
    };

    EditorialDeskState &m_desk;
    EditorialBoardState &m_board;
    std::shared_ptr<localbackend::EditorialDeskStandIn> m_data;
    std::function<void()> m_load;
    std::vector<BoardPress> m_ended;
    std::vector<ColleagueMove> m_colleague;
    // The slots the colleague removed (lower case).
    QSet<QString> m_removedSlots;
    qint64 m_seenRevision = -1;
    std::unique_ptr<EditorialBoardNewIssueForm> m_newIssue;
    std::unique_ptr<EditorialPersistentBoard> m_page;
    std::unique_ptr<EditorialBoardToolbar> m_toolbar;
    std::unique_ptr<EditorialDeskViewState> m_deskView;
    std::unique_ptr<EditorialConflictBar> m_bar;
};

} // namespace orvo::test::board_walk
