#pragma once

// The seeded walk's rules 8 to 10, on what the screen says of the changes'
// ends after every step and before the settle (SeededWalk.h is the one
// include): a change shown done is never offered back as unfinished; a
// summary with failures says why and what is left; a refusal shows the
// service's reason where it gave one.

#include "support/SeededWalkDraw.h"
#include "support/SeededWalkShown.h"

#include <QNetworkReply>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>

namespace orvo::test {

class SeededWalkEnds : protected SeededWalkDraw
{
protected:
    using SeededWalkDraw::SeededWalkDraw;

    // Whether the fault lost or replaced a write's answer (not a late or
    // slow one, whose answer comes whole).
    // A failed read after a receipt (its refresh) is lost too: the screen
    // may ask for a check of what it could not read again.
    static bool losesTheAnswer(const Met &met) { return !met.delays; }

    bool isRefusal(const Met &met) const
    {
        return met.write && !met.delays
            && (met.fault == WriteFault::refusedWithCode || met.fault == WriteFault::saysNo
                || met.fault == WriteFault::errorWithoutSuccess);
    }

    // Rules 8, 9 and 10 on the screen as the operator sees it now (none
    // while a cover of the shell is over it: judged once it goes).
    void judgeShownEnds()
    {
        awaitRefusalAnswers();
        QWidget *screen = screenInReach();
        if (!screen) {
            m_refusalsJudged = m_met.size();
            return;
        }
        const QStringList texts = walkReadTexts(*screen);
        WalkChecks checks;
        judgeDoneStaysDone(*screen, texts, checks);
        judgeSummaries(*screen, texts, checks);
        judgeRefusals(*screen, checks);
        judgeGateOpen(*screen, checks);
        report(checks);
    }

    // Rule 8: an offer back that the step brought up, while every store
    // write answered since the screen last offered nothing reached the
    // console whole.
    void judgeDoneStaysDone(const QWidget &screen, const QStringList &texts, WalkChecks &checks)
    {
        const auto offersOn = [&](const QStringList &read) {
            QStringList offers;
            for (const QString &offer : walkOffersBack(read, m_store.offersBackTexts())) {
                // A notice about typed input (kept, or not protected) offers no change back.
                if (!offer.contains(QLatin1String("protected")) && !offer.contains(QLatin1String("preserved"))
                    && !offer.contains(QLatin1String("remains available")))
                    offers.append(offer);
            }
            return offers;
        };
        const auto freshAmong = [&](const QStringList &offers) {
            QStringList fresh;
            for (const QString &offer : offers) {
                if (!m_offersShown.contains(offer))
                    fresh.append(offer);
            }
            return fresh;
        };
        QStringList offers = offersOn(texts);
        QStringList fresh = freshAmong(offers);
        const bool lostSince = std::any_of(m_met.cbegin() + std::ptrdiff_t(m_offersWindowMet), m_met.cend(),
                                           [](const Met &met) { return losesTheAnswer(met); });
        QString done;
        for (std::size_t i = m_offersJudged; i < m_ledger.answered.size(); ++i) {
            const WalkLedger::Answered &a = m_ledger.answered.at(i);
            const bool clean = a.status >= 200 && a.status < 300
                && std::none_of(m_met.cbegin(), m_met.cend(), [&](const Met &met) { return met.id == a.id && !met.delays; })
                && !m_store.lostByItsOwnMove(a.id);
            if (clean && isStoreWritePath(a.path))
                done = a.path;
        }
        if (!fresh.isEmpty() && !done.isEmpty() && !lostSince) {
            // The stand-in's answer may still be on its way to the console
            // (a step that ends as its write is answered, a loaded machine):
            // until it lands the screen rightly shows the change under way.
            // One the stand-in holds on purpose is another request's.
            const auto out = [&] {
                QStringList running = ownRepliesRunning();
                for (const localbackend::HttpRequest &held : m_context.standIn.suspendedRequests())
                    running.removeOne(held.path);
                return running.contains(done);
            };
            waitUntil([&] { return !out(); }, m_context.requestsEnd);
            QCoreApplication::processEvents();
            offers = offersOn(walkReadTexts(screen));
            fresh = freshAmong(offers);
        }
        if (!fresh.isEmpty() && !done.isEmpty() && !lostSince)
            checks.fail(WalkRule::doneStaysDone,
                        QStringLiteral("%1 was answered and its answer reached the console, yet the screen offers a "
                                       "change back: \"%2\"")
                            .arg(done, fresh.join(QStringLiteral("\", \""))));
        m_offersJudged = m_ledger.answered.size();
        m_offersShown = offers;
        if (offers.isEmpty())
            m_offersWindowMet = m_met.size();
    }

