/*
 * Holds one Issue as a plain comparable value and pairs its members with their wire names in
 * wireFields.
 */
#pragma once

#include "platform/json/WireField.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace orvo {

class EditorialReader;
class FastJsonReader;

// An Issue of the publication, as the desk and the relationship workspace
// carry it.
struct EditorialIssue
{
    QUuid id;
    QString name;
    qint64 revision = 0;
    bool archived = false;

    static EditorialIssue read(const EditorialReader &reader);
    static EditorialIssue fromJson(const FastJsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialIssue &, const EditorialIssue &) = default;

    template <typename R = EditorialIssue>
    static auto wireFields()
    {
        using wire::field;
        // A new member needs its own entry here to be listed with a wire name, whereas the
        // defaulted operator== compares it without further change.
        return std::tuple{
            field(u"id", &R::id),
            field(u"name", &R::name),
            field(u"revision", &R::revision),
            field(u"archived", &R::archived),
        };
    }
};

} // namespace orvo
