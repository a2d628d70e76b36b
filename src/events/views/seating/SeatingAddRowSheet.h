#pragma once

#include "events/records/SeatingRecords.h"
#include "events/seating/SeatingRows.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orvo {

// The add-row sheet: a runway row named by section and row letters with a
// numbering direction, or a theatre row named by its number, and the seat
// count. A name a row of the same kind already has is refused with a
// message; a seat count outside 1 to 50 only disables "[ CREATE ]".
class SeatingAddRowSheet final : public QWidget
{
    Q_OBJECT

public:
    SeatingAddRowSheet(seating::AddRowForm form, QList<SeatingElement> existing,
                       std::function<void(seating::AddRowForm)> onSubmit, std::function<void()> onCancel,
                       QWidget *parent = nullptr);

    const seating::AddRowForm &form() const { return m_form; }
    void setSeatCountText(const QString &text);
    void setRowNumberText(const QString &text);
    void setSection(const QString &letter);
    void setRowLetter(const QString &letter);
    QAbstractButton *createButton() const { return m_create; }
    bool showsDuplicate() const;
    void submit();

private:
    void refresh();

    seating::AddRowForm m_form;
    QList<SeatingElement> m_existing;
    std::function<void(seating::AddRowForm)> m_onSubmit;
    std::function<void()> m_onCancel;
    QComboBox *m_section = nullptr;
    QComboBox *m_row = nullptr;
    QComboBox *m_direction = nullptr;
    QLineEdit *m_rowNumber = nullptr;
    QLineEdit *m_seats = nullptr;
    QLabel *m_duplicate = nullptr;
    QAbstractButton *m_create = nullptr;
};

} // namespace orvo
