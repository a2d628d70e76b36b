#include "settings/views/VarrowView.h"

#include "appstate/AppState.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/IsoDateTime.h"
#include "settings/SettingsState.h"
#include "settings/views/SettingsLayout.h"
#include "workspace/WorkspaceWrites.h"
#include "settings/views/TeamInvites.h"

#include <QDebug>
#include <QDialog>
#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

namespace orvo {

namespace {

DynamicColor deviceRed(qreal alpha) { return settingsFaded(settingsAlertRed(), alpha); }


QLabel *secondaryText(const QString &text, QWidget *parent, const QString &name = {})
{
    QLabel *label = themedLabel(text, interFont(12), palette::entry(palette::Name::textSecondary), parent, name);
    label->setWordWrap(true);
    return label;
}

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
        return {"REVOKED", deviceRed(0.8)};
    }
    return {"OFFLINE", settingsMutedGrey()};
}

// The install id as the questions name it: its first 20 characters and "...".
QString shortInstallId(const VarrowDevice &device)
{
    VarrowDevice unnamed = device;
    unnamed.displayName.reset();
    return unnamed.displayLabel();
}

// The pairing code drawn square and sharp on the panel's white.
class PairingCode final : public QWidget
{
public:
    PairingCode(QImage image, QWidget *parent)
        : QWidget(parent)
        , m_image(std::move(image))
    {
        setObjectName(QStringLiteral("pairingCode"));
        setFixedSize(VarrowView::kCodeSide - 16, VarrowView::kCodeSide - 16);
    }
    const QImage &image() const noexcept { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

QImage VarrowView::pairingCodeImage(const QString &payload)
{
    const QByteArray bytes = payload.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    // A quiet margin of two modules keeps the code readable on any ground.
    constexpr int kModule = 10;
    constexpr int kMargin = 2;
    const int side = (code->width + 2 * kMargin) * kModule;
    QImage image(side, side, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kMargin) * kModule, (y + kMargin) * kModule, kModule, kModule, Qt::black);
        }
    }
    return image;
}

QString VarrowView::relativeTime(const std::optional<QString> &timestamp, const QDateTime &now)
{
    if (!timestamp)
        return QStringLiteral("\u2014");
    const std::optional<QDateTime> when = parseIsoDateTime(*timestamp);
    if (!when)
        return *timestamp;
    const qint64 seconds = when->msecsTo(now) / 1000;
    if (seconds <= 9)
        return QStringLiteral("just now");
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral("s ago");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    return QString::number(seconds / 86400) + QStringLiteral("d ago");
}

VarrowView::VarrowView(VarrowInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("varrowView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_column = new SettingsColumn(false, this);
    layout->addWidget(m_column);

    m_revokeSheet = questionSheet(&VarrowView::m_deviceToRevoke, true);
    m_removeSheet = questionSheet(&VarrowView::m_deviceToRemove, false);
    m_renameSheet = new SheetHost(
        this, m_inputs.appState,
        [this](QDialog &dialog) -> QWidget * {
            const VarrowDevice device = m_deviceToRename.value_or(VarrowDevice{});
            auto *sheet = new QWidget(&dialog);
            sheet->setObjectName(QStringLiteral("renameDeviceSheet"));
            sheet->setFixedWidth(420);
            setThemedBackground(sheet, palette::entry(palette::Name::canvas));
            auto *column = new QVBoxLayout(sheet);
            column->setContentsMargins(32, 32, 32, 32);
            column->setSpacing(24);
            column->addWidget(themedLabel(QStringLiteral("NAME THIS DEVICE"),
                                          withTracking(monoFont(12, FontWeight::Bold), 0.2),
                                          palette::entry(palette::Name::textPrimary), sheet),
                              0, Qt::AlignHCenter);
            auto *body = new QVBoxLayout();
            body->setSpacing(8);
            body->addWidget(secondaryText(
                QStringLiteral("Shown in this list so you can tell devices apart. You can change the name here."),
                sheet));
            auto *field = new QLineEdit(m_renameDraft, sheet);
            field->setObjectName(QStringLiteral("renameField"));
            field->setPlaceholderText(QStringLiteral("Front door"));
            applyEditorialPlainFieldStyle(field);
            connect(field, &QLineEdit::textEdited, this, [this](const QString &text) { m_renameDraft = text; });
            body->addWidget(field);
            QLabel *install = themedLabel(device.deviceInstallId, monoFont(9), palette::entry(palette::Name::textMuted),
                                          sheet);
            install->setTextInteractionFlags(Qt::TextSelectableByMouse);
            body->addWidget(install);
            column->addLayout(body);
            auto *buttons = new QHBoxLayout();
            auto *back = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), sheet);
            auto *save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), sheet);
            save->setObjectName(QStringLiteral("renameSave"));
            buttons->addWidget(back);
            buttons->addStretch(1);
            buttons->addWidget(save);
            column->addLayout(buttons);
            connect(back, &QAbstractButton::clicked, this, [this] {
                m_deviceToRename.reset();
                m_renameSheet->setRequested(false);
            });
            connect(save, &QAbstractButton::clicked, this, [this, id = device.deviceId] {
                const QString name = m_renameDraft;
                m_deviceToRename.reset();
                m_renameSheet->setRequested(false);
                if (m_state && m_inputs.appState)
                    m_inputs.appState->runDetached(settingsAction(m_state->renameVarrowDevice(id, name)));
            });
            return sheet;
        },
        [this] { m_deviceToRename.reset(); });

    if (m_state)
        connect(m_state, &SettingsState::changed, this, &VarrowView::sync);
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    sync();
}

