#include "directory/views/DirectoryScreenState.h"

#include "appstate/AppState.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "workspace/WorkspaceWrites.h"

#include <QPointer>

namespace orvo {

DirectoryScreenState::DirectoryScreenState(DirectoryState &store)
    : QObject(&store)
{
    setObjectName(QStringLiteral("directoryScreenState"));
    // The line says what the record's latest action came to: a later success
    // from its page overtakes the menu's failure.
    connect(&DirectoryRecordFeedback::of(store), &DirectoryRecordFeedback::succeeded, this, [this](const QString &key) {
        if (m_actionError && m_actionErrorRecords.contains(key))
            clearActionError();
    });
}

DirectoryScreenState &DirectoryScreenState::of(DirectoryState &store)
{
    if (auto *existing = store.findChild<DirectoryScreenState *>(QStringLiteral("directoryScreenState"),
                                                                 Qt::FindDirectChildrenOnly))
        return *existing;
    return *new DirectoryScreenState(store);
}

void DirectoryScreenState::setOperations(DirectoryContactOperations operations)
{
    m_operations = std::move(operations);
    emit changed();
}

#define ORVO_SCREEN_SETTER(name, member, type)                                                                         \
    void DirectoryScreenState::name(type value)                                                                        \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = std::move(value);                                                                                     \
        emit changed();                                                                                                \
    }
ORVO_SCREEN_SETTER(setShowImportCSVSheet, m_showImportCSV, bool)
ORVO_SCREEN_SETTER(setShowCreateLegacySheet, m_showCreateLegacy, bool)
ORVO_SCREEN_SETTER(setEditingLegacyContact, m_editing, std::optional<LegacyContact>)
ORVO_SCREEN_SETTER(setShowLinkSheet, m_showLink, bool)
ORVO_SCREEN_SETTER(setLinkingLegacyContact, m_linking, std::optional<LegacyContact>)
ORVO_SCREEN_SETTER(setShowEnrichSheet, m_showEnrich, bool)
ORVO_SCREEN_SETTER(setEnrichingMemberId, m_enriching, std::optional<QString>)
ORVO_SCREEN_SETTER(setGroupingPerson, m_grouping, std::optional<GroupingPerson>)
#undef ORVO_SCREEN_SETTER

void DirectoryScreenState::clearActionError()
{
    if (!m_actionError)
        return;
    m_actionError.reset();
    m_actionErrorRecords.clear();
    emit changed();
}

QCoro::Task<bool> DirectoryScreenState::run(std::function<QCoro::Task<bool>()> operation, QString fallback,
                                            QStringList records)
{
    QPointer<DirectoryScreenState> self(this);
    ++m_running;
    m_actionError.reset();
    m_actionErrorRecords.clear();
    emit changed();
    bool succeeded = false;
    try {
        QCoro::Task<bool> running = operation();
        succeeded = co_await std::move(running);
    } catch (...) {
        // Operations report through actionError; an escaped exception is a failure.
        succeeded = false;
    }
    if (!self)
        co_return succeeded;
    --m_running;
    if (!succeeded) {
        // The operation's own text first; a failure never passes as success.
        std::optional<QString> text = m_operations.actionError ? m_operations.actionError() : std::nullopt;
        if (!text || text->isEmpty())
            text = fallback;
        m_actionError = text;
        m_actionErrorRecords = std::move(records);
    }
    emit changed();
    co_return succeeded;
}

void DirectoryScreenState::start(std::function<QCoro::Task<bool>()> operation, QString fallback, QStringList records)
{
    QCoro::Task<bool> running = run(std::move(operation), std::move(fallback), std::move(records));
    QCoro::connect(std::move(running), this, [](bool) {});
}

bool directoryWorkspaceReadOnly(const DirectoryState &state)
{
    return workspaceWritesRefused(state.appState());
}

} // namespace orvo
