#pragma once

#include "design/sheet/SheetHost.h"
#include "directory/records/ImportRecords.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace orvo {

class DirectoryCheckbox;
class DirectoryState;

// The sheet that creates the workspace's own record for a network member:
// it first checks whether the member already has one (and then only shows
// it), otherwise offers the form. SAVE waits for that check. A save whose
// outcome is unclear (or any failed one) is followed by the check again, and
// a later SAVE checks first whenever the last check did not answer, so a
// record is never created twice. SAVE follows the workspace's access while
// the sheet is open, and the sheet stays open while it saves.
class EnrichMemberSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    static constexpr char kSaveFailedText[] = "Failed to create tenant record";
    static constexpr char kCheckFailedText[] =
        "Existing tenant records could not be checked. SAVE checks again before creating one.";

    EnrichMemberSheet(DirectoryState &state, QString memberId, std::function<void()> dismiss, QWidget *parent = nullptr);
    ~EnrichMemberSheet() override;

    enum class Body { checking, existing, form };
    Body body() const;

    const QString &memberId() const noexcept { return m_memberId; }
    bool checkingExisting() const noexcept { return m_checkingExisting; }
    const std::optional<LegacyForMember> &existingLegacy() const noexcept { return m_existingLegacy; }
    bool checkFailed() const noexcept { return m_checkFailed; }
    bool saving() const noexcept { return m_saving; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    bool saveEnabled() const;

    // The parameters a save would send now.
    EnrichMemberParams params() const;

    QLineEdit *field(const QString &name) const;
    QPlainTextEdit *notesEditor() const { return m_notes; }
    DirectoryCheckbox *vipBox() const { return m_vip; }
    QAbstractButton *saveButton() const { return m_saveButton; }
    QAbstractButton *cancelButton() const { return m_cancel; }

    void save();
    bool refusesClose() const override { return m_saving; }

private:
    QCoro::Task<void> checkExisting();
    QCoro::Task<void> runSave();
    void sync();
    // Closes the sheet unless it refuses to (a save still out).
    void dismiss();
    void rebuildBody();
    QWidget *buildForm();

    QPointer<DirectoryState> m_state;
    QString m_memberId;
    std::function<void()> m_dismiss;
    // The typed values, kept across redraws of the body.
    QString m_organization, m_title, m_phone, m_city, m_country, m_notesText;
    bool m_isVip = false;
    bool m_saving = false;
    std::optional<QString> m_errorMessage;
    std::optional<LegacyForMember> m_existingLegacy;
    bool m_checkingExisting = true;
    bool m_checkFailed = false;
    // The member's record may exist without this sheet knowing: check before saving.
    bool m_mustCheck = false;

    Body m_shownBody = Body::checking;
    bool m_built = false;
    QVBoxLayout *m_bodyHost = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_errorLine = nullptr;
    QLabel *m_checkLine = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    DirectoryCheckbox *m_vip = nullptr;
    QAbstractButton *m_saveButton = nullptr;
    QAbstractButton *m_cancel = nullptr;
};

} // namespace orvo
