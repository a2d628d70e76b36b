#pragma once

#include "directory/representation/PersonRepresentation.h"
#include "platform/json/WireField.h"
#include "publishing/records/CallSheetRules.h"

#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QTimeZone>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;


// An additional location of a sheet.
struct CallSheetNamedLocation
{
    QUuid id;
    QString label;
    QString address;
    std::optional<QString> placeId;
    std::optional<double> lat;
    std::optional<double> lng;
    bool operator==(const CallSheetNamedLocation &) const = default;

    // The stored sheet's form ("place_id", lenient coordinates); a fresh id.
    static CallSheetNamedLocation fromWire(const JsonReader &reader);

    template <typename R = CallSheetNamedLocation>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),           field(u"label", &R::label), field(u"address", &R::address),
                          field(u"placeId", &R::placeId), field(u"lat", &R::lat),     field(u"lng", &R::lng)};
    }
};

// One role slot a schedule line names.
struct CallSheetBeatPerson
{
    QString roleKey;
    qint64 slot = 0;
    bool operator==(const CallSheetBeatPerson &) const = default;

    template <typename R = CallSheetBeatPerson>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"role_key", &R::roleKey), field(u"slot", &R::slot)};
    }
};

// One line of a sheet's schedule. The single fields hold its first target,
// the lists the further ones.
struct CallSheetScheduleBeat
{
    QUuid id;
    QString label;
    QString time; // "HH:mm" once read; an unreadable time stays as stored
    std::optional<QString> department; // beat-team key
    std::optional<QString> roleKey;
    std::optional<qint64> slot;
    QStringList departments;
    QList<CallSheetBeatPerson> people;
    bool operator==(const CallSheetScheduleBeat &) const = default;

    // The stored sheet's form; a fresh id. Throws JsonError for a mistyped
    // optional field; an unreadable "people" list reads as empty.
    static CallSheetScheduleBeat fromWire(const JsonReader &reader);
    // The protected form (field names); also reads the landed form, whose
    // blank single fields stood for none and whose people were "key:slot".
    static CallSheetScheduleBeat fromJson(const JsonReader &reader);
    QJsonObject toJson() const;

    // The distinct role slots the line names, single fields first.
    QList<CallSheetBeatPerson> assignedPeople() const;
    // The distinct beat-team keys the line names, single field first.
    QStringList assignedTeams() const;
    // Stores the chosen targets: the first in the single fields.
    void assign(const QList<CallSheetBeatPerson> &people, const QStringList &teams);
    // Whether the time is blank or reads as a time of day.
    bool hasReadableTime() const;

    template <typename R = CallSheetScheduleBeat>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"label", &R::label),
                          field(u"time", &R::time),
                          field(u"department", &R::department),
                          field(u"roleKey", &R::roleKey),
                          field(u"slot", &R::slot),
                          field(u"departments", &R::departments),
                          field(u"people", &R::people)};
    }
};

// Schedule order: blank and unreadable times first, then by time of day
// ("9:30" before "10:00"); equal times keep their order.
void callSheetSortScheduleByTime(QList<CallSheetScheduleBeat> &schedule);

// A day contact of a sheet.
struct CallSheetContact
{
    QUuid id;
    QString name;
    std::optional<QString> role;
    std::optional<QString> phone;
    std::optional<QString> email;
    bool operator==(const CallSheetContact &) const = default;

    // The stored sheet's form; a fresh id.
    static CallSheetContact fromWire(const JsonReader &reader);

    template <typename R = CallSheetContact>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id), field(u"name", &R::name), field(u"role", &R::role),
                          field(u"phone", &R::phone), field(u"email", &R::email)};
    }
};

// A talent an agent row represents.
struct CallSheetRepresentedPerson
{
    QUuid contactId;
    QString name;
    std::optional<QString> agency;
    bool operator==(const CallSheetRepresentedPerson &) const = default;

    template <typename R = CallSheetRepresentedPerson>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"contactId", &R::contactId), field(u"name", &R::name), field(u"agency", &R::agency)};
    }
};

// One crew slot of the composer.
struct CallSheetTeamRow
{
    struct SharedAgent
    {
        QUuid subjectId; // the agent's contact
        RepresentationFact fact;
        bool operator==(const SharedAgent &) const = default;

