/*
 * Turns a stored call sheet and its recipients into the draft the composer edits, and lays an
 * edited team back over the crew stored in the meantime. A draft starts from the sheet's stored
 * lists, where a list that cannot be read is kept apart from an empty one. Its team rows come from
 * the enabled roles, each joined to its recipient by role and slot, or from the recipients when no
 * role is enabled. The merge compares the typed, opened and stored teams slot by slot. Crew
 * credits for lists and the check that a stored recipient matches what was sent are worked out
 * here too.
 */
#include "publishing/records/CallSheetTeam.h"

#include "platform/json/DayDate.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/KeepStoredFields.h"
#include "publishing/records/WireText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvo {

namespace {

// A stored list: a JSON array, or text holding one. None when it is there
// but cannot be read; empty when it is missing or null.
template <typename T, typename Decode>
std::optional<QList<T>> storedList(const std::optional<EditorialJSON> &stored, const char *key, Decode decode)
{
    // Missing and null count as an empty list, so only content that is there but broken gives none
    // and is later named by unreadable().
    if (!stored || stored->isNull())
        return QList<T>();
    QJsonValue value = stored->toJsonValue();
    if (value.isString()) {
        // Text is parsed as a JSON document of its own. Text holding an object, or cut off
        // halfway, is unreadable and not an empty list.
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return std::nullopt;
        value = document.array();
    }
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray items = value.toArray();
    QList<T> out;
    out.reserve(items.size());
    try {
        for (qsizetype i = 0; i < items.size(); ++i) {
            // One bad entry rejects the whole list, so a shortened list is never passed off as the
            // stored one.
            if (!items.at(i).isObject())
                return std::nullopt;
            // The path names the list and the index, such as "schedule[2]", for errors raised
            // while decoding.
            out.append(decode(JsonReader(items.at(i).toObject(), QString::fromLatin1(key) + u'[' + QString::number(i) + u']')));
        }
    } catch (const JsonError &) {
        // A decoder's JsonError means the same as any other broken content here; exceptions of
        // other types go on to the caller.
        return std::nullopt;
    }
    return out;
}

QString slotKey(const QString &roleKey, qint64 slot)
{
    // Gives texts such as "hair:2". Recipients are filed and enabled roles are looked up under
    // this same text, so both sides have to build it here.
    return roleKey + u':' + QString::number(slot);
}

// A plain decimal filling the whole text; blanks around it make it unreadable.
std::optional<double> coordinateOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Wrapped as a JSON string so that the lenient reader takes its text branch, which accepts
    // "45.46" and refuses "45.46 N".
    return callSheetLenientDouble(QJsonValue(*text));
}

QString nonBlankOr(const std::optional<QString> &text, const QString &fallback)
{
    // The text comes back trimmed, but the fallback is returned exactly as given.
    return callSheetNonEmptyText(text).value_or(fallback);
}

} // namespace

QStringList CallSheetReadLists::unreadable() const
{
    // Uses the stored names of the lists. A list that was read and is empty is not reported.
    QStringList keys;
    if (!locations)
        keys.append(QStringLiteral("locations"));
    if (!enabledRoles)
        keys.append(QStringLiteral("enabled_roles"));
    if (!schedule)
        keys.append(QStringLiteral("schedule"));
    if (!contacts)
        keys.append(QStringLiteral("contacts"));
    return keys;
}

CallSheetReadLists callSheetReadLists(const CallSheetRead &sheet)
{
    // Each list is read on its own, so one that cannot be read does not take the others with it.
    CallSheetReadLists lists;
    lists.locations = storedList<CallSheetNamedLocation>(sheet.locations, "locations", &CallSheetNamedLocation::fromWire);
    lists.enabledRoles = storedList<CallSheetEnabledRole>(sheet.enabledRoles, "enabled_roles",
                                                          [](const JsonReader &r) { return CallSheetEnabledRole::fromJson(r); });
    lists.schedule = storedList<CallSheetScheduleBeat>(sheet.schedule, "schedule", &CallSheetScheduleBeat::fromWire);
    lists.contacts = storedList<CallSheetContact>(sheet.contacts, "contacts", &CallSheetContact::fromWire);
    return lists;
}

