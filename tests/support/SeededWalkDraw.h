#pragma once

// How the seeded walk draws its steps (SeededWalk.h is the one include):
// from the store and the seed together (walkSeedOf), so each store walks
// its own steps for a seed; a seed of every five ends with the operator
// signing out (a first draft being typed, or overlapping a keychain write
// in flight); and each seed aims at a few of the kit's rarer moves the
// store offers, in turn over consecutive seeds, so CI's seeds draw every
// one of them (the census of moves holds them to it, SeededWalkCensus.h).

#include "support/SeededWalkCensus.h"
#include "support/SeededWalkKnown.h"
#include "support/SeededWalkMoves.h"
#include "appstate/AppState.h"
#include "backend/TovelSessionGate.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

namespace orvo::test {

// How many steps a seed's aim at a rare move lasts before it gives up (the
// move waits for what comes before it: a lost answer for its retry).
inline constexpr int kWalkAimSteps = 12;

class SeededWalkDraw : protected SeededWalkMoves
{
protected:
    using SeededWalkMoves::SeededWalkMoves;

    // What the walk plans for a seed before its first step: where it signs
    // out, and which rare moves it aims at from which step.
    struct Aim
    {
        QString move;
        int from = 0;
        bool done = false;
        // The operator's press that sends the write the aim's step faulted.
        QString then = {};
        // The step that faulted it: the press stays due a window from there,
        // however late in the aim's own window the fault came.
        int armedAt = -1;
    };
    struct Plan
    {
        int signOutAt = -1;
        QString signOut;
        std::vector<Aim> aims;
    };

    // ---- the census

    WalkStoreFacts storeFacts()
    {
        WalkStoreFacts f;
        f.screen = m_store.screen() != nullptr;
        f.keychain = m_context.keychain != nullptr;
        f.colleague = !m_colleague.empty();
        for (const WalkRequest &r : m_requests) {
            (r.write ? f.writes : f.reads) = true;
            f.saysNo = f.saysNo || (r.write && r.saysNoBody.has_value());
            if (!r.write)
                f.readNames.append(r.name);
        }
        for (const WalkAction &a : m_actions)
            (walkActionRefreshes(a) ? f.refreshes : f.changes) = true;
        for (const WalkAction &a : m_colleague)
            f.roles.insert(a.role);
        f.keepsInput = !m_store.keychainServices().isEmpty();
        f.draft = m_store.firstDraft().has_value();
        f.changed = !m_changed.empty();
        f.foreign = m_store.foreignItem().has_value();
        f.unappliedLoss = m_store.drawsUnappliedLoss();
        f.slowAnswers = m_store.drawsSlowAnswers();
        f.newerReads = m_store.drawsNewerReads();
        f.unclearSends = !m_store.unclearSends().empty();
        f.closing = !m_store.closesMidRead().empty();
        return f;
    }

    bool movesLeftOut(const QString &move) const
    {
        const std::vector<WalkMoveLeftOut> out = m_store.movesLeftOut();
        return std::any_of(out.cbegin(), out.cend(), [&](const WalkMoveLeftOut &o) { return o.move == move; });
    }