        template <typename R = SharedAgent>
        static auto wireFields()
        {
            using wire::field;
            return std::tuple{field(u"subjectId", &R::subjectId), field(u"fact", &R::fact)};
        }
    };

    QUuid id;
    QString key; // role key; "custom" for a role the operator names
    qint64 slot = 0;
    QString name;
    QString customLabel;
    QString department;
    QString email;
    QString phone;
    bool onSet = true;
    std::optional<QTime> callTime; // wall-clock time on the sheet's day
    QString callLocationName;
    QString callLocationAddress;
    QString callLocationPlaceId;
    std::optional<double> callLocationLat;
    std::optional<double> callLocationLng;
    QString personalNote;
    std::optional<QUuid> contactId;
    std::optional<QUuid> sheetRecipientId;
    qint64 personEpoch = 0;
    QString savedName;
    QString savedEmail;
    std::optional<QUuid> savedContactId;
    bool keepInDirectory = true;
    std::optional<QUuid> documentCandidateId;
    std::optional<QList<CallSheetRepresentedPerson>> representedPeople; // present on agent rows
    std::optional<SharedAgent> sharedAgent;
    std::optional<QUuid> agentMemberId;
    std::optional<QMap<QUuid, QUuid>> rememberAgents; // contact id → operation id

    QStringList dietarySelections;
    QString dietaryNote;
    bool dietaryConfirmedNone = false;
    bool dietaryTouched = false;
    bool dietaryLoaded = false;
    bool dietaryLoadFailed = false;
    QString dietaryContactState;
    QStringList dietaryContactSelections;
    QString dietaryContactNote;
    std::optional<QString> dietaryContactUpdatedAt;
    bool dietaryReplaceContact = false;
    bool dietaryAdoptedFromContact = false;
    QString dietaryFailure;
    std::optional<QUuid> dietaryFailedContactId;
    // Raised as a dietary read for the row's contact starts; its answer
    // applies only while the row still carries the number it started with.
    qint64 dietaryLookup = 0;
    QString dietaryMemberAccess;
    QStringList dietaryMemberSelections;
    QString dietaryMemberNote;
    QString dietarySource;
    QString dietaryApplicableContactNote;
    bool dietaryRequirementsCleared = false;
    bool dietaryPrefilledFromContact = false;
    bool customRoleLocked = false; // a custom role's label and department are settled

    // "<key>:<slot>".
    QString slotKey() const;
    // A slot counts when it names someone (and, for a custom role, its label).
    bool isFilled() const;
    // A custom role standing for an agent: no label, "Agent" or "Agent for …".
    bool isCustomAgentRow() const;
    // Unlinks the person (the typed name or e-mail changed); the text stays.
    void detachPerson();
    // Every dietary field back to its new-row value.
    void resetDietary();
    // Settles a custom role with a label and a known department.
    void lockCustomRole();
    // Whether the person is typed by hand, so saving to the Directory applies.
    bool offersKeepInDirectory() const;
    bool operator==(const CallSheetTeamRow &) const = default;

    // The protected form: the field names as keys, absent values left out,
    // the call time as "HH:mm:ss" and the remembered agents as an object by
    // contact id. A call time kept as an ISO instant (the landed form) or as
    // a number of seconds since 2001-01-01 00:00 UTC reads as its wall-clock
    // time in `zone`.
    static CallSheetTeamRow fromJson(const JsonReader &reader, const QTimeZone &zone);
    static CallSheetTeamRow fromJson(const JsonReader &reader);
    QJsonObject toJson() const;

