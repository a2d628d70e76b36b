#pragma once

// What the census finds missing today, each with why: the owners of the
// areas (and the lead) shrink it as rows join their tables. An entry that is
// no longer missing fails the census too, so the list stays true.

#include <vector>

namespace orvo::test {

struct CensusGap
{
    // "control" (a write control in no read-only row), "sheet" (a sheet with
    // typed input in no gate-flip row), "list" (a list read in no paging
    // row), "write" (a store write of the matrix no walked store sends),
    // "keyboard" (a screen or sheet of a read-only or gate-flip row that no
    // keyboard row shows, by its class).
    const char *kind;
    // As the census prints it.
    const char *what;
    const char *why;
};

inline const std::vector<CensusGap> &censusGaps()
{
    static const std::vector<CensusGap> gaps{
        // Screens named as classes of their own only lately: no keyboard row
        // opens them yet (they were counted as a bare QWidget before).
        {"keyboard", "orvo::ShootDayHolder",
         "the shell's shoot-day sheet: its gate-flip row opens it, no keyboard row does yet"},
        // Lists read in no paging row.
        {"list", "GET /rest/v1/orvo_tenants",
         "the workspace's own organisation row, read by its id: one row at most, nothing to page"},
        {"list", "POST /rest/v1/rpc/orvo_console_discovery_newest",
         "Discovery's newest members: newest-N by design"},
        {"list", "POST /rest/v1/rpc/orvo_console_list_varrow_devices",
         "the workspace's devices: the first 25 by design (the totals count them all), far under the cap"},
        {"list", "POST /rest/v1/rpc/orvo_console_search_members",
         "a member search: best matches first by design"},
        {"list", "POST /rest/v1/rpc/orvo_tovel_detect_opportunities",
         "the Directory's member matches of the book's addresses: asked in parts of addresses the service answers "
         "whole, far under its cap (ContactsLoadTest.MemberMatchesOfALargeBookAreAskedInParts, "
         "ImportTest.TheChecksAskInPartsUnderTheServicesCap), not by offset"},
        {"list", "POST /rest/v1/rpc/orvo_tovel_focused_personal_note",
         "the Overview's focused note: one record, answered as a list"},
        {"list", "POST /rest/v1/rpc/orvo_tovel_list_focused_cards",
         "the Overview's focused cards: a short list by design"},
    };
    return gaps;
}

} // namespace orvo::test
