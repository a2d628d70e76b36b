/*
 * Switches between a placeholder and the detail view as the store's selection changes. Each change
 * signal leads to refresh, which hands the selected sheet to the detail view, or clears it and
 * shows the placeholder when there is none.
 */
#include "publishing/callsheets/views/CallSheetDetailColumn.h"

#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"

#include <QLabel>
#include <QStackedLayout>

namespace orvo {

CallSheetDetailColumn::CallSheetDetailColumn(CallSheetState &state, TenantContext context, AppState *app,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("CallSheetDetailColumn"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    QLabel *symbol = themedLabel(QStringLiteral("\u2630"), interFont(32, FontWeight::Light),
                                 palette::entry(palette::Name::textMuted), nullptr);
    hideFromAccessibility(symbol); // drawn, not said
    QLabel *text = themedLabel(QStringLiteral("Select a call sheet"), interFont(13),
                               palette::entry(palette::Name::textSecondary), nullptr);
    m_placeholder = centredStack(this, {symbol, text}, 16);
    m_detail = new CallSheetDetailView(state, std::move(context), app, this);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_detail);
    // The detail view connected to this signal in its own constructor, so it refreshes the sheet
    // it holds first and is given the newly selected one after that. The direct call below sets
    // the first state without waiting for a signal.
    connect(&m_state, &CallSheetState::changed, this, &CallSheetDetailColumn::refresh);
    refresh();
}

void CallSheetDetailColumn::refresh()
{
    const std::optional<CallSheetRead> sheet = m_state.selectedSheet();
    if (!sheet) {
        m_detail->clearSheet();
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    // Filled before it is raised, so the former sheet is not shown in between.
    m_detail->setSheet(*sheet);
    m_stack->setCurrentWidget(m_detail);
}

bool CallSheetDetailColumn::showsPlaceholder() const
{
    // Asks the stack, not widget visibility, so the answer also holds before the window is shown.
    return m_stack->currentWidget() == m_placeholder;
}

} // namespace orvo
