/*
 * Turns backend answers and the protected journal form into the story-document records, and builds
 * the menu of shoot days for a new call sheet. Both ways in end at the record's own read function:
 * the decode functions reach it from a raw body, fromJournalValue from a stored value that
 * journalValue made with toJson.
 */
#include "publishing/story-documents/StoryDocumentRecords.h"

#include "editorial/EditorialMutation.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialWire.h"
#include "platform/json/UuidText.h"


namespace orvo {

ORVO_EDITORIAL_DEFINE_CODING(StoryDocumentPerson)
ORVO_EDITORIAL_DEFINE_CODING(StoryDocumentLink)
ORVO_EDITORIAL_DEFINE_CODING(StoryDocumentSource)
ORVO_EDITORIAL_DEFINE_CODING(StoryDocumentResult)
ORVO_EDITORIAL_DEFINE_CODING(StoryDocumentLookup)
ORVO_EDITORIAL_DEFINE_CODING(StoryDocumentEditor)

EditorialJSON storyDocumentIdParam(const std::optional<QUuid> &id)
{
    return id ? EditorialJSON::string(lowerUuidText(*id)) : EditorialJSON::null();
}

StoryDocumentSource StoryDocumentSource::decode(QByteArrayView body)
{
    return EditorialReader::decode(body, &StoryDocumentSource::read);
}

StoryDocumentResult StoryDocumentResult::decode(QByteArrayView body)
{
    // Runs before the record is read; the source and lookup answers have no such step.
    refuseAnswerThatSaysNo(body);
    return EditorialReader::decode(body, &StoryDocumentResult::read);
}

StoryDocumentLookup StoryDocumentLookup::decode(QByteArrayView body)
{
    return EditorialReader::decode(body, &StoryDocumentLookup::read);
}

EditorialJSON StoryDocumentEditor::journalValue() const
{
    return EditorialJSON::fromJsonValue(toJson());
}

StoryDocumentEditor StoryDocumentEditor::fromJournalValue(const EditorialJSON &value)
{
    return read(EditorialReader(value.toJsonValue()));
}

QList<StoryDocumentDayChoice> storyDocumentDayChoices(const std::optional<SharedShootWorkspace> &workspace)
{
    QList<StoryDocumentDayChoice> choices;
    if (!workspace)
        return choices;
    for (const SharedShoot &shoot : workspace->shoots) {
        int number = 0;
        for (const SharedShootDay &day : shoot.days) {
            ++number; // every day counts, planned or not
            if (day.state != QLatin1String("planned"))
                continue;
            // The number counts unplanned days too: if the first day is not planned, an unlabelled
            // second day is still "Day 2".
            const QString dayPart = day.label.isEmpty() ? QStringLiteral("Day %1").arg(number) : day.label;
            StoryDocumentDayChoice choice;
            choice.id = day.id;
            choice.shootId = shoot.id;
            choice.title = shoot.title + QStringLiteral(" \u00b7 ") + dayPart + QStringLiteral(" \u00b7 ")
                + shootDayScheduleLabel(day);
            // A designated day carries its sheet's id and can be prepared only while that sheet is
            // a draft with an id. A day without one keeps the defaults: no document, and
            // canPrepare true.
            if (day.sheetDesignated) {
                choice.documentId = day.callSheetId;
                choice.canPrepare = day.sheetStatus == QLatin1String("draft") && day.callSheetId.has_value();
            }
            choices.append(choice);
        }
    }
    return choices;
}

} // namespace orvo