CallSheetTeamRow callSheetTeamRowForSlot(const QString &roleKey, qint64 slot,
                                         const std::optional<CallSheetTeamRow> &templateRow)
{
    // Without a template this makes a new row with a new id; with one it copies the row, id and
    // contents included, and only moves it to the role and slot. Callers that fill a row by hand
    // pass it through here a second time, so that the department and the lock follow from the
    // final values.
    CallSheetTeamRow row;
    if (templateRow) {
        row = *templateRow;
    } else {
        row.id = QUuid::createUuid();
        row.resetDietary();
        row.keepInDirectory = false;
        row.customRoleLocked = false;
    }
    row.key = roleKey;
    row.slot = slot;
    if (roleKey == QLatin1String("custom")) {
        // A new custom row starts without a department. A filled one is locked once it has both a
        // label and a known department: "Drone pilot" in "photo" locks, the same label with an
        // empty department does not.
        if (!templateRow)
            row.department.clear();
        else
            row.customRoleLocked = !row.customLabel.trimmed().isEmpty() && callSheetDepartmentFromRaw(row.department);
    } else if (!templateRow || row.department.isEmpty()) {
        // A catalogue role gets the catalogue's department unless the template already carries
        // one, which is kept.
        row.department = callSheetDepartmentKey(roleKey);
    }
    return row;
}

QList<CallSheetTeamRow> defaultCallSheetTeam()
{
    QList<CallSheetTeamRow> team;
    // The order here is the order of the rows. Each role opens at slot 1, and each call makes new
    // row ids.
    for (const char *key : {"photographer", "photo_assistant", "stylist", "stylist_assistant", "talent", "hair",
                            "make_up", "producer", "production_assistant"})
        team.append(callSheetTeamRowForSlot(QString::fromLatin1(key), 1));
    return team;
}

CallSheetTeamRow callSheetTeamRowFromEnabledRole(const CallSheetEnabledRole &role,
                                                 const QHash<QString, const CallSheetRecipientRead *> &bySlotKey)
{
    // Null when no recipient sits on this role and slot; the code below then uses the sheet's
    // values and the defaults alone. Where both exist the sheet's value wins and the recipient
    // fills the gaps.
    const CallSheetRecipientRead *recipient = bySlotKey.value(slotKey(role.key, role.slot), nullptr);
    CallSheetTeamRow row = callSheetTeamRowForSlot(role.key, role.slot);
    // Cleared because the department is chosen further down, from the role, the recipient or the
    // catalogue in that order.
    row.department.clear();

    const QString sheetEmail = role.email.value_or(QString()).trimmed();
    const QString recipientEmail = recipient ? recipient->email.value_or(QString()).trimmed() : QString();
    // A change needs an email on both sides that differs by more than case and outer blanks; a
    // blank on either side is a gap to fill and not a change. After a change the recipient on the
    // slot is treated as someone else, so its contact and recipient id are not carried over.
    const bool emailChanged = !sheetEmail.isEmpty() && !recipientEmail.isEmpty()
        && !callSheetSameText(sheetEmail, recipientEmail);
    if (!emailChanged) {
        // The size test admits only the plain hyphenated form of 36 characters, as QUuid also
        // reads ids in braces. An id that fails the test gives way to the recipient's contact.
        const QUuid typed = role.contactId ? QUuid::fromString(*role.contactId) : QUuid();
        if (role.contactId && role.contactId->size() == 36 && !typed.isNull())
            row.contactId = typed;
        else if (recipient)
            row.contactId = recipient->contactId;
    }
    row.name = nonBlankOr(role.name, recipient ? recipient->fullName.value_or(QString()) : QString());
    row.email = sheetEmail.isEmpty() ? recipientEmail : sheetEmail;
    // This id ties the row to the stored recipient, and the saved values further down are set only
    // for rows that have it.
    if (!emailChanged && recipient)
        row.sheetRecipientId = recipient->id;
    row.representedPeople = role.representedPeople;
    row.agentMemberId = role.agentMemberId;
    row.customLabel = nonBlankOr(role.label, recipient ? recipient->roleLabel.value_or(QString()) : QString());
    // A recipient's department is a custom role's own (a catalogue role's
    // reads "other" for its empty column): a catalogue role keeps the
    // catalogue's, as the printed sheet groups it.
    if (role.department)
        row.department = *role.department;
    else if (recipient && recipient->department && role.key == QLatin1String("custom"))
        row.department = *recipient->department;
    else
        row.department = callSheetDepartmentKey(role.key);
    // The sheet's own number comes first, then the recipient's phone, then the override.
    if (const std::optional<QString> phone = callSheetNonEmptyText(role.phone))
        row.phone = *phone;
    else if (recipient && recipient->phone)
        row.phone = *recipient->phone;
    else if (recipient && recipient->phoneOverride)
        row.phone = *recipient->phoneOverride;
    // Someone counts as on set unless the sheet or, failing that, the recipient says otherwise.
    row.onSet = role.onSet ? *role.onSet : (recipient && recipient->onSet ? *recipient->onSet : true);
    row.callLocationName = nonBlankOr(role.callLocationName, recipient ? recipient->callLocationName.value_or(QString()) : QString());
    row.callLocationAddress
        = nonBlankOr(role.callLocationAddress, recipient ? recipient->callLocationAddress.value_or(QString()) : QString());
    row.callLocationPlaceId
        = nonBlankOr(role.callLocationPlaceId, recipient ? recipient->callLocationPlaceId.value_or(QString()) : QString());
    row.callLocationLat = coordinateOf(role.callLocationLat);
    // Tests whether there is a value and not the value itself, since zero is a real coordinate.
    if (!row.callLocationLat && recipient)
        row.callLocationLat = recipient->callLocationLat;
    row.callLocationLng = coordinateOf(role.callLocationLng);
    if (!row.callLocationLng && recipient)
        row.callLocationLng = recipient->callLocationLng;
    row.personalNote = nonBlankOr(role.personalNote, recipient ? recipient->personalNote.value_or(QString()) : QString());
    // Notes the person as stored, for comparison with later edits. It has to come after the name,
    // email and contact are settled, or the row would look edited as soon as it opens.
    if (row.sheetRecipientId) {
        row.savedName = row.name;
        row.savedEmail = row.email;
        row.savedContactId = row.contactId;
    }
    // The call time is taken from the recipient alone, and also when the email on the slot has
    // changed.
    if (recipient)
        row.callTime = callSheetParseTime(recipient->callTime);
    // The second pass works out the custom role's lock, which could not be known when the row was
    // still empty.
    return callSheetTeamRowForSlot(role.key, role.slot, row);
}

