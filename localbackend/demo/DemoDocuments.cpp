#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QDate>
#include <QJsonArray>

namespace orvo::localbackend::demo {

namespace {

// Counts from the local calendar day and gives yyyy-MM-dd. Negative values lie in the past: on 10
// March, 6 gives 16 March and -30 gives 8 February in a common year.
QString demoDocumentsDay(int daysFromToday)
{
    return QDate::currentDate().addDays(daysFromToday).toString(Qt::ISODate);
}

// The same label gives the same id on each run, so two things must not share a label. The label is
// read as Latin-1, one character per byte.
QString demoDocumentsId(const char *what)
{
    return procedure_kit::lowerUuid(demo_directory_detail::stableId(QString::fromLatin1(what)));
}

} // namespace

// Letters in each segment (an active one ready to send, one withdrawn, one
// past, one archived), the letterhead on a verified sending domain, and two
// call sheets: one live with its crew, one draft.
std::shared_ptr<DocumentsStandIn> installDocuments(LocalBackend &backend)
{
    // Made before the check below, because both ways out install and return it.
    auto documents = std::make_shared<DocumentsStandIn>(tenantId());
    auto *rest = backend.service<RestService>();
    // Without a REST service there is nothing to ask, and the demo content is built as on a first
    // start. With a kept area the function leaves here, so no demo letter or sheet is laid over
    // what was kept.
    if (rest && procedure_kit::hasKeptArea(*rest, QString::fromLatin1(DocumentsStandIn::kKeptAreaName))) {
        DocumentsStandIn::install(backend, documents);
        return documents;
    }
    // The sender address lies in the domain named by sender_domain, the one domain_status marks as
    // verified, so the three change together.
    documents->stationery = QJsonObject{{"verify_letterhead_footer", "Orvo Demo Studio · 12 Rue de l'Exemple · Paris"},
                                        {"verify_signatory_name", QString::fromLatin1(kOperatorName)},
                                        {"verify_signatory_title", "Editor in Chief"},
                                        {"verify_lor_sender_email", "letters@studio.orvo-tovel.test"},
                                        {"sender_domain", "studio.orvo-tovel.test"},
                                        {"domain_status", "verified"}};
    // Files a bearer under the id made from its label and returns that id, which is what the
    // letter helper takes. The contact and member ids come from the same label with a suffix, and
    // a bearer who is not a member gets a null member_id.
    const auto bearer = [&documents](const char *what, const char *name, const char *email, bool member) {
        const QString id = demoDocumentsId(what);
        documents->bearers.insert(id, QJsonObject{{"name", name},
                                                  {"email", email},
                                                  {"contact_id", demoDocumentsId((QByteArray(what) + "-contact").constData())},
                                                  {"member_id", member ? QJsonValue(demoDocumentsId((QByteArray(what) + "-member").constData()))
                                                                       : QJsonValue(QJsonValue::Null)}});
        return id;
    };
    const QString camille = bearer("lor-bearer-camille", "Camille Moreau", "camille.moreau@orvo-tovel.test", true);
    const QString ines = bearer("lor-bearer-ines", "Inès Laurent", "ines.laurent@orvo-tovel.test", false);
    // The empty address is deliberate input: the letter helper turns it into null, which gives the
    // demo a letter with nowhere to be sent.
    const QString theo = bearer("lor-bearer-theo", "Théo Garnier", "", false);
    // Takes the facts by value and adds what the letters have in common before letterRow makes the
    // row. The bearer must be registered already, as an unknown id would give an empty object and
    // a letter without a name. Keys set here replace the caller's. The token depends on the
    // project title alone, so each letter needs a title of its own.
    const auto letter = [&documents](const QString &recipient, QJsonObject facts) {
        const QJsonObject who = documents->bearers.value(recipient);
        facts.insert("recipient_id", recipient);
        facts.insert("bearer_name", who.value("name"));
        // An empty address becomes null, so a reader can test for a missing address in one way.
        facts.insert("bearer_email", who.value("email").toString().isEmpty() ? QJsonValue(QJsonValue::Null) : who.value("email"));
        facts.insert("bearer_role", "stylist");
        facts.insert("bearer_contact_id", who.value("contact_id"));
        facts.insert("bearer_member_id", who.value("member_id"));
        facts.insert("body_text", "We confirm that the bearer is working on this production for our publication and "
                                  "may borrow samples on our behalf.");
        facts.insert("signatory_name", QString::fromLatin1(kOperatorName));
        facts.insert("signatory_title", "Editor in Chief");
        // A token of its own that stays from one install to the next, so the
        // demo's printed letters are the same each time.
        facts.insert("token", demoDocumentsId(("lor-token-" + facts.value("project_title").toString().toUtf8()).constData())
                                  .remove(u'-'));
        return documents->letterRow(facts);
    };
    QJsonObject ready = letter(camille, {{"project_title", "Summer Linen Story"}, {"issue_label", "June issue"},
                                         {"photographer_name", "Alex Sample"}, {"shoot_date", demoDocumentsDay(6)},
                                         {"shoot_location", "Paris"}, {"issued_place", "Paris"},
                                         {"valid_until", demoDocumentsDay(30)}});
    // Three of the six letters get a stored rendering: this one, the expired one and the one sent
    // by e-mail. The others exist only as rows.
    documents->storeRenderedLetter(ready);
    QJsonObject noEmail = letter(theo, {{"project_title", "Night Tailoring"}, {"valid_until", demoDocumentsDay(20)}});
    // The validity still runs for 15 days, so it is the revoked status and not the date that ends
    // this letter.
    QJsonObject withdrawn = letter(ines, {{"project_title", "Winter Coats"}, {"valid_until", demoDocumentsDay(15)},
                                          {"status", "revoked"}, {"public_state", "revoked"},
                                          {"revoked_at", procedure_kit::now()}, {"send_block_reason", "withdrawn"}});
    // Issued 90 days ago and valid until 30 days ago. The expired state is written out here to
    // agree with those dates, so both have to change together.
    QJsonObject past = letter(ines, {{"project_title", "Autumn Knits"}, {"issued_on", demoDocumentsDay(-90)},
                                     {"valid_until", demoDocumentsDay(-30)}, {"public_state", "expired"}});
    documents->storeRenderedLetter(past);
    past.insert("send_block_reason", "withdrawn");
    past.insert("is_sendable", false);
    // What marks this letter as archived is archived_at; its public state is the same expired as
    // that of the letter above.
    QJsonObject archived = letter(camille, {{"project_title", "Spring Denim"}, {"issued_on", demoDocumentsDay(-200)},
                                            {"valid_until", demoDocumentsDay(-150)}, {"public_state", "expired"},
                                            {"archived_at", procedure_kit::now()}});
    // Sent once by e-mail: its delivery record names both ends.
    QJsonObject sent = letter(camille, {{"project_title", "Resort Swim"}, {"issue_label", "July issue"},
                                        {"shoot_location", "Biarritz"}, {"valid_until", demoDocumentsDay(45)}});
    documents->storeRenderedLetter(sent);
    sent.insert("delivered_at", procedure_kit::now());
    // Read from the bearer rather than typed again, so the delivery address matches the
    // bearer_email the letter was made with.
    sent.insert("delivered_to", documents->bearers.value(camille).value("email"));
    sent.insert("delivered_from", "letters@orvo-tovel.test");
    documents->letters = {ready, noEmail, withdrawn, past, archived, sent};

    // The sheet ids are made first because the live one is used twice: as the sheet's own id and
    // as call_sheet_id in its recipients.
    const QString live = demoDocumentsId("call-sheet-live");
    const QString draft = demoDocumentsId("call-sheet-draft");
    // The counts on the live sheet are typed in, not worked out here, and must agree with the crew
    // below: four recipients, two delivered, one behind. Each enabled role's key and slot likewise
    // match a recipient's role_key and slot_index. The live sheet is set on the same day as the
    // shoot in the first letter, six days ahead. The draft gets no recipients.
    documents->callSheets = {
        documents->sheetRow({{"id", live}, {"status", "active"}, {"public_state", "active"},
                             {"production_title", "Summer Linen Story"},
                             {"unit_label", "Main unit"}, {"client_name", "Orvo Demo Studio"},
                             {"production_date", demoDocumentsDay(6)}, {"general_call", "08:00:00"},
                             {"estimated_wrap", "18:30:00"}, {"location_name", "Studio North"},
                             {"location_address", "12 Rue de l'Exemple, Paris"}, {"hospital_name", "Central Hospital"},
                             {"weather_note", "Sunny, 24°"}, {"send_block_reason", QJsonValue::Null},
                             {"is_sendable", true}, {"recipient_count", 4}, {"delivered_count", 2}, {"behind_count", 1},
                             {"revision", 3},
                             {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}, {"name", "Alex Sample"},
                                                                      {"email", "alex.sample@orvo-tovel.test"}, {"on_set", true}},
                                                          QJsonObject{{"key", "stylist"}, {"slot", 1}, {"name", "Camille Moreau"},
                                                                      {"email", "camille.moreau@orvo-tovel.test"}, {"on_set", true}},
                                                          QJsonObject{{"key", "producer"}, {"slot", 1}, {"name", "Sam Placeholder"},
                                                                      {"email", "sam.placeholder@orvo-tovel.test"}, {"on_set", true}},
                                                          QJsonObject{{"key", "talent"}, {"slot", 1}, {"name", "Jordan Model"},
                                                                      {"email", "jordan.model@orvo-tovel.test"}, {"on_set", true}}}},
                             {"contacts", QJsonArray{QJsonObject{{"name", "Sam Placeholder"}, {"role", "production"},
                                                                 {"phone", "+33 1 00 00 00 00"}}}},
                             {"schedule", QJsonArray{QJsonObject{{"label", "Crew call"}, {"time", "08:00:00"}},
                                                     QJsonObject{{"label", "First look"}, {"time", "09:30:00"}},
                                                     QJsonObject{{"label", "Wrap"}, {"time", "18:30:00"}}}}}),
        documents->sheetRow({{"id", draft}, {"public_state", "draft"}, {"production_title", "Night Tailoring"},
                             {"unit_label", "Second unit"},
                             {"production_date", demoDocumentsDay(20)}, {"general_call", "16:00:00"},
                             {"location_name", "Rooftop"}}),
    };
    // Makes a recipient of the live sheet. The delivery time and address are set together or are
    // both null, so a row never has one without the other. The call time repeats the sheet's
    // general call.
    const auto crew = [&documents, &live](const char *role, int slot, const char *name, const char *email, bool delivered) {
        return documents->recipientRow({{"call_sheet_id", live}, {"role_key", role}, {"slot_index", slot},
                                        {"full_name", name}, {"email", email}, {"call_time", "08:00:00"},
                                        {"delivered_at", delivered ? QJsonValue(procedure_kit::now()) : QJsonValue()},
                                        {"delivered_to", delivered ? QJsonValue(email) : QJsonValue()}});
    };
    // The order counts: the line after this list marks the second entry as behind by its position,
    // so the stylist has to stay at index 1. Two of the four are delivered, as the sheet's
    // delivered_count says.
    documents->recipients = {crew("photographer", 1, "Alex Sample", "alex.sample@orvo-tovel.test", true),
                             crew("stylist", 1, "Camille Moreau", "camille.moreau@orvo-tovel.test", true),
                             crew("producer", 1, "Sam Placeholder", "sam.placeholder@orvo-tovel.test", false),
                             crew("talent", 1, "Jordan Model", "jordan.model@orvo-tovel.test", false)};
    // The stylist had the sheet before its last revision: one person behind.
    documents->recipients[1].insert("is_behind", true);

    // A shoot that has been and one that was called off, so every segment has a sheet.
    const QString pastSheet = demoDocumentsId("call-sheet-past");
    const QString cancelled = demoDocumentsId("call-sheet-cancelled");
    // Appended, since an assignment would drop the live sheet and the draft. The status stays
    // active here; that the shoot is over shows in the public state, the block reason and a date
    // 30 days back. Its counts of three match the three recipients added below.
    documents->callSheets.append(documents->sheetRow(
        {{"id", pastSheet}, {"status", "active"}, {"public_state", "past"}, {"production_title", "Winter Wool Portraits"},
         {"production_date", demoDocumentsDay(-30)}, {"general_call", "09:00:00"}, {"location_name", "Atelier Est"},
         {"send_block_reason", "past"}, {"recipient_count", 3}, {"delivered_count", 3},
         {"enabled_roles",
          QJsonArray{QJsonObject{{"email", "alex.sample@orvo-tovel.test"}, {"key", "photographer"},
                                 {"name", "Alex Sample"}, {"on_set", true}, {"slot", 1}},
                     QJsonObject{{"email", "camille.moreau@orvo-tovel.test"}, {"key", "stylist"},
                                 {"name", "Camille Moreau"}, {"on_set", true}, {"slot", 1}},
                     QJsonObject{{"email", "lou.second@orvo-tovel.test"}, {"key", "stylist"},
                                 {"name", "Lou Second"}, {"on_set", true}, {"slot", 2}}}}}));
    // The date is still 12 days ahead, so the cancellation alone is what blocks this sheet. It
    // gets no recipients.
    documents->callSheets.append(documents->sheetRow(
        {{"id", cancelled}, {"status", "cancelled"}, {"public_state", "cancelled"},
         {"production_title", "Harbour Raincoats"}, {"production_date", demoDocumentsDay(12)},
         {"general_call", "07:30:00"},
         {"cancelled_at", procedure_kit::now()}, {"cancelled_reason", "Storm warning"},
         {"send_block_reason", "cancelled"}}));
    // The counterpart of crew for the past sheet. It has no delivered flag, because everyone on
    // that sheet received it, and its call time follows that sheet's 09:00 general call.
    const auto pastCrew = [&documents, &pastSheet](const char *role, int slot, const char *name, const char *email) {
        return documents->recipientRow({{"call_sheet_id", pastSheet}, {"role_key", role}, {"slot_index", slot},
                                        {"full_name", name}, {"email", email}, {"call_time", "09:00:00"},
                                        {"delivered_at", procedure_kit::now()}, {"delivered_to", email}});
    };
    documents->recipients.append(pastCrew("photographer", 1, "Alex Sample", "alex.sample@orvo-tovel.test"));
    documents->recipients.append(pastCrew("stylist", 1, "Camille Moreau", "camille.moreau@orvo-tovel.test"));
    // Two stylists share a role on this sheet, and the slot tells them apart; slot 2 matches the
    // second stylist in the sheet's enabled roles.
    documents->recipients.append(pastCrew("stylist", 2, "Lou Second", "lou.second@orvo-tovel.test"));

    // Dietary answers on the crews of the sheets that went out.
    const QList<QPair<QString, QJsonObject>> answers{
        {QStringLiteral("Camille Moreau"), {{"out_state", "recorded"}, {"out_selections", QJsonArray{"vegetarian"}},
                                            {"out_note", "No mushrooms"}, {"out_source", "sheet"}}},
        {QStringLiteral("Jordan Model"), {{"out_state", "none"}, {"out_source", "sheet"}}},
        {QStringLiteral("Lou Second"), {{"out_state", "recorded"}, {"out_selections", QJsonArray{"gluten_free"}},
                                        {"out_source", "sheet"}}}};
    // Runs after the last recipient is appended, since later ones would get no answer. The first
    // stylist is on both the live and the past crew, so that answer is filed for each of the two
    // rows. std::as_const keeps the loop from detaching the list.
    for (const QJsonObject &recipient : std::as_const(documents->recipients)) {
        for (const auto &[name, answer] : answers) {
            if (recipient.value("full_name").toString() == name)
                documents->dietary.insert(recipient.value("id").toString().toLower(), answer);
        }
    }
    // Installed only once everything is filled in. The caller gets a pointer to the same object,
    // not a second set of documents.
    DocumentsStandIn::install(backend, documents);
    return documents;
}

} // namespace orvo::localbackend::demo
