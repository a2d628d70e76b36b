// One composer keystroke's model work on a large sheet: the team rebuilt from
// 60 enabled roles and their recipients, then the preview signature of the
// draft with a 40-line schedule. Goal: well under 1 ms.
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetTeam.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace orvo {
namespace {

void CallSheetTeamAndPreviewSignature(benchmark::State &state)
{
    QList<CallSheetEnabledRole> roles;
    QList<CallSheetRecipientRead> recipients;
    for (int i = 0; i < 60; ++i) {
        CallSheetEnabledRole role;
        role.key = QStringLiteral("photo_assistant");
        role.slot = i + 1;
        role.name = QStringLiteral("Assistant %1").arg(i);
        role.email = QStringLiteral("assistant%1@example.test").arg(i);
        roles.append(role);
        recipients.append(CallSheetRecipientRead::fromJson(JsonReader(QJsonObject{
            {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {"call_sheet_id", "7c000000-0000-4000-8000-000000000001"}, {"role_key", "photo_assistant"},
            {"slot_index", i + 1}, {"full_name", role.name.value()}, {"email", role.email.value()},
            {"call_time", "07:30:00"}})));
    }
    CallSheetDraft draft = sampleCallSheet();
    draft.schedule.clear();
    for (int i = 0; i < 40; ++i) {
        CallSheetScheduleBeat beat;
        beat.id = QUuid::createUuid();
        beat.label = QStringLiteral("Look %1").arg(i);
        beat.time = QTime(8, 0).addSecs(i * 600).toString(QStringLiteral("HH:mm"));
        draft.schedule.append(beat);
    }
    for (auto _ : state) {
        draft.team = callSheetTeamFromEnabledRoles(roles, recipients);
        benchmark::DoNotOptimize(draft.previewSignature(QStringLiteral("draft"), 3));
    }
}
BENCHMARK(CallSheetTeamAndPreviewSignature)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orvo
