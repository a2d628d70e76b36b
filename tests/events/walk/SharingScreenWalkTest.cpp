// The guest-list sharing sheet in the seeded walk, pressed on screen in the
// console's shell: [ SHARE LIST ] on the guest list opens it, the
// collaborator's name, e-mail and password are typed key by key, CREATE LINK
// is pressed once or twice, a link is revoked through its confirmation or
// e-mailed, the sheet is closed and the event opened again (its detail built
// anew, also while the workspace is read-only); while a colleague revokes and
// makes links, every network fault and the session's moves.
#include "events/walk/EventsScreenWalk.h"
#include "support/NamedWalkTrace.h"

#include "events/service/EventsService.h"
#include "events/views/sharing/CollabLinks.h"
#include "events/views/sharing/GuestListCollabSheet.h"

#include <QCryptographicHash>
#include <QLineEdit>

namespace orvo::test {
namespace {

using namespace screen_walk;

QString sharingRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

class SharingScreenWalkTest;

class SharingScreenWalkStore final : public WalkStore
{
public:
    explicit SharingScreenWalkStore(SharingScreenWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("event-sharing"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
    }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("create-share"), rpc(S::kCreateGuestListShareProcedure), true},
            {QStringLiteral("revoke-share"), rpc(S::kRevokeGuestListShareProcedure), true},
            {QStringLiteral("share-mail"),
             localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/") + QString::fromLatin1(S::kGuestListShareMailFunction)),
             true, QByteArray(R"({"success":false,"error":"Refused for the walk."})")},
            {QStringLiteral("shares"), rpc(S::kListGuestListSharesProcedure), false},
        };
    }
    // A link's create left unclear, pressed again from the same sheet with
    // its password typed anew: the link made holds the password of the press
    // shown made, never an earlier one (nor none).
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("create-edited"), [this](WalkRandom &r) { return createEdited(r); },
                 [this] { return retryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("create-link"),
                 QStringLiteral("create-share")}};
    }
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("create-link"), QStringLiteral("create-share")}};
    }
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    struct CreatePress
    {
        int step = 0;
        QString name; // as sent (trimmed)
        QString password; // as typed; empty: none sent
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        bool ended = false;
        ShownOutcome shown;
        // Pressed as the operator's answer to "it may be a colleague's".
        FoundRecordChoice choice = FoundRecordChoice::ask;
    };

    GuestListCollabSheet *sheet() const;
    QList<QJsonObject> sharesHeld() const;
    QCoro::Task<void> openEvent();
    QCoro::Task<void> openShare();
    void closeSheet();
    QCoro::Task<void> typeLink(WalkRandom &r);
    QCoro::Task<void> createLink(bool twice, FoundRecordChoice choice = FoundRecordChoice::ask);
    bool foundChoiceOffered() const;
    QCoro::Task<void> revoke(WalkRandom &r);
    QCoro::Task<void> emailLink(WalkRandom &r);
    bool retryOffered() const;
    QCoro::Task<void> createEdited(WalkRandom &r);
    // Whether the stand-in's link holds this password (none: no password).
    bool holdsPassword(const QJsonObject &share, const QString &password) const;

    SharingScreenWalkTest &m_t;
    QUuid m_eventId;
    std::vector<CreatePress> m_creates;
    QHash<QString, QString> m_typed;
    QSet<QString> m_colleagueShares;
    // Names the operator asked another link of, beside an equal one, each
    // time: a link more each is theirs by choice.
    QHash<QString, int> m_anotherAsked;
    // The sheet whose last create ended unclear, its fields kept.
    QPointer<GuestListCollabSheet> m_unclearSheet;
    // Moves with every press whose outcome the sheet's one line says
    // (create, revoke, e-mail).
    int m_linePresses = 0;
};

