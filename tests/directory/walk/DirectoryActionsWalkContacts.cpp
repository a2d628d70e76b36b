// Contacts of the book archived, restored, deleted and unlinked in the
// Directory's walk, pressed on the Directory's screens: archived from the
// row's menu or the record's [ ARCHIVE ], through the "Archive contact?"
// question; restored from the Archived contacts sheet's [ RESTORE ]; deleted
// from the record's further details, through its confirmation; unlinked from
// the row's menu. The archive and the delete act on contacts of their own, so
// that the other moves keep theirs.
#include "directory/walk/DirectoryActionsWalk.h"

#include "directory/views/ArchivedContactsView.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/legacy/LegacyContactPageModel.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace orvo::test::directory_actions_walk {

namespace {

// The visible text of the label named `name` under `under`, if it shows one.
std::optional<QString> shownLabel(const QWidget &under, const QString &name)
{
    // Visibility is asked relative to the label's window, so a label counts unless it or a parent
    // below the window is hidden. A visible label with empty text is passed over, and the first
    // one with text wins.
    for (QLabel *label : under.findChildren<QLabel *>(name)) {
        if (label->isVisibleTo(under.window()) && !label->text().isEmpty())
            return label->text();
    }
    return std::nullopt;
}

} // namespace

// Switches to page 0 before it looks, so a caller may start from another page. listedRow and
// shownFailure look at the screen as it stands and do not switch.
ContactsView *DirectoryActionsWalkStore::contactsPage()
{
    m_screens.showPage(0);
    return m_screens.onScreen<ContactsView>();
}

// The answer is an index into the model as it is now and goes stale when the list changes, so
// callers ask again after a click or a wait. Listed rows without a legacy contact are skipped. No
// row and no contacts view on screen give the same empty answer.
std::optional<int> DirectoryActionsWalkStore::listedRow(const QUuid &contact)
{
    ContactsView *contacts = m_screens.onScreen<ContactsView>();
    if (!contacts)
        return std::nullopt;
    for (int at = 0; at < contacts->model()->rowCount(); ++at) {
        const UnifiedContact &listed = contacts->model()->contact(at);
        if (listed.legacyContact && listed.legacyContact->id == contact)
            return at;
    }
    return std::nullopt;
}

// contactsPage runs first because listedRow needs the view on screen. The chain stops at the first
// missing piece, so `*row` is read only when there is a row.
bool DirectoryActionsWalkStore::clickContact(const QUuid &contact)
{
    ContactsView *contacts = contactsPage();
    const std::optional<int> row = listedRow(contact);
    return contacts && contacts->table() && row && walkClickRow(*contacts->table()->listView(), *row);
}

// The row is clicked first, as the operator would, and then looked up afresh: neither the view nor
// the index from before the click is relied on.
bool DirectoryActionsWalkStore::pickFromRowMenu(const QUuid &contact, const QString &item)
{
    if (!clickContact(contact))
        return false;
    ContactsView *contacts = m_screens.onScreen<ContactsView>();
    const std::optional<int> row = listedRow(contact);
    if (!contacts || !row)
        return false;
    // The menu the row's right click opens, built as the list builds it.
    std::unique_ptr<QMenu> menu(contacts->contactMenu(*row, contacts));
    QAction *picked = nullptr;
    // Items are matched by object name, not by their caption. `picked` stays null when the menu
    // does not offer the item, and the menu object lives until this method returns, so it is still
    // there while walkPick runs.
    for (QAction *action : menu->actions()) {
        if (action->objectName() == item)
            picked = action;
    }
    return walkPick(picked, *contacts->table()->listView());
}

// The shell may hold more than one record page, so the page must be both visible and on this
// contact. A hidden page of the same contact, or a visible one of another contact, gives null.
LegacyContactDetailView *DirectoryActionsWalkStore::shownRecord(const QUuid &contact)
{
    DirectoryWalkScreens::look();
    for (LegacyContactDetailView *page : m_screens.shell().findChildren<LegacyContactDetailView *>()) {
        if (page->isVisibleTo(&m_screens.shell()) && page->model()->contactId() == contact)
            return page;
    }
    return nullptr;
}

// The record's own line is read first and the page's line second. SaidOn::page skips the record
// and SaidOn::record stops before the page, so a line left in the other place is not taken for
// this press's. For example, an archive from the row's menu asks with SaidOn::page and reads just
// "actionError".
std::optional<QString> DirectoryActionsWalkStore::shownFailure(const QUuid &contact, SaidOn on)
{
    DirectoryWalkScreens::look();
    if (LegacyContactDetailView *page = on != SaidOn::page ? shownRecord(contact) : nullptr) {
        if (std::optional<QString> said = shownLabel(*page, QStringLiteral("actionFailure")))
            return said;
    }
    if (on == SaidOn::record)
        return std::nullopt;
    if (ContactsView *contacts = m_screens.onScreen<ContactsView>())
        return shownLabel(*contacts, QStringLiteral("actionError"));
    return std::nullopt;
}

