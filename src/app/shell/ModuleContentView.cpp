#include "app/shell/ModuleContentView.h"

#include "app/launch/LaunchView.h"
#include "app/launch/ScreenLabel.h"
#include "app/shell/ThemedPane.h"
#include "appstate/AppState.h"
#include "design/access/ConsoleKeys.h"
#include "design/icons/OrvoSymbols.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "workspace/ModuleRegistry.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

QLabel *textLabel(const QString &text, const QFont &font, palette::Name color, QWidget *parent,
                  const QString &name = {})
{
    auto *label = new ScreenLabel(text, font, palette::entry(color), parent);
    label->setAlignment(Qt::AlignCenter);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel *symbolLabel(const QString &symbol, int size, QWidget *parent,
                    DynamicColor ink = palette::entry(palette::Name::textMuted))
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("symbol"));
    label->setAlignment(Qt::AlignCenter);
    setTintedSymbol(label, symbol, size, std::move(ink));
    return label;
}

// fill: the column's own background; none lets its parent's show through.
QWidget *centredColumn(QWidget *parent, int spacing, QVBoxLayout **layoutOut,
                       std::optional<DynamicColor> fill = std::nullopt)
{
    QWidget *column = fill ? new ThemedPane(*fill, parent) : new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    *layoutOut = layout;
    return column;
}

void addPlannedRows(QVBoxLayout *layout, TovelModule module, palette::Name color, QWidget *parent)
{
    for (const ModuleSubarea &page : plannedSubareas(module)) {
        auto *row = textLabel(page.label, withTracking(monoFont(11), 0.2), color, parent, QStringLiteral("planned"));
        row->setAlignment(Qt::AlignLeft);
        layout->addWidget(row, 0, Qt::AlignHCenter);
    }
}

// A module's own view until its module lands: its symbol and title.
QWidget *makeModulePlaceholder(TovelModule module, QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QWidget *column = centredColumn(parent, 16, &layout);
    column->setObjectName(QStringLiteral("module:") + rawValue(module));
    layout->addWidget(symbolLabel(systemImage(module), 40, column, palette::entry(palette::Name::textSecondary)));
    layout->addWidget(textLabel(title(module), interFont(20, FontWeight::Bold), palette::Name::textPrimary, column,
                                QStringLiteral("moduleTitle")));
    layout->addStretch(1);
    return column;
}

} // namespace

ModuleContentView::ModuleContentView(AppState &state, TovelModule module, TenantContext context, QWidget *parent,
                                     const ModuleRegistry *modules)
    : QWidget(parent)
    , m_state(state)
    , m_module(module)
    , m_context(std::move(context))
    , m_modules(modules)
{
    setObjectName(QStringLiteral("moduleHost"));
    repaintOnThemeChange(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (auto signal : {&AppState::moduleAvailabilityChanged, &AppState::moduleAvailabilityFailedChanged,
                        &AppState::phaseChanged})
        connect(&m_state, signal, this, &ModuleContentView::sync);
    m_shows = decide(m_state, m_module);
    sync();
}

ModuleContentView::Shows ModuleContentView::decide(const AppState &state, TovelModule module)
{
    if (module != TovelModule::settings && !state.moduleAvailability() && !state.moduleAvailabilityFailed())
        return Shows::loading;
    if (state.canOpen(TovelDestination::moduleOnly(module)))
        return Shows::module;
    return state.moduleAvailabilityFailed() ? Shows::checkFailed : Shows::unavailable;
}

void ModuleContentView::sync()
{
    const Shows next = decide(m_state, m_module);
    if (m_content && next == m_shows)
        return;
    // A check that could not be made is no loss of access: the module's
    // screen (its selection, what was typed, an open sheet) waits hidden
    // behind the notice. Only a record that refuses the module ends it.
    if (m_shows == Shows::module && m_content && next != Shows::unavailable) {
        m_kept = m_content;
        holdScreen(m_kept, true);
    } else {
        delete m_content;
    }
    m_content = nullptr;
    if (next == Shows::unavailable)
        delete m_kept.data();
    m_shows = next;
    switch (m_shows) {
    case Shows::loading:
        m_content = new LaunchView(std::nullopt, this);
        break;
    case Shows::module:
        if (m_kept) {
            m_content = m_kept.data();
            m_kept.clear();
            holdScreen(m_content, false);
            return;
        }
        if (QWidget *own = m_modules ? m_modules->makeView(m_module, this) : nullptr)
            m_content = own;
        else if (m_module == TovelModule::assets)
            m_content = makeDeferredModuleView(m_module, this);
        else if (m_module == TovelModule::communications)
            m_content = makeModuleReadyView(m_module,
                                            QStringLiteral("Requests, dispatches, campaigns, and client management."),
                                            QStringLiteral("Phase 2c (Priority 3)"), this);
        else
            m_content = makeModulePlaceholder(m_module, this);
        break;
    case Shows::unavailable:
    case Shows::checkFailed: {
        QVBoxLayout *layout = nullptr;
        m_content = centredColumn(this, 12, &layout);
        m_content->setObjectName(QStringLiteral("accessNotice"));
        const bool failed = m_shows == Shows::checkFailed;
        layout->addWidget(textLabel(failed ? QStringLiteral("Module access could not be checked.")
                                           : QStringLiteral("This module is unavailable."),
                                    interFont(14), palette::Name::textSecondary, m_content, QStringLiteral("notice")));
        if (failed) {
            auto *retry = new QPushButton(QStringLiteral("RETRY"), m_content);
            retry->setObjectName(QStringLiteral("retry"));
            takeKeysFromTabOnly(*retry);
            retry->setFont(monoFont(11, FontWeight::Bold));
            QPointer<AppState> state(&m_state);
            connect(retry, &QPushButton::clicked, this, [state] {
                // Each press starts its own reload; the state applies them in turn.
                if (state)
                    state->loadModuleAvailability();
            });
            layout->addWidget(retry, 0, Qt::AlignHCenter);
        }
        layout->addStretch(1);
        break;
    }
    }
    this->layout()->addWidget(m_content);
}

void ModuleContentView::holdScreen(QWidget *screen, bool held)
{
    screen->setVisible(!held);
    // A column the shell keeps hidden for another module gets its sheets
    // back from the shell when it returns.
    if (!held && !isVisibleTo(window()))
        return;
    for (SheetHost *sheet : screen->findChildren<SheetHost *>()) {
        if (!held || !sheet->isHeldBack())
            sheet->setHeldBack(held);
    }
}

void ModuleContentView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), palette::canvas());
}

