#pragma once

#include "editorial/EditorialJSON.h"
#include "platform/json/WireField.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;
struct CallSheetPersonIdentity;
struct CallSheetTeamRow;

// What the server knows of one person's dietary needs on a sheet: the
// sheet's own answer, the directory contact's record, the member's profile
// and which of them applies.
struct CallSheetDietaryRecord
{
    std::optional<QString> roleKey;
    std::optional<qint64> slotIndex;
    std::optional<QString> state; // "not_provided", "none", "recorded"
    std::optional<QStringList> selections;
    std::optional<QString> note;
    QString contactState; // "unset", "none", "recorded"
    QStringList contactSelections;
    std::optional<QString> contactNote;
    std::optional<QString> recipientId;
    std::optional<QString> contactId;
    std::optional<QString> contactUpdatedAt;
    QString memberAccess; // "omitted", "denied", "unavailable", "not_provided", "recorded"
    QStringList memberSelections;
    std::optional<QString> memberNote;
    QString source; // "member", "production", "contact", "not_provided", "failed"
    std::optional<QString> applicableContactNote;

    static CallSheetDietaryRecord fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const CallSheetDietaryRecord &) const = default;

    bool isCompleteSheetRecord() const;
    bool isUsableContactRecord() const;

    template <typename R = CallSheetDietaryRecord>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"out_role_key", &R::roleKey), field(u"out_slot_index", &R::slotIndex),
            field(u"out_state", &R::state), field(u"out_selections", &R::selections), field(u"out_note", &R::note),
            field(u"out_contact_state", &R::contactState), field(u"out_contact_selections", &R::contactSelections),
            field(u"out_contact_note", &R::contactNote), field(u"out_recipient_id", &R::recipientId),
            field(u"out_contact_id", &R::contactId), field(u"out_contact_updated_at", &R::contactUpdatedAt),
            field(u"out_member_access", &R::memberAccess), field(u"out_member_selections", &R::memberSelections),
            field(u"out_member_note", &R::memberNote), field(u"out_source", &R::source),
            field(u"out_applicable_contact_note", &R::applicableContactNote)};
    }
};

bool isUsableSheetDietaryList(const QList<CallSheetDietaryRecord> &records);

// Copies a record into a row; the merge passes true, a contact read false.
void applyDietaryRecord(CallSheetTeamRow &row, const CallSheetDietaryRecord &record, bool useSheetAnswer);

// Whether the row still denotes the person captured when a read began.
bool isSamePerson(const CallSheetTeamRow &row, const CallSheetPersonIdentity &identity, qint64 lookup,
                  qint64 currentLookup);

// The rows with a listed set merged in, same order and number; rows the
// operator is editing, or that no longer hold the person, are left alone.
QList<CallSheetTeamRow> mergeSheetDietaryList(const QList<CallSheetTeamRow> &rows,
                                              const QList<CallSheetDietaryRecord> &records, qint64 lookup,
                                              qint64 currentLookup,
                                              const QHash<QUuid, CallSheetPersonIdentity> &identities);
QList<CallSheetTeamRow> mergeSheetDietaryRecords(const QList<CallSheetTeamRow> &rows,
                                                 const QHash<QUuid, CallSheetPersonIdentity> &identities,
                                                 qint64 lookup, qint64 currentLookup,
                                                 const QHash<QUuid, CallSheetDietaryRecord> &records);

// The instruction a row's dietary save sends (without "p_recipient_id"),
// or none when nothing is to be saved.
std::optional<EditorialJSON::Object> dietarySaveInstruction(const CallSheetTeamRow &row);

} // namespace orvo
