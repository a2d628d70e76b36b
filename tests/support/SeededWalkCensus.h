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

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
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

// Moves a store leaves out for one reason (movesLeftOut()): each named on
// its own, as the census reads them.
inline std::vector<WalkMoveLeftOut> walkMovesLeftOut(const QStringList &moves, const QString &why)
{
    std::vector<WalkMoveLeftOut> out;
    for (const QString &move : moves)
        out.push_back({move, why});
    return out;
}

// What a store's walk is without, which leaves a family of the kit's moves
// nothing to act on; a store names what holds for it (movesLeftOut()), and
// the census fails it if its hooks offer one of those moves all the same.
enum class WalkLacks {
    // Its walk drives the store's state with no screen of its own.
    screen,
    // Its walk runs without a keychain.
    keychain,
    // It keeps no typed input in the keychain (keychainServices() empty).
    keptInput,
    // It only reads.
    writes,
    // None of its writes answers a refusal inside a success (saysNoBody).
    saysNo,
};

inline std::vector<WalkMoveLeftOut> walkMovesLeftOutFor(std::initializer_list<WalkLacks> lacks)
{
    const QStringList keychainMoves{
        QStringLiteral("keychain"), QStringLiteral("keychain:refusing"), QStringLiteral("keychain:failsOnce"),
        QStringLiteral("keychain:slow"), QStringLiteral("keychain:ok"), QStringLiteral("keychain:failsAfterReceipt/read"),
        QStringLiteral("keychain:failsAfterReceipt/write"), QStringLiteral("keychain:failsAfterReceipt/remove")};
    const QStringList keptMoves{QStringLiteral("keychain:unreadable"), QStringLiteral("keychain:foreign"),
                                QStringLiteral("signOut:keychainWrite")};
    std::vector<WalkMoveLeftOut> out;
    QSet<QString> named;
    const auto add = [&](const QStringList &moves, const QString &why) {
        for (const QString &move : moves) {
            if (!named.contains(move)) {
                named.insert(move);
                out.push_back({move, why});
            }
        }
    };
    for (WalkLacks lack : lacks) {
        switch (lack) {
        case WalkLacks::screen:
            add({QStringLiteral("session:storage"), QStringLiteral("cover")},
                QStringLiteral("no screen of its own: no shell cover lies over one"));
            add({QStringLiteral("signOut:draft"), QStringLiteral("ended:draft")},
                QStringLiteral("no screen of its own: no field to type a first draft into"));
            add({QStringLiteral("closing")}, QStringLiteral("no screen of its own: no sheet to close while its read is out"));
            break;
        case WalkLacks::keychain:
            add(keychainMoves + keptMoves, QStringLiteral("its walk runs without a keychain: the store keeps nothing in one"));
            break;
        case WalkLacks::keptInput:
            add(keptMoves, QStringLiteral("it keeps no typed input in the keychain: no saved copy to read, swap or write"));
            break;
        case WalkLacks::writes: {
            QStringList moves{QStringLiteral("inside:write"), QStringLiteral("lost:equal"), QStringLiteral("lost:deletes"),
                              QStringLiteral("lost:changesChecked"), QStringLiteral("pastCap"),
                              QStringLiteral("net:unappliedLoss"), QStringLiteral("unclear"), QStringLiteral("changed"),
                              QStringLiteral("signOut:draft"), QStringLiteral("ended:draft"),
                              QStringLiteral("signOut:keychainWrite")};
            for (WriteFault fault : kWriteFaults) {
                if (!writeFaultIsGuard(fault))
                    moves.append(walkFaultMove(fault));
            }
            add(moves, QStringLiteral("it only reads: no create or update of its own to fault, lose or retry"));
            break;
        }
        case WalkLacks::saysNo:
            add({walkFaultMove(WriteFault::saysNo), walkFaultMove(WriteFault::errorWithoutSuccess)},
                QStringLiteral("none of its writes answers a refusal inside a success: they refuse with an error and "
                               "its code"));
            break;
        }
    }
    return out;
}

