#pragma once

// How the seeded walk performs a step it drew or replays (SeededWalk.h is
// the one include): the step's kind run (the operator's action, the
// colleague's, a network fault, a session or keychain move, a sheet closed
// mid-read), what it sent and answered printed when asked, the census told
// of the moves it was, and every rule judged after it; rule 7 held across
// the step where it must be, and across one of the shell's covers.

#include "support/SeededWalkEnds.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <iostream>
#include <optional>
#include <utility>

namespace orvo::test {

class SeededWalkSteps : protected SeededWalkEnds
{
protected:
    using SeededWalkEnds::SeededWalkEnds;

    // Whether this walk draws its steps (not a replay): the census counts them.
    bool m_drawn = false;
    std::optional<WalkSteadySnapshot> m_beforeCover;

    void perform(int index, const QString &step, WalkRandom &random)
    {
        const std::size_t answeredBefore = m_ledger.answered.size();
        const qsizetype loggedBefore = m_context.standIn.requests().size();
        if (walkVerbose())
            std::cout << "  starting " << index << ": " << step.toStdString() << std::endl;
        performStep(index, step, random);
        if (walkVerbose())
            printStep(QStringLiteral("[%1] %2").arg(index).arg(step), answeredBefore, loggedBefore);
        noteUnnamedReads(loggedBefore);
        if (m_drawn) {
            for (const QString &move : censusMovesOf(step))
                censusWalkMove(m_store.name(), move);
        }
    }

    void printStep(const QString &title, std::size_t answeredBefore, qsizetype loggedBefore) const
    {
        std::cout << "  " << title.toStdString() << '\n';
        const QList<localbackend::HttpRequest> log = m_context.standIn.requests();
        for (qsizetype i = loggedBefore; i < log.size(); ++i)
            std::cout << "      sent " << log.at(i).method.toStdString() << ' ' << log.at(i).path.toStdString() << '\n';
        for (std::size_t i = answeredBefore; i < m_ledger.answered.size(); ++i) {
            const WalkLedger::Answered &a = m_ledger.answered.at(i);
            std::cout << "      answered " << a.status << ' ' << a.path.toStdString() << ' '
                      << QJsonDocument(a.body).toJson(QJsonDocument::Compact).left(walkVerbose() ? 4000 : 300).toStdString() << '\n';
        }
        // A step that dies next leaves these lines for the runner to read.
        std::cout << std::flush;
    }

    // Whether what the operator is in must survive the step (rule 7): a
    // refresh, a colleague's change, a recovery, a late answer; and whether
    // the step may land the answer of the operator's own write.
    std::pair<bool, bool> steadyAcross(const QString &kind, const QString &what) const
    {
        if (kind == QLatin1String("op")) {
            const WalkAction *action = named(m_actions, what);
            return {action && walkActionRefreshes(*action), false};
        }
        if (kind == QLatin1String("colleague"))
            return {true, false};
        if (kind == QLatin1String("session") && (what == QLatin1String("back") || what == QLatin1String("blip")))
            return {true, true};
        if (kind == QLatin1String("net") && what == QLatin1String("release"))
            return {true, true};
        return {false, false};
    }

