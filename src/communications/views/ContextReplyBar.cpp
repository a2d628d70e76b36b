#include "communications/views/ContextReplyBar.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

ContextReplyBar::ContextReplyBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("discussion-reply-bar"));
    auto *row = new QHBoxLayout(this);
    // Room on the left for the painted stripe.
    row->setContentsMargins(8 + 2 + 8, 8, 8, 8);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = themedLabel(QString(), interFont(11, FontWeight::Semibold), kc::textPrimary(), this,
                          QStringLiteral("reply-bar-title"));
    m_title->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    m_excerpt = themedLabel(QString(), interFont(12), kc::textSecondary(), this, QStringLiteral("reply-bar-excerpt"));
    m_excerpt->setTextFormat(Qt::PlainText);
    m_excerpt->setWordWrap(true);
    m_excerpt->setMaximumHeight(2 * m_excerpt->fontMetrics().lineSpacing() + 2);
    texts->addWidget(m_excerpt);
    row->addLayout(texts, 1);
    m_cancel = new QToolButton(this);
    m_cancel->setAutoRaise(true);
    m_cancel->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    m_cancel->setFixedSize(24, 24);
    m_cancel->setAccessibleName(QStringLiteral("Cancel reply"));
    m_cancel->setToolTip(QStringLiteral("Cancel reply"));
    connect(m_cancel, &QToolButton::clicked, this, &ContextReplyBar::cancelled);
    row->addWidget(m_cancel, 0, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { update(); });
}

void ContextReplyBar::setReference(const ContextReference &reference)
{
    // Present but empty texts show as they are.
    m_title->setText(QStringLiteral("Reply to ") + reference.author.value_or(QStringLiteral("message")));
    m_excerpt->setText(reference.excerpt.value_or(QStringLiteral("Message unavailable")));
}

QString ContextReplyBar::title() const
{
    return m_title->text();
}

QString ContextReplyBar::excerpt() const
{
    return m_excerpt->text();
}

void ContextReplyBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kc::surfaceRaised().current());
    painter.fillRect(QRect(8, 8, 2, height() - 16), kc::green().current());
}

} // namespace orvo
