// The stand-in's Directory kept across restarts: what one group-member write
// costs the kept state (saveState after the write), at 300 and at 40,000
// groups of three members each. A write should cost what it changed, not
// the number of groups.

#include "localbackend/directory/DirectoryStandIn.h"

#include <QJsonObject>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

void BM_GroupMemberWriteKept(benchmark::State &state)
{
    const int groups = int(state.range(0));
    localbackend::DirectoryStandIn directory(QUuid::createUuid());
    for (int g = 0; g < groups; ++g) {
        const QString id = QStringLiteral("group-%1").arg(g);
        QList<QJsonObject> members;
        for (int m = 0; m < 3; ++m)
            members.append(QJsonObject{{QStringLiteral("member_id"), QStringLiteral("m-%1-%2").arg(g).arg(m)},
                                       {QStringLiteral("display_name"), QStringLiteral("Member %1").arg(m)},
                                       {QStringLiteral("member_type"), QStringLiteral("member")}});
        directory.groupMembers.insert(id, members);
    }
    benchmark::DoNotOptimize(directory.saveState());
    int write = 0;
    for (auto _ : state) {
        const QString id = QStringLiteral("group-%1").arg(write % groups);
        directory.groupMembers[id].append(QJsonObject{{QStringLiteral("member_id"), QStringLiteral("new-%1").arg(write)},
                                                      {QStringLiteral("member_type"), QStringLiteral("member")}});
        ++write;
        benchmark::DoNotOptimize(directory.saveState());
    }
}

BENCHMARK(BM_GroupMemberWriteKept)->Arg(300)->Arg(40000)->Unit(benchmark::kMicrosecond);

} // namespace
