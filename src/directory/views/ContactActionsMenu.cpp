/*
 * Decides which actions a contact's menu offers, then turns that list into live QMenu entries.
 * contactMenuItems works from the contact alone and returns plain items, so the choice of entries
 * stays apart from the wiring. populateContactMenu walks that list, works out for each item
 * whether it can be used and what it runs, and connects the result to the entry's trigger. The
 * closures own copies of the records and reach the screen state through a guarded pointer, so a
 * menu left open doesn't depend on the contact it was built from.
 */
#include "directory/views/ContactActionsMenu.h"

#include "design/kit/ActionText.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Palette.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryScreenState.h"
#include "platform/json/UuidText.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace orvo {

namespace {

using Item = ContactMenuItem;
using Action = ContactMenuItem::Action;

Item separatorItem()
{
    // A default-made item already carries Action::separator, the value populateContactMenu tests
    // before it builds an entry.
    return {};
}

// Shared by members with and without a linked legacy record. Any status other than "confirmed" or
// "direct" adds no connection change, so two separators then follow each other; QMenu by default
// draws such a run as one.
void appendMemberActions(QList<Item> &items, const DirectoryMember &member)
{
    items.append(member.tenantIsVip ? Item{Action::vipOff, QStringLiteral("Remove VIP"), QStringLiteral("star.slash")}
                                    : Item{Action::vipOn, QStringLiteral("Mark as VIP"), QStringLiteral("star")});
    items.append(separatorItem());
    if (member.relationshipStatus == QStringLiteral("confirmed"))
        items.append({Action::upgrade, QStringLiteral("Request Direct Upgrade"), QStringLiteral("arrow.up.circle")});
    else if (member.relationshipStatus == QStringLiteral("direct"))
        items.append({Action::downgrade, QStringLiteral("Downgrade to Confirmed"), QStringLiteral("arrow.down.circle")});
    items.append(separatorItem());
    items.append({Action::disconnect, QStringLiteral("Disconnect"), QStringLiteral("person.badge.minus"), true});
}

} // namespace

// The contact type picks the branch, and the matching record must also be present: an orvo contact
// without its member, or a legacy one without its record, gives an empty list. A linked contact
// contributes whichever of its two records it holds.
QList<ContactMenuItem> contactMenuItems(const UnifiedContact &contact)
{
    QList<Item> items;
    switch (contact.contactType) {
    case ContactType::orvo:
        if (!contact.orvoMember)
            break;
        appendMemberActions(items, *contact.orvoMember);
        items.append(separatorItem());
        items.append({Action::createRecord, QStringLiteral("Create Tenant Record\u2026"),
                      QStringLiteral("person.text.rectangle")});
        break;
    case ContactType::legacy:
        if (!contact.legacyContact)
            break;
        items.append({Action::edit, QStringLiteral("Edit Contact"), QStringLiteral("pencil")});
        items.append(separatorItem());
        items.append({Action::archive, QStringLiteral("Archive"), QStringLiteral("archivebox"), true});
        // At most one linking or connecting entry follows Archive. With canConnect, for example,
        // the list is Edit Contact, separator, Archive, separator, Connect.
        switch (contact.opportunity.kind) {
        case OpportunityState::Case::canLink:
            items.append(separatorItem());
            items.append({Action::link, QStringLiteral("Link with Orvo Account"), QStringLiteral("link")});
            break;
        case OpportunityState::Case::canConnect:
            items.append(separatorItem());
            items.append({Action::connect, QStringLiteral("Connect"), QStringLiteral("person.badge.plus")});
            break;
        case OpportunityState::Case::pending:
            items.append(separatorItem());
            items.append({Action::pending, QStringLiteral("Connection Pending"), QStringLiteral("clock"), false, true});
            break;
        case OpportunityState::Case::none:
            // The search entry is offered only when the record has a primary email that isn't
            // empty; without one the menu ends at Archive.
            if (contact.legacyContact->primaryEmail && !contact.legacyContact->primaryEmail->isEmpty()) {
                items.append(separatorItem());
                items.append({Action::findAndLink, QStringLiteral("Find & Link Orvo Member"),
                              QStringLiteral("magnifyingglass")});
            }
            break;
        }
        break;
    case ContactType::linked:
        if (contact.orvoMember)
            appendMemberActions(items, *contact.orvoMember);
        if (contact.legacyContact) {
            items.append(separatorItem());
            items.append({Action::unlink, QStringLiteral("Unlink Legacy Record"), QStringLiteral("link.badge.plus")});
        }
        break;
    }
    return items;
}

