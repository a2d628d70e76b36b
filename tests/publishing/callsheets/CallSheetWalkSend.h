// The call-sheet walk's send (see CallSheetWalkTest.cpp): the send sheet
// opened from a live sheet's detail on the Documents page (the sheet picked
// in its list), shown over the page, an audience chosen and its [ SEND ] pressed as
// the operator does, closed once it says it went; what it showed against
// the mails the stand-in accepted.
#pragma once

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "design/controls/DeskButtonChrome.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/callsheets/views/CallSheetSendSheet.h"

#include <QRadioButton>

#include <memory>

namespace orvo::test::callsheet_walk {

inline const QString kSheetSendPath = QStringLiteral("/functions/v1/orvo-send-call-sheet");

class CallSheetWalkSend
{
public:
    CallSheetWalkSend(CallSheetState &state, std::shared_ptr<localbackend::DocumentsStandIn> documents,
                      StandIn &standIn, TenantContext context)
        : m_state(state)
        , m_documents(std::move(documents))
        , m_standIn(standIn)
        , m_context(std::move(context))
    {
    }
    ~CallSheetWalkSend() { *m_alive = false; }
    CallSheetWalkSend(const CallSheetWalkSend &) = delete;
    CallSheetWalkSend &operator=(const CallSheetWalkSend &) = delete;

    // `stepNow` is the walk's step: a press ending in a later one is judged
    // by the once rule alone. `detailOf` picks a sheet on the page and gives
    // its detail (null when it cannot); `showOver` shows a sheet over the page.
    void open(std::function<int()> stepNow, std::function<QCoro::Task<CallSheetDetailView *>(QUuid)> detailOf,
              std::function<void(QWidget &)> showOver)
    {
        m_mailsBefore = sheetMails();
        m_stepNow = std::move(stepNow);
        m_detailOf = std::move(detailOf);
        m_showOver = std::move(showOver);
    }

    static WalkRequest request()
    {
        return {QStringLiteral("send"), localbackend::RequestMatch::prefix(kSheetSendPath), true,
                QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})")};
    }

    bool available() const { return !m_state.sending && sendable().has_value(); }

    // A live sheet the operator may send, the selected one first.
    std::optional<CallSheetRead> sendable() const
    {
        std::optional<CallSheetRead> found;
        for (const CallSheetRead &sheet : m_state.sheets) {
            if (sheet.status != QLatin1String("active") || sheet.isCancelled())
                continue;
            if (!found || (m_state.selectedCallSheetId && sheet.id == *m_state.selectedCallSheetId))
                found = sheet;
        }
        return found;
    }

