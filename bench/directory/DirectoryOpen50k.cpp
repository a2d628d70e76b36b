// Opening the Directory over a 50,000-person book while a second console
// signs in: the stand-in executable in its own process with
// --demo-contacts N; in this process two consoles built as the console
// builds itself (the backend manager with its request guard, the sign-in
// service, the tenant service, the Directory store). The first signs in,
// resolves its access and opens the Directory as its Contacts page does (the
// book's walk, then the opportunity detection of its addresses, and the
// organisations); when the detection is asked, the second console starts
// its sign-in (eligibility, code, typed code, access). Every answer's time
// is printed, per console, against the limit.
//
//   build-release/bin/tovel_directory_open_50k [--contacts 50000] [--limit-ms 2000]
//
// Not a CTest test: a measurement, quoted with the machine's load average.
// Exits 1 when an answer took longer than the limit or never came.

#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "backend/TenantService.h"
#include "directory/DirectoryState.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/QtTls.h"
#include "platform/net/RequestGuard.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "support/Await.h"
#include "support/StandInProcess.h"

#include <QApplication>
#include <QChildEvent>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace orvo;
using namespace orvo::bench;

struct Answer
{
    QString console;
    QByteArray verb;
    QString path;
    int status = 0;
    qint64 startMs = 0;
    qint64 sentMs = -1; // when the whole request was on the wire
    qint64 ms = -1;     // from sent to answered; -1: no answer yet
    qint64 waitedMs = -1; // from made to answered, the client's own queue included
};

// The answers of every console, timed from the request guard (which sees
// each request as it is made) to the manager's finished reply.
class AnswerLog
{
public:
    AnswerLog() { m_clock.start(); }

    int begin(const QString &console, const QByteArray &verb, const QUrl &url)
    {
        m_answers.append(Answer{console, verb, url.path(), 0, m_clock.elapsed()});
        m_open[key(console, verb, url)].append(m_answers.size() - 1);
        if (m_onRequest)
            m_onRequest(m_answers.last());
        return m_answers.size() - 1;
    }

    // A reply of the console's manager, as soon as it exists: its answer is
    // timed from when its request was sent.
    void watch(const QString &console, QNetworkReply *reply)
    {
        const int index = openAnswer(console, reply);
        if (index < 0)
            return;
        QObject::connect(reply, &QNetworkReply::requestSent, reply, [this, index] {
            if (m_answers[index].sentMs < 0)
                m_answers[index].sentMs = m_clock.elapsed();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, index, reply] {
            Answer &answer = m_answers[index];
            const qint64 now = m_clock.elapsed();
            answer.waitedMs = now - answer.startMs;
            answer.ms = now - (answer.sentMs >= 0 ? answer.sentMs : answer.startMs);
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        });
    }

    qsizetype inFlight(const QString &console) const
    {
        return std::count_if(m_answers.cbegin(), m_answers.cend(),
                             [&](const Answer &a) { return a.console == console && a.ms < 0; });
    }
    qint64 now() const { return m_clock.elapsed(); }
    const QList<Answer> &answers() const { return m_answers; }
    void onRequest(std::function<void(const Answer &)> hook) { m_onRequest = std::move(hook); }

private:
    int openAnswer(const QString &console, const QNetworkReply *reply)
    {
        QList<int> &open =
            m_open[key(console, GuardedNetworkAccessManager::verbOf(reply->operation(), reply->request()), reply->url())];
        return open.isEmpty() ? -1 : open.takeFirst();
    }

    static QString key(const QString &console, const QByteArray &verb, const QUrl &url)
    {
        return console + u' ' + QString::fromLatin1(verb) + u' ' + url.toString();
    }

    QElapsedTimer m_clock;
    QList<Answer> m_answers;
    QHash<QString, QList<int>> m_open;
    std::function<void(const Answer &)> m_onRequest;
};

// The console's own guard, asked first; every request it lets through is logged.
class TimingGuard : public RequestGuard
{
public:
    TimingGuard(std::shared_ptr<const RequestGuard> inner, QString console, AnswerLog &log)
        : m_inner(std::move(inner))
        , m_console(std::move(console))
        , m_log(log)
    {
    }

    std::optional<GuardRefusal> check(const GuardedRequest &request, const QByteArray &verb) const override
    {
        std::optional<GuardRefusal> refusal = m_inner ? m_inner->check(request, verb) : std::nullopt;
        if (!refusal)
            m_log.begin(m_console, verb, request.url());
        return refusal;
    }

private:
    std::shared_ptr<const RequestGuard> m_inner;
    QString m_console;
    AnswerLog &m_log;
};

