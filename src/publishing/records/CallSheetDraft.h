#pragma once

#include "directory/representation/PersonRepresentation.h"
#include "platform/json/WireField.h"

#include <QByteArray>
#include <QDateTime>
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

    template <typename R = CallSheetNamedLocation>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),           field(u"label", &R::label), field(u"address", &R::address),
                          field(u"placeId", &R::placeId), field(u"lat", &R::lat),     field(u"lng", &R::lng)};
    }
};

// One line of a sheet's schedule.
struct CallSheetScheduleBeat
{
    QUuid id;
    QString label;
    QString time; // "HH:mm" or "HH:mm:ss" as typed
    QString department;
    QString roleKey;
    std::optional<qint64> slot;
    QStringList departments;
    QStringList people;
    bool operator==(const CallSheetScheduleBeat &) const = default;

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

// A day contact of a sheet.
struct CallSheetContact
{
    QUuid id;
    QString name;
    std::optional<QString> role;
    std::optional<QString> phone;
    std::optional<QString> email;
    bool operator==(const CallSheetContact &) const = default;

    template <typename R = CallSheetContact>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id), field(u"name", &R::name), field(u"role", &R::role),
                          field(u"phone", &R::phone), field(u"email", &R::email)};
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
    std::optional<QDateTime> callTime;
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
    std::optional<QList<QUuid>> representedPeople; // present on agent rows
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
    QString dietaryMemberAccess;
    QStringList dietaryMemberSelections;
    QString dietaryMemberNote;
    QString dietarySource;
    QString dietaryApplicableContactNote;
    bool dietaryRequirementsCleared = false;
    bool dietaryPrefilledFromContact = false;

    // "<key>:<slot>".
    QString slotKey() const;
    // A slot counts when it names someone (and, for a custom role, its label).
    bool isFilled() const;
    bool operator==(const CallSheetTeamRow &) const = default;

    // The protected form: the field names as keys, absent values left out,
    // the call time as ISO text and the remembered agents as an object by
    // contact id.
    static CallSheetTeamRow fromJson(const JsonReader &reader);
    QJsonObject toJson() const;

    // Every member but the call time and the remembered agents.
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
    QDateTime productionDate;
    QString timezone = QStringLiteral("Europe/Paris");
    std::optional<QDateTime> generalCall;
    std::optional<QDateTime> estimatedWrap;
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

    // The renderer's description of the draft.
    QJsonObject writeJSON(const QString &publicState, qint64 revision) const;
    // Switches to schedule-driven call times once a schedule line names
    // people or departments.
    void adoptScheduleCallTimesIfNeeded();
    // Whether some row carries agent representation.
    bool hasRepresentedTeam() const;
    // The production and location contacts, then the extra ones.
    QList<CallSheetContact> composedContacts() const;
    bool operator==(const CallSheetDraft &) const = default;

    // The protected form kept while the sheet is edited: the field names as
    // keys, absent values left out, times as ISO text and the payload digest
    // as base64. Throws JsonError when a required field is missing or mistyped.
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

// A complete sample sheet for previews; touches nothing.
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
    std::optional<QDateTime> callTime;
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

// The text trimmed of white space and line breaks; none when nothing is left.
std::optional<QString> callSheetCleaned(const QString &text);
// "HH:mm:ss" in the local time zone; none for none.
std::optional<QString> callSheetWireTime(const std::optional<QDateTime> &instant);
// Trimmed and lower-cased; none counts as empty.
bool callSheetEmailsMatch(const std::optional<QString> &a, const std::optional<QString> &b);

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

struct CallSheetEnabledRole
{
    QString roleKey;
    qint64 slot = 0;
    std::optional<QString> department;
    std::optional<QString> name;
    std::optional<QString> label;
    std::optional<QString> email;
    std::optional<QString> phone;
    bool onSet = true;
    std::optional<QString> callTime;
    std::optional<QString> callLocationName;
    std::optional<QString> callLocationAddress;
    std::optional<QString> callLocationPlaceId;
    std::optional<double> callLocationLat;
    std::optional<double> callLocationLng;
    std::optional<QString> personalNote;
    std::optional<QUuid> contactId;
    std::optional<bool> representsPeople;
    std::optional<QUuid> agentMemberId;

    explicit CallSheetEnabledRole(const CallSheetTeamRow &row);
    QJsonObject toJson() const;

    template <typename R = CallSheetEnabledRole>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"role_key", &R::roleKey), field(u"slot", &R::slot), field(u"department", &R::department),
            field(u"name", &R::name), field(u"label", &R::label), field(u"email", &R::email),
            field(u"phone", &R::phone), field(u"on_set", &R::onSet), field(u"call_time", &R::callTime),
            field(u"call_location_name", &R::callLocationName),
            field(u"call_location_address", &R::callLocationAddress),
            field(u"call_location_place_id", &R::callLocationPlaceId),
            field(u"call_location_lat", &R::callLocationLat), field(u"call_location_lng", &R::callLocationLng),
            field(u"personal_note", &R::personalNote), field(u"contact_id", &R::contactId),
            field(u"represents_people", &R::representsPeople), field(u"agent_member_id", &R::agentMemberId)};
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
    QStringList people;

    explicit CallSheetScheduleWrite(const CallSheetScheduleBeat &beat);
    QJsonObject toJson() const;

    template <typename R = CallSheetScheduleWrite>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"label", &R::label), field(u"time", &R::time), field(u"department", &R::department),
                          field(u"role_key", &R::roleKey), field(u"slot", &R::slot),
                          field(u"departments", &R::departments), field(u"people", &R::people)};
    }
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
