// The letter walk's presses on a letter's detail and on the letterhead (see
// LetterWalkTest.cpp): the selected letter's detail in the Documents page's
// column (LetterWalkPage.h), its ACTIVATE, SEND TO
// BEARER (or "Send again") and BUILD PDF (or "Regenerate PDF") pressed, each
// found by its caption as the operator finds it, its foot actions and the
// filing confirmation the frame shows; the letterhead's sheet (LetterWalkLetterhead.h) opened
// from the page, its footer typed and saved, a signature uploaded and removed
// by its buttons; and what each press showed against what the stand-in holds.
#pragma once

#include "support/SeededWalk.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "platform/json/UuidText.h"
#include "publishing/letters/LetterWalkDeskKinds.h"
#include "publishing/letters/LetterWalkLetterhead.h"
#include "publishing/letters/LetterWalkPage.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDetailColumn.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LetterFilingSheet.h"
#include "support/SeededWalkScreen.h"
#include "publishing/services/PublishingCalls.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace orvo::test::letter_walk {

class LetterWalkDesk
{
public:
    using Kind = DeskKind;

    LetterWalkDesk(PublishingState &state, LetterWalkShell &shell, LetterWalkPage &page,
                   std::shared_ptr<localbackend::DocumentsStandIn> documents, StandIn &standIn, TenantContext context)
        : m_state(state)
        , m_shell(shell)
        , m_page(page)
        , m_documents(std::move(documents))
        , m_standIn(standIn)
        , m_context(std::move(context))
        , m_letterhead(state, shell, standIn, kWalkSignaturePng)
    {
    }

    ~LetterWalkDesk() { *m_alive = false; }
    LetterWalkDesk(const LetterWalkDesk &) = delete;
    LetterWalkDesk &operator=(const LetterWalkDesk &) = delete;

    void open() { m_mailsBefore = m_documents->acceptedSends.size(); }

    // The letterhead's sheet over the page; `pressPageButton`
    // presses the page's "Letterhead settings".
    void hostLetterhead(std::function<bool()> pressPageButton) { m_letterhead.openedBy(std::move(pressPageButton)); }
    LetterWalkLetterhead &letterhead() { return m_letterhead; }

