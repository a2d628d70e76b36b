#pragma once

#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace orvo {

class RelationshipHistoryNoteForm;
class RelationshipHistoryPlates;
class RelationshipPageState;

// Runs `rebuild` on the turn after the page changed, once however often it
// changed meanwhile (typing in the composer changes it at every key).
class RelationshipHistoryRebuild final : public QObject
{
    Q_OBJECT

public:
    RelationshipHistoryRebuild(RelationshipPageState &page, QObject *owner, std::function<void()> rebuild);

private:
    std::function<void()> m_rebuild;
    bool m_pending = false;
};

// A list of history entries: the recorded ones (and those in `alwaysListed`)
// as plates, then every other entry folded into "System record changes (N)",
// open while the page shows them. The update being edited shows its form in
// place of its text; the form lives as long as that edit.
class RelationshipHistoryList final : public QWidget
{
    Q_OBJECT

public:
    RelationshipHistoryList(RelationshipPageState &page, QWidget *parent = nullptr);

    void setEntries(const QList<TovelRelationshipEvent> &entries, const QHash<QUuid, QString> &alwaysListed);

    RelationshipHistoryPlates *rows() const { return m_rows; }
    QPushButton *systemToggle() const { return m_toggle; }
    RelationshipHistoryPlates *systemRows() const { return m_system; }
    RelationshipHistoryNoteForm *noteForm() const;
    bool isEmpty() const;

private:
    void syncForm();

    QPointer<RelationshipPageState> m_page;
    RelationshipHistoryPlates *m_rows = nullptr;
    QPushButton *m_toggle = nullptr;
    RelationshipHistoryPlates *m_system = nullptr;
    QPointer<QWidget> m_form; // a RelationshipHistoryNoteForm
    std::optional<QUuid> m_formId;
};

} // namespace orvo
