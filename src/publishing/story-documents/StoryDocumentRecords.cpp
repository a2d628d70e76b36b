#include "publishing/story-documents/StoryDocumentRecords.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialWire.h"
#include "platform/json/DayDate.h"
#include "platform/json/UuidText.h"

#include <QLocale>

namespace orvo {

ORVO_EDITORIAL_DEFINE_CODING(SharedShootDay)
ORVO_EDITORIAL_DEFINE_CODING(StoryDocumentShoot)
ORVO_EDITORIAL_DEFINE_CODING(SharedDocumentOrigin)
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

EditorialJSON SharedDocumentOrigin::payload() const
{
    return EditorialJSON::object({{QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(storyId))},
                                  {QStringLiteral("shoot_id"), storyDocumentIdParam(shootId)},
                                  {QStringLiteral("day_id"), storyDocumentIdParam(dayId)},
                                  {QStringLiteral("fingerprint"),
                                   fingerprint ? EditorialJSON::string(*fingerprint) : EditorialJSON::null()}});
}

StoryDocumentSource StoryDocumentSource::decode(QByteArrayView body)
{
    return EditorialReader::decode(body, &StoryDocumentSource::read);
}

StoryDocumentResult StoryDocumentResult::decode(QByteArrayView body)
{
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

QString shootDisplayDate(const QString &dayText)
{
    const std::optional<QDate> day = parseDayDate(dayText);
    if (!day)
        return dayText;
    return QLocale().toString(*day, QStringLiteral("d MMM yyyy"));
}

QString shootDayScheduleLabel(const SharedShootDay &day)
{
    const QString &source = day.scheduleSource;
    if (source == QLatin1String("cancelled"))
        return QStringLiteral("Call Sheet cancelled \u00b7 no current schedule");
    if (source == QLatin1String("unavailable"))
        return QStringLiteral("Call Sheet unavailable \u00b7 no current schedule");
    if (source != QLatin1String("planning") && source != QLatin1String("call_sheet"))
        return QStringLiteral("Schedule unavailable");
    if (!day.scheduledOn)
        return QStringLiteral("Date not set");
    QString label = shootDisplayDate(*day.scheduledOn);
    if (source == QLatin1String("planning") && day.planState != QLatin1String("confirmed"))
        label += QStringLiteral(" \u00b7 Provisional");
    return label;
}

QList<StoryDocumentDayChoice> storyDocumentDayChoices(const std::optional<StoryDocumentShootWorkspace> &workspace)
{
    QList<StoryDocumentDayChoice> choices;
    if (!workspace)
        return choices;
    for (const StoryDocumentShoot &shoot : workspace->shoots) {
        int number = 0;
        for (const SharedShootDay &day : shoot.days) {
            ++number; // every day counts, planned or not
            if (day.state != QLatin1String("planned"))
                continue;
            const QString dayPart = day.label.isEmpty() ? QStringLiteral("Day %1").arg(number) : day.label;
            StoryDocumentDayChoice choice;
            choice.id = day.id;
            choice.shootId = shoot.id;
            choice.title = shoot.title + QStringLiteral(" \u00b7 ") + dayPart + QStringLiteral(" \u00b7 ")
                + shootDayScheduleLabel(day);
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
