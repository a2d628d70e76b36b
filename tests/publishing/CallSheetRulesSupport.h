#pragma once

// The call-sheet rules' tests: a stored sheet with some facts, a team row of a
// role at a slot, and a team's shape as keys and slots.

#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/services/CallSheetWriteParams.h"
#include "support/WireKeyRules.h"
#include "CallSheetTestRows.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo {
namespace {

inline CallSheetRead sheetWith(const QJsonObject &facts)
{
    return test::callSheetWith(facts);
}

inline CallSheetTeamRow row(const char *key, qint64 slot = 1, const char *department = nullptr)
{
    CallSheetTeamRow made = callSheetTeamRowForSlot(QString::fromLatin1(key), slot);
    if (department)
        made.department = QString::fromLatin1(department);
    return made;
}

inline QStringList keysOf(const QList<CallSheetTeamRow> &team)
{
    QStringList keys;
    for (const CallSheetTeamRow &r : team)
        keys.append(r.key + u':' + QString::number(r.slot));
    return keys;
}

} // namespace
} // namespace orvo
