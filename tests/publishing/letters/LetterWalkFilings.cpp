// The letter walk's filings (see LetterWalkStore.h): the selected letter
// archived, restored, withdrawn or deleted by its detail's foot actions,
// what each press showed once it ended, and the checks of each against
// what the stand-in holds.
#include "publishing/letters/LetterWalkStore.h"

namespace orvo::test::letter_walk {

// Presses a filing on a letter, waits for it to end and records what the screen then showed, to be
// compared later with the answered requests and held rows. Each press notes the ledger's size and
// the standing error before it touches a button; land() closes that ledger range and appends to
// m_filings, which checkFilings() works through. A press that finds no letter or cannot be made
// returns without a record.
QCoro::Task<void> LetterWalkStore::archiveToggle()
{
    const std::optional<VerifyCredential> letter = m_state.selectedCredential();
    if (!letter)
        co_return;
    const bool archive = !letter->archivedAt;
    Filing filing{step(), letter->id, archive ? Filing::Kind::archive : Filing::Kind::unarchive,
                  ledger().answered.size()};
    const std::optional<QString> errorBefore = m_state.letters().error;
    if (!m_desk.pressFoot(archive ? QStringLiteral("ARCHIVE LETTER") : QStringLiteral("RESTORE LETTER")))
        co_return;
    // Only archiving is confirmed; a restore goes straight to the wait.
    if (archive && !m_desk.confirmFiling({}))
        co_return;
    QCoro::Task<void> filingTask = m_desk.untilFiled();
    co_await std::move(filingTask);
    land(filing, errorBefore, [&](const VerifyCredential &shown) { return shown.archivedAt.has_value() == archive; });
}

QCoro::Task<void> LetterWalkStore::withdraw(WalkRandom &r)
{
    const std::optional<QUuid> id = m_state.selectedCredentialId;
    if (!id)
        co_return;
    Filing filing{step(), *id, Filing::Kind::revoke, ledger().answered.size()};
    const std::optional<QString> errorBefore = m_state.letters().error;
    // A foot button that cannot be pressed ends the condition early, so no text is then drawn from
    // r.
    if (!m_desk.pressFoot(QStringLiteral("WITHDRAW LETTER")) || !m_desk.confirmFiling(walk_values::text(r)))
        co_return;
    QCoro::Task<void> revoking = m_desk.untilFiled();
    co_await std::move(revoking);
    land(filing, errorBefore, [](const VerifyCredential &shown) { return shown.revokedAt.has_value(); });
}

// Picks among listed letters whose lower-case id is not in m_known: the first that is not active,
// else the first active one. With new letters A (active) and B (revoked) listed in that order, B
// is returned.
std::optional<QUuid> LetterWalkStore::issuedShown() const
{
    std::optional<QUuid> found;
    for (const VerifyCredential &shown : m_state.letters().credentials) {
        if (m_known.contains(lower(shown.id)))
            continue;
        if (shown.publicState() != CredentialPublicState::active)
            return shown.id;
        if (!found)
            found = shown.id;
    }
    return found;
}

QCoro::Task<void> LetterWalkStore::deleteIssued()
{
    const std::optional<QUuid> id = issuedShown();
    // The foot actions belong to the selected letter's detail, so the letter is picked before the
    // press.
    if (!id || !m_page.pickLetter(*id))
        co_return;
    Filing filing{step(), *id, Filing::Kind::remove, ledger().answered.size()};
    const std::optional<QString> errorBefore = m_state.letters().error;
    if (!m_desk.pressFoot(QStringLiteral("DELETE LETTER")) || !m_desk.confirmFiling({}))
        co_return;
    QCoro::Task<void> deleting = m_desk.untilFiled();
    co_await std::move(deleting);
    // No predicate is needed: a deletion shows by the letter's absence from the list.
    land(filing, errorBefore, {});
}

void LetterWalkStore::land(Filing &filing, const std::optional<QString> &errorBefore,
                           const std::function<bool(const VerifyCredential &)> &filed)
{
    // The range is half open: with 12 answers before the press and 14 now, entries 12 and 13 are
    // looked at.
    filing.ledgerTo = ledger().answered.size();
    const std::optional<QString> &error = m_state.letters().error;
    if (step() != filing.step || m_state.filing().filing || m_state.filing().revoking) {
        // Held past its step, or still held: what the list says now may be a later
        // press's, so the press is judged by what the stand-in holds alone.
    } else if (error && error != errorBefore) {
        // An error equal to the one standing before the press tells nothing about it, so the
        // outcome then stays as constructed.
        filing.shown = shownFromErrorText(error);
    } else if (!error) {
        bool listed = false;
        bool shownFiled = false;
        for (const VerifyCredential &shown : m_state.letters().credentials) {
            if (shown.id == filing.letter) {
                listed = true;
                shownFiled = filed && filed(shown);
            }
        }
        if (filing.kind == Filing::Kind::remove ? !listed : shownFiled)
            filing.shown = ShownOutcome::success();
    }
    m_filings.push_back(filing);
}

void LetterWalkStore::checkFilings(WalkChecks &checks)
{
    for (Filing &filing : m_filings) {
        // Each filing is judged once, since a later press may rightly change the same letter: an
        // archive checked again after a restore would fail.
        if (filing.checked)
            continue;
        filing.checked = true;
        using K = Filing::Kind;
        static const QHash<K, QString> names{
            {K::archive, QStringLiteral("archive")}, {K::unarchive, QStringLiteral("unarchive")},
            {K::revoke, QStringLiteral("withdrawal")}, {K::remove, QStringLiteral("deletion")}};
        // Archive and unarchive share a path, so a matching answer does not tell which of the two
        // was applied.
        static const QHash<K, QString> paths{{K::archive, kArchive}, {K::unarchive, kArchive},
                                             {K::revoke, kRevoke},   {K::remove, kDelete}};
        const QString what = names.value(filing.kind) + QStringLiteral(" of step %1").arg(filing.step);
        bool made = false;
        for (std::size_t i = filing.ledgerFrom; i < filing.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            made = made
                || (a.status >= 200 && a.status < 300 && a.path == paths.value(filing.kind)
                    && a.body.value("p_credential_id").toString().toLower() == lower(filing.letter));
        }
        const QJsonObject *row = filing.kind == K::remove ? rowWithId(lower(filing.letter)) : rowAsLastHeld(lower(filing.letter));
        // A missing row, a missing column and a JSON null all count as not set.
        const auto set = [row](const char *column) {
            return row && !row->value(QLatin1String(column)).isNull() && !row->value(QLatin1String(column)).isUndefined();
        };
        // For a deletion the absent row is the wanted result; a withdrawal or an archive needs a
        // row to hold.
        const bool holds = filing.kind == K::remove   ? row == nullptr
                           : filing.kind == K::revoke ? row && row->value("public_state").toString() == QLatin1String("revoked")
                                                      : set("archived_at") == (filing.kind == K::archive);
        // A shown success is held against the row, a shown failure against the 2xx answers in the
        // filing's range. Any other outcome is not checked.
        if (filing.shown.kind == ShownOutcome::Kind::success)
            checks.expect(WalkRule::shownIsTrue, holds,
                          what + QStringLiteral(" shown saved, and the stand-in does not hold it"));
        else if (filing.shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, !made, what + QStringLiteral(" applied, and shown failure: ") + filing.shown.text);
    }
}

// Searches the whole ledger, not one filing's range, and counts only deletions answered with 2xx,
// whatever the screen showed. Both ids are lowered, so case does not matter.
bool LetterWalkStore::deletedByOperator(const QString &id) const
{
    for (const WalkLedger::Answered &a : ledger().answered) {
        if (a.path == kDelete && a.status >= 200 && a.status < 300
            && a.body.value("p_credential_id").toString().toLower() == id.toLower())
            return true;
    }
    return false;
}

} // namespace orvo::test::letter_walk
