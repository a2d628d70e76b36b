/*
 * Holds the draft of a new Issue, reads the board of the chosen template and sends the draft
 * through the desk as one write. Choosing a source drops the old board and ticks and starts a
 * read; a good answer ticks what the template offers, and creating stays off until then. A read
 * counter together with the chosen source tells a current answer from a stale one. The desk is
 * held weakly, so it is tested before use.
 */
#include "publishing/board/EditorialBoardNewIssueForm.h"

#include "editorial/EditorialIssue.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"

#include <algorithm>

namespace orvo {

namespace {

// A QSet has no fixed order; sorting the texts makes the same ticks give the same array.
EditorialJSON newIssueIds(const QSet<QUuid> &ids)
{
    QStringList texts;
    for (const QUuid &id : ids)
        texts.append(lowerUuidText(id));
    texts.sort();
    EditorialJSON::Array array;
    for (const QString &text : texts)
        array.append(EditorialJSON::string(text));
    return EditorialJSON::array(array);
}

template <typename T>
QList<T> newIssueByPosition(QList<T> items)
{
    // Entries with equal positions keep the order the board lists them in.
    std::stable_sort(items.begin(), items.end(), [](const T &a, const T &b) { return a.position < b.position; });
    return items;
}

} // namespace

QString EditorialBoardNewIssueForm::failedReadText()
{
    return QStringLiteral("The structure could not be opened. Choose the source again.");
}

EditorialBoardNewIssueForm::EditorialBoardNewIssueForm(EditorialDeskState &desk, QObject *parent)
    : QObject(parent), m_desk(&desk)
{
}

void EditorialBoardNewIssueForm::setName(QString name)
{
    if (name == m_name)
        return;
    m_name = std::move(name);
    emit changed();
}

void EditorialBoardNewIssueForm::setSource(std::optional<QUuid> source)
{
    // A new form already has no source, so setting none here reads nothing. loadSource() has to be
    // called once before an Issue can be created without a template.
    if (source == m_source)
        return;
    m_source = source;
    emit changed();
    // The task runs at once up to its first wait, so the old board and ticks are gone when this
    // call returns.
    QCoro::connect(loadSource(), this, [] {});
}

void EditorialBoardNewIssueForm::setTicked(QSet<QUuid> &ticks, const QUuid &id, bool ticked)
{
    if (ticked)
        ticks.insert(id);
    else
        ticks.remove(id);
    emit changed();
}

// Ticks alone are no draft. The name counts untrimmed here: a single space makes a draft, though
// canCreate() refuses it.
bool EditorialBoardNewIssueForm::hasDraft() const
{
    return !m_name.isEmpty() || m_source.has_value();
}

bool EditorialBoardNewIssueForm::locked() const
{
    return m_desk && (m_desk->pending().has_value() || m_desk->writing());
}

bool EditorialBoardNewIssueForm::canCreate() const
{
    // Nothing is created on a structure that was not read.
    return m_desk && m_desk->canWrite() && !m_name.trimmed().isEmpty() && m_sourcePhase == EditorialLoad::loaded
           && m_sourceData.has_value();
}

QString EditorialBoardNewIssueForm::sourceLabel() const
{
    if (m_source && m_desk && m_desk->workspace()) {
        for (const EditorialIssue &issue : m_desk->workspace()->issues)
            if (issue.id == *m_source)
                return issue.name;
    }
    return QStringLiteral("Start without a template");
}

QList<EditorialIssue> EditorialBoardNewIssueForm::offeredIssues() const
{
    QList<EditorialIssue> offered;
    if (m_desk && m_desk->workspace()) {
        // sourceLabel() searches the archived Issues too, so a chosen source that is archived
        // later keeps its name.
        for (const EditorialIssue &issue : m_desk->workspace()->issues)
            if (!issue.archived)
                offered.append(issue);
    }
    return offered;
}

// loadSource() ticks exactly this list, so a one-off or archived position never starts out ticked.
QList<EditorialBoardSlot> EditorialBoardNewIssueForm::offeredPositions() const
{
    QList<EditorialBoardSlot> offered;
    if (m_sourceData) {
        for (const EditorialBoardSlot &slot : m_sourceData->slotList)
            if (slot.recurring && !slot.archived)
                offered.append(slot);
    }
    return newIssueByPosition(offered);
}

QList<EditorialBoardChapter> EditorialBoardNewIssueForm::offeredChapters() const
{
    QList<EditorialBoardChapter> offered;
    if (m_sourceData) {
        for (const EditorialBoardChapter &chapter : m_sourceData->chapters)
            if (!chapter.archived)
                offered.append(chapter);
    }
    return newIssueByPosition(offered);
}

// Counts the ticks, not the offers: 3 of 5 positions and 2 chapters ticked give "3 empty positions
// · 2 chapters".
QString EditorialBoardNewIssueForm::countLine() const
{
    return QString::number(m_slots.size()) + QStringLiteral(" empty positions \u00b7 ") + QString::number(m_chapters.size())
           + QStringLiteral(" chapters");
}

QString EditorialBoardNewIssueForm::explanation() const
{
    return m_slots.isEmpty() ? QStringLiteral("Start with an empty Issue. Add Stories and positions when you are ready.")
                             : QStringLiteral("Selected positions keep their titles and order. Every position starts "
                                              "empty; no Stories or people are copied.");
}

EditorialBoardNewIssueForm::CloseAnswer EditorialBoardNewIssueForm::closeRequest() const
{
    if (locked())
        return CloseAnswer::ignored;
    return hasDraft() ? CloseAnswer::askDiscard : CloseAnswer::close;
}

QCoro::Task<void> EditorialBoardNewIssueForm::loadSource()
{
    // The form may be destroyed during the wait; this pointer is then null, and no member may be
    // touched.
    QPointer<EditorialBoardNewIssueForm> self(this);
    m_sourceData.reset();
    m_slots.clear();
    m_chapters.clear();
    const std::optional<QUuid> asked = m_source;
    // The source alone cannot tell reads apart. Choosing A, B and A again makes tickets 1, 2 and
    // 3; the first answer matches the source A but not ticket 3, and is dropped.
    const qint64 ticket = ++m_reads;
    m_sourcePhase = EditorialLoad::loading;
    emit changed();
    if (!m_desk)
        co_return;
    // The shared pointer keeps the client alive through the wait even if the desk goes away.
    std::shared_ptr<EditorialClient> client = m_desk->client();
    const EditorialJSON::Object params{
        {QStringLiteral("p_issue_id"), asked ? EditorialJSON::string(lowerUuidText(*asked)) : EditorialJSON::null()}};
    std::optional<EditorialBoardRecord> board;
    // A failed request and an answer that does not decode both leave the board empty, which
    // becomes the failed phase below.
    try {
        QCoro::Task<QByteArray> reading = client->rpcData(QString::fromLatin1(EditorialDeskState::kBoardProcedure), params);
        const QByteArray body = co_await std::move(reading);
        board = EditorialBoardRecord::decode(body);
    } catch (...) {
    }
    // Only the latest choice's answer counts.
    if (!self || m_reads != ticket || m_source != asked)
        co_return;
    if (!board) {
        m_sourcePhase = EditorialLoad::failed;
        emit changed();
        co_return;
    }
    m_sourceData = std::move(board);
    m_sourcePhase = EditorialLoad::loaded;
    // Without a template nothing is ticked, whatever the board holds.
    if (asked) {
        for (const EditorialBoardSlot &slot : offeredPositions())
            m_slots.insert(slot.id);
        for (const EditorialBoardChapter &chapter : offeredChapters())
            m_chapters.insert(chapter.id);
    }
    emit changed();
}

EditorialJSON::Object EditorialBoardNewIssueForm::payload() const
{
    // The name goes out as typed, not trimmed. The revision is -1 only while no board is read, and
    // create() returns before asking for a payload then.
    return {{QStringLiteral("issue_id"), m_source ? EditorialJSON::string(lowerUuidText(*m_source)) : EditorialJSON::null()},
            {QStringLiteral("name"), EditorialJSON::string(m_name)},
            {QStringLiteral("slot_ids"), newIssueIds(m_slots)},
            {QStringLiteral("chapter_ids"), newIssueIds(m_chapters)},
            {QStringLiteral("revisions"),
             EditorialBoardState::boardRevisionsPayload(m_source, m_sourceData ? m_sourceData->revision : -1)}};
}

QCoro::Task<bool> EditorialBoardNewIssueForm::create()
{
    if (m_desk && m_desk->refuseWhileGuarded())
        co_return false;
    if (!m_sourceData || !canCreate() || !m_desk)
        co_return false;
    QPointer<EditorialDeskState> desk = m_desk;
    // The payload is built before the wait, so edits made while the write runs do not change what
    // was sent.
    QCoro::Task<bool> sending = desk->mutate(QStringLiteral("board_snapshot"), payload());
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

} // namespace orvo
