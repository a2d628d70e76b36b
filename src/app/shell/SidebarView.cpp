#include "app/shell/SidebarView.h"

#include "app/launch/ScreenLabel.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "communications/NotificationsState.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "appstate/AppState.h"
#include "workspace/ModuleRegistry.h"
#include "app/topbar/StatusBadge.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/ActionText.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

bool samplesAllow(const SidebarStores &stores, const TovelDestination &d, std::optional<TovelModule> current)
{
    return !stores.samples || stores.samples->allowsRoute(d, current);
}

// Why the Samples desk keeps the row off, when it does.
QString samplesHold(const SidebarStores &stores, const TovelDestination &d, std::optional<TovelModule> current)
{
    if (samplesAllow(stores, d, current))
        return {};
    return stores.samples->holdReason().value_or(QString());
}

// A row's name: its destination, so a row keeps its button while it stays.
QString sidebarRowName(const TovelDestination &d)
{
    QString name = QStringLiteral("row:") + rawValue(d.module);
    if (d.subpage)
        name += QLatin1Char('/') + *d.subpage;
    return name;
}

QString rowLabel(TovelModule module)
{
    return module == TovelModule::discovery ? QStringLiteral("DISCOVER") : title(module).toUpper();
}

// A sidebar row: the symbol in an 18-point frame and the label after it, both
// from the leading edge (a tool button would centre them). Colours resolve at
// paint time so a theme change needs only a repaint.
class SidebarRowButton final : public QToolButton
{
public:
    SidebarRowButton(const SidebarRow &row, QWidget *parent)
        : QToolButton(parent)
        , m_isModule(!row.destination.subpage)
    {
        setObjectName(sidebarRowName(row.destination));
        setAutoRaise(true);
        // Tab goes down the rows; the ring runs inside the row, which fills
        // the column (drawn for the keyboard only). A click takes the keys
        // too: the page it replaces held them, and they would fall to the
        // first stop of the window, the logo that opens Overview.
        setFocusPolicy(Qt::StrongFocus);
        attachFocusRing(this, {4, -3});
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setToolButtonStyle(m_isModule ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
        if (m_isModule)
            setIconSize(QSize(15, 15));
        repaintOnThemeChange(this);
        apply(row, QString(), true);
    }

    // Shows the row's values, touching only what changed: a row that only
    // changes its flag keeps its place in the layout, its hover and the focus.
    // A row that is off says why where the operator points at it: the
    // session's block when it keeps every row off (`block`), else the row's
    // own reason.
    void apply(const SidebarRow &row, const QString &block, bool first = false)
    {
        bool repaint = false;
        if (first || row.label != m_label) {
            m_label = row.label;
            setText(plainActionText(row.label));
            updateGeometry();
            repaint = true;
        }
        if (first || row.current != m_current || row.symbol != m_symbol) {
            m_current = row.current;
            m_symbol = row.symbol;
            if (m_isModule) {
                const DynamicColor ink =
                    palette::entry(m_current ? palette::Name::textPrimary : palette::Name::textSecondary);
                setIcon(tintedSymbolIcon(row.symbol, ink));
            }
            setFont(withTracking(monoFont(11, m_current ? FontWeight::Bold : FontWeight::Regular), 0.3));
            repaint = true;
        }
        if (first || row.selectedLook != m_selectedLook) {
            m_selectedLook = row.selectedLook;
            repaint = true;
        }
        if (first || row.disabled == isEnabled())
            setEnabled(!row.disabled);
        const QString reason = !block.isEmpty() ? block : row.disabled ? row.reason : QString();
        const QString tip = reason.isEmpty() ? m_label : reason;
        if (first || tip != toolTip())
            setToolTip(tip);
        if (first || reason != accessibleDescription())
            setAccessibleDescription(reason);
        if (repaint && !first)
            update();
    }

    // Where the label starts, from the row's leading edge.
    int textInset() const { return m_isModule ? kLeading + kSymbolFrame + kGap : kSubpageLeading; }

    QSize sizeHint() const override
    {
        const int vertical = m_isModule ? 10 : 8;
        const int line = std::max(fontMetrics().height(), m_isModule ? iconSize().height() : 0);
        return QSize(textInset() + fontMetrics().horizontalAdvance(m_label) + kTrailing, line + 2 * vertical);
    }
    QSize minimumSizeHint() const override { return QSize(textInset() + kTrailing, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selectedLook)
            painter.fillRect(rect(), palette::selectionFill());
        if (m_isModule && !icon().isNull()) {
            const QSize side = iconSize();
            const QRect symbol(kLeading + (kSymbolFrame - side.width()) / 2, (height() - side.height()) / 2,
                               side.width(), side.height());
            icon().paint(&painter, symbol, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        }
        QColor ink = m_current ? palette::textPrimary() : palette::textSecondary();
        if (!isEnabled())
            ink = atOpacity(ink, 0.4);
        painter.setPen(ink);
        painter.setFont(font());
        const QRect textBox(textInset(), 0, std::max(0, width() - textInset() - kTrailing), height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_label, Qt::ElideRight, textBox.width()));
    }

private:
    static constexpr int kLeading = 16;
    static constexpr int kSubpageLeading = 32;
    static constexpr int kSymbolFrame = 18;
    static constexpr int kGap = 10;
    static constexpr int kTrailing = 8;

    QString m_label;
    QString m_symbol;
    bool m_isModule;
    bool m_current = false;
    bool m_selectedLook = false;
};

} // namespace

