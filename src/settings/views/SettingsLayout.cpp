/*
 * Shared building blocks for settings pages: the sentence for refused writes, the status colours,
 * the loading and failure blocks, and the column, group and split containers. Pages put items into
 * a SettingsColumn, which scrolls them and limits their width, and settingsFreshContent() swaps a
 * column's content for a new, empty one. SettingsSplit chooses between two builders by its width
 * and builds again only when the width crosses the threshold.
 */
#include "settings/views/SettingsLayout.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "workspace/WorkspaceWrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace orvo {

// Returns an empty string when writing is allowed. Read-only is tested first, so a read-only
// context with a paused session gives the read-only sentence. With a null appState only the
// context counts.
QString settingsWriteRefusal(const AppState *appState, const TenantContext &context)
{
    // What the console knows of its own (the context, the session's gate)
    // turns the controls off; a press that still meets the request guard
    // ends with the guard's refusal, shown as a refused write.
    if (context.isReadOnly)
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    if (appState && appState->sessionGate() != TovelSessionGate::open)
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused);
    return {};
}

DynamicColor settingsAmber()
{
    return dynamicColor(QColor(251, 191, 36), QColor(137, 91, 10));
}

DynamicColor settingsGreen()
{
    return dynamicColor(QColor(0x12, 0xB8, 0x66), QColor(0x08, 0x7A, 0x43));
}

DynamicColor settingsMutedGrey()
{
    return dynamicColor(QColor(0xA0, 0xA0, 0xA0), QColor(0x6B, 0x6B, 0x6B));
}

// The same red serves both appearances, unlike the three colours above.
DynamicColor settingsAlertRed()
{
    return dynamicColor(QColor(255, 51, 51), QColor(255, 51, 51));
}

// Works on its own copy, so the caller's colour is unchanged. The opacity replaces any alpha the
// colour already had; it does not multiply it.
DynamicColor settingsFaded(DynamicColor color, qreal opacity)
{
    color.dark.setAlphaF(opacity);
    color.light.setAlphaF(opacity);
    return color;
}

QWidget *settingsTableRule(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    setThemedBackground(line, settingsFaded(palette::entry(palette::Name::border), 0.5));
    return line;
}

// The caller's pointer is both input and output: null on the first call, the new widget
// afterwards. The old content is hidden and detached at once but deleted from the event loop, so a
// button inside it may be what triggers the swap. The new content goes after the column's other
// items.
QVBoxLayout *settingsFreshContent(SettingsColumn *column, QWidget *&content)
{
    if (content) {
        column->items()->removeWidget(content);
        content->hide();
        content->setParent(nullptr);
        content->deleteLater();
    }
    content = new QWidget(column->content());
    auto *items = new QVBoxLayout(content);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(SettingsColumn::kPadding);
    column->addItem(content);
    return items;
}

QWidget *settingsLoadingBlock(const QString &name, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(name);
    // The same minimum height as the failure block, so swapping one for the other does not shrink
    // the area below it.
    block->setMinimumHeight(200);
    auto *layout = new QVBoxLayout(block);
    QProgressBar *spinner = busyBar(block);
    spinner->setFixedWidth(120);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return block;
}

