#pragma once

#include "samples/records/SamplesLoans.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class SamplesState;
class OrvoSelectableRowModifier;

namespace samples_area {
class PictureWell;
class StatusPill;
}

// One unit of the open loan: its picture, piece, brand, size, phase and days,
// and "SELECT" or "SELECTED". A press ticks or unticks it on the desk. Its
// text (its accessible name too) is the unit as the row reads it.
class SamplesLoanUnitRow final : public QAbstractButton
{
    Q_OBJECT

public:
    SamplesLoanUnitRow(const SamplesLoanUnit &unit, bool selectable, QWidget *parent = nullptr);
    const QUuid &unitId() const noexcept { return m_unitId; }
    void setSelected(bool selected);
    bool isSelected() const noexcept { return m_selected; }
    samples_area::PictureWell *picture() const noexcept { return m_picture; }

protected:
    bool hitButton(const QPoint &position) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QUuid m_unitId;
    bool m_selected = false;
    bool m_selectable = true;
    QLabel *m_mark = nullptr;
    samples_area::PictureWell *m_picture = nullptr;
    OrvoSelectableRowModifier *m_look = nullptr;
};

// The open loan when no movement is being prepared: the agreed loan (brief,
// units, status), its facts, the exceptions recorded on it, its units to
// select, the movements they allow and why not, and its history. Built for
// one loan; `follow` takes a newer record of it in place, and `sync` follows
// the desk, neither building it again.
class SamplesLoanDetail final : public QWidget
{
    Q_OBJECT

public:
    SamplesLoanDetail(SamplesState &state, SamplesLoan loan, QWidget *parent = nullptr);
    const SamplesLoan &loan() const noexcept { return m_loan; }
    bool closed() const { return m_loan.status == QLatin1String("closed"); }
    // The selection, what may be pressed, the choices and the pictures, as
    // the desk holds them now; `refusal` says why the console refuses
    // writes (a read-only workspace, a paused session), none while it sends.
    void sync(const std::optional<QString> &refusal);
    // Shows `loan`, a record of the same loan, making again only the parts
    // that changed; false for another loan or one opened or closed since.
    bool follow(const SamplesLoan &loan);

private:
    // `was` is what is shown now; none while the detail is being made.
    void showLoan(const SamplesLoan *was);
    SamplesLoanUnitRow *unitRow(const SamplesLoanUnit &unit);
    void rebuildChoices(const std::optional<QString> &refusal);

    QPointer<SamplesState> m_state;
    SamplesLoan m_loan;
    QLabel *m_title = nullptr;
    QLabel *m_unitCount = nullptr;
    samples_area::StatusPill *m_pill = nullptr;
    QLabel *m_collect = nullptr;
    QLabel *m_returnBy = nullptr;
    QLabel *m_delivery = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_exceptions = nullptr;
    QWidget *m_units = nullptr;
    QVBoxLayout *m_unitsLayout = nullptr;
    QList<QPointer<SamplesLoanUnitRow>> m_rows;
    QWidget *m_history = nullptr;
    QWidget *m_choices = nullptr;
    QVBoxLayout *m_choicesLayout = nullptr;
    QLabel *m_holdReason = nullptr;
    QPointer<QWidget> m_choicesBody;
    QString m_choicesKey;
};

} // namespace orvo
