#pragma once

#include "events/guestlist/SheetMessages.h"
#include "events/records/EventRow.h"
#include "events/roster/GuestRoster.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace orvo {

class EventsState;

// The add-group sheet: picks one of the workspace's contact groups and adds
// every member of it to the event. Shows the count added, then closes; a
// refusal or an unclear answer is told in the sheet, which stays open with
// the choice kept.
class AddGroupModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kResultPause{800};

    AddGroupModel(EventsState &state, QUuid eventId, QObject *parent = nullptr);

    EventsState *state() const;
    const std::optional<QUuid> &selectedGroupId() const noexcept { return m_selected; }
    bool isAdding() const noexcept { return m_adding; }
    // The list is loading for this sheet (the spinner stands in for it).
    bool isLoadingGroups() const;
    const std::optional<QString> &resultMessage() const noexcept { return m_result; }
    const std::optional<QString> &failure() const noexcept { return m_failure; }
    // "[ ADD n GUEST(S) ]" for the selected group.
    QString addCaption() const;
    static QString addCaption(qint64 count);

    void appear();
    void toggle(const QUuid &groupId);
    void add();
    void addFinished(const QUuid &groupId, const std::optional<std::pair<qint64, qint64>> &counts);
    void setResultPause(std::chrono::milliseconds pause) { m_pause = pause; }

signals:
    void changed();
    // The sheet is done (its result was shown).
    void finished();

private:
    QPointer<EventsState> m_state;
    QUuid m_eventId;
    std::optional<QUuid> m_selected;
    bool m_adding = false;
    bool m_loadingAsked = false;
    std::optional<QString> m_result;
    std::optional<QString> m_failure;
    std::chrono::milliseconds m_pause = kResultPause;
};

// The save-as-group sheet: names a new contact group made of the event's
// guests (all, or those who accepted) and saves it.
class SaveAsGroupModel final : public QObject
{
    Q_OBJECT

public:
    enum class Include { all, confirmed };
    static constexpr std::chrono::milliseconds kSuccessPause{1600};
    static constexpr int kMinimumName = 2;
    static constexpr int kMaximumName = 80;

    SaveAsGroupModel(EventsState &state, EventRow event, QObject *parent = nullptr);

    // The name offered for an event title: "<title> — Guest List" (or "Guest
    // List" for a blank title), cut to 80 characters.
    static QString defaultName(const QString &title);
    // The line that says who will be saved.
    static QString summary(const GuestTotals &totals, Include include);
    // Characters as the operator sees them (grapheme clusters).
    static int visibleLength(const QString &text);

    const QString &name() const noexcept { return m_name; }
    const QString &description() const noexcept { return m_description; }
    Include include() const noexcept { return m_include; }
    bool isSaving() const noexcept { return m_saving; }
    const std::optional<QString> &errorMessage() const noexcept { return m_error; }
    const std::optional<QString> &successMessage() const noexcept { return m_success; }
    QString summary() const;
    bool canSave() const;

    void setName(const QString &name);
    void setDescription(const QString &description);
    void setInclude(Include include);
    void save();
    void saveFinished(const std::optional<QString> &savedText, const std::optional<QString> &error);
    void setSuccessPause(std::chrono::milliseconds pause) { m_pause = pause; }

signals:
    void changed();
    void finished();

private:
    qint64 includedTotal() const;

    QPointer<EventsState> m_state;
    EventRow m_event;
    QString m_name;
    QString m_description;
    Include m_include = Include::all;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;
    std::chrono::milliseconds m_pause = kSuccessPause;
    // The last save this sheet sent: its name, description and who it took.
    struct SentSave
    {
        QString name;
        std::optional<QString> description;
        QString include;
    };
    std::optional<SentSave> m_lastSave;
};

} // namespace orvo
