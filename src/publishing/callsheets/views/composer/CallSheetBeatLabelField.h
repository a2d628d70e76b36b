#pragma once

#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRules.h"

#include <QList>
#include <QWidget>

class QLineEdit;

namespace orvo {

class TovelSearchSuggestions;

// The label of a schedule line. While it has the focus it offers the beat
// teams and the named team members the label holds; choosing one names the
// line's target (the owner applies it). The rows take no focus, so a click
// on one never closes the list before it counts.
class CallSheetBeatLabelField final : public QWidget
{
    Q_OBJECT
public:
    explicit CallSheetBeatLabelField(QWidget *parent = nullptr);

    // The owner's values; announce nothing.
    void setLabel(const QString &label);
    void setTeam(const QList<CallSheetTeamRow> &team);

    QLineEdit *lineEdit() const { return m_edit; }
    TovelSearchSuggestions *suggestions() const { return m_suggestions; }
    // The suggestions for the label as it reads now.
    const QList<CallSheetBeatSuggestion> &offered() const { return m_offered; }
    // Chooses an offered suggestion, as a click on its row does.
    void choose(const QString &id);

signals:
    void labelEdited(const QString &label);
    void suggestionChosen(const orvo::CallSheetBeatSuggestion &suggestion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void offer();

    QLineEdit *m_edit = nullptr;
    TovelSearchSuggestions *m_suggestions = nullptr;
    QList<CallSheetTeamRow> m_team;
    QList<CallSheetBeatSuggestion> m_offered;
};

} // namespace orvo
