#pragma once

// A stored call sheet as the view answers it, with the facts a test sets.

#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetRead.h"

#include <QJsonObject>

namespace orvo::test {

inline QJsonObject callSheetRow(const QJsonObject &facts = {})
{
    QJsonObject row{{"id", "7c000000-0000-4000-8000-000000000001"}, {"tenant_id", "7c000000-0000-4000-8000-000000000002"},
                    {"status", "active"}, {"public_state", "active"}, {"production_title", "Linen"},
                    {"production_date", "2026-05-14"}, {"timezone", "Europe/Paris"}};
    for (auto it = facts.begin(); it != facts.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

inline CallSheetRead callSheetWith(const QJsonObject &facts)
{
    return CallSheetRead::fromJson(JsonReader(callSheetRow(facts)));
}

} // namespace orvo::test
