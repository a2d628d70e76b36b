#pragma once

#include "editorial/EditorialJSON.h"
#include "platform/json/WireField.h"

#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class EditorialReader;
class FastJsonReader;

// A person as the publishing features know them: typed by an operator
// ("manual"), a contact of the workspace's Directory ("directory") or a
// member of the network ("member").
struct EditorialIdentity
{
    QString state; // "available", or the person is unavailable
    std::optional<QString> kind;
    std::optional<QUuid> contactId;
    std::optional<QUuid> memberId;
    QString name;
    std::optional<QString> instagram;
    std::optional<QString> city;
    std::optional<QString> role;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QStringList> disciplines; // talent types' wire values, and whatever else the server keeps
    std::optional<QString> citySlug;
    std::optional<QString> country; // a region code or a country name
    std::optional<QString> legacyTalent;
    std::optional<QString> relationship;
    std::optional<bool> inDirectory;
    std::optional<qint64> referenceRevision;

    // Reads with the editorial key rule: "state" and "name" required.
    static EditorialIdentity read(const EditorialReader &reader);
    // The same from the fast path's reader.
    static EditorialIdentity fromJson(const FastJsonReader &reader);
    // The saved-copy form: "state" and "name" always, the rest when present,
    // under the field names.
    QJsonObject toJson() const;

    // The contact id, else the member id (upper-case UUID text), else the name.
    QString id() const;

    // The identity as sent inside editorial operations: "kind" (absent counts
    // as "manual"); a manual person's name, instagram, city, city_slug and
    // disciplines; any other kind's ids in lower-case UUID text.
    EditorialJSON payload() const;

    QString sourceLabel() const;
    QString relationshipSuffix() const;
    QString roleLine() const;
    // What the Directory keeps of a person on disk: state, kind, ids, name,
    // role, disciplines and whether they are in the Directory; no contact details.
    EditorialIdentity directoryCopy() const;
    QString locationLine(const QLocale &locale = QLocale()) const;
    QStringList disciplineValues() const;
    QString disciplineLabels() const;
    QStringList disciplineKeys() const;
    bool needsDirectoryDiscipline() const;
    // An available person whose Directory contact can be opened: a Directory
    // contact with its id, or one marked as in the Directory with a contact or
    // member id.
    bool opensDirectoryContact() const;
    static std::optional<QUrl> mailtoURL(const std::optional<QString> &email);

    friend bool operator==(const EditorialIdentity &, const EditorialIdentity &) = default;

    template <typename R = EditorialIdentity>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"state", &R::state),
            field(u"kind", &R::kind),
            field(u"contactId", &R::contactId),
            field(u"memberId", &R::memberId),
            field(u"name", &R::name),
            field(u"instagram", &R::instagram),
            field(u"city", &R::city),
            field(u"role", &R::role),
            field(u"email", &R::email),
            field(u"phone", &R::phone),
            field(u"disciplines", &R::disciplines),
            field(u"citySlug", &R::citySlug),
            field(u"country", &R::country),
            field(u"legacyTalent", &R::legacyTalent),
            field(u"relationship", &R::relationship),
            field(u"inDirectory", &R::inDirectory),
            field(u"referenceRevision", &R::referenceRevision),
        };
    }
};

} // namespace orvo
