#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storydocs/StoryDocumentsStandIn.h"

#include <QJsonArray>

namespace orvo::localbackend::demo {

using demo_directory_detail::stableId;

namespace {

// The ids the demo desk gives its Stories, candidates and contacts.
QString demoStoryDocsId(const QString &what)
{
    // The id depends on the text alone, so two functions that spell the same path get the same id
    // without sharing a variable. Changing one spelling breaks the link to the other side.
    return procedure_kit::lowerUuid(demo_directory_detail::stableId(what));
}

// Builds one entry of a Story's "people". The key feeds two paths: "ines" gives the candidate
// "desk/candidate/coast-ines" and the contact "desk/contact/ines". The candidate path has the
// coast Story built in, so this helper suits people of that Story only. The name is read as UTF-8
// because it may hold accents; role and address are read as Latin-1 and should stay plain.
QJsonObject demoStoryDocsPerson(const char *key, const char *name, const char *role, const char *email)
{
    return {{QStringLiteral("candidate_id"), demoStoryDocsId(QStringLiteral("desk/candidate/coast-") + QLatin1String(key))},
            {QStringLiteral("role_key"), QString::fromLatin1(role)},
            {QStringLiteral("name"), QString::fromUtf8(name)},
            {QStringLiteral("contact_id"), demoStoryDocsId(QStringLiteral("desk/contact/") + QLatin1String(key))},
            {QStringLiteral("email"), QString::fromLatin1(email)},
            {QStringLiteral("available"), true}};
}

// The documents' side of three Stories of the desk (their titles and Issues
// are the desk's).
void seedDemoStoryDocuments(StoryDocumentsStandIn &s)
{
    // A Story with a person but no documents yet.
    s.stories.insert(demoStoryDocsId(QStringLiteral("desk/story/coast")),
                     {{QStringLiteral("fingerprint"), QStringLiteral("coast-1")},
                      {QStringLiteral("can_lor"), true},
                      {QStringLiteral("can_sheet"), true},
                      {QStringLiteral("people"),
                       QJsonArray{demoStoryDocsPerson("ines", "In\u00e8s Marchetti", "photographer", "ines@marchetti.example")}},
                      {QStringLiteral("documents"), QJsonArray()}});
    // The opposite case: no people, but one active letter. Its document_id uses the same path text
    // as the id in seedDemoStoryLetter, which is what ties this link to the letter; the link has
    // an id of its own. The title is written in both places and has to be changed in both.
    s.stories.insert(demoStoryDocsId(QStringLiteral("desk/story/ateliers")),
                     {{QStringLiteral("fingerprint"), QStringLiteral("ateliers-1")},
                      {QStringLiteral("can_lor"), true},
                      {QStringLiteral("can_sheet"), true},
                      {QStringLiteral("people"), QJsonArray()},
                      {QStringLiteral("documents"),
                       QJsonArray{QJsonObject{{QStringLiteral("id"), demoStoryDocsId(QStringLiteral("storydocs/link/ateliers-lor"))},
                                              {QStringLiteral("kind"), QStringLiteral("lor")},
                                              {QStringLiteral("document_id"),
                                               demoStoryDocsId(QStringLiteral("storydocs/letter/ateliers"))},
                                              {QStringLiteral("title"), QStringLiteral("Inside the Ateliers")},
                                              {QStringLiteral("status"), QStringLiteral("active")},
                                              {QStringLiteral("revision"), 1},
                                              {QStringLiteral("updated_at"), QStringLiteral("2026-11-12T10:30:00Z")},
                                              {QStringLiteral("pdf_ready"), true}}}}});
    // The one Story of the three with can_sheet off.
    s.stories.insert(demoStoryDocsId(QStringLiteral("desk/story/night")),
                     {{QStringLiteral("fingerprint"), QStringLiteral("night-1")},
                      {QStringLiteral("can_lor"), true},
                      {QStringLiteral("can_sheet"), false},
                      {QStringLiteral("people"), QJsonArray()}});
}

// The Ateliers letter as the letters service holds it, rendered.
void seedDemoStoryLetter(DocumentsStandIn &letters)
{
    // Must stay the text that the Ateliers entry uses for its document_id.
    const QString id = demoStoryDocsId(QStringLiteral("storydocs/letter/ateliers"));
    const QJsonObject fields{{QStringLiteral("p_project_title"), QStringLiteral("Inside the Ateliers")},
                             {QStringLiteral("p_issue_label"), QStringLiteral("Spring 2027")},
                             {QStringLiteral("p_body_text"),
                              QStringLiteral("We confirm that the bearer is working on this Story for our publication.")},
                             {QStringLiteral("p_signatory_name"), QString::fromLatin1(kOperatorName)},
                             {QStringLiteral("p_addressee_mode"), QStringLiteral("named")},
                             {QStringLiteral("p_valid_until"), QStringLiteral("2027-04-30")}};
    const QJsonObject bearer{{QStringLiteral("p_full_name"), QStringLiteral("Lucie Armand")},
                             {QStringLiteral("p_email"), QStringLiteral("lucie.armand@orvo-tovel.test")},
                             {QStringLiteral("p_role"), QStringLiteral("stylist")},
                             {QStringLiteral("p_keep_in_directory"), false}};
    // The letter is held first and then looked up again by its id, because the token and the
    // rendering need the row as the service stores it, not the fields passed in.
    letters.holdStoryLetter(id, {{QStringLiteral("fields"), fields}, {QStringLiteral("bearer"), bearer}});
    if (QJsonObject *letter = procedure_kit::rowWithId(letters.letters, id)) {
        // The same token each install, so its print is the same.
        letter->insert(QStringLiteral("token"), demoStoryDocsId(QStringLiteral("storydocs/letter/ateliers/token")).remove(u'-'));
        // The token has to be in the row before this call, since the rendering is made from the
        // row as it stands.
        letters.storeRenderedLetter(*letter);
    }
    // Comes last, so that what is published includes the token and the rendered letter.
    letters.publish();
}

} // namespace

// Does nothing without a rest service. The letters may be null: the Stories are then still seeded,
// but no letter is held for the Ateliers link.
void installStoryDocuments(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &letters)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    auto documents = std::make_shared<StoryDocumentsStandIn>(tenantId());
    documents->letterService = letters;
    // One check guards both seeds, so the link and its letter are written in the same run. Seeding
    // over a kept area would put the demo's first state on top of what was changed since.
    if (!procedure_kit::hasKeptArea(*rest, QString::fromLatin1(StoryDocumentsStandIn::kKeptAreaName))) {
        seedDemoStoryDocuments(*documents);
        if (letters)
            seedDemoStoryLetter(*letters);
    }
    StoryDocumentsStandIn::install(backend, documents);
}

} // namespace orvo::localbackend::demo
