#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/leads/LeadInspectorRecords.h"

#include "design/controls/DeskButtonChrome.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;

namespace orvo {

class TovelRelationshipState;

// "[ + STORY ]": develop a Story from the lead or link existing ones. Each
// item follows what the store allows now; the whole menu is off on an
// archived lead, when neither is allowed, or when the host offers no Story
// work (it says so).
class LeadStoryMenu final : public OrvoCompactButton
{
    Q_OBJECT

public:
    LeadStoryMenu(TovelRelationshipState &state, bool archived, std::function<void(LeadStoryAction)> choose,
                  QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    QAction *developItem() const { return m_develop; }
    QAction *linkItem() const { return m_link; }
    // Reads the store's answers again.
    void sync();

    static QString unavailableText();

private:
    QPointer<TovelRelationshipState> m_state;
    bool m_archived;
    std::function<void(LeadStoryAction)> m_choose;
    QMenu *m_menu = nullptr;
    QAction *m_develop = nullptr;
    QAction *m_link = nullptr;
};

// One row of the inspector's recent history: a green dot on the history
// line, the title (with a check when it completed a step) and its Issues,
// the detail when it says more than the title, and who and when.
class LeadHistoryRow final : public QWidget
{
    Q_OBJECT

public:
    LeadHistoryRow(const TovelRelationshipEvent &event, const QHash<QUuid, QString> &completed,
                   const QList<EditorialIssue> &issues, QWidget *parent = nullptr);

    const QUuid &eventId() const noexcept { return m_id; }
    bool completedStep() const noexcept { return m_completed; }
    QString title() const;
    QString issues() const;
    // Empty when the row shows no detail.
    QString detail() const;
    QString byline() const;

private:
    QUuid m_id;
    bool m_completed = false;
};

} // namespace orvo
