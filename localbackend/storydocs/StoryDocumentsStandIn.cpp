/*
 * Answers three remote procedures about a Story's documents: prepare reads its context, save
 * creates or updates one document, and lookup tells whether a save was applied. All three work on
 * one shared StoryDocumentsStandIn, whose stories, results, asked and abandoned tables are keyed
 * by lower-case ids. Context is merged from the desk's Story, reached through the REST service,
 * and the record kept here. When a letters service is linked, a save goes through it before
 * anything is recorded, and prepare refreshes the links from its rows. install() has to run before
 * the desk, the shoots or the designation can be reached.
 */
#include "localbackend/storydocs/StoryDocumentsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

QJsonObject storyDocsOrigin(const RpcCall &call)
{
    return call.params.value(QStringLiteral("p_origin")).toObject();
}

// Lower-cased because the stories table is keyed that way. A missing origin or story_id gives an
// empty string, which then goes through the same context lookup as any other id.
QString storyDocsStoryOf(const RpcCall &call)
{
    return storyDocsOrigin(call).value(QStringLiteral("story_id")).toString().toLower();
}

// A Story's letters as the letters service holds them: their PDF is ready
// once rendered for the letter as it stands. Its call sheets are at that
// service's revision and status (a change on the Call Sheets page moves them).
QJsonArray storyDocsWithLetterPdfs(const DocumentsStandIn &letters, const QJsonObject &story)
{
    // Works on a copy of the array, so the refreshed values go into the answer only and the kept
    // Story is unchanged. A link without a matching row in the service is answered as it was kept.
    QJsonArray documents = story.value(QStringLiteral("documents")).toArray();
    for (qsizetype i = 0; i < documents.size(); ++i) {
        QJsonObject link = documents.at(i).toObject();
        if (link.value(QStringLiteral("kind")).toString() != QLatin1String("lor")) {
            for (const QJsonObject &sheet : letters.callSheets) {
                if (!sameId(rowText(sheet, "id"), link.value(QStringLiteral("document_id")).toString()))
                    continue;
                // A key the sheet lacks reads as undefined, and inserting undefined into a
                // QJsonObject removes the key, so the link does not go on showing an old value.
                for (const char *key : {"revision", "status", "updated_at"})
                    link.insert(QLatin1String(key), sheet.value(QLatin1String(key)));
                documents.replace(i, link);
            }
            continue;
        }
        for (const QJsonObject &letter : letters.letters) {
            if (!sameId(rowText(letter, "id"), link.value(QStringLiteral("document_id")).toString()))
                continue;
            // Ready needs both a path and a letter that is not stale. A row without
            // document_is_stale counts as up to date.
            link.insert(QStringLiteral("pdf_ready"),
                        !rowText(letter, "pdf_path").isEmpty() && !letter.value(QStringLiteral("document_is_stale")).toBool());
            documents.replace(i, link);
        }
    }
    return documents;
}

RpcResult storyDocsPrepare(StoryDocumentsStandIn &s, const RpcCall &call)
{
    const QString story = storyDocsStoryOf(call);
    const std::optional<QJsonObject> found = s.context(story);
    if (!found)
        return notFound(QStringLiteral("story"));
    QJsonObject answer = *found;
    // The shoot day the origin names, among the days of the Story's shoots.
    const QString dayId = storyDocsOrigin(call).value(QStringLiteral("day_id")).toString();
    // An origin without a day, or with one the Story's shoots do not have, is no error: the answer
    // just has no "day" key.
    if (const std::optional<QJsonObject> day = s.shootDay(story, dayId))
        answer.insert(QStringLiteral("day"), *day);
    if (s.letterService && answer.contains(QStringLiteral("documents")))
        answer.insert(QStringLiteral("documents"), storyDocsWithLetterPdfs(*s.letterService, answer));
    answer.insert(QStringLiteral("story_id"), story);
    answer.insert(QStringLiteral("tenant_id"), lowerUuid(s.tenant()));
    // The same starting value that setPeople assumes, so a caller that was given "ctx-1" sees a
    // different fingerprint after the first change of people.
    if (!answer.contains(QStringLiteral("fingerprint")))
        answer.insert(QStringLiteral("fingerprint"), QStringLiteral("ctx-1"));
    if (!answer.contains(QStringLiteral("people")))
        answer.insert(QStringLiteral("people"), QJsonArray());
    return RpcResult::value(answer);
}

