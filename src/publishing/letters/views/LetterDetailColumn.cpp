/*
 * Switches between a placeholder and the letter view by what the store has selected. Both pages
 * are built once and kept, and each change in the store picks the page again.
 */
#include "publishing/letters/views/LetterDetailColumn.h"

#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDetailView.h"

#include <QLabel>
#include <QStackedLayout>

namespace orvo {

LetterDetailColumn::LetterDetailColumn(PublishingState &state, TenantContext context, AppState *app, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("LetterDetailColumn"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    QLabel *symbol = themedLabel(QStringLiteral("\u25a4"), interFont(32, FontWeight::Light),
                                 palette::entry(palette::Name::textMuted), nullptr);
    hideFromAccessibility(symbol); // drawn, not said
    QLabel *text = themedLabel(QStringLiteral("Select a letter"), interFont(13),
                               palette::entry(palette::Name::textSecondary), nullptr);
    m_placeholder = centredStack(this, {symbol, text}, 16);
    m_detail = new LetterDetailView(state, std::move(context), app, this);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_detail);
    // The detail view connected itself to the same signal in its constructor, so it refreshes
    // first with the letter it holds, and this slot then hands it the selected one.
    connect(&m_state, &PublishingState::changed, this, &LetterDetailColumn::refresh);
    // The store may already have a selection, for which no signal will come.
    refresh();
}

void LetterDetailColumn::refresh()
{
    const std::optional<VerifyCredential> letter = m_state.selectedCredential();
    if (!letter) {
        // The detail view keeps its last letter while hidden, and goes on refreshing it.
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    m_detail->setLetter(*letter);
    m_stack->setCurrentWidget(m_detail);
}

bool LetterDetailColumn::showsPlaceholder() const
{
    return m_stack->currentWidget() == m_placeholder;
}

} // namespace orvo