    // The census's names of the moves a step drawn is.
    QStringList censusMovesOf(const QString &step) const
    {
        const qsizetype colon = step.indexOf(u':');
        const QString kind = step.left(colon);
        const QString what = step.mid(colon + 1);
        const QStringList parts = what.split(u'@');
        const auto request = [this](const QString &name) -> const WalkRequest * {
            for (const WalkRequest &r : m_requests) {
                if (r.name == name)
                    return &r;
            }
            return nullptr;
        };
        QStringList moves;
        if (kind == QLatin1String("op")) {
            moves.append(QStringLiteral("op"));
            const WalkAction *action = named(m_actions, what);
            if (action && walkActionRefreshes(*action))
                moves.append(QStringLiteral("op:refresh"));
        } else if (kind == QLatin1String("colleague")) {
            moves.append(QStringLiteral("colleague"));
            const WalkAction *action = named(m_colleague, what);
            if (action && action->role == WalkColleagueRole::fillsPastCap)
                moves.append(QStringLiteral("pastCap"));
        } else if (kind == QLatin1String("inside")) {
            const WalkRequest *r = request(parts.value(1));
            moves.append(r && r->write ? QStringLiteral("inside:write") : QStringLiteral("inside:read"));
        } else if (kind == QLatin1String("held")) {
            moves.append(QStringLiteral("held"));
        } else if (kind == QLatin1String("lost")) {
            const WalkAction *action = named(m_colleague, parts.value(0));
            if (action && action->role == WalkColleagueRole::makesEqual)
                moves.append(QStringLiteral("lost:equal"));
            else if (action && action->role == WalkColleagueRole::deletes)
                moves.append(QStringLiteral("lost:deletes"));
            else if (action && action->role == WalkColleagueRole::changesChecked)
                moves.append(QStringLiteral("lost:changesChecked"));
            moves.append(QStringLiteral("net:") + parts.value(1));
        } else if (kind == QLatin1String("net")) {
            const QString fault = parts.value(0);
            if (fault == QLatin1String("release")) {
                moves.append(QStringLiteral("net:release"));
            } else if (fault == QLatin1String("LostWhileAnotherChanges")) {
                moves.append(QStringLiteral("net:unappliedLoss"));
            } else {
                moves.append(QStringLiteral("net:") + fault);
                if (fault == QLatin1String("Late") || fault == QLatin1String("SlowAnswer"))
                    moves.append(QStringLiteral("late:") + parts.value(1));
            }
        } else if (kind == QLatin1String("stale")) {
            moves.append(parts.size() > 2 ? QStringLiteral("stale:newer") : QStringLiteral("stale"));
        } else if (kind == QLatin1String("unclear") || kind == QLatin1String("changed") || kind == QLatin1String("closing")) {
            moves.append(kind);
        } else if (kind == QLatin1String("session")) {
            const bool draft = m_store.firstDraft().has_value();
            if (what.startsWith(QLatin1String("signOut"))) {
                moves.append(QStringLiteral("session:signOut"));
                if (draft)
                    moves.append(QStringLiteral("signOut:draft"));
                if (what == QLatin1String("signOut/keychainWrite"))
                    moves.append(QStringLiteral("signOut:keychainWrite"));
            } else {
                moves.append(step);
                if (what == QLatin1String("ended") && draft)
                    moves.append(QStringLiteral("ended:draft"));
            }
        } else if (kind == QLatin1String("keychain")) {
            // Any keychain step is one of the family's, and its own kind.
            moves.append(QStringLiteral("keychain"));
            moves.append(step);
        }
        return moves;
    }

    // ---- the plan

    // The rare moves the store offers, in the census's names, that a seed
    // aims at in turn.
    QStringList aimableMoves()
    {
        const WalkStoreFacts f = storeFacts();
        QStringList moves;
        const auto add = [&](bool offered, const QString &move) {
            if (offered && !movesLeftOut(move))
                moves.append(move);
        };
        add(f.changed, QStringLiteral("changed"));
        add(f.writes && f.roles.count(WalkColleagueRole::makesEqual) > 0, QStringLiteral("lost:equal"));
        add(f.writes && f.roles.count(WalkColleagueRole::deletes) > 0, QStringLiteral("lost:deletes"));
        add(f.writes && f.roles.count(WalkColleagueRole::changesChecked) > 0, QStringLiteral("lost:changesChecked"));
        add(f.roles.count(WalkColleagueRole::fillsPastCap) > 0, QStringLiteral("pastCap"));
        add(f.writes && f.unappliedLoss, QStringLiteral("net:unappliedLoss"));
        add(f.closing, QStringLiteral("closing"));
        add(f.screen, QStringLiteral("session:storage"));
        add(f.screen, QStringLiteral("session:signInRequired"));
        add(f.draft, QStringLiteral("ended:draft"));
        for (const char *move : {"keychain:failsAfterReceipt/read", "keychain:failsAfterReceipt/write",
                                 "keychain:failsAfterReceipt/remove", "keychain:refusing", "keychain:slow"})
            add(f.keychain, QString::fromLatin1(move));
        add(f.keychain && f.keepsInput, QStringLiteral("keychain:unreadable"));
        add(f.keychain && f.foreign, QStringLiteral("keychain:foreign"));
        for (const QString &read : f.readNames)
            add(true, QStringLiteral("late:") + read);
        for (const QString &also : m_store.aimsAlso())
            // A store naming a cover has a screen, though it may show only
            // on some of its pages.
            add(also == QLatin1String("cover") || f.writes, also);
        return moves;
    }

