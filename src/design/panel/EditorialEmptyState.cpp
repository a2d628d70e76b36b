/*
 * Builds a centred column of icon, title and detail once, in the constructor. The labels hold the
 * only copy of the texts, and title() and detail() read them back from there.
 */
#include "design/panel/EditorialEmptyState.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The tertiary style: the secondary text a step quieter.
DynamicColor emptyStateTertiary()
{
    // Derived from the palette entry the title uses, so the icon and the detail share one tone
    // that stays tied to the title's.
    return palette::entry(palette::Name::textSecondary).atOpacity(0.7);
}

} // namespace

EditorialEmptyState::EditorialEmptyState(const QString &title, const QString &detail, const QString &icon,
                                         QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 20, 0, 20);
    auto *frame = new QWidget(this);
    // With 20 above and below, the whole widget asks for at least 250 in height.
    frame->setMinimumHeight(210);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(frame);

    auto *stack = new QVBoxLayout(frame);
    stack->setContentsMargins(24, 0, 24, 0);
    stack->setSpacing(16);
    // This stretch and the equal one after the detail share the spare height, which keeps the
    // three labels in the middle.
    stack->addStretch(1);

    auto *symbol = new QLabel(frame);
    symbol->setObjectName(QStringLiteral("emptyStateIcon"));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(tintedSymbolIcon(icon, emptyStateTertiary()).pixmap(32, 32));
    stack->addWidget(symbol);

    m_title = themedLabel(title, interFont(13), palette::entry(palette::Name::textSecondary), frame,
                          QStringLiteral("emptyStateTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_title);

    m_detail = themedLabel(detail, interFont(12), emptyStateTertiary(), frame, QStringLiteral("emptyStateDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    // A long detail wraps inside the side margins: a frame 400 wide leaves it 352.
    m_detail->setWordWrap(true);
    stack->addWidget(m_detail);
    stack->addStretch(1);
}

QString EditorialEmptyState::title() const
{
    return m_title->text();
}

QString EditorialEmptyState::detail() const
{
    return m_detail->text();
}

} // namespace orvo
