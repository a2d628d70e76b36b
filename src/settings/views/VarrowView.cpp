/*
 * Shows the pairing page: a QR code with the steps to scan it and, for owners and admins, the list
 * of paired devices, with sheets to rename, revoke or remove one. Changes in SettingsState and in
 * the workspace's write gate both lead to sync, which compares a text key of the page's outline
 * and then either rebuilds the content or updates it in place. Showing the page starts a load and
 * forces a rebuild. The askTo methods store a device and request a sheet; the sheet's builder
 * reads that device, and its confirming button checks changeRefusal again before AppState runs the
 * write.
 */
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
#include "settings/views/VarrowRenameSheet.h"

#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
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

// The install id as the questions name it: its first 20 characters and "...".
QString shortInstallId(const VarrowDevice &device)
{
    // The label is asked of a copy whose name is cleared, so it falls back to the install id even
    // for a named device, and the caller's device is left as it was.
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
        // The 16 pixels are the 8 pixel margins codePanel puts on each side of its panel; change
        // one and the other has to follow, or the code no longer fits the panel.
        setFixedSize(VarrowView::kCodeSide - 16, VarrowView::kCodeSide - 16);
    }
    const QImage &image() const noexcept { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Smoothing would blend black and white at the edges of the modules when the image is
        // scaled; without it they stay hard.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The largest size that fits with the aspect ratio kept, centred by halving what is left
        // over. The code image and this widget are both square, so the target covers the widget
        // and both offsets are 0.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

// Encodes the payload's UTF-8 bytes and paints the modules one by one. A null image means the code
// could not be made; codePanel tests for it and shows a message instead.
QImage VarrowView::pairingCodeImage(const QString &payload)
{
    const QByteArray bytes = payload.toUtf8();
    // Version 0 lets libqrencode choose the smallest symbol that holds the data, and a payload too
    // large for any symbol gives null. The unique_ptr hands the result to QRcode_free on each way
    // out, as the library allocated it.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    // A quiet margin of two modules keeps the code readable on any ground.
    constexpr int kModule = 10;
    constexpr int kMargin = 2;
    // The margin counts on both sides: a symbol 21 modules wide gives (21 + 4) * 10 = 250 pixels.
    const int side = (code->width + 2 * kMargin) * kModule;
    QImage image(side, side, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The data holds one byte per module, row after row. Only the lowest bit says black or
            // white; the other bits carry the module's role, so testing the whole byte would paint
            // white modules black. Module (0, 0) lands at pixel (20, 20), inside the margin.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kMargin) * kModule, (y + kMargin) * kModule, kModule, kModule, Qt::black);
        }
    }
    return image;
}

// Gives the age in its largest whole unit, rounded down. No timestamp gives a dash, and text that
// cannot be parsed is returned as it came, so the operator still sees something.
QString VarrowView::relativeTime(const std::optional<QString> &timestamp, const QDateTime &now)
{
    if (!timestamp)
        return QStringLiteral("\u2014");
    const std::optional<QDateTime> when = parseIsoDateTime(*timestamp);
    if (!when)
        return *timestamp;
    // Integer division drops the part of a second: 9.9 seconds counts as 9 and still reads "just
    // now". A timestamp ahead of now gives a negative number and lands in the same case, so clocks
    // that disagree a little never show a negative age.
    const qint64 seconds = when->msecsTo(now) / 1000;
    if (seconds <= 9)
        return QStringLiteral("just now");
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral("s ago");
    // Each limit is the first value of the next unit: 3599 seconds gives 3599 / 60 = "59m ago",
    // and 3600 gives "1h ago".
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    // Days are the last unit, so an old timestamp simply gives a large count, such as "400d ago".
    return QString::number(seconds / 86400) + QStringLiteral("d ago");
}

