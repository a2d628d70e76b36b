// The letter walk's colleague (see LetterWalkStore.h): a change of the held
// letter, and a letter equal to the operator's issue made inside it; a new
// letter shown issued never names the colleague's.
#include "publishing/letters/LetterWalkStore.h"

#include <QDateTime>
#include <QJsonObject>

#include <utility>

namespace orvo::test::letter_walk {

QCoro::Task<void> LetterWalkStore::colleagueLetter(WalkRandom &r)
{
    // All four are optional texts in `kLetterTexts`, so the colleague's change never touches a
    // field the composer requires.
    static const QStringList columns{QStringLiteral("issue_label"), QStringLiteral("season_label"),
                                     QStringLiteral("shoot_location"), QStringLiteral("talent_name")};
    const QString column = columns.at(r.below(columns.size()));
    const QString value = QStringLiteral("Colleague ") + walk_values::name(r);
    for (QJsonObject &row : m_documents->letters) {
        if (row.value("id").toString().toLower() == lower(m_heldId)) {
            row.insert(column, value);
            row.insert("updated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            m_documents->publish();
            // Booked only when a row took the change; a letter already deleted leaves no entry to
            // be judged later.
            m_book.colleague(step(), kLetter, lower(m_heldId), column, value);
        }
    }
    // (None once the colleague deleted it.)
    co_return;
}

QCoro::Task<void> LetterWalkStore::colleagueIssuesEqual(bool otherWording)
{
    // Works only while the operator's issue is being handled, because the letter is copied from
    // that request's body.
    if (!insideOf() || insideOf()->path != kIssuePath)
        co_return;
    const QJsonObject sent = insideOf()->jsonBody().toObject();
    const QString recipient = sent.value("p_recipient_id").toString().toLower();
    const QJsonObject bearer = m_documents->bearers.value(recipient);
    QJsonObject letter = m_documents->letterRow({{"recipient_id", recipient},
                                                 {"bearer_name", bearer.value("name")},
                                                 {"bearer_email", bearer.value("email")},
                                                 {"bearer_contact_id", bearer.value("contact_id")},
                                                 {"bearer_member_id", bearer.value("member_id")}});
    // The letter's own fields as the issue sends them.
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        // The parameter `p_project_title` becomes the column `project_title`. Parameters without a
        // column in the row are dropped, and `recipient_id` keeps the lower-case form set above.
        const QString column = it.key().mid(2);
        if (it.key().startsWith(QLatin1String("p_")) && column != QLatin1String("recipient_id") && letter.contains(column))
            letter.insert(column, it.value());
    }
    // Only the body then differs; the other columns stay as the operator sent them.
    if (otherWording)
        letter.insert("body_text", QStringLiteral("The colleague's own wording & terms"));
    m_colleagueLetters.insert(letter.value("id").toString().toLower());
    m_documents->letters.prepend(letter);
    m_documents->publish();
}

// The letter an issue since `from` made.
QString LetterWalkStore::madeBy(std::size_t from) const
{
    // `from` is the ledger's length noted earlier: with 12 answers then, the search starts at
    // index 12, the first one since. Only issues answered with a 2xx status count.
    for (std::size_t i = from; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.path != kIssuePath || a.status < 200 || a.status >= 300)
            continue;
        for (const QJsonObject &row : m_documents->letters) {
            const QString id = row.value("id").toString().toLower();
            // The row is found by its title, so letters already known or attributed are passed
            // over. Two issues with the same title thus get two different ids, and an issue with
            // no row left gives an empty string.
            if (!m_known.contains(id) && !m_attributed.contains(id)
                && walkHoldsText(row.value("project_title"), a.body.value("p_project_title").toString())) {
                m_attributed.insert(id);
                return id;
            }
        }
    }
    return {};
}

// Another operator's letters, one more than the stand-in's list answers
// carry (its hosted default of 1,000 rows): a check reading one answer
// misses the letter it looks for.
QCoro::Task<void> LetterWalkStore::colleagueFillsLetters()
{
    if (m_lettersFilled)
        co_return;
    m_lettersFilled = true;
    // The bound is inclusive: 0 to 1000 makes 1,001 letters. They are published once, after the
    // loop.
    for (int i = 0; i <= 1000; ++i) {
        QJsonObject letter = m_documents->letterRow({{"project_title", QStringLiteral("Colleague's letter %1").arg(i)},
                                                     {"bearer_name", QStringLiteral("Colleague's bearer")}});
        m_colleagueLetters.insert(letter.value("id").toString().toLower());
        m_documents->letters.append(letter);
    }
    m_documents->publish();
}