    // Seeds in turn aim at the next moves of the store's list: consecutive
    // seeds (CI's) aim at every one of them. A fifth of the seeds end with a
    // sign-out, in the walk's last third.
    Plan planFor(std::uint64_t seed, std::uint64_t walkSeed, int steps)
    {
        Plan plan;
        WalkRandom random(walkSeed, 0xA11CE5ull);
        if (seed % 5 == 0 && steps > 1) {
            plan.signOutAt = steps - 1 - random.below(std::max(1, steps / 3));
            const bool overlap = (seed / 5) % 2 == 0 && m_context.keychain && m_store.firstDraft()
                && !m_store.keychainServices().isEmpty();
            plan.signOut = overlap ? QStringLiteral("session:signOut/keychainWrite") : QStringLiteral("session:signOut");
        }
        const QStringList aimable = aimableMoves();
        if (aimable.isEmpty())
            return plan;
        const int aimsPerSeed = std::max<int>(2, int((aimable.size() + 19) / 20));
        const std::uint64_t turn = walkSeedOf(m_store.name(), 0) % std::uint64_t(aimable.size());
        const int room = std::max(1, (plan.signOutAt >= 0 ? plan.signOutAt : steps) - 4);
        for (int j = 0; j < aimsPerSeed; ++j) {
            const std::uint64_t index =
                (std::uint64_t(aimsPerSeed) * (seed - 1) + std::uint64_t(j) + turn) % std::uint64_t(aimable.size());
            plan.aims.push_back({aimable.at(qsizetype(index)), random.below(room), false});
        }
        if (walkVerbose()) {
            for (const Aim &aim : plan.aims)
                std::cout << "  aims at " << aim.move.toStdString() << " from step " << aim.from << std::endl;
        }
        return plan;
    }

