#pragma once

#include "outcomes/OutcomeRecords.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <utility>

namespace orvo {

// The client report as text without widgets: its blocks in order, each a list
// of styled lines, drawn the same on screen and into the PDF; and the name the
// exported file is offered under.

// A stretch of a line in a colour of its own: a tag, a count, a match badge
// (`plate`: on the same colour at a tenth of its strength).
struct ClientReportTint
{
    enum class Ink { green, orange, violet, grey };
    qsizetype start = 0;
    qsizetype length = 0;
    Ink ink = Ink::grey;
    bool plate = false;
    bool operator==(const ClientReportTint &) const = default;
};

struct ClientReportLine
{
    enum class Style { kicker, title, heading, body, figure, muted, mark };
    ClientReportLine() = default;
    ClientReportLine(Style style, QString text, std::optional<QUuid> thumbnail = std::nullopt)
        : style(style)
        , text(std::move(text))
        , thumbnail(thumbnail)
    {
    }

    Style style = Style::body;
    QString text;
    // A captured outcome's row: its thumbnail goes before the text.
    std::optional<QUuid> thumbnail;
    QList<ClientReportTint> tints;
    // Drawn beside the thumbnail of the row above (a captured outcome's handle,
    // caption and links), under the lines before it.
    bool besideThumbnail = false;
    // At most this many lines, the last cut with "…" (0: as many as it takes).
    int maxLines = 0;
    // With a one-line limit, the stretch given up first (a title before the
    // guest after it); the end of the line otherwise.
    std::optional<std::pair<qsizetype, qsizetype>> shortened;
    bool operator==(const ClientReportLine &) const = default;
};

struct ClientReportBlock
{
    QString name; // "header", "invitations", … (what a test looks for)
    QList<ClientReportLine> lines;
    bool operator==(const ClientReportBlock &) const = default;
};

// Header, invitations, attendance and composition always; the audience
// context, the operator summary, captured outcomes and evidence when there
// are any; the footer always.
QList<ClientReportBlock> clientReportBlocks(const ClientReportData &report);

// Where a captured outcome's thumbnail loads from: the signed link the report
// holds for it, else its source address; only https with a host is ever
// loaded, anything else is the placeholder.
std::optional<QUrl> reportCaptureThumbnailSource(const ClientReportData &report, const CapturedOutcome &outcome);

// "Orvo_Report_" + the title with "/" and ":" made "-", cut after 60
// characters + ".pdf".
QString clientReportFileName(const QString &title);

} // namespace orvo