void populateContactMenu(QMenu &menu, const UnifiedContact &contact, bool readOnly, DirectoryScreenState &screen,
                         std::function<void(const LegacyContact &)> archive)
{
    // Read here only to see which operations are offered. The closures ask the screen state for
    // its operations again when triggered, so they use the ones in place at that moment.
    const DirectoryContactOperations &ops = screen.operations();
    // Becomes null if the screen state is destroyed while the menu still exists; the closures that
    // use it test it first.
    QPointer<DirectoryScreenState> target(&screen);
    const std::optional<DirectoryMember> member = contact.orvoMember.toOptional();
    const std::optional<LegacyContact> legacy = contact.legacyContact.toOptional();
    const OpportunityState opportunity = contact.opportunity;
    // The row's records, as their pages' notes name them: a failure here goes
    // once a later action on one of them succeeds from its page.
    QStringList records;
    // A contact holding both records yields two keys, the legacy one first; a contact with one
    // record yields one.
    if (legacy)
        records.append(DirectoryRecordFeedback::legacyKey(legacy->id));
    if (member)
        records.append(DirectoryRecordFeedback::memberKey(member->memberId));

    for (const Item &item : contactMenuItems(contact)) {
        if (item.action == Action::separator) {
            menu.addSeparator();
            continue;
        }
        // In the menu's ink: the icon theme's own is dark on either theme.
        QAction *action = menu.addAction(tintedSymbolIcon(item.symbol, palette::entry(palette::Name::textPrimary)),
                                         plainActionText(item.caption));
        // The object name keeps the caption as written in the item list, while the visible text
        // has been through plainActionText.
        action->setObjectName(item.caption);
        if (item.destructive)
            action->setProperty("destructive", true);
        // Stays true for the entries that only open a sheet or an editor, since those don't depend
        // on a store operation.
        bool available = true;
        std::function<void()> run;
        switch (item.action) {
        case Action::vipOn:
        case Action::vipOff:
            available = bool(ops.setMemberVIP);
            run = [target, member, records] {
                if (!target || !member)
                    return;
                const auto op = target->operations().setMemberVIP;
                const QString id = member->memberId;
                const bool mark = member->tenantIsVip;
                target->start([op, id, mark] { return op(id, mark); },
                              QStringLiteral("The VIP mark could not be changed."), records);
            };
            break;
        case Action::upgrade:
        case Action::downgrade:
        case Action::disconnect: {
            // Copied out because the closure outlives the item list, which is gone once the loop
            // ends.
            const Action kind = item.action;
            // The three connection changes share one closure. For a downgrade the first test fails
            // and the second matches, so downgradeToConfirmed is checked here, and the same choice
            // is repeated when the entry is triggered.
            available = bool(kind == Action::upgrade     ? ops.requestDirectUpgrade
                             : kind == Action::downgrade ? ops.downgradeToConfirmed
                                                         : ops.disconnectMember);
            run = [target, member, kind, records] {
                if (!target || !member)
                    return;
                const DirectoryContactOperations &now = target->operations();
                const auto op = kind == Action::upgrade     ? now.requestDirectUpgrade
                                : kind == Action::downgrade ? now.downgradeToConfirmed
                                                            : now.disconnectMember;
                const QString id = member->memberId;
                const QString fallback = kind == Action::disconnect
                                             ? QStringLiteral("Could not disconnect this member.")
                                             : QStringLiteral("The connection could not be changed.");
                // The inner closure holds its own copies of the operation and the id, so it needs
                // neither the menu nor the member record.
                target->start([op, id] { return op(id); }, fallback, records);
            };
            break;
        }
        case Action::createRecord:
            run = [target, member] {
                if (!target || !member)
                    return;
                // The id goes in before the flag is raised, so the sheet's member is already known
                // by the time it is asked to show.
                target->setEnrichingMemberId(member->memberId);
                target->setShowEnrichSheet(true);
            };
            break;
        case Action::edit:
            run = [target, legacy] {
                if (target && legacy)
                    target->setEditingLegacyContact(legacy);
            };
            break;
        case Action::archive:
            // The operation is checked for but not started here: triggering only hands the record
            // to the callback, which is why no failure text or record keys are captured.
            available = bool(ops.setLegacyContactArchived);
            run = [archive, legacy] {
                if (archive && legacy)
                    archive(*legacy);
            };
            break;
        case Action::link:
            available = bool(ops.linkLegacyContact);
            run = [target, legacy, opportunity, records] {
                if (!target || !legacy)
                    return;
                const auto op = target->operations().linkLegacyContact;
                const LegacyContact contactCopy = *legacy;
                // The member to link with comes from the contact's opportunity, because a legacy
                // contact's items are chosen without looking at a member record.
                const QUuid memberId = opportunity.memberId;
                target->start([op, contactCopy, memberId] { return op(contactCopy, memberId); },
                              QStringLiteral("The contact could not be linked."), records);
            };
            break;
        case Action::connect:
            available = bool(ops.connectMember);
            run = [target, opportunity, records] {
                if (!target)
                    return;
                const auto op = target->operations().connectMember;
                // connectMember is given the member's id as text, whereas linkLegacyContact takes
                // the QUuid itself.
                const QString id = uuidText(opportunity.memberId);
                target->start([op, id] { return op(id); }, QStringLiteral("The connection request could not be sent."),
                              records);
            };
            break;
        case Action::pending:
            // No closure is set either, so this entry only states that a request is outstanding.
            available = false;
            break;
        case Action::findAndLink:
            run = [target, legacy] {
                if (!target || !legacy)
                    return;
                target->setLinkingLegacyContact(legacy);
                target->setShowLinkSheet(true);
            };
            break;
        case Action::unlink:
            available = bool(ops.unlinkLegacyContact);
            run = [target, legacy, records] {
                if (!target || !legacy)
                    return;
                const auto op = target->operations().unlinkLegacyContact;
                const LegacyContact contactCopy = *legacy;
                target->start([op, contactCopy] { return op(contactCopy); },
                              QStringLiteral("The contact could not be unlinked."), records);
            };
            break;
        // Separators have left the loop body before this switch; the case just completes the enum.
        case Action::separator:
            break;
        }
        // All three conditions must hold. In a writable workspace with the operation offered,
        // Disconnect is enabled; if the workspace is read-only, it stays visible but greyed out.
        action->setEnabled(!readOnly && available && !item.alwaysDisabled);
        // The menu is the connection's context, so the connection ends with the menu. The closure
        // keeps its own copy of `run`, which is otherwise local to this pass of the loop.
        if (run)
            QObject::connect(action, &QAction::triggered, &menu, [run] { run(); });
    }
}

} // namespace orvo