QList<CallSheetTeamRow> callSheetTeamFromEnabledRoles(const QList<CallSheetEnabledRole> &roles,
                                                      const QList<CallSheetRecipientRead> &recipients)
{
    // Holds pointers into the recipients list, which the caller owns and which outlives this local
    // map.
    QHash<QString, const CallSheetRecipientRead *> bySlotKey;
    bySlotKey.reserve(recipients.size());
    for (const CallSheetRecipientRead &recipient : recipients) {
        const QString key = slotKey(recipient.roleKey, recipient.slotIndex);
        // The first recipient on a slot wins; a later one with the same role and slot is ignored.
        if (!bySlotKey.contains(key))
            bySlotKey.insert(key, &recipient);
    }
    QList<CallSheetTeamRow> team;
    team.reserve(roles.size());
    for (const CallSheetEnabledRole &role : roles)
        team.append(callSheetTeamRowFromEnabledRole(role, bySlotKey));
    return team;
}

CallSheetTeamRow callSheetTeamRowFromRecipient(const CallSheetRecipientRead &recipient)
{
    // Used when the sheet has no enabled roles, so the recipient is the one source and nothing has
    // to be reconciled.
    CallSheetTeamRow row = callSheetTeamRowForSlot(recipient.roleKey, recipient.slotIndex);
    row.name = recipient.fullName.value_or(QString());
    row.customLabel = recipient.roleLabel.value_or(QString());
    // A catalogue role keeps the department just set from the catalogue. A custom or unknown role
    // takes the recipient's; if that is empty, the last call below gives an unknown role "other"
    // and leaves a custom one empty.
    if (recipient.roleKey == QLatin1String("custom") || !callSheetCatalogRoleForKey(recipient.roleKey))
        row.department = recipient.department.value_or(QString());
    row.email = recipient.email.value_or(QString());
    row.phone = recipient.phone ? *recipient.phone : recipient.phoneOverride.value_or(QString());
    row.onSet = recipient.onSet.value_or(true);
    row.callLocationName = recipient.callLocationName.value_or(QString());
    row.callLocationAddress = recipient.callLocationAddress.value_or(QString());
    row.callLocationPlaceId = recipient.callLocationPlaceId.value_or(QString());
    row.callLocationLat = recipient.callLocationLat;
    row.callLocationLng = recipient.callLocationLng;
    row.personalNote = recipient.personalNote.value_or(QString());
    row.contactId = recipient.contactId;
    row.sheetRecipientId = recipient.id;
    // The saved values equal the current ones here, so the row opens as unchanged.
    row.savedName = row.name;
    row.savedEmail = row.email;
    row.savedContactId = recipient.contactId;
    row.callTime = callSheetParseTime(recipient.callTime);
    return callSheetTeamRowForSlot(recipient.roleKey, recipient.slotIndex, row);
}

