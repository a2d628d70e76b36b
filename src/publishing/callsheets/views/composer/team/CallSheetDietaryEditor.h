#pragma once

#include "publishing/callsheets/views/composer/team/CallSheetTeamLook.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace orvo {

class LORLabeledField;

// What catering has to know of one person on the sheet: the twelve options,
// a note for this shoot or "no requirements", the contact's saved note, and
// whether the answer also fills or overwrites the contact's preferences. A
// row whose facts are still read shows the caption only; one whose read
// failed offers a retry and is never written.
class CallSheetDietaryEditor final : public QWidget
{
    Q_OBJECT
public:
    CallSheetDietaryEditor(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent = nullptr);

    // The options as (value, label), in the order shown.
    static const QList<QPair<QString, QString>> &options();

    void sync();

    QLabel *failureLabel() const { return m_failure; }
    QPushButton *retryButton() const { return m_retry; }
    QLabel *memberLabel() const { return m_member; }
    QCheckBox *optionBox(const QString &value) const { return m_options.value(value); }
    QLabel *memberNoteLabel() const { return m_memberNote; }
    QLabel *savedNoteCaption() const { return m_savedCaption; }
    QLabel *savedNoteLabel() const { return m_savedNote; }
    LORLabeledField *noteField() const { return m_note; }
    QCheckBox *noneBox() const { return m_none; }
    QPushButton *clearButton() const { return m_clear; }
    QCheckBox *replaceBox() const { return m_replace; }
    QLabel *hintLabel() const { return m_hint; }

private:
    // The writes the editor makes; each runs only on a row that is ready.
    bool writable(const CallSheetTeamRow &row) const;
    void setOption(const QString &value, bool on);
    void setNote(const QString &text);
    void setConfirmedNone(bool on);
    void clearRequirements();
    void setReplaceContact(bool on);
    void retry();
    void changedRow();

    CallSheetState &m_state;
    QUuid m_rowId;
    callsheetteam::Edited m_edited;
    QWidget *m_failureRow = nullptr;
    QLabel *m_failure = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_ready = nullptr;
    QLabel *m_member = nullptr;
    QHash<QString, QCheckBox *> m_options;
    QLabel *m_memberNote = nullptr;
    QLabel *m_savedCaption = nullptr;
    QLabel *m_savedNote = nullptr;
    LORLabeledField *m_note = nullptr;
    QCheckBox *m_none = nullptr;
    QPushButton *m_clear = nullptr;
    QCheckBox *m_replace = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace orvo
