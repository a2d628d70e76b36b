// What a stand-in with a state folder keeps across restarts:
//   local-backend-ca.pem   the CA certificate (also the file clients trust)
//   local-backend-ca.key   its private key (0600)
//   local-backend.json     the anonymous key and the token secret (0600)
//   <service>/state.json   a service's data as of its last fold (0600)
//   <service>/journal      what changed since, one record per answered write
//   <service>/             a service's own files (stored objects)
// The folder and its sub-folders are 0700. Format 1 kept every service's data
// in local-backend.json; it is read and written anew as format 2.
//
// Every answered write saves: once the event loop's turn is over, each
// service's data is compared with what was last kept (cheap while the
// service hands out the containers it keeps, which compare by identity) and
// what the turn's writes moved is appended to the service's journal as one
// record and forced to disk before their answers go out. The journal is folded into state.json
// when it has grown past the snapshot (or a change is large) and on a clean
// stop; a start reads the snapshot and replays the journal after it.
#include "localbackend/LocalBackend.h"

#include "localbackend/Service.h"
#include "localbackend/StateJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>

#include <exception>

namespace orvo::localbackend {

namespace backend_state {

const QString kKeyFileName = QStringLiteral("local-backend-ca.key");
const QString kStateFileName = QStringLiteral("local-backend.json");
const QString kServiceStateFileName = QStringLiteral("state.json");
const QString kJournalFileName = QStringLiteral("journal");
// A change this large goes into the snapshot rather than the journal.
constexpr qint64 kLargestRecord = 256 * 1024;
constexpr int kInlineServicesFormat = 1;
constexpr int kFormat = 2;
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

// A JSON object read whole, or nothing (an empty text is an empty object).
std::optional<QJsonObject> parseKeptObject(const QByteArray &text)
{
    if (text.isEmpty())
        return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace backend_state

bool LocalBackend::writePrivateFile(const QString &path, const QByteArray &text, const QString &what, QString *error)
{
    // Narrowed before anything is written; the rename makes the file appear whole.
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(text) == text.size()
        && file.commit();
    if (!ok && error)
        *error = QStringLiteral("cannot write %1 %2: %3").arg(what, path, file.errorString());
    return ok;
}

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

    // A damaged file stops the start rather than being replaced by an empty backend.
    const std::optional<QJsonObject> parsed = parseKeptObject(*stateJson);
    const int format = parsed ? parsed->value(QStringLiteral("format")).toInt() : 0;
    if (!parsed || (!stateJson->isEmpty() && format != kFormat && format != kInlineServicesFormat)) {
        m_error = QStringLiteral("cannot read the kept state %1").arg(folder.filePath(kStateFileName));
        return false;
    }
    const QJsonObject state = *parsed;

    const QString keptAnonKey = state.value(QStringLiteral("anon_key")).toString();
    if (m_options.anonKey.isEmpty() && !keptAnonKey.isEmpty())
        m_anonKey = keptAnonKey;
    const QByteArray secret =
        QByteArray::fromBase64(state.value(QStringLiteral("token_secret")).toString().toLatin1());
    if (!secret.isEmpty())
        m_jwt = JwtSigner(secret);

    const QJsonObject inlineServices = state.value(QStringLiteral("services")).toObject();
    for (const auto &service : m_services) {
        const QString serviceDir = serviceFolder(*service);
        if (!makePrivateFolder(serviceDir)) {
            m_error = QStringLiteral("cannot make the state folder %1").arg(serviceDir);
            return false;
        }
        QJsonObject kept = inlineServices.value(service->prefix()).toObject();
        auto journal = std::make_shared<state_journal::JournalFile>();
        bool snapshotCurrent = false;
        qint64 wholeBytes = 0;
        if (format == kFormat) {
            const QString path = QDir(serviceDir).filePath(kServiceStateFileName);
            const std::optional<QByteArray> text = readFile(path, &m_error);
            std::optional<QJsonObject> serviceState = text ? parseKeptObject(*text) : std::nullopt;
            const QString journalPath = QDir(serviceDir).filePath(kJournalFileName);
            const std::optional<QByteArray> journalText = serviceState ? readFile(journalPath, &m_error) : std::nullopt;
            if (!serviceState || !journalText) {
                if (text && !serviceState)
                    m_error = QStringLiteral("cannot read the kept state %1").arg(path);
                return false;
            }
            const qint64 snapshotSeq = serviceState->take(state_journal::seqKey()).toInteger();
            std::optional<state_journal::Replay> replayed =
                state_journal::replay(std::move(*serviceState), snapshotSeq, *journalText);
            if (!replayed) {
                m_error = QStringLiteral("cannot read the kept state %1").arg(journalPath);
                return false;
            }
            if (replayed->wholeBytes < journalText->size())
                log(QStringLiteral("dropped a torn last record of %1").arg(journalPath));
            kept = std::move(replayed->state);
            journal->seq = replayed->lastSeq;
            wholeBytes = replayed->wholeBytes;
            snapshotCurrent = replayed->records == 0;
        }
        if (!journal->open(QDir(serviceDir).filePath(kJournalFileName), wholeBytes, &m_error))
            return false;
        m_journals.insert(service->prefix(), journal);
        m_savedServices.insert(service->prefix(), kept);
        if (snapshotCurrent)
            m_currentSnapshots.insert(service->prefix());
        service->restoreState(kept, serviceDir);
    }
    return true;
}

bool LocalBackend::saveState(QString *error) const
{
    return keepState(true, error);
}

bool LocalBackend::foldState(const Service &service, const QJsonObject &kept, QString *error) const
{
    using namespace backend_state;
    // A snapshot still being written in the background must not land over this one.
    settleBackgroundFold();
    std::shared_ptr<state_journal::JournalFile> &journal = m_journals[service.prefix()];
    if (!journal) {
        journal = std::make_shared<state_journal::JournalFile>();
        // A service set after the start has no folder yet.
        const QString folder = serviceFolder(service);
        if (!makePrivateFolder(folder) || !journal->open(QDir(folder).filePath(kJournalFileName), 0, error))
            return false;
    }
    QJsonObject snapshot = kept;
    snapshot.insert(state_journal::seqKey(), journal->seq);
    const QByteArray text = QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
    const QString path = QDir(serviceFolder(service)).filePath(kServiceStateFileName);
    // The snapshot names the last record it holds, so the journal is cut
    // only once the snapshot is whole on disk, and a journal left by a stop
    // between the two is skipped at the next start.
    if (!writePrivateFile(path, text, QStringLiteral("the kept state"), error) || !journal->clear(error))
        return false;
    m_snapshotBytes.insert(service.prefix(), text.size());
    m_savedServices.insert(service.prefix(), kept);
    m_currentSnapshots.insert(service.prefix());
    return true;
}

bool LocalBackend::keepState(bool fold, QString *error) const
{
    using namespace backend_state;
    if (fold)
        settleBackgroundFold();
    if (!keepsState() || !m_server)
        return true;
    bool ok = true;
    // The services first: a format 1 file keeps their data until each has its own file.
    for (const auto &service : m_services) {
        const QJsonObject kept = service->saveState();
        const QString &prefix = service->prefix();
        const auto saved = m_savedServices.constFind(prefix);
        // At a glance only: a service that moved is walked once, by the comparison below.
        const bool unchanged =
            saved == m_savedServices.cend() ? kept.isEmpty() : state_journal::sameAtAGlance(*saved, kept);
        // A fold writes a service whose snapshot lacks what its journal holds.
        if (unchanged && (!fold || saved == m_savedServices.cend() || m_currentSnapshots.contains(prefix)))
            continue;
        const std::shared_ptr<state_journal::JournalFile> journal = m_journals.value(prefix);
        const qint64 foldPast = std::max(m_options.journalFoldBytes, m_snapshotBytes.value(prefix, 0));
        // Past its fold size a journal still takes the change; the fold runs beside it.
        if (!fold && saved != m_savedServices.cend() && journal) {
            const QJsonArray steps = state_journal::changes(*saved, kept);
            if (steps.isEmpty()) {
                // Built again but equal: nothing to journal.
                m_savedServices.insert(prefix, kept);
                continue;
            }
            const QByteArray record = state_journal::record(journal->seq + 1, steps);
            if (record.size() <= kLargestRecord) {
                if (journal->append(record, error)) {
                    ++journal->seq;
                    m_unsyncedJournals.insert(prefix);
                    m_savedServices.insert(prefix, kept);
                    m_currentSnapshots.remove(prefix);
                    if (journal->bytes() >= foldPast && !m_backgroundFold)
                        startBackgroundFold(*service, kept);
                } else {
                    ok = false;
                }
                continue;
            }
        }
        ok = foldState(*service, kept, error) && ok;
    }
    const QJsonObject keys{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("anon_key"), m_anonKey},
        {QStringLiteral("token_secret"), QString::fromLatin1(m_jwt.secret().toBase64())},
    };
    if (ok && keys != m_savedKeys) {
        const QString path = QDir(m_options.stateDir).filePath(kStateFileName);
        if (writePrivateFile(path, QJsonDocument(keys).toJson(QJsonDocument::Compact), QStringLiteral("the kept state"),
                             error))
            m_savedKeys = keys;
        else
            ok = false;
    }
    return ok;
}

void LocalBackend::startBackgroundFold(const Service &service, const QJsonObject &kept) const
{
    using namespace backend_state;
    const std::shared_ptr<state_journal::JournalFile> journal = m_journals.value(service.prefix());
    auto fold = std::make_unique<BackgroundFold>();
    fold->prefix = service.prefix();
    fold->seq = journal->seq;
    fold->journalBytes = journal->bytes();
    fold->kept = kept;
    BackgroundFold *running = fold.get();
    const QString path = QDir(serviceFolder(service)).filePath(kServiceStateFileName);
    auto *self = const_cast<LocalBackend *>(this);
    // The thread reads the kept state through its own shared copy: the
    // services' writes detach what they change, so it stays as taken. It
    // ends before this object does (a stop folds, and waits for it first).
    fold->thread = std::thread([running, path, self] {
        QJsonObject snapshot = running->kept;
        snapshot.insert(state_journal::seqKey(), running->seq);
        const QByteArray text = QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
        running->snapshotBytes = text.size();
        running->ok = writePrivateFile(path, text, QStringLiteral("the kept state"), &running->error);
        QMetaObject::invokeMethod(
            self,
            [self, running] {
                if (self->m_backgroundFold.get() == running)
                    self->settleBackgroundFold();
            },
            Qt::QueuedConnection);
    });
    m_backgroundFold = std::move(fold);
}

void LocalBackend::settleBackgroundFold() const
{
    const std::unique_ptr<BackgroundFold> fold = std::move(m_backgroundFold);
    if (!fold)
        return;
    fold->thread.join();
    const std::shared_ptr<state_journal::JournalFile> journal = m_journals.value(fold->prefix);
    QString error = fold->error;
    // The snapshot holds every record up to the one it names; the journal
    // keeps what came after it. Should the snapshot not be written, the
    // journal still holds everything.
    if (fold->ok && journal && journal->isOpen() && journal->keepFrom(fold->journalBytes, &error)) {
        m_snapshotBytes.insert(fold->prefix, fold->snapshotBytes);
        if (journal->bytes() == 0)
            m_currentSnapshots.insert(fold->prefix);
        return;
    }
    const_cast<LocalBackend *>(this)->log(error);
}

void LocalBackend::syncAtTurnEnd()
{
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    QTimer::singleShot(0, this, &LocalBackend::syncJournals);
}

void LocalBackend::answerAfterSync(std::function<void()> deliver)
{
    syncAtTurnEnd();
    m_answersAwaitingSync.append(std::move(deliver));
}

void LocalBackend::syncJournals()
{
    m_syncScheduled = false;
    if (std::exchange(m_keepPending, false)) {
        QString error;
        if (!keepState(false, &error))
            log(error);
    }
    for (const QString &prefix : std::exchange(m_unsyncedJournals, {})) {
        QString error;
        const std::shared_ptr<state_journal::JournalFile> journal = m_journals.value(prefix);
        if (journal && journal->isOpen() && !journal->sync(&error))
            log(error);
    }
    for (const std::function<void()> &deliver : std::exchange(m_answersAwaitingSync, {}))
        deliver();
}

void LocalBackend::saveAfterWrite(const HttpRequest &request)
{
    if (!keepsState() || !m_server || request.method == QLatin1String("GET")
        || request.method == QLatin1String("HEAD"))
        return;
    m_keepPending = true;
    syncAtTurnEnd();
}

} // namespace orvo::localbackend