// Inside a write that names a letter (an amendment, a filing): that letter
// deleted by the colleague, as the stand-in held it just before noted.
QCoro::Task<void> LetterWalkStore::colleagueDeletesLetter()
{
    if (!insideOf() || insideOf()->path == kIssuePath)
        co_return;
    const QString id = insideOf()->jsonBody().toObject().value("p_credential_id").toString().toLower();
    for (qsizetype i = 0; i < m_documents->letters.size(); ++i) {
        if (m_documents->letters.at(i).value("id").toString().toLower() != id)
            continue;
        // The copy is taken before `removeAt`, as `rowAsLastHeld` answers from it once the row is
        // gone.
        m_lastSeen.insert(id, m_documents->letters.at(i));
        m_colleagueDeleted.insert(id);
        m_documents->letters.removeAt(i);
        m_documents->publish();
        co_return;
    }
}

const QJsonObject *LetterWalkStore::rowAsLastHeld(const QString &id) const
{
    // A live row wins. The remembered copy is given only for a deletion the operator or the
    // colleague made, so a letter that vanished otherwise gives null. The pointer leads into a
    // container and must not be kept across changes to it.
    if (const QJsonObject *row = rowWithId(id))
        return row;
    const auto seen = m_lastSeen.constFind(id.toLower());
    const bool deleted = deletedByOperator(id) || m_colleagueDeleted.contains(id.toLower());
    return seen != m_lastSeen.cend() && deleted ? &*seen : nullptr;
}

void LetterWalkStore::noteIssuedShown(int pressStep)
{
    // Stored in lower case, as the colleague's ids are, so the later lookup matches.
    if (m_state.selectedCredentialId)
        m_issuedShown.push_back({pressStep, lower(*m_state.selectedCredentialId)});
}

void LetterWalkStore::checkNotColleagues(WalkChecks &checks)
{
    // `std::exchange` empties each list as it is judged, so a finding is reported once and not
    // again at the next check.
    for (const int pressStep : std::exchange(m_keptIssued, {}))
        checks.fail(WalkRule::once, QStringLiteral("the matching letter kept at step %1 issued a letter as well").arg(pressStep));
    for (const auto &[pressStep, id] : std::exchange(m_issuedShown, {})) {
        checks.expect(WalkRule::shownIsTrue, !m_colleagueLetters.contains(id),
                      QStringLiteral("the new letter of step %1 shown issued, and the letter it names is the colleague's")
                          .arg(pressStep));
    }
}

ShownOutcome LetterWalkStore::shownOf(bool saved) const
{
    // A save that went through is judged before the error, so a leftover text cannot turn it into
    // a failure.
    if (saved)
        return ShownOutcome::success();
    const std::optional<QString> &error = m_state.composer().issueError;
    if (!error)
        return {};
    if (*error == QLatin1String(PublishingState::kIssueUnclearText)
        || *error == QLatin1String(PublishingState::kIssueUnclearUnreadText)
        || *error == QLatin1String(PublishingState::kMatchingLetterText))
        return ShownOutcome::unclear(*error);
    return shownFromErrorText(error);
}

QCoro::Task<void> LetterWalkStore::pressKeepMatching()
{
    LetterComposer *composer = m_composer.shown();
    if (!composer || !walkPress(composer->keepMatchingButton()))
        co_return;
    const std::size_t from = ledger().answered.size();
    const int pressStep = step();
    // The walk's store may be gone after any wait. This copy keeps the flag itself readable, and
    // it is tested before `m_state` or the ledger is touched.
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive && m_state.composer().issuing) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
    if (!*alive)
        co_return;
    // Kept: no letter is issued for it (what was typed since may amend the kept one).
    for (std::size_t i = from; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        // An amendment goes to another path, so it is not counted against the kept letter.
        if (a.path == kIssuePath && a.status >= 200 && a.status < 300)
            m_keptIssued.push_back(pressStep);
    }
}

QCoro::Task<void> LetterWalkStore::chooseMatching()
{
    if (!m_state.matchingLetterOffered() || m_state.composer().issuing || !m_composer.shown())
        co_return;
    // The step's parity picks the answer, which keeps a seeded walk repeatable: step 7 keeps the
    // matching letter, step 8 goes through `press`.
    QCoro::Task<void> choosing = step() % 2 ? pressKeepMatching() : press(false, nullptr, true);
    co_await std::move(choosing);
}

} // namespace orvo::test::letter_walk
