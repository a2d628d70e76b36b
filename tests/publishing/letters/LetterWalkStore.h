// The letters of the Publishing store in the seeded walk (see
// support/SeededWalk.h and LetterWalkTest.cpp), on the Documents page of the
// module in the console's shell (LetterWalkShell.h: reached by the sidebar's
// Documents row, again whenever the frame shows the desk): a letter issued
// and a held one amended in the composer over the page (LetterWalkComposer.h:
// opened by the page's "New letter…" or the detail's "Amend letter…", typed
// into, saved by its button once or twice, left mid-send), a letter chosen by its row in the page's list (or the
// list's arrow keys) mid-write, the list read again by the page's refresh, a
// letter archived and restored, withdrawn, and one it issued deleted by the
// detail's foot actions and their confirmation, with the detail's presses
// and the letterhead's sheet (LetterWalkDesk.h), the page's own presses in
// LetterWalkPage.h.
#pragma once

#include "publishing/letters/LetterWriteFaultFixture.h"
#include "publishing/letters/LetterWalkComposer.h"
#include "publishing/letters/LetterWalkDesk.h"
#include "publishing/letters/LetterWalkPage.h"
#include "publishing/letters/LetterWalkShell.h"

#include "support/SeededWalk.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QHash>
#include <QSet>

namespace orvo::test::letter_walk {
inline const QString kIssuePath = QStringLiteral("/rest/v1/rpc/orvo_verify_issue_credential");
inline const QString kUpdate = QStringLiteral("/rest/v1/rpc/orvo_verify_update_credential");
inline const QString kArchive = QStringLiteral("/rest/v1/rpc/orvo_verify_archive_credential");
inline const QString kRevoke = QStringLiteral("/rest/v1/rpc/orvo_verify_revoke_credential");
inline const QString kDelete = QStringLiteral("/rest/v1/rpc/orvo_verify_delete_credential");
inline const QString kLetter = QStringLiteral("letter");

inline QString lower(const QUuid &id) { return uuidText(id).toLower(); }

class LetterWalkStore final : public WalkStore
{
public:
    LetterWalkStore(PublishingState &state, WorkspaceSession &session, std::shared_ptr<localbackend::DocumentsStandIn> documents,
                    QUuid held, TenantContext context, StandIn &standIn)
        : m_state(state)
        , m_documents(documents)
        , m_heldId(held)
        , m_context(context)
        , m_standIn(standIn)
        , m_shell(session, state)
        , m_page(state, m_shell, standIn)
        , m_desk(state, m_shell, m_page, std::move(documents), standIn, std::move(context))
        , m_composer(state, m_shell, m_page)
    {
    }

    ~LetterWalkStore() override { *m_alive = false; }
    LetterWalkStore(const LetterWalkStore &) = delete;
    LetterWalkStore &operator=(const LetterWalkStore &) = delete;

