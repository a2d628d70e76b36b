#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialPersonDraft.h"
#include "platform/async/TaskSlot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialDeskState;

// The person form's state and rules, without widgets: one person named for
// the shortlist ("add_entry"), for a Story ("candidate_add") or to link a
// shortlist entry to an existing contact ("relink_entry"), found through the
// desk's person search or typed by hand. Every write goes through the desk.
//
// Creators: the desk's shortlist uses shortlist(); the story sheet uses
// forStory(); the contact details sheet's link page uses linking(), giving
// the entry whose person is relinked (its manual draft starts from the entry).
// The form's widget (views/EditorialPersonFormView.h) takes one of these.
// GUI thread; changed() announces every change of the form's own state.
class EditorialPersonForm final : public QObject
{
    Q_OBJECT

public:
    enum class Mode { shortlist, story, link };

    // How long the name must rest before the person search runs.
    static constexpr int kSearchPauseMs = 180;

    static EditorialPersonForm *shortlist(EditorialDeskState &desk, const QString &initialName = QString(),
                                          QObject *parent = nullptr);
    static EditorialPersonForm *forStory(EditorialDeskState &desk, QUuid storyId,
                                         std::optional<QString> initialRole = std::nullopt,
                                         const QString &initialName = QString(), QObject *parent = nullptr);
    static EditorialPersonForm *linking(EditorialDeskState &desk, EditorialEntry entry, QObject *parent = nullptr);

    EditorialDeskState &desk() const { return *m_desk; }
    Mode mode() const noexcept { return m_mode; }
    QString title() const;
    // The primary caption, "[ SAVING… ]" while the desk writes.
    QString primaryCaption() const;

    const EditorialPersonDraft &draft() const noexcept { return m_draft; }
    const QString &storyRole() const noexcept { return m_storyRole; }
    const std::optional<QString> &choiceFocus() const noexcept { return m_choiceFocus; }
    bool dismissed() const noexcept { return m_dismissed; }
    bool searchFocus() const noexcept { return m_searchFocus; }
    bool discardAsked() const noexcept { return m_discard; }

    // Input: each restarts what it must (the name restarts the search pause).
    void setName(const QString &name);
    void setManual(const EditorialManualDraft &manual);
    void setStoryRole(const QString &key);
    void setMissingDirectoryDiscipline(const QString &key);
    void setSearchFocus(bool focused);

    // On show: the desk's duplicate refusal is forgotten, the starting name
    // and role are put in, the name takes the focus and the search pause starts.
    void prepare();
    // On hide: the search ends and the duplicate refusal is forgotten.
    void finish();

    bool hasInput() const;
    bool isDuplicate() const;
    // Why the last submit ended without a change and without anything pending;
    // stays until the next submit.
    const std::optional<QString> &failure() const noexcept { return m_failure; }
    bool canSubmit() const;
    // Whether the Directory discipline menu replaces the disciplines fact.
    bool offersDirectoryDiscipline() const;
    // Whether the sheet may be dismissed by the window.
    bool refusesDismissal() const;

    // Cancel or close: nothing while writing; asks when there is input and
    // nothing pending (discardAsked()); else closes.
    void requestClose();
    void keepEditing();
    // Sends the operation; answers whether the server applied it (the form
    // then closes). Nothing is sent when canSubmit() is false.
    QCoro::Task<bool> submit();

    // The person search's list.
    QList<EditorialIdentity> visibleIdentities() const;
    int suggestionListHeight() const;
    bool showsSuggestions() const;
    void moveChoice(int step);
    bool acceptChoice();
    void cancelChoices();
    void choose(const EditorialIdentity &person);
    void changePerson();
    // "[ TRY AGAIN ]": the search at once, without the pause.
    void searchNow();

    // The identity value of the operation, and the operation's action and payload.
    EditorialJSON identityValue() const;
    QString action() const;
    std::optional<EditorialJSON::Object> payload() const;

signals:
    void changed();
    // The form is done (saved, discarded, or closed without input).
    void closeRequested();

private:
    EditorialPersonForm(EditorialDeskState &desk, Mode mode, QObject *parent);
    void restartSearchPause();

    EditorialDeskState *m_desk; // outlives the form
    Mode m_mode;
    std::optional<QUuid> m_storyId;
    std::optional<QString> m_initialRole;
    std::optional<EditorialEntry> m_linking;
    QString m_initialName;
    EditorialPersonDraft m_draft;
    QString m_storyRole;
    bool m_discard = false;
    bool m_dismissed = false;
    bool m_searchFocus = false;
    std::optional<QString> m_choiceFocus;
    std::optional<QString> m_failure;
    // Last: their tasks touch the members above.
    TaskSlot m_searchPause;
    TaskSlot m_searchNow;
};

} // namespace orvo
