#pragma once

// The small vocabularies and pure rules every call-sheet screen shares:
// departments, beat teams and role families, role labels and slots, times of
// day, text values, public states and the contact split. No state, no I/O.

#include "publishing/records/CallSheetCatalogRole.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QJsonValue>
#include <QUrl>

#include <optional>

namespace orvo {

struct CallSheetTeamRow;
struct CallSheetContact;
struct CallSheetRead;
struct CallSheetRecipientRead;
struct CallSheetScheduleBeat;

// --- departments, beat teams, role families ---

// "photo" … "other": the wire text of a department.
QString callSheetDepartmentRaw(CallSheetDepartment department);
// Exact match of the wire text; nothing for any other text.
std::optional<CallSheetDepartment> callSheetDepartmentFromRaw(const QString &raw);
QString callSheetDepartmentLabel(CallSheetDepartment department);
// The seven departments in declaration order, "other" last.
const QList<CallSheetDepartment> &callSheetDepartments();

// A team a schedule line can address: a whole department (no role keys) or
// the rows of the listed roles, whatever their department.
struct CallSheetBeatTeam
{
    QString key;
    QString label;
    QStringList roleKeys;
    bool operator==(const CallSheetBeatTeam &) const = default;
};

// The eight beat teams, "assistants" third.
const QList<CallSheetBeatTeam> &callSheetBeatTeams();
// The eleven role families: a principal role, then the roles working with it.
const QList<QStringList> &callSheetRoleFamilies();

struct CallSheetRoleFamilyPlace
{
    qsizetype family = -1; // index into callSheetRoleFamilies()
    qsizetype position = -1;
};
// The first family holding the key, and the key's index there.
std::optional<CallSheetRoleFamilyPlace> callSheetRoleFamilyOf(const QString &roleKey);

// --- the role catalogue ---

// The first catalogue role whose key equals the text exactly.
const CallSheetCatalogRole *callSheetCatalogRoleForKey(const QString &roleKey);
// The role's department text; the fallback for an unknown key or "custom".
QString callSheetDepartmentKey(const QString &roleKey, const QString &fallback = QStringLiteral("other"));
// How a role slot reads in lists: a repeatable role carries its slot number.
QString callSheetRoleLabel(const QString &roleKey, qint64 slot, const std::optional<QString> &customLabel);
// One more than the highest slot of the role's rows; 1 when it has none.
qint64 callSheetNextSlot(const QList<CallSheetTeamRow> &team, const QString &roleKey);
// The team with the row placed next to its role family (last without one).
QList<CallSheetTeamRow> callSheetInsertTeamRow(const QList<CallSheetTeamRow> &team, const CallSheetTeamRow &row);
// A slot text read as a whole decimal integer (sign allowed, nothing else);
// none for anything else, so a broken slot is never taken as slot 1.
std::optional<qint64> callSheetSlotFromText(const QString &text);

// --- beat teams and rows ---

// Whether the row belongs to the beat team with that key.
bool callSheetBeatTeamIncludes(const QString &beatTeamKey, const CallSheetTeamRow &row);
// 2 for a team of role keys, 1 for a department team, 0 for no team.
int callSheetBeatTeamSpecificity(const QString &beatTeamKey);
// Whether a beat label names the team ("Hair & Catering", "Hair — touch-ups").
bool callSheetBeatLabelMentions(const QString &beatLabel, const QString &teamLabel);

// What a schedule line may concern, offered while the operator types: a
// beat team, or a named person by role slot.
struct CallSheetBeatSuggestion
{
    enum class Kind { department, person };
    Kind kind = Kind::department;
    QString beatTeamKey; // department suggestions
    QString roleKey;     // person suggestions
    qint64 slot = 0;
    QString title;
    QString detail;

