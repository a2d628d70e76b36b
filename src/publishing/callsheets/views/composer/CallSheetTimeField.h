#pragma once

#include <QTime>
#include <QWidget>

#include <optional>

class QLabel;
class QTimeEdit;

namespace orvo {

class OrvoSecondaryButton;

// One optional time of the shoot day: "[ SET TIME ]" while none is set, else
// an hour-and-minute entry with "[ CLEAR ]". Times are wall-clock: no zone is
// applied, so a device zone change never moves them. timeChanged fires only
// for a real change of hour or minute, so owners treat every signal as an edit.
class CallSheetTimeField final : public QWidget
{
    Q_OBJECT
public:
    CallSheetTimeField(const QString &label, const QString &hint = {}, QWidget *parent = nullptr);

    std::optional<QTime> time() const { return m_time; }
    // The owner's value; announces nothing.
    void setTime(const std::optional<QTime> &time);

    OrvoSecondaryButton *setButton() const { return m_set; }
    OrvoSecondaryButton *clearButton() const { return m_clear; }
    QTimeEdit *entry() const { return m_entry; }
    QLabel *hintLabel() const { return m_hint; }

signals:
    void timeChanged(const std::optional<QTime> &time);

private:
    void write(const std::optional<QTime> &time);
    void refresh();

    std::optional<QTime> m_time;
    bool m_syncing = false;
    OrvoSecondaryButton *m_set = nullptr;
    QWidget *m_row = nullptr;
    QTimeEdit *m_entry = nullptr;
    // The end of the day, which the entry cannot show, until it is cleared.
    QLabel *m_endOfDay = nullptr;
    OrvoSecondaryButton *m_clear = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace orvo
