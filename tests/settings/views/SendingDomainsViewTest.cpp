// The sending and domains page over the demo workspace on the stand-in: the
// frame's states, the domain's states with their steps, the DMARC advice,
// the DNS export, the domain form and its removal, and the contact e-mail.
#include "settings/views/SendingDomainsViewFixture.h"

#include <QDir>

namespace orvo::test {
namespace {

// The domain's states as the demo's organisation row holds them.
TEST_F(SendingDomainsViewTest, EachDomainStateShowsItsLabelAndItsSteps)
{
    // Each case is one state of the organisation row and what the page must show for it. The cases
    // run one after another in a single test, each from a reset store and a reset row, so a new
    // case can stand anywhere in the table.
    const struct
    {
        const char *name;
        // Only the columns that differ from the demo's pending, registered domain. The "pending"
        // case leaves this empty and tests that base row as it is, and "saved, not registered"
        // keeps the base's sender_domain because it names only the other two columns.
        QJsonObject row;
        const char *label;
        QStringList buttons; // the steps offered, in order
        // True in just the cases that keep a resend_domain_id. A saved domain without one offers
        // the REGISTER step and shows no records.
        bool records;
    } cases[] = {
        {"no domain",
         {{"sender_domain", QJsonValue::Null}, {"resend_domain_id", QJsonValue::Null}, {"domain_status", QJsonValue::Null}},
         "NOT CONFIGURED",
         {QStringLiteral("sendingConfigure")},
         false},
        // A status without a domain is still not configured, in the status's colour.
        {"pending without a domain",
         {{"sender_domain", QJsonValue::Null}, {"resend_domain_id", QJsonValue::Null}, {"domain_status", "pending"}},
         "PENDING VERIFICATION",
         {QStringLiteral("sendingConfigure")},
         false},
        {"saved, not registered",
         {{"resend_domain_id", QJsonValue::Null}, {"domain_status", QJsonValue::Null}},
         "NOT CONFIGURED",
         {QStringLiteral("sendingEdit"), QStringLiteral("sendingRemove"), QStringLiteral("sendingRegister")},
         false},
        {"pending",
         {},
         "PENDING VERIFICATION",
         {QStringLiteral("sendingEdit"), QStringLiteral("sendingRemove"), QStringLiteral("sendingCheckStatus"),
          QStringLiteral("sendingVerify"), QStringLiteral("sendingCopyAll"), QStringLiteral("sendingExport")},
         true},
        {"verified",
         {{"domain_status", "verified"}},
         "VERIFIED",
         {QStringLiteral("sendingEdit"), QStringLiteral("sendingRemove"), QStringLiteral("sendingCheckStatus"),
          QStringLiteral("sendingCopyAll"), QStringLiteral("sendingExport")},
         true},
        // Compared exactly: a capital letter is not verified.
        {"Verified",
         {{"domain_status", "Verified"}},
         "NOT CONFIGURED",
         {QStringLiteral("sendingEdit"), QStringLiteral("sendingRemove"), QStringLiteral("sendingCheckStatus"),
          QStringLiteral("sendingVerify"), QStringLiteral("sendingCopyAll"), QStringLiteral("sendingExport")},
         true},
    };
    // The names looked for, and the order in which the visible ones are collected. Each case's
    // button list has to follow this order for the comparison to hold, and a step with a new name
    // has to be added here or no case will notice it.
    const QStringList all{QStringLiteral("sendingConfigure"), QStringLiteral("sendingEdit"),
                          QStringLiteral("sendingRemove"),    QStringLiteral("sendingRegister"),
                          QStringLiteral("sendingCheckStatus"), QStringLiteral("sendingVerify"),
                          QStringLiteral("sendingCopyAll"),   QStringLiteral("sendingExport")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shown.reset();
        store().adoptContext(TenantContext{}); // a fresh workspace: nothing of the last case kept
        // The demo's domain, then the case's changes.
        patchTenantRow({{"sender_domain", kDemoDomain}, {"resend_domain_id", "dom_demo_7f3a"}, {"domain_status", "pending"}});
        // Laid over the base row just written, so a column the case leaves out keeps the demo's
        // value and nothing comes over from the case before.
        patchTenantRow(c.row);
        page();
        EXPECT_EQ(text("sendingStatus"), QLatin1String(c.label));
        QStringList offered;
        for (const QString &name : all)
            if (visible(name.toLatin1().constData()))
                offered << name;
        // The whole list is compared, so a step offered too many fails as surely as one missing.
        // For "verified" that is what proves sendingVerify gone, since it is the one name between
        // sendingCheckStatus and sendingCopyAll.
        EXPECT_EQ(offered, c.buttons);
        EXPECT_EQ(visible("sendingRecords"), c.records);
        if (c.records) {
            EXPECT_EQ(shown->findChildren<QWidget *>(QStringLiteral("dnsRecord")).size(), 3);
            EXPECT_EQ(text("dnsRecordPriority"), QStringLiteral("PRIO 10")) << "only the MX record has a priority";
            // text() reads a single label, so the count is what shows that the other two records
            // carry no priority.
            EXPECT_EQ(shown->findChildren<QLabel *>(QStringLiteral("dnsRecordPriority")).size(), 1);
        }
    }
}

TEST_F(SendingDomainsViewTest, TheSummaryNamesSenderReplyToAndLandingPage)
{
    // Empty strings, not nulls: the summary has to fall back for a value that is there but blank.
    // The landing flag is switched off to get the "reserved" wording in the last check.
    patchTenantRow({{"display_name", ""}, {"reply_to_email", ""}, {"landing_subdomain_active", false}});
    page();
    EXPECT_EQ(text("sendingValue:DOMAIN"), kDemoDomain);
    EXPECT_EQ(text("sendingValue:FROM"), QStringLiteral("\"Orvo\" <events@studio.orvo-tovel.test>"))
        << "an empty name sends as Orvo";
    EXPECT_EQ(text("sendingValue:REPLY-TO"), QStringLiteral("events@studio.orvo-tovel.test"))
        << "an empty reply-to replies to the sender";
    EXPECT_EQ(text("sendingValue:LANDING URL"),
              QStringLiteral("rsvp.orvo-tovel.example (demo-studio.rsvp.orvo-tovel.example reserved \u2014 not yet live)"));
}

TEST_F(SendingDomainsViewTest, TheDmarcPanelShowsTheAdviceOrThatNothingIsNeeded)
{
    page();
    ASSERT_TRUE(visible("sendingDmarc"));
    EXPECT_EQ(text("sendingDmarcText"), QStringLiteral("No DMARC record was found for studio.orvo-tovel.test."));

    // A domain whose DMARC record is in place (the status read passes, the check answers ok).
    shown.reset();
    // Drops the profile and records the first page loaded, so the second page has to ask again and
    // its requests meet the two faults queued next.
    store().adoptContext(TenantContext{});
    // The status read and the DMARC check post to the same path, so the match cannot tell them
    // apart and only their order does. A delay of zero takes up the status read without changing
    // its answer, which leaves the next fault for the check.
    standIn.addFault(domainFunction(), Fault::delay(std::chrono::milliseconds(0)));
    standIn.addFault(domainFunction(),
                     Fault::respond(HttpResponse::json(
                         200, QJsonObject{{"success", true},
                                          {"dmarc", QJsonObject{{"found", true}, {"aspf", "r"}, {"adkim", "r"},
                                                                {"advisory", "ok"}, {"message", "Found."}}}})));
    page();
    // page() has settled already, but the panel is given its own wait because it depends on the
    // second of the two answers.
    ASSERT_TRUE(waitUntil([&] { return visible("sendingDmarc"); }, kStandInFinishes));
    EXPECT_EQ(text("sendingDmarcText"), QStringLiteral("DMARC is in place. No changes required."));
}

// Checking the status is an edge-function call the guard refuses: off with
// the reason, as every step that changes the domain; copying and exporting stay.
TEST_F(SendingDomainsViewTest, AReadOnlyWorkspaceDisablesTheStepsWithTheReason)
{
    // The role stays owner, so the profile is still read and the page is complete; only the steps
    // are held back.
    page(true);
    // The demo's domain verifies after a few status reads: "[ VERIFY ]" may be gone.
    for (const char *name : {"sendingCheckStatus", "sendingVerify", "sendingEdit", "sendingRemove"}) {
        SCOPED_TRACE(name);
        QAbstractButton *button = find(name);
        // Only the VERIFY step may be absent. Any other missing button falls through to the
        // assertion below, so a renamed control cannot slip by untested.
        if (!button && QLatin1String(name) == QLatin1String("sendingVerify"))
            continue;
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().contains(QStringLiteral("read-only"))) << button->toolTip().toStdString();
    }
    // Counted after the page has settled, so the page's own status read and DMARC check are not
    // taken for the click's.
    const qsizetype calls = functionCalls("orvo-resend-domain");
    QTest::mouseClick(find("sendingCheckStatus"), Qt::LeftButton);
    // A call that should not happen gives nothing to wait for, so the event loop gets a short
    // while in which one could still go out before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(functionCalls("orvo-resend-domain"), calls);
    EXPECT_TRUE(find("sendingCopyAll")->isEnabled());
    EXPECT_TRUE(find("sendingExport")->isEnabled());
    find("sendingCopyAll")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), store().dnsInstructionsText()) << "the whole document, not the values";
}

