// What a stand-in with a state folder keeps across restarts:
//   local-backend-ca.pem   the CA certificate (also the file clients trust)
//   local-backend-ca.key   its private key (0600)
//   local-backend.json     the anonymous key, the token secret and each
//                          service's data (0600)
//   <service>/             a service's own files (stored objects)
// The folder and its sub-folders are 0700.
#include "localbackend/LocalBackend.h"

#include "localbackend/Service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <exception>

namespace orvo::localbackend {

namespace backend_state {

const QString kKeyFileName = QStringLiteral("local-backend-ca.key");
const QString kStateFileName = QStringLiteral("local-backend.json");
constexpr int kFormat = 1;
// A kept certificate this close to its end is replaced at start.
constexpr qint64 kRenewWithinSeconds = 24 * 60 * 60;

bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::optional<QByteArray> readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace backend_state

bool LocalBackend::prepareStateFolder(const QString &dir)
{
    if (!backend_state::makePrivateFolder(dir)) {
        m_error = QStringLiteral("cannot make the state folder %1").arg(dir);
        return false;
    }
    return true;
}

QString LocalBackend::serviceFolder(const Service &service) const
{
    // "/storage/v1" keeps its files in "storage".
    const QString name = service.prefix().section(QLatin1Char('/'), 1, 1);
    return QDir(m_options.stateDir).filePath(name);
}

bool LocalBackend::restoreKeptState(const QString &dir)
{
    using namespace backend_state;
    const QDir folder(dir);
    const QString keyPath = folder.filePath(kKeyFileName);

    QString error;
    const std::optional<QByteArray> certificatePem = readFile(m_caFilePath, &error);
    const std::optional<QByteArray> keyPem = certificatePem ? readFile(keyPath, &error) : std::nullopt;
    const std::optional<QByteArray> stateJson = keyPem ? readFile(folder.filePath(kStateFileName), &error) : std::nullopt;
    if (!stateJson) {
        m_error = error;
        return false;
    }

    try {
        if (!certificatePem->isEmpty() && !keyPem->isEmpty()) {
            m_identity = TlsIdentity::fromPem(*certificatePem, *keyPem);
            if (m_identity->expiresAt() < QDateTime::currentDateTimeUtc().addSecs(kRenewWithinSeconds)) {
                log(QStringLiteral("the kept certificate expires soon; made a new one (clients must trust it again)"));
                m_identity.reset();
            }
        }
        if (!m_identity) {
            m_identity = TlsIdentity::generate();
            if (!m_identity->writePrivateKeyPem(keyPath, &m_error))
                return false;
        }
    } catch (const std::exception &e) {
        m_error = QStringLiteral("%1 (state folder %2)").arg(QString::fromUtf8(e.what()), dir);
        return false;
    }

    QJsonObject state;
    if (!stateJson->isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(*stateJson, &parseError);
        // A damaged file stops the start rather than being replaced by an empty backend.
        if (parseError.error != QJsonParseError::NoError || !document.isObject()
            || document.object().value(QStringLiteral("format")).toInt() != kFormat) {
            m_error = QStringLiteral("cannot read the kept state %1").arg(folder.filePath(kStateFileName));
            return false;
        }
        state = document.object();
    }

    const QString keptAnonKey = state.value(QStringLiteral("anon_key")).toString();
    if (m_options.anonKey.isEmpty() && !keptAnonKey.isEmpty())
        m_anonKey = keptAnonKey;
    const QByteArray secret =
        QByteArray::fromBase64(state.value(QStringLiteral("token_secret")).toString().toLatin1());
    if (!secret.isEmpty())
        m_jwt = JwtSigner(secret);

    const QJsonObject services = state.value(QStringLiteral("services")).toObject();
    for (const auto &service : m_services) {
        const QString serviceDir = serviceFolder(*service);
        if (!makePrivateFolder(serviceDir)) {
            m_error = QStringLiteral("cannot make the state folder %1").arg(serviceDir);
            return false;
        }
        service->restoreState(services.value(service->prefix()).toObject(), serviceDir);
    }
    return true;
}

bool LocalBackend::saveState(QString *error) const
{
    using namespace backend_state;
    if (!keepsState() || !m_server)
        return true;
    QJsonObject services;
    for (const auto &service : m_services) {
        const QJsonObject kept = service->saveState();
        if (!kept.isEmpty())
            services.insert(service->prefix(), kept);
    }
    const QJsonObject state{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("anon_key"), m_anonKey},
        {QStringLiteral("token_secret"), QString::fromLatin1(m_jwt.secret().toBase64())},
        {QStringLiteral("services"), services},
    };
    const QByteArray text = QJsonDocument(state).toJson(QJsonDocument::Compact);
    // Most writes the stand-in sees change nothing it keeps (a page of a
    // walk is a POST too); the file is rewritten only when its text moved.
    if (text == m_savedStateText)
        return true;
    const QString path = QDir(m_options.stateDir).filePath(kStateFileName);
    // Narrowed before anything is written; the rename makes the file appear whole.
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(text) == text.size()
        && file.commit();
    if (ok)
        m_savedStateText = text;
    else if (error)
        *error = QStringLiteral("cannot write the kept state %1: %2").arg(path, file.errorString());
    return ok;
}

void LocalBackend::saveAfterWrite(const HttpRequest &request)
{
    if (!keepsState() || request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD"))
        return;
    QString error;
    if (!saveState(&error))
        log(error);
}

} // namespace orvo::localbackend