    QString name() const override { return QStringLiteral("letters"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A held read of the list may meet a colleague's change and a newer read
    // answered first: the older answer never undoes what the newer showed.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    bool ownAnswerSelected() const override { return m_page.ownSelectionStep() == step(); }
    std::vector<WalkMoveLeftOut> movesLeftOut() const override { return walkMovesLeftOutFor({WalkLacks::keptInput}); }
    // The page's refresh pressed, its read held, and the operator signing
    // out before it lands: the answer meets a page that signed out.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("reload"), QStringLiteral("letters-read"), QStringLiteral("session:signOut")}};
    }

    void open() override
    {
        for (const QJsonObject &row : m_documents->letters)
            m_known.insert(row.value("id").toString().toLower());
        // The module opened as the operator opens it: the shell on
        // Publishing, its Documents row pressed, the frame's own first reads.
        m_shell.open();
        m_desk.open();
        m_page.pickLetter(m_heldId);
        // A composer held back a moment (its window closed and shown again) comes back over the page.
        m_desk.hostLetterhead([this] {
            return !m_state.sheetMode && m_composer.pressOnPage([](PublishingDocumentsPage &page) { return walkPress(page.letterheadButton()); });
        });
    }

    // The composer or the letterhead's sheet while one is up over the page,
    // else the page (its list, the selected letter's detail): rules 6 and 7
    // read it; none under the shell's sign-in cover, which hides them all.
    QWidget *screen() override
    {
        if (m_shell.covered())
            return nullptr;
        if (QWidget *composer = m_composer.shown())
            return composer;
        if (QWidget *letterhead = m_desk.letterhead().shown())
            return letterhead;
        return m_shell.screen();
    }

    std::vector<WalkAction> operatorActions() override
    {
        std::vector<WalkAction> actions{
            {QStringLiteral("new-letter"), [this](WalkRandom &r) { return newLetter(r); },
             [this] { return !m_state.composer().issuing; }},
            {QStringLiteral("amend-letter"), [this](WalkRandom &r) { return amendLetter(r); },
             [this] { return !m_state.composer().issuing; }},
            {QStringLiteral("submit-again"), [this](WalkRandom &r) { return press(false, &r); },
             [this] { return m_composer.shown() != nullptr; }},
            {QStringLiteral("submit-twice"), [this](WalkRandom &r) { return press(true, &r); },
             [this] { return m_composer.shown() != nullptr && !m_state.composer().issuing; }},
            // A lost new letter with a matching letter made since: the operator's two answers.
            {QStringLiteral("keep-matching"), [this](WalkRandom &) { return pressKeepMatching(); },
             [this] { return m_state.matchingLetterOffered() && m_composer.shown(); }},
            {QStringLiteral("issue-another"), [this](WalkRandom &) { return press(false, nullptr, true); },
             [this] { return m_state.matchingLetterOffered() && m_composer.shown(); }},
            // Escape on the composer, and "Discard" when it asks: the detail under it
            // takes presses again.
            {QStringLiteral("leave-composer"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 m_composer.leave();
                 co_return;
             },
             [this] { return m_composer.isUp() && !m_state.composer().issuing; }},
            // A row of the page's list, or its arrow keys; none while a sheet stands over it.
            {QStringLiteral("switch-letter"),
             [this](WalkRandom &r) -> QCoro::Task<void> {
                 m_page.switchLetter(r);
                 co_return;
             },
             [this] { return m_page.reachable([](PublishingDocumentsPage &page) { return page.letterList(); }); }},
            {QStringLiteral("archive-toggle"), [this](WalkRandom &) { return archiveToggle(); },
             [this] { return !m_state.filing().filing && m_state.selectedCredentialId.has_value(); }},
            {QStringLiteral("withdraw"), [this](WalkRandom &r) { return withdraw(r); },
             [this] { return !m_state.filing().revoking && m_state.selectedCredentialId.has_value(); }},
            {QStringLiteral("delete-issued"), [this](WalkRandom &) { return deleteIssued(); },
             [this] { return !m_state.filing().filing && issuedShown().has_value(); }},
            // The page's "Refresh documents"; none while a sheet stands over it.
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_page.reload([this] { return step(); }); },
             [this] { return m_page.reachable([](PublishingDocumentsPage &page) { return page.refreshButton(); }); }},
        };
        for (WalkAction &action : m_desk.operatorActions([this]() -> const WalkLedger & { return ledger(); },
                                                         [this] { return step(); }))
            actions.push_back(std::move(action));
        m_page.reachFirst(actions);
        return actions;
    }