    static std::vector<WalkRequest> requests()
    {
        return {
            {QStringLiteral("send"), localbackend::RequestMatch::prefix(kSendPath), true,
             QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})")},
            {QStringLiteral("render"), localbackend::RequestMatch::prefix(kRenderPath, QStringLiteral("POST")), true,
             std::nullopt, [] { return publishing_calls::documentsNetwork(); }},
            {QStringLiteral("holding"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_activate_lor_holding"))},
            {QStringLiteral("letterhead"), StandIn::rpcMatch(QStringLiteral("orvo_verify_set_letterhead"))},
            {QStringLiteral("signature"), StandIn::rpcMatch(QStringLiteral("orvo_verify_set_signature"))},
        };
    }

    // The moves, as the store offers them; `ledger` and `step` are the walk's.
    std::vector<WalkAction> operatorActions(std::function<const WalkLedger &()> ledger, std::function<int()> step)
    {
        m_stepNow = step;
        const auto detail = [this, ledger, step](Kind kind) {
            return WalkAction{QStringLiteral("%1").arg(actionName(kind)),
                              [this, ledger, step, kind](WalkRandom &) { return pressDetail(kind, ledger(), step()); },
                              [this, kind] { return !busy(kind); }};
        };
        return {
            detail(Kind::send),
            detail(Kind::activate),
            detail(Kind::render),
            {QStringLiteral("save-letterhead"), [this, ledger, step](WalkRandom &r) { return pressed(saveLetterhead(&r, ledger(), step())); },
             [this] { return !m_state.stationery().saving; }},
            {QStringLiteral("upload-signature"), [this, ledger, step](WalkRandom &r) { return pressed(signature(true, &r, ledger(), step())); },
             [this] { return !m_state.stationery().saving; }},
            {QStringLiteral("remove-signature"), [this, ledger, step](WalkRandom &r) { return pressed(signature(false, &r, ledger(), step())); },
             [this] { return !m_state.stationery().saving && m_documents->stationery.value("verify_signature_path").isString(); }},
        };
    }

    std::vector<WalkAction> colleagueActions(std::function<int()> step)
    {
        return {{QStringLiteral("edit-letterhead"), [this, step](WalkRandom &r) -> QCoro::Task<void> {
                     colleagueFooter(r, step());
                     co_return;
                 },
                 {}}};
    }

    // Rule 6: the detail offers no send, activation or build while writes
    // are blocked, and the store refuses each with the guard's reason.
    std::vector<WalkControl> controls(std::function<std::optional<QString>()> refusal)
    {
        std::vector<WalkControl> made;
        for (const Kind kind : {Kind::send, Kind::activate, Kind::render}) {
            made.push_back({actionName(kind), [this, kind, refusal] { return detailControl(kind) && !refusal(); },
                            [refusal] { return refusal().value_or(QString()); },
                            [this, kind]() -> QCoro::Task<void> {
                                const std::optional<VerifyCredential> letter = m_state.selectedCredential();
                                if (!letter)
                                    co_return;
                                if (kind == Kind::send) {
                                    QCoro::Task<void> sending = m_state.send(*letter, m_context);
                                    co_await std::move(sending);
                                } else if (kind == Kind::activate) {
                                    QCoro::Task<void> activating = m_state.activate(*letter, m_context);
                                    co_await std::move(activating);
                                } else {
                                    QCoro::Task<void> rendering = m_state.renderDocument(letter->id, m_context);
                                    co_await std::move(rendering);
                                }
                            }});
        }
        return made;
    }

    // The detail's control for a kind, as the view shows it for the selected
    // letter now: the primary button or the "Actions" menu's item; pressing
    // answers whether the press was made (none under the composer's sheet).
    std::function<bool()> detailControl(Kind kind)
    {
        LetterDetailView *view = m_page.shownDetail();
        if (!view)
            return {};
        QStringList captions;
        switch (kind) {
        case Kind::send: captions = {QStringLiteral("[ SEND TO BEARER ]"), QStringLiteral("Send to bearer"), QStringLiteral("Send again")}; break;
        case Kind::activate: captions = {QStringLiteral("[ ACTIVATE ]")}; break;
        case Kind::render: captions = {QStringLiteral("[ BUILD PDF ]"), QStringLiteral("Build PDF"), QStringLiteral("Regenerate PDF")}; break;
        default: return {};
        }
        if (DeskButtonChrome *primary = view->primaryButton()) {
            if (captions.contains(primary->text()) && primary->isEnabled() && primary->isVisible())
                return [primary = QPointer<DeskButtonChrome>(primary)] { return walkPress(primary); };
        }
        for (const QString &caption : captions) {
            QAction *action = view->menuAction(caption);
            if (menuOffers(action))
                return [this, action = QPointer<QAction>(action)] {
                    LetterDetailView *shown = m_page.shownDetail();
                    return shown && walkPick(action, *shown->actionsButton());
                };
        }
        return {};
    }

    // Whether the "Actions" menu offers the item: its button pressable and the item on.
    bool menuOffers(QAction *action)
    {
        LetterDetailView *view = m_page.shownDetail();
        const QWidget *opener = view ? view->actionsButton() : nullptr;
        return action && opener && opener->isVisible() && opener->isEnabled() && action->isEnabled() && action->isVisible();
    }

    // The detail's foot action (WITHDRAW, ARCHIVE, RESTORE or DELETE LETTER)
    // pressed; answers whether the detail offered it to press.
    bool pressFoot(const QString &title)
    {
        LetterDetailView *view = m_page.shownDetail();
        return view && walkPress(view->footAction(title));
    }

    // "Amend letter…" picked from the detail's "Actions" menu.
    bool pickAmend()
    {
        LetterDetailView *view = m_page.shownDetail();
        QAction *amend = view ? view->menuAction(QStringLiteral("Amend letter\u2026")) : nullptr;
        return menuOffers(amend) && walkPick(amend, *view->actionsButton());
    }

    // The confirmation the store asks for now, as the frame's sheet shows
    // it (a fresh one each time it opens); none once it is dismissed.
    LetterFilingSheet *filingSheet()
    {
        QCoreApplication::processEvents();
        const PublishingFiling &filing = m_state.filing();
        const LetterWalkShell::FrameSheet which = filing.showRevokeConfirm  ? &PublishingModuleFrame::withdrawSheet
                                                  : filing.showArchiveConfirm ? &PublishingModuleFrame::archiveSheet
                                                  : filing.showDeleteConfirm  ? &PublishingModuleFrame::deleteSheet
                                                                              : nullptr;
        SheetHost *host = which && m_shell.sheetUp(which) ? m_shell.sheet(which) : nullptr;
        return host ? qobject_cast<LetterFilingSheet *>(host->content()) : nullptr;
    }

    // The confirmation's reason typed (a withdrawal's) and its button pressed.
    bool confirmFiling(const std::optional<QString> &reason)
    {
        LetterFilingSheet *sheet = filingSheet();
        if (!sheet)
            return false;
        if (reason && sheet->reasonField())
            walkTypeIntoField(sheet->reasonField(), *reason);
        if (walkPress(sheet->confirmButton()))
            return true;
        // Off (the workspace took no changes meanwhile): the operator cancels.
        walkPress(sheet->cancelButton());
        filingSheet();
        return false;
    }

    // Until the filing pressed ends (or an answer is held at the stand-in).
    QCoro::Task<void> untilFiled()
    {
        QCoro::Task<bool> waiting =
            untilIdle([this] { return m_state.filing().filing || m_state.filing().revoking; });
        co_await std::move(waiting);
    }

    // Waits while `running` holds, or until an answer is held at the stand-in.
    QCoro::Task<bool> untilIdle(std::function<bool()> running) { return walkUntilIdle(m_standIn, m_alive, std::move(running)); }

    // Presses the detail's control for `kind` on the selected letter and
    // waits for its end, or until an answer is held at the stand-in.
    QCoro::Task<void> pressDetail(Kind kind, const WalkLedger &ledger, int step)
    {
        const std::function<bool()> control = detailControl(kind);
        if (!control || busy(kind))
            co_return;
        Press press = pressOf(kind, step, *m_state.selectedCredentialId, ledger);
        const std::optional<VerifyCredential> shown = m_state.selectedCredential();
        press.deliveredBefore = shown ? shown->deliveredAt : std::nullopt;
        // Once the letter reads delivered since the unclear send ("Send
        // again"), a press is a new send the operator asked for, not its retry.
        press.retry = kind == Kind::send && m_unclearSend == press.letter && press.deliveredBefore == m_unclearSendDelivered;
        press.mails = m_documents->acceptedSends.size();
        // A press the detail refused (behind the composer's sheet) has no outcome.
        if (!control())
            co_return;
        // A press after an unclear send of the same letter is its retry: it
        // mails nothing new. Counted as it is pressed: the mail may go before
        // the press ends.
        if (kind == Kind::send && !press.retry)
            ++m_mailsAllowed;
        QCoro::Task<bool> waiting = untilEnded(kind);
        if (co_await std::move(waiting))
            land(std::move(press), ledger);
    }

    // The sheet opened from the page, its footer typed and [ SAVE CHANGES ]
    // pressed (now and then twice, and left mid-send); with `again` the
    // footer as it stands saved again (the way back from an unclear end).
    // A press the sheet refused has no outcome.
    QCoro::Task<bool> saveLetterhead(WalkRandom *r, const WalkLedger &ledger, int step)
    {
        if (busy(Kind::letterhead))
            co_return false;
        QCoro::Task<bool> opening = m_letterhead.open();
        // A sheet whose read outlived the step is the later steps' to type in.
        if (!co_await std::move(opening) || stepEnded(step)
            || (r && !m_letterhead.typeFooter(QStringLiteral("Walk ") + walk_values::text(*r))))
            co_return false;
        Press press = footerPress(step, ledger);
        if (!m_letterhead.pressSave(r && r->chance(25)))
            co_return false;
        QCoro::Task<bool> ended = untilSent(r);
        if (co_await std::move(ended))
            land(std::move(press), ledger);
        co_return true;
    }

    // The signature's upload or [ REMOVE ] pressed on the sheet.
    QCoro::Task<bool> signature(bool upload, WalkRandom *r, const WalkLedger &ledger, int step)
    {
        const Kind kind = upload ? Kind::signatureUp : Kind::signatureOff;
        if (busy(kind))
            co_return false;
        QCoro::Task<bool> opening = m_letterhead.open();
        if (!co_await std::move(opening) || stepEnded(step))
            co_return false;
        Press press = pressOf(kind, step, {}, ledger);
        if (!m_letterhead.pressSignature(upload))
            co_return false;
        QCoro::Task<bool> ended = untilSent(r);
        if (co_await std::move(ended))
            land(std::move(press), ledger);
        co_return true;
    }

    // Another operator's footer saved straight into the stand-in.
    void colleagueFooter(WalkRandom &r, int step)
    {
        m_documents->stationery.insert(QStringLiteral("verify_letterhead_footer"),
                                       QStringLiteral("Colleague ") + walk_values::name(r));
        m_documents->publish();
        m_footerChangedAt = step;
    }

    bool busy(Kind kind) const
    {
        switch (kind) {
        case Kind::send: return m_state.delivery().sending;
        case Kind::activate: return m_state.delivery().activating;
        case Kind::render: return m_state.composer().rendering;
        default: return m_state.stationery().saving;
        }
    }

    bool anyBusy() const { return m_state.delivery().sending || m_state.delivery().activating || m_state.stationery().saving; }

    std::optional<QString> unclearLeft() const
    {
        for (const std::optional<QString> *error :
             {&m_state.delivery().sendError, &m_state.delivery().activateError, &m_state.composer().pdfError,
              &m_state.stationery().error}) {
            if (*error && shownOf(*error).kind == ShownOutcome::Kind::unclear)
                return *error;
        }
        return std::nullopt;
    }

    // The operator's way back: an unclear send, activation or render pressed
    // again on its letter, the stationery write that ended unclear (the
    // letterhead saved, the signature uploaded or removed) pressed again.
    QCoro::Task<void> settle(const WalkLedger &ledger, int step)
    {
        // An unclear build is said on its own letter only: its row chosen
        // first (the letterhead's sheet left, as it stands over the list).
        if (const std::optional<QUuid> built = m_state.composer().pdfErrorLetter;
            built && m_state.composer().pdfError && m_state.selectedCredentialId != built && m_letterhead.leave())
            m_page.pickLetter(*built);
        for (const Kind kind : {Kind::send, Kind::activate, Kind::render}) {
            const std::optional<QString> &error = errorOf(kind);
            if (!error || shownOf(error).kind != ShownOutcome::Kind::unclear || busy(kind))
                continue;
            // The detail under the letterhead's sheet takes no press: the sheet
            // is left first, and the page reached then (the sidebar's row is
            // behind the sheet while it stands over the desk).
            m_letterhead.leave();
            m_page.reach();
            QCoro::Task<void> pressing = pressDetail(kind, ledger, step);
            co_await std::move(pressing);
        }
        if (!m_state.stationery().error || shownOf(m_state.stationery().error).kind != ShownOutcome::Kind::unclear
            || m_state.stationery().saving)
            co_return;
        const bool signing = m_unclearStationery == Kind::signatureUp || m_unclearStationery == Kind::signatureOff;
        QCoro::Task<bool> pressing = signing ? signature(m_unclearStationery == Kind::signatureUp, nullptr, ledger, step)
                                             : saveLetterhead(nullptr, ledger, step);
        if (co_await std::move(pressing))
            co_return;
        // The sheet took no press (a removal's button is gone once the
        // signature is read gone): the walk's own settle sends it through the store.
        Press press = signing ? pressOf(*m_unclearStationery, step, {}, ledger) : footerPress(step, ledger);
        QCoro::Task<void> writing = !signing ? m_state.saveDocumentDefaults(m_context)
                                    : m_unclearStationery == Kind::signatureUp
                                        ? m_state.uploadSignature(m_context, kWalkSignaturePng)
                                        : m_state.removeSignature(m_context);
        co_await std::move(writing);
        land(std::move(press), ledger);
    }

    // Every press landed since: what it showed against what the stand-in holds.
    void check(const WalkLedger &ledger, int step, WalkChecks &checks)
    {
        // A press held past its step: what the screen says once it ends may
        // be a later run's (a render after an amendment, a press refused by
        // the gate), so it is judged by the once rule alone.
        std::erase_if(m_pending, [this](const Press &press) { return !busy(press.kind); });
        for (Press &press : m_landed)
            judge(press, ledger, checks);
        m_landed.clear();
        const qsizetype mails = m_documents->acceptedSends.size() - m_mailsBefore;
        checks.expect(WalkRule::once, mails <= m_mailsAllowed,
                      QStringLiteral("%1 letters mailed for %2 sends pressed (retries of an unclear send mail nothing new)")
                          .arg(mails)
                          .arg(m_mailsAllowed));
        (void)step;
    }

private:
    static QCoro::Task<void> pressed(QCoro::Task<bool> pressing) { co_await std::move(pressing); }

    // Whether the walk has gone on past `step` (a move still waiting then presses nothing).
    bool stepEnded(int step) const { return m_stepNow && m_stepNow() != step; }

    // Until the stationery write pressed ends (or an answer is held at the
    // stand-in); with `r`, the sheet now and then left while it is out.
    QCoro::Task<bool> untilSent(WalkRandom *r)
    {
        if (r && r->chance(30) && m_state.stationery().saving)
            m_letterhead.leaveMidSend(*r, *m_page.window());
        QCoro::Task<bool> waiting = untilIdle([this] { return m_state.stationery().saving; });
        const bool alive = co_await std::move(waiting);
        co_return alive;
    }

    struct Press
    {
        Kind kind = Kind::send;
        int step = 0;
        QUuid letter;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        QString typed;
        // The footer typed differed from the one the console held as saved
        // when pressed: only then is there typed input to keep.
        bool unsaved = false;
        bool retry = false;
        qsizetype mails = 0;
        // The letter's delivery as the console showed it when pressed.
        std::optional<QString> deliveredBefore;
    };

    static Press pressOf(Kind kind, int step, QUuid letter, const WalkLedger &ledger)
    {
        Press press;
        press.kind = kind;
        press.step = step;
        press.letter = letter;
        press.ledgerFrom = ledger.answered.size();
        return press;
    }

    // A letterhead press of the footer as typed now.
    Press footerPress(int step, const WalkLedger &ledger) const
    {
        Press press = pressOf(Kind::letterhead, step, {}, ledger);
        press.typed = m_state.stationery().footerDraft;
        press.unsaved = press.typed.trimmed()
                        != m_state.stationery().stationery.letterheadFooter.value_or(QString()).trimmed();
        return press;
    }

    const std::optional<QString> &errorOf(Kind kind) const
    {
        switch (kind) {
        case Kind::send: return m_state.delivery().sendError;
        case Kind::activate: return m_state.delivery().activateError;
        case Kind::render: return m_state.composer().pdfError;
        default: return m_state.stationery().error;
        }
    }

    static ShownOutcome shownOf(const std::optional<QString> &error)
    {
        if (error && *error == QLatin1String(PublishingState::kSendUnclearText))
            return ShownOutcome::unclear(*error);
        return shownFromErrorText(error);
    }

    // The press starts its run at once; it ends, or waits on a held answer.
    // Answers whether the desk is still there (a walk may end with a press out).
    QCoro::Task<bool> untilEnded(Kind kind)
    {
        QCoro::Task<bool> waiting = untilIdle([this, kind] { return busy(kind); });
        const bool alive = co_await std::move(waiting);
        co_return alive;
    }

    void land(Press press, const WalkLedger &ledger)
    {
        if (busy(press.kind)) {
            m_pending.push_back(std::move(press));
            return;
        }
        press.ledgerTo = ledger.answered.size();
        // The detail speaks for the letter it shows: one the operator left meanwhile says nothing;
        // nor does a press that ends in a later step (what shows then may be a later run's).
        const bool sameStep = !m_stepNow || m_stepNow() == press.step;
        const bool stillShown = sameStep && (press.letter.isNull() || m_state.selectedCredentialId == press.letter);
        press.shown = stillShown ? shownOf(errorOf(press.kind)) : ShownOutcome();
        // "Saved. … could not be read back" is the save's own word, when this press's footer went.
        if (sameStep && press.kind == Kind::letterhead
            && m_state.stationery().notice == QLatin1String(PublishingState::kDefaultsSavedUnreadText)) {
            for (std::size_t i = press.ledgerFrom; i < press.ledgerTo; ++i) {
                const WalkLedger::Answered &a = ledger.answered.at(i);
                if (a.path == kLetterheadPath && a.status >= 200 && a.status < 300
                    && a.body.value("p_footer").toString() == press.typed)
                    press.shown = ShownOutcome::success();
            }
        }
        if (press.kind == Kind::send) {
            m_unclearSend = press.shown.kind == ShownOutcome::Kind::unclear ? std::optional<QUuid>(press.letter)
                                                                            : std::nullopt;
            m_unclearSendDelivered = press.deliveredBefore;
        }
        // The stationery writes share one error line: which of them it speaks for.
        if (sameStep && press.kind != Kind::send && press.kind != Kind::activate && press.kind != Kind::render)
            m_unclearStationery = press.shown.kind == ShownOutcome::Kind::unclear ? std::optional<Kind>(press.kind)
                                                                                  : std::nullopt;
        m_landed.push_back(std::move(press));
    }

    const QJsonObject *letterRow(const QUuid &id) const
    {
        for (const QJsonObject &row : m_documents->letters) {
            if (row.value("id").toString().toLower() == uuidText(id).toLower())
                return &row;
        }
        return nullptr;
    }

    bool holds(const Press &press) const
    {
        const QJsonObject *row = press.letter.isNull() ? nullptr : letterRow(press.letter);
        const QJsonObject &stationery = m_documents->stationery;
        switch (press.kind) {
        case Kind::send: return row && row->value("delivered_at").isString();
        case Kind::activate: return row && row->value("held_in_orvo_id").toBool();
        case Kind::render: return row && row->value("pdf_path").isString();
        case Kind::letterhead:
            return m_footerChangedAt >= press.step
                || walkHoldsText(stationery.value("verify_letterhead_footer"), press.typed);
        case Kind::signatureUp: return stationery.value("verify_signature_path").isString();
        case Kind::signatureOff: return stationery.value("verify_signature_path").isNull()
                                        || stationery.value("verify_signature_path").isUndefined();
        }
        return false;
    }

    void judge(const Press &press, const WalkLedger &ledger, WalkChecks &checks)
    {
        const QString what = kindName(press.kind) + QStringLiteral(" of step %1").arg(press.step);
        bool applied = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger.answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger.answered.at(i);
            if (a.status < 200 || a.status >= 300 || !a.path.startsWith(pathOf(press.kind)))
                continue;
            // Each write is told by what it sent: an earlier press's answer landing now is not this one's.
            if (press.kind == Kind::letterhead) {
                applied = applied || a.body.value("p_footer").toString() == press.typed;
                continue;
            }
            if (press.kind == Kind::signatureUp || press.kind == Kind::signatureOff) {
                applied = applied || a.body.value("p_path").isString() == (press.kind == Kind::signatureUp);
                continue;
            }
            const QString letter = a.body.value(press.kind == Kind::send ? "credential_id"
                                                : press.kind == Kind::render ? "credentialId"
                                                                             : "p_credential_id")
                                       .toString();
            applied = applied || letter.toLower() == uuidText(press.letter).toLower();
        }
        if (press.shown.kind == ShownOutcome::Kind::success)
            checks.expect(WalkRule::shownIsTrue, holds(press), what + QStringLiteral(" shown done, and the stand-in does not hold it"));
        else if (press.shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, !applied,
                          what + QStringLiteral(" made, and shown failure: ") + press.shown.text);
        // A footer the console already held as saved follows the server's
        // newer one (a colleague's) once read: no typed input of this press.
        if (press.kind == Kind::letterhead && press.unsaved && press.shown.kind != ShownOutcome::Kind::success
            && press.shown.kind != ShownOutcome::Kind::nothing)
            checks.expect(WalkRule::inputKept, m_state.stationery().footerDraft == press.typed,
                          what + QStringLiteral(" not shown saved, and the footer typed is gone"));
    }

    PublishingState &m_state;
    LetterWalkShell &m_shell;
    LetterWalkPage &m_page;
    std::shared_ptr<localbackend::DocumentsStandIn> m_documents;
    StandIn &m_standIn;
    TenantContext m_context;
    std::vector<Press> m_landed;
    std::vector<Press> m_pending;
    std::optional<QUuid> m_unclearSend;
    std::optional<QString> m_unclearSendDelivered;
    std::optional<Kind> m_unclearStationery;
    qsizetype m_mailsBefore = 0;
    qsizetype m_mailsAllowed = 0;
    int m_footerChangedAt = -1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<int()> m_stepNow;
    // Its sheet is deleted before the page holding it (the store's, declared first).
    LetterWalkLetterhead m_letterhead;
};

} // namespace orvo::test::letter_walk