// Reads the console makes beside every store's screen (the shell and the
// module it opens on), none a store's own: no store's request names them,
// and the walks' session moves reach them through the shell, not a store's
// faults. Each by its pattern (walkReadPattern), with why.
struct WalkConsoleRead
{
    const char *pattern;
    const char *why;
};

inline const std::vector<WalkConsoleRead> &walkConsoleReads()
{
    static const std::vector<WalkConsoleRead> reads{
        {"POST /rest/v1/rpc/orvo_tovel_resolve_access", "the shell's standing check of the operator's access"},
        {"POST /rest/v1/rpc/orvo_tovel_get_workspace_modules", "the shell's read of the modules its sidebar offers"},
        {"POST /rest/v1/rpc/orvo_tovel_needs_welcome_photo", "the shell's read of whether to ask for a welcome photo"},
        {"GET /rest/v1/orvo_tenants", "the shell's read of the workspace's own organisation row"},
        {"POST /storage/v1/object/sign/orvo-tenant-logos/{path}", "the shell's signed address of the workspace logo"},
        {"POST /rest/v1/rpc/orvo_tovel_get_editorial_desk_access", "the shell's read of the editorial desk's rights"},
        {"POST /rest/v1/rpc/orvo_verify_can_author_sheet", "the shell's read of the call sheets' authoring right"},
        {"GET /rest/v1/orvo_verify_call_sheet_read", "the shell's read of the call sheets' reading right"},
        {"HEAD /rest/v1/orvo_tovel_operational_notifications", "the shell's bell counting the unread notifications"},
        {"POST /rest/v1/rpc/orvo_tovel_get_operator_portrait", "the shell's read of the operator's own portrait"},
        {"POST /rest/v1/rpc/orvo_tovel_directory_page", "the Directory page the console opens on, under every module"},
        {"POST /rest/v1/rpc/orvo_tovel_detect_opportunities", "the Directory's member matches of the page it opens on"},
        {"POST /rest/v1/rpc/orvo_tovel_conversations", "the shell's conversations panel, read beside every module"},
    };
    return reads;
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

// A read's address as the census groups it: ids, numbers and signed
// tokens in its path become placeholders, and a stored object's path after
// its bucket is one `{path}`, so a screen that reads many records' files
// (or the same file under fresh signatures) names its read once.
inline QString walkReadPattern(const QString &method, const QString &address)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    // A long run of token characters holding a digit: no word of an address.
    static const QRegularExpression token(QStringLiteral("^(?=[^.]*[0-9])[A-Za-z0-9_=-]{20,}$"));
    static const QSet<QString> storageWords{
        QStringLiteral("object"), QStringLiteral("render"), QStringLiteral("image"),
        QStringLiteral("sign"),   QStringLiteral("public"), QStringLiteral("authenticated"),
        QStringLiteral("info"),   QStringLiteral("list"),   QStringLiteral("upload"),
    };
    const QStringList segments = address.section(u'?', 0, 0).split(u'/');
    QStringList out;
    const bool storage = address.startsWith(QLatin1String("/storage/v1/"));
    bool bucketSeen = false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &segment = segments.at(i);
        if (storage && i >= 3 && !storageWords.contains(segment)) {
            if (bucketSeen) {
                out.append(QStringLiteral("{path}"));
                break;
            }
            bucketSeen = true;
        }
        if (uuid.match(segment).hasMatch())
            out.append(QStringLiteral("{id}"));
        else if (number.match(segment).hasMatch())
            out.append(QStringLiteral("{n}"));
        else if (token.match(segment).hasMatch())
            out.append(QStringLiteral("{token}"));
        else
            out.append(segment);
    }
    return method + u' ' + out.join(u'/');
}

// ... and a read its screen made that none of its requests names (so no
// fault of the walk reaches it), by its pattern (walkReadPattern).
inline void censusWalkUnnamedRead(const QString &store, const QString &read)
{
    if (!walkRequested())
        return;
    censusRecord(QStringLiteral("walk-read-unnamed"), {store, read});
}

} // namespace orvo::test
