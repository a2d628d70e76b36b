#pragma once

// The records with which a Story's documents are prepared, protected, saved
// and settled: the Story's document context, the answers of the save and of
// its lookup, the operator's protected input and the shoot days offered for a
// new call sheet. Backend answers are read with the editorial key rule
// (snake_case keys become the camelCase field names); the protected form
// keeps the field names.

#include "editorial/EditorialMutation.h"
#include "platform/json/WireField.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/records/SharedShootRecords.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class EditorialReader;

// A person of the Story who may be named on a document.
struct StoryDocumentPerson
{
    QUuid candidateId;
    QString roleKey;
    QString name;
    std::optional<QUuid> contactId;
    std::optional<QUuid> memberId;
    std::optional<QString> email;
    bool available = false;
    std::optional<QString> phone;

    static StoryDocumentPerson read(const EditorialReader &reader);
    QJsonObject toJson() const;
    bool operator==(const StoryDocumentPerson &) const = default;

    template <typename R = StoryDocumentPerson>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"candidateId", &R::candidateId), field(u"roleKey", &R::roleKey),
                          field(u"name", &R::name),               field(u"contactId", &R::contactId),
                          field(u"memberId", &R::memberId),       field(u"email", &R::email),
                          field(u"available", &R::available),     field(u"phone", &R::phone)};
    }
};

// A document already linked to the Story.
struct StoryDocumentLink
{
    QUuid id;
    QString kind; // "lor"; anything else is a call sheet
    QUuid documentId;
    std::optional<QUuid> dayId;
    std::optional<QUuid> shootId;
    std::optional<QString> title;
    QString status;
    std::optional<qint64> revision;
    std::optional<QString> updatedAt;
    std::optional<bool> pdfReady;

    bool isLetter() const { return kind == QLatin1String("lor"); }

    static StoryDocumentLink read(const EditorialReader &reader);
    QJsonObject toJson() const;
    bool operator==(const StoryDocumentLink &) const = default;

    template <typename R = StoryDocumentLink>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),           field(u"kind", &R::kind),
                          field(u"documentId", &R::documentId), field(u"dayId", &R::dayId),
                          field(u"shootId", &R::shootId), field(u"title", &R::title),
                          field(u"status", &R::status),   field(u"revision", &R::revision),
                          field(u"updatedAt", &R::updatedAt), field(u"pdfReady", &R::pdfReady)};
    }
};

// The document context of one Story (orvo_tovel_prepare_story_documents).
struct StoryDocumentSource
{
    QUuid storyId;
    QUuid tenantId;
    QString fingerprint;
    QString title;
    std::optional<QString> issueLabel;
    bool canLor = false;
    bool canSheet = false;
    QList<StoryDocumentPerson> people;
    std::optional<SharedShootDay> day;
    std::optional<QList<StoryDocumentLink>> documents;

    static StoryDocumentSource read(const EditorialReader &reader);
    static StoryDocumentSource decode(QByteArrayView body);
    QJsonObject toJson() const;
    bool operator==(const StoryDocumentSource &) const = default;

    template <typename R = StoryDocumentSource>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"storyId", &R::storyId),     field(u"tenantId", &R::tenantId),
                          field(u"fingerprint", &R::fingerprint), field(u"title", &R::title),
                          field(u"issueLabel", &R::issueLabel), field(u"canLor", &R::canLor),
                          field(u"canSheet", &R::canSheet),   field(u"people", &R::people),
                          field(u"day", &R::day),             field(u"documents", &R::documents)};
    }
};

// The outcome of an applied save (orvo_tovel_save_story_document).
struct StoryDocumentResult
{
    QUuid documentId;
    QString kind;
    bool designated = false;

    static StoryDocumentResult read(const EditorialReader &reader);
    static StoryDocumentResult decode(QByteArrayView body);
    QJsonObject toJson() const;
    bool operator==(const StoryDocumentResult &) const = default;

    template <typename R = StoryDocumentResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"documentId", &R::documentId), field(u"kind", &R::kind),
                          field(u"designated", &R::designated)};
    }
};

// Whether an operation was applied (orvo_tovel_get_story_document_operation).
struct StoryDocumentLookup
{
    bool found = false;
    std::optional<StoryDocumentResult> result;

    static StoryDocumentLookup read(const EditorialReader &reader);
    static StoryDocumentLookup decode(QByteArrayView body);
    QJsonObject toJson() const;

    template <typename R = StoryDocumentLookup>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"found", &R::found), field(u"result", &R::result)};
    }
};

// The operator's unfinished document input, kept in the journal until the
// editor is closed.
struct StoryDocumentEditor
{
    SharedDocumentOrigin origin;
    QString kind;
    std::optional<QUuid> documentId;
    std::optional<QString> documentUpdatedAt;
    std::optional<qint64> documentRevision;
    std::optional<LORDraft> letter;
    std::optional<CallSheetDraft> sheet;
    bool dateConfirmed = false;
    // The save under its client-made id; its outcome is unknown while
    // `saved` is absent.
    std::optional<EditorialMutation> operation;
    std::optional<StoryDocumentResult> saved;
    std::optional<StoryDocumentSource> prefill;
    QList<QUuid> prefilledRows;
    // A stored call sheet as the input was opened over it (the edit of an
    // existing sheet): a save refused as stale goes over it again from here.
    std::optional<CallSheetDraft> sheetBase;

    bool isLetter() const { return kind == QLatin1String("lor"); }

    // The protected form: field names as keys, absent fields left out, ids
    // in upper case. Throws JsonError for a payload JSON cannot hold.
    EditorialJSON journalValue() const;
    // Throws JsonError when a required field is missing or mistyped.
    static StoryDocumentEditor fromJournalValue(const EditorialJSON &value);

    static StoryDocumentEditor read(const EditorialReader &reader);
    QJsonObject toJson() const;
    bool operator==(const StoryDocumentEditor &) const = default;

    template <typename R = StoryDocumentEditor>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"origin", &R::origin),
                          field(u"kind", &R::kind),
                          field(u"documentId", &R::documentId),
                          field(u"documentUpdatedAt", &R::documentUpdatedAt),
                          field(u"documentRevision", &R::documentRevision),
                          field(u"letter", &R::letter),
                          field(u"sheet", &R::sheet),
                          field(u"dateConfirmed", &R::dateConfirmed),
                          field(u"operation", &R::operation),
                          field(u"saved", &R::saved),
                          field(u"prefill", &R::prefill),
                          field(u"prefilledRows", &R::prefilledRows),
                          field(u"sheetBase", &R::sheetBase)};
    }
};

// A planned shoot day offered for a new call sheet.
struct StoryDocumentDayChoice
{
    QUuid id;
    QUuid shootId;
    QString title;
    std::optional<QUuid> documentId;
    bool canPrepare = true;
    bool operator==(const StoryDocumentDayChoice &) const = default;
};

// An id as the story-document procedures take it: lower-case text, or null.
EditorialJSON storyDocumentIdParam(const std::optional<QUuid> &id);

// A new letter's draft filled from the Story's context: its title, issue,
// available photographers and talent, and the first available stylist as
// the bearer.
LORDraft storyDocumentLetterPrefill(LORDraft draft, const StoryDocumentSource &source);

// The planned days of every shoot, in order, for the call-sheet day menu.
QList<StoryDocumentDayChoice> storyDocumentDayChoices(const std::optional<SharedShootWorkspace> &workspace);

} // namespace orvo