    // Every member but the call time, the remembered agents, the lock and the
    // dietary lookup number (which journals written before it leave out).
    template <typename R = CallSheetTeamRow>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"key", &R::key),
                          field(u"slot", &R::slot),
                          field(u"name", &R::name),
                          field(u"customLabel", &R::customLabel),
                          field(u"department", &R::department),
                          field(u"email", &R::email),
                          field(u"phone", &R::phone),
                          field(u"onSet", &R::onSet),
                          field(u"callLocationName", &R::callLocationName),
                          field(u"callLocationAddress", &R::callLocationAddress),
                          field(u"callLocationPlaceId", &R::callLocationPlaceId),
                          field(u"callLocationLat", &R::callLocationLat),
                          field(u"callLocationLng", &R::callLocationLng),
                          field(u"personalNote", &R::personalNote),
                          field(u"contactId", &R::contactId),
                          field(u"sheetRecipientId", &R::sheetRecipientId),
                          field(u"personEpoch", &R::personEpoch),
                          field(u"savedName", &R::savedName),
                          field(u"savedEmail", &R::savedEmail),
                          field(u"savedContactId", &R::savedContactId),
                          field(u"keepInDirectory", &R::keepInDirectory),
                          field(u"documentCandidateId", &R::documentCandidateId),
                          field(u"representedPeople", &R::representedPeople),
                          field(u"sharedAgent", &R::sharedAgent),
                          field(u"agentMemberId", &R::agentMemberId),
                          field(u"dietarySelections", &R::dietarySelections),
                          field(u"dietaryNote", &R::dietaryNote),
                          field(u"dietaryConfirmedNone", &R::dietaryConfirmedNone),
                          field(u"dietaryTouched", &R::dietaryTouched),
                          field(u"dietaryLoaded", &R::dietaryLoaded),
                          field(u"dietaryLoadFailed", &R::dietaryLoadFailed),
                          field(u"dietaryContactState", &R::dietaryContactState),
                          field(u"dietaryContactSelections", &R::dietaryContactSelections),
                          field(u"dietaryContactNote", &R::dietaryContactNote),
                          field(u"dietaryContactUpdatedAt", &R::dietaryContactUpdatedAt),
                          field(u"dietaryReplaceContact", &R::dietaryReplaceContact),
                          field(u"dietaryAdoptedFromContact", &R::dietaryAdoptedFromContact),
                          field(u"dietaryFailure", &R::dietaryFailure),
                          field(u"dietaryFailedContactId", &R::dietaryFailedContactId),
                          field(u"dietaryMemberAccess", &R::dietaryMemberAccess),
                          field(u"dietaryMemberSelections", &R::dietaryMemberSelections),
                          field(u"dietaryMemberNote", &R::dietaryMemberNote),
                          field(u"dietarySource", &R::dietarySource),
                          field(u"dietaryApplicableContactNote", &R::dietaryApplicableContactNote),
                          field(u"dietaryRequirementsCleared", &R::dietaryRequirementsCleared),
                          field(u"dietaryPrefilledFromContact", &R::dietaryPrefilledFromContact)};
    }
};

// The composer's editable call sheet.
struct CallSheetDraft
{
    std::optional<QUuid> representationOperation;
    std::optional<QString> representationBaseUpdatedAt;
    // What the represented save sent under representationOperation (a digest).
    std::optional<QByteArray> representationPayloadDigest;
    QString productionTitle;
    QString unitLabel;
    QString clientName;
    std::optional<QDate> productionDate; // none: unread or unreadable, to be confirmed
    QString timezone = QStringLiteral("Europe/Paris");
    std::optional<QTime> generalCall;
    std::optional<QTime> estimatedWrap;
    QString locationName;
    QString locationAddress;
    QString locationPlaceId;
    std::optional<double> locationLat;
    std::optional<double> locationLng;
    QString locationNotes;
    QList<CallSheetNamedLocation> locations;
    QString hospitalName;
    QString hospitalAddress;
    QString hospitalPhone;
    QString weatherNote;
    QString generalNotes;
    QList<CallSheetTeamRow> team;
    QList<CallSheetScheduleBeat> schedule;
    QString productionContactName;
    QString productionContactPhone;
    QString locationContactName;
    QString locationContactPhone;
    QList<CallSheetContact> contacts;
    bool callTimesFollowSchedule = false;
    // The stored lists that could not be read ("locations", "enabled_roles",
    // "schedule", "contacts"): such a sheet is not edited, so no save wipes them.
    QStringList unreadableLists;