TovelDestination sidebarCurrent(const AppState &state, const SidebarStores &stores)
{
    const TovelModule module = state.selectedModule().value_or(TovelModule::overview);
    switch (module) {
    case TovelModule::outcomes:
        return TovelDestination::subpageOf(module, rawValue(stores.outcomes->subarea()));
    case TovelModule::publishing:
        return TovelDestination::subpageOf(module, stores.publishing->subarea() == PublishingSubarea::documents
                                                       ? QStringLiteral("Documents")
                                                       : QStringLiteral("Editorial Desk"));
    case TovelModule::samples:
        return TovelDestination::subpageOf(
            module, rawValue(stores.samples ? stores.samples->area() : SamplesArea::inventory));
    case TovelModule::settings:
        return TovelDestination::subpageOf(module, subareas(TovelModule::settings).at(static_cast<qsizetype>(stores.settings->subarea())).id);
    default:
        return TovelDestination::moduleOnly(module);
    }
}

QList<SidebarRow> sidebarRows(const AppState &state, const SidebarStores &stores)
{
    const TovelDestination current = sidebarCurrent(state, stores);
    const std::optional<TovelModule> selected = state.selectedModule();
    QList<SidebarRow> rows;
    auto addModule = [&](TovelModule module, bool utility) {
        QList<SidebarRow> subRows;
        if (current.module == module) {
            for (const ModuleSubarea &page : subareas(module)) {
                const TovelDestination d = TovelDestination::subpageOf(module, page.id);
                if (!state.canOpen(d))
                    continue;
                if (module == TovelModule::publishing && page.id == QLatin1String("Editorial Desk")) {
                    const auto &access = stores.publishing->editorialAccess();
                    if (!access || !access->canRead)
                        continue;
                }
                const bool isCurrent = current == d;
                subRows.append({d, page.label.toUpper(), {}, utility, isCurrent, isCurrent,
                                !samplesAllow(stores, d, selected), samplesHold(stores, d, selected)});
            }
        }
        const TovelDestination d = TovelDestination::moduleOnly(module);
        const bool isCurrent = current == d;
        rows.append({d, rowLabel(module), systemImage(module), utility, isCurrent, isCurrent && subRows.isEmpty(),
                     !samplesAllow(stores, d, selected), samplesHold(stores, d, selected)});
        rows.append(subRows);
    };
    for (const TovelModule module : sidebarModules()) {
        if (state.canOpen(TovelDestination::moduleOnly(module)))
            addModule(module, false);
    }
    for (const TovelModule module : utilityModules())
        addModule(module, true);
    return rows;
}

