#include "overview/feeds/OverviewSamplesFeed.h"

namespace orvo {

OverviewSamplesKind overviewSamplesKind(const QString &typeID)
{
    if (typeID == QLatin1String("samples.requests"))
        return OverviewSamplesKind::requests;
    if (typeID == QLatin1String("samples.dispatch"))
        return OverviewSamplesKind::dispatch;
    return OverviewSamplesKind::returns;
}

QString rawValue(OverviewSamplesKind kind)
{
    switch (kind) {
    case OverviewSamplesKind::requests:
        return QStringLiteral("requests");
    case OverviewSamplesKind::dispatch:
        return QStringLiteral("dispatch");
    case OverviewSamplesKind::returns:
        break;
    }
    return QStringLiteral("returns");
}

QString overviewSamplesCaption(OverviewSamplesKind kind)
{
    switch (kind) {
    case OverviewSamplesKind::requests:
        return QStringLiteral("REQUESTS TO REVIEW");
    case OverviewSamplesKind::dispatch:
        return QStringLiteral("DISPATCHES TO PREPARE");
    case OverviewSamplesKind::returns:
        break;
    }
    return QStringLiteral("RETURNS DUE");
}

QString overviewSamplesSymbol(OverviewSamplesKind kind)
{
    switch (kind) {
    case OverviewSamplesKind::requests:
        return QStringLiteral("tray");
    case OverviewSamplesKind::dispatch:
        return QStringLiteral("arrow.up.right");
    case OverviewSamplesKind::returns:
        break;
    }
    return QStringLiteral("arrow.down.left");
}

QString overviewSamplesArea(OverviewSamplesKind kind)
{
    return kind == OverviewSamplesKind::requests ? QStringLiteral("requests") : QStringLiteral("loans");
}

qint64 overviewSamplesCount(OverviewSamplesKind kind, const SamplesOverviewSnapshot &snapshot)
{
    switch (kind) {
    case OverviewSamplesKind::requests:
        return snapshot.requestsCount;
    case OverviewSamplesKind::dispatch:
        return snapshot.dispatchCount;
    case OverviewSamplesKind::returns:
        break;
    }
    return snapshot.returnsCount;
}

std::optional<OverviewSamplesStatus> overviewSamplesStatus(OverviewSamplesKind kind,
                                                           const std::optional<SamplesOverviewSnapshot> &snapshot,
                                                           const std::optional<QString> &issue)
{
    // A held snapshot keeps its figures; RETRY only while there is none.
    if (issue)
        return OverviewSamplesStatus{*issue, false, !snapshot};
    if (!snapshot)
        return std::nullopt;
    if (kind == OverviewSamplesKind::returns) {
        if (snapshot->overdueCount < 1)
            return OverviewSamplesStatus{QStringLiteral("Overdue and next 7 days"), false, false};
        return OverviewSamplesStatus{QString::number(snapshot->overdueCount) + QStringLiteral(" overdue \u00B7 next 7 days"),
                                     true, false};
    }
    if (overviewSamplesCount(kind, *snapshot) != 0)
        return std::nullopt;
    return OverviewSamplesStatus{kind == OverviewSamplesKind::requests ? QStringLiteral("No requests need review.")
                                                                        : QStringLiteral("No dispatches to prepare."),
                                 false, false};
}

QList<SamplesOverviewItem> overviewSamplesRows(OverviewSamplesKind kind,
                                               const std::optional<SamplesOverviewSnapshot> &snapshot)
{
    QList<SamplesOverviewItem> rows;
    if (!snapshot)
        return rows;
    const QString raw = rawValue(kind);
    for (const SamplesOverviewItem &item : snapshot->items) {
        if (item.kind != raw)
            continue;
        rows.append(item);
        if (rows.size() == 3)
            break;
    }
    return rows;
}

} // namespace orvo