    // Whether the sheet read fully, so that it can be edited and saved.
    bool canEdit() const { return unreadableLists.isEmpty(); }
    // The renderer's body of the live preview.
    QJsonObject previewJSON(const QString &publicState, qint64 revision) const;
    // A change detector over what the preview draws.
    QString previewSignature(const QString &publicState, qint64 revision) const;
    // A row's call time as a save stores it (the schedule's, once it names people).
    std::optional<QTime> savedCallTime(const CallSheetTeamRow &row) const;
    // Once a schedule line names people or teams (or once call times follow
    // the schedule), every row's call time is the schedule's.
    void adoptScheduleCallTimesIfNeeded();
    // Turns schedule-driven call times on and gives each row its derived
    // time; a row no line concerns loses its call time.
    void applyScheduleCallTimes();
    // The call time the schedule gives a row, if any.
    std::optional<QTime> scheduleCallTime(const CallSheetTeamRow &row) const;
    // Whether some row carries agent representation.
    bool hasRepresentedTeam() const;
    // The production and location contacts, then the extra ones.
    QList<CallSheetContact> composedContacts() const;
    bool operator==(const CallSheetDraft &) const = default;

    // The protected form kept while the sheet is edited: the field names as
    // keys, absent values left out, the date as "yyyy-MM-dd", times as
    // "HH:mm:ss" and the payload digest as base64; the landed form's ISO
    // instants read as their date and wall-clock time in the sheet's zone.
    // Throws JsonError when a required field is missing or mistyped.
    static CallSheetDraft fromJson(const JsonReader &reader);
    QJsonObject toJson() const;

    // Every member but the three times and the payload digest.
    template <typename R = CallSheetDraft>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"representationOperation", &R::representationOperation),
                          field(u"representationBaseUpdatedAt", &R::representationBaseUpdatedAt),
                          field(u"productionTitle", &R::productionTitle),
                          field(u"unitLabel", &R::unitLabel),
                          field(u"clientName", &R::clientName),
                          field(u"timezone", &R::timezone),
                          field(u"locationName", &R::locationName),
                          field(u"locationAddress", &R::locationAddress),
                          field(u"locationPlaceId", &R::locationPlaceId),
                          field(u"locationLat", &R::locationLat),
                          field(u"locationLng", &R::locationLng),
                          field(u"locationNotes", &R::locationNotes),
                          field(u"locations", &R::locations),
                          field(u"hospitalName", &R::hospitalName),
                          field(u"hospitalAddress", &R::hospitalAddress),
                          field(u"hospitalPhone", &R::hospitalPhone),
                          field(u"weatherNote", &R::weatherNote),
                          field(u"generalNotes", &R::generalNotes),
                          field(u"team", &R::team),
                          field(u"schedule", &R::schedule),
                          field(u"productionContactName", &R::productionContactName),
                          field(u"productionContactPhone", &R::productionContactPhone),
                          field(u"locationContactName", &R::locationContactName),
                          field(u"locationContactPhone", &R::locationContactPhone),
                          field(u"contacts", &R::contacts),
                          field(u"callTimesFollowSchedule", &R::callTimesFollowSchedule)};
    }
};

// The call time a schedule gives a row: the latest line naming its slot in
// person; without one, the line of the most specific team covering it, the
// latest of equally specific ones. Lines whose time does not read count for
// nothing.
std::optional<QTime> callSheetScheduleCallTime(const QList<CallSheetScheduleBeat> &schedule,
                                               const CallSheetTeamRow &row);

// A complete sample sheet for the setup preview; touches nothing.
CallSheetDraft sampleCallSheet();

// The write form of one crew slot.
struct CallSheetCrewDraft
{
    QString roleKey;
    qint64 slotIndex = 0;
    std::optional<QUuid> contactId;
    QString fullName;
    QString email;
    QString roleLabel;
    QString customDepartment;
    bool onSet = true;
    std::optional<QTime> callTime;
    QString callLocationName;
    QString callLocationAddress;
    QString callLocationPlaceId;
    std::optional<double> callLocationLat;
    std::optional<double> callLocationLng;
    QString phoneOverride;
    QString personalNote;
    bool keepInDirectory = true;

    CallSheetCrewDraft() = default;
    // Field for field; nothing trimmed.
    explicit CallSheetCrewDraft(const CallSheetTeamRow &row);
    bool operator==(const CallSheetCrewDraft &) const = default;
};

// Who was on a row when a dietary read was issued.
struct CallSheetPersonIdentity
{
    std::optional<QUuid> membership;
    qint64 epoch = 0;
    QString name;
    QString email;
    std::optional<QUuid> contactId;
};


