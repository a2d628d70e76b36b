#pragma once

#include "publishing/records/EditorialDeskRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialDeskState;

// The Issue form's state and rules: with an Issue it renames it
// ("rename_issue"), without one it creates one ("create_issue"). The name is
// sent exactly as typed. The desk hands it selectedIssueRecord(); the form's
// widget (views/EditorialIssueFormView.h) takes one of these.
class EditorialIssueForm final : public QObject
{
    Q_OBJECT

public:
    EditorialIssueForm(EditorialDeskState &desk, std::optional<EditorialIssue> issue, QObject *parent = nullptr);

    EditorialDeskState &desk() const { return *m_desk; }
    const std::optional<EditorialIssue> &issue() const noexcept { return m_issue; }
    QString title() const;
    QString startingName() const;
    const QString &name() const noexcept { return m_name; }
    bool discardAsked() const noexcept { return m_discard; }

    // On show: the starting name is put back.
    void prepare();
    void setName(const QString &name);
    bool changed() const;
    bool savable() const;
    bool refusesDismissal() const;

    // Cancel or Escape: asks when changed and nothing pending; nothing while
    // writing; else closes.
    void requestClose();
    void keepEditing();
    // Answers whether the server applied the change (the form then closes).
    QCoro::Task<bool> save();

signals:
    void stateChanged();
    void closeRequested();

private:
    EditorialDeskState *m_desk; // outlives the form
    std::optional<EditorialIssue> m_issue;
    QString m_name;
    bool m_discard = false;
};

} // namespace orvo