    // The step an aim draws now: its move when it can be made, else what
    // comes before it (a lost answer, the press that meets it); none: the
    // usual draw.
    std::optional<QString> aimAt(Aim &aim, WalkRandom &random)
    {
        const QString &move = aim.move;
        std::vector<const WalkRequest *> writes;
        for (const WalkRequest &r : m_requests) {
            if (r.write)
                writes.push_back(&r);
        }
        const auto done = [&aim](QString step) -> std::optional<QString> {
            aim.done = true;
            return step;
        };
        const auto blocked = writesBlocked();
        if (move == QLatin1String("changed")) {
            const std::vector<const WalkAction *> open = availableOf(m_changed);
            if (!open.empty())
                return done(QStringLiteral("changed:") + open.at(std::size_t(random.below(int(open.size()))))->name);
            if (blocked)
                return QStringLiteral("session:back");
            // The press whose lost answer the retry follows, its end unclear.
            std::vector<const WalkAction *> first;
            for (const WalkAction &retry : m_changed) {
                const WalkAction *press = retry.losesFirst.isEmpty() ? nullptr : named(m_actions, retry.losesFirst);
                if (press && (!press->available || press->available()))
                    first.push_back(&retry);
            }
            if (!first.empty() && random.chance(60)) {
                const WalkAction &retry = *random.pick(first);
                static const WriteFault unclear[] = {WriteFault::appliedThenCheckFails, WriteFault::lostThenCheckFails};
                return QStringLiteral("unclear:%1@%2@%3")
                    .arg(retry.losesFirst, walk_detail::faultToken(unclear[random.below(2)]), retry.losesRequest);
            }
            if (!writes.empty() && random.chance(40)) {
                static const char *lost[] = {"AppliedThen504", "LostThenCheckFails", "ServerErrorNotApplied",
                                             "AppliedThenDropped", "AppliedThenCheckFails"};
                return QStringLiteral("net:%1@%2").arg(QLatin1String(lost[random.below(5)]),
                                                       writes.at(std::size_t(random.below(int(writes.size()))))->name);
            }
            const auto [refreshes, changes] = refreshesAndChanges();
            if (!changes.empty())
                return QStringLiteral("op:") + changes.at(std::size_t(random.below(int(changes.size()))))->name;
            return std::nullopt;
        }
        if (move.startsWith(QLatin1String("lost:"))) {
            // The press its step's fault waits for, once.
            if (!aim.then.isEmpty()) {
                const WalkAction *press = named(m_actions, aim.then);
                if (blocked)
                    return QStringLiteral("session:back");
                if (press && (!press->available || press->available()))
                    return done(QStringLiteral("op:") + aim.then);
                return std::nullopt;
            }
            const WalkColleagueRole role = move == QLatin1String("lost:equal")    ? WalkColleagueRole::makesEqual
                                           : move == QLatin1String("lost:deletes") ? WalkColleagueRole::deletes
                                                                                    : WalkColleagueRole::changesChecked;
            std::vector<const WalkAction *> colleagues;
            for (const WalkAction *a : availableOf(m_colleague)) {
                if (a->role == role)
                    colleagues.push_back(a);
            }
            if (colleagues.empty() || writes.empty())
                return std::nullopt;
            const WalkAction *colleague = colleagues.at(std::size_t(random.below(int(colleagues.size()))));
            const QString fault =
                random.chance(50) ? QStringLiteral("LostWhileAnotherChanges") : QStringLiteral("AppliedThen504");
            // Inside the write it is meant for, when the operator can send it now.
            const WalkAction *press = colleague->losesFirst.isEmpty() ? nullptr : named(m_actions, colleague->losesFirst);
            if (press && (!press->available || press->available()) && !blocked) {
                aim.then = colleague->losesFirst;
                return QStringLiteral("lost:%1@%2@%3").arg(colleague->name, fault, colleague->losesRequest);
            }
            return done(QStringLiteral("lost:%1@%2@%3")
                            .arg(colleague->name, fault, writes.at(std::size_t(random.below(int(writes.size()))))->name));
        }
        if (move == QLatin1String("pastCap")) {
            for (const WalkAction *a : availableOf(m_colleague)) {
                if (a->role == WalkColleagueRole::fillsPastCap)
                    return done(QStringLiteral("colleague:") + a->name);
            }
            return std::nullopt;
        }
        if (const std::optional<WriteFault> fault = move.startsWith(QLatin1String("net:"))
                ? walk_detail::faultFromToken(move.mid(4)) : std::nullopt) {
            // A fault a store aims at: on a write it fits.
            const bool saysNo = *fault == WriteFault::saysNo || *fault == WriteFault::errorWithoutSuccess;
            std::vector<const WalkRequest *> fits;
            for (const WalkRequest *r : writes) {
                if (!saysNo || r->saysNoBody)
                    fits.push_back(r);
            }
            if (fits.empty())
                return std::nullopt;
            return done(move + u'@' + fits.at(std::size_t(random.below(int(fits.size()))))->name);
        }
        if (move == QLatin1String("cover")) {
            // One of the shell's covers, then the way back at once: the
            // screen as the cover came up held against the screen after it,
            // no press of the operator's between them.
            const TovelSessionGate gate = m_context.app.sessionGate();
            if (gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable)
                return done(QStringLiteral("session:back"));
            if (blocked)
                return QStringLiteral("session:back");
            // Once the store's screen is up (some show only on a page of theirs).
            if (!m_store.screen() || !screenInReach())
                return std::nullopt;
            return !movesLeftOut(QStringLiteral("session:storage")) && random.chance(50) ? QStringLiteral("session:storage")
                                                                                       : QStringLiteral("session:signInRequired");
        }
        if (move == QLatin1String("inside:read")) {
            // The colleague as one of the store's reads is answered: named in
            // aimsAlso() by a store whose reads are few among its requests.
            std::vector<const WalkRequest *> reads;
            for (const WalkRequest &r : m_requests) {
                if (!r.write)
                    reads.push_back(&r);
            }
            const std::vector<const WalkAction *> open = availableOf(m_colleague);
            if (reads.empty() || open.empty())
                return std::nullopt;
            const WalkAction *colleague = open.at(std::size_t(random.below(int(open.size()))));
            return done(QStringLiteral("inside:%1@%2").arg(colleague->name,
                                                            reads.at(std::size_t(random.below(int(reads.size()))))->name));
        }
        if (move == QLatin1String("net:unappliedLoss")) {
            if (writes.empty())
                return std::nullopt;
            return done(QStringLiteral("net:LostWhileAnotherChanges@")
                        + writes.at(std::size_t(random.below(int(writes.size()))))->name);
        }
        if (move == QLatin1String("closing")) {
            std::vector<WalkMidRead> open;
            for (const WalkMidRead &mid : m_store.closesMidRead()) {
                const WalkAction *opener = named(m_actions, mid.opener);
                if (opener && (!opener->available || opener->available()))
                    open.push_back(mid);
            }
            if (open.empty())
                return blocked ? std::optional<QString>(QStringLiteral("session:back")) : std::nullopt;
            const WalkMidRead &mid = open.at(std::size_t(random.below(int(open.size()))));
            return done(QStringLiteral("closing:%1@%2@%3").arg(mid.opener, mid.read, mid.close));
        }
        if (move.startsWith(QLatin1String("session:")) || move == QLatin1String("ended:draft")) {
            if (blocked)
                return QStringLiteral("session:back");
            return done(move == QLatin1String("ended:draft") ? QStringLiteral("session:ended") : move);
        }
        if (move.startsWith(QLatin1String("keychain:")))
            return done(move);
        if (move.startsWith(QLatin1String("late:"))) {
            const QString read = move.mid(5);
            const bool slow = m_store.drawsSlowAnswers() && random.chance(50);
            return done(QStringLiteral("net:%1@%2").arg(slow ? QStringLiteral("SlowAnswer") : QStringLiteral("Late"), read));
        }
        return std::nullopt;
    }