class SharingScreenWalkTest : public EventsScreenWalkTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class SharingScreenWalkStore;

    void SetUp() override
    {
        EventsScreenWalkTest::SetUp();
        if (IsSkipped())
            return;
        m_hadBase = qEnvironmentVariableIsSet(collab_links::kBaseSettingKey);
        m_previousBase = qgetenv(collab_links::kBaseSettingKey);
        qputenv(collab_links::kBaseSettingKey, "https://rsvp.orvo-tovel.test");
    }

    void TearDown() override
    {
        if (m_hadBase)
            qputenv(collab_links::kBaseSettingKey, m_previousBase);
        else
            qunsetenv(collab_links::kBaseSettingKey);
        EventsScreenWalkTest::TearDown();
    }

    QUuid scene()
    {
        const QUuid eventId = addEvent(QStringLiteral("Press Preview"), QStringLiteral("reception"));
        addLegacyGuest(eventId, QStringLiteral("Cleo Laine"));
        return eventId;
    }

private:
    bool m_hadBase = false;
    QByteArray m_previousBase;
};

bool SharingScreenWalkStore::busy() const { return !m_t.networkIdle(); }

void SharingScreenWalkStore::open()
{
    m_eventId = m_t.scene();
    m_t.showShell();
    m_t.openEvent(m_eventId, EventDetailTab::guests);
}

GuestListCollabSheet *SharingScreenWalkStore::sheet() const
{
    SheetHost *shown = m_t.shownSheet();
    auto *content = shown ? qobject_cast<GuestListCollabSheet *>(shown->content()) : nullptr;
    return content && content->isVisible() ? content : nullptr;
}

QList<QJsonObject> SharingScreenWalkStore::sharesHeld() const
{
    return m_t.events->shares.value(localbackend::EventsStandIn::key(uuidText(m_eventId)));
}

std::vector<WalkAction> SharingScreenWalkStore::operatorActions()
{
    const auto open = [this] { return sheet() != nullptr; };
    const auto closed = [this] { return m_t.noSheetShown(); };
    return {
        {QStringLiteral("open-event"), [this](WalkRandom &) { return openEvent(); }, closed},
        {QStringLiteral("open-share"), [this](WalkRandom &) { return openShare(); }, closed},
        {QStringLiteral("type-link"), [this](WalkRandom &r) { return typeLink(r); }, open},
        {QStringLiteral("create-link"), [this](WalkRandom &) { return createLink(false); }, open},
        {QStringLiteral("create-twice"), [this](WalkRandom &) { return createLink(true); }, open},
        // Asked after a lost create beside an equal link: the operator keeps
        // that one or makes another.
        {QStringLiteral("keep-found"), [this](WalkRandom &) { return createLink(false, FoundRecordChoice::keepFound); },
         [this] { return foundChoiceOffered(); }},
        {QStringLiteral("make-another"), [this](WalkRandom &) { return createLink(false, FoundRecordChoice::makeAnother); },
         [this] { return foundChoiceOffered(); }},
        {QStringLiteral("revoke"), [this](WalkRandom &r) { return revoke(r); }, open},
        {QStringLiteral("email-link"), [this](WalkRandom &r) { return emailLink(r); }, open},
        {QStringLiteral("close"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             closeSheet();
             co_return;
         },
         open},
    };
}

// Escape over the sheet shown; with something typed it asks first, and the
// operator lets it go.
void SharingScreenWalkStore::closeSheet()
{
    SheetHost *shown = m_t.shownSheet();
    if (!shown || !shown->dialog())
        return;
    QTest::keyClick(shown->dialog(), Qt::Key_Escape);
    if (shown->discardQuestion())
        answerDiscardQuestion(*shown, true);
    if (!sheet())
        m_typed.clear();
}

// Back to the list and into the event again: its detail is built anew.
QCoro::Task<void> SharingScreenWalkStore::openEvent()
{
    if (EventsModuleView *module = m_t.module(); module && module->area() == EventsModuleView::Area::detail)
        press(module->backButton());
    m_t.openEvent(m_eventId, EventDetailTab::guests);
    co_return;
}

QCoro::Task<void> SharingScreenWalkStore::openShare()
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    QAbstractButton *share = nullptr;
    waitUntil([&] { return (share = shown(m_t.module()->detailView(), QStringLiteral("shareList"))) != nullptr; }, kScreenAppears);
    if (!press(share))
        co_return;
    waitUntil([&] { return sheet() != nullptr; }, kScreenAppears);
    m_typed.clear();
    co_return;
}