QList<CallSheetScheduleBeat> callSheetSplitScheduleBeats(const QList<CallSheetScheduleBeat> &schedule)
{
    // Gives one line for each person or team, so that each line has a single target. "Hair &
    // Catering" with one person and one team becomes "Hair" for the person and "Catering" for the
    // team, both at the same time of day.
    QList<CallSheetScheduleBeat> out;
    for (const CallSheetScheduleBeat &beat : schedule) {
        const QList<CallSheetBeatPerson> people = beat.assignedPeople();
        const QStringList teams = beat.assignedTeams();
        // A line with one target, or with none, is kept with its own id and label.
        if (people.size() + teams.size() < 2) {
            // A lone target lives in the single fields, even one stored in a list.
            CallSheetScheduleBeat kept = beat;
            kept.assign(people, teams);
            out.append(kept);
            continue;
        }
        QStringList parts;
        // Blank pieces are dropped so that they do not shift the numbering: "Hair & & Catering"
        // has two parts.
        for (const QString &part : beat.label.split(u'&')) {
            if (!part.trimmed().isEmpty())
                parts.append(part.trimmed());
        }
        // Each new line needs an id of its own, as several come from one beat. The label and the
        // time carry over; the target is set by the loops below.
        const auto line = [&beat](const QString &label) {
            CallSheetScheduleBeat next;
            next.id = QUuid::createUuid();
            next.label = label;
            next.time = beat.time;
            return next;
        };
        for (qsizetype n = 0; n < people.size(); ++n) {
            // People take the parts in order, and a person beyond the last part gets the whole
            // label.
            CallSheetScheduleBeat next = line(n < parts.size() ? parts.at(n) : beat.label);
            next.roleKey = people.at(n).roleKey;
            next.slot = people.at(n).slot;
            out.append(next);
        }
        for (qsizetype n = 0; n < teams.size(); ++n) {
            // Teams take the parts left after the people. With two people, one team and the label
            // "Hair & Make-up", the team looks for part 2, finds none and takes its department's
            // label, or the whole label when its key is no department.
            const qsizetype part = people.size() + n;
            QString label = beat.label;
            if (part < parts.size())
                label = parts.at(part);
            else if (const std::optional<CallSheetDepartment> department = callSheetDepartmentFromRaw(teams.at(n)))
                label = callSheetDepartmentLabel(*department);
            CallSheetScheduleBeat next = line(label);
            next.department = teams.at(n);
            out.append(next);
        }
    }
    return out;
}

namespace {

// The name a draft's first enabled slot of the role carries, trimmed.
std::optional<QString> draftSlotName(const QString &roleKey, const std::optional<QList<CallSheetEnabledRole>> &roles)
{
    if (!roles)
        return std::nullopt;
    for (const CallSheetEnabledRole &role : *roles) {
        // The first slot of the role decides: if its name is blank the answer is none, even when a
        // later slot is named.
        if (role.key == roleKey)
            return callSheetNonEmptyText(role.name);
    }
    return std::nullopt;
}

std::optional<CallSheetCrewCredit> creditForRole(const QString &roleKey, const QList<CallSheetCrewCredit> &credits,
                                                 const CallSheetRead &sheet,
                                                 const std::optional<QList<CallSheetEnabledRole>> &draftRoles)
{
    for (const CallSheetCrewCredit &credit : credits) {
        if (credit.role != roleKey)
            continue;
        // A credit with a blank name is passed over, so a later credit for the same role can still
        // answer.
        if (const std::optional<QString> name = callSheetNonEmptyText(credit.name))
            return CallSheetCrewCredit{roleKey, *name};
    }
    // The fallback to the sheet's own roles holds for drafts alone; for any other status the
    // credits are the full answer.
    if (sheet.status != QLatin1String("draft"))
        return std::nullopt;
    if (const std::optional<QString> name = draftSlotName(roleKey, draftRoles))
        return CallSheetCrewCredit{roleKey, *name};
    return std::nullopt;
}

// Only a draft's enabled roles are ever asked for a name.
std::optional<QList<CallSheetEnabledRole>> draftEnabledRoles(const CallSheetRead &sheet)
{
    if (sheet.status != QLatin1String("draft"))
        return std::nullopt;
    return callSheetReadLists(sheet).enabledRoles;
}

} // namespace