QWidget *makeDeferredModuleView(TovelModule module, QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QWidget *column = centredColumn(parent, 24, &layout);
    column->setObjectName(QStringLiteral("deferredModule"));
    layout->addWidget(symbolLabel(systemImage(module), 40, column));
    layout->addWidget(textLabel(title(module), withTracking(interFont(20, FontWeight::Bold), -0.5),
                                palette::Name::textSecondary, column));
    layout->addWidget(textLabel(QStringLiteral("This module is planned for a future release."), interFont(13),
                                palette::Name::textMuted, column));
    if (!plannedSubareas(module).isEmpty()) {
        layout->addSpacing(8);
        addPlannedRows(layout, module, palette::Name::textMuted, column);
    }
    layout->addStretch(1);
    return column;
}

QWidget *makeModuleReadyView(TovelModule module, const QString &description, const QString &batch, QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QWidget *column = centredColumn(parent, 24, &layout);
    column->setObjectName(QStringLiteral("moduleReady"));
    layout->addWidget(symbolLabel(systemImage(module), 40, column, palette::entry(palette::Name::accent).atOpacity(0.6)));
    layout->addWidget(textLabel(title(module), withTracking(interFont(20, FontWeight::Bold), -0.5),
                                palette::Name::textPrimary, column));
    QLabel *text = textLabel(description, interFont(13), palette::Name::textSecondary, column);
    text->setWordWrap(true);
    text->setMaximumWidth(400);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(textLabel(QStringLiteral("Scheduled: ") + batch, withTracking(monoFont(10), 0.2),
                                palette::Name::textMuted, column));
    if (!plannedSubareas(module).isEmpty()) {
        auto *divider = new QFrame(column);
        divider->setFrameShape(QFrame::HLine);
        divider->setMaximumWidth(200);
        layout->addWidget(divider, 0, Qt::AlignHCenter);
        addPlannedRows(layout, module, palette::Name::textMuted, column);
    }
    layout->addStretch(1);
    return column;
}

QWidget *makeDetailPlaceholderView(QWidget *parent)
{
    QVBoxLayout *layout = nullptr;
    QWidget *column = centredColumn(parent, 16, &layout, palette::entry(palette::Name::canvas));
    column->setObjectName(QStringLiteral("detailPlaceholder"));
    layout->addWidget(
        symbolLabel(QStringLiteral("rectangle.on.rectangle"), 36, column, palette::entry(palette::Name::textSecondary)));
    layout->addWidget(textLabel(QStringLiteral("Select an item"), interFont(13), palette::Name::textSecondary, column));
    layout->addStretch(1);
    return column;
}

} // namespace orvo
