/*
 * Decodes an issue board from a server answer or a saved copy through one shared check, and holds
 * the latest one in memory. HeldEditorialBoard changes only when it is reset, cleared or given a
 * snapshot; its refresh finishes at once and leaves phase and data alone.
 */
#include "publishing/desk/EditorialBoardHook.h"

#include "editorial/EditorialReader.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace {

EditorialBoardSnapshot boardFromObject(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        throw JsonError(path, QStringLiteral("the board is not an object"));
    EditorialBoardSnapshot board;
    // Converted before the lookups below, so "issue_id" from the server and "issueId" from a saved
    // copy are both found under the same key.
    board.json = editorialCamelKeys(value.toObject());
    const QJsonValue issue = board.json.value(QStringLiteral("issueId"));
    if (issue.isString()) {
        board.issueId = parseUuidText(issue.toString());
        if (!board.issueId)
            throw JsonError(QStringLiteral("issueId"), QStringLiteral("not a UUID"));
    } else if (!issue.isNull() && !issue.isUndefined()) {
        throw JsonError(QStringLiteral("issueId"), QStringLiteral("not a UUID"));
    }
    const QJsonValue undo = board.json.value(QStringLiteral("undo"));
    // Any value other than null counts as an undo, even false or an empty object.
    board.hasUndo = !undo.isNull() && !undo.isUndefined();
    return board;
}

} // namespace

EditorialBoardSnapshot EditorialBoardSnapshot::decode(QByteArrayView body)
{
    return boardFromObject(EditorialReader::parseBody(body), QString());
}

EditorialBoardSnapshot EditorialBoardSnapshot::fromSavedCopy(const QJsonObject &object)
{
    return boardFromObject(object, QStringLiteral("board"));
}

EditorialBoardHook::~EditorialBoardHook() = default;

QCoro::Task<void> HeldEditorialBoard::refresh()
{
    co_return;
}

void HeldEditorialBoard::reset()
{
    m_phase = EditorialLoad::idle;
    m_data.reset();
}

void HeldEditorialBoard::clearForIssueChange()
{
    m_phase = EditorialLoad::idle;
    m_data.reset();
}

void HeldEditorialBoard::applyCachedSnapshot(const EditorialBoardSnapshot &board)
{
    // Equal data is not assigned again, but the phase becomes loaded either way.
    if (m_data != board)
        m_data = board;
    m_phase = EditorialLoad::loaded;
}

} // namespace orvo
