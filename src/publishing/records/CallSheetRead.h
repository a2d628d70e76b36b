/*
 * Holds the rows of the call-sheet and recipient views as plain values and maps them to and from
 * JSON. In each type wireFields pairs column names with members, and for the two view rows that
 * list also gives the columns to select. Their fromJson first repairs the JSON object, filling
 * fallbacks and reading coordinates sent as text, and decodes it only afterwards, so the fallback
 * keys and the names in wireFields must agree. A credit is decoded without such a repair.
 */
#pragma once

#include "editorial/EditorialJSON.h"
#include "platform/json/WireField.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// A stored call sheet as the call-sheet view answers it. The four members
// the shell reads come first; the rest follow the view's column order.
struct CallSheetRead
{
    QUuid id;
    QUuid tenantId;
    QString status;      // "cancelled" ends the sheet
    // Not optional, yet the view may leave it out: fromJson copies the status here when
    // "public_state" is not text, so status "active" alone gives "active" in both members.
    QString publicState; // "current", "past" or "cancelled"
    // A decoded row has a number here: null, text or a fraction such as 1.5 is replaced by 0
    // before decoding. Empty therefore means the object was not built by fromJson.
    std::optional<qint64> revision;
    std::optional<QString> productionTitle;
    std::optional<QString> unitLabel;
    std::optional<QString> clientName;
    std::optional<QString> productionDate; // "yyyy-MM-dd"
    std::optional<QString> timezone;
    // As text this can also hold "24:00:00", the end-of-day form callSheetWireTime writes, for
    // which QTime has no value.
    std::optional<QString> generalCall;   // "HH:mm:ss"
    std::optional<QString> estimatedWrap; // "HH:mm:ss"
    std::optional<QString> locationName;
    std::optional<QString> locationAddress;
    std::optional<QString> locationPlaceId;
    // The text "12.5" reads as 12.5; text that holds no number leaves the member empty. Latitude
    // and longitude are repaired separately, so one can be set without the other.
    std::optional<double> locationLat;
    std::optional<double> locationLng;
    std::optional<QString> locationNotes;
    std::optional<EditorialJSON> locations;
    std::optional<QString> hospitalName;
    std::optional<QString> hospitalAddress;
    std::optional<QString> hospitalPhone;
    std::optional<QString> weatherNote;
    std::optional<QString> generalNotes;
    std::optional<EditorialJSON> enabledRoles;
    std::optional<EditorialJSON> schedule;
    std::optional<EditorialJSON> contacts;
    std::optional<QString> pdfPath;
    std::optional<QString> pdfGeneratedAt;
    std::optional<QString> cancelledAt;
    std::optional<QString> cancelledReason;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> recipientCount;
    std::optional<qint64> deliveredCount;
    std::optional<qint64> behindCount;
    std::optional<QString> sendBlockReason;
    // Falls back to false, so a sheet counts as sendable only on a real boolean; the text "true"
    // does not count.
    std::optional<bool> isSendable;

    // Requires "id", "tenant_id" and "status". The counters and "is_sendable"
    // read as 0 and false when missing or mistyped, "public_state" as the
    // status; a coordinate may be a number or text holding one.
    static CallSheetRead fromJson(const JsonReader &row);
    QJsonObject toJson() const;

    // Either column is enough, so a sheet whose stored status is already "cancelled" counts as
    // cancelled whatever its public state says.
    bool isCancelled() const;
    // Cancellation wins: status "cancelled" with public state "past" is cancelled and not past, so
    // the two answers are never both true.
    bool isPast() const;
    // Compares member by member, counters and timestamps included, so two reads of one sheet
    // differ as soon as a delivery count moves.
    bool operator==(const CallSheetRead &) const = default;

    // The view's 38 columns, in its order.
    static QString selectList();

    // A template, so the body is instantiated on use, when the class is complete.
    template <typename R = CallSheetRead>
    static auto wireFields()
    {
        using wire::field;
        // The tuple's order is the column order of selectList, which need not follow the members:
        // publicState is declared fourth but listed after "updated_at". A new column needs both a
        // member and an entry here.
        return std::tuple{
            field(u"id", &R::id), field(u"tenant_id", &R::tenantId), field(u"status", &R::status),
            field(u"revision", &R::revision), field(u"production_title", &R::productionTitle),
            field(u"unit_label", &R::unitLabel), field(u"client_name", &R::clientName),
            field(u"production_date", &R::productionDate), field(u"timezone", &R::timezone),
            field(u"general_call", &R::generalCall), field(u"estimated_wrap", &R::estimatedWrap),
            field(u"location_name", &R::locationName), field(u"location_address", &R::locationAddress),
            field(u"location_place_id", &R::locationPlaceId), field(u"location_lat", &R::locationLat),
            field(u"location_lng", &R::locationLng), field(u"location_notes", &R::locationNotes),
            field(u"locations", &R::locations), field(u"hospital_name", &R::hospitalName),
            field(u"hospital_address", &R::hospitalAddress), field(u"hospital_phone", &R::hospitalPhone),
            field(u"weather_note", &R::weatherNote), field(u"general_notes", &R::generalNotes),
            field(u"enabled_roles", &R::enabledRoles), field(u"schedule", &R::schedule),
            field(u"contacts", &R::contacts), field(u"pdf_path", &R::pdfPath),
            field(u"pdf_generated_at", &R::pdfGeneratedAt), field(u"cancelled_at", &R::cancelledAt),
            field(u"cancelled_reason", &R::cancelledReason), field(u"created_at", &R::createdAt),
            field(u"updated_at", &R::updatedAt), field(u"public_state", &R::publicState),
            field(u"recipient_count", &R::recipientCount), field(u"delivered_count", &R::deliveredCount),
            field(u"behind_count", &R::behindCount), field(u"send_block_reason", &R::sendBlockReason),
            field(u"is_sendable", &R::isSendable)};
    }
};