SheetHost *VarrowView::questionSheet(std::optional<VarrowDevice> VarrowView::*field, bool revoke)
{
    auto *host = new SheetHost(
        this, m_inputs.appState,
        [this, field, revoke](QDialog &dialog) -> QWidget * {
            const VarrowDevice device = (this->*field).value_or(VarrowDevice{});
            OrvoRemovalSheet::Texts texts;
            if (revoke) {
                texts.title = QStringLiteral("REVOKE DEVICE ACCESS");
                texts.question = QStringLiteral("Revoke access for device ") + shortInstallId(device) + QStringLiteral("?");
                texts.consequence = QStringLiteral(
                    "The device is signed out immediately, its workspace data on the device is cleared, and it "
                    "returns to the pairing screen. Scanning the code on this page pairs it again.");
                texts.confirmLabel = QStringLiteral("REVOKE ACCESS");
            } else {
                texts.title = QStringLiteral("REMOVE DEVICE ENTRY");
                texts.question = QStringLiteral("Remove device ") + shortInstallId(device) + QStringLiteral(" from the list?");
                texts.consequence = QStringLiteral("Removes this device from the list. If it is still in use, it can "
                                                   "pair again by scanning the code on this page.");
                texts.confirmLabel = QStringLiteral("REMOVE");
                texts.destructive = false;
            }
            auto *sheet = new OrvoRemovalSheet(texts, &dialog);
            sheet->setObjectName(revoke ? QStringLiteral("revokeDeviceSheet") : QStringLiteral("removeDeviceSheet"));
            SheetHost *self = revoke ? m_revokeSheet : m_removeSheet;
            connect(sheet, &OrvoRemovalSheet::back, this, [this, field, self] {
                (this->*field).reset();
                self->setRequested(false);
            });
            connect(sheet, &OrvoRemovalSheet::remove, this, [this, field, self, revoke, id = device.deviceId] {
                (this->*field).reset();
                self->setRequested(false);
                if (!m_state || !m_inputs.appState)
                    return;
                m_inputs.appState->runDetached(
                    settingsAction(revoke ? m_state->revokeVarrowDevice(id) : m_state->removeVarrowDevice(id)));
            });
            return sheet;
        },
        [this, field] { (this->*field).reset(); });
    return host;
}

void VarrowView::askToRevoke(const VarrowDevice &device)
{
    m_deviceToRevoke = device;
    m_revokeSheet->setRequested(true);
}

void VarrowView::askToRemove(const VarrowDevice &device)
{
    m_deviceToRemove = device;
    m_removeSheet->setRequested(true);
}

void VarrowView::askToRename(const VarrowDevice &device)
{
    m_renameDraft = device.displayName.value_or(QString());
    m_deviceToRename = device;
    m_renameSheet->setRequested(true);
}

