// The devices' table of the Varrow page: a row per device, shown in place
// as a device changes (its name and state; its actions busy or refused),
// built again only when its actions change or the devices do.
#include "settings/views/VarrowView.h"

#include "design/kit/AccessibleControl.h"
#include "design/access/ConsoleKeys.h"
#include "design/kit/ActionText.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/SettingsState.h"
#include "settings/views/SettingsLayout.h"
#include "settings/views/TeamInvites.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace orvo {

namespace {

DynamicColor deviceRowRed(qreal alpha) { return settingsFaded(settingsAlertRed(), alpha); }

struct StatusLook
{
    const char *label;
    DynamicColor color;
};

StatusLook statusLook(VarrowDeviceStatus status)
{
    switch (status) {
    case VarrowDeviceStatus::online:
        return {"ONLINE", settingsGreen()};
    case VarrowDeviceStatus::idle:
        return {"IDLE", settingsAmber()};
    case VarrowDeviceStatus::offline:
        return {"OFFLINE", settingsMutedGrey()};
    case VarrowDeviceStatus::revoked:
        return {"REVOKED", deviceRowRed(0.8)};
    }
    return {"OFFLINE", settingsMutedGrey()};
}

// The table's columns beside the device's name, in order: the width each
// takes when there is room and the least it is cut to (with "…") in a
// narrow pane; the actions keep theirs, so every button stays in view.
struct DeviceColumn
{
    const char *header;
    int width;
    int least;
};
constexpr auto kDeviceColumns = std::to_array<DeviceColumn>({{"STATUS", 90, 72},
                                                            {"PLATFORM", 70, 52},
                                                            {"LAST SEEN", 90, 64},
                                                            {"PAIRED", 90, 64},
                                                            {"", 140, 140}});
constexpr int kStatusColumn = 0;
constexpr int kPlatformColumn = 1;
constexpr int kLastSeenColumn = 2;
constexpr int kPairedColumn = 3;
constexpr int kActionsColumn = 4;
// The device's name (and a re-pair badge) is never given less than this.
constexpr int kNameLeast = 40;
const char *const kColumnProperty = "deviceColumn";

constexpr int columnsTotal(int DeviceColumn::*field)
{
    int total = 0;
    for (const DeviceColumn &column : kDeviceColumns)
        total += column.*field;
    return total;
}

// The columns' widths in a table `width` wide: each its own while the name
// keeps room, then cut evenly towards its least.
std::array<int, kDeviceColumns.size()> deviceColumnWidths(int width)
{
    const int wide = columnsTotal(&DeviceColumn::width);
    const int least = columnsTotal(&DeviceColumn::least);
    const int room = std::clamp(width - kNameLeast, least, wide);
    std::array<int, kDeviceColumns.size()> widths{};
    int given = 0;
    for (std::size_t i = 0; i < kDeviceColumns.size(); ++i) {
        const DeviceColumn &column = kDeviceColumns[i];
        widths[i] = column.least + (column.width - column.least) * (room - least) / std::max(1, wide - least);
        given += widths[i];
    }
    // What rounding left goes to the last column that may take it.
    for (std::size_t i = kDeviceColumns.size(); i-- > 0 && given < room;) {
        const int more = std::min(room - given, kDeviceColumns[i].width - widths[i]);
        widths[i] += more;
        given += more;
    }
    return widths;
}

void markColumn(QWidget *cell, int column)
{
    cell->setProperty(kColumnProperty, column);
    cell->setFixedWidth(kDeviceColumns[std::size_t(column)].least);
}

// The header's and every row's cells sized alike for the table's width, so
// the table asks only for its columns' least widths.
class DeviceTable : public QWidget
{
public:
    explicit DeviceTable(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("devicesTable"));
        setMinimumWidth(columnsTotal(&DeviceColumn::least) + kNameLeast);
    }

    void fitColumns()
    {
        const auto widths = deviceColumnWidths(width());
        for (QWidget *cell : findChildren<QWidget *>()) {
            const QVariant column = cell->property(kColumnProperty);
            if (column.isValid() && cell->width() != widths[std::size_t(column.toInt())])
                cell->setFixedWidth(widths[std::size_t(column.toInt())]);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fitColumns();
    }
};

void fitDeviceColumns(QWidget *rowsHost)
{
    if (auto *table = dynamic_cast<DeviceTable *>(rowsHost ? rowsHost->parentWidget() : nullptr))
        table->fitColumns();
}

// What a device's row is made of (its actions and badge): rows alike in it
// are updated in place, keeping the keyboard's place on their buttons.
QString deviceRowShape(const VarrowDevice &device)
{
    const bool rePair = !device.revokedAt && device.hasToken == false;
    return QStringLiteral("%1:%2").arg(device.revokedAt.has_value()).arg(rePair);
}

// What a device's row shows, besides whether its buttons may be pressed now.
QString deviceRowKey(const VarrowDevice &device)
{
    QString key;
    QDebug stream(&key);
    stream << device.deviceId << device.displayName.value_or(QStringLiteral("\x01")) << device.platform
           << device.lastSeenAt.value_or(QString()) << device.pairedAt << device.revokedAt.has_value()
           << device.hasToken.value_or(true) << device.deviceInstallId;
    return key;
}

} // namespace