// Child names are built from the block's: "records" gives "recordsText" and "recordsRetry". An
// empty retry function is allowed, and the button then does nothing.
QWidget *settingsFailureBlock(const QString &message, const QString &name, std::function<void()> retry,
                              QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(name);
    block->setMinimumHeight(200);
    auto *stack = new QVBoxLayout(block);
    stack->setSpacing(16);
    stack->addStretch(1);
    auto *symbol = new QLabel(block);
    symbol->setPixmap(tintedSymbolIcon(QStringLiteral("exclamationmark.triangle"), settingsAmber()).pixmap(28, 28));
    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel *text = themedLabel(message, monoFont(11), palette::entry(palette::Name::textSecondary), block,
                               name + QStringLiteral("Text"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    stack->addWidget(text);
    auto *again = new OrvoPrimaryButton(QStringLiteral("[ RETRY ]"), block);
    again->setObjectName(name + QStringLiteral("Retry"));
    QObject::connect(again, &QAbstractButton::clicked, block, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    stack->addWidget(again, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    return block;
}

SettingsColumn::SettingsColumn(bool readable, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport's width from changing when the content grows
    // past the window, which would lay the whole column out again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setThemedBackground(viewport(), palette::entry(palette::Name::canvas));

    auto *ground = new QWidget(this);
    setThemedBackground(ground, palette::entry(palette::Name::canvas));
    auto *centring = new QHBoxLayout(ground);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);

    // Three nested widgets share the work: the ground fills the viewport, the block is capped at
    // kBlockWidth and centred in it, and the content holds the items inside the padding.
    auto *block = new QWidget(ground);
    block->setMaximumWidth(kBlockWidth);
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(0);

    m_content = new QWidget(block);
    m_content->setObjectName(QStringLiteral("settingsColumnContent"));
    if (readable)
        m_content->setMaximumWidth(kReadableWidth);
    m_items = new QVBoxLayout(m_content);
    m_items->setContentsMargins(0, 0, 0, 0);
    m_items->setSpacing(24);
    m_items->addStretch(1);
    row->addWidget(m_content, 1, Qt::AlignTop);
    // Takes up the room left once the content has reached its readable width, which holds the
    // content at the left edge of the block.
    if (readable)
        row->addStretch(0);

    centring->addWidget(block, 1, Qt::AlignTop);
    setWidget(ground);
}

void SettingsColumn::addItem(QWidget *item)
{
    // The constructor adds the stretch, so the count is never zero here. With two items present
    // the count is 3 and the next goes in at index 2.
    item->setParent(m_content);
    // Before the closing stretch: the items stay at the top.
    m_items->insertWidget(m_items->count() - 1, item);
}

SettingsGroup::SettingsGroup(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setThemedPlate(this, ThemedPlate{palette::entry(palette::Name::surfaceRaised),
                                     palette::entry(palette::Name::border), 11});
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);

    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(16);
    m_title = themedLabel(title, withTracking(monoFont(11, FontWeight::Bold), 0.5),
                          palette::entry(palette::Name::textSecondary), this, QStringLiteral("settingsGroupTitle"));
    m_titleRow->addWidget(m_title, 0, Qt::AlignBaseline);
    m_titleRow->addStretch(1);
    stack->addLayout(m_titleRow);

    auto *rule = themedPane(palette::entry(palette::Name::border), this);
    rule->setFixedHeight(1);
    stack->addWidget(rule);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    stack->addLayout(m_body);
}

// Comes after the title row's stretch, so it sits at the right end. A second call adds another
// widget beside the first instead of replacing it.
void SettingsGroup::setTrailing(QWidget *trailing)
{
    trailing->setParent(this);
    m_titleRow->addWidget(trailing, 0, Qt::AlignBaseline);
}

// Builds once straight away, before any resize has been measured. Both builders must be set, since
// calling an empty std::function throws.
SettingsSplit::SettingsSplit(qreal threshold, Builder wide, Builder narrow, QWidget *parent)
    : QWidget(parent)
    , m_threshold(threshold)
    , m_wideBuilder(std::move(wide))
    , m_narrowBuilder(std::move(narrow))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    build();
}

void SettingsSplit::setMeasuredWidth(qreal width)
{
    m_width = width;
    // With a threshold of 700, going from 650 to 690 keeps the shown widget and its state, while
    // reaching exactly 700 counts as wide and builds again.
    if ((m_width >= m_threshold) != m_wide)
        build();
}

void SettingsSplit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setMeasuredWidth(event->size().width());
}

void SettingsSplit::build()
{
    m_wide = m_width >= m_threshold;
    if (m_shown) {
        m_layout->removeWidget(m_shown);
        m_shown->hide();
        m_shown->deleteLater();
    }
    // The builder gets the width at this moment and is not called again for later changes on the
    // same side of the threshold. It may return null, which leaves the split empty.
    m_shown = (m_wide ? m_wideBuilder : m_narrowBuilder)(m_width, this);
    if (m_shown)
        m_layout->addWidget(m_shown);
}

} // namespace orvo