QString storyDocsTitle(const QString &kind, const QJsonObject &payload)
{
    const QJsonObject fields = payload.value(QStringLiteral("fields")).toObject();
    const QString key = kind == QLatin1String("lor") ? QStringLiteral("p_project_title")
                                                     : QStringLiteral("p_production_title");
    const QString title = fields.value(key).toString();
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

// Checks come in a fixed order: a repeated operation, an abandoned one, the Story, the right, the
// document and its revision, then the letters service. A refusal returns before results and asked
// are written, so the same operation id can be tried again. The document list and the result are
// stored only at the end.
RpcResult storyDocsSave(StoryDocumentsStandIn &s, const RpcCall &call)
{
    const QString operation = param(call, "p_operation_id").toLower();
    const QString kind = param(call, "p_kind");
    const QJsonObject payload = call.params.value(QStringLiteral("p_payload")).toObject();
    // The origin is part of the comparison, so reusing an operation id from another Story or day
    // is refused even when kind and payload are the same.
    const QJsonObject request{{QStringLiteral("kind"), kind}, {QStringLiteral("payload"), payload},
                              {QStringLiteral("origin"), storyDocsOrigin(call)}};
    // Has to come before the other checks: a repeat of an applied save gets its first answer even
    // if the right or the revision has changed since, and makes no second document.
    if (s.results.contains(operation)) {
        if (s.asked.value(operation) != request)
            return invalid(QStringLiteral("operation_id_reused"));
        return RpcResult::value(s.results.value(operation));
    }
    if (s.abandoned.contains(operation))
        return conflict(QStringLiteral("PT409"), QStringLiteral("operation_abandoned"));
    const QString story = storyDocsStoryOf(call);
    const std::optional<QJsonObject> context = s.context(story);
    if (!context)
        return notFound(QStringLiteral("story"));
    // A Story known only to the desk gets its record here on its first save, starting from the
    // merged context. The iterator is used further down to read the rights and to store the
    // documents.
    auto found = s.stories.find(story);
    if (found == s.stories.end())
        found = s.stories.insert(story, *context);
    const bool letter = kind == QLatin1String("lor");
    if (!s.canWrite || !found->value(letter ? QStringLiteral("can_lor") : QStringLiteral("can_sheet")).toBool())
        return refused(QStringLiteral("story documents"));
    QJsonArray documents = found->value(QStringLiteral("documents")).toArray();
    const QString documentId = payload.value(QStringLiteral("document_id")).toString().toLower();
    QJsonObject link;
    qsizetype at = -1;
    if (!documentId.isEmpty()) {
        for (qsizetype i = 0; i < documents.size(); ++i) {
            if (sameId(documents.at(i).toObject().value(QStringLiteral("document_id")).toString(), documentId))
                at = i;
        }
        if (at < 0)
            return notFound(QStringLiteral("document"));
        link = documents.at(at).toObject();
        // A sheet the documents service holds is at its revision there: a
        // change made on the Call Sheets page moves it too.
        const QJsonObject *held = !letter && s.letterService ? rowWithId(s.letterService->callSheets, documentId) : nullptr;
        // With the sheet at revision 4, a payload naming 3 is stale, while one naming 4, or none
        // at all, goes through and the link moves to 5.
        const qint64 current = held ? held->value(QStringLiteral("revision")).toInteger()
                                    : link.value(QStringLiteral("revision")).toInteger();
        const QJsonValue revision = payload.value(QStringLiteral("document_revision"));
        if (!revision.isNull() && !revision.isUndefined() && revision.toInteger() != current)
            return staleRevision();
        link.insert(QStringLiteral("revision"), current + 1);
    } else {
        const QJsonObject origin = storyDocsOrigin(call);
        // The link and the document it points to get separate ids; the answer and later saves use
        // document_id. The day and shoot are taken from the origin only here, so a later save from
        // another day does not move the document.
        link = {{QStringLiteral("id"), newId()},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("document_id"), newId()},
                {QStringLiteral("status"), letter ? QStringLiteral("active") : QStringLiteral("draft")},
                {QStringLiteral("revision"), 1}};
        if (letter)
            link.insert(QStringLiteral("pdf_ready"), false);
        for (const char *key : {"day_id", "shoot_id"}) {
            const QString value = origin.value(QLatin1String(key)).toString();
            if (!value.isEmpty())
                link.insert(QLatin1String(key), value.toLower());
        }
    }
    // The letters service goes first because it can refuse; returning its error here leaves the
    // Story's document list as it was.
    if (s.letterService) {
        const QString held = link.value(QStringLiteral("document_id")).toString();
        const RpcResult holding =
            letter ? s.letterService->holdStoryLetter(held, payload) : s.letterService->holdStorySheet(held, payload);
        if (holding.error())
            return holding;
        // Looked up again after holdStorySheet, because the service's own revision counts for a
        // sheet and replaces the one worked out above. A letter keeps the revision from above.
        if (const QJsonObject *sheet = letter ? nullptr : rowWithId(s.letterService->callSheets, held))
            link.insert(QStringLiteral("revision"), sheet->value(QStringLiteral("revision")));
    }
    link.insert(QStringLiteral("title"), storyDocsTitle(kind, payload));
    link.insert(QStringLiteral("updated_at"), now());
    const QString dayId = link.value(QStringLiteral("day_id")).toString();
    if (!letter && !dayId.isEmpty() && s.rest() && s.rest()->shootDesignation()) {
        // The sheet is its day's: the Story's next call sheet for it
        // continues this draft.
        const QJsonObject fields = payload.value(QStringLiteral("fields")).toObject();
        // The status comes from the service's row where there is one, since it can have moved on
        // from "draft" there; without a row the day is told "draft".
        const QJsonObject *held = s.letterService
            ? rowWithId(s.letterService->callSheets, link.value(QStringLiteral("document_id")).toString())
            : nullptr;
        s.rest()->shootDesignation()(s.tenant(), story, dayId,
                                     {{QStringLiteral("id"), link.value(QStringLiteral("document_id"))},
                                      {QStringLiteral("revision"), link.value(QStringLiteral("revision"))},
                                      {QStringLiteral("title"), link.value(QStringLiteral("title"))},
                                      {QStringLiteral("status"), held ? held->value(QStringLiteral("status"))
                                                                      : QJsonValue(QStringLiteral("draft"))},
                                      {QStringLiteral("production_date"), fields.value(QStringLiteral("p_production_date"))},
                                      {QStringLiteral("timezone"), fields.value(QStringLiteral("p_timezone"))}});
    }
    // An existing document keeps its place in the list; a new one goes to the end.
    if (at >= 0)
        documents.replace(at, link);
    else
        documents.append(link);
    found->insert(QStringLiteral("documents"), documents);
    const QJsonObject result{{QStringLiteral("document_id"), link.value(QStringLiteral("document_id"))},
                             {QStringLiteral("kind"), kind},
                             {QStringLiteral("designated"), !letter && link.contains(QStringLiteral("day_id"))}};
    // The result and its request are recorded together: a result without its request would make
    // each repeat look like a reused id.
    s.results.insert(operation, result);
    s.asked.insert(operation, request);
    return RpcResult::value(result);
}