// The workspace turning read-only while the keys are on one of the page's
// controls: it goes off without handing them down the page (the scroll area
// followed them there), and gets them back once the workspace is writable.
TEST_F(SendingDomainsViewTest, TurningReadOnlyLeavesThePageWhereTheOperatorWas)
{
    page();
    // Low enough that the content overflows. Without a scroll range the position checks below
    // would hold whatever the page did.
    shown->resize(960, 360);
    // Qt reports a focus widget only for the active window, so without this
    // QApplication::focusWidget() could be null throughout and the focus checks would say nothing.
    QApplication::setActiveWindow(shown.get());
    QCoreApplication::processEvents();
    auto *area = shown->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40) << "the page scrolls at this size";
    // Changes the context the page reads through its inputs' callback and emits the store's signal
    // by hand. The store is not given the new context, so no adoption or fresh read is mixed into
    // what is tested.
    const auto turnReadOnly = [this](bool readOnly) {
        m_context.isReadOnly = readOnly;
        emit store().changed();
        QCoreApplication::processEvents();
    };
    // The contact e-mail's form open, for the controls inside it.
    const auto openContactForm = [this] {
        // Two entries of the table need this form and the first leaves it open. The edit button is
        // pressed only while the form is closed.
        if (!store().isEditingEmailSender())
            find("contactEmailEdit")->click();
        QCoreApplication::processEvents();
    };
    const auto openDomainForm = [this] {
        if (!store().isEditingSendingDomain())
            find("sendingEdit")->click();
        QCoreApplication::processEvents();
    };
    // Run in this order on one page, and nothing here closes a form once it is open. The controls
    // that need no form therefore come first, and the form fields and save buttons follow.
    const std::pair<const char *, std::function<void()>> controls[] = {
        {"sendingEdit", {}},
        {"sendingRemove", {}},
        {"sendingCheckStatus", {}},
        {"contactEmailEdit", {}},
        {"contactEmailField", openContactForm},
        {"contactEmailSave", openContactForm},
        {"sendingFormSave", openDomainForm},
    };
    for (const auto &[name, prepare] : controls) {
        SCOPED_TRACE(name);
        // An empty std::function tests false, so the entries without a preparation go straight to
        // the lookup.
        if (prepare)
            prepare();
        QWidget *control = find<QWidget>(name);
        ASSERT_TRUE(control && control->isVisible() && control->isEnabled());
        // Scrolled into view and focused before the position is noted, so a later difference can
        // only come from the switch to read-only and back.
        area->ensureWidgetVisible(control);
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Asserted, not just expected: if the control never had the focus, the checks on losing it
        // and getting it back would mean nothing.
        ASSERT_EQ(QApplication::focusWidget(), control);
        const int at = bar->value();

        turnReadOnly(true);
        EXPECT_EQ(bar->value(), at) << "the page stays where the operator was";
        // When a focused widget is disabled, Qt by default passes the focus to the next one in the
        // tab order, and a scroll area scrolls to follow it. The focus may be nowhere or outside
        // the page, but not on another part of it. The message reads now without a null check
        // because it is only evaluated on failure, when now is set.
        QWidget *now = QApplication::focusWidget();
        EXPECT_TRUE(!now || !shown->isAncestorOf(now)) << "the keys went to " << now->objectName().toStdString();

        turnReadOnly(false);
        now = QApplication::focusWidget();
        // Matched by object name and not against the control pointer, so a control that was built
        // again while the page was read-only still counts as the same one.
        EXPECT_TRUE(now && now->objectName() == QLatin1String(name) && now->isVisible())
            << "back on it once writable, not on " << (now ? now->objectName().toStdString() : "nothing");
        EXPECT_EQ(bar->value(), at);
    }
}

