/*
 * A button that copies one fixed text to the clipboard and briefly confirms it. A click runs
 * copy(), and its outcome goes through setCopied(), which keeps label, flag and timer in step; the
 * timer's end leads back there through resetCopied().
 */
#include "relationships/views/LeadCopyButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace orvo {

LeadCopyButton::LeadCopyButton(std::optional<QString> email, QWidget *parent)
    : QPushButton(QStringLiteral("COPY"), parent)
    , m_email(std::move(email))
    , m_reset(new QTimer(this))
{
    setObjectName(QStringLiteral("leadCopy"));
    setEnabled(m_email && !m_email->isEmpty());
    m_reset->setSingleShot(true);
    m_reset->setTimerType(Qt::PreciseTimer);
    m_reset->setInterval(kCopiedMilliseconds);
    connect(m_reset, &QTimer::timeout, this, &LeadCopyButton::resetCopied);
    connect(this, &QPushButton::clicked, this, &LeadCopyButton::copy);
}

void LeadCopyButton::copy()
{
    if (!m_email || m_email->isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        setCopied(false);
        return;
    }
    clipboard->clear();
    clipboard->setText(*m_email);
    // Reads the clipboard back, so COPIED appears only if the text arrived. A failed second copy
    // ends a running confirmation at once.
    setCopied(clipboard->text() == *m_email);
}

void LeadCopyButton::resetCopied()
{
    m_reset->stop();
    setCopied(false);
}

void LeadCopyButton::setCopied(bool copied)
{
    const bool was = m_copied;
    m_copied = copied;
    setText(copied ? QStringLiteral("COPIED") : QStringLiteral("COPY"));
    // The wait starts when the confirmation turns on, not on every copy.
    if (copied && !was)
        m_reset->start();
    else if (!copied)
        m_reset->stop();
}

} // namespace orvo
