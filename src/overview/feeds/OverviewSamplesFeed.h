#pragma once

#include "samples/records/SamplesOverviewSnapshot.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

// The Samples work a widget follows, told by its type id; any id but the
// requests and dispatch ones follows returns.
enum class OverviewSamplesKind { requests, dispatch, returns };

OverviewSamplesKind overviewSamplesKind(const QString &typeID);
// "requests", "dispatch", "returns": also the kind the snapshot's items carry.
QString rawValue(OverviewSamplesKind kind);
QString overviewSamplesCaption(OverviewSamplesKind kind);
QString overviewSamplesSymbol(OverviewSamplesKind kind);
// The desk's area a click opens: requests, or loans for the other two.
QString overviewSamplesArea(OverviewSamplesKind kind);
qint64 overviewSamplesCount(OverviewSamplesKind kind, const SamplesOverviewSnapshot &snapshot);

// The medium widget's status line under the count; none for nothing.
struct OverviewSamplesStatus
{
    QString text;
    bool amber = false;
    bool retry = false;
    bool operator==(const OverviewSamplesStatus &) const = default;
};
std::optional<OverviewSamplesStatus> overviewSamplesStatus(OverviewSamplesKind kind,
                                                           const std::optional<SamplesOverviewSnapshot> &snapshot,
                                                           const std::optional<QString> &issue);
// The first three items of the kind, in the server's order.
QList<SamplesOverviewItem> overviewSamplesRows(OverviewSamplesKind kind,
                                               const std::optional<SamplesOverviewSnapshot> &snapshot);

} // namespace orvo