// One stored recipient of a call sheet as the recipient view answers it.
struct CallSheetRecipientRead
{
    QUuid id;
    QUuid callSheetId;
    std::optional<QUuid> tenantId;
    std::optional<QUuid> recipientId;
    std::optional<QString> token;
    QString roleKey;
    // The 0 belongs to a default-constructed object only; a decoded row without a usable index
    // gets 1, the number callSheetNextSlot also starts from.
    qint64 slotIndex = 0;
    std::optional<QString> roleLabel;
    // The fallback "other" is a real department key, so the row still falls into a beat team. Text
    // that is no known department is kept as sent.
    std::optional<QString> department;
    std::optional<bool> onSet;
    std::optional<QString> callTime;
    std::optional<QString> callLocationName;
    std::optional<QString> callLocationAddress;
    std::optional<QString> callLocationPlaceId;
    std::optional<double> callLocationLat;
    std::optional<double> callLocationLng;
    std::optional<QString> phoneOverride;
    std::optional<QString> personalNote;
    std::optional<QString> status;
    std::optional<QString> deliveredAt;
    std::optional<QString> deliveredTo;
    std::optional<QString> deliveredFrom;
    // Only a real boolean counts; null or text reads as not behind.
    std::optional<bool> isBehind;
    std::optional<QString> fullName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QUuid> memberId;
    std::optional<QUuid> contactId;
    std::optional<QString> effectiveCallTime;
    std::optional<EditorialJSON> effectiveCallLocation;
    // Stays empty when neither "public_state" nor "status" holds text, unlike the sheet's own
    // public state, which has to be there.
    std::optional<QString> publicState;

    // Requires "id", "call_sheet_id" and "role_key". A missing or mistyped
    // "slot_index", "department", "on_set" or "is_behind" reads as 1,
    // "other", true and false, "public_state" as the status; a coordinate
    // may be a number or text holding one.
    static CallSheetRecipientRead fromJson(const JsonReader &row);
    QJsonObject toJson() const;
    bool operator==(const CallSheetRecipientRead &) const = default;

    static QString selectList();

    // The names must match the fallback and coordinate keys used in fromJson; a key renamed in one
    // place only would lose its fallback.
    template <typename R = CallSheetRecipientRead>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id), field(u"call_sheet_id", &R::callSheetId), field(u"tenant_id", &R::tenantId),
            field(u"recipient_id", &R::recipientId), field(u"token", &R::token), field(u"role_key", &R::roleKey),
            field(u"slot_index", &R::slotIndex), field(u"role_label", &R::roleLabel),
            field(u"department", &R::department), field(u"on_set", &R::onSet), field(u"call_time", &R::callTime),
            field(u"call_location_name", &R::callLocationName),
            field(u"call_location_address", &R::callLocationAddress),
            field(u"call_location_place_id", &R::callLocationPlaceId),
            field(u"call_location_lat", &R::callLocationLat), field(u"call_location_lng", &R::callLocationLng),
            field(u"phone_override", &R::phoneOverride), field(u"personal_note", &R::personalNote),
            field(u"status", &R::status), field(u"delivered_at", &R::deliveredAt),
            field(u"delivered_to", &R::deliveredTo), field(u"delivered_from", &R::deliveredFrom),
            field(u"is_behind", &R::isBehind), field(u"full_name", &R::fullName), field(u"email", &R::email),
            field(u"phone", &R::phone), field(u"member_id", &R::memberId), field(u"contact_id", &R::contactId),
            field(u"effective_call_time", &R::effectiveCallTime),
            field(u"effective_call_location", &R::effectiveCallLocation), field(u"public_state", &R::publicState)};
    }
};

// One credit of a sheet: the role and the person's name.
struct CallSheetCrewCredit
{
    // Filled from "role_key", so this is a key and not display text; callSheetRoleLabel makes the
    // label.
    QString role;
    QString name;

    // No fallbacks apply here: the row goes to the decoder as it was sent.
    static CallSheetCrewCredit fromJson(const JsonReader &row);
    bool operator==(const CallSheetCrewCredit &) const = default;

    template <typename R = CallSheetCrewCredit>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"role_key", &R::role), field(u"full_name", &R::name)};
    }
};

} // namespace orvo