// One row's facts for the dietary save plan.
struct CallSheetDietaryPlanRow
{
    QString roleKey;
    qint64 slot = 0;
    bool loaded = false;
    bool loadFailed = false;
    bool touched = false;
    bool adoptedFromContact = false;
    bool confirmedNone = false;
    bool noSelections = true;
    bool blankNote = true;

    static CallSheetDietaryPlanRow of(const CallSheetTeamRow &row);
};
// The slot keys whose dietary record has to be saved, in the given order.
QStringList callSheetDietarySavePlan(const QList<CallSheetDietaryPlanRow> &rows);

// --- the element records of the create and update parameters ---

// One role slot enabled on a sheet with the person in it; read from the
// stored sheet and written back in the same form.
struct CallSheetEnabledRole
{
    std::optional<QList<CallSheetRepresentedPerson>> representedPeople;
    std::optional<QUuid> agentMemberId;
    std::optional<bool> explicitRepresentation;
    QString key;
    qint64 slot = 1;
    std::optional<QString> department;
    std::optional<QString> name;
    std::optional<QString> label;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<bool> onSet;
    std::optional<QString> callLocationName;
    std::optional<QString> callLocationAddress;
    std::optional<QString> callLocationPlaceId;
    std::optional<QString> callLocationLat; // a number as text
    std::optional<QString> callLocationLng;
    std::optional<QString> personalNote;
    std::optional<QString> contactId; // the Directory contact as text
    bool operator==(const CallSheetEnabledRole &) const = default;

    // "<key>-<slot>".
    QString id() const;
    // Requires "key"; a slot that is no JSON integer reads as 1.
    static CallSheetEnabledRole fromJson(const JsonReader &reader);
    // Texts trimmed and left out when blank; coordinates as text.
    QJsonObject toJson() const;
    // The row as the sheet stores it.
    static CallSheetEnabledRole fromTeamRow(const CallSheetTeamRow &row);

    template <typename R = CallSheetEnabledRole>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"represented_people", &R::representedPeople),
                          field(u"agent_member_id", &R::agentMemberId),
                          field(u"explicit_representation", &R::explicitRepresentation),
                          field(u"key", &R::key),
                          field(u"slot", &R::slot),
                          field(u"department", &R::department),
                          field(u"name", &R::name),
                          field(u"label", &R::label),
                          field(u"email", &R::email),
                          field(u"phone", &R::phone),
                          field(u"on_set", &R::onSet),
                          field(u"call_location_name", &R::callLocationName),
                          field(u"call_location_address", &R::callLocationAddress),
                          field(u"call_location_place_id", &R::callLocationPlaceId),
                          field(u"call_location_lat", &R::callLocationLat),
                          field(u"call_location_lng", &R::callLocationLng),
                          field(u"personal_note", &R::personalNote),
                          field(u"contact_id", &R::contactId)};
    }
};

struct CallSheetScheduleWrite
{
    QString label;
    std::optional<QString> time;
    std::optional<QString> department;
    std::optional<QString> roleKey;
    std::optional<qint64> slot;
    QStringList departments;
    QList<CallSheetBeatPerson> people;

    // The line's targets as assignedPeople/assignedTeams give them; its time
    // as "HH:mm:ss" when it reads, else as typed (the server refuses it).
    explicit CallSheetScheduleWrite(const CallSheetScheduleBeat &beat);
    QJsonObject toJson() const;
};

struct CallSheetNamedLocationWrite
{
    QString label;
    QString address;
    std::optional<QString> placeId;
    std::optional<double> lat;
    std::optional<double> lng;

    QJsonObject toJson() const;

    template <typename R = CallSheetNamedLocationWrite>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"label", &R::label), field(u"address", &R::address), field(u"place_id", &R::placeId),
                          field(u"lat", &R::lat), field(u"lng", &R::lng)};
    }
};

struct CallSheetContactWrite
{
    QString name;
    std::optional<QString> role;
    std::optional<QString> phone;
    std::optional<QString> email;

    QJsonObject toJson() const;

    template <typename R = CallSheetContactWrite>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"name", &R::name), field(u"role", &R::role), field(u"phone", &R::phone),
                          field(u"email", &R::email)};
    }
};

} // namespace orvo
