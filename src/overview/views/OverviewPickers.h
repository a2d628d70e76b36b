#pragma once

#include "overview/records/OverviewEvent.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace orvo {

struct CallSheetRead;
struct EventRow;
struct VerifyCredential;

// One row of a widget's target picker: the record it binds (none for the
// event picker's FOCUS row), its texts and whether the widget holds it now.
struct OverviewPickerRow
{
    std::optional<QUuid> id;
    QString title;
    QString subtitle;
    bool chosen = false;
    bool operator==(const OverviewPickerRow &) const = default;
};

// FOCUS first, then the events not archived, latest start first.
QList<OverviewPickerRow> eventPickerRows(const OverviewWidgetInstance &instance,
                                         const std::optional<OverviewEvent> &focus, const QList<EventRow> &events);
// Sheets not cancelled first, each group latest production date first.
QList<OverviewPickerRow> callSheetPickerRows(const OverviewWidgetInstance &instance, const QList<CallSheetRead> &sheets);
// Letters not archived, latest issued (else created) first.
QList<OverviewPickerRow> letterPickerRows(const OverviewWidgetInstance &instance,
                                          const QList<VerifyCredential> &letters);

// The picker sheet: its header, the rows (or the line that stands for
// none) in a scroll area at most 460 high, and [ BACK ]. The chosen row is
// scrolled into view when the sheet shows. A row pressed reports its record.
class OverviewPickerSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowsHeight = 460;

    OverviewPickerSheet(const QString &header, const QList<OverviewPickerRow> &rows, const QString &emptyLine,
                        std::function<void(const OverviewPickerRow &)> onPick, std::function<void()> onBack,
                        QWidget *parent = nullptr);

    QScrollArea *rowsArea() const noexcept { return m_scroll; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_chosen;
    bool m_revealed = false;
};

// Where the picker sheet stands in its sheet: the picker of the moment,
// built again in place as its records change.
class OverviewPickerHolder final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

} // namespace orvo