void VarrowView::syncDeviceRows()
{
    if (!m_rowsHost)
        return;
    const QList<VarrowDevice> &devices = m_state->varrowDevices();
    bool sameDevices = devices.size() == m_rows.size();
    for (qsizetype i = 0; sameDevices && i < devices.size(); ++i)
        sameDevices = devices.at(i).deviceId == m_rows.at(i).deviceId;
    if (!sameDevices) {
        // Another set of devices: only the rows are laid out again.
        fillDeviceRows();
        return;
    }
    const QDateTime clock = now();
    for (qsizetype i = 0; i < devices.size(); ++i) {
        DeviceRow &shown = m_rows[i];
        const QString key = deviceRowKey(devices.at(i));
        if (shown.key == key)
            continue;
        if (shown.shape == deviceRowShape(devices.at(i))) {
            updateDeviceRow(shown.row, devices.at(i), clock);
            shown.key = key;
            continue;
        }
        QWidget *replacement = deviceRow(devices.at(i), clock, m_rowsHost);
        delete m_rowsLayout->replaceWidget(shown.row, replacement);
        shown.row->hide();
        shown.row->setParent(nullptr);
        shown.row->deleteLater();
        if (m_rowsHost->isVisible())
            replacement->show();
        shown.row = replacement;
        shown.key = key;
        shown.shape = deviceRowShape(devices.at(i));
    }
    fitDeviceColumns(m_rowsHost);
}