// The state is taken from m_inputs because the parameter has been moved from by then, which relies
// on m_inputs being initialised first. The column has to exist before the closing call to sync,
// since rebuild fills it. Without a state nothing is connected to it and sync returns at once,
// leaving the page empty.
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
            // The builder works on a copy, so the sheet does not depend on m_deviceToRename after
            // the buttons clear it. With no device stored it falls back to an empty one instead of
            // reading an empty optional.
            const VarrowDevice device = m_deviceToRename.value_or(VarrowDevice{});
            // Input held: a name typed other than the one the device has.
            auto *sheet = new VarrowRenameSheet(
                [this, stored = device.displayName.value_or(QString())] { return m_renameDraft != stored; }, &dialog);
            sheet->setObjectName(QStringLiteral("renameDeviceSheet"));
            sheet->setAccessibleName(QStringLiteral("Name this device"));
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
            // The field is filled from the draft and not from the device, so a sheet built again
            // shows what was typed before.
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
            back->setObjectName(QStringLiteral("renameBack"));
            auto *save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), sheet);
            save->setObjectName(QStringLiteral("renameSave"));
            m_renameSave = save;
            // Called once m_renameSave points at the new button, so a sheet opened while changes
            // are refused starts with save disabled and the reason in its tooltip, not only after
            // the next sync.
            syncOpenSheets();
            buttons->addWidget(back);
            buttons->addStretch(1);
            buttons->addWidget(save);
            column->addLayout(buttons);
            connect(back, &QAbstractButton::clicked, this, [this] {
                m_deviceToRename.reset();
                m_renameSheet->setRequested(false);
            });
            // The id is captured by value: the handler clears m_deviceToRename and closes the
            // sheet before it starts the write, and the write still needs to know which device was
            // meant.
            connect(save, &QAbstractButton::clicked, this, [this, id = device.deviceId] {
                // Pressed as the gate closed: the sheet and its name stay.
                if (!changeRefusal().isEmpty())
                    return;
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
    // What changeRefusal answers depends on the write gate as well as on the state, so a change in
    // either has to reach sync; otherwise an open sheet could keep a button that no longer
    // matches.
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    // Fills the page at construction. The shown key is still empty here, so this first call takes
    // the rebuild path when there is a state.
    sync();
}

// Builds the host for both the revoke and the remove question. The member pointer says which
// optional holds the device, and revoke picks the texts, the object names, the host and the call
// that is made. The two arguments have to agree: m_deviceToRevoke goes with true and
// m_deviceToRemove with false, or a sheet would ask about one device field and close the other's
// host.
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
                // Set only for removing, which takes an entry off the list; the revoke question
                // leaves the flag at its default.
                texts.destructive = false;
            }
            auto *sheet = new OrvoRemovalSheet(texts, &dialog);
            sheet->setObjectName(revoke ? QStringLiteral("revokeDeviceSheet") : QStringLiteral("removeDeviceSheet"));
            sheet->removeButton()->setObjectName(revoke ? QStringLiteral("revokeDeviceConfirm")
                                                        : QStringLiteral("removeDeviceConfirm"));
            // The list keeps guarded pointers and does not own the sheets. Adding the sheet before
            // syncOpenSheets gives it the current refusal from the start.
            m_questions.append(sheet);
            syncOpenSheets();
            // The host is looked up when the sheet is built, because m_revokeSheet and
            // m_removeSheet are assigned only after questionSheet has returned. Capturing the
            // member's value with the builder would have kept the pointer from before the
            // assignment.
            SheetHost *self = revoke ? m_revokeSheet : m_removeSheet;
            connect(sheet, &OrvoRemovalSheet::back, this, [this, field, self] {
                (this->*field).reset();
                self->setRequested(false);
            });
            // As with the rename, the device is cleared and the sheet closed before the write
            // starts, so the id travels as a copy.
            connect(sheet, &OrvoRemovalSheet::remove, this, [this, field, self, revoke, id = device.deviceId] {
                // Pressed as the gate closed: the question stays.
                if (!changeRefusal().isEmpty())
                    return;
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
    // The device is stored before the sheet is requested, because the builder reads it from this
    // member.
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
    // The draft starts equal to the stored name, so a sheet just opened holds no input. With
    // "Hall" stored, typing "Hall 2" makes it held, and going back to "Hall" releases it. A device
    // without a name starts from an empty draft, matching the empty text the sheet compares with.
    m_renameDraft = device.displayName.value_or(QString());
    m_deviceToRename = device;
    m_renameSheet->setRequested(true);
}

// The clock passed in wins, which lets ages be measured against a chosen moment; without one the
// current UTC time is used.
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
    // A key built in sync is never empty, as it contains at least its true and false values. The
    // cleared key therefore cannot match, and the page is rebuilt even when the state is
    // unchanged.
    sync();
}

