#include "platform/diagnostics/Diagnostics.h"

#include "platform/diagnostics/Redaction.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace orvo {

namespace {

// Guards the list of captures and their lines.
QMutex &captureMutex()
{
    static auto *mutex = new QMutex; // never destroyed: lines may be written during exit
    return *mutex;
}

QList<DiagnosticCapture *> &activeCaptures()
{
    static auto *captures = new QList<DiagnosticCapture *>;
    return *captures;
}

} // namespace

void diagnostic(QStringView area, QStringView text)
{
    QString line;
    line.reserve(area.size() + text.size() + 3);
    line += u'[';
    line += area;
    line += QStringLiteral("] ");
    line += text;
    line = redactSecrets(line);

    {
        QMutexLocker locker(&captureMutex());
        const QList<DiagnosticCapture *> &captures = activeCaptures();
        if (!captures.isEmpty()) {
            for (DiagnosticCapture *capture : captures)
                capture->m_lines.append(line);
            return;
        }
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    // One write per line keeps lines from different threads whole.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

DiagnosticCapture::DiagnosticCapture()
{
    QMutexLocker locker(&captureMutex());
    activeCaptures().append(this);
}

DiagnosticCapture::~DiagnosticCapture()
{
    QMutexLocker locker(&captureMutex());
    activeCaptures().removeOne(this);
}

QStringList DiagnosticCapture::lines() const
{
    QMutexLocker locker(&captureMutex());
    return m_lines;
}

bool DiagnosticCapture::contains(QStringView fragment) const
{
    QMutexLocker locker(&captureMutex());
    for (const QString &line : m_lines) {
        if (line.contains(fragment))
            return true;
    }
    return false;
}

void DiagnosticCapture::clear()
{
    QMutexLocker locker(&captureMutex());
    m_lines.clear();
}

} // namespace orvo