TEST_F(SendingDomainsViewTest, TheExportWritesTheInstructionsOrSaysItCouldNot)
{
    // The directory and all that was exported into it are deleted when the test ends, so the files
    // are read back inside the test.
    QTemporaryDir dir;
    page();
    // The fixture's chooser reads this member when it is called, so it can be set after the page
    // is built and changed between exports.
    exportPath = dir.filePath(QStringLiteral("chosen.txt"));
    find("sendingExport")->click();
    // The name offered to the chooser carries the domain: studio.orvo-tovel.test gives
    // orvo-dns-setup-studio.orvo-tovel.test.txt. The file itself goes to the path the chooser
    // returns.
    EXPECT_EQ(proposedName, QStringLiteral("orvo-dns-setup-studio.orvo-tovel.test.txt"));
    QFile written(exportPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), store().dnsInstructionsText());
    EXPECT_FALSE(visible("sendingExportError"));
    ASSERT_TRUE(visible("sendingExportSaved")) << "a written export says where it went";
    EXPECT_EQ(text("sendingExportSaved"), QStringLiteral("Saved to ") + QDir::toNativeSeparators(exportPath) + '.');

    // A folder that is not there: the page says so, nothing else changes.
    exportPath = dir.filePath(QStringLiteral("missing/chosen.txt"));
    // The temporary directory has no "missing" folder, so opening the file fails. This also has to
    // take down the saved line left by the export before it.
    find("sendingExport")->click();
    QTest::qWait(10);
    ASSERT_TRUE(visible("sendingExportError"));
    EXPECT_EQ(text("sendingExportError"), QStringLiteral("The DNS instructions could not be written to that file."));
    EXPECT_FALSE(visible("sendingExportSaved")) << "a failed export is not said to be saved";

    // Cancelling writes nothing and clears nothing.
    exportPath.clear();
    // An empty path is how the chooser reports a cancel. The error of the failed export must still
    // stand afterwards, which shows that a cancel is treated neither as a success nor as a new
    // attempt.
    find("sendingExport")->click();
    EXPECT_TRUE(visible("sendingExportError"));
    exportPath = dir.filePath(QStringLiteral("again.txt"));
    find("sendingExport")->click();
    QTest::qWait(10);
    EXPECT_FALSE(visible("sendingExportError")) << "a later write that worked clears it";
}