const QStringList &callSheetHeadlineRoles()
{
    // The order is a ranking, as callSheetHeadlineCredits stops at two: a talent is shown only
    // when at most one of the three before it has a name.
    static const QStringList roles{QStringLiteral("photographer"), QStringLiteral("stylist"),
                                   QStringLiteral("producer"), QStringLiteral("talent")};
    return roles;
}

QString callSheetCrewCreditColumns()
{
    // Built on the first call and kept for the life of the process.
    static const QString columns = wireColumnList<CallSheetCrewCredit>();
    return columns;
}

std::optional<CallSheetCrewCredit> callSheetCreditForRole(const QString &roleKey,
                                                          const QList<CallSheetCrewCredit> &credits,
                                                          const CallSheetRead &sheet)
{
    // Reads the draft's roles anew on each call; callSheetHeadlineCredits reads them once for all
    // of its roles.
    return creditForRole(roleKey, credits, sheet, draftEnabledRoles(sheet));
}

QList<CallSheetCrewCredit> callSheetHeadlineCredits(const CallSheetRead &sheet, const QList<CallSheetCrewCredit> &credits)
{
    // Read before the loop, so the stored lists are not parsed again for each role.
    const std::optional<QList<CallSheetEnabledRole>> draftRoles = draftEnabledRoles(sheet);
    QList<CallSheetCrewCredit> headline;
    for (const QString &role : callSheetHeadlineRoles()) {
        // A role without a name is skipped and the next one moves up: without a stylist the two
        // are the photographer and the producer.
        if (const std::optional<CallSheetCrewCredit> credit = creditForRole(role, credits, sheet, draftRoles))
            headline.append(*credit);
        if (headline.size() == 2)
            break;
    }
    return headline;
}

CallSheetDraft callSheetDraftFromRead(const CallSheetRead &sheet, const QList<CallSheetRecipientRead> &recipients)
{
    CallSheetDraft draft;
    // Each draft built gets a new operation id, together with the sheet's updatedAt as it was when
    // read.
    draft.representationOperation = QUuid::createUuid();
    draft.representationBaseUpdatedAt = sheet.updatedAt;
    draft.productionTitle = sheet.productionTitle.value_or(QString());
    draft.unitLabel = sheet.unitLabel.value_or(QString());
    draft.clientName = sheet.clientName.value_or(QString());
    // A stored date that cannot be read leaves the draft without a date; an absent one leaves the
    // draft's initial value alone.
    if (sheet.productionDate)
        draft.productionDate = parseDayDate(sheet.productionDate->trimmed());
    // "Europe/Milan" is not a zone name in the time zone database, so it is replaced by Rome,
    // which keeps the same time. An empty zone keeps the draft's own default.
    const QString zone = sheet.timezone.value_or(QString());
    draft.timezone = zone == QLatin1String("Europe/Milan") ? QStringLiteral("Europe/Rome")
                                                           : (zone.isEmpty() ? draft.timezone : zone);
    draft.generalCall = callSheetParseTime(sheet.generalCall);
    draft.estimatedWrap = callSheetParseTime(sheet.estimatedWrap);
    draft.locationName = sheet.locationName.value_or(QString());
    draft.locationAddress = sheet.locationAddress.value_or(QString());
    draft.locationPlaceId = sheet.locationPlaceId.value_or(QString());
    draft.locationLat = sheet.locationLat;
    draft.locationLng = sheet.locationLng;
    draft.locationNotes = sheet.locationNotes.value_or(QString());
    draft.hospitalName = sheet.hospitalName.value_or(QString());
    draft.hospitalAddress = sheet.hospitalAddress.value_or(QString());
    draft.hospitalPhone = sheet.hospitalPhone.value_or(QString());
    draft.weatherNote = sheet.weatherNote.value_or(QString());
    draft.generalNotes = sheet.generalNotes.value_or(QString());

    const CallSheetReadLists lists = callSheetReadLists(sheet);
    // The lists below open empty when they could not be read, and these names are what tells them
    // from lists that are truly empty.
    draft.unreadableLists = lists.unreadable();
    draft.locations = lists.locations.value_or(QList<CallSheetNamedLocation>());
    const QList<CallSheetEnabledRole> roles = lists.enabledRoles.value_or(QList<CallSheetEnabledRole>());
    if (!roles.isEmpty()) {
        draft.team = callSheetTeamFromEnabledRoles(roles, recipients);
    } else if (lists.enabledRoles) {
        // Reached only when the roles were read and are empty. If they could not be read, the team
        // stays empty and the recipients are not used in their place.
        for (const CallSheetRecipientRead &recipient : recipients)
            draft.team.append(callSheetTeamRowFromRecipient(recipient));
    }
    QList<CallSheetScheduleBeat> schedule = lists.schedule.value_or(QList<CallSheetScheduleBeat>());
    // Sorted before the split, so that the lines made from one beat stay together and in the order
    // of its label.
    callSheetSortScheduleByTime(schedule);
    draft.schedule = callSheetSplitScheduleBeats(schedule);
    // Two contacts have fields of their own in the draft; the rest stay in the list.
    const CallSheetDedicatedContactsSplit split = callSheetSplitContacts(lists.contacts.value_or(QList<CallSheetContact>()));
    draft.productionContactName = split.productionName;
    draft.productionContactPhone = split.productionPhone;
    draft.locationContactName = split.locationName;
    draft.locationContactPhone = split.locationPhone;
    draft.contacts = split.extras;
    // Runs last, when the team, the schedule and the general call are all in place.
    draft.adoptScheduleCallTimesIfNeeded();
    return draft;
}