QDateTime VarrowView::now() const
{
    return m_inputs.now ? m_inputs.now() : QDateTime::currentDateTimeUtc();
}

void VarrowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
    // Statuses and times are read again whenever the page comes back.
    m_shownKey.clear();
    sync();
}

void VarrowView::load()
{
    if (m_state && m_inputs.appState)
        m_inputs.appState->runDetached(m_state->loadVarrowDevices());
}

QString VarrowView::changeRefusal() const
{
    if (!m_state || !m_state->canManageSettings())
        return QStringLiteral("Only owners and admins can change the team and its devices.");
    return settingsWriteRefusal(m_inputs.appState, m_inputs.context ? m_inputs.context() : TenantContext{});
}

namespace {

// What a device's row shows, besides whether its buttons may be pressed now.
// What a device's row is made of (its actions and badge): rows alike in it
// are updated in place, keeping the keyboard's place on their buttons.
QString deviceRowShape(const VarrowDevice &device)
{
    const bool rePair = !device.revokedAt && device.hasToken == false;
    return QStringLiteral("%1:%2").arg(device.revokedAt.has_value()).arg(rePair);
}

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

void VarrowView::sync()
{
    if (!m_state)
        return;
    const SettingsState &state = *m_state;
    const TenantContext context = m_inputs.context ? m_inputs.context() : TenantContext{};
    QString key;
    QDebug keyStream(&key);
    // Only the page's outline builds it again: a device's change replaces its
    // row, a count, a message or a refusal is set in place, so what the
    // operator is on stays. Loading over a kept list only swaps the refresh
    // button for a spinner.
    const bool none = state.varrowDevices().isEmpty();
    keyStream << (state.varrowLoading() && none) << (none ? state.varrowError().value_or(QString()) : QString())
              << (state.varrowError().has_value() && none) << state.qrToken().has_value() << context.operatorRole
              << context.tenantName.value_or(QString()) << context.tenantName.has_value()
              << state.varrowCounts().has_value() << none;
    // The token changes the code without entering the key text.
    const bool tokenChanged = m_content && m_content->property("pairingToken").toString() != state.qrToken().value_or(QString());
    if (key != m_shownKey || tokenChanged) {
        m_shownKey = key;
        rebuild();
    } else {
        syncDeviceRows();
    }
    if (!m_content)
        return;
    syncDevicesInPlace();
    if (auto *spinner = m_content->findChild<QWidget *>(QStringLiteral("devicesReloading")))
        spinner->setVisible(state.varrowLoading());
    if (auto *refresh = m_content->findChild<QWidget *>(QStringLiteral("devicesRefresh")))
        refresh->setVisible(!state.varrowLoading());
}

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
            // on; it takes it back when it works again.
            if (!enabled && action == focused)
                m_actionFocus = action;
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

void VarrowView::rebuild()
{
    m_rowsHost = nullptr;
    m_rowsLayout = nullptr;
    m_rows.clear();
    m_total = m_online = m_showing = m_reloadError = m_actionError = nullptr;
    QVBoxLayout *items = settingsFreshContent(m_column, m_content);
    m_content->setProperty("pairingToken", m_state->qrToken().value_or(QString()));
    const SettingsState &state = *m_state;
    if (state.varrowLoading() && state.varrowDevices().isEmpty()) {
        items->addWidget(settingsLoadingBlock(QStringLiteral("varrowLoading"), m_content));
        return;
    }
    if (state.varrowError() && state.varrowDevices().isEmpty()) {
        items->addWidget(settingsFailureBlock(*state.varrowError(), QStringLiteral("varrowFailure"), [this] { load(); },
                                              m_content));
        return;
    }
    items->addWidget(pairingSection(m_content));
    const QString role = m_inputs.context ? m_inputs.context().operatorRole : QString();
    if (role == QLatin1String("owner") || role == QLatin1String("admin"))
        items->addWidget(devicesSection(m_content));
}

QWidget *VarrowView::codePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pairingPanel"));
    panel->setFixedSize(kCodeSide, kCodeSide);
    const std::optional<QString> &token = m_state->qrToken();
    auto *layout = new QVBoxLayout(panel);
    if (!token || token->isEmpty()) {
        setThemedPlate(panel, {dynamicColor(Qt::transparent, Qt::transparent), palette::entry(palette::Name::border), 0});
        layout->setSpacing(8);
        layout->addStretch(1);
        auto *symbol = new QLabel(panel);
        symbol->setPixmap(tintedSymbolIcon(QStringLiteral("qrcode"), palette::entry(palette::Name::textSecondary))
                              .pixmap(28, 28));
        layout->addWidget(symbol, 0, Qt::AlignHCenter);
        QLabel *text = secondaryText(QStringLiteral("QR code unavailable"), panel, QStringLiteral("pairingUnavailable"));
        text->setAlignment(Qt::AlignHCenter);
        layout->addWidget(text);
        layout->addStretch(1);
        return panel;
    }
    // White in both appearances: the code is read by a camera.
    setThemedPlate(panel, {dynamicColor(Qt::white, Qt::white), palette::entry(palette::Name::border), 0});
    layout->setContentsMargins(8, 8, 8, 8);
    const QImage image = pairingCodeImage(pairingPayload(*token));
    if (image.isNull()) {
        QLabel *failed = themedLabel(QStringLiteral("QR COULD NOT BE DRAWN"), monoFont(10), settingsAmber(), panel,
                                     QStringLiteral("pairingFailed"));
        failed->setAlignment(Qt::AlignCenter);
        layout->addWidget(failed);
    } else {
        layout->addWidget(new PairingCode(image, panel), 0, Qt::AlignCenter);
    }
    return panel;
}

