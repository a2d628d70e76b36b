// The guest-list sharing sheet in the seeded walk (SharingScreenWalk.h): the
// colleague's moves, and what the stand-in holds judged against the screen.
#include "events/walk/SharingScreenWalk.h"

#include "localbackend/rest/RestService.h"

namespace orvo::test {

using namespace screen_walk;

std::vector<WalkAction> SharingScreenWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("revoke"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             QList<QJsonObject> &shares = m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))];
             // With no links there is no row to draw. The draw covers the whole list, so it may
             // hit the operator's link, or one already revoked, which stays as it was.
             if (!shares.isEmpty())
                 shares[r.below(int(shares.size()))].insert(QStringLiteral("status"), QStringLiteral("revoked"));
             // Nothing is awaited here; this statement is what makes the lambda a coroutine, as
             // its Task return type needs.
             co_return;
         },
         {}},
        // Inside a link's create whose answer is lost: another link of the
        // event revoked changes the list its check reads.
        {QStringLiteral("revoke-another"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             QList<QJsonObject> &shares = m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))];
             // Positions are gathered rather than copies, so that the edit reaches the stored
             // link. With five links of which the second and the last are a colleague's, this
             // holds 1 and 4, and the draw is between those two.
             QList<qsizetype> others;
             for (qsizetype i = 0; i < shares.size(); ++i) {
                 // Only links a colleague made qualify, so the link of the create under way is
                 // never the one revoked here. Ids are compared in lower case, the form in which
                 // they were put in the set.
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
             // The link to revoke is known only from the create being answered, so outside a
             // request there is nothing to do.
             const localbackend::HttpRequest *inside = insideOf();
             if (!inside)
                 co_return;
             // Trimmed, because the comparison below is with the name as the link holds it,
             // without the spaces around it.
             const QString name = inside->jsonBody().toObject().value(QStringLiteral("p_collaborator_name")).toString().trimmed();
             QList<QJsonObject> &shares = m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))];
             // Walked from the end, where new links are appended, so that of several links with
             // one name the latest goes. The index is signed: an empty list starts at -1 and the
             // loop does not run.
             for (qsizetype i = shares.size() - 1; i >= 0; --i) {
                 QJsonObject &share = shares[i];
                 // A colleague's equal link is passed over and so is one no longer active;
                 // otherwise the move could end without touching the link just made.
                 if (!m_colleagueShares.contains(share.value(QStringLiteral("id")).toString().toLower())
                     && share.value(QStringLiteral("collaborator_name")).toString() == name
                     && share.value(QStringLiteral("status")).toString() == QLatin1String("active")) {
                     share.insert(QStringLiteral("status"), QStringLiteral("revoked"));
                     // One link at most is revoked; an older one of the same name stays active.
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
             // Only a link's create has a link to be equal to.
             if (!inside || !inside->path.endsWith(QLatin1String(EventsService::kCreateGuestListShareProcedure)))
                 co_return;
             const QJsonObject sent = inside->jsonBody().toObject();
             const QString id = uuidText(QUuid::createUuid());
             // Recorded before the link is stored. Without its id in the set, held() would count
             // this link as a second one made by the press.
             m_colleagueShares.insert(id.toLower());
             // An empty e-mail is stored as null, not as empty text, the same form the other links
             // made here have.
             const QString email = sent.value(QStringLiteral("p_collaborator_email")).toString().trimmed();
             // The password itself is not kept, only whether the request carried the p_password
             // key at all.
             QJsonObject share{{"id", id},
                               {"share_token", QStringLiteral("gls_") + id.toLower()},
                               {"collaborator_name", sent.value(QStringLiteral("p_collaborator_name")).toString().trimmed()},
                               {"collaborator_email", email.isEmpty() ? QJsonValue() : QJsonValue(email)},
                               {"has_password", sent.contains(QStringLiteral("p_password"))},
                               {"status", "active"},
                               {"guest_count", 0},
                               {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
             // The request names each option as the link does, with p_ in front: can_add_guests is
             // read from p_can_add_guests. An option left out of the request reads as false.
             for (const char *flag : {"can_add_guests", "require_email_on_add", "show_existing_emails", "show_seating",
                                      "show_companions"})
                 share.insert(QLatin1String(flag), sent.value(QStringLiteral("p_") + QLatin1String(flag)).toBool());
             m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))].append(share);
         },
         {}, false, WalkColleagueRole::makesEqual, QStringLiteral("create-link"), QStringLiteral("create-share")},
        // Another desk makes links until the event holds one past the
        // service's cap on one answer: a lost create's check then reads a
        // list that may not hold the link it looks for.
        {QStringLiteral("fill-links"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             // The predicate given with this move reads this flag, so filling the list rules the
             // move out afterwards.
             m_sharesFilled = true;
             QList<QJsonObject> &shares = m_t.events->shares[localbackend::EventsStandIn::key(uuidText(m_eventId))];
             // The bound is inclusive, so the list ends one past the cap. Starting from 3 links,
             // the first added is "Desk 0003" and the last carries the cap as its number. A list
             // already past the cap gets none.
             for (qsizetype n = shares.size(); n <= localbackend::kRpcAnswerRowCap; ++n) {
                 const QString id = uuidText(QUuid::createUuid());
                 m_colleagueShares.insert(id.toLower());
                 shares.append(QJsonObject{{"id", id},
                                           {"share_token", QStringLiteral("gls_") + id.toLower()},
                                           {"collaborator_name", QStringLiteral("Desk %1").arg(n, 4, 10, QLatin1Char('0'))},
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
             }
             co_return;
         },
         [this] { return !m_sharesFilled; }, false, WalkColleagueRole::fillsPastCap},
        {QStringLiteral("make-link"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             const QString id = uuidText(QUuid::createUuid());
             // The id, not the "Colleague " in the name, is what marks the link as a colleague's
             // in held().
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
            // A press with an empty name matches no link. Its counts stay at zero, so a success
            // shown for it would fail the check further down.
            if (share.value(QStringLiteral("collaborator_name")).toString() != press.name || press.name.isEmpty())
                continue;
            // A colleague's equal link is theirs, never a second one of the press.
            if (m_colleagueShares.contains(share.value(QStringLiteral("id")).toString().toLower())) {
                // Counted apart, for the case where the operator chose to keep the link found, and
                // for the wording of a failed check.
                ++colleagues;
                continue;
            }
            ++made;
            if (share.value(QStringLiteral("status")).toString() == QLatin1String("active"))
                live.push_back(share);
            else if (revokedByConsole.contains(share.value(QStringLiteral("id")).toString().toLower()))
                ++revokedHere;
        }
        // One link for the press, plus one for each time the operator asked for another of that
        // name. Asked once, two may stand. Two made with one revoked by the console leaves 2 - 1 =
        // 1, which passes even when none was asked for; had a colleague revoked it, the count
        // would stay 2 and fail.
        const int allowed = 1 + m_anotherAsked.value(press.name);
        checks.expect(WalkRule::once, made - revokedHere <= allowed && int(live.size()) <= allowed,
                      what + QStringLiteral(" was made %1 times").arg(made));
        // Kept as the operator's when asked: the colleague's link may be the one kept.
        if (press.shown.kind == ShownOutcome::Kind::success && press.choice == FoundRecordChoice::keepFound) {
            checks.expect(WalkRule::shownIsTrue, made + colleagues >= 1,
                          what + QStringLiteral(" kept as the matching link, and the stand-in holds no such link"));
        } else if (press.shown.kind == ShownOutcome::Kind::success) {
            // Revoked links count here too: a link made and then revoked by another desk still
            // bears out the success shown. A colleague's equal link does not.
            checks.expect(WalkRule::shownIsTrue, made >= 1,
                          what + (colleagues > 0 ? QStringLiteral(" shown made, and the only link of its name is the colleague's")
                                                 : QStringLiteral(" shown made, and the stand-in holds no such link")));
            // The password is compared only when a single link is active. With several of one name
            // it can't be told which one this press made, and with none there is nothing to
            // compare.
            if (live.size() == 1)
                checks.expect(WalkRule::shownIsTrue, holdsPassword(live.front(), press.password),
                              what + (press.password.isEmpty() ? QStringLiteral(" shown made without a password, and it holds one")
                                                               : QStringLiteral(" shown made with the password \"%1\", and it "
                                                                                "holds another or none")
                                                                     .arg(press.password)));
        }
        if (press.shown.kind == ShownOutcome::Kind::failure) {
            // A failure shown must mean no create went through. Only the answers between the
            // press's two ledger marks are looked at, so another press's create is not held
            // against it, and the ledger's size bounds the loop as well.
            bool applied = false;
            for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                applied = applied
                    || (a.path == sharingRpcPath(EventsService::kCreateGuestListShareProcedure) && a.status >= 200 && a.status < 300);
            }
            checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" was made, and shown: ") + press.shown.text);
        }
    }
    // Each press is judged once. The colleague's ids and the extra links asked for are kept, since
    // later presses of the same name are still counted against all the links held.
    m_creates.clear();
    // Steady: the open sheet keeps what was typed through reloads of its links.
    if (GuestListCollabSheet *open = sheet()) {
        // The keys are the object names of the sheet's input fields; a field not found in the open
        // sheet is skipped.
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

} // namespace orvo::test