    void performStep(int index, const QString &step, WalkRandom &random)
    {
        m_step = index;
        m_result.trace.steps.append(step);
        const qsizetype colon = step.indexOf(u':');
        const QString kind = step.left(colon);
        const QString what = step.mid(colon + 1);
        const auto [steady, ownAnswers] = steadyAcross(kind, what);
        const WalkSteadySnapshot before = steady ? steadySnapshot() : WalkSteadySnapshot();
        noteBeforeACover(kind, what);
        if (kind == QLatin1String("op") || kind == QLatin1String("colleague") || kind == QLatin1String("changed")) {
            const std::vector<WalkAction> &list = kind == QLatin1String("op")          ? m_actions
                                                  : kind == QLatin1String("colleague") ? m_colleague
                                                                                       : m_changed;
            if (const WalkAction *action = named(list, what)) {
                if (kind == QLatin1String("colleague"))
                    m_ledger.colleague.push_back({index, what});
                runAction(step, action->run(random));
            }
        } else if (kind == QLatin1String("net")) {
            network(what, random);
        } else if (kind == QLatin1String("lost")) {
            // The colleague's change inside the operator's lost answer.
            const QStringList parts = what.split(u'@');
            network(parts.value(1) + u'@' + parts.value(2), random, parts.value(0));
        } else if (kind == QLatin1String("closing")) {
            closeMidRead(what, random);
        } else if (kind == QLatin1String("inside") || kind == QLatin1String("held")) {
            const qsizetype at = what.indexOf(u'@');
            armInside(what.left(at), what.mid(at + 1), random, kind == QLatin1String("held"));
        } else if (kind == QLatin1String("stale")) {
            staleRead(what, random);
        } else if (kind == QLatin1String("unclear")) {
            const QStringList parts = what.split(u'@');
            network(parts.value(1) + u'@' + parts.value(2), random);
            if (const WalkAction *action = named(m_actions, parts.value(0)); action && (!action->available || action->available()))
                runAction(step, action->run(random));
        } else if (kind == QLatin1String("session")) {
            m_draftUnderCover = false;
            session(what, random);
            if (m_draftUnderCover)
                m_beforeCover.reset();
        } else if (kind == QLatin1String("keychain")) {
            keychain(what, random);
        }
        if (steady)
            expectSteady(before, step, ownAnswers);
        else
            noteScrollPlaces();
        expectSteadyAcrossTheCover();
        if (!m_signedOut) {
            check(false);
            judgeShownEnds();
        }
        if (!m_result.ok() && m_result.failedStep < 0)
            m_result.failedStep = index;
    }

    // Rule 7 across one of the shell's covers (the sign-in screen, the
    // storage panel): what the operator was in as it came up is what they
    // find once it goes, their own answers landed meanwhile. A change of
    // theirs the walk made under it (none a cover lets through: a store's
    // own action) leaves the two unjudged.
    void noteBeforeACover(const QString &kind, const QString &what)
    {
        if (m_beforeCover) {
            if (kind == QLatin1String("op") || kind == QLatin1String("changed") || kind == QLatin1String("unclear")
                || kind == QLatin1String("stale") || kind == QLatin1String("closing")) {
                const WalkAction *action = named(m_actions, what);
                if (!action || !walkActionRefreshes(*action))
                    m_beforeCover.reset();
            }
            return;
        }
        const bool covers = kind == QLatin1String("session")
            && (what == QLatin1String("signInRequired") || what == QLatin1String("ended") || what == QLatin1String("storage"));
        if (covers && screenInReach())
            m_beforeCover = steadySnapshot();
    }

    void expectSteadyAcrossTheCover()
    {
        if (!m_beforeCover || m_signedOut || !m_store.screen() || !screenInReach())
            return;
        const WalkSteadySnapshot before = *m_beforeCover;
        m_beforeCover.reset();
        expectSteady(before, QStringLiteral("the way back from under the shell's cover"), true);
        if (m_drawn)
            censusWalkMove(m_store.name(), QStringLiteral("cover"));
    }

    // A sheet taken away while its read is out: the read's answer held at
    // the stand-in, what reads opened, then closed (or left, or signed out
    // of), then the answer lets go onto what is left.
    void closeMidRead(const QString &what, WalkRandom &random)
    {
        const QStringList parts = what.split(u'@');
        const WalkAction *opener = named(m_actions, parts.value(0));
        const WalkRequest *read = nullptr;
        for (const WalkRequest &r : m_requests) {
            if (r.name == parts.value(1))
                read = &r;
        }
        const QString close = parts.value(2);
        if (!opener || !read || (opener->available && !opener->available()))
            return;
        replaceArmed(*read);
        Armed armed{WriteFault::serverErrorNotApplied, *read};
        armed.delays = true;
        armed.id = m_context.standIn.addFault(read->match, localbackend::Fault::holdAnswer());
        m_armed.push_back(armed);
        runAction(QStringLiteral("closing:") + opener->name, opener->run(random));
        if (close == QLatin1String("session:signOut")) {
            session(QStringLiteral("signOut"), random);
        } else {
            refresh();
            if (const WalkAction *closing = named(m_actions, close); closing && (!closing->available || closing->available()))
                runAction(QStringLiteral("closing:") + close, closing->run(random));
        }
        // The console back in its event loop deletes what the close took
        // down; then the answer lands on what is left, and what it starts ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        releaseHeld();
        if (!m_signedOut)
            landReplies();
    }
};

} // namespace orvo::test
