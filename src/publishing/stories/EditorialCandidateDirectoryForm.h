#pragma once

#include "appstate/TenantContext.h"
#include "directory/contactform/DirectoryCreationAdapter.h"
#include "editorial/EditorialMutation.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class DirectoryState;
class EditorialDeskState;

// Puts a hand-entered Story candidate into the Directory, from the booking
// review: the Directory's own contact form under an adapter whose save and
// link are desk operations ("candidate_save_directory",
// "candidate_link_directory") on the revisions taken when the form came on
// screen. It first opens a Directory store through the desk; a late store
// for another operator or workspace is dropped. A confirmed save is never
// sent again: the form then says saved and keeps saving off.
class EditorialCandidateDirectoryForm final : public QObject
{
    Q_OBJECT

public:
    enum class Content { contactSheet, notManual, failed, opening };

    EditorialCandidateDirectoryForm(EditorialDeskState &desk, EditorialCandidate candidate, QObject *parent = nullptr);
    ~EditorialCandidateDirectoryForm() override;

    const EditorialCandidate &candidate() const noexcept { return m_candidate; }
    bool beganManual() const noexcept { return m_beganManual; }
    Content content() const;
    DirectoryState *directory() const { return m_directory; }
    const std::optional<QString> &directoryError() const noexcept { return m_directoryError; }
    const std::optional<EditorialJSON::Object> &expected() const noexcept { return m_expected; }
    bool attempting() const noexcept { return m_attempting; }
    bool saved() const noexcept { return m_saved; }

    // On screen: takes the revisions once and opens the Directory (again
    // whenever the operator changes).
    void comeOnScreen();
    // "[ TRY AGAIN ]".
    void retryOpening();

    TenantContext context() const;
    static QHash<QString, QString> prefill(const EditorialIdentity &identity);
    bool canSave() const;
    DirectoryCreationAdapter adapter();

    // The adapter's hooks: throw EditorialFailure ("reference_revision",
    // "directory_save", "directory_link") when nothing was confirmed.
    QCoro::Task<QUuid> save(LegacyCreateParams params);
    QCoro::Task<void> link(QUuid contactId);

    static constexpr char kSavedText[] = "Saved in Directory.";

signals:
    void stateChanged();
    void closeRequested();

private:
    QCoro::Task<void> openDirectory(bool keyed);
    void deskChanged();
    std::optional<EditorialCandidate> liveCandidate() const;
    std::optional<EditorialJSON::Object> snapshot();

    EditorialDeskState *m_desk; // outlives the form
    EditorialCandidate m_candidate;
    bool m_beganManual = false;
    bool m_onScreen = false;
    DirectoryState *m_directory = nullptr; // a child of the form
    std::optional<QString> m_directoryError;
    std::optional<EditorialJSON::Object> m_expected;
    bool m_attempting = false;
    bool m_saved = false;
    std::optional<QUuid> m_openedFor; // the actor the keyed opening ran for
    quint64 m_openRun = 0;
    std::optional<QUuid> m_pendingId;
};

} // namespace orvo