QCoro::Task<void> SharingScreenWalkStore::typeLink(WalkRandom &r)
{
    GuestListCollabSheet *open = sheet();
    if (!open)
        co_return;
    const std::pair<const char *, QString> fields[] = {
        {"collaboratorName", r.chance(15) ? QString() : walk_values::name(r, 60) + QStringLiteral(" #%1").arg(step())},
        {"collaboratorEmail", walk_values::email(r)},
        {"password", r.chance(50) ? QString() : walk_values::text(r, 30)},
    };
    for (const auto &[name, text] : fields) {
        if (QLineEdit *line = shown<QLineEdit>(open, QString::fromLatin1(name))) {
            walkTypeInto(line, text);
            m_typed.insert(QString::fromLatin1(name), line->text());
        }
    }
    co_return;
}

bool SharingScreenWalkStore::foundChoiceOffered() const
{
    GuestListCollabSheet *open = sheet();
    return open && open->keepFoundButton()->isVisible();
}

QCoro::Task<void> SharingScreenWalkStore::createLink(bool twice, FoundRecordChoice choice)
{
    GuestListCollabSheet *open = sheet();
    if (!open)
        co_return;
    // What the fields hold as it is pressed is what the link is made of.
    QLineEdit *nameField = open->findChild<QLineEdit *>(QStringLiteral("collaboratorName"));
    CreatePress press;
    press.step = step();
    press.name = nameField ? nameField->text().trimmed() : QString();
    if (QLineEdit *password = open->findChild<QLineEdit *>(QStringLiteral("password")))
        press.password = password->text().trimmed(); // as the sheet sends it
    m_unclearSheet.clear();
    press.ledgerFrom = ledger().answered.size();
    press.choice = choice;
    if (choice == FoundRecordChoice::makeAnother)
        ++m_anotherAsked[press.name];
    QPointer<GuestListCollabSheet> watched = open;
    const int generation = ++m_linePresses;
    const QString pressed = choice == FoundRecordChoice::keepFound     ? QStringLiteral("keepFound")
        : choice == FoundRecordChoice::makeAnother                   ? QStringLiteral("makeAnother")
                                                                     : QStringLiteral("createLink");
    if (!screen_walk::press(open->button(pressed)))
        co_return;
    if (twice)
        screen_walk::press(open->button(QStringLiteral("createLink")));
    // Judged as its create ends (the sheet's [ CREATE LINK ] back): a later
    // press's word may take the line after it. Behind a closed session
    // nothing goes out until a later step brings it back.
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this, watched] {
        return !watched || !watched->isCreating() || (m_t.sessionClosed() && m_t.networkIdle());
    });
    co_await std::move(waiting);
    // Still out (held, or waiting for the session), its sheet gone, or
    // another press on the line since: judged by what the stand-in holds alone.
    if (!watched || watched->isCreating() || generation != m_linePresses)
        co_return;
    press.ledgerTo = ledger().answered.size();
    press.ended = true;
    GuestListCollabSheet *after = sheet();
    const QString error = m_t.store->shareError.value_or(QString());
    QWidget *panel = after ? after->findChild<QWidget *>(QStringLiteral("createdPanel")) : nullptr;
    // Beside an equal link that may be a colleague's, the sheet asks: unclear too.
    const bool unclear = error == QLatin1String(WriteOutcome::kUnclearText) || error == QString::fromUtf8(WriteOutcome::kCheckingText)
        || error == QString::fromUtf8(WriteOutcome::kUnclearFoundText);
    press.shown = unclear                                           ? ShownOutcome::unclear(error)
        : !error.isEmpty()                                          ? ShownOutcome::failure(error)
        : panel && panel->isVisible() && nameField && nameField->text().isEmpty() ? ShownOutcome::success()
                                                                    : ShownOutcome();
    // Its fields kept (the sheet held back while the lost answer pauses
    // the console): the operator may change them and press again.
    if (unclear)
        m_unclearSheet = watched;
    m_creates.push_back(press);
}

bool SharingScreenWalkStore::retryOffered() const
{
    GuestListCollabSheet *open = sheet();
    return open && open == m_unclearSheet && !open->isCreating() && open->button(QStringLiteral("createLink"))
        && open->button(QStringLiteral("createLink"))->isEnabled();
}

