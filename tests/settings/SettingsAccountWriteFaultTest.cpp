// The account settings' writes in the fault matrix (see support/WriteFaultMatrix.h):
// the operator's portrait; from the organisation page a mark's upload, a
// wordmark's removal and its ink, each said in its card; and from the
// sending page the contact e-mail with a typed address, the sending-domain
// form with a typed domain and the domain's removal from its question. What the operator sees of a page's
// write is read from the page.
#include "settings/SettingsAccountWriteFaultFixture.h"

namespace orvo::test {

const std::vector<WriteFaultRowEntry<SettingsAccountWriteFaultTest>> &SettingsAccountWriteFaultTest::rows()
{
    using T = SettingsAccountWriteFaultTest;
    // Built at the first call and kept for the whole run: the function hands out a reference, and
    // the test body looks its row up in the same vector the cases were made from.
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"PortraitSave",
         [](T &t) {
             WriteFaultRow row = t.portraitRow();
             // The closures below outlive this maker, so the bytes are captured by value. Both
             // must hold the same PNG, as applied compares the stored text with it.
             const QByteArray photo = pngBytes(QSize(64, 48));
             // Nothing needs to be stored first: applied asks for exactly this photo, so another
             // portrait, or none, still counts 0.
             row.prepare = [] {};
             row.start = [&t, photo] { return t.savePortrait(photo); };
             row.applied = [&t, photo] { return t.storedText(t.actor()) == QString::fromLatin1(photo.toBase64()) ? 1 : 0; };
             // The operator's own photo: no other operator sets or removes it.
             row.makesRecordNobodyHolds = "the operator's own portrait";
             return row;
         }},
        {"PortraitRemoval",
         [](T &t) {
             WriteFaultRow row = t.portraitRow();
             // A portrait has to be there before the removal. With none stored, applied would
             // return 1 before the write had even started.
             row.prepare = [&t] { t.putPortrait(t.actor(), pngBytes(QSize(64, 48))); };
             // A save without a photo is the removal, so both portrait rows go through the same
             // procedure and the same save slot.
             row.start = [&t] { return t.savePortrait(std::nullopt); };
             // Only a missing text counts as removed; a stored but empty text would still give 0.
             row.applied = [&t] { return t.storedText(t.actor()) ? 0 : 1; };
             row.makesRecordNobodyHolds = "the operator's own portrait";
             return row;
         }},
        {"MarkUpload",
         [](T &t) {
             WriteFaultRow row = t.artworkRow(QStringLiteral("orvo_tovel_update_tenant_logo"), BrandSlot::mark);
             // Prepare fills this and applied reads it later. The two closures hold separate
             // copies of the pointer, so the string itself has to be shared between them.
             auto old = std::make_shared<QString>();
             row.prepare = [&t, old] {
                 t.openOrganisation();
                 *old = t.tenantRow().value("logo_url").toString();
             };
             row.start = [&t] { return t.uploadMark(); };
             // The new file's address isn't known here, so any difference from the address noted
             // in prepare counts as applied. An upload stored under the very same address would
             // count 0.
             row.applied = [&t, old] { return t.tenantRow().value("logo_url").toString() != *old ? 1 : 0; };
             // The colleague changes the other image's ink, in the same organisation row but in
             // columns this upload is not about. A write or a page that puts back an older copy of
             // the row would lose it.
             row.anotherChange = [&t] { t.colleagueDeclaresInk("logo_wordmark"); };
             row.anotherChangeLost = [&t] {
                 return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}});
             };
             return row;
         }},
        {"WordmarkRemoval",
         [](T &t) {
             WriteFaultRow row = t.artworkRow(QStringLiteral("orvo_tovel_update_tenant_wordmark"), BrandSlot::wordmark);
             row.prepare = [&t] { t.openOrganisation(); };
             // Opening again is harmless, since the page is built once and then reused. If no
             // visible remove button turns up in time, nothing is pressed and the task only waits
             // for the page to be idle.
             row.start = [&t] {
                 t.openOrganisation();
                 if (auto *remove = t.organisationPart<QAbstractButton>(QStringLiteral("artworkRemove-wordmark")))
                     remove->click();
                 return t.artworkSettled();
             };
             // An absent column reads as undefined, not null, so a missing row or column counts 0,
             // and so does an empty string.
             row.applied = [&t] { return t.tenantRow().value("logo_wordmark_url").isNull() ? 1 : 0; };
             row.anotherChange = [&t] { t.colleagueDeclaresInk("logo"); };
             row.anotherChangeLost = [&t] {
                 return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"logo_ink", "dark"}, {"logo_ink_source", "declared"}});
             };
             return row;
         }},
        {"WordmarkInk",
         [](T &t) {
             // Both ink rows fault the same procedure. The slot given here only picks the card
             // whose error label is read.
             WriteFaultRow row = t.artworkRow(QStringLiteral("orvo_tovel_set_logo_ink"), BrandSlot::wordmark);
             row.prepare = [&t] { t.openOrganisation(); };
             row.start = [&t] {
                 t.openOrganisation();
                 auto *ink = t.organisationPart<QToolButton>(QStringLiteral("artworkInk-wordmark"));
                 // The menu's action is triggered directly, without opening the menu on screen. A
                 // card without the button, the menu or the action leaves the write unstarted.
                 if (ink && ink->menu())
                     if (auto *mixed = ink->menu()->findChild<QAction *>(QStringLiteral("ink-mixed")))
                         mixed->trigger();
                 return t.artworkSettled();
             };
             row.applied = [&t] {
                 // The operator picks "mixed" while the colleague declares "dark" for the mark, so
                 // the two values cannot be mistaken for each other.
                 return t.tenantRow().value("logo_wordmark_ink").toString() == QLatin1String("mixed") ? 1 : 0;
             };
             row.anotherChange = [&t] { t.colleagueDeclaresInk("logo"); };
             row.anotherChangeLost = [&t] {
                 return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"logo_ink", "dark"}, {"logo_ink_source", "declared"}});
             };
             return row;
         }},
        {"MarkInk",
         [](T &t) {
             WriteFaultRow row = t.artworkRow(QStringLiteral("orvo_tovel_set_logo_ink"), BrandSlot::mark);
             row.prepare = [&t] { t.openOrganisation(); };
             row.start = [&t] {
                 t.openOrganisation();
                 auto *ink = t.organisationPart<QToolButton>(QStringLiteral("artworkInk-mark"));
                 if (ink && ink->menu())
                     if (auto *mixed = ink->menu()->findChild<QAction *>(QStringLiteral("ink-mixed")))
                         mixed->trigger();
                 return t.artworkSettled();
             };
             row.applied = [&t] { return t.tenantRow().value("logo_ink").toString() == QLatin1String("mixed") ? 1 : 0; };
             row.anotherChange = [&t] { t.colleagueDeclaresInk("logo_wordmark"); };
             row.anotherChangeLost = [&t] {
                 return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}});
             };
             return row;
         }},
        // The mark saved but not prepared: its card's RETRY asks the analyser again.
        {"MarkPreparationRetry",
         [](T &t) {
             WriteFaultRow row;
             // This write is a function call rather than a database procedure, so the row is
             // filled by hand instead of by artworkRow.
             row.request = localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                             QStringLiteral("/functions/v1/orvo-ingest-tenant-logo"));
             // The source address must be cleared before the page opens, as the page reads the
             // profile while opening and the card is drawn from that. The check also waits until
             // the retry is visible, which start does not do.
             row.prepare = [&t] {
                 t.changeTenant({{QStringLiteral("logo_source_url"), QJsonValue(QJsonValue::Null)}});
                 t.openOrganisation();
                 EXPECT_NE(t.organisationPart<QAbstractButton>(QStringLiteral("artworkRetry-mark")), nullptr)
                     << "the card offers the retry";
             };
             row.start = [&t] {
                 // When the row is started again the retry may no longer be on the card. Looking
                 // without waiting then presses nothing and loses no time.
                 t.openOrganisation();
                 if (auto *retry = t.organisationPartNow<QAbstractButton>(QStringLiteral("artworkRetry-mark")))
                     retry->click();
                 return t.artworkSettled();
             };
             row.applied = [&t] { return t.tenantRow().value("logo_source_url").toString().isEmpty() ? 0 : 1; };
             // A visible error label decides alone, even with an empty text. The notice is read
             // only when no error label is on screen, and with neither there is no text to report.
             row.shown = [&t] {
                 if (QLabel *error = t.organisationPartNow<QLabel>(QStringLiteral("artworkError-mark")))
                     return labelShown(error);
                 return labelShown(t.organisationPartNow<QLabel>(QStringLiteral("artworkNotice-mark")));
             };
             // This function says no in its own form: the mark's result is marked as skipped, with
             // a reason, rather than success being false.
             row.saysNoBody = QByteArray(R"({"results":{"mark":{"skipped":true,"skip_reason":"no_image"}}})");
             // A lost answer is settled by the workspace's row: the prepared mark's source file.
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.checkReadRereadsAfterRefusal = "the card reads the workspace's row again after every retry, as it is stored";
             row.anotherChange = [&t] { t.colleagueDeclaresInk("logo_wordmark"); };
             row.anotherChangeLost = [&t] {
                 return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}});
             };
             return row;
         }},
        {"ContactEmail",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_email_sender"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.typedText = kTypedContact;
             row.prepare = [&t] { t.openContactForm(); };
             // The form types the address only when it is not already being edited. A second start
             // after a failure therefore saves what is still in the field, and does not hide lost
             // text by typing it again.
             row.start = [&t] {
                 t.openContactForm();
                 return t.pressed(t.contactEditor() ? t.contactEditor()->saveButton() : nullptr);
             };
             row.applied = [&t] { return t.tenantRow().value("contact_email").toString() == kTypedContact ? 1 : 0; };
             // An open form speaks through its error label, and a form that has closed counts as
             // success.
             row.shown = [&t] {
                 ContactEmailEditor *editor = t.contactEditor();
                 return editor && editor->isEditing() ? labelShown(editor->errorLabel()) : ShownOutcome::success();
             };
             // What was typed may live in two places: in the field while the form is open,
             // otherwise in the store's edited value.
             row.typed = [&t] {
                 ContactEmailEditor *editor = t.contactEditor();
                 return editor && editor->isEditing() ? editor->field()->text() : t.store().editedContactEmail();
             };
             row.saysNoBody = kAccountRowSaysNo;
             row.anotherChange = [&t] { t.changeTenant({{QStringLiteral("reply_to_email"), QStringLiteral("replies@colleague.test")}}); };
             row.anotherChangeLost = [&t] { return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"reply_to_email", "replies@colleague.test"}}); };
             return row;
         }},
        {"SendingDomainForm",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_sender_domain"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.typedText = kTypedDomain;
             row.prepare = [&t] { t.openDomainForm(); };
             row.start = [&t] {
                 t.openDomainForm();
                 return t.pressed(t.domainForm() ? t.domainForm()->saveButton() : nullptr);
             };
             row.applied = [&t] { return t.tenantRow().value("sender_domain").toString() == kTypedDomain ? 1 : 0; };
             // Once the form has closed, a failure can only be read from the section's own error
             // label.
             row.shown = [&t] {
                 if (SendingDomainForm *form = t.domainForm())
                     return labelShown(form->errorLabel());
                 return labelShown(t.part<QLabel>("sendingDomainError"));
             };
             row.typed = [&t] {
                 SendingDomainForm *form = t.domainForm();
                 return form ? form->domainField()->text() : t.store().editedSenderDomain();
             };
             row.saysNoBody = kAccountRowSaysNo;
             row.anotherChange = [&t] { t.changeTenant({{QStringLiteral("contact_email"), QStringLiteral("desk@colleague.test")}}); };
             row.anotherChangeLost = [&t] { return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"contact_email", "desk@colleague.test"}}); };
             return row;
         }},
        // The removal is the mail service's, then the configuration cleared.
        {"SendingDomainRemoval",
         [](T &t) {
             WriteFaultRow row;
             row.request = domainRemoval();
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.prepare = [&t] { t.openPage(); };
             row.start = [&t] { return t.removeDomain(); };
             // Only the registration is looked at. Whether the domain itself was cleared from the
             // configuration is the concern of SendingDomainClear.
             row.applied = [&t] { return t.tenantRow().value("resend_domain_id").isNull() ? 1 : 0; };
             row.shown = [&t] { return labelShown(t.part<QLabel>("sendingDomainError")); };
             row.saysNoBody = QByteArray(R"({"success":false,"message":"The mail service said no."})");
             // The refused call is answered with status 400 and its text under "error", unlike the
             // body above, which carries success false and a message.
             row.refusal = localbackend::HttpResponse::json(400, QJsonObject{{"error", "Refused for the test."}});
             row.anotherChange = [&t] { t.changeTenant({{QStringLiteral("contact_email"), QStringLiteral("desk@colleague.test")}}); };
             row.anotherChangeLost = [&t] { return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"contact_email", "desk@colleague.test"}}); };
             return row;
         }},
        // GET DNS RECORDS: the domain registered with the mail service.
        {"SendingDomainRegister",
         [](T &t) {
             WriteFaultRow row;
             row.request = domainAction("register");
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             // The registration is taken away before the page opens and reads the profile, so that
             // the register button is offered.
             row.prepare = [&t] {
                 t.unregisterDomain();
                 t.openPage();
             };
             row.start = [&t] {
                 t.openPage();
                 // openPage waits for the profile only, and the button may come later. It is
                 // looked up again after the wait, and if it is still missing the press does
                 // nothing but settle.
                 waitUntil([&t] { return t.part<QAbstractButton>("sendingRegister") != nullptr; }, kStandInFinishes);
                 return t.pressed(t.part<QAbstractButton>("sendingRegister"));
             };
             row.applied = [&t] { return t.tenantRow().value("resend_domain_id").toString().isEmpty() ? 0 : 1; };
             row.shown = [&t] { return labelShown(t.part<QLabel>("sendingDomainError")); };
             row.saysNoBody = QByteArray(R"({"success":false,"message":"The mail service said no."})");
             row.refusal = localbackend::HttpResponse::json(400, QJsonObject{{"error", "Refused for the test."}});
             row.anotherChange = [&t] { t.changeTenant({{QStringLiteral("contact_email"), QStringLiteral("desk@colleague.test")}}); };
             row.anotherChangeLost = [&t] { return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"contact_email", "desk@colleague.test"}}); };
             return row;
         }},
        {"SendingDomainClear",
         [](T &t) {
             WriteFaultRow row;
             // The press is the same as in SendingDomainRemoval, but here the fault hits the
             // procedure that clears the configuration, not the mail service's removal.
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_sender_domain"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.prepare = [&t] { t.openPage(); };
             row.start = [&t] { return t.removeDomain(); };
             row.applied = [&t] { return t.tenantRow().value("sender_domain").isNull() ? 1 : 0; };
             row.shown = [&t] { return labelShown(t.part<QLabel>("sendingDomainError")); };
             row.saysNoBody = kAccountRowSaysNo;
             row.anotherChange = [&t] { t.changeTenant({{QStringLiteral("contact_email"), QStringLiteral("desk@colleague.test")}}); };
             row.anotherChangeLost = [&t] { return settings_colleague::lostTenantShown(t.standIn.rest(), t.store().profile(), {{"contact_email", "desk@colleague.test"}}); };
             return row;
         }},
    };
    return table;
}

namespace {

TEST_P(SettingsAccountWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // The row is made anew for each case and its closures refer to this fixture, so they must not
    // be kept beyond the test body. A position outside the table throws instead of reading past
    // its end.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and names come from the same table. GoogleTest wants case names to be unique and made of
// letters, digits and underscores, so a new row's name should keep to that.
INSTANTIATE_TEST_SUITE_P(SettingsAccount, SettingsAccountWriteFaultTest,
                         writeFaultCases(SettingsAccountWriteFaultTest::rows()),
                         writeFaultCaseName(SettingsAccountWriteFaultTest::rows()));

} // namespace

} // namespace orvo::test