QCoro::Task<void> DirectoryActionsWalkStore::endOnScreen(std::shared_ptr<ActionPress> press,
                                                         std::function<std::pair<bool, std::optional<QString>>()> shown)
{
    const std::shared_ptr<bool> alive = m_alive;
    // This lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine's frame, while captures would live in the lambda object, which is gone
    // once endOnScreen returns and the ending may still be waiting.
    auto ending = [](std::shared_ptr<bool> alive, DirectoryActionsWalkStore *self, std::shared_ptr<ActionPress> press,
                     std::function<std::pair<bool, std::optional<QString>>()> shown) -> QCoro::Task<void> {
        // `alive` is tested before `self` is touched, here and after the wait, because the walk
        // store may be destroyed while the ending waits. Both the screen's and the store's action
        // must be over before the outcome is read.
        QCoro::Task<void> running = DirectoryWalkScreens::until([alive, self] {
            return !*alive || (!self->m_screens.screen().actionInProgress() && !self->m_store.actionInProgress());
        });
        co_await std::move(running);
        if (!*alive)
            co_return;
        const auto [result, error] = shown();
        // The screen's one line may be another press's: no outcome of its own then.
        self->endShown(*press, result, error, false);
    };
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(ending(alive, this, std::move(press), std::move(shown)), state);
    // Looks every 2 ms. A suspended request ends this loop but not the ending, which closes the
    // press later, when the request has been let go and the action is over.
    while (!state->done && m_standIn.suspendedRequests().isEmpty()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

// Expects a press that has already begun. If the confirm button cannot be pressed, the press is
// closed here without an outcome, so it does not stay open.
QCoro::Task<void> DirectoryActionsWalkStore::confirmUntilUnlisted(std::shared_ptr<ActionPress> press,
                                                                   QAbstractButton *confirm, SaidOn on)
{
    if (!walkPress(confirm)) {
        closePress(*press);
        co_return;
    }
    // Made, the contact leaves the list; a refusal shows on its record or the page.
    QCoro::Task<void> ending = endOnScreen(press, [this, contact = press->contact, on] {
        const std::optional<QString> failure = shownFailure(contact, on);
        // The page must be on screen for the contact to count as gone: listedRow is also empty
        // when there is no contacts view, and a page that was merely left would otherwise read as
        // a contact that was archived or deleted.
        return std::pair{!failure && m_screens.onScreen<ContactsView>() && !listedRow(contact), failure};
    });
    co_await std::move(ending);
}

QCoro::Task<void> DirectoryActionsWalkStore::archiveContact(WalkRandom &random)
{
    const QUuid contact = m_spareContacts.at(random.below(int(m_spareContacts.size())));
    const QJsonObject *row = m_directory->legacyContact(uuidText(contact));
    if (!row)
        co_return;
    // An archived contact leaves the book: it is restored from the archive's sheet.
    if (row->contains("archived_at")) {
        QCoro::Task<void> restoring = restoreContact(contact);
        co_await std::move(restoring);
        co_return;
    }
    if (m_screens.shownSheet())
        co_return;
    // The way in also decides where a refusal is looked for later: the contacts page for the row's
    // menu, the record for its own button.
    const bool fromMenu = random.chance(50);
    bool asked = false;
    if (fromMenu) {
        asked = pickFromRowMenu(contact, QStringLiteral("Archive"));
    } else if (clickContact(contact)) {
        LegacyContactDetailView *page = shownRecord(contact);
        asked = page && walkPress(page->findChild<QAbstractButton *>(QStringLiteral("archiveContact")));
    }
    if (!asked)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // Polled until the question is up. The shell may hold several window confirmations, so the
    // title picks the right one, and the sheet and its card must exist before the card is handed
    // out.
    const auto question = [this]() -> OrvoConfirmationCard * {
        DirectoryWalkScreens::look();
        for (OrvoWindowConfirmation *asked : m_screens.shell().findChildren<OrvoWindowConfirmation *>()) {
            if (asked->isPresented() && asked->title() == QLatin1String("Archive contact?") && asked->sheet()
                && asked->sheet()->card())
                return asked->sheet()->card();
        }
        return nullptr;
    };
    // The step is noted before the wait and compared after it. If it was 40 here and is 41 when
    // the card turns up, the card is left unpressed.
    const int askedAt = step();
    QCoro::Task<OrvoConfirmationCard *> asking = shownWithin<OrvoConfirmationCard>(alive, question);
    OrvoConfirmationCard *card = co_await std::move(asking);
    // A question that came after its step: the operator has moved on.
    if (!card || step() != askedAt)
        co_return;
    // Now and then the operator thinks better of it: nothing is sent.
    if (random.chance(15)) {
        walkPress(card->cancelButton());
        co_return;
    }
    // The press begins after the question is answered, so a cancelled archive leaves nothing to
    // judge.
    auto press = begin(ActionPress::Kind::archive, QStringLiteral("the archive of contact %1 from its %2")
                                                       .arg(uuidText(contact), fromMenu ? "row's menu" : "record"));
    press->contact = contact;
    press->archiving = true;
    // judgeContact looks up m_lastPress under this same "contact:" key, so archive, restore and
    // delete of one contact must all spell it alike.
    target(*press, QStringLiteral("contact:") + uuidText(contact));
    QCoro::Task<void> ending = confirmUntilUnlisted(press, card->confirmButton(), fromMenu ? SaidOn::page : SaidOn::record);
    co_await std::move(ending);
}

// The contact is taken by value, so the coroutine keeps its own copy across the waits. An Archived
// contacts sheet that is already open is used as it is, any other sheet ends the move, and with no
// sheet up the contacts page's button opens one.
QCoro::Task<void> DirectoryActionsWalkStore::restoreContact(QUuid contact)
{
    if (m_screens.shownSheet()) {
        if (!m_screens.shown<ArchivedContactsView>())
            co_return;
    } else {
        ContactsView *contacts = contactsPage();
        if (!contacts || !walkPress(contacts->archiveButton()))
            co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    // The sheet reads the archived contacts as it opens.
    const auto listed = [this]() -> ArchivedContactsView * {
        ArchivedContactsView *sheet = m_screens.shown<ArchivedContactsView>();
        // The sheet is ready when no restore is running and its read has ended, in contacts or in
        // an error. Counting the error as an answer keeps a failed read from using up the whole
        // wait.
        return sheet && !sheet->restoring() && (sheet->contacts() || sheet->error()) ? sheet : nullptr;
    };
    const int openedAt = step();
    QCoro::Task<ArchivedContactsView *> reading = shownWithin<ArchivedContactsView>(alive, listed, 3 * kShowsWithin);
    // A QPointer turns null if the sheet is destroyed. The outcome lambda below relies on that,
    // since the sheet may close while the restore runs.
    QPointer<ArchivedContactsView> sheet = co_await std::move(reading);
    // Listed after its step: the operator has moved on.
    if (!sheet || step() != openedAt)
        co_return;
    // Rows are matched by the name they show, which is in capitals, because the buttons are not
    // asked for a contact id. If several rows show the same name, the last one is taken.
    const QString name = nameOf(contact).toUpper();
    QAbstractButton *restore = nullptr;
    for (OrvoCompactButton *button : sheet->restoreButtons()) {
        QWidget *row = button->parentWidget();
        const QLabel *shown = row ? row->findChild<QLabel *>(QStringLiteral("name")) : nullptr;
        if (shown && shown->text() == name)
            restore = button;
    }
    if (!restore || !pressable(restore))
        co_return;
    auto press = begin(ActionPress::Kind::archive, QStringLiteral("the restore of contact %1").arg(uuidText(contact)));
    press->contact = contact;
    // A restore shares the archive's kind and is told apart by `archiving`. In judgeContact a row
    // without "archived_at" gives false == false, so the restore counts as held.
    press->archiving = false;
    press->archivedBefore = true;
    target(*press, QStringLiteral("contact:") + uuidText(contact));
    // Read before the button is pressed, as the mark to compare with. With 4 here, a later 5 and
    // no error means the list was read again and the restore is shown made; still 4 means it is
    // not.
    const int revision = sheet->revision();
    walkPress(restore);
    // Restored, the sheet reads its list again; a refusal shows on the sheet.
    QCoro::Task<void> ending = endOnScreen(press, [sheet, revision] {
        // A sheet that has gone said nothing, so the outcome is neither made nor failed.
        if (!sheet)
            return std::pair<bool, std::optional<QString>>{false, std::nullopt};
        return std::pair{sheet->revision() > revision && !sheet->error(), sheet->error()};
    });
    co_await std::move(ending);
}

QCoro::Task<void> DirectoryActionsWalkStore::deleteContact(WalkRandom &random)
{
    const QUuid contact = m_spareContacts.at(random.below(int(m_spareContacts.size())));
    // The click comes last in the chain, so nothing on screen is touched when the contact is
    // already gone or a sheet is up.
    if (!m_directory->legacyContact(uuidText(contact)) || m_screens.shownSheet() || !clickContact(contact))
        co_return;
    QPointer<LegacyContactDetailView> page = shownRecord(contact);
    if (!page)
        co_return;
    // The delete is in the record's further details, closed at first.
    auto *details = page->findChild<DirectoryRecordDisclosure *>(QStringLiteral("additionalDetails"));
    // The caption is pressed just when the section is closed; an open one is left as it is.
    if (!details || (!details->isExpanded() && !walkPress(details->captionButton())))
        co_return;
    DirectoryWalkScreens::look();
    if (!page || !walkPress(page->findChild<QAbstractButton *>(QStringLiteral("deleteContact"))))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // Each link may be missing while the confirmation comes up: the page, its sheet, the dialog
    // and the button. Null means not yet, and shownWithin asks again.
    const auto confirm = [page]() -> QAbstractButton * {
        DirectoryWalkScreens::look();
        SheetHost *sheet = page ? page->confirmSheet() : nullptr;
        return sheet && sheet->isShown() && sheet->dialog()
                   ? sheet->dialog()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))
                   : nullptr;
    };
    const int askedAt = step();
    QCoro::Task<QAbstractButton *> asking = shownWithin<QAbstractButton>(alive, confirm);
    QAbstractButton *button = co_await std::move(asking);
    // A confirmation that came after its step: the operator has moved on.
    if (!button || step() != askedAt)
        co_return;
    // In 15 of 100 cases the operator backs out with Escape. No press has begun at this point, so
    // there is nothing to close or judge.
    if (random.chance(15)) {
        walkEscape(*page->confirmSheet());
        co_return;
    }
    auto press = begin(ActionPress::Kind::removeContact, QStringLiteral("the delete of contact %1").arg(uuidText(contact)));
    press->contact = contact;
    target(*press, QStringLiteral("contact:") + uuidText(contact));
    // The delete is pressed on the record, so a refusal is looked for there and not on the
    // contacts page.
    QCoro::Task<void> ending = confirmUntilUnlisted(press, button, SaidOn::record);
    co_await std::move(ending);
}

QCoro::Task<void> DirectoryActionsWalkStore::unlink(WalkRandom &random)
{
    QList<LegacyContact> linked;
    for (const LegacyContact &contact : m_store.legacyContacts()) {
        if (contact.orvoMemberId)
            linked.append(contact);
    }
    if (linked.isEmpty() || m_screens.shownSheet())
        co_return;
    // Copied out of the list, so the id and name stay usable across the waits whatever happens to
    // the store's contacts.
    const LegacyContact contact = linked.at(random.below(int(linked.size())));
    auto press = begin(ActionPress::Kind::unlink, QStringLiteral("the unlink of %1").arg(contact.firstName));
    press->contact = contact.id;
    // Read before the menu item is picked, since the pick may change it. This is why the press
    // begins earlier here than in the archive and the delete, and why it must be closed when the
    // item cannot be picked.
    press->memberBefore = linkedMember(contact.id);
    if (!pickFromRowMenu(contact.id, QStringLiteral("Unlink Legacy Record"))) {
        closePress(*press);
        co_return;
    }
    target(*press, QStringLiteral("link:") + uuidText(contact.id));
    m_touched.insert(uuidText(contact.id).toLower());
    // Unlinked, the contact's row names no member.
    QCoro::Task<void> ending = endOnScreen(press, [this, id = contact.id] {
        const std::optional<QString> failure = shownFailure(id);
        ContactsView *contacts = m_screens.onScreen<ContactsView>();
        const std::optional<int> row = listedRow(id);
        // `legacyContact` can be read without a test of its own because listedRow returns just the
        // rows that have one. A contact that left the list altogether does not count as unlinked.
        const bool shownUnlinked = contacts && row && !contacts->model()->contact(*row).legacyContact->orvoMemberId;
        return std::pair{!failure && shownUnlinked, failure};
    });
    co_await std::move(ending);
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
    // A delete is held when the row is gone. An archive or restore needs the row to exist and its
    // "archived_at" to agree with `archiving`: an archive whose row lacks the field gives false ==
    // true, not held.
    const bool held = deleting ? row == nullptr : row && row->contains("archived_at") == press.archiving;
    // A press with neither a result nor an error is not judged. An unclear text, or a press that
    // overlapped another, is not held to have failed either.
    if (press.result) {
        checks.expect(WalkRule::shownIsTrue, held, what + QStringLiteral(" shown made, and the stand-in does not hold it"));
    } else if (press.error && !unclearText(press.error) && !press.overlapped) {
        // A contact archived (or gone) already is no change of this press's.
        const bool before = deleting ? false : press.archivedBefore == press.archiving;
        // Shown as refused, the change must not be there unless it was there before. For a
        // restore, archivedBefore true against archiving false makes `before` false, so a row
        // found without "archived_at" breaks the rule.
        checks.expect(WalkRule::shownIsTrue, !held || before,
                      what + QStringLiteral(" was made, and shown not made: ") + *press.error);
    }
}

} // namespace orvo::test::directory_actions_walk
