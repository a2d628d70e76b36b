#pragma once

#include "editorial/EditorialJSON.h"
#include "relationships/RelationshipRecords.h"
#include "relationships/brands/OwnRelationshipWrite.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;

// The editable copy of one opportunity. Texts compare exactly (no trimming);
// an absent optional text of the record is the empty text here.
struct TovelOpportunityDraft
{
    QString title;
    QString summary;
    QString stage = QStringLiteral("preparing");
    QString outcome;
    QString date; // "yyyy-MM-dd", empty: no due date
    QString slot;
    QString tieIn;
    std::optional<QUuid> owner;
    std::optional<QUuid> actionOwner;
    std::optional<QUuid> association;
    std::optional<QUuid> representative;

    static TovelOpportunityDraft of(const TovelOpportunity &opportunity);
    friend bool operator==(const TovelOpportunityDraft &, const TovelOpportunityDraft &) = default;
};

// A person the editor's contact menu offers: a brand contact or a representative.
struct LeadPersonChoice
{
    QUuid id;
    QString name;
    friend bool operator==(const LeadPersonChoice &, const LeadPersonChoice &) = default;
};

// The opportunity editor's data: the draft, the values it was filled from,
// the revision it started from, and the one "opportunity_edit" that carries
// only the changed fields. It never calls the backend: the save goes through
// the store and the editor closes on the completion of its own operation.
class TovelOpportunityEditor final : public QObject
{
    Q_OBJECT

public:
    TovelOpportunityEditor(TovelRelationshipState &state, TovelOpportunity opportunity,
                           TovelContinuingRelationship relationship, std::function<void()> close,
                           QObject *parent = nullptr);

    TovelRelationshipState *state() const;
    const TovelOpportunity &opportunity() const noexcept { return m_opportunity; }
    const TovelContinuingRelationship &relationship() const noexcept { return m_relationship; }
    bool talent() const { return m_relationship.kind == QLatin1String("talent"); }

    // First showing only: the draft and its base from the opportunity.
    void prepare();
    const TovelOpportunityDraft &draft() const noexcept { return m_draft; }
    const TovelOpportunityDraft &original() const noexcept { return m_original; }
    std::optional<qint64> expectedRevision() const noexcept { return m_expectedRevision; }
    void setDraft(TovelOpportunityDraft draft);
    bool dirty() const { return m_draft != m_original; }

    // Another stage clears the outcome; "closed" keeps it.
    void chooseStage(const QString &stage);
    void chooseOutcome(const QString &outcome);

    bool dueDateEnabled() const { return !m_draft.date.isEmpty(); }
    // On: today's date in the operator's calendar; off: no date.
    void setDueDateEnabled(bool enabled, const QDate &today = QDate::currentDate());
    // The day of the date text (its first ten characters), when it reads.
    std::optional<QDate> dueDateSelection() const;
    void setDueDateSelection(const QDate &day);
    // Empty, or exactly a "yyyy-MM-dd" day that exists.
    bool dueDateIsValid() const;

    // The contact menu: a brand's professional contacts, or (any other kind)
    // the relationship's representatives. Ended ones are not offered; the
    // saved one is still named.
    bool contactIsAssociation() const { return m_relationship.kind == QLatin1String("brand"); }
    QList<LeadPersonChoice> contactCandidates() const;
    QString contactMenuValue() const;
    void chooseContact(std::optional<QUuid> id);

    bool canSave() const;
    EditorialJSON::Object editPayload() const;
    QCoro::Task<void> save();

signals:
    void changed();
    // The store completed this editor's save.
    void finished();

private:
    void storeChanged();

    QPointer<TovelRelationshipState> m_state;
    TovelOpportunity m_opportunity;
    TovelContinuingRelationship m_relationship;
    std::function<void()> m_close;
    TovelOpportunityDraft m_draft;
    TovelOpportunityDraft m_original;
    std::optional<qint64> m_expectedRevision;
    OwnRelationshipWrite m_write{QStringLiteral("opportunity_edit")};
};

// A "yyyy-MM-dd" text that is exactly a real day.
bool isLeadDayText(const QString &text);

} // namespace orvo