QWidget *VarrowView::pairingSection(QWidget *parent)
{
    auto *group = new SettingsGroup(QStringLiteral("PAIRING"), parent);
    group->setObjectName(QStringLiteral("pairingGroup"));
    const auto texts = [this](QWidget *owner) {
        auto *column = new QWidget(owner);
        auto *stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(16);
        stack->addWidget(secondaryText(QStringLiteral("Orvo Varrow extends Tovel on site for Events and Samples."), column));
        auto *steps = new QVBoxLayout();
        steps->setSpacing(8);
        const QString stepTexts[] = {QStringLiteral("Open Orvo Varrow on the iPhone or iPad."),
                                     QStringLiteral("Tap Pair device."), QStringLiteral("Scan this code.")};
        for (int i = 0; i < 3; ++i) {
            auto *row = new QHBoxLayout();
            row->setSpacing(8);
            QLabel *number = themedLabel(QString::number(i + 1), monoFont(11, FontWeight::Bold),
                                         palette::entry(palette::Name::textSecondary), column);
            number->setFixedWidth(16);
            row->addWidget(number, 0, Qt::AlignTop);
            QLabel *text = themedLabel(stepTexts[i], interFont(13), palette::entry(palette::Name::textPrimary), column,
                                       QStringLiteral("pairingStep"));
            text->setWordWrap(true);
            row->addWidget(text, 1);
            steps->addLayout(row);
        }
        stack->addLayout(steps);
        stack->addWidget(secondaryText(QStringLiteral("This code stays the same and does not expire."), column));
        auto *values = new QHBoxLayout();
        values->setSpacing(24);
        const std::optional<QString> name = m_inputs.context ? m_inputs.context().tenantName : std::nullopt;
        const std::pair<QString, QString> pairs[] = {{QStringLiteral("ORGANISATION"), name.value_or(QStringLiteral("Unnamed"))},
                                                     {QStringLiteral("DOMAIN"), m_inputs.domain}};
        for (const auto &[label, value] : pairs) {
            auto *box = new QVBoxLayout();
            box->setSpacing(2);
            box->addWidget(themedLabel(label, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                       palette::entry(palette::Name::textSecondary), column));
            QLabel *shown = themedLabel(value, interFont(13), palette::entry(palette::Name::textPrimary), column,
                                        QStringLiteral("value:") + label);
            shown->setWordWrap(true);
            box->addWidget(shown);
            box->addStretch(1);
            values->addLayout(box, 1);
        }
        stack->addLayout(values);
        return column;
    };
    auto *split = new SettingsSplit(
        kPairingThreshold,
        [this, texts](qreal, QWidget *owner) -> QWidget * {
            auto *row = new QWidget(owner);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(24);
            layout->addWidget(codePanel(row), 0, Qt::AlignTop);
            layout->addWidget(texts(row), 1, Qt::AlignTop);
            return row;
        },
        [this, texts](qreal, QWidget *owner) -> QWidget * {
            auto *column = new QWidget(owner);
            auto *layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(24);
            layout->addWidget(codePanel(column), 0, Qt::AlignLeft);
            layout->addWidget(texts(column));
            return column;
        },
        group);
    split->setObjectName(QStringLiteral("pairingSplit"));
    group->body()->addWidget(split);
    return group;
}