TEST_F(SendingDomainsViewTest, TheFormKeepsWhatWasTypedThroughAFailureAndSavesTheDomain)
{
    page();
    find("sendingEdit")->click();
    SendingDomainForm *form = section()->form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->domainField()->text(), kDemoDomain) << "the form opens with the stored values";

    // A sender off the domain is refused before anything is sent.
    const QString typed = QStringLiteral("news.orvo-tovel.test");
    // Selected first so that the typing replaces the stored domain; without it the keys would be
    // added to the text already there.
    form->domainField()->selectAll();
    QTest::keyClicks(form->domainField(), typed);
    form->senderField()->selectAll();
    QTest::keyClicks(form->senderField(), QStringLiteral("events@elsewhere.test"));
    // The domain is now news.orvo-tovel.test while the sender is at elsewhere.test, and that
    // mismatch is what the save refuses.
    form->saveButton()->click();
    settle();
    // Compared by pointer: a form built again with the same text would lose the cursor and the
    // focus, so the very same object has to survive.
    ASSERT_EQ(section()->form(), form) << "a failed save keeps the form";
    EXPECT_TRUE(form->errorLabel()->isVisible());
    EXPECT_FALSE(form->errorLabel()->text().isEmpty());
    EXPECT_EQ(form->domainField()->text(), typed);
    EXPECT_EQ(text("sendingDomainError"), form->errorLabel()->text()) << "the page shows it below the section too";

    // Cancel closes and clears the failure; the typed values stay in the store.
    form->cancelButton()->click();
    settle();
    EXPECT_EQ(section()->form(), nullptr);
    EXPECT_FALSE(visible("sendingDomainError"));
    EXPECT_EQ(store().editedSenderDomain(), typed);

    find("sendingEdit")->click();
    // Fetched again because cancelling took the old form away; the earlier pointer must not be
    // used past that point.
    form = section()->form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->domainField()->text(), kDemoDomain) << "edit fills the fields again from the profile";
    form->domainField()->selectAll();
    QTest::keyClicks(form->domainField(), typed);
    form->senderField()->selectAll();
    QTest::keyClicks(form->senderField(), QStringLiteral("events@news.orvo-tovel.test"));
    form->saveButton()->click();
    // Looked at straight after the click, before the event loop runs again, so the answer cannot
    // have arrived and the saving state is certain to be seen.
    EXPECT_EQ(form->saveButton()->text(), QStringLiteral("[ SAVING... ]"));
    EXPECT_FALSE(form->saveButton()->isEnabled());
    EXPECT_TRUE(form->cancelButton()->isEnabled());
    // settle() does not watch sendingDomainSaving, so the save is waited for here, along with the
    // registration that follows it. Only then does settle() wait for the new domain's records.
    ASSERT_TRUE(waitUntil([&] { return !store().sendingDomainSaving() && !store().domainActionInProgress(); },
                          kStandInFinishes));
    settle();
    EXPECT_EQ(section()->form(), nullptr);
    EXPECT_EQ(tenantRow().value("sender_domain").toString(), typed);
    EXPECT_EQ(text("sendingValue:DOMAIN"), typed);
    EXPECT_TRUE(visible("sendingRecords")) << "the save registers the domain and shows its records";
}