// A team row both the operator and the store hold: each field the operator
// left as the composer opened takes the stored value (the person, the call
// place each one choice), as a crew row's edit does. The call time stays as
// sent: the sheet's schedule sets it.
namespace {

CallSheetTeamRow teamRowOver(const CallSheetTeamRow &typed, const CallSheetTeamRow &opened,
                             const CallSheetTeamRow &stored)
{
    // Starts from what the operator typed, so a field not named below stays as typed.
    CallSheetTeamRow merged = typed;
    using R = CallSheetTeamRow;
    // Fields passed in one call are decided as a group. A phone opened as "1" and stored as "2" by
    // now becomes "2" if it was left alone, and stays "3" if the operator typed that.
    const auto keep = [&](auto... fields) { keepStoredUnlessChanged(merged, typed, opened, stored, fields...); };
    keep(&R::customLabel);
    keep(&R::department);
    keep(&R::phone);
    keep(&R::onSet);
    keep(&R::personalNote);
    // The person is one choice; the stored row's id goes with it.
    if (typed.name == opened.name && typed.email == opened.email && typed.contactId == opened.contactId) {
        // A change to any of the three keeps the typed person whole; otherwise a new name could
        // end up beside the stored email of somebody else.
        merged.name = stored.name;
        merged.email = stored.email;
        merged.contactId = stored.contactId;
        merged.sheetRecipientId = stored.sheetRecipientId;
    }
    keep(&R::callLocationName, &R::callLocationAddress, &R::callLocationPlaceId, &R::callLocationLat,
         &R::callLocationLng);
    return merged;
}

} // namespace

