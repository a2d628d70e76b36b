/*
 * Runs the demo executable as a child and talks to it as a client would, taking the base URL, the
 * CA file and the sign-in codes from what the child prints. Output reaches m_out through read(),
 * which the waits in the constructor and in signIn() call, so log() shows what had been drained by
 * then and not what the child has printed since. Requests go to the parsed base URL with the
 * parsed CA trusted, so started() has to be checked before the first one. The child ends by
 * killNow(), by stop() or with the object.
 */
#pragma once

// The tovel-local-backend executable run by a test.
#include "LocalBackendTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <csignal>

#include <sys/types.h>

namespace orvo::localbackend::test {

// The executable with the demo on a state folder, its log read as it comes.
class DemoProcess
{
    // Given to the child on its command line and sent back as the apikey header, so both sides
    // agree on it without reading it from the log.
    static constexpr char kAnonKey[] = "kill-test-anon-key";

public:
    explicit DemoProcess(const QString &stateDir, const QStringList &more = {})
    {
        m_process.start(QStringLiteral(TOVEL_LOCAL_BACKEND_EXE),
                        QStringList{QStringLiteral("--demo"), QStringLiteral("--state-dir"), stateDir,
                                    QStringLiteral("--anon-key"), QString::fromLatin1(kAnonKey)}
                            + more);
        // The two patterns below run once, on what has arrived by now, so the base URL and CA file
        // lines have to be printed no later than this one.
        m_started = m_process.waitForStarted(20000) && orvo::test::waitUntil([this] {
            read();
            return m_out.contains("state kept in: ");
        }, kFinishes);
        const QString text = QString::fromUtf8(m_out);
        // The newline in the pattern keeps a half-arrived line from matching. Without a match the
        // capture is empty, and started() answers false.
        m_base = QRegularExpression(QStringLiteral("base URL: (\\S+)\\n")).match(text).captured(1);
        const QString caFile = QRegularExpression(QStringLiteral("CA file: (.+)\\n")).match(text).captured(1);
        m_trusted = TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(caFile));
    }
    ~DemoProcess()
    {
        // An abrupt end, so a test that wants an orderly shutdown calls stop() first. The wait
        // keeps the child from outliving the object and its state folder.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(20000);
        }
    }
    bool started() const { return m_started && !m_base.isEmpty(); }
    QString log() const { return QString::fromUtf8(m_out); }

    QNetworkReply *post(QNetworkAccessManager &network, const QString &path, const QJsonObject &body,
                        const QString &bearer = {})
    {
        // The path is appended as it stands, so it has to begin with a slash.
        QNetworkRequest request(QUrl(m_base + path));
        request.setSslConfiguration(m_trusted);
        request.setTransferTimeout(int(kFinishes.count()));
        request.setRawHeader("apikey", m_anonKey);
        if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // Signs in with the code the stand-in logs; answers the access token.
    QString signIn(const QString &email)
    {
        QNetworkAccessManager network;
        const ClientReply sent = orvo::test::await(finish(post(network, "/auth/v1/otp", {{"email", email}})), kFinishes);
        EXPECT_EQ(sent.status, 200) << sent.body.toStdString();
        const QRegularExpression codeLine(QStringLiteral("sign-in code for %1: (\\d+)").arg(QRegularExpression::escape(email)));
        QString code;
        // The code comes through the pipe and the reply through a socket, so the code may arrive
        // after the reply; hence the polling.
        orvo::test::waitUntil([&] {
            read();
            code = codeLine.match(log()).captured(1);
            return !code.isEmpty();
        }, kFinishes);
        const ClientReply verified = orvo::test::await(
            finish(post(network, "/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", code}})), kFinishes);
        EXPECT_EQ(verified.status, 200) << verified.body.toStdString();
        return QJsonDocument::fromJson(verified.body).object().value("access_token").toString();
    }

    // The demo operator's group names as this process lists them; none, with
    // a failure, when the list is not answered.
    QSet<QString> groupNames()
    {
        QNetworkAccessManager network;
        const ClientReply listed = orvo::test::await(
            finish(post(network, "/rest/v1/rpc/orvo_console_list_groups", {}, signIn("demo@orvo-tovel.test"))), kFinishes);
        // Not fatal: a refused list still yields a set, usually empty, so a caller checks for
        // failures before comparing names.
        EXPECT_EQ(listed.status, 200) << listed.body.toStdString();
        QSet<QString> names;
        for (const QJsonValue &group : QJsonDocument::fromJson(listed.body).array())
            names.insert(group[QStringLiteral("name")].toString());
        return names;
    }

    // SIGKILL cannot be caught, so the child gets no chance to write anything more. Call it while
    // the child runs: processId() is 0 afterwards, and a signal to pid 0 goes to the caller's
    // whole process group.
    void killNow() { ::kill(pid_t(m_process.processId()), SIGKILL); m_process.waitForFinished(20000); }
    // A clean stop (SIGTERM); whether it ended of itself.
    bool stop()
    {
        m_process.terminate();
        // False on a timeout or when a signal ended the child; the exit code is not looked at.
        return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::NormalExit;
    }

    // A field of the process's /proc status in KiB ("VmRSS", "VmHWM"); -1 when not found.
    qint64 memoryKiB(const char *field) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        // The colon keeps a field from matching a longer name. From "VmRSS:   5120 kB" the prefix
        // is cut, the rest trimmed, and the first word gives 5120.
        const QByteArray prefix = QByteArray(field) + ':';
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    }

    // Sends the bytes untouched, so a body need not be valid JSON, and allows three times the
    // transfer time of post().
    QNetworkReply *postRaw(QNetworkAccessManager &network, const QString &path, const QByteArray &body)
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setSslConfiguration(m_trusted);
        request.setTransferTimeout(int(kFinishes.count()) * 3);
        request.setRawHeader("apikey", m_anonKey);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return network.post(request, body);
    }

private:
    void read() { m_out += m_process.readAllStandardOutput(); }

    QProcess m_process;
    QByteArray m_out;
    bool m_started = false;
    QString m_base;
    QByteArray m_anonKey = kAnonKey;
    QSslConfiguration m_trusted;
};

} // namespace orvo::localbackend::test