void VarrowView::fillDeviceRows()
{
    // A device still listed keeps its row (moved to its place, its change
    // shown in place), so the keyboard's place on it stays.
    QHash<QString, DeviceRow> kept;
    for (const DeviceRow &shown : std::as_const(m_rows))
        kept.insert(shown.deviceId, shown);
    const QDateTime clock = now();
    const QList<VarrowDevice> &devices = m_state->varrowDevices();
    QSet<QWidget *> reused;
    for (const VarrowDevice &device : devices) {
        const auto at = kept.constFind(device.deviceId);
        if (at != kept.constEnd() && at->shape == deviceRowShape(device))
            reused.insert(at->row);
    }
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && !reused.contains(widget)) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    m_rows.clear();
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const VarrowDevice &device = devices.at(i);
        const auto at = kept.constFind(device.deviceId);
        QWidget *row = nullptr;
        if (at != kept.constEnd() && reused.contains(at->row)) {
            row = at->row;
            if (at->key != deviceRowKey(device))
                updateDeviceRow(row, device, clock);
        } else {
            row = deviceRow(device, clock, m_rowsHost);
        }
        m_rowsLayout->addWidget(row);
        m_rows.append({device.deviceId, deviceRowKey(device), deviceRowShape(device), row});
        if (i + 1 < devices.size())
            m_rowsLayout->addWidget(settingsTableRule(m_rowsHost));
    }
    if (m_rowsHost->isVisible()) {
        for (QWidget *child : m_rowsHost->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    fitDeviceColumns(m_rowsHost);
}

void VarrowView::syncDevicesInPlace()
{
    const SettingsState &state = *m_state;
    const qint64 listed = state.varrowDevices().size();
    const qint64 total = state.varrowCounts() ? state.varrowCounts()->totalDevices : listed;
    const auto setText = [](QLabel *label, const QString &text) {
        if (label && label->text() != text)
            label->setText(text);
    };
    setText(m_total, QString::number(total));
    if (state.varrowCounts())
        setText(m_online, QString::number(state.varrowCounts()->onlineDevices) + QStringLiteral(" ONLINE"));
    const auto message = [&setText](QLabel *label, const std::optional<QString> &text) {
        if (!label)
            return;
        setText(label, text.value_or(QString()));
        label->setVisible(text.has_value());
    };
    message(m_showing, total > listed && listed > 0 ? std::optional(QStringLiteral("Showing %1 of %2").arg(listed).arg(total))
                                                    : std::nullopt);
    // A reload that failed over the kept list says so; the list stays.
    message(m_reloadError, !state.varrowDevices().isEmpty() ? state.varrowError() : std::nullopt);
    message(m_actionError, settingsActionFailure(state, SettingsState::WriteKind::deviceAction));
    const QString refusal = changeRefusal();
    const bool busy = state.actionInProgress();
    QWidget *focused = QApplication::focusWidget();
    for (const DeviceRow &shown : std::as_const(m_rows)) {
        for (QPushButton *action : shown.row->findChildren<QPushButton *>()) {
            const QString tip = refusal.isEmpty() ? action->property("ownTip").toString() : refusal;
            if (action->toolTip() != tip)
                action->setToolTip(tip);
            const bool enabled = !busy && refusal.isEmpty();
            // A button turned off while the keyboard is on it hands the focus
            // on; it takes it back when it works again. One the window's focus
            // was only left on (the operator in a sheet or another window)
            // lets it go first: handed on, it would scroll the page down to
            // the next control, away from where the operator left it.
            if (!enabled && action == focused)
                m_actionFocus = action;
            else if (!enabled && action->isEnabled() && action == action->window()->focusWidget())
                action->clearFocus();
            action->setEnabled(enabled);
        }
    }
    if (m_actionFocus && m_actionFocus->isEnabled()) {
        QWidget *now = QApplication::focusWidget();
        if (m_actionFocus->isVisible() && (!now || isAncestorOf(now)))
            m_actionFocus->setFocus(Qt::TabFocusReason);
        m_actionFocus = nullptr;
    }
}

std::optional<VarrowDevice> VarrowView::shownDevice(const QString &deviceId) const
{
    if (!m_state)
        return std::nullopt;
    for (const VarrowDevice &device : m_state->varrowDevices()) {
        if (device.deviceId == deviceId)
            return device;
    }
    return std::nullopt;
}

void VarrowView::updateDeviceRow(QWidget *row, const VarrowDevice &device, const QDateTime &now)
{
    const VarrowDeviceStatus status = device.status(now);
    const StatusLook look = statusLook(status);
    const auto label = [row](const char *name) { return row->findChild<QLabel *>(QLatin1String(name)); };
    if (QLabel *statusLabel = label("deviceStatus")) {
        statusLabel->setText(QString::fromLatin1(look.label));
        setThemedLabelColor(statusLabel, look.color);
    }
    if (QWidget *dot = row->findChild<QWidget *>(QStringLiteral("deviceDot")))
        setThemedPlate(dot, {look.color, std::nullopt, 3});
    if (auto *name = qobject_cast<ElidedLabel *>(label("deviceName"))) {
        name->setFullText(device.displayLabel().toUpper());
        name->setToolTip(plainToolTip(device.hasCustomName()
                                          ? *device.displayName + QStringLiteral(" \u00b7 ") + device.deviceInstallId
                                          : device.deviceInstallId));
    }
    if (auto *platform = qobject_cast<ElidedLabel *>(label("devicePlatform")))
        platform->setFullText(device.platform.toUpper());
    if (QLabel *seen = label("deviceLastSeen")) {
        seen->setText(relativeTime(device.lastSeenAt, now));
        setThemedLabelColor(seen, status == VarrowDeviceStatus::online ? settingsGreen() : settingsMutedGrey());
    }
    if (QLabel *paired = label("devicePaired"))
        paired->setText(relativeTime(device.pairedAt, now));
}

QWidget *VarrowView::deviceRow(const VarrowDevice &device, const QDateTime &now, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("device:") + device.deviceId);
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 8, 0, 8);
    cells->setSpacing(0);
    const VarrowDeviceStatus status = device.status(now);
    const StatusLook look = statusLook(status);

    auto *statusCell = new QWidget(row);
    markColumn(statusCell, kStatusColumn);
    auto *statusRow = new QHBoxLayout(statusCell);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(4);
    auto *dot = new QWidget(statusCell);
    dot->setObjectName(QStringLiteral("deviceDot"));
    dot->setFixedSize(6, 6);
    setThemedPlate(dot, {look.color, std::nullopt, 3});
    statusRow->addWidget(dot);
    statusRow->addWidget(new ElidedLabel(QString::fromLatin1(look.label), monoFont(10, FontWeight::Semibold), look.color,
                                         Qt::ElideRight, statusCell, QStringLiteral("deviceStatus")),
                         1);
    statusRow->addStretch(1);
    cells->addWidget(statusCell);

    auto *nameCell = new QWidget(row);
    auto *nameRow = new QHBoxLayout(nameCell);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(4);
    // A long name is cut with "…" and gives the row's room to its controls.
    auto *name = new ElidedLabel(device.displayLabel().toUpper(), withTracking(monoFont(10), 0.2),
                                 palette::entry(palette::Name::textSecondary), Qt::ElideRight, nameCell,
                                 QStringLiteral("deviceName"));
    // The name is the operator's own text: shown plain, never as markup.
    name->setToolTip(plainToolTip(device.hasCustomName() ? *device.displayName + QStringLiteral(" \u00b7 ") + device.deviceInstallId
                                                         : device.deviceInstallId));
    nameRow->addWidget(name);
    const bool rePair = !device.revokedAt && device.hasToken == false;
    if (rePair) {
        // Cut with "…" too in a narrow pane; its tip says it whole.
        auto *badge = new ElidedLabel(QStringLiteral("RE-PAIR REQUIRED"), withTracking(monoFont(8, FontWeight::Bold), 0.4),
                                      settingsAmber(), Qt::ElideRight, nameCell, QStringLiteral("deviceRePair"));
        badge->setContentsMargins(5, 2, 5, 2);
        DynamicColor wash = settingsAmber();
        wash.dark.setAlphaF(0.12);
        wash.light.setAlphaF(0.12);
        setThemedPlate(badge, {wash, std::nullopt, 3});
        badge->setToolTip(QStringLiteral(
            "This device can no longer sign in. Scan the code in Pairing on the device to pair it again."));
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);
    cells->addWidget(nameCell, 1);

    const auto textCell = [row, cells](const QString &text, int column, DynamicColor color, const QString &objectName) {
        auto *cell = new ElidedLabel(text, withTracking(monoFont(10), 0.2), color, Qt::ElideRight, row, objectName);
        markColumn(cell, column);
        cells->addWidget(cell);
    };
    textCell(device.platform.toUpper(), kPlatformColumn, palette::entry(palette::Name::textSecondary),
             QStringLiteral("devicePlatform"));
    textCell(relativeTime(device.lastSeenAt, now), kLastSeenColumn,
             status == VarrowDeviceStatus::online ? settingsGreen() : settingsMutedGrey(), QStringLiteral("deviceLastSeen"));
    textCell(relativeTime(device.pairedAt, now), kPairedColumn, palette::entry(palette::Name::textSecondary),
             QStringLiteral("devicePaired"));

    auto *actions = new QWidget(row);
    markColumn(actions, kActionsColumn);
    auto *buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const QString refusal = changeRefusal();
    const bool busy = m_state && m_state->actionInProgress();
    const auto button = [&](const QString &label, DynamicColor color, const QString &tip, auto pressed) {
        auto *action = new QPushButton(label, actions);
        action->setObjectName(label);
        // Every row has the same buttons: each says which device it acts on.
        action->setAccessibleName(nameFromCaption(QString(label).remove(u'[').remove(u']')) + u' '
                                  + device.displayLabel());
        action->setAccessibleDescription(device.deviceInstallId);
        takeKeysFromTabOnly(*action);
        action->setFlat(true);
        action->setCursor(Qt::PointingHandCursor);
        action->setFont(monoFont(9, FontWeight::Bold));
        setThemedInk(action, color);
        // Its own tip comes back in place once a refusal ends.
        action->setProperty("ownTip", tip);
        action->setToolTip(refusal.isEmpty() ? tip : refusal);
        action->setEnabled(!busy && refusal.isEmpty());
        // The device as the store holds it when pressed: the row may have been
        // updated in place since it was made.
        connect(action, &QPushButton::clicked, this, [this, id = device.deviceId, pressed] {
            if (const std::optional<VarrowDevice> current = shownDevice(id))
                (this->*pressed)(*current);
        });
        buttons->addWidget(action);
    };
    if (!device.revokedAt)
        button(QStringLiteral("[ RENAME ]"), palette::entry(palette::Name::textSecondary),
               QStringLiteral("Give this device a name"), &VarrowView::askToRename);
    if (device.revokedAt || rePair)
        button(QStringLiteral("[ REMOVE ]"), palette::entry(palette::Name::textMuted),
               QStringLiteral("Delete this device entry"), &VarrowView::askToRemove);
    else
        button(QStringLiteral("[ REVOKE ]"), deviceRowRed(0.8), QStringLiteral("Sign this device out immediately"),
               &VarrowView::askToRevoke);
    cells->addWidget(actions);
    return row;
}

QWidget *VarrowView::devicesTable(QWidget *parent)
{
    auto *table = new DeviceTable(parent);
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(table);
    auto *cells = new QHBoxLayout(header);
    cells->setContentsMargins(0, 4, 0, 4);
    cells->setSpacing(0);
    const auto headerCell = [header, cells](const char *text, int stretch) {
        auto *cell = new ElidedLabel(QString::fromLatin1(text), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                     palette::entry(palette::Name::textSecondary), Qt::ElideRight, header);
        cells->addWidget(cell, stretch);
        return cell;
    };
    for (std::size_t i = 0; i < kDeviceColumns.size(); ++i) {
        // The name's column comes second, taking what the others leave.
        if (i == kPlatformColumn)
            headerCell("DEVICE", 1);
        markColumn(headerCell(kDeviceColumns[i].header, 0), int(i));
    }
    column->addWidget(header);
    column->addWidget(settingsTableRule(table));
    m_rowsHost = new QWidget(table);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rowsHost);
    fillDeviceRows();
    return table;
}

} // namespace orvo
