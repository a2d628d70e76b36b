#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/brands/OwnRelationshipWrite.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <variant>

namespace orvo {

class TovelRelationshipState;

// Someone who may own a lead, in the order the desk read them.
struct LeadOwnerChoice
{
    QUuid id;
    QString name;
    friend bool operator==(const LeadOwnerChoice &, const LeadOwnerChoice &) = default;
};

// The owner's name among the choices; none when the id is not one of them.
std::optional<QString> leadOwnerName(const QList<LeadOwnerChoice> &owners, const std::optional<QUuid> &id);
// The text before the first blank of the owner's name, else "Owner".
QString leadOwnerMenuTitle(const std::optional<QString> &name);

// A subject the new-opportunity form suggests: a brand, or a person (from an
// existing talent relationship or from the desk's person search).
struct TovelOpportunitySubject
{
    std::variant<TovelBrand, EditorialIdentity> subject;
    std::optional<QUuid> relationship; // the talent relationship the person came from

    bool isBrand() const { return std::holds_alternative<TovelBrand>(subject); }
    QString id() const;
    QString title() const;
    QString detail() const;
    // The badge: "BRAND", "DIRECTORY", "Orvo ID" or "EXISTING TALENT".
    QString source() const;
};

// What the form reads of the editorial desk (the owners, the Leads page's
// Issue filter, the person search); the desk hands it in.
struct NewOpportunityDesk
{
    QList<LeadOwnerChoice> owners;
    std::optional<QUuid> issueFilter;
    std::function<const QList<EditorialIdentity> &()> identities;
    std::function<QCoro::Task<void>(QString)> searchIdentities;
    std::function<void()> clearIdentitySearch;
};

// The new-opportunity form's state: subject, fields, defaults, the test for
// typed input, and the one "opportunity_create" it sends through the store.
// It finishes only on the completion of its own operation: with the new id,
// or, when the receipt names none, with a note and create left off.
class TovelNewOpportunity final : public QObject
{
    Q_OBJECT

public:
    TovelNewOpportunity(TovelRelationshipState &state, NewOpportunityDesk desk, QString initialKind,
                        std::function<void(QUuid)> complete, std::function<void()> cancel, QObject *parent = nullptr);

    static QString receiptWithoutIdText();
    static QString archivedNameText();

    // First appearance: kind, owner (the operator) and Issue (the page's filter).
    void prepare();

    QString kind;
    QString title;
    QString nextStep;
    std::optional<QString> chosenStage;
    QString tier = QStringLiteral("T1");
    QString slot = QStringLiteral("Cover Target");
    std::optional<QUuid> issue;
    QString name;
    std::optional<QUuid> brand;
    std::optional<QUuid> relationship;
    std::optional<QUuid> owner;
    std::optional<EditorialIdentity> person;
    std::optional<QUuid> association;
    std::optional<qint64> contactRevision;
    std::optional<QUuid> representative;
    bool suggestionsPresented = false;

    const std::optional<TovelRelationshipWorkspace> &workspace() const;
    std::optional<qint64> version() const;
    QString defaultStage() const;
    QString stage() const { return chosenStage.value_or(defaultStage()); }
    std::optional<TovelContinuingRelationship> existingBrandRelationship() const;
    const NewOpportunityDesk &desk() const noexcept { return m_desk; }
    TovelRelationshipState *state() const;

    bool hasChanges() const;

    // Subject and contacts.
    QList<TovelOpportunitySubject> suggestions() const;
    void choose(const TovelOpportunitySubject &subject);
    void chooseSuggestion(const QString &id);
    void setName(QString text);
    void setKind(QString next);
    void setBrand(std::optional<QUuid> next);
    void setRelationship(std::optional<QUuid> next);
    QList<TovelBrandAssociation> contactCandidates() const;
    QList<TovelRepresentative> representativeCandidates() const;
    void chooseContact(const std::optional<TovelBrandAssociation> &candidate);
    void chooseRepresentative(const std::optional<TovelRepresentative> &candidate);
    // The person search after a pause; nothing for a brand or a chosen person.
    QCoro::Task<void> searchPeople();

    // Create.
    bool canCreate() const;
    // Why a typed brand name cannot be used, when it is taken by an archived brand.
    std::optional<QString> subjectBlock() const;
    bool createEnabled() const;
    // Why the console or the operator's right refuses the create, shown on
    // CREATE while it is off for that; none while the create may be sent.
    std::optional<QString> createRefusal() const;
    EditorialJSON::Object createPayload() const;
    QCoro::Task<void> create();
    bool attempted() const noexcept { return m_write.attempted(); }
    // Set when a create committed without naming its opportunity.
    const std::optional<QString> &note() const noexcept { return m_note; }
    // The sheet is as tall as its content, up to the tallest it may grow,
    // then scrolls. A measurement moves the height only by more than a point.
    qreal formHeight() const noexcept { return m_formHeight; }
    void formHeightChanged(qreal height);
    void setMaximumHeight(qreal height) { m_maximumHeight = height; }
    qreal sheetHeight() const { return std::min(m_formHeight, m_maximumHeight); }
    static constexpr qreal kInitialFormHeight = 600;

    // Cancel, close button and Escape: nothing while busy; asks when typed.
    bool discardAsked() const noexcept { return m_discard; }
    void requestCancel();
    void handleExitCommand();
    void confirmDiscard();
    void keepEditing();

signals:
    void changed();

private:
    void storeChanged();
    std::optional<TovelBrand> brandNamed(const QString &trimmed) const;

    QPointer<TovelRelationshipState> m_state;
    NewOpportunityDesk m_desk;
    QString m_initialKind;
    std::function<void(QUuid)> m_complete;
    std::function<void()> m_cancel;
    bool m_initialised = false;
    bool m_discard = false;
    qreal m_formHeight = kInitialFormHeight;
    qreal m_maximumHeight = std::numeric_limits<qreal>::max();
    bool m_committed = false;
    std::optional<QString> m_note;
    OwnRelationshipWrite m_write{QStringLiteral("opportunity_create")};
};

} // namespace orvo