TEST_F(SendingDomainsViewTest, ReadOnlyFormTakesTypingButNotTheSave)
{
    page();
    find("sendingEdit")->click();
    m_context.isReadOnly = true;
    // Adopted while the form is open, which must not close it or drop what it holds.
    store().adoptContext(m_context);
    settle();
    SendingDomainForm *form = section()->form();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->replyToField(), QStringLiteral("desk@"));
    // No selectAll() came first, so the keys land behind the stored reply-to: desk@orvo-tovel.test
    // followed by desk@. That the store holds the joined text shows that each edit reaches it
    // without a save.
    EXPECT_EQ(store().editedReplyTo(), QStringLiteral("desk@orvo-tovel.testdesk@"));
    EXPECT_FALSE(form->saveButton()->isEnabled());
    EXPECT_TRUE(form->saveButton()->toolTip().contains(QStringLiteral("read-only")));
    EXPECT_TRUE(form->cancelButton()->isEnabled());
}

TEST_F(SendingDomainsViewTest, TheRemovalQuestionGoesBackOnEscapeAndClosesBeforeRemoving)
{
    page();
    find("sendingRemove")->click();
    SheetHost *sheet = section()->removalSheet();
    ASSERT_TRUE(waitUntil([&] { return sheet->isShown(); }, kStandInFinishes));
    // The sheet is kept for the whole test, but its content is fetched again at each opening,
    // since the question of the last one may be gone.
    auto *question = qobject_cast<OrvoRemovalSheet *>(sheet->content());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->questionLabel()->text(), QStringLiteral("Remove studio.orvo-tovel.test as the sending domain?"));
    QTest::keyClick(question, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(store().showRemoveDomainConfirm());
    EXPECT_FALSE(tenantRow().value("sender_domain").isNull()) << "going back removes nothing";

    // The removal fails at the mail service: the question is closed already,
    // the page says why.
    find("sendingRemove")->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->isShown(); }, kStandInFinishes));
    question = qobject_cast<OrvoRemovalSheet *>(sheet->content());
    // Queued only now, with the page's own reads finished, so the removal's call is the one that
    // meets it. A success of false inside a 200 answer has to count as a failure just as an HTTP
    // error does.
    standIn.addFault(domainFunction(), Fault::respond(HttpResponse::json(
                                           200, QJsonObject{{"success", false}, {"message", "The mail service said no."}})));
    question->removeButton()->click();
    // Checked before the event loop runs, so the question closes on the press itself and not on
    // the service's answer.
    EXPECT_FALSE(store().showRemoveDomainConfirm()) << "closed at once";
    settle();
    ASSERT_TRUE(waitUntil([&] { return !store().domainActionInProgress(); }, kStandInFinishes));
    settle();
    EXPECT_TRUE(visible("sendingDomainError"));
    EXPECT_FALSE(sheet->isShown());

    find("sendingRemove")->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->isShown(); }, kStandInFinishes));
    qobject_cast<OrvoRemovalSheet *>(sheet->content())->removeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return tenantRow().value("sender_domain").isNull(); }, kStandInFinishes));
    settle();
    EXPECT_EQ(text("sendingStatus"), QStringLiteral("NOT CONFIGURED"));
    EXPECT_TRUE(visible("sendingConfigure"));
}

