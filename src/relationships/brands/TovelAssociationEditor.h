#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/brands/OwnRelationshipWrite.h"
#include "workspace/WriteOutcome.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace orvo {

class TovelRelationshipState;

// What the association editor configures the shared link form with; the
// form itself (the person search, chosen and create modes) is the person
// representation's, reached through the area registration.
struct AssociationLinkFormInputs
{
    QString subjectName;
    std::optional<TovelOrganisationKind> organisation; // none for a talent
    std::optional<EditorialIdentity> initialPerson;
    bool canCreate = false;
    bool canLink = false;
    std::function<void()> close;
    // The form's write of (operation id, values); answers its outcome.
    std::function<QCoro::Task<WriteOutcome>(QUuid, EditorialJSON::Object)> persist;
};

// Links a person to an organisation ("association_add") or gives a talent
// relationship a representative ("representative_add"): turns what the link
// form produces into one write of the store and closes once the store
// completes that write.
class TovelAssociationEditor final : public QObject
{
    Q_OBJECT

public:
    struct Organisation
    {
        TovelBrand brand;
        TovelOrganisationKind kind;
    };
    using Target = std::variant<Organisation, TovelContinuingRelationship>;

    TovelAssociationEditor(TovelRelationshipState &state, Target target, std::optional<EditorialIdentity> initialPerson,
                           std::function<void()> close, QObject *parent = nullptr);

    TovelRelationshipState &state() const;
    const Target &target() const noexcept { return m_target; }
    QString action() const;
    // The link form's configuration, computed from the store now.
    AssociationLinkFormInputs formInputs();
    // The store's feedback shows under the form: busy and not quiet, or a notice.
    bool showsFeedback() const;

    // The payload the link form's values make (keys the target does not use
    // are not sent).
    static EditorialJSON::Object payload(const Target &target, const EditorialJSON::Object &values);
    QCoro::Task<WriteOutcome> persist(QUuid operation, EditorialJSON::Object values);
    static QString unconfirmedText();

signals:
    void changed();

private:
    void storeChanged();

    QPointer<TovelRelationshipState> m_state;
    Target m_target;
    std::optional<EditorialIdentity> m_initialPerson;
    std::function<void()> m_close;
    OwnRelationshipWrite m_write;
};

} // namespace orvo
