#pragma once

#include "outcomes/OutcomeRecords.h"
#include "outcomes/views/ClientReportPage.h"
#include "outcomes/views/ReportCaptureThumbnails.h"
#include "platform/async/TaskSlot.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace orvo {

class TovelImageCache;

// The client report preview: a top bar (back to the record, the caption,
// "[ EXPORT PDF ]") over the report drawn as a white page on grey. Exporting
// asks where to save and writes the page there whole or not at all; a
// failure says why and nothing is opened. The captured outcomes' thumbnails
// load through `images` (none: placeholders) and show as they come; an export
// waits a little for those still on their way, then draws them as
// placeholders.
class OutcomesClientReportView : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kThumbnailWait{2000};

    OutcomesClientReportView(ClientReportData report, std::function<void()> back, QWidget *parent = nullptr,
                             TovelImageCache *images = nullptr);
    ~OutcomesClientReportView() override;

    const ClientReportPage &page() const noexcept { return m_page; }
    // The name the save panel offers.
    QString fileName() const;
    // Writes the PDF to `path` once the thumbnails have come or the wait is
    // over; true once it is there.
    QCoro::Task<bool> exportTo(QString path);
    void setThumbnailWait(std::chrono::milliseconds wait) { m_thumbnailWait = wait; }
    const ReportCaptureThumbnails &thumbnails() const noexcept { return m_thumbnails; }

    QAbstractButton *backButton() const noexcept { return m_backButton; }
    QAbstractButton *exportButton() const noexcept { return m_export; }
    QLabel *exportMessage() const noexcept { return m_message; }
    QScrollArea *pageArea() const noexcept { return m_scroll; }

    QSize sizeHint() const override { return {780, 640}; }

private:
    void chooseAndExport();

    ClientReportData m_report;
    ClientReportPage m_page;
    std::function<void()> m_onBack;
    QAbstractButton *m_backButton = nullptr;
    QAbstractButton *m_export = nullptr;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_card = nullptr;
    ReportCaptureThumbnails m_thumbnails;
    std::chrono::milliseconds m_thumbnailWait = kThumbnailWait;
    TaskSlot m_exporting;
};

} // namespace orvo
