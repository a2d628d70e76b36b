#pragma once

#include "editorial/EditorialIdentity.h"
#include "design/suggestions/SuggestionRules.h"
#include "relationships/leads/LeadStoryDesk.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;

namespace orvo {

class EditorialCreationSheet;
class OrvoSecondaryButton;
class TovelFloatingSearchField;

// "Link Story": the one sheet in which a Story of the desk is searched and
// chosen to link to something else. It owns the search, the list of
// matching Stories, the states of the desk's Story read and Escape; the
// caller owns what linked means, what choosing does, its extra section and
// its footer with the write. It writes nothing, except that "Try again" asks
// the desk for its Stories.
class EditorialStoryLinkPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Setup
    {
        LeadStoryDesk *desk = nullptr;
        QString context;
        QString subtitle;
        std::optional<EditorialIdentity> person;
        std::function<std::optional<QUuid>()> selected;
        std::function<bool()> ready;
        std::function<bool(const QUuid &)> linked;
        std::function<void(const LeadLinkStory &)> choose;
        std::function<QCoro::Task<void>()> retry;
        std::function<void()> close;
        QWidget *extra = nullptr;
        QWidget *footer = nullptr;
    };

    EditorialStoryLinkPicker(Setup setup, QWidget *parent = nullptr);

    QString query() const;
    void setQuery(const QString &query);
    QList<LeadLinkStory> visibleStories() const;
    TovelSearchSuggestion suggestion(const LeadLinkStory &story) const;
    void chooseSuggestion(const QString &id);
    void retryLoad();
    // Escape: the suggestions first, then the sheet.
    void escape();
    // Reads the desk, the query and the caller's answers again.
    void sync();

    TovelFloatingSearchField *searchField() const { return m_search; }
    QLabel *statusLine() const { return m_status; }
    OrvoSecondaryButton *retryButton() const { return m_retry; }
    EditorialCreationSheet *sheet() const { return m_sheet; }

signals:
    void queryEdited(const QString &query);

private:
    Setup m_setup;
    QPointer<LeadStoryDesk> m_desk;
    EditorialCreationSheet *m_sheet = nullptr;
    TovelFloatingSearchField *m_search = nullptr;
    QLabel *m_status = nullptr;
    OrvoSecondaryButton *m_retry = nullptr;
};

} // namespace orvo