TEST_F(SendingDomainsViewTest, TheContactEmailEditorSendsTheStoredHandleBack)
{
    page();
    auto *editor = find<ContactEmailEditor>("contactEmailEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->valueLabel()->text(), QStringLiteral("desk@orvo-tovel.test"));
    editor->editButton()->click();
    ASSERT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->field()->text(), QStringLiteral("desk@orvo-tovel.test"));
    editor->field()->selectAll();
    QTest::keyClicks(editor->field(), QStringLiteral("press@orvo-tovel.test"));
    // Nothing was saved, so the next opening must fill the field from the stored address and not
    // from what was typed.
    editor->cancelButton()->click();
    EXPECT_FALSE(editor->isEditing());
    editor->editButton()->click();
    EXPECT_EQ(editor->field()->text(), QStringLiteral("desk@orvo-tovel.test")) << "cancel restores the stored address";

    editor->field()->selectAll();
    QTest::keyClicks(editor->field(), QStringLiteral("press@orvo-tovel.test"));
    editor->saveButton()->click();
    // Unlike the domain form, whose button changes to SAVING..., only the disabled button shows
    // here that a save is under way.
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("[ SAVE ]")) << "the caption stays while it saves";
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Both flags are needed: the save must have ended and the editor must have closed, which a
    // failed save would not show. settle() watches neither.
    ASSERT_TRUE(waitUntil([&] { return !store().emailSenderSaving() && !store().isEditingEmailSender(); },
                          kStandInFinishes));
    settle();
    EXPECT_EQ(tenantRow().value("contact_email").toString(), QStringLiteral("press@orvo-tovel.test"));
    // The editor offers no field for the handle, yet the save must not blank or change the one in
    // the row.
    EXPECT_EQ(tenantRow().value("email_handle").toString(), QStringLiteral("studio")) << "the handle is sent unchanged";
    EXPECT_EQ(editor->valueLabel()->text(), QStringLiteral("press@orvo-tovel.test"));

    // An empty address shows the dash.
    patchTenantRow({{"contact_email", ""}});
    // The row was changed behind the store's back, so the page can only learn of it from a new
    // read.
    run(store().loadProfile(true));
    settle();
    EXPECT_EQ(editor->valueLabel()->text(), QStringLiteral("\u2014"));
}

// The notice comes and goes over the page as it is: what the operator has
// open (the contact e-mail's editor, where the page was scrolled) stays.
TEST_F(SendingDomainsViewTest, TheStaleNoticeComesAndGoesOverThePageAsItIs)
{
    page();
    shown->resize(960, 360);
    QCoreApplication::processEvents();
    auto *area = shown->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40) << "the page scrolls at this size";
    // Within the range asserted above, so the bar really stands at 40 and not at a clamped value.
    bar->setValue(40);
    // A QPointer turns null when its widget is destroyed. A plain pointer could match a new
    // section that happened to be given the same address, and a rebuilt page would go unnoticed.
    const QPointer<QWidget> section = find<QWidget>("sendingDomainSection");
    ASSERT_NE(section, nullptr);
    // The failing read comes first because the notice has to be up before the second read can take
    // it away. The fault answers one read, so the second round gets the real profile.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the read fails" : "read again");
        if (fails)
            standIn.addFault(profileRead(), Fault::status(503));
        run(store().loadProfile(true));
        settle();
        ASSERT_EQ(shown->showsStaleNotice(), fails);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(section && section == find<QWidget>("sendingDomainSection")) << "the page is not built again";
        EXPECT_EQ(bar->value(), 40) << "the page stays where the operator left it";
    }
}

