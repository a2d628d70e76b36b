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
#include <QTimer>

#include <algorithm>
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

// The answer to a request of a turn whose changes could not be kept (and
// were put back): 507 to a write, as the hosted database answers when its
// disk is full (its code 53100), so the console says it was not saved; 503
// to a read, which showed what was put back and is simply asked again.
HttpResponse notKeptAnswer(const HttpRequest &request)
{
    const bool read = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");
    return HttpResponse::json(read ? 503 : 507,
                              QJsonObject{{QStringLiteral("code"), QStringLiteral("53100")},
                                          {QStringLiteral("details"), QJsonValue::Null},
                                          {QStringLiteral("hint"), QJsonValue::Null},
                                          {QStringLiteral("message"),
                                           QStringLiteral("could not write to the server's disk; nothing was changed")}});
}

} // namespace backend_state

bool LocalBackend::writePrivateFile(const QString &path, const QByteArray &text, const QString &what, QString *error)
{
    // Narrowed before anything is written; the rename makes the file appear whole.
    return state_journal::writeFileWhole(path, text, what, error);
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
    state_journal::dropBeside(folder.filePath(kStateFileName));
    if (!stateJson) {
        m_error = error;
        return false;
    }

    try {
        if (!certificatePem->isEmpty() && !keyPem->isEmpty()) {
            m_identity = TlsIdentity::fromPem(*certificatePem, *keyPem);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            if (m_identity->expiresAt() < now.addSecs(kRenewWithinSeconds)) {
                log(QStringLiteral("the kept certificate expires soon; made a new one (clients must trust it again)"));
                m_identity.reset();
            } else if (m_identity->validFrom() > now) {
                // Made while this machine's clock ran ahead: no client takes it now.
                log(QStringLiteral("the kept certificate is not valid yet; made a new one (clients must trust it again)"));
                m_identity.reset();
            }
        }
        if (!m_identity) {
            m_identity = TlsIdentity::generate(m_options.certificateValidFrom);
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
        // What a death left half written beside the snapshot is not it.
        state_journal::dropBeside(QDir(serviceDir).filePath(kServiceStateFileName));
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
    return foldAll(error);
}

QString LocalBackend::snapshotPath(const Service &service) const
{
    return QDir(serviceFolder(service)).filePath(backend_state::kServiceStateFileName);
}

std::shared_ptr<state_journal::JournalFile> LocalBackend::journalOf(const Service &service, QString *error) const
{
    using namespace backend_state;
    std::shared_ptr<state_journal::JournalFile> &journal = m_journals[service.prefix()];
    if (!journal) {
        auto made = std::make_shared<state_journal::JournalFile>();
        // A service set after the start has no folder yet.
        const QString folder = serviceFolder(service);
        if (!makePrivateFolder(folder)) {
            if (error)
                *error = QStringLiteral("cannot make the state folder %1").arg(folder);
            return nullptr;
        }
        if (!made->open(QDir(folder).filePath(kJournalFileName), 0, error))
            return nullptr;
        journal = made;
    }
    return journal;
}

QByteArray LocalBackend::snapshotText(const QJsonObject &kept, qint64 seq)
{
    QJsonObject snapshot = kept;
    snapshot.insert(state_journal::seqKey(), seq);
    return QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
}

bool LocalBackend::foldState(const Service &service, const QJsonObject &kept, QString *error) const
{
    // A snapshot still being written in the background must not land over this one.
    settleBackgroundFold();
    const std::shared_ptr<state_journal::JournalFile> journal = journalOf(service, error);
    if (!journal)
        return false;
    const QByteArray text = snapshotText(kept, journal->seq);
    // The snapshot names the last record it holds, so the journal is cut
    // only once the snapshot is whole on disk, and a journal left by a stop
    // between the two is skipped at the next start.
    if (!writePrivateFile(snapshotPath(service), text, QStringLiteral("the kept state"), error) || !journal->clear(error))
        return false;
    m_snapshotBytes.insert(service.prefix(), text.size());
    m_savedServices.insert(service.prefix(), kept);
    m_currentSnapshots.insert(service.prefix());
    return true;
}

bool LocalBackend::keepKeys(QString *error) const
{
    const QJsonObject keys{
        {QStringLiteral("format"), backend_state::kFormat},
        {QStringLiteral("anon_key"), m_anonKey},
        {QStringLiteral("token_secret"), QString::fromLatin1(m_jwt.secret().toBase64())},
    };
    if (keys == m_savedKeys)
        return true;
    const QString path = QDir(m_options.stateDir).filePath(backend_state::kStateFileName);
    if (!writePrivateFile(path, QJsonDocument(keys).toJson(QJsonDocument::Compact), QStringLiteral("the kept state"), error))
        return false;
    m_savedKeys = keys;
    return true;
}

bool LocalBackend::foldAll(QString *error) const
{
    settleBackgroundFold();
    if (!keepsState() || !m_server)
        return true;
    bool ok = true;
    // The services first: a format 1 file keeps their data until each has its own file.
    for (const auto &service : m_services) {
        const QJsonObject kept = service->saveState();
        const QString &prefix = service->prefix();
        const auto saved = m_savedServices.constFind(prefix);
        const bool unchanged =
            saved == m_savedServices.cend() ? kept.isEmpty() : state_journal::sameAtAGlance(*saved, kept);
        // A fold writes a service whose snapshot lacks what its journal holds.
        if (unchanged && (saved == m_savedServices.cend() || m_currentSnapshots.contains(prefix)))
            continue;
        ok = foldState(*service, kept, error) && ok;
    }
    return ok && keepKeys(error);
}

bool LocalBackend::keepTurn(QString *error)
{
    using namespace backend_state;
    if (!keepsState() || !m_server)
        return true;
    struct Change {
        Service *service;
        QJsonObject kept;
        std::shared_ptr<state_journal::JournalFile> journal;
        qint64 recordBytes = 0; // appended to the journal
        bool snapshot = false;  // too large a change: written as the snapshot
    };
    std::vector<Change> moved;
    // What could not be kept is put back as it was last kept, on disk and in
    // the services, so that a refused write is truly not made.
    const auto putBack = [this, &moved] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            if (it->recordBytes > 0) {
                QString cut;
                if (!it->journal->dropLast(it->recordBytes, &cut))
                    log(cut);
                --it->journal->seq;
            }
            if (it->snapshot)
                state_journal::dropBeside(snapshotPath(*it->service));
            const auto saved = m_savedServices.constFind(it->service->prefix());
            it->service->rollBack(saved == m_savedServices.cend() ? QJsonObject() : *saved, serviceFolder(*it->service));
        }
        // The turn is refused whole: a service not reached yet goes back too,
        // or its change would be kept with the next write.
        for (const auto &service : m_services) {
            if (std::any_of(moved.cbegin(), moved.cend(), [&](const Change &c) { return c.service == service.get(); }))
                continue;
            const auto saved = m_savedServices.constFind(service->prefix());
            const QJsonObject kept = service->saveState();
            if (saved == m_savedServices.cend() ? !kept.isEmpty() : !state_journal::sameAtAGlance(*saved, kept))
                service->rollBack(saved == m_savedServices.cend() ? QJsonObject() : *saved, serviceFolder(*service));
        }
    };
    // The services' files are read at start only beside the keys.
    if (!keepKeys(error)) {
        putBack();
        return false;
    }

    for (const auto &service : m_services) {
        QJsonObject kept = service->saveState();
        const QString &prefix = service->prefix();
        const auto saved = m_savedServices.constFind(prefix);
        // At a glance only: a service that moved is walked once, by the comparison below.
        if (saved == m_savedServices.cend() ? kept.isEmpty() : state_journal::sameAtAGlance(*saved, kept))
            continue;
        std::shared_ptr<state_journal::JournalFile> journal = m_journals.value(prefix);
        moved.push_back(Change{service.get(), kept, journal});
        Change &change = moved.back();
        if (saved == m_savedServices.cend() || !journal) {
            change.snapshot = true;
            continue;
        }
        const QJsonArray steps = state_journal::changes(*saved, kept);
        if (steps.isEmpty()) {
            // Built again but equal: nothing to journal.
            m_savedServices.insert(prefix, kept);
            moved.pop_back();
            continue;
        }
        const QByteArray record = state_journal::record(journal->seq + 1, steps);
        if (record.size() > kLargestRecord) {
            change.snapshot = true;
            continue;
        }
        if (!journal->append(record, error)) {
            putBack();
            return false;
        }
        ++journal->seq;
        change.recordBytes = record.size();
    }
    // One sync a journal serves every write of the turn.
    for (const Change &change : moved) {
        if (change.recordBytes > 0 && !change.journal->sync(error)) {
            putBack();
            return false;
        }
    }
    // Snapshots are written beside the files they replace, every one of
    // them, before any is put in place.
    bool snapshots = false;
    for (Change &change : moved) {
        if (!change.snapshot)
            continue;
        if (!std::exchange(snapshots, true))
            settleBackgroundFold(); // it must not land over these
        change.journal = journalOf(*change.service, error);
        if (!change.journal
            || !state_journal::writeBeside(snapshotPath(*change.service), snapshotText(change.kept, change.journal->seq),
                                           QStringLiteral("the kept state"), error)) {
            putBack();
            return false;
        }
    }
    for (const Change &change : moved) {
        const QString &prefix = change.service->prefix();
        if (change.snapshot) {
            QString failed;
            if (!state_journal::putInPlace(snapshotPath(*change.service), QStringLiteral("the kept state"), &failed)
                || !change.journal->clear(&failed))
                log(failed);
            m_snapshotBytes.insert(prefix, QFileInfo(snapshotPath(*change.service)).size());
            m_currentSnapshots.insert(prefix);
        } else {
            m_currentSnapshots.remove(prefix);
        }
        m_savedServices.insert(prefix, change.kept);
    }
    // Past its fold size a journal is folded by a thread of its own, from
    // what is now on disk.
    for (const Change &change : moved) {
        const qint64 foldPast = std::max(m_options.journalFoldBytes, m_snapshotBytes.value(change.service->prefix(), 0));
        if (change.recordBytes > 0 && change.journal->bytes() >= foldPast && !m_backgroundFold)
            startBackgroundFold(*change.service, change.kept);
    }
    return true;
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
    const QString path = snapshotPath(service);
    auto *self = const_cast<LocalBackend *>(this);
    // The thread reads the kept state through its own shared copy: the
    // services' writes detach what they change, so it stays as taken. It
    // ends before this object does (a stop folds, and waits for it first).
    fold->thread = std::thread([running, path, self] {
        const QByteArray text = snapshotText(running->kept, running->seq);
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

void LocalBackend::answerAfterSync(const Responder &responder, HttpResponse response)
{
    syncAtTurnEnd();
    m_answersAwaitingSync.append(AwaitingAnswer{responder, std::move(response)});
}

void LocalBackend::whenKept(std::function<void()> kept, std::function<void()> putBack)
{
    if (!keepsState() || !m_server) {
        if (kept)
            kept();
        return;
    }
    // What it waits on is kept with this moment's writes (or on its own).
    m_keepPending = true;
    syncAtTurnEnd();
    m_awaitingKeep.append(AwaitingKeep{std::move(kept), std::move(putBack)});
}

void LocalBackend::syncJournals()
{
    m_syncScheduled = false;
    bool lost = false;
    if (std::exchange(m_keepPending, false)) {
        QString error;
        lost = !keepTurn(&error);
        if (lost)
            log(QStringLiteral("the writes of this moment were refused: %1").arg(error));
    }
    for (const AwaitingKeep &awaiting : std::exchange(m_awaitingKeep, {})) {
        if (!lost && awaiting.kept)
            awaiting.kept();
        else if (lost && awaiting.putBack)
            awaiting.putBack();
    }
    for (AwaitingAnswer &awaiting : std::exchange(m_answersAwaitingSync, {})) {
        // A refusal stays as it was; what said a change was made, or showed
        // one, is an error now: the change was put back.
        if (lost && awaiting.response.status < 400)
            awaiting.response = backend_state::notKeptAnswer(awaiting.responder.request());
        awaiting.responder.settle(awaiting.response);
    }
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
