#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/leads/LeadOwnWriteSheet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace orvo {

class TovelRelationshipState;

// "Record an update": one sourced, typed update in a lead's history (a
// proposal, an external reply, a correction of an earlier update, an outcome).
// It writes nothing itself: "[ RECORD UPDATE ]" hands "event_add" to the
// store, and the form finishes only when the store completes the operation
// it sent. Who made a statement travels in the payload (and so in the
// store's protected journal), never in a log.
class TovelOperationalEventEditor final : public LeadOwnWriteSheet
{
    Q_OBJECT

public:
    // The caller's unfinished-edit flag: set on every change of the input,
    // cleared after a confirmed write.
    using DirtySetter = std::function<void(bool)>;

    TovelOperationalEventEditor(TovelRelationshipState &state, TovelOpportunity opportunity,
                                TovelContinuingRelationship relationship, DirtySetter setDirty,
                                std::function<void()> close, QObject *parent = nullptr);

    // The update types in menu order: key, label.
    static const QList<std::pair<QString, QString>> &updateTypes();
    // A key without a label shows as "Proposal".
    static QString typeLabel(const QString &key);

    const TovelOpportunity &opportunity() const noexcept { return m_opportunity; }

    // Each showing: the revision the update is written against, once.
    void prepare();
    std::optional<qint64> expectedRevision() const noexcept { return m_expectedRevision; }

    const QString &type() const noexcept { return m_type; }
    const QString &title() const noexcept { return m_title; }
    const QString &detail() const noexcept { return m_detail; }
    const QString &source() const noexcept { return m_source; }
    const std::optional<QUuid> &supersedes() const noexcept { return m_supersedes; }
    const std::optional<EditorialIdentity> &statement() const noexcept { return m_statement; }

    void setType(const QString &key);
    void setTitle(const QString &text);
    void setDetail(const QString &text);
    void setSource(const QString &text);
    void setSupersedes(const QUuid &event);
    void setStatement(std::optional<EditorialIdentity> person);

    // The statement sources: the talent's representatives, or the brand's
    // contacts; available people only, each person once.
    QList<EditorialIdentity> knownContacts() const;
    // The lead's own history entries a correction may point at.
    QList<TovelRelationshipEvent> supersedableEvents() const;
    // Whether the "Superseded update" menu replaces the "This supersedes"
    // button: for a correction, or once an original was chosen.
    bool showsSupersedesMenu() const;
    QString supersedesValue() const;
    QString statementValue() const;
    QString recordedBy() const;

    // All input at its starting value.
    bool pristine() const;
    bool canRecord() const;
    // canRecord() and the store allows "event_add" now.
    bool recordEnabled() const;
    EditorialJSON::Object payload() const;
    QCoro::Task<void> record();

private:
    void edited();
    void ownWriteCompleted() override;

    TovelOpportunity m_opportunity;
    TovelContinuingRelationship m_relationship;
    DirtySetter m_setDirty;
    QString m_type = QStringLiteral("proposal");
    std::optional<qint64> m_expectedRevision;
    QString m_title;
    QString m_detail;
    QString m_source;
    std::optional<QUuid> m_supersedes;
    std::optional<EditorialIdentity> m_statement;
};

} // namespace orvo