// The team the sync writes goes over the crew stored now: a row on a slot
// the operator left empty stays, a row the operator emptied or took out
// goes, and a row both hold keeps what the operator did not change.
QList<CallSheetTeamRow> callSheetTeamOver(const QList<CallSheetTeamRow> &typed, const QList<CallSheetTeamRow> &opened,
                                          const QList<CallSheetTeamRow> &stored)
{
    // Empty rows are left out, so a slot that was shown but not filled at opening counts the same
    // as a slot that was not there.
    QHash<QString, CallSheetTeamRow> openedFilled;
    for (const CallSheetTeamRow &row : opened) {
        if (row.isFilled())
            openedFilled.insert(row.slotKey(), row);
    }
    QHash<QString, CallSheetTeamRow> storedFilled;
    for (const CallSheetTeamRow &row : stored) {
        // The first filled row on a slot stands for it, whatever follows.
        if (row.isFilled() && !storedFilled.contains(row.slotKey()))
            storedFilled.insert(row.slotKey(), row);
    }
    QList<CallSheetTeamRow> merged;
    QSet<QString> seen;
    for (const CallSheetTeamRow &row : typed) {
        const QString slot = row.slotKey();
        // Marked even when the row is empty, so the last loop does not bring back a stored row the
        // operator cleared.
        seen.insert(slot);
        const auto was = openedFilled.constFind(slot);
        const auto now = storedFilled.constFind(slot);
        // Someone stored on a slot that was empty at opening and still is gets taken in. A row
        // filled in all three teams is merged field by field. In any other case the typed row
        // stands: a cleared row stays empty, and a person typed into a slot that was free at
        // opening stays as typed.
        if (!row.isFilled() && was == openedFilled.constEnd() && now != storedFilled.constEnd())
            merged.append(*now);
        else if (row.isFilled() && was != openedFilled.constEnd() && now != storedFilled.constEnd())
            merged.append(teamRowOver(row, *was, *now));
        else
            merged.append(row);
    }
    for (const CallSheetTeamRow &row : stored) {
        const QString slot = row.slotKey();
        // Adds stored rows on slots the typed team does not have. If the slot was filled at
        // opening, the operator took the row out, so it is not added again.
        if (row.isFilled() && !seen.contains(slot) && !openedFilled.contains(slot)) {
            seen.insert(slot);
            merged.append(row);
        }
    }
    return merged;
}

bool callSheetRecipientHolds(const CallSheetRecipientRead &row, const CallSheetCrewDraft &sent, bool adding,
                             bool withCallTime)
{
    // Compares trimmed text and takes absent and blank as equal, but unlike callSheetSameText it
    // minds the case.
    const auto same = [](const std::optional<QString> &stored, const QString &written) {
        return callSheetNonEmptyText(stored) == callSheetNonEmptyText(written);
    };
    // An absent on-set flag counts as true, as when the row is read. Coordinates must match
    // exactly, and two absent ones are equal.
    if (row.onSet.value_or(true) != sent.onSet || !same(row.callLocationName, sent.callLocationName)
        || !same(row.callLocationAddress, sent.callLocationAddress)
        || !same(row.callLocationPlaceId, sent.callLocationPlaceId) || row.callLocationLat != sent.callLocationLat
        || row.callLocationLng != sent.callLocationLng || !same(row.phoneOverride, sent.phoneOverride)
        || !same(row.personalNote, sent.personalNote))
        return false;
    // Both sides go through the stored form of a time, so "9:30" in the row matches a sent 09:30.
    if (withCallTime && callSheetWireTime(callSheetParseTime(row.callTime)) != callSheetWireTime(sent.callTime))
        return false;
    // A blank label or name in what was sent makes no demand on the row, so a difference there is
    // not a mismatch.
    if (callSheetNonEmptyText(sent.roleLabel) && !same(row.roleLabel, sent.roleLabel))
        return false;
    if (callSheetNonEmptyText(sent.fullName) && !same(row.fullName, sent.fullName))
        return false;
    // Email, contact and department are compared only for a recipient being added.
    if (!adding)
        return true;
    // The email is compared without regard to case, and the contact only when one was sent.
    if (!callSheetSameText(row.email, sent.email) || (sent.contactId && row.contactId != sent.contactId))
        return false;
    // The department counts only for a custom role that was sent with one.
    return sent.roleKey != QLatin1String("custom") || !callSheetNonEmptyText(sent.customDepartment)
           || same(row.department, sent.customDepartment);
}

QList<CallSheetTeamRow> callSheetTeamOverCrew(const QList<CallSheetTeamRow> &typed,
                                              const QList<CallSheetTeamRow> &opened,
                                              const QList<CallSheetRecipientRead> &crew)
{
    // Brings the crew into the form of team rows, so that callSheetTeamOver applies the same rules
    // to it. These rows have new ids, and the merge matches by slot and not by id.
    QList<CallSheetTeamRow> stored;
    stored.reserve(crew.size());
    for (const CallSheetRecipientRead &row : crew)
        stored.append(callSheetTeamRowFromRecipient(row));
    return callSheetTeamOver(typed, opened, stored);
}

} // namespace orvo
