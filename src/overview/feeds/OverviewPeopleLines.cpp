#include "overview/feeds/OverviewPeopleLines.h"

#include "directory/records/MemberRecords.h"

namespace orvo {

QString joinOverviewLine(const QStringList &parts)
{
    QStringList shown;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            shown.append(part);
    }
    return shown.join(QStringView(kOverviewLineSeparator));
}

QString overviewMemberLine(const DiscoveryMember &member)
{
    return joinOverviewLine({member.joinedLabel().value_or(QString()), member.primaryCity.value_or(QString()).toUpper()});
}

} // namespace orvo
