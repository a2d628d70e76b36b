#pragma once

#include "editorial/EditorialJSON.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class EditorialDeskState;

// Adds a person on the desk's shortlist to a Story as a contributor
// candidate under a Story role ("candidate_add"). It keeps the entry as the
// sheet opened with it, the chosen Story as it was chosen and the role; it
// decides when linking is allowed and sends the write through the desk.
class ContributorStoryLink final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kDetailsUnavailableText[] =
        "This person's details are unavailable. Refresh Contributors before changing them.";

    ContributorStoryLink(EditorialDeskState &desk, EditorialEntry entry, std::function<void()> close,
                         QObject *parent = nullptr);

    const EditorialEntry &entry() const noexcept { return m_entry; }
    const QString &query() const noexcept { return m_query; }
    // A new search drops the chosen Story.
    void setQuery(const QString &query);
    const std::optional<EditorialStory> &selection() const noexcept { return m_selection; }
    void choose(const EditorialStory &story);
    const QString &role() const noexcept { return m_role; }
    void setRole(const QString &role);

    // The role from the entry's discipline, else the person's suggested one, else none.
    void chooseInitialRole();
    // Asks the desk for its Stories unless it holds them.
    QCoro::Task<void> requestStories();

    // The desk's copy of the entry now.
    std::optional<EditorialEntry> currentEntry() const;
    // The person is a live candidate of the Story under the chosen role.
    bool holdsPerson(const QUuid &storyId) const;
    // The person's reference (id and revision) is known: without it nothing can be linked.
    bool detailsAvailable() const;
    bool canLink() const;
    // The seven keys sent; none while anything is missing.
    std::optional<EditorialJSON::Object> payload() const;
    // Sends the link when it may; closes the sheet once the desk applied it.
    QCoro::Task<bool> link();

signals:
    void changed();

private:
    QPointer<EditorialDeskState> m_desk;
    EditorialEntry m_entry;
    std::function<void()> m_close;
    QString m_query;
    std::optional<EditorialStory> m_selection;
    QString m_role;
};

} // namespace orvo