// The password typed anew (or cleared), then [ CREATE LINK ] again.
QCoro::Task<void> SharingScreenWalkStore::createEdited(WalkRandom &r)
{
    GuestListCollabSheet *open = sheet();
    QLineEdit *password = open ? shown<QLineEdit>(open, QStringLiteral("password")) : nullptr;
    if (!retryOffered() || !password)
        co_return;
    const QString before = password->text();
    const QString drawn = before.isEmpty() || r.chance(70) ? walk_values::name(r, 20) + QStringLiteral(" %1").arg(step()) : QString();
    password->clear();
    walkTypeInto(password, drawn);
    if (password->text() == before)
        co_return;
    m_typed.insert(QStringLiteral("password"), password->text());
    m_unclearSheet.clear();
    QCoro::Task<void> creating = createLink(false);
    co_await std::move(creating);
}

bool SharingScreenWalkStore::holdsPassword(const QJsonObject &share, const QString &password) const
{
    const QString key = localbackend::EventsStandIn::key(share.value(QStringLiteral("id")).toString());
    if (password.isEmpty())
        return !share.value(QStringLiteral("has_password")).toBool() && !m_t.events->sharePasswordDigests.contains(key);
    // The stand-in keeps a salted digest: its salt, then the hash of salt and password.
    const QByteArray digest = m_t.events->sharePasswordDigests.value(key);
    const QByteArray salt = digest.left(16);
    return share.value(QStringLiteral("has_password")).toBool() && digest.size() > 16
        && digest.mid(16) == QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

QCoro::Task<void> SharingScreenWalkStore::revoke(WalkRandom &r)
{
    // Watched: the press runs the deletions pending, and the wait the event
    // loop, either of which may take the sheet away.
    QPointer<GuestListCollabSheet> open = sheet();
    if (!open)
        co_return;
    QList<QAbstractButton *> revokes;
    for (QAbstractButton *button : open->findChildren<QAbstractButton *>(QStringLiteral("revokeLink"))) {
        if (button->isVisible())
            revokes.append(button);
    }
    if (revokes.isEmpty() || !press(revokes.at(r.below(int(revokes.size())))))
        co_return;
    // The confirmation's [ REVOKE ], waited for while it can still come:
    // the sheet is there and has asked its question.
    QAbstractButton *confirm = nullptr;
    waitUntil(
        [&] {
            if (!open || !open->revokeConfirm())
                return true;
            SheetHost *question = shownSheetUnder(*open);
            QWidget *content = question ? question->content() : nullptr;
            confirm = content ? shown(content, QStringLiteral("confirmAction")) : nullptr;
            return confirm != nullptr;
        },
        kScreenAppears);
    const qsizetype before = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size();
    if (!press(confirm))
        co_return;
    ++m_linePresses;
    QCoro::Task<void> waiting = m_t.untilAnswered(QString::fromLatin1(EventsService::kListGuestListSharesProcedure), before);
    co_await std::move(waiting);
}

QCoro::Task<void> SharingScreenWalkStore::emailLink(WalkRandom &r)
{
    GuestListCollabSheet *open = sheet();
    if (!open)
        co_return;
    QList<QAbstractButton *> mails;
    for (QAbstractButton *button : open->findChildren<QAbstractButton *>(QStringLiteral("emailLink"))) {
        if (button->isVisible())
            mails.append(button);
    }
    if (!mails.isEmpty() && press(mails.at(r.below(int(mails.size())))))
        ++m_linePresses;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return m_t.networkIdle(); });
    co_await std::move(waiting);
}

