#pragma once

#include "design/sheet/SheetHost.h"
#include "samples/records/SamplesLoans.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace orvo {

class DeskButtonChrome;
class OrvoSecondaryButton;
class SamplesState;

// The review of the movement the desk holds, before it is recorded: which
// units move and which stay, the observed time, the manifest it continues,
// a hold's kind and a note, and the confirm (or, once sent and still open,
// the retry of the same movement). It writes only the draft's note and hold
// kind; built for one draft, `sync` follows the desk without building it again.
// It is a sheet's content: the shared sheet header (its kind as the title, the
// close symbol) over the review; while the movement is out or unconfirmed it
// refuses to close, saying why (the retry is the way on).
class SamplesMovementReview final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    SamplesMovementReview(SamplesState &state, SamplesMovementDraft draft, SamplesLoan loan, QWidget *parent = nullptr);

    // What the review was built for: another draft or loan builds another.
    bool shows(const SamplesMovementDraft &draft, const SamplesLoan &loan) const;
    // Pending (sent, or loan work unconfirmed): no cancel, the retry, the
    // note and kind frozen; `refusal` says why the console refuses writes.
    void sync(const std::optional<QString> &refusal);
    // The confirm's action: the draft's steps not yet finished, then the reload.
    QCoro::Task<void> confirm();
    bool refusesClose() const override;
    QString closeRefusal() const override;
    QToolButton *closeButton() const noexcept { return m_close; }

private:
    bool pending() const;

    QPointer<SamplesState> m_state;
    SamplesMovementDraft m_draft;
    SamplesLoan m_loan;
    QComboBox *m_holdKind = nullptr;
    QLineEdit *m_note = nullptr;
    QToolButton *m_close = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    DeskButtonChrome *m_confirm = nullptr;
};

} // namespace orvo
