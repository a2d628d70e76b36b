#pragma once

#include "platform/json/WireField.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class JsonReader;

// The dietary preferences of a legacy contact as the server answers them,
// with whose preferences are in force. The keys are the field names.
struct LegacyContactDietary
{
    QString out_source;                             // "member", "contact", "not_provided", "failed"
    QString out_contact_state;                      // "unset", "none", "recorded"
    QStringList out_contact_selections;
    std::optional<QString> out_contact_note;
    std::optional<QString> out_contact_updated_at;  // kept as text, sent back with a save
    QString out_member_access;                      // "omitted", "denied", "unavailable", "not_provided", "recorded"
    QStringList out_member_selections;
    std::optional<QString> out_member_note;

    static LegacyContactDietary fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactDietary &) const = default;

    // Each of the three words is one of its set (exact comparison).
    bool isWellFormed() const;
    // The blank record of a contact that has no id yet.
    static const LegacyContactDietary &notProvided();

    template <typename R = LegacyContactDietary>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"out_source", &R::out_source),
            field(u"out_contact_state", &R::out_contact_state),
            field(u"out_contact_selections", &R::out_contact_selections),
            field(u"out_contact_note", &R::out_contact_note),
            field(u"out_contact_updated_at", &R::out_contact_updated_at),
            field(u"out_member_access", &R::out_member_access),
            field(u"out_member_selections", &R::out_member_selections),
            field(u"out_member_note", &R::out_member_note),
        };
    }
};

// The answer row of a dietary save: the contact record's new update time.
struct LegacyContactDietaryStamp
{
    std::optional<QString> out_contact_updated_at;
    static LegacyContactDietaryStamp fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactDietaryStamp &) const = default;

    template <typename R = LegacyContactDietaryStamp>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"out_contact_updated_at", &R::out_contact_updated_at),
        };
    }
};

// Why a dietary save failed: the stored preferences changed after they were
// read, its answer was lost and nothing could tell whether it was saved, or
// anything else.
enum class LegacyContactDietarySaveError { conflict, unclear, unavailable };

// The save the dietary section hands to the form, performed after the
// contact itself is saved; answers no error when the preferences were saved.
struct LegacyContactDietaryCommit
{
    std::function<QCoro::Task<std::optional<LegacyContactDietarySaveError>>(QUuid contactId)> perform;
};

// The twelve option codes with their list labels, in list order.
const QList<QPair<QString, QString>> &dietaryOptions();
// The summary label of a code; absent for any code outside the twelve.
std::optional<QString> dietarySummaryLabel(const QString &code);

} // namespace orvo
