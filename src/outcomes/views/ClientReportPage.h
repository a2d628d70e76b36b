#pragma once

#include "outcomes/ClientReportText.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QPaintDevice;
class QPainter;

namespace orvo {

// The client report as a printed page: its blocks on white with 40 points
// of padding, a thin grey rule between two blocks, the colours fixed so the
// page looks the same in either appearance. The same drawing goes on screen
// and into the PDF.
class ClientReportPage
{
public:
    static constexpr qreal kExportWidth = 595;
    // The exported pages: A4 at one unit a point.
    static constexpr qreal kExportPageHeight = 842;

    explicit ClientReportPage(QList<ClientReportBlock> blocks);

    const QList<ClientReportBlock> &blocks() const noexcept { return m_blocks; }
    // The captured outcomes' thumbnails that have come; the others show the placeholder.
    void setThumbnails(QHash<QUuid, QImage> images) { m_thumbnails = std::move(images); }
    const QHash<QUuid, QImage> &thumbnails() const noexcept { return m_thumbnails; }
    // The page's natural height at that width, measured for the device it
    // will be drawn on (the screen's without one).
    qreal heightFor(qreal width, QPaintDevice *device = nullptr) const;
    void paint(QPainter &painter, qreal width) const;
    // Draws the page over pages of `pageHeight`: a line, a capture's row or
    // a rule never straddles two; `nextPage` turns to a fresh one.
    // The number of pages drawn.
    int paintPaged(QPainter &painter, qreal width, qreal pageHeight, const std::function<void()> &nextPage) const;

private:
    struct Paging
    {
        qreal pageHeight = 0;
        std::function<void()> nextPage;
        int pages = 1;
    };
    qreal layout(QPainter *painter, QPaintDevice *device, qreal width, Paging *paging = nullptr) const;

    QList<ClientReportBlock> m_blocks;
    QHash<QUuid, QImage> m_thumbnails;
};

// Writes the page as A4 PDF pages kExportWidth points wide to `path`, whole
// or not at all (nothing of a failed write is left there). Why it failed;
// none once written.
std::optional<QString> writeClientReportPdf(const ClientReportPage &page, const QString &path);

} // namespace orvo
