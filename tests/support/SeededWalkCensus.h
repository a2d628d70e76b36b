#pragma once

// The census of the walk's moves (SeededWalk.h is the one include): every
// move the kit offers, by the name the census gives it, whether a store's
// hooks offer it, and the moves a step drawn is. A walk of random seeds
// writes what its store offers, leaves out (with why) and drew to the
// census folder (Census.h); the census's test (selftest/CensusMovesTest.cpp)
// fails a store that neither draws a move nor says why it cannot, and one
// that offers a move its seeds never draw.

#include "support/Census.h"
#include "support/SeededWalkRun.h"
#include "support/SeededWalkStore.h"
#include "support/WriteFaultRows.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <set>
#include <vector>

namespace orvo::test {

// What the walk knows of a store as it begins, for the census.
struct WalkStoreFacts
{
    bool screen = false;
    bool keychain = false;
    bool colleague = false;
    bool writes = false;
    bool reads = false;
    bool saysNo = false;
    bool refreshes = false;
    bool changes = false;
    bool keepsInput = false;
    bool draft = false;
    bool changed = false;
    bool foreign = false;
    bool unappliedLoss = false;
    bool slowAnswers = false;
    bool newerReads = false;
    bool unclearSends = false;
    bool closing = false;
    std::set<WalkColleagueRole> roles;
    QStringList readNames;
};

// One move of the kit, as the census names it, and whether the store's
// hooks offer it.
struct WalkCensusMove
{
    QString name;
    bool offered = false;
};

// The census's name of a network fault on a write.
inline QString walkFaultMove(WriteFault fault)
{
    return QStringLiteral("net:") + QString::fromLatin1(writeFaultName(fault));
}

// Every move of the kit, in the census's names, each with whether the
// store's hooks offer it (one not offered must be left out with why).
inline std::vector<WalkCensusMove> walkCensusMoves(const WalkStoreFacts &f)
{
    std::vector<WalkCensusMove> moves{
        {QStringLiteral("op"), true},
        {QStringLiteral("op:refresh"), f.refreshes},
        {QStringLiteral("colleague"), f.colleague},
        {QStringLiteral("inside:write"), f.colleague && f.writes},
        {QStringLiteral("inside:read"), f.colleague && f.reads},
        {QStringLiteral("held"), f.colleague && (f.writes || f.reads)},
        // The colleague inside a lost answer, before its check: an equal
        // record, a deletion, a change of what the check reads.
        {QStringLiteral("lost:equal"), f.writes && f.roles.count(WalkColleagueRole::makesEqual) > 0},
        {QStringLiteral("lost:deletes"), f.writes && f.roles.count(WalkColleagueRole::deletes) > 0},
        {QStringLiteral("lost:changesChecked"), f.writes && f.roles.count(WalkColleagueRole::changesChecked) > 0},
        // A list a lost answer's check reads at the service's cap and one more.
        {QStringLiteral("pastCap"), f.roles.count(WalkColleagueRole::fillsPastCap) > 0},
    };
    for (WriteFault fault : kWriteFaults) {
        if (writeFaultIsGuard(fault))
            continue;
        const bool saysNo = fault == WriteFault::saysNo || fault == WriteFault::errorWithoutSuccess;
        moves.push_back({walkFaultMove(fault), f.writes && (!saysNo || f.saysNo)});
    }
    const std::vector<WalkCensusMove> more{
        {QStringLiteral("net:unappliedLoss"), f.writes && f.unappliedLoss},
        {QStringLiteral("net:Late"), f.reads},
        {QStringLiteral("net:ReadFails"), f.reads},
        {QStringLiteral("net:SlowAnswer"), f.reads && f.slowAnswers},
        {QStringLiteral("net:release"), true},
        {QStringLiteral("stale"), f.refreshes && f.changes},
        {QStringLiteral("stale:newer"), f.refreshes && f.changes && f.newerReads},
        {QStringLiteral("unclear"), f.unclearSends},
        {QStringLiteral("changed"), f.changed},
        {QStringLiteral("closing"), f.closing},
        {QStringLiteral("session:paused"), true},
        {QStringLiteral("session:readOnly"), true},
        {QStringLiteral("session:recovering"), true},
        {QStringLiteral("session:signInRequired"), true},
        {QStringLiteral("session:blip"), true},
        {QStringLiteral("session:ended"), true},
        {QStringLiteral("session:back"), true},
        {QStringLiteral("session:storage"), f.screen},
        // The screen before a cover held against the screen after it.
        {QStringLiteral("cover"), f.screen},
        {QStringLiteral("session:signOut"), true},
        {QStringLiteral("signOut:draft"), f.draft},
        {QStringLiteral("signOut:keychainWrite"), f.draft && f.keepsInput && f.keychain},
        {QStringLiteral("ended:draft"), f.draft},
        {QStringLiteral("keychain"), f.keychain},
        {QStringLiteral("keychain:refusing"), f.keychain},
        {QStringLiteral("keychain:failsOnce"), f.keychain},
        {QStringLiteral("keychain:slow"), f.keychain},
        {QStringLiteral("keychain:ok"), f.keychain},
        {QStringLiteral("keychain:failsAfterReceipt/read"), f.keychain},
        {QStringLiteral("keychain:failsAfterReceipt/write"), f.keychain},
        {QStringLiteral("keychain:failsAfterReceipt/remove"), f.keychain},
        {QStringLiteral("keychain:unreadable"), f.keychain && f.keepsInput},
        {QStringLiteral("keychain:foreign"), f.keychain && f.foreign},
    };
    moves.insert(moves.end(), more.cbegin(), more.cend());
    // A late (or slow) answer of every read the store's screen makes.
    for (const QString &read : f.readNames)
        moves.push_back({QStringLiteral("late:") + read, true});
    return moves;
}

// The census lines of a store's walk: what it offers and leaves out, as it
// begins a walk of random seeds.
inline void censusWalkStore(const QString &store, const WalkStoreFacts &facts, const std::vector<WalkMoveLeftOut> &leftOut)
{
    // Only a store's own walk entry (the kit's own tests walk stores of theirs).
    if (!walkRequested())
        return;
    censusRecord(QStringLiteral("walk-store"), {store});
    for (const WalkCensusMove &move : walkCensusMoves(facts))
        censusRecord(QStringLiteral("walk-move-offered"),
                     {store, move.name, move.offered ? QStringLiteral("offered") : QStringLiteral("not offered")});
    for (const WalkMoveLeftOut &out : leftOut)
        censusRecord(QStringLiteral("walk-move-out"), {store, out.move, out.why});
}

// ... and a move one of its seeds drew.
inline void censusWalkMove(const QString &store, const QString &move)
{
    if (!walkRequested())
        return;
    censusRecord(QStringLiteral("walk-move-drawn"), {store, move});
}

// ... and a read its screen made that none of its requests names (so no
// fault of the walk reaches it).
inline void censusWalkUnnamedRead(const QString &store, const QString &read)
{
    if (!walkRequested())
        return;
    censusRecord(QStringLiteral("walk-read-unnamed"), {store, read});
}

} // namespace orvo::test
