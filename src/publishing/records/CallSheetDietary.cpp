/*
 * Brings dietary answers read for a call sheet into its team rows and decides what to send back
 * when a row is saved. A read enters through mergeSheetDietaryList, which checks the whole list
 * and passes it to mergeSheetDietaryRecords; that calls applyDietaryRecord for each row still
 * showing the person who was looked up. The flags set there (loaded, failed, touched, adopted) are
 * what dietarySaveInstruction later reads. Rows with a local edit or an adopted contact answer are
 * left alone by a merge.
 */
#include "publishing/records/CallSheetDietary.h"

#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"
#include "publishing/records/CallSheetDraft.h"

namespace orvo {

ORVO_WIRE_DEFINE_CODING(CallSheetDietaryRecord)

namespace {

bool dietaryOneOf(const QString &value, std::initializer_list<const char *> set)
{
    // The comparison is exact, including case, so "None" is not "none".
    for (const char *word : set) {
        if (value == QLatin1String(word))
            return true;
    }
    return false;
}

bool isSheetAnswerState(const QString &value)
{
    // The sheet says "not_provided" where a contact says "unset"; neither word is accepted in the
    // other's place.
    return dietaryOneOf(value, {"not_provided", "none", "recorded"});
}

bool isContactState(const QString &value)
{
    return dietaryOneOf(value, {"unset", "none", "recorded"});
}

bool isMemberAccess(const QString &value)
{
    return dietaryOneOf(value, {"omitted", "denied", "unavailable", "not_provided", "recorded"});
}

bool isDietarySource(const QString &value)
{
    return dietaryOneOf(value, {"member", "production", "contact", "not_provided", "failed"});
}

EditorialJSON dietaryTrimmedOrNull(const QString &text)
{
    // A text of spaces alone becomes JSON null, not an empty string.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? EditorialJSON::null() : EditorialJSON::string(trimmed);
}

EditorialJSON dietaryStrings(const QStringList &values)
{
    EditorialJSON::Array array;
    for (const QString &value : values)
        array.append(EditorialJSON::string(value));
    return EditorialJSON::array(array);
}

bool eligibleForMerge(const CallSheetTeamRow &row, const QHash<QUuid, CallSheetPersonIdentity> &identities,
                      qint64 lookup, qint64 currentLookup)
{
    // The row needs an identity captured for the lookup and must still match it. A touched or
    // adopted row is excluded so that a read arriving late does not replace what the user sees or
    // typed.
    const auto identity = identities.constFind(row.id);
    return identity != identities.constEnd() && isSamePerson(row, *identity, lookup, currentLookup)
        && !row.dietaryTouched && !row.dietaryAdoptedFromContact;
}

} // namespace

bool CallSheetDietaryRecord::isCompleteSheetRecord() const
{
    // Presence is what counts for selections and slotIndex: an empty selection list passes, a
    // missing one does not. The recipient id must also parse as a UUID.
    return state && isSheetAnswerState(*state) && roleKey && !roleKey->isEmpty() && slotIndex && selections
        && recipientId && parseUuidText(*recipientId) && isContactState(contactState) && isMemberAccess(memberAccess)
        && isDietarySource(source);
}

bool CallSheetDietaryRecord::isUsableContactRecord() const
{
    if (!isContactState(contactState) || !isMemberAccess(memberAccess) || !isDietarySource(source))
        return false;
    // A contact record carries either a full sheet answer or none of it; one with a state but no
    // roleKey, for instance, is refused.
    return isCompleteSheetRecord() || (!state && !roleKey);
}

bool isUsableSheetDietaryList(const QList<CallSheetDietaryRecord> &records)
{
    // One incomplete record spoils the whole list, while an empty list counts as a good read with
    // no answers.
    return std::all_of(records.begin(), records.end(),
                       [](const CallSheetDietaryRecord &record) { return record.isCompleteSheetRecord(); });
}

void applyDietaryRecord(CallSheetTeamRow &row, const CallSheetDietaryRecord &record, bool useSheetAnswer)
{
    // Contact and member details are copied whatever the source, even for a failed record, before
    // the source decides the row's effective answer.
    row.dietaryContactState = record.contactState;
    row.dietaryContactSelections = record.contactSelections;
    row.dietaryContactNote = record.contactNote.value_or(QString());
    row.dietaryContactUpdatedAt = record.contactUpdatedAt ? callSheetNonEmptyText(*record.contactUpdatedAt) : std::nullopt;
    row.dietaryMemberAccess = record.memberAccess;
    // Member details are kept only under "recorded" access; with "denied" or "omitted" any earlier
    // ones are emptied.
    const bool memberRecorded = record.memberAccess == QLatin1String("recorded");
    row.dietaryMemberSelections = memberRecorded ? record.memberSelections : QStringList();
    row.dietaryMemberNote = memberRecorded ? record.memberNote.value_or(QString()) : QString();
    row.dietarySource = record.source;
    // The row now mirrors the record, so marks of an earlier edit or failure are dropped.
    row.dietaryTouched = false;
    row.dietaryReplaceContact = false;
    row.dietaryFailure.clear();
    row.dietaryFailedContactId.reset();

    // A failure returns early: the previous selections and note stay on the row, but it is marked
    // as not loaded, which stops dietarySaveInstruction from sending them.
    if (record.source == QLatin1String("failed")) {
        row.dietaryLoaded = false;
        row.dietaryLoadFailed = true;
        row.dietaryAdoptedFromContact = false;
        row.dietaryPrefilledFromContact = false;
        return;
    }
    row.dietaryLoaded = true;
    row.dietaryLoadFailed = false;
    row.dietaryApplicableContactNote.clear();
    row.dietaryRequirementsCleared = false;
    // When the caller does not want the sheet's answer, or there is none, the row is treated as
    // "not_provided".
    const QString answer = useSheetAnswer && record.state ? *record.state : QStringLiteral("not_provided");
    const bool answerRecorded = answer == QLatin1String("recorded");
    row.dietaryAdoptedFromContact = false;
    row.dietaryPrefilledFromContact = false;

    if (record.source == QLatin1String("member")) {
        // With a member source the row's selections come from the sheet's answer; the member's own
        // stay in dietaryMemberSelections.
        row.dietaryConfirmedNone = false;
        row.dietarySelections = answerRecorded ? record.selections.value_or(QStringList()) : QStringList();
        row.dietaryNote = record.note.value_or(QString());
    } else if (record.source == QLatin1String("contact")) {
        // The contact's record fills in the answer. A contact state of "none" gives a confirmed
        // none with no selections, and "recorded" copies the contact's selections.
        row.dietaryConfirmedNone = record.contactState == QLatin1String("none");
        row.dietarySelections =
            record.contactState == QLatin1String("recorded") ? record.contactSelections : QStringList();
        row.dietaryNote.clear();
        // The note meant for this sheet comes first, then the contact's general note, then empty
        // text.
        row.dietaryApplicableContactNote = record.applicableContactNote.value_or(record.contactNote.value_or(QString()));
        // Adoption lets the answer be saved without an edit, and also shields the row from later
        // merges.
        row.dietaryAdoptedFromContact = true;
        row.dietaryPrefilledFromContact = true;
    } else if (record.source == QLatin1String("production")) {
        // A state of "none" confirms no requirements and leaves the selections empty; "recorded"
        // does the reverse.
        row.dietaryConfirmedNone = answer == QLatin1String("none");
        row.dietarySelections = answerRecorded ? record.selections.value_or(QStringList()) : QStringList();
        row.dietaryNote = record.note.value_or(QString());
        row.dietaryApplicableContactNote = record.applicableContactNote.value_or(QString());
    } else {
        row.dietaryConfirmedNone = false;
        row.dietarySelections.clear();
        row.dietaryNote.clear();
    }
}

bool isSamePerson(const CallSheetTeamRow &row, const CallSheetPersonIdentity &identity, qint64 lookup,
                  qint64 currentLookup)
{
    // Three things must hold: the lookup is the latest one, the row still has the recipient,
    // epoch, name, email and contact captured for it, and those last three equal their saved
    // values. A row renamed but not yet saved therefore fails, as does one without a recipient id.
    return lookup == currentLookup && row.sheetRecipientId && identity.membership
        && *row.sheetRecipientId == *identity.membership && row.personEpoch == identity.epoch
        && row.name == identity.name && row.email == identity.email && row.contactId == identity.contactId
        && row.name == row.savedName && row.email == row.savedEmail && row.contactId == row.savedContactId;
}

QList<CallSheetTeamRow> mergeSheetDietaryList(const QList<CallSheetTeamRow> &rows,
                                              const QList<CallSheetDietaryRecord> &records, qint64 lookup,
                                              qint64 currentLookup,
                                              const QHash<QUuid, CallSheetPersonIdentity> &identities)
{
    if (isUsableSheetDietaryList(records)) {
        QHash<QUuid, CallSheetDietaryRecord> byRecipient;
        for (const CallSheetDietaryRecord &record : records) {
            // If two records name the same recipient, the later one replaces the earlier.
            if (const std::optional<QUuid> id = parseUuidText(record.recipientId.value_or(QString())))
                byRecipient.insert(*id, record);
        }
        return mergeSheetDietaryRecords(rows, identities, lookup, currentLookup, byRecipient);
    }
    QList<CallSheetTeamRow> merged = rows;
    for (CallSheetTeamRow &row : merged) {
        if (!eligibleForMerge(row, identities, lookup, currentLookup))
            continue;
        // An unusable list marks the eligible rows as failed but keeps their earlier answers. The
        // "sheet" tag lets the next good read recognise and lift this failure.
        row.dietaryLoaded = false;
        row.dietaryLoadFailed = true;
        row.dietaryFailure = QStringLiteral("sheet");
    }
    return merged;
}

QList<CallSheetTeamRow> mergeSheetDietaryRecords(const QList<CallSheetTeamRow> &rows,
                                                 const QHash<QUuid, CallSheetPersonIdentity> &identities,
                                                 qint64 lookup, qint64 currentLookup,
                                                 const QHash<QUuid, CallSheetDietaryRecord> &records)
{
    QList<CallSheetTeamRow> merged = rows;
    for (CallSheetTeamRow &row : merged) {
        if (!eligibleForMerge(row, identities, lookup, currentLookup))
            continue;
        // eligibleForMerge has already established that the recipient id is set, so it can be
        // dereferenced here.
        const auto record = records.constFind(*row.sheetRecipientId);
        if (record == records.constEnd()) {
            // A good read with nothing for this row: nothing was provided,
            // which also ends an earlier read's failure.
            if (row.dietaryLoadFailed && row.dietaryFailure == QLatin1String("sheet")) {
                row.dietaryLoaded = true;
                row.dietaryLoadFailed = false;
                row.dietaryFailure.clear();
                row.dietarySelections.clear();
                row.dietaryNote.clear();
                row.dietaryConfirmedNone = false;
                row.dietarySource = QStringLiteral("not_provided");
            }
            // A row with no earlier sheet failure keeps what it had.
            continue;
        }
        // The map's key is not enough: the record's own recipient id must match both the row and
        // the identity, or the row is skipped.
        const std::optional<QUuid> recordId = parseUuidText(record->recipientId.value_or(QString()));
        const CallSheetPersonIdentity &identity = identities[row.id];
        if (recordId != row.sheetRecipientId || recordId != identity.membership || row.personEpoch != identity.epoch)
            continue;
        applyDietaryRecord(row, *record, true);
    }
    return merged;
}

std::optional<EditorialJSON::Object> dietarySaveInstruction(const CallSheetTeamRow &row)
{
    // A note of spaces alone does not count as content, and a confirmed none outweighs both
    // selections and note.
    const bool hasContent = !row.dietaryConfirmedNone
        && (!row.dietarySelections.isEmpty() || !row.dietaryNote.trimmed().isEmpty());
    // What was not read successfully is not sent, because it could replace an answer the row never
    // showed.
    if (row.dietaryLoadFailed || !row.dietaryLoaded || row.dietarySource == QLatin1String("failed"))
        return std::nullopt;
    // An untouched row is saved only to adopt a contact's answer, and only if that answer says
    // something. A prefilled "none" qualifies; a contact with no selections and no confirmed none
    // needs a note on the row.
    if (!row.dietaryTouched && !(row.dietaryAdoptedFromContact && (hasContent || row.dietaryConfirmedNone)))
        return std::nullopt;
    // The contact may be filled only while its state is "unset", and only if the row has a contact
    // or is to be kept in the Directory.
    const bool mayFillContact =
        row.dietaryContactState == QLatin1String("unset") && (row.contactId || row.keepInDirectory);

    QString mode;
    QString contactMode = QStringLiteral("none");
    QStringList selections;
    // The order of these cases decides the mode. Clearing comes before everything, and the member
    // and adopted cases come before the content checks, so a member row without content still
    // gives "record", not "clear".
    if (row.dietaryRequirementsCleared) {
        mode = QStringLiteral("clear");
    } else if (row.dietarySource == QLatin1String("member")) {
        // Selections stay empty here, so a member row sends its note alone.
        mode = QStringLiteral("record");
    } else if (row.dietaryAdoptedFromContact && row.dietarySource == QLatin1String("contact")) {
        // Adoption sends no selections; the mode itself says that the contact's answer is taken
        // over.
        mode = QStringLiteral("adopt");
    } else if (row.dietaryConfirmedNone) {
        mode = QStringLiteral("none");
        if (row.dietaryReplaceContact)
            contactMode = QStringLiteral("replace");
        else if (mayFillContact)
            contactMode = QStringLiteral("fill_unset");
    } else if (row.dietarySelections.isEmpty() && row.dietaryNote.trimmed().isEmpty()) {
        // An emptied production answer normally clears, but if a contact note still applies to the
        // sheet it is recorded as an empty answer instead.
        const bool keepsContactNote = row.dietarySource == QLatin1String("production")
            && !row.dietaryApplicableContactNote.trimmed().isEmpty();
        mode = keepsContactNote ? QStringLiteral("record") : QStringLiteral("clear");
    } else {
        // This is the one case that sends selections. A note alone does not fill an unset contact:
        // with no selections and no replace request, the contact mode stays "none".
        mode = QStringLiteral("record");
        selections = row.dietarySelections;
        if (row.dietaryReplaceContact)
            contactMode = QStringLiteral("replace");
        else if (mayFillContact && !selections.isEmpty())
            contactMode = QStringLiteral("fill_unset");
    }
    // The note goes along in every mode, trimmed, or as null when blank. The contact timestamp is
    // the one stored by applyDietaryRecord, null if there was none.
    return EditorialJSON::Object{
        {QStringLiteral("p_mode"), EditorialJSON::string(mode)},
        {QStringLiteral("p_selections"), dietaryStrings(selections)},
        {QStringLiteral("p_note"), dietaryTrimmedOrNull(row.dietaryNote)},
        {QStringLiteral("p_contact_mode"), EditorialJSON::string(contactMode)},
        {QStringLiteral("p_expected_contact_at"), dietaryTrimmedOrNull(row.dietaryContactUpdatedAt.value_or(QString()))},
    };
}

} // namespace orvo