// Shared by showing the page, the retry in the failure block and the refresh button. It returns
// without waiting, and does nothing when the state or the app state is missing.
void VarrowView::load()
{
    if (m_state && m_inputs.appState)
        m_inputs.appState->runDetached(m_state->loadVarrowDevices());
}

// The open sheets' sends (the rename's save, the revoke and remove questions'
// answers) follow the gate and the operator's role while open, saying why
// they are off.
void VarrowView::syncOpenSheets()
{
    // One refusal serves each open sheet: an empty text enables the buttons and also clears the
    // tooltip left from an earlier refusal.
    const QString refusal = changeRefusal();
    if (m_renameSave) {
        m_renameSave->setEnabled(refusal.isEmpty());
        m_renameSave->setToolTip(refusal);
    }
    // A question that has been destroyed leaves a null pointer in the list. These have to go
    // first, since the loop below uses each entry without testing it.
    m_questions.removeAll(nullptr);
    for (const QPointer<OrvoRemovalSheet> &question : std::as_const(m_questions))
        question->setCanRemove(refusal.isEmpty(), refusal.isEmpty() ? std::nullopt : std::optional<QString>(refusal));
}

// An empty answer means changes are allowed; otherwise it is the sentence shown to the operator.
// The role is checked before the write gate, so someone who may not manage settings is told that
// and not about a passing condition. A missing state refuses too. The sheets ask again at the
// moment of the press, since a button can lag behind the gate.
QString VarrowView::changeRefusal() const
{
    if (!m_state || !m_state->canManageSettings())
        return QStringLiteral("Only owners and admins can change the team and its devices.");
    return settingsWriteRefusal(m_inputs.appState, m_inputs.context ? m_inputs.context() : TenantContext{});
}

// Decides between a rebuild and an update in place. Renaming a device leaves the key as it was, so
// only its row is touched; the first device arriving turns none from true to false, and the page
// is rebuilt to get its table.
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
    // The key has to cover what rebuild and the sections branch on. Loading and error count only
    // while the list is empty, because only then do they replace the page. Whether counts exist
    // matters, as the online label is built only with them, but their values do not. The tenant
    // name goes in together with has_value, so a missing name, shown as "Unnamed", differs from an
    // empty one.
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
    syncOpenSheets();
    if (!m_content)
        return;
    // Needed after a rebuild as well, because devicesSection creates its message labels empty and
    // hidden.
    syncDevicesInPlace();
    // Found by the object names given in devicesSection, so the names must match. Neither widget
    // exists while the loading or failure block is shown, or for a role without the device list,
    // hence the null tests.
    if (auto *spinner = m_content->findChild<QWidget *>(QStringLiteral("devicesReloading")))
        spinner->setVisible(state.varrowLoading());
    if (auto *refresh = m_content->findChild<QWidget *>(QStringLiteral("devicesRefresh")))
        refresh->setVisible(!state.varrowLoading());
}

