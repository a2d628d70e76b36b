#pragma once

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo::localbackend {

class DocumentsStandIn;
class LocalBackend;
class RestService;

// The documents of the workspace's Stories as the stand-in keeps them.
//
// install() registers orvo_tovel_prepare_story_documents (the Story's
// document context: title, issue label, rights, people and linked
// documents), orvo_tovel_save_story_document and
// orvo_tovel_get_story_document_operation. A save is one operation under the
// caller's id: the same id with the same kind and payload answers its first
// result; with another one it is refused (22023 "operation_id_reused"). An id
// a lookup did not find is abandoned and refused later (PT409
// "operation_abandoned"), so a late arrival never makes a second document. A
// save of an existing document at another revision is refused (PT409
// "stale_revision"); a save without the right, 42501. Rows are wire objects
// (snake_case keys, lower-case ids), kept across restarts.
//
// With a letters service linked (letterService), a letter or call sheet
// saved through a Story is a letter or call sheet of that service too, under
// the same id, and a Story's letters answer "pdf_ready" as that service's
// letters stand; a Story's call sheet is at that service's revision (the one
// its call-sheet list reads), which a change on the Call Sheets page moves.
class StoryDocumentsStandIn
{
public:
    explicit StoryDocumentsStandIn(QUuid tenant);

    static void install(LocalBackend &backend, const std::shared_ptr<StoryDocumentsStandIn> &documents);

    const QUuid &tenant() const noexcept { return m_tenant; }
    // Another workspace's Story documents, with no records yet.
    static std::shared_ptr<StoryDocumentsStandIn> blankFor(const StoryDocumentsStandIn &home, const QUuid &workspace);

    // Kept across restarts of the stand-in under this name.
    static constexpr char kKeptAreaName[] = "story-documents";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // The documents' side of each Story by lower-case story id: "can_lor",
    // "can_sheet", "people" and "documents" as answered, and "title" and
    // "issue_label" only while no desk is installed (with one, those come
    // from the desk's Story, and a Story made there has documents here from
    // its first save); "fingerprint" moves on with every change of its people.
    // The shoot day the origin names is answered as "day", from the Story's
    // shoots (the rest service's shoot home).
    QHash<QString, QJsonObject> stories;
    // What each applied operation answered and was asked, by lower-case id.
    QHash<QString, QJsonObject> results;
    QHash<QString, QJsonObject> asked;
    QSet<QString> abandoned;
    bool canWrite = true;
    // The documents service the Story's letters and call sheets are held by;
    // none: kept here only.
    std::shared_ptr<DocumentsStandIn> letterService;

    // Replaces a Story's people and gives its context a new fingerprint.
    void setPeople(const QString &storyId, const QJsonArray &people);

    // The Story's context: the desk's Story (when a desk is installed and
    // holds it) with what is kept here, or what is kept here alone; none
    // when there is no such Story.
    std::optional<QJsonObject> context(const QString &storyId) const;
    // A day of the Story's shoots, or none (no shoots installed, no such day).
    std::optional<QJsonObject> shootDay(const QString &storyId, const QString &dayId) const;

    // Where install() registered it; none before.
    RestService *rest() const;

private:
    // The REST service install() registered on: its story home is the desk.
    QPointer<RestService> m_rest;
    QUuid m_tenant;
};

} // namespace orvo::localbackend
