#pragma once

// What the benchmark drivers that run the stand-in (or the console) in
// another process share: a line on stdout, a pause that keeps the event loop
// turning, and the stand-in's env file.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace orvo::bench {

inline void say(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

inline void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// KEY='value' lines of the stand-in's env file.
inline QHash<QByteArray, QByteArray> readEnvFile(const QString &path)
{
    QHash<QByteArray, QByteArray> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).chopped(1).mid(1).replace("'\\''", "'"));
    }
    return values;
}

// The length of the first whole HTTP/1.1 answer at the start of `buffer`
// (head and a Content-Length body); -1 while it is not all there.
inline qsizetype wholeAnswerLength(const QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return -1;
    qint64 length = 0;
    for (const QByteArray &line : buffer.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    return buffer.size() < headEnd + 4 + length ? -1 : headEnd + 4 + length;
}

// The resident memory of a process, from /proc; -1 when it cannot be read.
inline qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QStringLiteral("?");
}

// Starts the stand-in executable with its demo, its state and env file in
// `folder` (the caller sets the process's channels first) and answers the
// env file's values; none when it did not come up within 30 s.
inline QHash<QByteArray, QByteArray> startDemoStandIn(QProcess &standIn, const QString &executable,
                                                      const QString &folder)
{
    const QString envFile = QDir(folder).filePath(QStringLiteral("env"));
    standIn.start(executable, {QStringLiteral("--demo"), QStringLiteral("--state-dir"),
                               QDir(folder).filePath(QStringLiteral("state")), QStringLiteral("--env-file"), envFile});
    if (!standIn.waitForStarted(20000))
        return {};
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(envFile) && waited.elapsed() < 30000 && standIn.state() == QProcess::Running)
        runEventsFor(50);
    return readEnvFile(envFile);
}

} // namespace orvo::bench