    bool isStoreWritePath(const QString &path) const
    {
        return std::any_of(m_requests.cbegin(), m_requests.cend(), [&](const WalkRequest &r) {
            return r.write && (r.match.isPrefix ? localbackend::pathHasPrefix(path, r.match.path) : r.match.path == path);
        });
    }

    // Rule 9.
    void judgeSummaries(const QWidget &screen, const QStringList &texts, WalkChecks &checks)
    {
        const QStringList summaries = walkFailureSummaries(texts);
        if (summaries.isEmpty())
            return;
        const QStringList captions = walkEnabledCaptions(screen);
        for (const QString &summary : summaries) {
            if (m_summariesJudged.contains(summary))
                continue;
            m_summariesJudged.insert(summary);
            checks.expect(WalkRule::summarySaysWhy, walkSummarySaysWhy(summary),
                          QStringLiteral("the summary \"%1\" counts failures without saying why they failed").arg(summary));
            checks.expect(WalkRule::summarySaysWhy, walkSummarySaysWhatIsLeft(summary, captions),
                          QStringLiteral("the summary \"%1\" counts failures without saying what is left to do").arg(summary));
        }
    }

    // A refusal the stand-in gave is judged once its answer has reached the
    // console: the step that sent it may end while the answer is on its way
    // (a press that returned at once, a write that waited on an earlier
    // read), and the screen cannot say a reason it has not heard yet.
    void awaitRefusalAnswers()
    {
        if (!m_inFlight.empty() || writesBlocked())
            return;
        QStringList paths;
        const QList<localbackend::HttpRequest> log = m_context.standIn.requests();
        for (std::size_t i = m_refusalsJudged; i < m_met.size(); ++i) {
            const Met &met = m_met.at(i);
            if (!isRefusal(met))
                continue;
            for (const localbackend::HttpRequest &request : log) {
                if (request.id == met.id)
                    paths.append(request.path);
            }
        }
        if (paths.isEmpty())
            return;
        const auto out = [&] {
            QStringList running = ownRepliesRunning();
            // One the stand-in holds on purpose is another request's.
            for (const localbackend::HttpRequest &held : m_context.standIn.suspendedRequests())
                running.removeOne(held.path);
            return std::any_of(paths.cbegin(), paths.cend(), [&](const QString &path) { return running.contains(path); });
        };
        waitUntil([&] { return !out(); }, m_context.requestsEnd);
        QCoreApplication::processEvents();
    }

    // Rule 10: each refusal a store write met since the last look, its
    // answer in, the operator's step over: the screen says its reason, on
    // the window it was pressed from while that is up (the operator's eyes
    // are there, not on the page under it), else on the one on top now.
    void judgeRefusals(const QWidget &screen, WalkChecks &checks)
    {
        // A step still waiting, or a session that blocks writes now (its
        // words take the screen), leaves the refusals unjudged.
        if (!m_inFlight.empty() || writesBlocked()) {
            m_refusalsJudged = m_met.size();
            return;
        }
        for (std::size_t i = m_refusalsJudged; i < m_met.size(); ++i) {
            const Met &met = m_met.at(i);
            if (!isRefusal(met))
                continue;
            std::optional<QString> message;
            QString code;
            if (met.fault == WriteFault::refusedWithCode) {
                code = QStringLiteral("22023");
                message = QStringLiteral("Refused for the walk.");
            } else if (met.fault == WriteFault::errorWithoutSuccess) {
                // An error object's own words are server text the console
                // does not show (the fault matrix holds it to that); only a
                // known code would have a sentence.
                code = QStringLiteral("refused");
            } else {
                for (const WalkRequest &r : m_requests) {
                    if (r.name == met.request && r.saysNoBody)
                        message = walkRefusalMessage(*r.saysNoBody);
                }
                // A "no" that gives no reason has none to show; one that
                // gives a code ("NOT_AUTHORIZED") has that code's sentence.
                if (!message)
                    continue;
                if (walkIsACode(*message)) {
                    code = *message;
                    message.reset();
                }
            }
            const QStringList reasons = walkRefusalReasons(message, code, m_store.refusalTexts());
            // A code no table names: the console's own words are all it has.
            if (reasons.isEmpty())
                continue;
            const QWidget *on = met.pressedOn && met.pressedOn->isVisible() ? met.pressedOn.data() : walkOperatorsWindow(screen);
            const QStringList texts = walkReadTextsOn(*on);
            if (walkShowsAReason(texts, reasons))
                continue;
            // Where the operator is not looking, it may still be shown.
            const bool elsewhere = walkShowsAReason(walkReadTexts(screen), reasons);
            // A question the operator's own later press put up (the request
            // left as it opened): its answer leads back to the reason under it.
            if (elsewhere && on->inherits("orvo::OrvoConfirmationSheet"))
                continue;
            checks.fail(WalkRule::refusalSaysWhy,
                        QStringLiteral("%1 was refused (%2) and the screen shows none of its reasons (\"%3\"); it "
                                       "says \"%4\" on %5 %6%7")
                            .arg(met.request, QLatin1String(writeFaultName(met.fault)),
                                 reasons.join(QStringLiteral("\", \"")), walkFailureWords(texts).join(QStringLiteral("\", \"")),
                                 QLatin1String(on->metaObject()->className()), on->objectName(),
                                 elsewhere ? QStringLiteral(", the window it was pressed from (a reason is shown behind it)")
                                           : QString()));
        }
        m_refusalsJudged = m_met.size();
    }

