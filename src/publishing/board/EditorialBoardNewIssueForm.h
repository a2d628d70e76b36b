#pragma once

#include "editorial/EditorialJSON.h"
#include "publishing/board/EditorialBoardCloseAnswer.h"
#include "editorial/EditorialLoad.h"
#include "publishing/board/EditorialBoardRecords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialBoardState;
class EditorialDeskState;
struct EditorialIssue;

// The New Issue sheet's draft: a name and, as a template, another Issue
// whose recurring positions and chapters (all ticked at first) are copied
// into the new one by one "board_snapshot" operation. The template's board
// is read by the form itself; a later read (another choice) makes every
// earlier answer stale. Create stays off until a board has been read.
// GUI thread; changed() after every change of the draft or its read.
class EditorialBoardNewIssueForm final : public QObject
{
    Q_OBJECT

public:
    static QString failedReadText();

    explicit EditorialBoardNewIssueForm(EditorialDeskState &desk, QObject *parent = nullptr);

    const QString &name() const noexcept { return m_name; }
    void setName(QString name);
    const std::optional<QUuid> &source() const noexcept { return m_source; }
    // Choosing another source reads its board; the same one again does not.
    void setSource(std::optional<QUuid> source);
    const std::optional<EditorialBoardRecord> &sourceData() const noexcept { return m_sourceData; }
    EditorialLoad sourcePhase() const noexcept { return m_sourcePhase; }
    const QSet<QUuid> &slotIds() const noexcept { return m_slots; }
    const QSet<QUuid> &chapterIds() const noexcept { return m_chapters; }
    void setSlotTicked(const QUuid &slot, bool ticked) { setTicked(m_slots, slot, ticked); }
    void setChapterTicked(const QUuid &chapter, bool ticked) { setTicked(m_chapters, chapter, ticked); }

    bool hasDraft() const;
    bool locked() const;
    bool canCreate() const;
    QString sourceLabel() const;
    QList<EditorialIssue> offeredIssues() const;
    QList<EditorialBoardSlot> offeredPositions() const;
    QList<EditorialBoardChapter> offeredChapters() const;
    QString countLine() const;
    QString explanation() const;

    using CloseAnswer = EditorialBoardCloseAnswer;
    CloseAnswer closeRequest() const;

    // Reads the current source's board (none: the board without an Issue).
    QCoro::Task<void> loadSource();
    EditorialJSON::Object payload() const;
    // True when the server confirmed the new Issue (the sheet closes).
    QCoro::Task<bool> create();

signals:
    void changed();

private:
    void setTicked(QSet<QUuid> &ticks, const QUuid &id, bool ticked);

    QPointer<EditorialDeskState> m_desk;
    QString m_name;
    std::optional<QUuid> m_source;
    std::optional<EditorialBoardRecord> m_sourceData;
    EditorialLoad m_sourcePhase = EditorialLoad::idle;
    QSet<QUuid> m_slots;
    QSet<QUuid> m_chapters;
    qint64 m_reads = 0;
};

} // namespace orvo