TEST_F(SendingDomainsViewTest, TheFrameShowsTheStaleNoticeOrTheFailurePanel)
{
    // A refresh that fails over a loaded profile keeps the page, with the notice.
    page();
    ASSERT_EQ(shown->body(), ProfileView::Body::page);
    EXPECT_FALSE(shown->showsStaleNotice());
    // Queued after the page has loaded, so it is the refresh that fails. Met by the first read
    // instead, it would lead to the failure panel and not the notice.
    standIn.addFault(profileRead(), Fault::status(503));
    run(store().loadProfile(true));
    settle();
    EXPECT_EQ(shown->body(), ProfileView::Body::page);
    ASSERT_TRUE(shown->showsStaleNotice());
    EXPECT_EQ(text("profileStaleText"),
              QStringLiteral("The latest organisation profile could not be read. Showing the last version that loaded."));
    EXPECT_TRUE(visible("sendingDomainSection")) << "the loaded profile stays on the page";
    find("profileStaleRetry")->click();
    // The retry's read starts from the press.
    EXPECT_TRUE(waitUntil([&] { return !shown->showsStaleNotice(); }, kStandInFinishes));
    settle();

    // A workspace with nothing loaded nor cached whose first read fails: the
    // panel with the failure's text and a retry that reads again.
    shown.reset();
    // The old page is gone by now, so no read of its own can use up the fault meant for the new
    // page's first one.
    standIn.addFault(profileRead(), Fault::status(503));
    TenantContext other = session->context();
    // A fresh id makes this a workspace for which nothing has been loaded or cached. With an older
    // profile at hand the page would show that with the notice.
    other.tenantId = QUuid::createUuid();
    ProfileInputs inputs;
    inputs.state = &store();
    inputs.appState = &session->appState();
    // Captured by value, so the page keeps answering with this workspace and not with the
    // fixture's m_context, which still holds the demo's.
    inputs.context = [other] { return other; };
    store().adoptContext(other);
    shown = std::make_unique<ProfileView>(std::move(inputs));
    shown->show();
    settle();
    ASSERT_EQ(shown->body(), ProfileView::Body::failure);
    EXPECT_FALSE(text("profileFailureText").isEmpty());
    const qsizetype reads = profileReads();
    find("profileFailureRetry")->click();
    settle();
    EXPECT_GT(profileReads(), reads);
}

// A workspace with nothing loaded nor cached (one the stand-in does not
// hold): while its first read is out the page shows the spinner's panel,
// never the page without a profile; the read's end takes the panel away.
TEST_F(SendingDomainsViewTest, AFirstReadShowsTheLoadingPanelWhileItIsOut)
{
    // In place before the page exists, because the page starts its read by itself. page() cannot
    // be used here: it waits for the read to end.
    const quint64 held = standIn.addFault(profileRead(), Fault::suspend());
    m_context = session->context();
    m_context.tenantId = QUuid::createUuid();
    store().adoptContext(m_context);
    ProfileInputs inputs;
    inputs.state = &store();
    inputs.appState = &session->appState();
    inputs.context = [this] { return m_context; };
    shown = std::make_unique<ProfileView>(std::move(inputs));
    shown->show();
    // Once this returns, the read has arrived and is being held, so the loading panel is looked at
    // during the read and not before it began.
    ASSERT_TRUE(standIn.waitForSuspended());
    QCoreApplication::processEvents();
    ASSERT_FALSE(store().profile().has_value());
    EXPECT_EQ(shown->body(), ProfileView::Body::loading);
    EXPECT_FALSE(visible("sendingDomainSection"));
    // The fault is taken out before the held read is let go, so that it cannot catch a read that
    // follows.
    standIn.removeFault(held);
    standIn.releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return !store().profileLoading(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_NE(shown->body(), ProfileView::Body::loading);
}

TEST_F(SendingDomainsViewTest, OnlyExactlyOwnerOrAdminReadsTheProfile)
{
    const struct
    {
        const char *role;
        // Roles are compared by exact case, so "Owner" and "ADMIN" count as no manager, just like
        // "operator".
        bool manager;
    } cases[] = {{"owner", true}, {"admin", true}, {"operator", false}, {"Owner", false}, {"ADMIN", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.role);
        shown.reset();
        const qsizetype reads = profileReads();
        page(false, QLatin1String(c.role), SettingsProfileSlice::account);
        // The fixture's page() reads the profile itself only for a settings manager. For the other
        // roles any rise in the count would therefore be a read the page made on its own.
        EXPECT_EQ(profileReads() > reads, c.manager);
        EXPECT_EQ(shown->body() == ProfileView::Body::you, !c.manager);
        EXPECT_EQ(shown->column()->findChild<QWidget *>(QStringLiteral("profileStaleNotice")), nullptr);
    }
}

} // namespace
} // namespace orvo::test