    // The step `index` of a walk planned so.
    QString drawStep(Plan &plan, WalkRandom &random, int index, int steps)
    {
        refresh();
        if (index == plan.signOutAt)
            return plan.signOut;
        for (Aim &aim : plan.aims) {
            if (aim.done || index < aim.from)
                continue;
            const int from = aim.armedAt >= 0 ? aim.armedAt : aim.from;
            if (index >= from + kWalkAimSteps) {
                aim.done = true;
                continue;
            }
            const bool armed = !aim.then.isEmpty();
            std::optional<QString> step = aimAt(aim, random);
            if (!armed && !aim.then.isEmpty())
                aim.armedAt = index;
            if (step)
                return *step;
        }
        return draw(random, index == steps - 1);
    }

    // The operator's refresh actions, and those that change something.
    std::pair<std::vector<const WalkAction *>, std::vector<const WalkAction *>> refreshesAndChanges() const
    {
        std::pair<std::vector<const WalkAction *>, std::vector<const WalkAction *>> split;
        for (const WalkAction *a : availableOf(m_actions))
            (walkActionRefreshes(*a) ? split.first : split.second).push_back(a);
        return split;
    }

    // Draws the next step's name; `last`: the walk's last step. A move the
    // store's walk leaves out (SeededWalkKnown.h) is drawn again, at most a
    // few times, then given up for a release of held answers.
    QString draw(WalkRandom &random, bool last = false)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QString step = drawOnce(random, last);
            if (!leftOut(step))
                return step;
        }
        return QStringLiteral("net:release");
    }

    bool leftOut(const QString &step) const
    {
        for (const LeftOutWalkMove &entry : leftOutWalkMoves()) {
            if (m_store.name() == QLatin1String(entry.store) && step.startsWith(QLatin1String(entry.move))) {
                if (!m_reportedLeftOut.contains(QLatin1String(entry.move))) {
                    m_reportedLeftOut.insert(QLatin1String(entry.move));
                    std::cout << "[ LEFT OUT ] " << entry.store << ": " << entry.move << ": " << entry.why << '\n';
                }
                return true;
            }
        }
        // A move the store says it cannot make is not drawn.
        const QStringList moves = censusMovesOf(step);
        return std::any_of(moves.cbegin(), moves.cend(), [this](const QString &move) { return movesLeftOut(move); });
    }

    QString drawOnce(WalkRandom &random, bool last);
};

