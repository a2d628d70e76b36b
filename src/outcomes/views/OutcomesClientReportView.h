#pragma once

#include "outcomes/OutcomeRecords.h"
#include "outcomes/views/ClientReportPage.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace orvo {

// The client report preview: a top bar (back to the record, the caption,
// "[ EXPORT PDF ]") over the report drawn as a white page on grey. Exporting
// asks where to save and writes the page there whole or not at all; a
// failure says why and nothing is opened.
class OutcomesClientReportView : public QWidget
{
    Q_OBJECT

public:
    OutcomesClientReportView(ClientReportData report, std::function<void()> back, QWidget *parent = nullptr);
    ~OutcomesClientReportView() override;

    const ClientReportPage &page() const noexcept { return m_page; }
    // The name the save panel offers.
    QString fileName() const;
    // Writes the PDF to `path`; true once it is there.
    bool exportTo(const QString &path);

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
};

} // namespace orvo