void VarrowView::rebuild()
{
    // These members point into the content about to be replaced, so they are cleared first. The
    // early returns below then leave them null and not pointing at widgets that are gone.
    m_rowsHost = nullptr;
    m_rowsLayout = nullptr;
    m_rows.clear();
    m_total = m_online = m_showing = m_reloadError = m_actionError = nullptr;
    QVBoxLayout *items = settingsFreshContent(m_column, m_content);
    // Set before the early returns, so the loading and failure pages carry it too. Without it,
    // sync would find a token that differs from the empty property on each call and rebuild each
    // time.
    m_content->setProperty("pairingToken", m_state->qrToken().value_or(QString()));
    const SettingsState &state = *m_state;
    // Loading and failure take over the page only when there are no devices to show. With a list
    // already held, a reload or its error leaves the page standing.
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
    // Other roles, and a view given no context, get the pairing section alone. The role is part of
    // the key in sync, so a change of role adds or drops the list.
    if (role == QLatin1String("owner") || role == QLatin1String("admin"))
        items->addWidget(devicesSection(m_content));
}

QWidget *VarrowView::codePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pairingPanel"));
    // The size is the same whether the panel shows the code, the placeholder or the failure text,
    // so the texts beside it do not move when a token arrives.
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
    // An image that could not be made is reported in words; otherwise the panel would be a blank
    // white square.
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

// The code and the texts are arranged in two ways, side by side or stacked, and SettingsSplit is
// given a builder for each along with the threshold between them. Each builder makes its own panel
// and texts under the owner it is handed, so the two arrangements share no widgets.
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
        // The bound has to match the number of entries in stepTexts. The shown number is i + 1, so
        // the steps read 1 to 3.
        for (int i = 0; i < 3; ++i) {
            auto *row = new QHBoxLayout();
            row->setSpacing(8);
            QLabel *number = themedLabel(QString::number(i + 1), monoFont(11, FontWeight::Bold),
                                         palette::entry(palette::Name::textSecondary), column);
            // A fixed width lines up the step texts whatever the digit's own width, and the top
            // alignment keeps the number beside the first line when a text wraps.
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
        // Only a missing name becomes "Unnamed"; a name that is present but empty is shown as it
        // is.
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
            // The stretch takes up spare height at the bottom, so when one value wraps to more
            // lines the other box keeps its label and value at the top.
            box->addStretch(1);
            values->addLayout(box, 1);
        }
        stack->addLayout(values);
        return column;
    };
    // The builders hold texts by copy because the split can call them after this method has
    // returned, when a reference to the local would no longer be valid.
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

// Reached from rebuild only when neither the loading nor the failure block applies, so an empty
// list here means that no devices are paired.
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
    // The reported total is preferred, as it can be larger than the list: 40 reported with 25
    // listed shows 40. Without counts the length of the list stands in.
    const qint64 total = state.varrowCounts() ? state.varrowCounts()->totalDevices : listed;
    m_total = themedLabel(QString::number(total), monoFont(11, FontWeight::Bold),
                          palette::entry(palette::Name::textSecondary), trailing, QStringLiteral("devicesTotal"));
    totals->addWidget(m_total);
    // Without counts m_online stays null. Counts arriving later change the key in sync, and the
    // rebuild that follows creates the label.
    if (state.varrowCounts()) {
        m_online = themedLabel(QString::number(state.varrowCounts()->onlineDevices) + QStringLiteral(" ONLINE"),
                               monoFont(10, FontWeight::Bold), settingsGreen(), trailing, QStringLiteral("devicesOnline"));
        totals->addWidget(m_online);
    }
    // Both are built; a reload only swaps them (see sync), so a read that
    // changes nothing rebuilds nothing.
    {
        QProgressBar *spinner = busyBar(trailing);
        spinner->setFixedSize(40, 6);
        spinner->setObjectName(QStringLiteral("devicesReloading"));
        spinner->setVisible(state.varrowLoading());
        totals->addWidget(spinner);
    }
    {
        auto *refresh = new QToolButton(trailing);
        // The opposite of the spinner's condition, so exactly one of the two is meant to show from
        // the start.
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
        QWidget *table = devicesTable(group);
        group->body()->addWidget(table);
        // Created only beside a table, so m_showing stays null for an empty list and code using it
        // has to allow for that.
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


} // namespace orvo