inline QString SeededWalkDraw::drawOnce(WalkRandom &random, bool last)
{
    refresh();
    const int kind = random.below(100);
    if (kind < 52 || (m_colleague.empty() && kind < 64)) {
        // A send whose end is unclear, pressed at once.
        const std::vector<std::pair<QString, QString>> sends = m_store.unclearSends();
        if (!sends.empty() && random.chance(15)) {
            std::vector<std::pair<QString, QString>> open;
            for (const auto &send : sends) {
                const WalkAction *action = named(m_actions, send.first);
                if (action && (!action->available || action->available()))
                    open.push_back(send);
            }
            // Not made and unknowable the most: the end no check can settle.
            static const WriteFault unclear[] = {WriteFault::lostThenCheckFails, WriteFault::lostThenCheckFails,
                                                 WriteFault::appliedThenCheckFails, WriteFault::appliedThenTimedOut,
                                                 WriteFault::appliedThenDropped,  WriteFault::appliedThen504,
                                                 WriteFault::serverErrorNotApplied};
            if (!open.empty()) {
                const std::pair<QString, QString> send = random.pick(open);
                return QStringLiteral("unclear:%1@%2@%3")
                    .arg(send.first, walk_detail::faultToken(unclear[random.below(int(std::size(unclear)))]), send.second);
            }
        }
        // A retry with the input changed, while a write waits for one.
        const std::vector<const WalkAction *> changed = availableOf(m_changed);
        if (!changed.empty() && random.chance(30))
            return QStringLiteral("changed:") + changed.at(std::size_t(random.below(int(changed.size()))))->name;
        // A list read that began before the operator's change and answers after it.
        const auto [refreshes, changes] = refreshesAndChanges();
        // (More often where a newer read may land first: its faults need the three together.)
        if (!refreshes.empty() && !changes.empty() && random.chance(m_store.drawsNewerReads() ? 20 : 8)) {
            const QString read = refreshes.at(std::size_t(random.below(int(refreshes.size()))))->name;
            QString change = changes.at(std::size_t(random.below(int(changes.size()))))->name;
            if (!m_store.drawsNewerReads())
                return QStringLiteral("stale:%1@%2").arg(read, change);
            // The change meanwhile may be a colleague's; a newer read may land first.
            const std::vector<const WalkAction *> colleague = availableOf(m_colleague);
            if (!colleague.empty() && random.chance(40))
                change = QStringLiteral("colleague:") + colleague.at(std::size_t(random.below(int(colleague.size()))))->name;
            if (!random.chance(70))
                return QStringLiteral("stale:%1@%2").arg(read, change);
            return QStringLiteral("stale:%1@%2@%3")
                .arg(read, change, refreshes.at(std::size_t(random.below(int(refreshes.size()))))->name);
        }
        const std::vector<const WalkAction *> open = availableOf(m_actions);
        if (!open.empty())
            return QStringLiteral("op:") + open.at(std::size_t(random.below(int(open.size()))))->name;
    }
    if (kind < 64 && !m_colleague.empty()) {
        const std::vector<const WalkAction *> open = availableOf(m_colleague);
        if (!open.empty())
            return QStringLiteral("colleague:") + open.at(std::size_t(random.below(int(open.size()))))->name;
    }
    if (kind < 82 && !m_requests.empty()) {
        // Half the faults go to the store's writes, however many reads it has.
        std::vector<WalkRequest> writes;
        for (const WalkRequest &r : m_requests) {
            if (r.write)
                writes.push_back(r);
        }
        const WalkRequest &request = !writes.empty() && random.chance(50) ? random.pick(writes) : random.pick(m_requests);
        // The colleague inside the operator's request: as a write arrives
        // (before it is made), once a read is answered (before the write
        // that follows it), or while its answer is held at the stand-in.
        if (random.chance(25)) {
            const std::vector<const WalkAction *> open = availableOf(m_colleague);
            if (!open.empty())
                return QStringLiteral("%1:%2@%3")
                    .arg(random.chance(40) ? QStringLiteral("held") : QStringLiteral("inside"),
                         open.at(std::size_t(random.below(int(open.size()))))->name, request.name);
        }
        // Late answers and failed reads hit reads; any fault of the
        // matrix hits a write.
        if (!request.write && m_store.drawsSlowAnswers() && random.chance(34))
            return QStringLiteral("net:SlowAnswer@%1").arg(request.name);
        if (!request.write)
            return QStringLiteral("net:%1@%2").arg(random.chance(50) ? QStringLiteral("Late") : QStringLiteral("ReadFails"),
                                                    request.name);
        std::vector<WriteFault> faults;
        for (WriteFault f : kWriteFaults) {
            const bool saysNo = f == WriteFault::saysNo || f == WriteFault::errorWithoutSuccess;
            if (!writeFaultIsGuard(f) && (!saysNo || request.saysNoBody))
                faults.push_back(f);
        }
        if (m_store.drawsUnappliedLoss())
            faults.push_back(WriteFault::lostWhileAnotherChanges);
        return QStringLiteral("net:%1@%2").arg(walk_detail::faultToken(random.pick(faults)), request.name);
    }
    if (kind < 86)
        return QStringLiteral("net:release");
    if (kind < 95) {
        // The operator signs out as the walk's last step, a first draft
        // being typed.
        const bool keeps = !m_store.keychainServices().isEmpty() || m_store.firstDraft().has_value();
        if (last && keeps && random.chance(30))
            return QStringLiteral("session:signOut");
        if (writesBlocked())
            return QStringLiteral("session:back");
        static const QStringList moves{QStringLiteral("session:paused"),     QStringLiteral("session:readOnly"),
                                       QStringLiteral("session:recovering"), QStringLiteral("session:signInRequired"),
                                       QStringLiteral("session:blip"),       QStringLiteral("session:ended"),
                                       QStringLiteral("session:storage")};
        const QString move = moves.at(random.below(moves.size()));
        // The storage panel covers the shell's screen: none without one.
        if (move == QLatin1String("session:storage") && !m_store.screen())
            return QStringLiteral("session:paused");
        return move;
    }
    if (!m_context.keychain)
        return QStringLiteral("net:release");
    static const QStringList keychain{
        QStringLiteral("keychain:refusing"),
        QStringLiteral("keychain:failsOnce"),
        QStringLiteral("keychain:unreadable"),
        QStringLiteral("keychain:ok"),
        QStringLiteral("keychain:slow"),
        QStringLiteral("keychain:failsAfterReceipt/read"),
        QStringLiteral("keychain:failsAfterReceipt/write"),
        QStringLiteral("keychain:failsAfterReceipt/remove"),
        QStringLiteral("keychain:foreign"),
    };
    QString move = keychain.at(random.below(keychain.size()));
    if (move == QLatin1String("keychain:unreadable") && m_store.keychainServices().isEmpty())
        move = QStringLiteral("keychain:ok");
    if (move == QLatin1String("keychain:foreign") && !m_store.foreignItem())
        move = QStringLiteral("keychain:slow");
    return move;
}

} // namespace orvo::test
