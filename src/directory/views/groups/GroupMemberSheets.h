#pragma once

#include "design/sheet/SheetHost.h"
#include "design/sheet/SheetParts.h"
#include "directory/DirectoryStateTypes.h"
#include "directory/records/GroupRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"
#include "directory/records/UnifiedContact.h"
#include "editorial/EditorialIdentity.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace orvo {

class DirectoryState;

// --- adding people from a group's record ---



// One person the add-members sheet offers.
struct GroupCandidate
{
    QString id; // "orvo_" + member id, or "legacy_" + contact id
    QString displayName;
    std::optional<QString> subtitle;
    std::optional<QString> avatarUrl;
    bool isLegacy = false;
    std::optional<QString> memberId;
    std::optional<QString> legacyContactId;

    static GroupCandidate fromMember(const DirectoryMember &member);
    static GroupCandidate fromLegacy(const LegacyContact &contact);
};

// The people not yet in the group, members then legacy contacts, as the
// filter allows, in a stable order of their names ignoring case.
QList<GroupCandidate> groupCandidates(const QList<DirectoryMember> &members, const QList<LegacyContact> &legacy,
                                      const QList<GroupMemberRow> &inGroup, GroupCandidateFilter filter);

// The sheet that adds one person to a group: members and legacy contacts
// searched on the server, those already in the group left out; one click adds.
// While the add is out it refuses to close.
class AddGroupMemberSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    AddGroupMemberSheet(DirectoryState &state, QString groupId, QWidget *parent = nullptr);

    void setSearchDelay(int milliseconds) { m_searchTimer.setInterval(milliseconds); }
    void setFilter(GroupCandidateFilter filter);
    QLineEdit *searchField() const { return m_search; }
    bool isLoading() const noexcept { return m_loading; }
    QList<GroupCandidate> visibleCandidates() const;
    QList<QAbstractButton *> candidateRows() const;
    QLabel *emptyLine() const { return m_emptyLine; }
    QLabel *failureLine() const { return m_failure; }
    void add(const GroupCandidate &candidate);
    bool refusesClose() const override { return m_adding; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void sync();

    QPointer<DirectoryState> m_state;
    QString m_groupId;
    QList<DirectoryMember> m_members;
    QList<LegacyContact> m_legacy;
    GroupCandidateFilter m_filter = GroupCandidateFilter::all;
    bool m_loading = false;
    bool m_adding = false;
    qint64 m_request = 0;
    // The candidate the focus was on while the list is built again.
    QString m_focusedCandidate;
    bool m_focusedByKeyboard = false;
    // The candidates the rows show now, in order.
    QStringList m_shownCandidates;
    QTimer m_searchTimer;

    QLineEdit *m_search = nullptr;
    QList<QAbstractButton *> m_chips;
    QStackedWidget *m_content = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_emptyLine = nullptr;
    SheetRowList m_list;
    QLabel *m_failure = nullptr;
};

// --- adding one person to a group from their record ---

// The trimmed query may name a new group: not empty, no group named the
// same ignoring case; `allowed` when it is 2 to 80 characters as seen.
struct GroupCreateOffer
{
    bool shown = false;
    bool allowed = false;
};
GroupCreateOffer groupCreateOffer(const QList<GroupRow> &groups, const QString &query);
// Characters as the operator sees them (an emoji counts once).
qsizetype visibleCharacterCount(const QString &text);

// The "Add to group" panel of a person record: the groups with the person's
// memberships, a search that can also name a new group, one click adds.
// While the add is out it refuses to close, so its answer is seen.
class DirectoryContactGroupPicker final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    DirectoryContactGroupPicker(DirectoryState &state, EditorialIdentity person, bool readOnly,
                                QWidget *parent = nullptr);

    QLineEdit *queryField() const { return m_query; }
    QList<QAbstractButton *> groupRows() const;
    QAbstractButton *createButton() const { return m_create; }
    QLabel *problemLine() const { return m_problem; }
    bool isBusy() const noexcept { return m_busy; }
    bool refusesClose() const override { return m_busy; }
    bool choicesLoaded() const noexcept { return m_choices.has_value(); }
    void loadChoices();
    void attach(std::optional<QString> groupId);

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    // A read of the groups and memberships: its answer, or none when it failed.
    void takeChoices(const std::optional<GroupPickerData> &data);

    QPointer<DirectoryState> m_state;
    EditorialIdentity m_person;
    bool m_readOnly = false;
    std::optional<QList<GroupRow>> m_choices;
    QSet<QString> m_memberships;
    std::optional<QString> m_problem_text;
    bool m_busy = false;
    qint64 m_loadRequest = 0;

    QLineEdit *m_query = nullptr;
    QLabel *m_problem = nullptr;
    QAbstractButton *m_refresh = nullptr;
    QStackedWidget *m_main = nullptr;
    SheetRowList m_list;
    QAbstractButton *m_create = nullptr;
    QWidget *m_loadingLine = nullptr;
    QWidget *m_nothing = nullptr;
};

} // namespace orvo