QString sessionBlockReason(TovelSessionGate gate)
{
    switch (gate) {
    case TovelSessionGate::signInRequired:
        return QStringLiteral("Sign in again to continue.");
    case TovelSessionGate::storageUnavailable:
        return QStringLiteral("The saved sign-in could not be read. Sign in again to continue.");
    case TovelSessionGate::open:
    case TovelSessionGate::recovering:
        break;
    }
    return {};
}

ConnectionStatus sidebarStatus(const AppState &state, ConnectionStatus monitored)
{
    return state.sessionGate() == TovelSessionGate::recovering ? ConnectionStatus::offline : monitored;
}

void sidebarGo(AppState &state, const SidebarStores &stores, const TovelDestination &d)
{
    if (!state.canOpen(d) || !samplesAllow(stores, d, state.selectedModule()))
        return;
    state.selectModule(TovelDestination::moduleOnly(d.module));
    // Each module applies its own sub-pages.
    if (d.subpage && stores.modules)
        stores.modules->applySubpage(d, state.selectedModule());
}

SidebarView::SidebarView(AppState &state, TenantContext context, SidebarStores stores, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_stores(std::move(stores))
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(180);
    setMaximumWidth(250);
    resize(210, height());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    m_main = new QWidget(this);
    m_main->setLayout(new QVBoxLayout);
    m_main->layout()->setContentsMargins(0, 0, 0, 4);
    m_main->layout()->setSpacing(0);
    layout->addWidget(m_main);
    layout->addStretch(1);
    m_utilities = new QWidget(this);
    m_utilities->setLayout(new QVBoxLayout);
    m_utilities->layout()->setContentsMargins(0, 4, 0, 4);
    m_utilities->layout()->setSpacing(0);
    layout->addWidget(m_utilities);

    auto *footer = m_footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(16, 8, 16, 8);
    footerLayout->setSpacing(4);
    auto *first = new QHBoxLayout;
    auto *caption = new ScreenLabel(QStringLiteral("OPERATOR"), monoFont(9),
                                    palette::entry(palette::Name::textSecondary), footer);
    caption->setObjectName(QStringLiteral("operatorCaption"));
    first->addWidget(caption);
    first->addStretch(1);
    m_status = new StatusBadge(sidebarStatus(m_state, connectionStatus()), 1.0, footer);
    first->addWidget(m_status);
    footerLayout->addLayout(first);
    // One line: a name longer than the column is shortened with "…", and
    // never widens the column; the whole name is its tooltip and what a
    // screen reader reads.
    m_operator = new ElidedLabel(QString(), monoFont(10, FontWeight::Bold), palette::entry(palette::Name::textPrimary),
                                 Qt::ElideRight, footer, QStringLiteral("sidebarOperatorName"));
    m_operator->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    footerLayout->addWidget(m_operator);
    layout->addWidget(footer);

    for (auto signal : {&AppState::selectedModuleChanged, &AppState::sessionGateChanged,
                        &AppState::moduleAvailabilityChanged, &AppState::phaseChanged})
        connect(&m_state, signal, this, &SidebarView::refresh);
    for (QObject *store : std::initializer_list<QObject *>{m_stores.settings, m_stores.outcomes, m_stores.publishing,
                                                            m_stores.samples.data()}) {
        if (auto *s = qobject_cast<WorkspaceStore *>(store))
            connect(s, &WorkspaceStore::changed, this, &SidebarView::refresh);
    }
    if (m_stores.connection)
        connect(m_stores.connection, &ConnectionMonitor::statusChanged, this, &SidebarView::refresh);
    repaintOnThemeChange(this);
    rebuild();
}

void SidebarView::setContext(TenantContext context)
{
    m_context = std::move(context);
    rebuild();
}

void SidebarView::refresh()
{
    // Rows are brought up to date once per burst of changes, after the click that caused them.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        rebuild();
    });
}

