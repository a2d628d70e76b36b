#pragma once

#include "samples/records/SamplesLoans.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QLineEdit;

namespace orvo {

class DeskButtonChrome;
class OrvoSecondaryButton;
class SamplesState;

// The review of the movement the desk holds, before it is recorded: which
// units move and which stay, the observed time, the manifest it continues,
// a hold's kind and a note, and the confirm (or, once sent and still open,
// the retry of the same movement). It writes only the draft's note and hold
// kind; built for one draft, `sync` follows the desk without building it again.
class SamplesMovementReview final : public QWidget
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

private:
    bool pending() const;

    QPointer<SamplesState> m_state;
    SamplesMovementDraft m_draft;
    SamplesLoan m_loan;
    QComboBox *m_holdKind = nullptr;
    QLineEdit *m_note = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    DeskButtonChrome *m_confirm = nullptr;
};

} // namespace orvo
