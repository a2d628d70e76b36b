/*
 * Turns one editor request into the sheet's starting values, its wording and the operation it
 * sends. The request's kind picks between chapter and slot and between saving and removing, and
 * the heading, question, action name and payload all branch on that same choice, so a new kind has
 * to be handled in each of them. The typed values sit beside the initial ones, and comparing the
 * two decides whether closing asks first. Saving passes the desk's guard and the board's write
 * check, then goes out through the board, which adds the issue and revisions.
 */
#include "publishing/board/EditorialBoardStructureForm.h"

#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"

#include <algorithm>

namespace orvo {

namespace {

// An absent id becomes an explicit JSON null, so the key stays in the payload.
EditorialJSON structureId(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

} // namespace

// The board is held weakly and tested before use, while the desk is a plain reference and has to
// outlive the form.
EditorialBoardStructureForm::EditorialBoardStructureForm(EditorialDeskState &desk, EditorialBoardState &board,
                                                         EditorialBoardEditor editor)
    : m_desk(desk), m_board(&board), m_editor(std::move(editor))
{
    setInitialValues();
}

bool EditorialBoardStructureForm::chapterKind() const
{
    // Any kind other than these two is treated as a slot by the callers.
    return m_editor.kind == QLatin1String("chapter") || m_editor.kind == QLatin1String("removeChapter");
}

bool EditorialBoardStructureForm::removal() const
{
    return m_editor.kind.startsWith(QLatin1String("remove"));
}

void EditorialBoardStructureForm::setInitialValues()
{
    m_initialTitle = m_editor.slot ? m_editor.slot->title : m_editor.chapter ? m_editor.chapter->title : QString();
    // The slot's own chapter wins; the request's chapter serves a new slot or a slot that has
    // none.
    std::optional<QUuid> preset = m_editor.slot && m_editor.slot->chapterId ? m_editor.slot->chapterId : m_editor.chapterId;
    // A chapter that is archived or gone is not offered, so it is not kept either.
    if (preset && m_board) {
        const QList<EditorialBoardChapter> shown = m_board->chapters();
        if (std::none_of(shown.begin(), shown.end(), [&preset](const EditorialBoardChapter &c) { return c.id == *preset; }))
            preset.reset();
    }
    // The baseline is taken after the check above, so dropping a hidden chapter does not count as
    // a change made by the operator.
    m_initialChapter = preset;
    m_initialRecurring = m_editor.slot && m_editor.slot->recurring;
    title = m_initialTitle;
    chapter = m_initialChapter;
    recurring = m_initialRecurring;
}

bool EditorialBoardStructureForm::hasChanges() const
{
    // Compares values, not keystrokes: typing a letter and deleting it again leaves no change.
    return title != m_initialTitle || chapter != m_initialChapter || recurring != m_initialRecurring;
}

bool EditorialBoardStructureForm::locked() const
{
    return m_desk.pending().has_value() || m_desk.writing();
}

bool EditorialBoardStructureForm::canSave() const
{
    if (!m_board || !m_board->canWrite())
        return false;
    // The trim serves this test alone; payload() sends the title as typed.
    return removal() || !title.trimmed().isEmpty();
}

QString EditorialBoardStructureForm::contextLine() const
{
    const std::optional<EditorialIssue> issue = m_desk.selectedIssueRecord();
    return issue ? QStringLiteral("Issue structure \u00b7 ") + issue->name : QStringLiteral("Issue structure");
}

QString EditorialBoardStructureForm::heading() const
{
    if (removal())
        return chapterKind() ? QStringLiteral("Remove chapter") : QStringLiteral("Remove slot");
    if (chapterKind())
        return m_editor.chapter ? QStringLiteral("Edit chapter") : QStringLiteral("Add chapter");
    return m_editor.slot ? QStringLiteral("Edit slot") : QStringLiteral("Add slot");
}

QString EditorialBoardStructureForm::removalQuestion() const
{
    const QString name = m_editor.slot ? m_editor.slot->title : m_editor.chapter ? m_editor.chapter->title : QString();
    return QStringLiteral("Remove \u201c") + name + QStringLiteral("\u201d from this issue\u2019s board?");
}

QString EditorialBoardStructureForm::removalConsequence() const
{
    if (chapterKind())
        return QStringLiteral("Its slots move out of the chapter and keep their Stories and order.");
    if (m_editor.slot && m_board) {
        // The occupant is looked up at each call, so the sentence follows the board when it is
        // re-read.
        if (const std::optional<EditorialStory> held = m_board->occupant(m_editor.slot->id))
            return QStringLiteral("\u201c") + held->title + QStringLiteral("\u201d moves to Unassigned in this issue.");
    }
    return QStringLiteral("This open position comes off the issue board.");
}

EditorialBoardStructureForm::CloseAnswer EditorialBoardStructureForm::closeRequest() const
{
    // Tested first, so an open desk change blocks closing even when there is typed text to ask
    // about.
    if (locked())
        return CloseAnswer::ignored;
    // A removal has no typed values to lose, so it closes without the question.
    if (!removal() && hasChanges())
        return CloseAnswer::askDiscard;
    return CloseAnswer::close;
}

QString EditorialBoardStructureForm::action() const
{
    if (removal())
        return chapterKind() ? QStringLiteral("board_chapter_remove") : QStringLiteral("board_slot_remove");
    return m_editor.kind == QLatin1String("chapter") ? QStringLiteral("board_chapter_save")
                                                     : QStringLiteral("board_slot_save");
}

EditorialJSON::Object EditorialBoardStructureForm::payload() const
{
    if (removal()) {
        const std::optional<QUuid> id = chapterKind() ? (m_editor.chapter ? std::optional<QUuid>(m_editor.chapter->id)
                                                                          : std::nullopt)
                                                      : (m_editor.slot ? std::optional<QUuid>(m_editor.slot->id)
                                                                       : std::nullopt);
        // A removal without its record yields an empty object, unlike a save, where a null id
        // stands for a chapter or slot being added.
        return id ? EditorialJSON::Object{{QStringLiteral("id"), structureId(id)}} : EditorialJSON::Object{};
    }
    if (m_editor.kind == QLatin1String("chapter"))
        return {{QStringLiteral("id"), structureId(m_editor.chapter ? std::optional<QUuid>(m_editor.chapter->id) : std::nullopt)},
                {QStringLiteral("title"), EditorialJSON::string(title)}};
    return {{QStringLiteral("id"), structureId(m_editor.slot ? std::optional<QUuid>(m_editor.slot->id) : std::nullopt)},
            {QStringLiteral("title"), EditorialJSON::string(title)},
            {QStringLiteral("chapter_id"), structureId(chapter)},
            {QStringLiteral("recurring"), EditorialJSON::boolean(recurring)}};
}

QCoro::Task<bool> EditorialBoardStructureForm::save()
{
    if (m_desk.refuseWhileGuarded())
        co_return false;
    if (!m_board || !m_board->canWrite())
        co_return false;
    QPointer<EditorialBoardState> board = m_board;
    // The action and payload are built before the first suspension, so typing while the change is
    // on its way does not alter what is sent. After the await no member is touched.
    QCoro::Task<bool> sending = board->sendBoardChange(action(), payload());
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

} // namespace orvo
