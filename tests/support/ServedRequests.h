#pragma once

#include <QtGlobal>

#include <functional>
#include <map>

namespace orvo::test {

// Every live stand-in of the test process, each answering the id of the last
// request it received, so a table that has no stand-in of its own can see
// whether a step reached the backend at all.
inline std::map<const void *, std::function<quint64()>> &liveStandIns()
{
    static std::map<const void *, std::function<quint64()>> registry;
    return registry;
}

// The requests received so far, all stand-ins together (grows with each).
inline quint64 servedRequests()
{
    quint64 sum = 0;
    for (const auto &[owner, lastId] : liveStandIns())
        sum += lastId();
    return sum;
}

} // namespace orvo::test
