/*
 * Lays out a symbol, a text, a Retry button, a busy bar and a past button in one centred column,
 * and tells its states apart only by which of them are visible. showError, showBusy and showEmpty
 * each set the visibility of all five, so they can follow one another in any order with nothing
 * left over from the state before. text() and isBusy() read the answer back from the widgets, as
 * no separate state is kept.
 */
#include "publishing/screens/documents/PublishingDocumentsParts.h"

#include "design/access/ConsoleKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

PublishingDocumentsEmptyState::PublishingDocumentsEmptyState(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    // This stretch and the one at the end share the spare height, so whichever widgets are visible
    // stay centred vertically.
    layout->addStretch(1);
    m_symbol = themedLabel(QString(), interFont(28, FontWeight::Light), palette::entry(palette::Name::textSecondary), this);
    m_text = themedLabel(QString(), interFont(13), palette::entry(palette::Name::textSecondary), this,
                         QStringLiteral("DocumentsEmptyText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_symbol->setAlignment(Qt::AlignCenter);
    hideFromAccessibility(m_symbol); // drawn, not said
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    takeKeysFromTabOnly(*m_retry);
    m_busy = busyBar(this);
    m_busy->setMaximumWidth(160);
    m_past = new OrvoSecondaryButton(QString(), this);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addWidget(m_busy, 0, Qt::AlignHCenter);
    layout->addWidget(m_past, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, &PublishingDocumentsEmptyState::retry);
    connect(m_past, &QAbstractButton::clicked, this, &PublishingDocumentsEmptyState::viewPast);
}

void PublishingDocumentsEmptyState::showError(const QString &text)
{
    m_symbol->hide();
    m_text->setText(text);
    m_text->show();
    m_retry->show();
    m_busy->hide();
    m_past->hide();
}

void PublishingDocumentsEmptyState::showBusy()
{
    m_symbol->hide();
    m_text->hide();
    m_retry->hide();
    m_busy->show();
    m_past->hide();
}

void PublishingDocumentsEmptyState::showEmpty(const QString &symbol, const QString &text, int pastCount)
{
    m_symbol->setText(symbol);
    m_symbol->show();
    m_text->setText(text);
    m_text->show();
    m_retry->hide();
    m_busy->hide();
    // The noun follows the count: 1 gives "View 1 past call sheet", 3 gives "View 3 past call
    // sheets". With 0 the text is still set, but the next line hides the button.
    m_past->setText(QStringLiteral("View %1 past call %2").arg(pastCount).arg(pastCount == 1 ? "sheet" : "sheets"));
    m_past->setVisible(pastCount > 0);
}

QString PublishingDocumentsEmptyState::text() const
{
    // isVisibleTo asks whether the label would show if this widget did, so the answer holds while
    // the page itself is hidden. After showBusy the label keeps its old text, and the check stops
    // that text from being reported.
    return m_text->isVisibleTo(this) ? m_text->text() : QString();
}

bool PublishingDocumentsEmptyState::isBusy() const
{
    return m_busy->isVisibleTo(this);
}

} // namespace orvo
