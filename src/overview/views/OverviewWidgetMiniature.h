#pragma once

#include <QDateTime>
#include <QWidget>

namespace orvo {

// Whether this console has a picture of the type; the add sheet's test holds
// every catalogue entry to it.
bool overviewWidgetHasMiniature(const QString &typeID);

// A still picture of what a widget type shows, to pick by: fixed sample
// content laid out and coloured like the widget, read from no store. The
// content keeps to the top leading corner and is cut off at the bottom and
// trailing edges when the frame is too small. `previewDate` is the moment the
// world clocks' dials show; nothing else depends on it.
class OverviewWidgetMiniature : public QWidget
{
    Q_OBJECT

public:
    // The add sheet's moment, the same on every day: 31 October 2026, 11:30 UTC.
    static constexpr qint64 kPreviewSeconds = 1793446200;

    OverviewWidgetMiniature(QString typeID, QDateTime previewDate, QWidget *parent = nullptr);

    const QString &typeID() const noexcept { return m_typeID; }
    const QDateTime &previewDate() const noexcept { return m_previewDate; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_typeID;
    QDateTime m_previewDate;
    QWidget *m_content;
};

} // namespace orvo