    // A new letter's save whose answer was lost, pressed again from the same
    // composer with its title changed first: the composer settles its
    // earlier issue before anything goes out, so one composer makes one
    // letter at most, holding what its last press says.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("submit-retitled"), [this](WalkRandom &r) { return pressRetitled(r); },
                 [this] { return retryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("new-letter"),
                 QStringLiteral("issue")}};
    }

    // A new letter's title typed key by key while the session ends or the
    // operator signs out: back from a sign-in, the composer holds it.
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }

    std::vector<WalkAction> colleagueActions() override
    {
        std::vector<WalkAction> actions{
            {QStringLiteral("edit-letter"), [this](WalkRandom &r) { return colleagueLetter(r); }, {}},
            // Inside a new letter's issue: a letter of the colleague's with every field it sends.
            // Inside it too: a letter of its title and bearer worded otherwise, in the list its check reads.
            {QStringLiteral("issue-titled"), [this](WalkRandom &) { return colleagueIssuesEqual(true); }, {}, false,
             WalkColleagueRole::changesChecked, QStringLiteral("new-letter"), QStringLiteral("issue")},
            {QStringLiteral("issue-equal"), [this](WalkRandom &) { return colleagueIssuesEqual(); }, {}, false,
             WalkColleagueRole::makesEqual, QStringLiteral("new-letter"), QStringLiteral("issue")},
            // Inside an amendment (or a filing): the letter it names deleted, before its check.
            {QStringLiteral("delete-letter"), [this](WalkRandom &) { return colleagueDeletesLetter(); }, {}, false,
             WalkColleagueRole::deletes, QStringLiteral("amend-letter"), QStringLiteral("update")},
            // More letters than one answer of the list carries, which a lost issue's check reads.
            {QStringLiteral("fill-letters"), [this](WalkRandom &) { return colleagueFillsLetters(); },
             [this] { return !m_lettersFilled; }, false, WalkColleagueRole::fillsPastCap}};
        for (WalkAction &action : m_desk.colleagueActions([this] { return step(); }))
            actions.push_back(std::move(action));
        return actions;
    }

    std::vector<WalkRequest> requests() override
    {
        std::vector<WalkRequest> made{
            {QStringLiteral("issue"), StandIn::rpcMatch(QStringLiteral("orvo_verify_issue_credential"))},
            {QStringLiteral("archive"), StandIn::rpcMatch(QStringLiteral("orvo_verify_archive_credential"))},
            {QStringLiteral("revoke"), StandIn::rpcMatch(QStringLiteral("orvo_verify_revoke_credential"))},
            {QStringLiteral("delete"), StandIn::rpcMatch(QStringLiteral("orvo_verify_delete_credential"))},
            {QStringLiteral("update"), StandIn::rpcMatch(QStringLiteral("orvo_verify_update_credential"))},
            {QStringLiteral("letters-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")), false},
        };
        for (WalkRequest &request : LetterWalkDesk::requests())
            made.push_back(std::move(request));
        return made;
    }

    std::vector<WalkControl> controls() override
    {
        std::vector<WalkControl> made{{QStringLiteral("save letter"), [this] { return !m_state.composer().issuing && !refusal(); },
                 [this] { return refusal().value_or(QString()); },
                 [this]() -> QCoro::Task<void> {
                     if (!m_state.sheetMode)
                         co_return;
                     QCoro::Task<bool> saving = m_state.submit(m_context, *m_state.sheetMode);
                     co_await std::move(saving);
                 }}};
        for (WalkControl &control : m_desk.controls([this] { return refusal(); }))
            made.push_back(std::move(control));
        return made;
    }

    void held(const WalkView &, WalkChecks &checks) override
    {
        int made = 0;
        for (const QJsonObject &row : m_documents->letters)
            made += !m_known.contains(row.value("id").toString().toLower())
                && !m_colleagueLetters.contains(row.value("id").toString().toLower());
        checkNotColleagues(checks);
        checks.expect(WalkRule::once, made <= m_issueIntents,
                      QStringLiteral("%1 letters made for %2 new letters started").arg(made).arg(m_issueIntents));
        for (const QJsonObject &row : m_documents->letters)
            m_lastSeen.insert(row.value("id").toString().toLower(), row);
        m_book.check(ledger(), [this](const QString &, const QString &id) { return rowAsLastHeld(id); }, checks);
        checkFilings(checks);
        m_composer.check(checks);
        m_composer.checkDraft(checks, m_shell.covered());
        m_page.check(checks);
        m_desk.check(ledger(), step(), checks);
    }

    QCoro::Task<void> settle() override
    {
        // What the console still runs on its own (the build an amendment or
        // an issue began) ends first, as the operator waits out its
        // [ BUILDING… ]: only then does the detail say whether it ended
        // unclear, and offer the press that settles it.
        QCoro::Task<bool> ending = walkUntilIdle(m_standIn, m_alive, [this] {
            return m_state.composer().issuing || m_state.composer().rendering || m_desk.anyBusy();
        });
        if (!co_await std::move(ending))
            co_return;
        QCoro::Task<void> choosing = chooseMatching();
        co_await std::move(choosing);
        if (m_state.sheetMode && m_state.composer().issueError && !m_state.composer().issuing) {
            QCoro::Task<void> saving = press(false, nullptr);
            co_await std::move(saving);
        }
        QCoro::Task<void> choosingAgain = chooseMatching();
        co_await std::move(choosingAgain);
        // The detail under the composer's sheet takes no press: the composer
        // is left (Escape, "Discard") when the detail has a press to retry.
        if (m_desk.unclearLeft())
            m_composer.leave();
        // Back on the Documents (a sign-in again left the frame on the desk),
        // where the detail says what ended unclear.
        m_page.reach();
        QCoro::Task<void> desk = m_desk.settle(ledger(), step());
        co_await std::move(desk);
        QCoro::Task<bool> refreshing = m_page.pressRefreshPastAnEmptySheet();
        if (!co_await std::move(refreshing) && m_shell.leaveAndReturnToApplication()) {
            // A sheet kept by what is typed in it (LetterComposer,
            // LetterheadSheet, LetterFilingSheet) stands over the page's
            // refreshButton and no control under it reloads the letters (the
            // letterhead's [ RETRY ] reads the stationery): the operator's
            // way is to leave the console and come back, whose re-check and
            // read the frame makes (PublishingModuleFrame::applicationBecameActive).
            QCoreApplication::processEvents();
            QCoro::Task<bool> waiting =
                walkUntilIdle(m_standIn, m_alive, [this] { return m_shell.activating() || m_state.letters().loading; });
            co_await std::move(waiting);
        }
    }

    // The page's refresh marks the list loading before its read goes out and
    // until it is answered: none loading, the press began no letters read (a
    // sheet stood over the page, or the page was not up to take it).
    bool readUnderWay() override
    {
        return m_state.documentKind() != PublishingDocumentKind::letters || m_state.letters().loading;
    }

    bool busy() const override
    {
        return m_state.composer().issuing || m_state.composer().rendering || m_state.letters().loading || m_desk.anyBusy();
    }

    void settled(const WalkView &, WalkChecks &checks) override
    {
        checks.expect(WalkRule::settles, !m_state.composer().issuing, QStringLiteral("still saving after the settle"));
        checks.expect(WalkRule::settles, !m_state.letters().loading, QStringLiteral("the list still loading after the settle"));
        const ShownOutcome shown = shownOf(false);
        checks.expect(WalkRule::settles, shown.kind != ShownOutcome::Kind::unclear,
                      QStringLiteral("still unclear after the settle: ") + shown.text);
        const std::optional<QString> deskUnclear = m_desk.unclearLeft();
        checks.expect(WalkRule::settles, !deskUnclear, QStringLiteral("still unclear after the settle: ") + deskUnclear.value_or(QString()));
        for (const VerifyCredential &letter : m_state.letters().credentials) {
            const QJsonObject *row = rowWithId(lower(letter.id));
            checks.expect(WalkRule::settles, row != nullptr,
                          QStringLiteral("the list shows a letter the stand-in does not hold: ") + letter.projectTitle);
            if (row)
                checks.expect(WalkRule::settles, walkHoldsText(row->value("project_title"), letter.projectTitle),
                              QStringLiteral("the list shows \"%1\" where the stand-in holds \"%2\"")
                                  .arg(letter.projectTitle, row->value("project_title").toString()));
        }
        m_page.checkRows(checks, [this](const QUuid &id) { return rowWithId(lower(id)); });
    }

