#pragma once

#include <QString>
#include <QStringList>

namespace orvo {

struct DiscoveryMember;

// The separator between the parts of a widget row's second line.
inline constexpr char16_t kOverviewLineSeparator[] = u"  \u00B7  ";

// The non-empty parts joined by the separator.
QString joinOverviewLine(const QStringList &parts);

// A newest member's second line: the joined month, then the city upper-cased.
QString overviewMemberLine(const DiscoveryMember &member);

} // namespace orvo
