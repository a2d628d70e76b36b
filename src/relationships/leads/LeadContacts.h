#pragma once

#include "directory/representation/PersonRepresentation.h"
#include "editorial/EditorialIdentity.h"
#include "relationships/RelationshipRecords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;

// One person to contact about a lead.
struct LeadContact
{
    QString id; // unique within one list
    QString name;
    QString role;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<EditorialIdentity> directory; // set when the person is in the Directory

    // The line of a person: id from the identity's key, the detail and the
    // scope; the role line from detail, scope and city.
    static LeadContact of(const EditorialIdentity &identity, const QString &detail, const QString &scope);
    friend bool operator==(const LeadContact &, const LeadContact &) = default;
};

// The contacts of a lead: the brand's links, the relationship's
// representatives and, for talent, what the representation read gave.
struct LeadContactList
{
    QList<LeadContact> contacts;
    std::optional<LeadContact> primary;
};

namespace lead_contacts {

bool isShownAssociation(const TovelContinuingRelationship &rel, const TovelBrandAssociation &association);
bool isShownRepresentative(const TovelContinuingRelationship &rel, const TovelRepresentative &representative);
// The talent whose representation is read: available and in the Directory.
std::optional<EditorialIdentity> talentIdentity(const TovelContinuingRelationship &rel);

LeadContactList build(const TovelRelationshipWorkspace &workspace, const TovelContinuingRelationship &rel,
                      const TovelOpportunity &opportunity, const std::optional<PersonRepresentation> &representation);

} // namespace lead_contacts

// The talent's representation as a lead shows it: read once per talent and
// generation; an answer for a superseded one is dropped.
class LeadRepresentationLookup final : public QObject
{
    Q_OBJECT

public:
    explicit LeadRepresentationLookup(std::shared_ptr<EditorialClient> client, QObject *parent = nullptr);

    const std::optional<PersonRepresentation> &representation() const noexcept { return m_representation; }
    bool failed() const noexcept { return m_failed; }
    // "Opening representation…", "Representation unavailable" or none.
    std::optional<QString> status() const;
    bool hasTalent() const noexcept { return m_person.has_value(); }

    // Starts a read when the talent or the generation changed.
    void follow(const std::optional<EditorialIdentity> &person, int generation);

signals:
    void changed();

private:
    QCoro::Task<void> read(std::optional<EditorialIdentity> person, qint64 ticket);

    std::shared_ptr<EditorialClient> m_client;
    std::optional<EditorialIdentity> m_person;
    std::optional<int> m_generation;
    qint64 m_ticket = 0;
    std::optional<PersonRepresentation> m_representation;
    bool m_failed = false;
};

} // namespace orvo
