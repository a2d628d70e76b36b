#pragma once

#include "design/sheet/SheetHost.h"
#include "outcomes/OutcomeRecords.h"
#include "platform/async/TaskSlot.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace orvo {

class OutcomesGuestLink;
class OutcomesState;

// Corrects one evidence item: its title, note, the address of a link, and
// the guest it is linked to (kept, replaced or removed). Saving updates the
// item, reloads the event's evidence and closes; a save not made says why
// and keeps everything typed. It may not be closed while its save is out.
class OutcomesEditEvidenceSheet : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    OutcomesEditEvidenceSheet(OutcomesState &state, EvidenceItem evidence, std::function<void()> close,
                              QWidget *parent = nullptr);
    ~OutcomesEditEvidenceSheet() override;

    bool refusesClose() const override { return m_saving; }

    QLineEdit *titleField() const noexcept { return m_title; }
    QLineEdit *urlField() const noexcept { return m_url; }
    QPlainTextEdit *noteField() const noexcept { return m_note; }
    QLineEdit *guestSearch() const noexcept;
    QLabel *selectedGuest() const noexcept;
    QAbstractButton *removeGuestButton() const noexcept;
    QAbstractButton *saveButton() const noexcept { return m_save; }
    QLabel *failure() const noexcept { return m_failure; }
    // The guest choices the search shows now, in order.
    QList<QAbstractButton *> guestChoices() const;

    QSize sizeHint() const override { return {460, 480}; }

private:
    void syncSave();
    void save();

    QPointer<OutcomesState> m_state;
    EvidenceItem m_evidence;
    std::function<void()> m_close;
    bool m_saving = false;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_url = nullptr;
    QPlainTextEdit *m_note = nullptr;
    OutcomesGuestLink *m_guest = nullptr;
    QAbstractButton *m_save = nullptr;
    QLabel *m_failure = nullptr;
    TaskSlot m_saveTask;
};

} // namespace orvo
