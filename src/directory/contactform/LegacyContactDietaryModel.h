#pragma once

#include "directory/LegacyContactsService.h"
#include "directory/records/LegacyContactDietary.h"
#include "platform/async/TaskSlot.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvo {

// One dietary save as the draft asks for it.
struct LegacyContactDietaryDraftSave
{
    QString mode; // "record", "none" or "clear"
    QStringList selections;
    std::optional<QString> note;
    std::optional<QString> expectedAt;

    // Whether a record read back holds this save.
    bool heldBy(const LegacyContactDietary &record) const;
};

// The dietary preferences of one legacy contact: what the server holds, whose
// preferences are in force, and the operator's draft of the contact's own.
// It never writes by itself: while editable it hands the form a commit built
// from the draft (`commitChanged`), which the form performs after it saved the
// contact. Display-only it is the one summary line of the detail pages.
//
// GUI thread. Loads are keyed on the contact and the revision; an answer for
// another contact, or one whose load was superseded, is dropped.
class LegacyContactDietaryModel final : public QObject
{
    Q_OBJECT

public:
    enum class Phase { loading, failed, ready };

    static constexpr char kLoadingText[] = "Loading dietary preferences.";
    static constexpr char kReadFailedText[] = "Dietary preferences could not be read.";
    static constexpr char kManagedText[] = "Managed in Orvo ID.";
    static constexpr char kSavedForContactCaption[] = "SAVED FOR THIS CONTACT";
    static constexpr char kContactSavedPrefix[] = "Contact saved. ";
    static constexpr char kUnavailableText[] = "Dietary preferences could not be saved. Try again.";
    static constexpr char kConflictText[] = "Saved preferences changed. Reload before replacing them.";
    static constexpr char kUnclearText[] =
        "Dietary preferences may have been saved, but the answer did not arrive. Save again to check.";
    static constexpr char kFooterText[] = "Saved with the contact. Cancel discards these dietary edits.";
    static constexpr char kNoRequirementsText[] = "No dietary requirements";
    static constexpr char kReloadConfirmTitle[] = "Reload dietary preferences?";
    static constexpr char kReloadConfirmMessage[] =
        "Your unsaved dietary edits for this contact will be replaced by the preferences saved now.";

    LegacyContactDietaryModel(LegacyContactsService service, std::optional<QUuid> contactId, bool displayOnly,
                              QObject *parent = nullptr);
    ~LegacyContactDietaryModel() override;

    // --- inputs ---
    const std::optional<QUuid> &contactId() const noexcept { return m_contactId; }
    // A new contact clears the record and the draft and withdraws the commit.
    void setContactId(std::optional<QUuid> contactId);
    // Used while contactId is absent: the contact a partly failed save created.
    void setRetryContactId(std::optional<QUuid> contactId);
    bool displayOnly() const noexcept { return m_displayOnly; }
    // The form's last dietary save failure.
    const std::optional<LegacyContactDietarySaveError> &saveError() const noexcept { return m_saveError; }
    void setSaveError(std::optional<LegacyContactDietarySaveError> error);
    // A new revision (a dietary record changed somewhere) reads the record again.
    void setRevision(qint64 revision);
    qint64 revision() const noexcept { return m_revision; }
    // "<CONTACT-UUID>" or "draft", then "-" and the revision.
    QString loadKey() const;

    // Starts the keyed load when the key changed since the last start (or
    // there was none).
    void start();
    // A load now, beside the keyed one ("[ RETRY ]").
    void retry();
    // "Reload" after a conflict: replaces the draft by the stored preferences.
    void reload();

    // --- state ---
    Phase phase() const noexcept { return m_phase; }
    const std::optional<LegacyContactDietary> &record() const noexcept { return m_record; }
    const QStringList &selections() const noexcept { return m_selections; }
    const QString &note() const noexcept { return m_note; }
    bool confirmedNone() const noexcept { return m_confirmedNone; }
    const std::optional<QString> &expectedAt() const noexcept { return m_expectedAt; }
    bool conflict() const noexcept { return m_conflict; }
    bool pendingClear() const noexcept { return m_pendingClear; }

    bool isMemberManaged() const;
    // The recorded codes' summary labels, in option order, each once.
    QStringList recordedLabels() const;
    // The summary line of the display-only section; none when nothing is shown.
    std::optional<QString> summaryText() const;
    bool showsReadFailure() const;
    bool showsEditor() const;
    // "[ CLEAR ]" is shown (editable, ready, a record) and enabled.
    bool showsClear() const;
    bool clearEnabled() const;
    // "Contact saved. " and the message of the save error, or none.
    std::optional<QString> saveErrorText() const;

    // "record", "none", "clear", or none when nothing is to be written.
    std::optional<QString> pendingMode() const;
    // The save the draft asks for now, or none.
    std::optional<LegacyContactDietaryDraftSave> pendingSave() const;
    // The commit handed to the form, or none.
    const std::optional<LegacyContactDietaryCommit> &commit() const noexcept { return m_commit; }

    // --- editing ---
    void setOption(const QString &code, bool on);
    void setConfirmedNone(bool on);
    void setNote(const QString &note);
    void clearForParent();

    // The dietary write of a commit: one save with these values; conflict
    // when the server refused it as stale, unavailable for anything else.
    static QCoro::Task<std::optional<LegacyContactDietarySaveError>> performSave(
        LegacyContactsService service, QUuid contactId, QString mode, QStringList selections,
        std::optional<QString> note, std::optional<QString> expectedAt);

signals:
    void changed();
    void commitChanged();
    // After every load that filled the draft: the form drops its dietary save error.
    void conflictCleared();

private:
    std::optional<QUuid> loadContact() const;
    QCoro::Task<void> load(CancelToken token);
    void refreshParentCommit();
    void setPhase(Phase phase);

    LegacyContactsService m_service;
    std::optional<QUuid> m_contactId;
    std::optional<QUuid> m_retryContactId;
    bool m_displayOnly = false;
    std::optional<LegacyContactDietarySaveError> m_saveError;
    qint64 m_revision = 0;
    std::optional<QString> m_startedKey;

    std::optional<LegacyContactDietary> m_record;
    Phase m_phase = Phase::loading;
    QStringList m_selections;
    QString m_note;
    bool m_confirmedNone = false;
    std::optional<QString> m_expectedAt;
    bool m_conflict = false;
    bool m_pendingClear = false;
    std::optional<LegacyContactDietaryCommit> m_commit;

    TaskSlot m_keyed; // last: its tasks touch the members above
};

// Whether a failed dietary save was refused because the stored preferences
// changed since they were read.
bool isDietaryConflict(std::exception_ptr error);

} // namespace orvo