private:
    struct Filing
    {
        enum class Kind { archive, unarchive, revoke, remove };
        int step = 0;
        QUuid letter;
        Kind kind = Kind::archive;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown = {};
        bool checked = false;
    };

    std::optional<QString> refusal() const
    {
        if (const std::optional<WorkspaceWriteRefusal> refused = workspaceWriteRefusal(m_state.appState()))
            return workspaceGuardRefusalText(*refused);
        return std::nullopt;
    }

    // Whether a delete of the operator's of that letter was made at the stand-in.
    bool deletedByOperator(const QString &id) const;
    // The letter's row; one the operator or the colleague deleted since as it
    // last stood: what a press showed saved is not undone by a later delete.
    const QJsonObject *rowAsLastHeld(const QString &id) const;

    const QJsonObject *rowWithId(const QString &id) const
    {
        for (const QJsonObject &row : m_documents->letters) {
            if (row.value("id").toString().toLower() == id.toLower())
                return &row;
        }
        return nullptr;
    }

    // The page's "New letter…" and the composer it opens, every field typed
    // and saved by its button; an open composer is left first (Escape, and
    // "Discard" when it asks).
    QCoro::Task<void> newLetter(WalkRandom &r)
    {
        if (!m_desk.letterhead().leave() || !m_composer.leave() || !m_composer.pickNewLetter())
            co_return;
        ++m_issueIntents;
        m_composer.forgetDraft();
        m_typed = Typed{step(), m_composer.type(r, true)};
        QCoro::Task<void> saving = press(r.chance(25), &r);
        co_await std::move(saving);
    }

    QCoro::Task<void> typeDraft(WalkRandom &r)
    {
        if (!m_desk.letterhead().leave() || !m_composer.leave() || !m_composer.pickNewLetter())
            co_return;
        ++m_issueIntents;
        m_typed = Typed{step(), {}};
        QCoro::Task<void> typing = m_composer.typeDraft(QStringLiteral("Draft ") + walk_values::name(r, 24).replace(u'\n', u' '));
        co_await std::move(typing);
    }

    bool retryOffered()
    {
        return m_issueUnclear && m_state.sheetMode && std::holds_alternative<LORSheetMode::Issue>(m_state.sheetMode->mode)
            && !m_state.composer().issuing && m_composer.shown() != nullptr;
    }

    QCoro::Task<void> pressRetitled(WalkRandom &r)
    {
        if (!retryOffered())
            co_return;
        m_composer.forgetDraft();
        const std::optional<QString> title = m_composer.retitle(QStringLiteral("Retitled %1").arg(r.below(10000)));
        if (!title)
            co_return;
        if (!m_typed)
            m_typed = Typed{step(), {}};
        WalkFields &fields = m_typed->fields;
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [](const auto &typed) { return typed.first == QLatin1String("project_title"); }),
                     fields.end());
        fields.append({QStringLiteral("project_title"), *title});
        QCoro::Task<void> saving = press(false, nullptr);
        co_await std::move(saving);
    }

    // A letter chosen by its row in the page's list, "Amend letter…" picked
    // in its detail's Actions menu, some fields of the composer it opens
    // typed and saved by its button.
    QCoro::Task<void> amendLetter(WalkRandom &r)
    {
        std::vector<VerifyCredential> open;
        for (const VerifyCredential &letter : m_state.letters().credentials) {
            if (!letter.revokedAt && !letter.archivedAt)
                open.push_back(letter);
        }
        if (open.empty() || !m_desk.letterhead().leave() || !m_composer.leave())
            co_return;
        const VerifyCredential letter = open.at(std::size_t(r.below(int(open.size()))));
        if (!m_page.pickLetter(letter.id) || !m_desk.pickAmend() || !m_composer.shown())
            co_return;
        m_composer.forgetDraft();
        m_typed = Typed{step(), m_composer.type(r, false)};
        QCoro::Task<void> saving = press(r.chance(25), &r);
        co_await std::move(saving);
    }

    ShownOutcome shownOf(bool saved) const;

    // The composer's button pressed (twice with `twice`), the mode the
    // composer shows read at the press; with `leave`, Escape or the window's
    // close now and then while the save is out. A press the button refuses
    // (off) has no outcome. The walk's own settle presses through the store
    // when the sheet is held back (the session's gate not open).
    // `another`: the composer's ISSUE ANOTHER in place of its primary action.
    QCoro::Task<void> press(bool twice, WalkRandom *leave, bool another = false)
    {
        if (!m_state.sheetMode)
            co_return;
        m_composer.forgetDraft();
        LetterComposer *composer = m_composer.shown();
        const LORSheetMode mode = composer ? composer->mode() : *m_state.sheetMode;
        const std::optional<QUuid> amending =
            std::holds_alternative<LORSheetMode::Amend>(mode.mode)
                ? std::optional<QUuid>(std::get<LORSheetMode::Amend>(mode.mode).id)
                : std::nullopt;
        const WalkFields fields = m_typed ? m_typed->fields : WalkFields{};
        WalkRecordBook::Press pressed = m_book.begin(kLetter, amending ? lower(*amending) : QString(),
                                                   amending ? QStringLiteral("letter amendment") : QStringLiteral("new letter"),
                                                   step(), m_typed ? m_typed->step : step(), fields, ledger());
        pressed.isItsWrite = [amending](const WalkLedger::Answered &a) {
            // A new letter's press that found its lost issue made amends
            // that letter with what it holds now.
            return amending ? a.path == kUpdate && a.body.value("p_credential_id").toString().toLower() == lower(*amending)
                            : a.path == kIssuePath || a.path == kUpdate;
        };
        if (composer) {
            const QPointer<QAbstractButton> button =
                another ? static_cast<QAbstractButton *>(composer->issueAnotherButton()) : composer->primaryButton();
            // Issued anew by the operator's own answer: a second letter started.
            if (another && button && button->isEnabled())
                ++m_issueIntents;
            const bool pressedOnce = twice ? walkPressTwice(button) > 0 : walkPress(button);
            if (!pressedOnce)
                co_return;
            if (leave && leave->chance(30) && m_state.composer().issuing)
                m_composer.leaveMidSend(*leave, step(), *m_page.window());
            const std::shared_ptr<bool> alive = m_alive;
            while (*alive && m_state.composer().issuing) {
                QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
                co_await std::move(turn);
            }
            if (!*alive)
                co_return;
        } else if (leave) {
            co_return;
        } else {
            QCoro::Task<bool> saving = m_state.submit(m_context, mode);
            co_await std::move(saving);
        }
        // Saved: the composer closed on its receipt, nothing said against it.
        const bool saved = !m_state.sheetMode && !m_state.composer().issueError;
        pressed.shown = shownOf(saved);
        if (saved && !amending) {
            noteIssuedShown(pressed.step);
            pressed.id = madeBy(pressed.ledgerFrom);
            if (pressed.id.isEmpty())
                pressed.id = amendedBy(pressed.ledgerFrom);
            // A press that found an earlier issue made (its answer lost) sends
            // nothing: the letter is that issue's.
            if (pressed.id.isEmpty() && m_lostIssueFrom)
                pressed.id = madeBy(*m_lostIssueFrom);
        }
        if (!amending) {
            m_issueUnclear = pressed.shown.kind == ShownOutcome::Kind::unclear;
            bool issued = false;
            for (std::size_t i = pressed.ledgerFrom; i < ledger().answered.size(); ++i)
                issued = issued || ledger().answered.at(i).path == kIssuePath;
            // The latest issue that went out stays looked for until a press
            // settles it; one refused before it went out settles nothing.
            if (pressed.shown.kind == ShownOutcome::Kind::unclear && issued)
                m_lostIssueFrom = pressed.ledgerFrom;
            else if (pressed.shown.kind == ShownOutcome::Kind::success
                     || (pressed.shown.kind == ShownOutcome::Kind::failure && issued))
                m_lostIssueFrom.reset();
        }
        if (!saved)
            pressed.stillTyped = m_state.sheetMode.has_value() && m_composer.stillHolds(fields);
        m_book.land(std::move(pressed), ledger());
    }

    // The letter an amendment since `from` was made on: the one an earlier
    // issue of the same composer made, its answer lost.
    QString amendedBy(std::size_t from) const
    {
        QString id;
        for (std::size_t i = from; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path == kUpdate && a.status >= 200 && a.status < 300)
                id = a.body.value("p_credential_id").toString().toLower();
        }
        if (!id.isEmpty())
            m_attributed.insert(id);
        return id;
    }

    // The letter an issue since `from` made.
    QString madeBy(std::size_t from) const;

    // The selected letter archived, or taken out of the archive, by its
    // detail's foot action (and the archive's confirmation); a letter still
    // live offers neither.
    QCoro::Task<void> archiveToggle();

    // The selected letter withdrawn by its detail's WITHDRAW LETTER, a
    // reason typed in the confirmation.
    QCoro::Task<void> withdraw(WalkRandom &r);

    // A letter the walk issued, shown in the list: the one it may delete
    // (one no longer live first, as only such a letter's detail offers it).
    std::optional<QUuid> issuedShown() const;

    // The letter's row chosen on the page, then its detail's DELETE LETTER
    // and the confirmation's [ DELETE ].
    QCoro::Task<void> deleteIssued();

    // What the press shows once it ended: its error, or the list read
    // again showing the letter filed (a deleted one gone).
    void land(Filing &filing, const std::optional<QString> &errorBefore,
              const std::function<bool(const VerifyCredential &)> &filed);

    void checkFilings(WalkChecks &checks);

    // The colleague's change of the held letter, straight into the stand-in.
    QCoro::Task<void> colleagueLetter(WalkRandom &r);
    // Inside the operator's issue: an equal letter of the colleague's, no receipt of theirs.
    QCoro::Task<void> colleagueIssuesEqual(bool otherWording = false);
    QCoro::Task<void> colleagueFillsLetters();
    QCoro::Task<void> colleagueDeletesLetter();
    QSet<QString> m_colleagueLetters;
    QSet<QString> m_colleagueDeleted;
    // A new letter shown issued: the letter it selects (the one it names) is never the colleague's.
    void noteIssuedShown(int pressStep);
    void checkNotColleagues(WalkChecks &checks);
    // KEEP THAT LETTER; the settle's answer, kept or issued anew as the step count falls.
    QCoro::Task<void> pressKeepMatching();
    QCoro::Task<void> chooseMatching();
    std::vector<std::pair<int, QString>> m_issuedShown;
    std::vector<int> m_keptIssued;

    struct Typed
    {
        int step = 0;
        WalkFields fields;
    };
    std::vector<Filing> m_filings;
    // Each letter as the stand-in held it at the last look.
    QHash<QString, QJsonObject> m_lastSeen;

    PublishingState &m_state;
    std::shared_ptr<localbackend::DocumentsStandIn> m_documents;
    QUuid m_heldId;
    TenantContext m_context;
    StandIn &m_standIn;
    QSet<QString> m_known;
    mutable QSet<QString> m_attributed;
    // Where the ledger stood when the latest issue whose answer was lost went out.
    std::optional<std::size_t> m_lostIssueFrom;
    // The last new letter's press ended unclear (its save is offered again).
    bool m_issueUnclear = false;
    bool m_lettersFilled = false;
    int m_issueIntents = 0;
    std::optional<Typed> m_typed;
    WalkRecordBook m_book;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // First: the shell holds the frame whose page and sheets the others press.
    LetterWalkShell m_shell;
    // Then: the desk's waits go before the page.
    LetterWalkPage m_page;
    LetterWalkDesk m_desk;
    LetterWalkComposer m_composer;
};

} // namespace orvo::test::letter_walk