// This lookup also writes: an id without a result goes into abandoned, and storyDocsSave then
// refuses it. Only ids without a result are added and a refused save stores none, so these
// procedures do not put one id in both tables.
RpcResult storyDocsLookup(StoryDocumentsStandIn &s, const RpcCall &call)
{
    const QString operation = param(call, "p_operation_id").toLower();
    const auto kept = s.results.constFind(operation);
    if (kept != s.results.constEnd())
        return RpcResult::value(QJsonObject{{QStringLiteral("found"), true}, {QStringLiteral("result"), *kept}});
    // From now on a late arrival of this id is refused: the operator goes on
    // under a new one.
    s.abandoned.insert(operation);
    return RpcResult::value(QJsonObject{{QStringLiteral("found"), false}, {QStringLiteral("result"), QJsonValue()}});
}

} // namespace

StoryDocumentsStandIn::StoryDocumentsStandIn(QUuid tenant) : m_tenant(tenant) {}

// Only the REST service is carried over. The new object has no letterService and the default
// canWrite, so a caller that needs either has to set it.
std::shared_ptr<StoryDocumentsStandIn> StoryDocumentsStandIn::blankFor(const StoryDocumentsStandIn &home,
                                                                       const QUuid &workspace)
{
    auto blank = std::make_shared<StoryDocumentsStandIn>(workspace);
    blank->m_rest = home.m_rest;
    return blank;
}

