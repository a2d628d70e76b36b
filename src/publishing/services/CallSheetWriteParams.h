/*
 * Turns a call-sheet draft into the named parameters that the write procedures take. The
 * constructor does the cleaning and filtering, the table in wireFields pairs members with their
 * wire keys, and toJson encodes through that table before filling the gaps with nulls. The
 * represented save embeds the same object, built without an id.
 */
#pragma once

#include "platform/json/WireField.h"
#include "publishing/records/CallSheetDraft.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// The parameters of the call-sheet create and update procedures, and the
// "fields" of the represented save. Unlike other parameter records, every
// absent optional is sent as null; only "p_call_sheet_id" is left out.
struct CallSheetWriteParams
{
    // Set for an update, empty for a create and for the represented save; toJson looks at it to
    // decide whether the key is sent.
    std::optional<QUuid> callSheetId;
    QString productionTitle;
    // Not optional: a draft without a date gives an empty string here, not null.
    QString productionDate;
    QString timezone;
    std::optional<QString> unitLabel;
    std::optional<QString> clientName;
    std::optional<QString> generalCall;
    std::optional<QString> estimatedWrap;
    std::optional<QString> locationName;
    std::optional<QString> locationAddress;
    std::optional<QString> locationPlaceId;
    std::optional<double> locationLat;
    std::optional<double> locationLng;
    std::optional<QString> locationNotes;
    QList<CallSheetNamedLocationWrite> locations;
    std::optional<QString> hospitalName;
    std::optional<QString> hospitalAddress;
    std::optional<QString> hospitalPhone;
    std::optional<QString> weatherNote;
    std::optional<QString> generalNotes;
    // One entry for each team row of the draft, filled or not.
    QList<CallSheetEnabledRole> enabledRoles;
    QList<CallSheetScheduleWrite> schedule;
    QList<CallSheetContactWrite> contacts;

    // The id is passed apart from the draft, so the same draft can serve a create or an update.
    CallSheetWriteParams(const CallSheetDraft &draft, const std::optional<QUuid> &callSheetId);
    QJsonObject toJson() const;

    template <typename R = CallSheetWriteParams>
    static auto wireFields()
    {
        using wire::field;
        // toJson walks this same table to add its nulls, so a member missing here would be neither
        // encoded nor sent as null.
        return std::tuple{
            field(u"p_call_sheet_id", &R::callSheetId), field(u"p_production_title", &R::productionTitle),
            field(u"p_production_date", &R::productionDate), field(u"p_timezone", &R::timezone),
            field(u"p_unit_label", &R::unitLabel), field(u"p_client_name", &R::clientName),
            field(u"p_general_call", &R::generalCall), field(u"p_estimated_wrap", &R::estimatedWrap),
            field(u"p_location_name", &R::locationName), field(u"p_location_address", &R::locationAddress),
            field(u"p_location_place_id", &R::locationPlaceId), field(u"p_location_lat", &R::locationLat),
            field(u"p_location_lng", &R::locationLng), field(u"p_location_notes", &R::locationNotes),
            field(u"p_locations", &R::locations), field(u"p_hospital_name", &R::hospitalName),
            field(u"p_hospital_address", &R::hospitalAddress), field(u"p_hospital_phone", &R::hospitalPhone),
            field(u"p_weather_note", &R::weatherNote), field(u"p_general_notes", &R::generalNotes),
            field(u"p_enabled_roles", &R::enabledRoles), field(u"p_schedule", &R::schedule),
            field(u"p_contacts", &R::contacts)};
    }
};

} // namespace orvo