    // The send sheet over a live sheet (still open after a failure: pressed
    // again), "Everyone with an email" or the audience it opened with, and its
    // button pressed; the press ends, or waits on a held answer.
    QCoro::Task<void> press(WalkRandom &r, const WalkLedger &ledger, int step)
    {
        if (m_state.sending)
            co_return;
        const bool again = m_sheet && m_state.showSend;
        if (!again) {
            const std::optional<CallSheetRead> sheet = sendable();
            if (!sheet)
                co_return;
            // The sheet's detail, its main button ("[ SEND ]") opens the send sheet.
            const QUuid id = sheet->id;
            QCoro::Task<CallSheetDetailView *> showing = m_detailOf(id);
            CallSheetDetailView *detail = co_await std::move(showing);
            if (!detail || (m_stepNow && m_stepNow() != step) || !walkPress(detail->mainButton()) || !m_state.showSend)
                co_return;
            m_sheetId = id;
            m_sheet = std::make_unique<CallSheetSendSheet>(CallSheetSendSheet::Kind::send, m_state, m_context,
                                                           m_state.appState());
            m_showOver(*m_sheet);
            if (r.chance(50))
                walkPress(m_sheet->audienceChoice(2));
        }
        DeskButtonChrome *confirm = m_sheet->confirmButton();
        if (!confirm || !confirm->isEnabled() || !confirm->isVisible())
            co_return;
        Press pressed;
        pressed.step = step;
        pressed.sheet = m_sheetId;
        pressed.ledgerFrom = ledger.answered.size();
        // A press after an unclear send of the same sheet retries it: it mails nothing new.
        pressed.retry = m_unclearOn == m_sheetId;
        if (!pressed.retry)
            ++m_mailsAllowed;
        walkPress(confirm);
        const std::shared_ptr<bool> alive = m_alive;
        while (*alive && m_state.sending && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        if (!*alive || m_state.sending || (m_stepNow && m_stepNow() != step))
            co_return; // held past its step: the once rule judges it
        pressed.ledgerTo = ledger.answered.size();
        pressed.shown = !m_state.showSend ? ShownOutcome::success() : shownFromErrorText(m_state.sendError);
        m_unclearOn = pressed.shown.kind == ShownOutcome::Kind::unclear ? std::optional<QUuid>(m_sheetId) : std::nullopt;
        if (!m_state.showSend)
            m_sheet.reset();
        m_landed.push_back(pressed);
    }

    // The operator's way back: an unclear send pressed again.
    QCoro::Task<void> settle(WalkRandom &r, const WalkLedger &ledger, int step)
    {
        if (m_sheet && m_state.showSend && m_state.sendError
            && shownFromErrorText(m_state.sendError).kind == ShownOutcome::Kind::unclear) {
            QCoro::Task<void> pressing = press(r, ledger, step);
            co_await std::move(pressing);
        }
    }

    bool busy() const { return m_state.sending; }

    // Whether the walk's send sheet is up over the page.
    bool shown() const { return m_sheet && m_state.showSend; }
    // Its own way out, as the operator leaves it; answers whether it was pressed.
    bool leave()
    {
        if (!shown() || m_state.sending)
            return false;
        const bool pressed = walkPress(m_sheet->dismissButton());
        if (!m_state.showSend)
            m_sheet.reset();
        return pressed;
    }

    void check(const WalkLedger &ledger, WalkChecks &checks)
    {
        for (const Press &pressed : m_landed) {
            const QString what = QStringLiteral("sheet send of step %1").arg(pressed.step);
            bool mailed = false;
            for (std::size_t i = pressed.ledgerFrom; i < pressed.ledgerTo && i < ledger.answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger.answered.at(i);
                mailed = mailed
                    || (a.status >= 200 && a.status < 300 && a.path.startsWith(kSheetSendPath)
                        && a.body.value("call_sheet_id").toString().toLower() == uuidText(pressed.sheet).toLower());
            }
            if (pressed.shown.kind == ShownOutcome::Kind::success)
                checks.expect(WalkRule::shownIsTrue, sheetMails() > m_mailsBefore,
                              what + QStringLiteral(" shown sent, and the stand-in accepted no mail"));
            else if (pressed.shown.kind == ShownOutcome::Kind::failure)
                checks.expect(WalkRule::shownIsTrue, !mailed, what + QStringLiteral(" mailed, and shown failure: ") + pressed.shown.text);
        }
        m_landed.clear();
        const qsizetype mails = sheetMails() - m_mailsBefore;
        checks.expect(WalkRule::once, mails <= m_mailsAllowed,
                      QStringLiteral("%1 sheet mails accepted for %2 sends pressed (a retry of an unclear send mails nothing new)")
                          .arg(mails)
                          .arg(m_mailsAllowed));
    }

    std::optional<QString> unclearLeft() const
    {
        if (m_state.showSend && shownFromErrorText(m_state.sendError).kind == ShownOutcome::Kind::unclear)
            return m_state.sendError;
        return std::nullopt;
    }

private:
    struct Press
    {
        int step = 0;
        QUuid sheet;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        bool retry = false;
    };

    qsizetype sheetMails() const
    {
        qsizetype count = 0;
        for (auto it = m_documents->acceptedSends.cbegin(); it != m_documents->acceptedSends.cend(); ++it)
            count += it.key().startsWith(QLatin1String("sheet:"));
        return count;
    }

    CallSheetState &m_state;
    std::shared_ptr<localbackend::DocumentsStandIn> m_documents;
    StandIn &m_standIn;
    TenantContext m_context;
    std::unique_ptr<CallSheetSendSheet> m_sheet;
    QUuid m_sheetId;
    std::optional<QUuid> m_unclearOn;
    std::vector<Press> m_landed;
    qsizetype m_mailsBefore = 0;
    qsizetype m_mailsAllowed = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<int()> m_stepNow;
    std::function<QCoro::Task<CallSheetDetailView *>(QUuid)> m_detailOf;
    std::function<void(QWidget &)> m_showOver;
};

} // namespace orvo::test::callsheet_walk