// Hands each reply the manager makes to the log once it is built (a child
// announces itself before its own constructor has run).
class ReplyWatcher : public QObject
{
public:
    ReplyWatcher(QString console, AnswerLog &log, QObject *manager)
        : QObject(manager)
        , m_console(std::move(console))
        , m_log(log)
    {
        manager->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
            QTimer::singleShot(0, this, [this, child] {
                if (auto *reply = qobject_cast<QNetworkReply *>(child.data()))
                    m_log.watch(m_console, reply);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_console;
    AnswerLog &m_log;
};

// One console: its keychain, backend manager and sign-in service, timed.
struct Console
{
    Console(const QString &name, StandInProcess &standIn, AnswerLog &log)
        : manager(SupabaseConfiguration{standIn.baseUrl, standIn.anonKey}, keychain, tlsConfiguration(standIn.tls))
        , auth(manager)
        , tenant(manager.client().http())
    {
        GuardedNetworkAccessManager *network = manager.client().network();
        network->setGuard(std::make_shared<TimingGuard>(network->guard(), name, log));
        new ReplyWatcher(name, log, network);
    }

    // The sign-in screen's steps and the access decision after them.
    QCoro::Task<void> signIn(StandInProcess *standIn)
    {
        const QString email = QString::fromLatin1(localbackend::demo::kEmail);
        QCoro::Task<bool> eligible = auth.isEligibleForLogin(email);
        if (!co_await std::move(eligible))
            throw std::runtime_error("the demo address is not eligible");
        standIn->forgetCode(email);
        QCoro::Task<void> sending = auth.sendSignInCode(email);
        co_await std::move(sending);
        const std::optional<QString> code = standIn->codeFor(email);
        if (!code)
            throw std::runtime_error("no code in the stand-in's log");
        QCoro::Task<void> verifying = auth.verifySignInCode(email, *code);
        co_await std::move(verifying);
        QCoro::Task<TovelAccessContext> resolving = tenant.resolveAccess(QStringLiteral("1.0.0"), 100);
        co_await std::move(resolving);
    }

    InMemoryKeychainStore keychain;
    SupabaseManager manager;
    AuthService auth;
    TenantService tenant;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption contactsOption(QStringLiteral("contacts"), QStringLiteral("People in the demo book."),
                                            QStringLiteral("N"), QStringLiteral("50000"));
    const QCommandLineOption limitOption(QStringLiteral("limit-ms"), QStringLiteral("Longest answer allowed."),
                                         QStringLiteral("MS"), QStringLiteral("2000"));
    parser.addOptions({contactsOption, limitOption});
    parser.addHelpOption();
    parser.process(app);
    const int contacts = parser.value(contactsOption).toInt();
    const qint64 limitMs = parser.value(limitOption).toLongLong();

    StandInProcess standIn;
    if (!standIn.start(QStringLiteral(TOVEL_LOCAL_BACKEND_EXE),
                       {QStringLiteral("--demo-contacts"), QString::number(contacts)}, true)) {
        say(QStringLiteral("the stand-in did not start, or wrote no env file"));
        return 1;
    }
    say(QStringLiteral("stand-in pid %1 on port %2 with %3 demo contacts; load average %4")
            .arg(standIn.pid())
            .arg(standIn.port())
            .arg(contacts)
            .arg(loadAverage()));

    AnswerLog log;
    const QString first = QStringLiteral("console 1");
    const QString second = QStringLiteral("console 2");
    Console one(first, standIn, log);
    Console two(second, standIn, log);
    try {
        test::await(one.signIn(&standIn), std::chrono::seconds(60));
    } catch (const std::exception &e) {
        say(QStringLiteral("console 1 did not sign in: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    const qint64 signedIn = log.now();

    // The second console signs in once the first asks for the detection.
    bool secondStarted = false;
    bool secondDone = false;
    qint64 secondStartMs = 0;
    qint64 secondEndMs = 0;
    QString secondFailure;
    const auto startSecond = [&] {
        secondStarted = true;
        secondStartMs = log.now();
        auto state = std::make_shared<test::detail::AwaitState<void>>();
        test::detail::drive<void>(two.signIn(&standIn), state);
        auto poll = std::make_shared<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, &app, [&, state, poll] {
            if (!state->done)
                return;
            poll->stop();
            secondDone = true;
            secondEndMs = log.now();
            if (state->error) {
                try {
                    std::rethrow_exception(state->error);
                } catch (const std::exception &e) {
                    secondFailure = QString::fromUtf8(e.what());
                } catch (...) {
                    secondFailure = QStringLiteral("unknown failure");
                }
            }
        });
        poll->start(5);
    };
    log.onRequest([&](const Answer &answer) {
        if (!secondStarted && answer.console == first
            && answer.path.endsWith(QLatin1String("/rpc/orvo_tovel_detect_opportunities")))
            QTimer::singleShot(0, &app, startSecond);
    });

    // The Contacts page's first load.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    DirectoryState store(one.manager.client().http());
    const qint64 openedMs = log.now();
    QCoro::connect(store.refreshContacts(false), &app, [] {});
    QCoro::connect(store.loadOrganisations(false), &app, [] {});
    test::waitUntil([&] { return store.bookVersion() && !store.connectionsLoading(); }, std::chrono::seconds(180));
    const qint64 bookMs = log.now() - openedMs;
    // Then its follow-ups and the second console, until nothing is in flight for 2 s.
    qint64 quietSince = -1;
    test::waitUntil(
        [&] {
            const bool busy = log.inFlight(first) > 0 || log.inFlight(second) > 0 || (secondStarted && !secondDone);
            if (busy || !secondStarted) {
                quietSince = -1;
                return false;
            }
            if (quietSince < 0)
                quietSince = log.now();
            return log.now() - quietSince >= 2000;
        },
        std::chrono::seconds(180));

    say(QStringLiteral("console 1 signed in after %1 ms; the book was shown %2 ms after the Directory opened "
                       "(%3 rows, %4 opportunity answers)")
            .arg(signedIn)
            .arg(bookMs)
            .arg(store.unifiedContacts().size())
            .arg(store.opportunityMap().size()));
    if (secondStarted)
        say(QStringLiteral("console 2 started its sign-in at %1 ms (the detection was asked) and %2 after %3 ms%4")
                .arg(secondStartMs - openedMs)
                .arg(secondDone ? QStringLiteral("was signed in") : QStringLiteral("was NOT signed in"))
                .arg(secondEndMs - secondStartMs)
                .arg(secondFailure.isEmpty() ? QString() : QStringLiteral(": ") + secondFailure));
    else
        say(QStringLiteral("the detection was never asked; console 2 did not start"));

    // Each answer, grouped by console and path: how many, the slowest, the total.
    struct PathFigures
    {
        int count = 0;
        int missing = 0;
        qint64 slowest = 0;
        qint64 total = 0;
        qint64 longestWait = 0;
        QList<int> statuses;
    };
    std::map<std::pair<QString, QString>, PathFigures> figures;
    int over = 0;
    int missing = 0;
    for (const Answer &a : log.answers()) {
        // Signed addresses are one kind of request whatever object they name.
        QString path = a.path;
        if (path.startsWith(QLatin1String("/storage/v1/object/")))
            path = path.section(u'/', 0, 5) + QStringLiteral("/…");
        PathFigures &f = figures[{a.console, QString::fromLatin1(a.verb) + u' ' + path}];
        ++f.count;
        if (a.ms < 0) {
            ++f.missing;
            ++missing;
            continue;
        }
        f.slowest = std::max(f.slowest, a.ms);
        f.longestWait = std::max(f.longestWait, a.waitedMs);
        f.total += a.ms;
        if (!f.statuses.contains(a.status))
            f.statuses.append(a.status);
        if (a.ms > limitMs)
            ++over;
    }
    say(QStringLiteral("answers (console, request, count, slowest and mean ms from sent to answered, the longest "
                       "wait from made to answered with the client's own connection queue, statuses):"));
    for (const auto &[key, f] : figures) {
        QStringList statuses;
        for (int s : f.statuses)
            statuses.append(QString::number(s));
        say(QStringLiteral("  %1  %2  x%3  slowest %4  mean %5  waited up to %6  [%7]%8")
                .arg(key.first, key.second)
                .arg(f.count)
                .arg(f.slowest)
                .arg(f.count > f.missing ? f.total / (f.count - f.missing) : 0)
                .arg(f.longestWait)
                .arg(statuses.join(u','))
                .arg(f.missing ? QStringLiteral("  %1 never answered").arg(f.missing) : QString()));
    }
    const bool ok = over == 0 && missing == 0 && secondDone && secondFailure.isEmpty() && store.bookVersion();
    say(QStringLiteral("%1: %2 answers over %3 ms from sent to answered, %4 never answered; load average %5")
            .arg(ok ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
            .arg(over)
            .arg(limitMs)
            .arg(missing)
            .arg(loadAverage()));
    return ok ? 0 : 1;
}
