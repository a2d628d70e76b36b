#pragma once

#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/season/OverviewWorldClocks.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QListWidget;
class QLabel;

namespace orvo {

// The world clocks' settings: a chip per clock, a search over the system's
// zones (the suggested ones while it is empty) and the list to pick from.
// The four locations are a working copy until "[ SAVE CLOCKS ]" hands all
// of them to `onSave`; "[ CANCEL ]" hands nothing back.
class OverviewClockSettingsSheet : public QWidget
{
    Q_OBJECT

public:
    using Save = std::function<void(const QList<OverviewClockLocation> &locations)>;

    OverviewClockSettingsSheet(QList<OverviewClockLocation> locations, Save onSave, std::function<void()> onBack,
                               QWidget *parent = nullptr);

    const QList<OverviewClockLocation> &locations() const noexcept { return m_locations; }
    int selected() const noexcept { return m_selected; }
    // The zones the list shows now, in order.
    QStringList listedZones() const;
    // The zone of the row with the check mark, if one is listed.
    std::optional<QString> markedZone() const;
    void selectClock(int index);
    void chooseZone(const QString &zone);
    void save();

private:
    void fillList();
    void fillChips();

    QList<OverviewClockLocation> m_locations;
    int m_selected = 0;
    Save m_onSave;
    QList<QAbstractButton *> m_chips;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_none = nullptr;
};

} // namespace orvo
