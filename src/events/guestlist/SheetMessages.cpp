#include "events/guestlist/SheetMessages.h"

#include <QTimer>

namespace orvo {

SheetMessages::SheetMessages(QObject *parent)
    : QObject(parent)
{
}

void SheetMessages::showSuccess(const QString &text)
{
    m_success = text;
    const quint64 serial = ++m_successSerial;
    // The timer's context is this object: it never fires once the sheet is gone.
    QTimer::singleShot(kSuccessLife, this, [this, serial] {
        if (serial == m_successSerial)
            clearSuccess();
    });
    emit changed();
}

void SheetMessages::showWarning(const QString &text)
{
    m_warning = text;
    const quint64 serial = ++m_warningSerial;
    QTimer::singleShot(kWarningLife, this, [this, serial] {
        if (serial == m_warningSerial)
            clearWarning();
    });
    emit changed();
}

void SheetMessages::showFailure(std::optional<QString> text)
{
    m_failure = std::move(text);
    emit changed();
}

void SheetMessages::clearSuccess()
{
    ++m_successSerial;
    if (!m_success)
        return;
    m_success.reset();
    emit changed();
}

void SheetMessages::clearWarning()
{
    ++m_warningSerial;
    if (!m_warning)
        return;
    m_warning.reset();
    emit changed();
}

void SheetMessages::clearFailure()
{
    if (!m_failure)
        return;
    m_failure.reset();
    emit changed();
}

} // namespace orvo