    // "dept-<team>" or "person-<role>-<slot>".
    QString id() const;
    bool operator==(const CallSheetBeatSuggestion &) const = default;
};
// The beat teams whose label holds the query, then the named rows whose
// name or role label holds it; an empty query offers them all. Nothing is
// ranked or cut.
QList<CallSheetBeatSuggestion> callSheetBeatSuggestions(const QString &query, const QList<CallSheetTeamRow> &team);

// --- times of day and text values ---

// The end of the day ("24:00"), which no QTime holds, as the one time no
// reading makes (readings keep whole minutes): 23:59:59.999.
QTime callSheetEndOfDay();
bool callSheetIsEndOfDayTime(const std::optional<QTime> &time);
// "9:30", "09:30" and "09:30:00" as a wall-clock time, "24:00" as the end of
// the day; a text that starts with a readable "HH:mm" gives that; none for
// anything else.
std::optional<QTime> callSheetParseTime(const std::optional<QString> &text);
// "HH:mm:ss", as the server stores times ("24:00:00" for the end of the
// day); none for none.
std::optional<QString> callSheetWireTime(const std::optional<QTime> &time);
// "HH:mm", as the form shows times ("24:00" for the end of the day); empty
// for none.
QString callSheetHourMinute(const std::optional<QTime> &time);
// A time text trimmed and cut to five characters; empty when blank.
QString callSheetShortTime(const QString &text);
// A schedule time as written: "HH:mm" gains ":00"; blank gives none.
std::optional<QString> callSheetWireTimeText(const QString &text);
// Trimmed; none when absent or blank.
std::optional<QString> callSheetNonEmptyText(const std::optional<QString> &text);
// Trimmed and lower-cased, absent counting as empty.
bool callSheetSameText(const std::optional<QString> &a, const std::optional<QString> &b);
// A JSON number, else a text that is wholly a C-locale number.
std::optional<double> callSheetLenientDouble(const QJsonValue &value);

// One line of the schedule as read: the time ("HH:mm", or the stored text
// when it cannot be read) and the labels of every line at that time.
struct CallSheetScheduleRow
{
    QString time;
    QString text;
    bool timeUnreadable = false; // kept and shown as stored, never hidden
    bool operator==(const CallSheetScheduleRow &) const = default;
};
// Lines without a label or a time are left out; lines at the same time of
// day share a row, in time order; a line whose time cannot be read keeps a
// row of its own, first, as the schedule sorts it.
QList<CallSheetScheduleRow> callSheetScheduleRows(const QList<CallSheetScheduleBeat> &schedule);
// The labels split at "&", trimmed, each piece once whatever its case (the
// first spelling kept), joined by " & ".
QString callSheetJoinDistinctLabels(const QStringList &labels);

// A production or location contact as one line: "Sam · 0601", the name
// alone, or the phone alone when the name is missing or only the default.
std::optional<QString> callSheetContactLine(const QString &name, const QString &phone, const QString &defaultName);

// --- public state, segment, delivery texts ---

enum class CallSheetPublicState { Draft, Active, Cancelled, Past };
std::optional<CallSheetPublicState> callSheetPublicStateFromRaw(const QString &raw);
// The stored sheet's public state; an unknown text counts as active.
CallSheetPublicState callSheetPublicState(const CallSheetRead &sheet);

// The three segments of the call-sheet list.
enum class CallSheetsSegment { current, past, cancelled };
// "Current", "Past" or "Cancelled".
QString callSheetsSegmentText(CallSheetsSegment segment);
CallSheetsSegment callSheetSegment(const CallSheetRead &sheet);

enum class CallSheetSendBlock { Draft, Cancelled, Past, NoRecipients, NoEmailableRecipient };
std::optional<CallSheetSendBlock> callSheetSendBlockReasonCase(const QString &reason);
// Up to two lines under a sheet in the list.
QStringList callSheetDeliveryNote(const CallSheetRead &sheet);
// The notice after a send.
QString callSheetSendSummary(qint64 sent, qint64 pushed, qint64 failed);

// The recipient's personal live link: the token, percent-encoded as one
// path segment, under "<base>/verify/"; none without a token or an https base.
std::optional<QUrl> callSheetPersonalLink(const CallSheetRecipientRead &recipient, const QUrl &verificationBase);
std::optional<QUrl> callSheetPersonalLink(const CallSheetRecipientRead &recipient);

// --- the two dedicated day contacts ---

struct CallSheetDedicatedContactsSplit
{
    QString productionName;
    QString productionPhone;
    QString locationName;
    QString locationPhone;
    QList<CallSheetContact> extras;
};
CallSheetDedicatedContactsSplit callSheetSplitContacts(const QList<CallSheetContact> &contacts);
QList<CallSheetContact> callSheetJoinContacts(const QString &productionName, const QString &productionPhone,
                                              const QString &locationName, const QString &locationPhone,
                                              const QList<CallSheetContact> &extras);

} // namespace orvo
