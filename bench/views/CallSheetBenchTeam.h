#pragma once

// A large call-sheet team the composer benches share: assistants of five
// kinds and named custom runners, each with a name and an e-mail.
#include "publishing/records/CallSheetTeam.h"

#include <QList>

namespace orvo::view_bench {

inline QList<CallSheetTeamRow> callSheetBenchTeam(int rows)
{
    static const char *kRoles[] = {"photo_assistant", "stylist_assistant", "hair_assistant", "make_up_assistant",
                                   "production_assistant", "custom"};
    QList<CallSheetTeamRow> team;
    for (int i = 0; i < rows; ++i) {
        CallSheetTeamRow row = callSheetTeamRowForSlot(QString::fromLatin1(kRoles[i % 6]), i / 6 + 1);
        row.name = QStringLiteral("Person %1").arg(i);
        row.email = QStringLiteral("person%1@example.test").arg(i);
        if (row.key == QLatin1String("custom")) {
            row.customLabel = QStringLiteral("Runner %1").arg(i);
            row.department = QStringLiteral("production");
            row.customRoleLocked = true;
        }
        team.append(row);
    }
    return team;
}

} // namespace orvo::view_bench