std::vector<WalkAction> SharingScreenWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("revoke"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             QList<QJsonObject> &shares = m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))];
             if (!shares.isEmpty())
                 shares[r.below(int(shares.size()))].insert(QStringLiteral("status"), QStringLiteral("revoked"));
             co_return;
         },
         {}},
        // Inside a link's create whose answer is lost: another link of the
        // event revoked changes the list its check reads.
        {QStringLiteral("revoke-another"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             QList<QJsonObject> &shares = m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))];
             QList<qsizetype> others;
             for (qsizetype i = 0; i < shares.size(); ++i) {
                 if (m_colleagueShares.contains(shares.at(i).value(QStringLiteral("id")).toString().toLower()))
                     others.append(i);
             }
             if (!others.isEmpty())
                 shares[others.at(r.below(int(others.size())))].insert(QStringLiteral("status"), QStringLiteral("revoked"));
             co_return;
         },
         {}, false, WalkColleagueRole::changesChecked, QStringLiteral("create-link"), QStringLiteral("create-share")},
        // ... or the link it made, revoked at once by another desk.
        {QStringLiteral("revoke-made"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             const localbackend::HttpRequest *inside = insideOf();
             if (!inside)
                 co_return;
             const QString name = inside->jsonBody().toObject().value(QStringLiteral("p_collaborator_name")).toString().trimmed();
             QList<QJsonObject> &shares = m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))];
             for (qsizetype i = shares.size() - 1; i >= 0; --i) {
                 QJsonObject &share = shares[i];
                 if (!m_colleagueShares.contains(share.value(QStringLiteral("id")).toString().toLower())
                     && share.value(QStringLiteral("collaborator_name")).toString() == name
                     && share.value(QStringLiteral("status")).toString() == QLatin1String("active")) {
                     share.insert(QStringLiteral("status"), QStringLiteral("revoked"));
                     co_return;
                 }
             }
         },
         {}, false, WalkColleagueRole::deletes, QStringLiteral("create-link"), QStringLiteral("create-share")},
        // Inside a link's create whose answer is lost: a colleague makes a
        // link equal in every field to the one sent (its author theirs).
        {QStringLiteral("make-equal-link"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             const localbackend::HttpRequest *inside = insideOf();
             if (!inside)
                 co_return;
             const QJsonObject sent = inside->jsonBody().toObject();
             const QString id = uuidText(QUuid::createUuid());
             m_colleagueShares.insert(id.toLower());
             const QString email = sent.value(QStringLiteral("p_collaborator_email")).toString().trimmed();
             QJsonObject share{{"id", id},
                               {"share_token", QStringLiteral("gls_") + id.toLower()},
                               {"collaborator_name", sent.value(QStringLiteral("p_collaborator_name")).toString().trimmed()},
                               {"collaborator_email", email.isEmpty() ? QJsonValue() : QJsonValue(email)},
                               {"has_password", sent.contains(QStringLiteral("p_password"))},
                               {"status", "active"},
                               {"guest_count", 0},
                               {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
             for (const char *flag : {"can_add_guests", "require_email_on_add", "show_existing_emails", "show_seating",
                                      "show_companions"})
                 share.insert(QLatin1String(flag), sent.value(QStringLiteral("p_") + QLatin1String(flag)).toBool());
             m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))].append(share);
         },
         {}, false, WalkColleagueRole::makesEqual, QStringLiteral("create-link"), QStringLiteral("create-share")},
        {QStringLiteral("make-link"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             const QString id = uuidText(QUuid::createUuid());
             m_colleagueShares.insert(id.toLower());
             m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))].append(
                 QJsonObject{{"id", id},
                             {"share_token", QStringLiteral("gls_") + id.toLower()},
                             {"collaborator_name", QStringLiteral("Colleague ") + walk_values::name(r, 40)},
                             {"collaborator_email", QJsonValue()},
                             {"has_password", false},
                             {"status", "active"},
                             {"can_add_guests", true},
                             {"require_email_on_add", false},
                             {"show_existing_emails", false},
                             {"show_seating", false},
                             {"show_companions", true},
                             {"guest_count", 0},
                             {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
             co_return;
         },
         {}},
    };
}

std::vector<WalkControl> SharingScreenWalkStore::controls()
{
    std::vector<WalkControl> out;
    GuestListCollabSheet *open = sheet();
    QPointer<GuestListCollabSheet> kept = open;
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(control(name, std::move(find)));
    };
    add(QStringLiteral("[ SHARE LIST ]"), [this]() -> QWidget * {
        EventsModuleView *module = m_t.module();
        return module && module->area() == EventsModuleView::Area::detail && m_t.noSheetShown()
            ? shown(module->detailView(), QStringLiteral("shareList"))
            : nullptr;
    });
    if (!open)
        return out;
    add(QStringLiteral("[ CREATE LINK ]"), [kept]() -> QWidget * { return kept ? kept->button(QStringLiteral("createLink")) : nullptr; });
    add(QStringLiteral("[ REVOKE ]"), [kept]() -> QWidget * { return kept ? kept->button(QStringLiteral("revokeLink")) : nullptr; });
    add(QStringLiteral("[ EMAIL LINK ]"), [kept]() -> QWidget * { return kept ? kept->button(QStringLiteral("emailLink")) : nullptr; });
    return out;
}

void SharingScreenWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    const QList<QJsonObject> shares = sharesHeld();
    QSet<QString> revokedByConsole;
    for (const QJsonObject &call : m_t.standIn.callsOf(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure)))
        revokedByConsole.insert(call.value(QStringLiteral("p_share_id")).toString().toLower());
    for (const CreatePress &press : m_creates) {
        const QString what = QStringLiteral("the link of step %1").arg(press.step);
        // Every link of the press's name; one the console revoked itself (a
        // press's earlier link, made with other input and never shown) is no
        // second one, and the one left holds the input.
        int made = 0;
        int revokedHere = 0;
        int colleagues = 0;
        std::vector<QJsonObject> live;
        for (const QJsonObject &share : shares) {
            if (share.value(QStringLiteral("collaborator_name")).toString() != press.name || press.name.isEmpty())
                continue;
            // A colleague's equal link is theirs, never a second one of the press.
            if (m_colleagueShares.contains(share.value(QStringLiteral("id")).toString().toLower())) {
                ++colleagues;
                continue;
            }
            ++made;
            if (share.value(QStringLiteral("status")).toString() == QLatin1String("active"))
                live.push_back(share);
            else if (revokedByConsole.contains(share.value(QStringLiteral("id")).toString().toLower()))
                ++revokedHere;
        }
        const int allowed = 1 + m_anotherAsked.value(press.name);
        checks.expect(WalkRule::once, made - revokedHere <= allowed && int(live.size()) <= allowed,
                      what + QStringLiteral(" was made %1 times").arg(made));
        // Kept as the operator's when asked: the colleague's link may be the one kept.
        if (press.shown.kind == ShownOutcome::Kind::success && press.choice == FoundRecordChoice::keepFound) {
            checks.expect(WalkRule::shownIsTrue, made + colleagues >= 1,
                          what + QStringLiteral(" kept as the matching link, and the stand-in holds no such link"));
        } else if (press.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, made >= 1,
                          what + (colleagues > 0 ? QStringLiteral(" shown made, and the only link of its name is the colleague's")
                                                 : QStringLiteral(" shown made, and the stand-in holds no such link")));
            if (live.size() == 1)
                checks.expect(WalkRule::shownIsTrue, holdsPassword(live.front(), press.password),
                              what + (press.password.isEmpty() ? QStringLiteral(" shown made without a password, and it holds one")
                                                               : QStringLiteral(" shown made with the password \"%1\", and it "
                                                                                "holds another or none")
                                                                     .arg(press.password)));
        }
        if (press.shown.kind == ShownOutcome::Kind::failure) {
            bool applied = false;
            for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                applied = applied
                    || (a.path == sharingRpcPath(EventsService::kCreateGuestListShareProcedure) && a.status >= 200 && a.status < 300);
            }
            checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" was made, and shown: ") + press.shown.text);
        }
    }
    m_creates.clear();
    // Steady: the open sheet keeps what was typed through reloads of its links.
    if (GuestListCollabSheet *open = sheet()) {
        for (auto it = m_typed.cbegin(); it != m_typed.cend(); ++it) {
            QLineEdit *line = open->findChild<QLineEdit *>(it.key());
            // A link made clears the form: the typed text went into it.
            if (line && !line->text().isEmpty())
                checks.expect(WalkRule::steady, line->text() == it.value(),
                              QStringLiteral("the sheet's %1 reads \"%2\", not \"%3\" as typed").arg(it.key(), line->text(), it.value()));
        }
    }
    expectOffSaysWhy(controls(), view, checks);
}

