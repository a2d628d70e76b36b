#pragma once

#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialScrollPosition;

// A lead's next step as the leads list shows it.
struct TovelLeadStep
{
    TovelOpportunity opportunity;
    std::optional<QString> listText; // none: no open step to show
    QString timestamp;               // createdAt of the entry that dates the step, as sent; empty when none

    // `entries`: the opportunity's history entries in the workspace's order.
    static TovelLeadStep make(const TovelOpportunity &opportunity, const QList<TovelRelationshipEvent> &entries);
    static bool isNextActionEvent(const TovelRelationshipEvent &entry, const TovelOpportunity &opportunity);

    friend bool operator==(const TovelLeadStep &, const TovelLeadStep &) = default;
};

// One step per opportunity of the workspace (archived ones too) while its
// operator may read the editorial records; none otherwise.
QHash<QUuid, TovelLeadStep> relationshipLeadSteps(const std::optional<TovelRelationshipWorkspace> &workspace);

// The leads page's filters, selection and panels; owned by the editorial desk
// so that they outlive the page.
class TovelLeadsNavigation final : public QObject
{
    Q_OBJECT

public:
    explicit TovelLeadsNavigation(QObject *parent = nullptr);

    QString kind = QStringLiteral("brand");
    QString query;
    std::optional<QUuid> issueId;
    QString tier;
    QString stage;
    bool inspectorVisible = true;
    bool library = false;
    bool creating = false;
    bool archived = false;
    std::optional<QUuid> selected;
    std::optional<QString> preview;

    // What the operator typed into a lead's inspector, by lead: it outlives
    // the page like the filters do.
    struct Drafts
    {
        struct Log
        {
            QString text;
            std::optional<qint64> revision; // the lead's when typing began
        };
        // A list step draft keeps the revision it was typed against too, so
        // sending it after a newer step arrived is a conflict, not an overwrite.
        QHash<QUuid, Log> steps;
        QHash<QUuid, Log> logs;
    };
    Drafts drafts;

    // The same object for the navigation's life, so lists holding it keep working.
    EditorialScrollPosition &scroll() const noexcept { return *m_scroll; }

    // Every field back to its first value; the scroll anchor forgets its row.
    void reset();
    // Views call this after changing fields.
    void notify() { emit changed(); }

signals:
    void changed();

private:
    EditorialScrollPosition *m_scroll;
};

} // namespace orvo
