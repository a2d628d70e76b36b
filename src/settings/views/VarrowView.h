#pragma once

#include "appstate/TenantContext.h"
#include "settings/SettingsRecords.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class AppState;
class SettingsColumn;
class SettingsState;
class OrvoRemovalSheet;
class SheetHost;

struct VarrowInputs
{
    SettingsState *state = nullptr;
    AppState *appState = nullptr;
    std::function<TenantContext()> context;
    // The clock the statuses and times are read against (the tests' own).
    std::function<QDateTime()> now;
    // The RSVP site's host the pairing section names.
    QString domain = QStringLiteral("rsvp.orvo-tovel.example");
};

// The paired devices page: the pairing code for everyone who opens it, and
// for owners and admins the devices with their status and the revoke,
// delete and naming dialogs. It loads the devices and the pairing token each
// time it comes on screen; every change goes through the settings store.
class VarrowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPairingThreshold = 520;
    static constexpr int kCodeSide = 176;

    explicit VarrowView(VarrowInputs inputs, QWidget *parent = nullptr);

    // The code of the pairing payload at correction level M, ten pixels a
    // module on white; null when it cannot be encoded. Nothing is kept.
    static QImage pairingCodeImage(const QString &payload);
    static QString pairingPayload(const QString &token) { return QStringLiteral("Tarnik-tenant:") + token; }
    // "just now", "10s ago", "1m ago", "1h ago", "1d ago"; "—" for none; a
    // text that is no ISO instant as it is.
    static QString relativeTime(const std::optional<QString> &timestamp, const QDateTime &now);

    SheetHost *revokeSheet() const noexcept { return m_revokeSheet; }
    SheetHost *removeSheet() const noexcept { return m_removeSheet; }
    SheetHost *renameSheet() const noexcept { return m_renameSheet; }
    void askToRevoke(const VarrowDevice &device);
    void askToRemove(const VarrowDevice &device);
    void askToRename(const VarrowDevice &device);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    // Why the devices' changes are off now; empty while they may be made.
    QString changeRefusal() const;
    void syncOpenSheets();
    void rebuild();
    void load();
    QWidget *pairingSection(QWidget *parent);
    QWidget *codePanel(QWidget *parent);
    QWidget *devicesSection(QWidget *parent);
    // The devices' table: its header and the host of its rows, the columns'
    // widths shared by both and following the table's width.
    QWidget *devicesTable(QWidget *parent);
    QWidget *deviceRow(const VarrowDevice &device, const QDateTime &now, QWidget *parent);
    // A device whose row keeps its shape shows its change in place.
    void updateDeviceRow(QWidget *row, const VarrowDevice &device, const QDateTime &now);
    std::optional<VarrowDevice> shownDevice(const QString &deviceId) const;
    // A changed device's row updated, or replaced where it stands when its
    // actions change; another set of devices lays the rows out again.
    void syncDeviceRows();
    void fillDeviceRows();
    // The counts, messages and the buttons' refusal, set on what is shown.
    void syncDevicesInPlace();
    SheetHost *questionSheet(std::optional<VarrowDevice> VarrowView::*field, bool revoke);
    QDateTime now() const;

    VarrowInputs m_inputs;
    QPointer<SettingsState> m_state;
    SettingsColumn *m_column = nullptr;
    QWidget *m_content = nullptr;
    QString m_shownKey;
    struct DeviceRow
    {
        QString deviceId;
        QString key;
        // Its actions and badge; a device whose shape stays is updated in place.
        QString shape;
        QWidget *row = nullptr;
    };
    // The action the keyboard was on when it was turned off for a write.
    QPointer<QWidget> m_actionFocus;
    // The devices' table as shown (owners and admins), rebuilt with the page.
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<DeviceRow> m_rows;
    QLabel *m_total = nullptr;
    QLabel *m_online = nullptr;
    QLabel *m_showing = nullptr;
    QLabel *m_reloadError = nullptr;
    QLabel *m_actionError = nullptr;
    std::optional<VarrowDevice> m_deviceToRevoke;
    std::optional<VarrowDevice> m_deviceToRemove;
    std::optional<VarrowDevice> m_deviceToRename;
    QString m_renameDraft;
    QPointer<QWidget> m_renameSave;
    QList<QPointer<OrvoRemovalSheet>> m_questions;
    SheetHost *m_revokeSheet = nullptr;
    SheetHost *m_removeSheet = nullptr;
    SheetHost *m_renameSheet = nullptr;
};

} // namespace orvo
