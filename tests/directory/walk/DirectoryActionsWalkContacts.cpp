// Contacts of the book archived, restored and deleted in the Directory's
// walk: the record's menu is no screen the walk presses, so the moves are the
// store's own calls, on contacts of their own (the other moves keep theirs).
#include "directory/walk/DirectoryActionsWalk.h"

namespace orvo::test::directory_actions_walk {

QCoro::Task<void> DirectoryActionsWalkStore::archiveContact(WalkRandom &random)
{
    const QUuid contact = m_spareContacts.at(random.below(int(m_spareContacts.size())));
    const QJsonObject *row = m_directory->legacyContact(uuidText(contact));
    if (!row)
        co_return;
    // Archived: restored; otherwise archived.
    const bool archiving = !row->contains("archived_at");
    auto press = begin(ActionPress::Kind::archive,
                       QStringLiteral("the %1 of contact %2").arg(archiving ? "archive" : "restore", uuidText(contact)));
    press->contact = contact;
    press->archiving = archiving;
    press->archivedBefore = !archiving;
    target(*press, QStringLiteral("contact:") + uuidText(contact));
    QCoro::Task<void> running = pressed(press, m_store.setLegacyContactArchived(archiving, contact));
    co_await std::move(running);
}

QCoro::Task<void> DirectoryActionsWalkStore::deleteContact(WalkRandom &random)
{
    const QUuid contact = m_spareContacts.at(random.below(int(m_spareContacts.size())));
    if (!m_directory->legacyContact(uuidText(contact)))
        co_return;
    auto press = begin(ActionPress::Kind::removeContact, QStringLiteral("the delete of contact %1").arg(uuidText(contact)));
    press->contact = contact;
    target(*press, QStringLiteral("contact:") + uuidText(contact));
    QCoro::Task<void> running = pressed(press, m_store.deleteLegacyContact(contact));
    co_await std::move(running);
}

void DirectoryActionsWalkStore::judgeContact(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    const QJsonObject *row = m_directory->legacyContact(uuidText(press.contact));
    // Nobody else archives or deletes these contacts: the stand-in's row is
    // the operator's doing, but a later press of the same contact may have
    // changed it since.
    if (m_lastPress.value(QStringLiteral("contact:") + uuidText(press.contact)) != press.serial)
        return;
    const bool deleting = press.kind == ActionPress::Kind::removeContact;
    const bool held = deleting ? row == nullptr : row && row->contains("archived_at") == press.archiving;
    if (press.result) {
        checks.expect(WalkRule::shownIsTrue, held, what + QStringLiteral(" shown made, and the stand-in does not hold it"));
    } else if (press.error && !unclearText(press.error) && !press.overlapped) {
        // A contact archived (or gone) already is no change of this press's.
        const bool before = deleting ? false : press.archivedBefore == press.archiving;
        checks.expect(WalkRule::shownIsTrue, !held || before,
                      what + QStringLiteral(" was made, and shown not made: ") + *press.error);
    }
}

} // namespace orvo::test::directory_actions_walk
