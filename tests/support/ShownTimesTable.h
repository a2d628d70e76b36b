#pragma once

// Every time a screen or document shows, read as the operator would with the
// computer in one zone and the record in another, across a summer-time gap
// and fold, at midnight and at 24:00: an event's times are its zone's, an
// operator's own moments the computer's, and the same instant reads the same
// on every screen that shows it. A row is one time one screen shows (its
// text as the screen draws it, from the record); the table sets the
// computer's zone around it and notes the screen for the census
// (`shown-time`), by the class the census counts screens by.

#include "design/time/MachineZone.h"
#include "support/Census.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvo::test {

struct ShownTimeRow
{
    // The screen, sheet or document that shows the time: its class
    // (`shownOn<EventsModuleView>()`) or the document's name, as the census
    // counts them.
    const char *screen;
    // The time and its case: "last check-in, zones apart", "start in the fold".
    const char *what;
    // The computer's zone while the screen reads the record.
    const char *machineZone;
    // What the screen shows for the row's record.
    std::function<QString()> shown;
    QString expected;
};

// The name the census knows a screen by: its class's, never a part of it.
template <typename Screen>
const char *shownOn()
{
    return Screen::staticMetaObject.className();
}

inline void runShownTimeRow(const ShownTimeRow &row)
{
    censusRecord(QStringLiteral("shown-time"), {QString::fromUtf8(row.screen), QString::fromUtf8(row.what)});
    const MachineZone zone(row.machineZone);
    EXPECT_EQ(row.shown(), row.expected) << row.screen << ": " << row.what << ", the computer in " << row.machineZone;
}

inline std::string shownTimeCaseName(const ::testing::TestParamInfo<ShownTimeRow> &info)
{
    std::string screen = info.param.screen;
    if (screen.rfind("orvo::", 0) == 0)
        screen.erase(0, 6);
    std::string name = screen + '_' + info.param.what;
    for (char &c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
    }
    return name;
}

} // namespace orvo::test
