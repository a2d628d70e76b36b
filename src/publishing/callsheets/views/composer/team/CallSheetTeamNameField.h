#pragma once

#include "platform/async/TaskSlot.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamLook.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvo {

// A team row's name: typing unlinks the person and, after a 300 ms pause,
// searches the Directory (two characters or more, eight matches); a match
// picked links the row to that contact. "ON FILE" marks a linked row, "…"
// a search under way.
class CallSheetTeamNameField final : public QWidget
{
    Q_OBJECT
public:
    CallSheetTeamNameField(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent = nullptr);

    void sync();

    QLineEdit *edit() const { return m_edit; }
    // "ON FILE", "…" or empty.
    QString markText() const;
    // The match buttons, in order.
    QList<QPushButton *> matchButtons() const { return m_matchButtons; }
    bool searching() const noexcept { return m_searching; }
    void choose(const LegacyContact &contact);

private:
    void setName(const QString &text);
    void scheduleSearch();
    QCoro::Task<void> search(QString query, CancelToken token);
    void showMatches();

    CallSheetState &m_state;
    QUuid m_rowId;
    callsheetteam::Edited m_edited;
    QLineEdit *m_edit = nullptr;
    QLabel *m_onFile = nullptr;
    QLabel *m_busy = nullptr;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_panelColumn = nullptr;
    QList<LegacyContact> m_matches;
    QList<QPushButton *> m_matchButtons;
    bool m_searching = false;
    TaskSlot m_search;
};

} // namespace orvo