QCoro::Task<void> SharingScreenWalkStore::settle()
{
    QCoro::Task<void> idle = untilOrHeld(m_t.standIn, [this] { return m_t.networkIdle(); });
    co_await std::move(idle);
    // Closed and opened again: its links read anew (what was typed let go,
    // or the sheet stays and nothing is read).
    closeSheet();
    waitUntil([&] { return m_t.noSheetShown(); }, kScreenAppears);
    const qsizetype before = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size();
    QCoro::Task<void> opening = openShare();
    co_await std::move(opening);
    QCoro::Task<void> waiting = m_t.untilAnswered(QString::fromLatin1(EventsService::kListGuestListSharesProcedure), before);
    co_await std::move(waiting);
}

void SharingScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    GuestListCollabSheet *open = sheet();
    if (!open) {
        checks.fail(WalkRule::settles, QStringLiteral("the sharing sheet does not open after the settle"));
        return;
    }
    // Every link the stand-in holds is listed, the usable ones with their REVOKE.
    int usable = 0;
    for (const QJsonObject &share : sharesHeld())
        usable += share.value(QStringLiteral("status")).toString() == QLatin1String("active") ? 1 : 0;
    int revokes = 0;
    for (QAbstractButton *button : open->findChildren<QAbstractButton *>(QStringLiteral("revokeLink")))
        revokes += button->isVisibleTo(open) ? 1 : 0;
    checks.expect(WalkRule::settles, open->linkRows().size() == sharesHeld().size() && revokes == usable,
                  QStringLiteral("the sheet lists %1 links (%2 usable) where the stand-in holds %3 (%4 usable)")
                      .arg(open->linkRows().size())
                      .arg(revokes)
                      .arg(sharesHeld().size())
                      .arg(usable));
}

TEST_P(SharingScreenWalkTest, HoldsTheSevenRules)
{
    SharingScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SharingScreen, SharingScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kSharingScreenTraces[] = {
    // A link's create left unclear, pressed again with its password typed
    // anew: the check found the earlier link, made with no password, and the
    // sheet showed it made with the new one.
    {"ALostLinkPressedAgainWithAnotherPasswordHoldsIt",
     "seed 7942818687: op:open-share; op:type-link; unclear:create-link@AppliedThenCheckFails@create-share; session:back; "
     "changed:create-edited"},
    // The sheet took the workspace's read-only flag as the detail was built:
    // turned read-only while open, CREATE LINK stayed on.
    {"CreateLinkFollowsTheWorkspaceTurningReadOnly", "seed 88: op:open-share; op:create-twice; op:type-link; session:readOnly"},
    // The same for a link's REVOKE.
    {"RevokeFollowsTheWorkspaceTurningReadOnly", "seed 6: colleague:make-link; op:open-share; session:readOnly"},
    // No collaborator named: CREATE LINK was off with nothing saying why.
    {"AnOffCreateLinkSaysWhy", "seed 6: colleague:make-link; op:open-share"},
    // Not a fault of the sheet: the walk's way back pressed Escape over typed
    // input and left the question up, so the sheet was never read again and
    // a colleague's link since was missing from it.
    {"TheWayBackLetsTypedInputGo", "seed 42: op:open-share; colleague:make-link; op:email-link; op:revoke; op:type-link; colleague:make-link"},
    // Not a fault of the sheet: a link made behind a recovering session was
    // judged once the network was idle, after a later e-mail's refusal had
    // taken the sheet's one line; it is judged as its create ends.
    {"ALinkIsJudgedAsItsCreateEnds",
     "seed 710: op:open-share; net:release; op:revoke; op:email-link; net:AppliedThenTimedOut@create-share; "
     "inside:revoke@share-mail; op:email-link; op:close; net:AppliedThenCheckFails@revoke-share; colleague:revoke; "
     "op:create-link; net:GateRecovering@create-share; op:create-link; op:type-link; op:create-twice; session:back; "
     "op:email-link"},
};

class SharingScreenWalkTraceTest : public SharingScreenWalkTest
{
};

TEST_P(SharingScreenWalkTraceTest, Holds)
{
    SharingScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kSharingScreenTraces[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(SharingScreen, SharingScreenWalkTraceTest,
                         namedWalkTraceIndices(kSharingScreenTraces), namedWalkTraceIndexName(kSharingScreenTraces));

} // namespace
} // namespace orvo::test
