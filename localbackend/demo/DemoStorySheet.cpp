// What the demo's first Story shows in its sheet: a concept, a format with
// its defaults, an additional output and a short history of who did what.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

namespace orvo::localbackend::demo {

namespace {

// Turns a path text into the id the desk's own rows have; the text must match the desk's spelling
// exactly or the lookups below find nothing.
QString demoSheetId(const QString &what)
{
    return procedure_kit::lowerUuid(demo_directory_detail::stableId(what));
}

// Makes one history line, with the demo operator as its actor. The object is what the action
// touched, while the Story in "detail" is the one it belongs to; the two are equal only when the
// Story itself was acted on.
QJsonObject demoSheetHistory(qint64 id, const QString &object, const char *action, const char *when,
                             const QString &story)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("object_id"), object},
            {QStringLiteral("action"), QString::fromLatin1(action)},
            {QStringLiteral("actor_name"), QString::fromLatin1(kOperatorName)},
            {QStringLiteral("created_at"), QString::fromLatin1(when)},
            {QStringLiteral("detail"), QJsonObject{{QStringLiteral("story_id"), story}}}};
}

} // namespace

// Expects the desk to hold its formats and Stories already: those rows are looked up and extended,
// and a missing one is passed over. The output and the history are appended without a lookup, so a
// second call on the same desk would add them twice.
void seedDemoStorySheet(EditorialDeskStandIn &s)
{
    const QString coast = demoSheetId(QStringLiteral("desk/story/coast"));
    const QString format = demoSheetId(QStringLiteral("desk/format/portfolio"));
    // Text and images are both on, each with its own route; these become the content of the format
    // the Story is given below.
    const QJsonObject defaults{{QStringLiteral("text"), true},
                               {QStringLiteral("images"), true},
                               {QStringLiteral("text_route"), QStringLiteral("interview")},
                               {QStringLiteral("image_route"), QStringLiteral("shoot")}};
    if (QJsonObject *row = procedure_kit::rowWithId(s.formats, format))
        row->insert(QStringLiteral("content"), defaults);
    if (QJsonObject *row = procedure_kit::rowWithId(s.stories, coast)) {
        row->insert(QStringLiteral("concept"),
                    QStringLiteral("Fishing towns along the northern coast in the last weeks before winter."));
        // The row carries the format's name beside its id, so both have to change together.
        row->insert(QStringLiteral("format_id"), format);
        row->insert(QStringLiteral("format_name"), QStringLiteral("Portfolio"));
    }
    // Kept in a variable because the history's last line names this output as its object.
    const QString film = demoSheetId(QStringLiteral("desk/output/coast-film"));
    s.outputs.append(QJsonObject{{QStringLiteral("id"), film},
                                 {QStringLiteral("story_id"), coast},
                                 {QStringLiteral("title"), QStringLiteral("Coast film")},
                                 {QStringLiteral("purpose"), QStringLiteral("Short film for the website")},
                                 {QStringLiteral("revision"), 1},
                                 {QStringLiteral("archived"), false},
                                 {QStringLiteral("appearance_role"), QStringLiteral("additional")}});
    // Ids 1 to 3 follow the dates, 2, 4 and 12 November. Here the Story is both the object and the
    // Story it belongs to.
    s.history.append(demoSheetHistory(1, coast, "story_create", "2026-11-02T09:00:00Z", coast));
    // The same path text as the candidate id that demoStoryDocsPerson builds for the key "ines".
    s.history.append(demoSheetHistory(2, demoSheetId(QStringLiteral("desk/candidate/coast-ines")), "candidate_add",
                                      "2026-11-04T10:30:00Z", coast));
    s.history.append(demoSheetHistory(3, film, "output_add", "2026-11-12T15:00:00Z", coast));
}

} // namespace orvo::localbackend::demo