void SidebarView::rebuild()
{
    const QList<SidebarRow> rows = sidebarRows(m_state, m_stores);
    // The shell keeps the rows off while the session is blocked; each says so.
    const QString block = sessionBlockReason(m_state.sessionGate());
    if (rows != m_rows || block != m_block) {
        // A change of a row's values is drawn on its button; only a change
        // of the rows themselves, or of their order, lays the columns out anew.
        bool sameRows = rows.size() == m_buttons.size();
        for (qsizetype i = 0; sameRows && i < rows.size(); ++i)
            sameRows = m_buttons.at(i)->objectName() == sidebarRowName(rows.at(i).destination);
        if (!sameRows)
            placeRows(rows);
        for (qsizetype i = 0; i < rows.size(); ++i)
            static_cast<SidebarRowButton *>(m_buttons.at(i))->apply(rows.at(i), block);
        m_rows = rows;
        m_block = block;
    }
    m_status->setStatus(sidebarStatus(m_state, connectionStatus()));
    m_operator->setFullText(m_context.operatorName.toUpper());
    if (const QString tip = plainToolTip(m_context.operatorName); tip != m_operator->toolTip())
        m_operator->setToolTip(tip);
    if (m_context.operatorName != m_operator->accessibleName())
        m_operator->setAccessibleName(m_context.operatorName);
    placeNow();
}

void SidebarView::placeNow()
{
    // The rows made, dropped or resized, and the badge's new word, stand in
    // their places before the next frame: left to the layouts' queued
    // requests, the foot column kept its old height for a frame and Settings
    // stood mid-column.
    if (!isVisible())
        return;
    for (QWidget *column : {m_main, m_utilities})
        showMadeNowIn(*column->layout());
    for (QWidget *box : {m_main, m_utilities, m_footer})
        box->layout()->activate();
    orvo::placeNow(*this);
}

void SidebarView::placeRows(const QList<SidebarRow> &rows)
{
    // The rows that stay keep their buttons (and so the focus and the
    // pointer's hover); rows that leave are dropped, new ones made.
    QHash<QString, QToolButton *> kept;
    for (QToolButton *button : std::as_const(m_buttons))
        kept.insert(button->objectName(), button);
    for (QWidget *column : {m_main, m_utilities}) {
        while (QLayoutItem *item = column->layout()->takeAt(0))
            delete item;
    }
    // Tab goes down the rows in order, right after the toolbar: new buttons
    // would otherwise come last in the window's order. The anchor is the
    // control before the sidebar in that order (the sidebar itself, taking
    // no focus, cannot be one).
    QWidget *previous = nullptr;
    for (QWidget *at = previousInFocusChain(); at && at != this; at = at->previousInFocusChain()) {
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisible() && !isAncestorOf(at) && at->window() == window()) {
            previous = at;
            break;
        }
    }
    m_buttons.clear();
    for (const SidebarRow &row : rows) {
        QWidget *column = row.utility ? m_utilities : m_main;
        QToolButton *button = kept.take(sidebarRowName(row.destination));
        if (button && button->parentWidget() != column) {
            kept.insert(button->objectName(), button);
            button = nullptr;
        }
        if (!button) {
            button = new SidebarRowButton(row, column);
            const TovelDestination d = row.destination;
            connect(button, &QToolButton::clicked, this, [this, d] { sidebarGo(m_state, m_stores, d); });
        }
        column->layout()->addWidget(button);
        // Last among its column's children: a screen reader lists the rows
        // in that order, which must stay the order shown.
        button->raise();
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
        m_buttons.append(button);
    }
    // Out of sight at once: out of the layout but still shown, a row that
    // left would stand over the others until its deletion runs.
    for (QToolButton *gone : std::as_const(kept)) {
        gone->hide();
        gone->deleteLater();
    }
}

void SidebarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::surface());
    const QColor hairline = atOpacity(palette::border(), 0.55);
    for (QWidget *below : {m_utilities, m_footer})
        painter.fillRect(QRect(16, below->y(), width() - 32, 1), hairline);
}

ConnectionStatus SidebarView::connectionStatus() const
{
    return m_stores.connection ? m_stores.connection->status() : ConnectionStatus::offline;
}

} // namespace orvo
