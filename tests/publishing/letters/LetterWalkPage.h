// The letter walk's Documents page (see LetterWalkStore.h): the page the
// module's frame shows in the console's shell (LetterWalkShell.h), with the
// frame's composer and letterhead sheets over it; a letter chosen by its row in the page's list
// (its segment's tab pressed first when the list shows another) or by the
// list's arrow keys, the list read again by the page's refresh; and what the
// page shows against what the stand-in holds.
#pragma once

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SheetGateFlip.h"
#include "design/sheet/SheetHost.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "publishing/letters/LetterWalkShell.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDetailColumn.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LettersListView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"

#include <QJsonObject>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace orvo::test::letter_walk {

// Waits while `running` holds, or until an answer is held at the stand-in;
// answers whether `alive` still holds (a walk may end with a press out).
inline QCoro::Task<bool> walkUntilIdle(StandIn &standIn, std::shared_ptr<bool> alive, std::function<bool()> running)
{
    while (*alive && running() && standIn.suspendedRequests().isEmpty()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
    co_return *alive;
}

class LetterWalkPage
{
public:
    LetterWalkPage(PublishingState &state, LetterWalkShell &shell, StandIn &standIn)
        : m_state(state)
        , m_shell(shell)
        , m_standIn(standIn)
    {
    }
    ~LetterWalkPage() { *m_alive = false; }
    LetterWalkPage(const LetterWalkPage &) = delete;
    LetterWalkPage &operator=(const LetterWalkPage &) = delete;

    // The page the frame shows now, its detail's file hooks set the first
    // time it is seen (the frame builds the page anew on every switch to it);
    // none while the frame shows the desk.
    PublishingDocumentsPage *page()
    {
        PublishingDocumentsPage *shown = m_shell.page();
        if (shown && shown != m_hooked) {
            m_hooked = shown;
            // The walk presses neither: a PDF opened or saved is a press it did not make.
            LetterDetailView *detail = shown->letterDetail()->detail();
            detail->openExternally = [this](const QUrl &) {
                ++m_unpressedFiles;
                return false;
            };
            detail->chooseSavePath = [this](const QString &) {
                ++m_unpressedFiles;
                return QString();
            };
        }
        return shown;
    }

    // The page up for a press: the sidebar's Documents row pressed first
    // while the frame shows the desk; none while a sheet stands over the shell.
    PublishingDocumentsPage *reach() { return m_shell.toDocuments() ? page() : nullptr; }

    // The operator finds the desk where the Documents were after signing in
    // again (the frame's default): each of `actions` presses the sidebar's row first.
    void reachFirst(std::vector<WalkAction> &actions)
    {
        for (WalkAction &action : actions) {
            action.run = [this, run = std::move(action.run)](WalkRandom &r) {
                reach();
                return run(r);
            };
        }
    }

    // What the composer's and the letterhead's sheets stand over.
    QWidget *window() { return m_shell.window(); }

    // Whether the operator can press `control` of the page now, or the
    // sidebar's row that brings the page up while the frame shows the desk.
    bool reachable(const std::function<QWidget *(PublishingDocumentsPage &)> &control)
    {
        PublishingDocumentsPage *shown = page();
        return shown ? pressable(control(*shown)) : m_shell.window() != nullptr;
    }

    // The detail of the selected letter in the page's column; none while
    // the column shows its placeholder.
    LetterDetailView *shownDetail()
    {
        PublishingDocumentsPage *shown = page();
        LetterDetailColumn *column = shown ? shown->letterDetail() : nullptr;
        LetterDetailView *view = column ? column->detail() : nullptr;
        return !view || column->showsPlaceholder() || !view->isVisible() ? nullptr : view;
    }

    // Whether the operator can press a control of the page now (no sheet over it).
    static bool pressable(const QWidget *control)
    {
        return control && walk_screen_detail::shownAndOn(*control) && !walk_screen_detail::behindASheet(*control);
    }

    // The letter chosen as the operator chooses it: its segment's tab
    // pressed when the list shows another, then its row clicked, brought
    // into sight first as the wheel would. Answers whether it is selected
    // now (none while a sheet stands over the page).
    bool pickLetter(const QUuid &id)
    {
        if (m_state.selectedCredentialId == id)
            return true;
        const QList<VerifyCredential> &letters = m_state.letters().credentials;
        const auto letter = std::find_if(letters.cbegin(), letters.cend(), [&](const VerifyCredential &l) { return l.id == id; });
        PublishingDocumentsPage *shown = reach();
        if (letter == letters.cend() || !shown)
            return false;
        if (letter->segment() != m_state.letters().segment
            && !walkPress(shown->segmentControl()->segment(int(letter->segment()))))
            return false;
        LettersListView *list = shown->letterList();
        const std::optional<int> row = list->rowOf(id);
        return row && walkClickRow(*list, *row) && m_state.selectedCredentialId == id;
    }

    // Another letter chosen: now and then the next or the previous row by
    // the list's arrow keys, else any letter's row (its segment's tab first).
    void switchLetter(WalkRandom &r)
    {
        const QList<VerifyCredential> &letters = m_state.letters().credentials;
        if (r.chance(25)) {
            if (PublishingDocumentsPage *shown = reach())
                walkKey(shown->letterList(), r.chance(50) ? Qt::Key_Down : Qt::Key_Up);
            QCoreApplication::processEvents();
        } else if (!letters.isEmpty()) {
            pickLetter(letters.at(r.below(int(letters.size()))).id);
        }
    }

    // The page's "Refresh documents" pressed, and its read waited out (or
    // until an answer is held at the stand-in); answers whether it was pressed.
    QCoro::Task<bool> pressRefresh()
    {
        PublishingDocumentsPage *shown = reach();
        if (!shown || !walkPress(shown->refreshButton()))
            co_return false;
        QCoro::Task<bool> waiting = walkUntilIdle(m_standIn, m_alive, [this] { return m_state.letters().loading; });
        co_await std::move(waiting);
        co_return true;
    }

    // The refresh, as the operator reaches it past a sheet over the page
    // that holds nothing typed and may close: Escape on that sheet first.
    QCoro::Task<bool> pressRefreshPastAnEmptySheet()
    {
        QCoro::Task<bool> refreshing = pressRefresh();
        if (co_await std::move(refreshing))
            co_return true;
        QWidget *shell = window();
        const QPointer<SheetHost> top = shell ? shownSheetUnder(*shell) : nullptr;
        if (!top || top->holdsInput() || top->refusesClose())
            co_return false;
        walkEscape(*top);
        if (!top || top->isShown())
            co_return false;
        QCoro::Task<bool> again = pressRefresh();
        const bool refreshed = co_await std::move(again);
        co_return refreshed;
    }

    // The refresh pressed at `step`: the letter chosen in the list stays
    // chosen while the list still shows it (its scroll and the detail's are
    // rule 7's own), unless an issue pressed earlier landed meanwhile, which
    // chooses the letter it made.
    QCoro::Task<void> reload(std::function<int()> step)
    {
        const std::optional<QUuid> chosen = m_state.selectedCredentialId;
        const bool issueOut = m_state.composer().issuing;
        const int at = step();
        QCoro::Task<bool> refreshing = pressRefresh();
        if (!co_await std::move(refreshing) || !chosen || step() != at || m_state.letters().loading)
            co_return;
        if (issueOut && m_state.selectedCredentialId != chosen) {
            // The issue's own answer chose its letter: the list's keys go with it by right.
            m_ownSelectionStep = at;
            co_return;
        }
        PublishingDocumentsPage *shown = page();
        if (!shown)
            co_return;
        const LettersListView *list = shown->letterList();
        const std::optional<int> row = list->rowOf(*chosen);
        if (row && !list->rows().at(*row).selected)
            m_selectionMoved.append(QStringLiteral("op:reload at step %1 moved the page's list off the letter chosen in it").arg(at));
    }

    int ownSelectionStep() const { return m_ownSelectionStep; }

    void check(WalkChecks &checks)
    {
        for (const QString &moved : std::exchange(m_selectionMoved, {}))
            checks.fail(WalkRule::steady, moved);
        checks.expect(WalkRule::once, m_unpressedFiles == 0,
                      QStringLiteral("the letter's PDF opened or saved %1 times, and nothing pressed for it").arg(m_unpressedFiles));
    }

    // Once settled, the page up (unless a sheet left open stands over the
    // shell) and its rows: the shown segment's letters, each titled as the
    // stand-in holds it (`held` finds its row).
    void checkRows(WalkChecks &checks, const std::function<const QJsonObject *(const QUuid &)> &held)
    {
        PublishingDocumentsPage *documents = page();
        QWidget *shell = window();
        checks.expect(WalkRule::settles, documents || (shell && shownSheetUnder(*shell)),
                      QStringLiteral("the Documents page is not up after the settle"));
        if (!documents)
            return;
        for (const LetterRowText &shown : documents->letterList()->rows()) {
            const QJsonObject *row = held(shown.id);
            checks.expect(WalkRule::settles, row && walkHoldsText(row->value("project_title"), shown.title),
                          QStringLiteral("the page's list shows \"%1\" where the stand-in holds \"%2\"")
                              .arg(shown.title, row ? row->value("project_title").toString() : QStringLiteral("nothing")));
        }
    }

private:
    PublishingState &m_state;
    LetterWalkShell &m_shell;
    StandIn &m_standIn;
    QPointer<PublishingDocumentsPage> m_hooked;
    QStringList m_selectionMoved;
    // The step in which an issue landing during a refresh chose its letter.
    int m_ownSelectionStep = -1;
    int m_unpressedFiles = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test::letter_walk
