#pragma once

#include "directory/records/MemberRecords.h"

#include <QWidget>

namespace orvo {

class TovelImageCache;

// One member of the search results: portrait, name and artist name, the
// city with up to three talent chips (or the role), the open-to-requests
// mark and the connection indicator. Shows one record; no actions.
class DiscoveryRow : public QWidget
{
    Q_OBJECT

public:
    enum class Indicator { none, confirmed, direct, requested, cooldown };

    DiscoveryRow(DiscoveryMember member, TovelImageCache *images, QWidget *parent = nullptr);

    const DiscoveryMember &member() const noexcept { return m_member; }

    // The connection indicator a record gets (statuses compared exactly).
    static Indicator indicatorFor(const DiscoveryMember &member);

private:
    DiscoveryMember m_member;
};

} // namespace orvo