QWidget *VarrowView::devicesSection(QWidget *parent)
{
    const SettingsState &state = *m_state;
    auto *group = new SettingsGroup(QStringLiteral("DEVICES"), parent);
    group->setObjectName(QStringLiteral("devicesGroup"));
    auto *trailing = new QWidget(group);
    auto *totals = new QHBoxLayout(trailing);
    totals->setContentsMargins(0, 0, 0, 0);
    totals->setSpacing(8);
    const qint64 listed = state.varrowDevices().size();
    const qint64 total = state.varrowCounts() ? state.varrowCounts()->totalDevices : listed;
    m_total = themedLabel(QString::number(total), monoFont(11, FontWeight::Bold),
                          palette::entry(palette::Name::textSecondary), trailing, QStringLiteral("devicesTotal"));
    totals->addWidget(m_total);
    if (state.varrowCounts()) {
        m_online = themedLabel(QString::number(state.varrowCounts()->onlineDevices) + QStringLiteral(" ONLINE"),
                               monoFont(10, FontWeight::Bold), settingsGreen(), trailing, QStringLiteral("devicesOnline"));
        totals->addWidget(m_online);
    }
    // Both are built; a reload only swaps them (see sync), so a read that
    // changes nothing rebuilds nothing.
    {
        auto *spinner = new QProgressBar(trailing);
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(40, 6);
        spinner->setObjectName(QStringLiteral("devicesReloading"));
        spinner->setVisible(state.varrowLoading());
        totals->addWidget(spinner);
    }
    {
        auto *refresh = new QToolButton(trailing);
        refresh->setVisible(!state.varrowLoading());
        refresh->setObjectName(QStringLiteral("devicesRefresh"));
        refresh->setAutoRaise(true);
        refresh->setIcon(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), palette::entry(palette::Name::textSecondary)));
        refresh->setIconSize(QSize(10, 10));
        refresh->setToolTip(QStringLiteral("Refresh devices"));
        connect(refresh, &QToolButton::clicked, this, &VarrowView::load);
        totals->addWidget(refresh);
    }
    group->setTrailing(trailing);

    if (state.varrowDevices().isEmpty()) {
        group->body()->addWidget(secondaryText(QStringLiteral("No paired devices yet."), group, QStringLiteral("devicesEmpty")));
    } else {
        auto *table = new QWidget(group);
        table->setObjectName(QStringLiteral("devicesTable"));
        auto *column = new QVBoxLayout(table);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *header = new QWidget(table);
        auto *cells = new QHBoxLayout(header);
        cells->setContentsMargins(0, 4, 0, 4);
        cells->setSpacing(0);
        const std::pair<const char *, int> headers[] = {{"STATUS", 90}, {"DEVICE", 0}, {"PLATFORM", 70},
                                                        {"LAST SEEN", 90}, {"PAIRED", 90}, {"", 140}};
        for (const auto &[text, width] : headers) {
            QLabel *cell = themedLabel(QString::fromLatin1(text), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                       palette::entry(palette::Name::textSecondary), header);
            if (width)
                cell->setFixedWidth(width);
            cells->addWidget(cell, width ? 0 : 1);
        }
        column->addWidget(header);
        column->addWidget(settingsTableRule(table));
        m_rowsHost = new QWidget(table);
        m_rowsLayout = new QVBoxLayout(m_rowsHost);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(0);
        column->addWidget(m_rowsHost);
        fillDeviceRows();
        group->body()->addWidget(table);
        m_showing = secondaryText({}, group, QStringLiteral("devicesShowing"));
        m_showing->hide();
        group->body()->addWidget(m_showing);
    }
    // The messages are set in place by syncDevicesInPlace.
    m_reloadError = themedLabel({}, monoFont(10), deviceRed(1.0), group, QStringLiteral("devicesReloadError"));
    m_reloadError->hide();
    group->body()->addWidget(m_reloadError);
    m_actionError = themedLabel({}, monoFont(10), deviceRed(1.0), group, QStringLiteral("devicesActionError"));
    m_actionError->hide();
    group->body()->addWidget(m_actionError);
    return group;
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
    if (QLabel *name = label("deviceName")) {
        name->setText(device.displayLabel().toUpper());
        name->setToolTip(plainToolTip(device.hasCustomName()
                                          ? *device.displayName + QStringLiteral(" \u00b7 ") + device.deviceInstallId
                                          : device.deviceInstallId));
    }
    if (QLabel *platform = label("devicePlatform"))
        platform->setText(device.platform.toUpper());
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
    statusCell->setFixedWidth(90);
    auto *statusRow = new QHBoxLayout(statusCell);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(4);
    auto *dot = new QWidget(statusCell);
    dot->setObjectName(QStringLiteral("deviceDot"));
    dot->setFixedSize(6, 6);
    setThemedPlate(dot, {look.color, std::nullopt, 3});
    statusRow->addWidget(dot);
    statusRow->addWidget(themedLabel(QString::fromLatin1(look.label), monoFont(10, FontWeight::Semibold), look.color,
                                     statusCell, QStringLiteral("deviceStatus")));
    statusRow->addStretch(1);
    cells->addWidget(statusCell);

    auto *nameCell = new QWidget(row);
    auto *nameRow = new QHBoxLayout(nameCell);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(4);
    QLabel *name = themedLabel(device.displayLabel().toUpper(), withTracking(monoFont(10), 0.2),
                               palette::entry(palette::Name::textSecondary), nameCell, QStringLiteral("deviceName"));
    // The name is the operator's own text: shown plain, never as markup.
    name->setToolTip(plainToolTip(device.hasCustomName() ? *device.displayName + QStringLiteral(" \u00b7 ") + device.deviceInstallId
                                                         : device.deviceInstallId));
    nameRow->addWidget(name);
    const bool rePair = !device.revokedAt && device.hasToken == false;
    if (rePair) {
        QLabel *badge = themedLabel(QStringLiteral("RE-PAIR REQUIRED"), withTracking(monoFont(8, FontWeight::Bold), 0.4),
                                    settingsAmber(), nameCell, QStringLiteral("deviceRePair"));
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

    const auto textCell = [row, cells](const QString &text, int width, DynamicColor color, const QString &objectName) {
        QLabel *cell = themedLabel(text, withTracking(monoFont(10), 0.2), color, row, objectName);
        cell->setFixedWidth(width);
        cells->addWidget(cell);
    };
    textCell(device.platform.toUpper(), 70, palette::entry(palette::Name::textSecondary), QStringLiteral("devicePlatform"));
    textCell(relativeTime(device.lastSeenAt, now), 90, status == VarrowDeviceStatus::online ? settingsGreen() : settingsMutedGrey(),
             QStringLiteral("deviceLastSeen"));
    textCell(relativeTime(device.pairedAt, now), 90, palette::entry(palette::Name::textSecondary),
             QStringLiteral("devicePaired"));

    auto *actions = new QWidget(row);
    actions->setFixedWidth(140);
    auto *buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const QString refusal = changeRefusal();
    const bool busy = m_state && m_state->actionInProgress();
    const auto button = [&](const QString &label, DynamicColor color, const QString &tip, auto pressed) {
        auto *action = new QPushButton(label, actions);
        action->setObjectName(label);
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
        button(QStringLiteral("[ REVOKE ]"), deviceRed(0.8), QStringLiteral("Sign this device out immediately"),
               &VarrowView::askToRevoke);
    cells->addWidget(actions);
    return row;
}

} // namespace orvo