// Without a story home, or when the desk does not know the Story, the kept record alone decides.
// Otherwise the desk's title and issue label overwrite the kept ones on a copy, so a renamed Story
// is answered under its new title without a write to stories.
std::optional<QJsonObject> StoryDocumentsStandIn::context(const QString &storyId) const
{
    const auto kept = stories.constFind(storyId.toLower());
    if (!m_rest || !m_rest->storyHome())
        return kept == stories.constEnd() ? std::nullopt : std::optional<QJsonObject>(*kept);
    const std::optional<QJsonObject> story = m_rest->storyHome()(m_tenant, storyId);
    // A Story the desk does not hold is answered only as set up here (a
    // test's own Story beside the demo's desk).
    if (!story)
        return kept == stories.constEnd() ? std::nullopt : std::optional<QJsonObject>(*kept);
    // A Story new to its documents may have both kinds and has none yet.
    QJsonObject context = kept != stories.constEnd()
        ? *kept
        : QJsonObject{{QStringLiteral("can_lor"), true},
                      {QStringLiteral("can_sheet"), true},
                      {QStringLiteral("people"), QJsonArray()},
                      {QStringLiteral("documents"), QJsonArray()}};
    context.insert(QStringLiteral("title"), story->value(QStringLiteral("title")));
    context.insert(QStringLiteral("issue_label"), story->value(QStringLiteral("issue_label")));
    return context;
}

RestService *StoryDocumentsStandIn::rest() const
{
    return m_rest;
}

// Answers the first day whose id matches, searching each shoot in turn.
std::optional<QJsonObject> StoryDocumentsStandIn::shootDay(const QString &storyId, const QString &dayId) const
{
    if (dayId.isEmpty() || !m_rest || !m_rest->shootHome())
        return std::nullopt;
    const std::optional<QJsonArray> shoots = m_rest->shootHome()(m_tenant, storyId);
    for (const QJsonValue &shoot : shoots.value_or(QJsonArray()))
        for (const QJsonValue &day : shoot.toObject().value(QStringLiteral("days")).toArray())
            if (sameId(day.toObject().value(QStringLiteral("id")).toString(), dayId))
                return day.toObject();
    return std::nullopt;
}

// Creates the Story's record if there is none. The fingerprint grows by one "+" on each call, from
// "ctx-1" to "ctx-1+" and then "ctx-1++", even when the people are the same as before.
void StoryDocumentsStandIn::setPeople(const QString &storyId, const QJsonArray &people)
{
    QJsonObject &story = stories[storyId.toLower()];
    story.insert(QStringLiteral("people"), people);
    const QString previous = story.value(QStringLiteral("fingerprint")).toString(QStringLiteral("ctx-1"));
    story.insert(QStringLiteral("fingerprint"), previous + QStringLiteral("+"));
}

// canWrite and letterService are not part of the state; a restore leaves them as they are. The
// abandoned ids come from a QSet, so their order may differ from one save to the next.
QJsonObject StoryDocumentsStandIn::saveState() const
{
    QJsonArray abandonedIds;
    for (const QString &id : abandoned)
        abandonedIds.append(id);
    return {{QStringLiteral("stories"), kept(stories)},
            {QStringLiteral("results"), kept(results)},
            {QStringLiteral("asked"), kept(asked)},
            {QStringLiteral("abandoned"), abandonedIds}};
}

void StoryDocumentsStandIn::restoreState(const QJsonObject &state)
{
    takeBack(state.value(QStringLiteral("stories")), stories);
    takeBack(state.value(QStringLiteral("results")), results);
    takeBack(state.value(QStringLiteral("asked")), asked);
    // Cleared first, so that ids abandoned since the save do not outlast the restore and block
    // their operations.
    abandoned.clear();
    for (const QJsonValue &id : state.value(QStringLiteral("abandoned")).toArray())
        abandoned.insert(id.toString());
}

void StoryDocumentsStandIn::install(LocalBackend &backend, const std::shared_ptr<StoryDocumentsStandIn> &documents)
{
    // Without a REST service nothing is registered and m_rest stays as it was.
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    keepArea(*rest, documents, QString::fromLatin1(kKeptAreaName));
    // The procedures reach the desk, the shoots and the designation through this pointer. As a
    // QPointer it turns null when the service is destroyed, which context and shootDay check for.
    documents->m_rest = rest;
    setProcedure(*rest, documents, QStringLiteral("orvo_tovel_prepare_story_documents"), {QStringLiteral("p_origin")},
                 {}, storyDocsPrepare);
    setProcedure(*rest, documents, QStringLiteral("orvo_tovel_save_story_document"),
                 {QStringLiteral("p_operation_id"), QStringLiteral("p_origin"), QStringLiteral("p_kind"),
                  QStringLiteral("p_payload")},
                 {}, storyDocsSave);
    setProcedure(*rest, documents, QStringLiteral("orvo_tovel_get_story_document_operation"),
                 {QStringLiteral("p_operation_id"), QStringLiteral("p_origin")}, {}, storyDocsLookup);
}

} // namespace orvo::localbackend