    // Rule 6 while nothing blocks writes: the session live, the workspace
    // writable, every module right granted (the walk withdraws none), no
    // control is off saying the gate's or a right's sentence. A control off
    // for its own reason (an empty field, nothing chosen, a send under way)
    // says another.
    void judgeGateOpen(const QWidget &screen, WalkChecks &checks)
    {
        // A console session that still counts itself paused is rule 6's
        // to judge once it says so; this one judges the areas' own gates,
        // on a workspace open to a signed-in operator.
        if (writesBlocked() || m_signedOut || !m_context.app.hasSignedInSession() || !m_context.app.phase().isReady()
            || workspaceWriteRefusal(&m_context.app) == WorkspaceWriteRefusal::sessionPaused)
            return;
        const QStringList notWrites = m_store.notWriteControls();
        const QPointer<const QWidget> window = screen.window();
        const auto offByTheGate = [&] {
            QStringList found;
            if (!window)
                return found;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (const QAbstractButton *button : read_only_detail::shownButtons(*window)) {
                const QString caption = writeControlCaption(*button);
                // A notice drawn as a button says the sentence as its caption.
                if (button->isEnabled() || notWrites.contains(button->objectName()) || notWrites.contains(caption)
                    || !gateOrRightSentence(caption).isEmpty())
                    continue;
                const QString said = gateOrRightSentence(shownToolTip(*button) + u'\n' + button->accessibleDescription());
                if (!said.isEmpty())
                    found.append(QStringLiteral("the screen's \"%1\" (%2) is off saying \"%3\" while nothing blocks writes")
                                     .arg(caption, button->objectName(), said));
            }
            return found;
        };
        // The way back reaches the controls on the console's own turns.
        waitUntil([&] { return writesBlocked() || offByTheGate().isEmpty(); }, kWalkFocusReturns);
        if (writesBlocked() || m_signedOut)
            return;
        for (const QString &what : offByTheGate())
            checks.fail(WalkRule::saysWhy, what);
    }

    // ---- the reads the store's screen made that no request of it names

    void noteUnnamedReads(qsizetype loggedBefore)
    {
        const QList<localbackend::HttpRequest> log = m_context.standIn.requests();
        for (qsizetype i = loggedBefore; i < log.size(); ++i) {
            const localbackend::HttpRequest &request = log.at(i);
            if (!write_fault_detail::isReadRequest(request) || request.path.startsWith(QLatin1String("/auth/"))
                || request.webSocketUpgrade)
                continue;
            const bool named = std::any_of(m_requests.cbegin(), m_requests.cend(),
                                           [&](const WalkRequest &r) { return r.match.matches(request); });
            if (!named)
                m_unnamedReads.insert(walkReadPattern(request.method, request.path));
        }
    }

    std::size_t m_offersJudged = 0;
    std::size_t m_offersWindowMet = 0;
    std::size_t m_refusalsJudged = 0;
    QStringList m_offersShown;
    QSet<QString> m_summariesJudged;
    QSet<QString> m_unnamedReads;
};

} // namespace orvo::test
