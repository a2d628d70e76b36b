// The send, cancel and crew sheets, text shown as typed on every call-sheet
// screen, and the saved PDF.
#include "publishing/callsheets/CallSheetViewsFixture.h"

#include <QDir>

namespace orvo::test {
namespace {

// The send sheet edits the store's choices and sends; the notify kind only words it otherwise.
TEST_F(CallSheetViewsTest, TheSendSheetOffersTheAudienceAndSendsTheChoices)
{
    // The sheet row claims three people behind while only one crew row is stored, so the "Affected
    // (3 behind)" expected below comes from behind_count on the sheet itself and not from counting
    // crew rows.
    const QUuid id = addSheet({{"status", "active"}, {"is_sendable", true}, {"send_block_reason", QJsonValue()},
                               {"behind_count", 3}});
    addCrew(id, {{"full_name", "Ana"}, {"email", "ana@example.test"}, {"delivered_at", "2031-03-01T08:00:00Z"},
                 {"is_behind", true}});
    reload();
    store->select(id);
    // beginSend fills in the store's choices before the widget is built, so the sheet opens with
    // the affected audience already checked. The widget keeps no choice of its own: what is
    // clicked below is read back from the store.
    store->beginSend(*store->selectedSheet());
    CallSheetSendSheet sheet(CallSheetSendSheet::Kind::send, *store, context(), nullptr);
    sheet.show();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("SEND BY EMAIL"));
    EXPECT_EQ(sheet.audienceChoice(0)->text(), QStringLiteral("Affected (3 behind)"));
    EXPECT_TRUE(sheet.audienceChoice(0)->isChecked());
    EXPECT_FALSE(sheet.showsEmailOption()) << "the affected hold the sheet already";
    // isVisibleTo asks whether the picker would show inside the sheet, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(sheet.departmentPicker()->isVisibleTo(&sheet));

    sheet.audienceChoice(1)->click();
    EXPECT_EQ(store->sendAudience, CallSheetAudience::department);
    ASSERT_TRUE(sheet.departmentPicker()->isVisibleTo(&sheet));
    QStringList departments;
    for (int i = 0; i < sheet.departmentPicker()->count(); ++i)
        departments.append(sheet.departmentPicker()->itemText(i));
    EXPECT_EQ(departments, (QStringList{"Photo", "Styling", "Talent", "Beauty", "Production", "Catering", "Other"}));
    sheet.departmentPicker()->setCurrentIndex(1);
    // setCurrentIndex moves a QComboBox without emitting activated(), which Qt keeps for a choice
    // made by the user. The signal is therefore emitted by hand. Index 1 is "Styling", which
    // reaches the request as "styling".
    emit sheet.departmentPicker()->activated(1);
    EXPECT_TRUE(sheet.showsEmailOption());
    sheet.alsoEmailToggle()->click();
    EXPECT_TRUE(store->alsoEmailHolders);

    // The click returns while the request is still out. The checks up to the wait see the sending
    // state because no event loop runs in between; anything that processes events here could let
    // the answer in and change the button back.
    sheet.confirmButton()->click();
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("[ SENDING\u2026 ]"));
    EXPECT_FALSE(sheet.dismissButton()->isEnabled());
    EXPECT_EQ(sheet.dismissButton()->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText)) << "off saying why";
    EXPECT_TRUE(sheet.refusesClose()) << "a send that is out keeps its sheet";
    ASSERT_TRUE(waitUntil([&] { return !store->sending; }, kBackendFinishes));
    EXPECT_FALSE(sheet.refusesClose());
    EXPECT_FALSE(store->showSend) << "a send that went closes the sheet";
    const QList<localbackend::HttpRequest> sends = standIn.requestsTo(QStringLiteral("/functions/v1/orvo-send-call-sheet"));
    // One click makes one request. The body must carry what was chosen in the widget: the
    // department audience, the second department and the holders' option.
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject body = sends.at(0).jsonBody().toObject();
    EXPECT_EQ(body.value("audience"), QJsonValue("department"));
    EXPECT_EQ(body.value("department"), QJsonValue("styling"));
    EXPECT_EQ(body.value("also_email_holders"), QJsonValue(true));

    // The notice after a save: its own words; a cancellation has no audience to choose.
    store->sendChangeKind = CallSheetChangeKind::cancelled;
    // Two things shape this sheet: the notify kind gives the title and the button their words, and
    // the cancelled change kind set just before takes the audience choice away. The change kind
    // has to be in the store before the sheet is built.
    CallSheetSendSheet notify(CallSheetSendSheet::Kind::notify, *store, context(), nullptr);
    EXPECT_EQ(notify.titleText(), QStringLiteral("EMAIL THE UPDATE"));
    EXPECT_EQ(notify.confirmButton()->text(), QStringLiteral("[ SEND UPDATE ]"));
    EXPECT_FALSE(notify.showsAudience());
    EXPECT_EQ(notify.noticeText(), QStringLiteral("Everyone with an email will be notified."));
    EXPECT_TRUE(notify.showsEmailOption());
    store->sendError = QStringLiteral("The call sheet could not be sent.");
    // The error was written straight into the store, which announces nothing, so changed() is
    // emitted by hand to make the open sheet read the store again.
    emit store->changed();
    EXPECT_EQ(notify.errorText(), QStringLiteral("The call sheet could not be sent."));
    store->showNotify = true;
    // showNotify was set by hand so that the dismissal has something to clear. One press must drop
    // both the flag and the error, or the old failure would greet the next opening.
    notify.dismissButton()->click();
    EXPECT_FALSE(store->showNotify);
    EXPECT_FALSE(store->sendError) << "[ NOT NOW ] clears the failure";
}

// Follows a cancellation from the footer to the request twice. The first carries a reason and goes
// on to the offer of a notice, the second has only blanks for a reason. The sheets are built by
// the test, since the footer's action only sets the store's state.
TEST_F(CallSheetViewsTest, CancellingFromTheFooterSendsTheTypedReasonOrNone)
{
    const QUuid id = addSheet({{"status", "active"}});
    const QUuid other = addSheet({{"status", "active"}, {"production_title", "Quay"}});
    reload();
    makeColumn();
    store->select(id);
    ASSERT_TRUE(detail().showsCancelFooter());
    // A reason left in the store stands for an earlier opening that was abandoned; the footer's
    // action has to empty it before the sheet is shown.
    store->cancelReason = QStringLiteral("left over");
    detail().cancelAction()->click();
    EXPECT_TRUE(store->showCancel);
    EXPECT_TRUE(store->cancelReason.isEmpty()) << "every opening starts from an empty reason";
    CallSheetCancelSheet sheet(*store, context(), nullptr);
    EXPECT_EQ(sheet.reasonField()->placeholderText(), QStringLiteral("Optional. Never shown as a banner."));
    // The blanks at both ends are typed on purpose: "  Rain all day " must leave as "Rain all
    // day".
    QTest::keyClicks(sheet.reasonField(), QStringLiteral("  Rain all day "));
    sheet.confirmButton()->click();
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("[ CANCELLING\u2026 ]"));
    EXPECT_FALSE(sheet.keepButton()->isEnabled());
    EXPECT_EQ(sheet.keepButton()->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText)) << "off saying why";
    EXPECT_TRUE(sheet.refusesClose());
    ASSERT_TRUE(waitUntil([&] { return !store->cancelling; }, kBackendFinishes));
    EXPECT_FALSE(store->showCancel);
    EXPECT_TRUE(store->showSend) << "the cancellation notice is offered next";
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::cancelled);
    QList<localbackend::HttpRequest> cancels = standIn.requestsTo(QStringLiteral("/rest/v1/rpc/orvo_verify_cancel_call_sheet"));
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_EQ(cancels.at(0).jsonBody().toObject().value("p_reason"), QJsonValue("Rain all day"));
    EXPECT_FALSE(detail().showsCancelFooter()) << "a cancelled sheet has no footer";
    EXPECT_EQ(detail().noticeTexts().size(), 1);

    // A blank reason sends none.
    store->showSend = false;
    // Puts the store back on the current segment before the second sheet is selected, so that the
    // second cancellation does not depend on where the first one left the store.
    store->segment = CallSheetsSegment::current;
    store->select(other);
    detail().cancelAction()->click();
    CallSheetCancelSheet blank(*store, context(), nullptr);
    QTest::keyClicks(blank.reasonField(), QStringLiteral("   "));
    blank.confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->cancelling; }, kBackendFinishes));
    cancels = standIn.requestsTo(QStringLiteral("/rest/v1/rpc/orvo_verify_cancel_call_sheet"));
    // The request log has not been cleared since the first cancellation, so the count is two and
    // the blank one is at index 1.
    ASSERT_EQ(cancels.size(), 2);
    // value() gives an undefined value for a key that is absent, so the check below accepts a body
    // without p_reason as well as one that holds null. An empty string would fail it.
    const QJsonValue reason = cancels.at(1).jsonBody().toObject().value("p_reason");
    EXPECT_TRUE(reason.isUndefined() || reason.isNull()) << "no p_reason for a blank one";
}

// Takes one crew member through an add and then an edit. The add sheet writes each typed field
// into the store's draft, while the edit sheet shows the same fields but disables those an edit
// leaves alone.
TEST_F(CallSheetViewsTest, TheCrewSheetAddsTypedFieldsAndLocksWhatAnEditDoesNotSend)
{
    // The two roles share slot 1 and differ only in the case of their key. Both must come back as
    // open, so "custom" and "Custom" are not folded into one role.
    const QUuid id = addSheet({{"status", "active"},
                               {"enabled_roles", QJsonArray{QJsonObject{{"key", "custom"}, {"slot", 1}, {"label", "Set nurse"}},
                                                            QJsonObject{{"key", "Custom"}, {"slot", 1}}}}});
    reload();
    store->select(id);
    run(store->loadCrew(id));
    const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
    ASSERT_EQ(open.size(), 2);

    store->beginCrewAdd(open.at(1));
    {
        // The inner block destroys this sheet before the next beginCrewAdd replaces the draft, so
        // no earlier add sheet is left listening to the store.
        CallSheetCrewSheet capital(false, *store, context(), nullptr);
        EXPECT_FALSE(capital.showsCustomRole()) << "only the key \"custom\" names its own role";
    }
    store->beginCrewAdd(open.at(0));
    CallSheetCrewSheet sheet(false, *store, context(), nullptr);
    sheet.show();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("ADD PERSON"));
    // The role is shown by its own label in capitals: "Set nurse" becomes "SET NURSE".
    EXPECT_EQ(sheet.roleText(), QStringLiteral("SET NURSE"));
    ASSERT_TRUE(sheet.showsCustomRole());
    EXPECT_EQ(sheet.departmentPicker()->count(), 7);
    EXPECT_FALSE(sheet.confirmButton()->isEnabled()) << "a blank name cannot be added";
    QTest::keyClicks(sheet.field("Name")->field(), QStringLiteral("Iris Vale"));
    EXPECT_TRUE(sheet.keepToggle()->isVisibleTo(&sheet)) << "an unlinked name may go to the Directory";
    QTest::keyClicks(sheet.field("Email")->field(), QStringLiteral("iris@example.test"));
    QTest::keyClicks(sheet.field("Own location name")->field(), QStringLiteral("Gate B"));

    // A picked address keeps the typed name; typing over it forgets the picked place.
    OrvoVerifiedAddress picked;
    picked.googlePlaceId = QStringLiteral("place-1");
    picked.lat = 48.85;
    picked.lng = 2.35;
    picked.addressLine1 = QStringLiteral("1 Quai Nord");
    sheet.addressField()->setAddress(QStringLiteral("1 Quai Nord, Paris"));
    // The pick is handed to the sheet directly, with no address lookup. The draft takes the place
    // id and coordinates, but "Gate B" was typed before and must not be replaced by anything from
    // the picked address.
    sheet.addressPicked(picked);
    EXPECT_EQ(store->crewDraft.callLocationName, QStringLiteral("Gate B"));
    EXPECT_EQ(store->crewDraft.callLocationPlaceId, QStringLiteral("place-1"));
    // Emitted as typing would do it. Once the text differs from the picked address, the place id
    // and the coordinates have to go together, or the draft would pair one address with another
    // place's position.
    emit sheet.addressField()->addressEdited(QStringLiteral("1 Quai Nord, Paris 2"));
    EXPECT_TRUE(store->crewDraft.callLocationPlaceId.isEmpty());
    EXPECT_FALSE(store->crewDraft.callLocationLat);

    // As with a send, the checks before the wait rely on the request still being out, so nothing
    // that processes events may come between them and the click.
    sheet.confirmButton()->click();
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("[ SAVING\u2026 ]"));
    EXPECT_TRUE(sheet.refusesClose());
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());
    EXPECT_EQ(sheet.cancelButton()->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText)) << "off saying why";
    ASSERT_TRUE(waitUntil([&] { return !store->savingCrew; }, kBackendFinishes));
    EXPECT_FALSE(store->showCrewAdd) << "an add that went closes the sheet";
    ASSERT_EQ(store->crew.size(), 1);
    EXPECT_EQ(store->crew.at(0).fullName, QStringLiteral("Iris Vale"));

    // The row edited is the one the add has just stored, which is why the size of the crew is
    // asserted before at(0) is used.
    store->beginCrewEdit(store->crew.at(0));
    CallSheetCrewSheet edit(true, *store, context(), nullptr);
    EXPECT_EQ(edit.titleText(), QStringLiteral("EDIT PERSON"));
    EXPECT_TRUE(edit.field("Name")->isFieldDisabled());
    EXPECT_TRUE(edit.field("Email")->isFieldDisabled());
    EXPECT_FALSE(edit.departmentPicker()->isEnabled());
    // An edit has no such toggle at all: keepToggle() returns a null pointer here, whereas on an
    // add it exists and is only shown or hidden. Test the pointer before using it on an edit
    // sheet.
    EXPECT_FALSE(edit.keepToggle());
    EXPECT_EQ(edit.confirmButton()->text(), QStringLiteral("[ SAVE ]"));
    // The same row and draft with context(true): the name is filled in, so the button is off
    // because of the context and not because of a missing name.
    CallSheetCrewSheet readOnly(true, *store, context(true), nullptr);
    EXPECT_FALSE(readOnly.confirmButton()->isEnabled());
}

// A key in the crew sheet changes that sheet only: the sheet's detail under it
// is not painted again, while the sheet's own button follows what is typed.
TEST_F(CallSheetViewsTest, AKeyInTheCrewSheetLeavesThePageUnderIt)
{
    const QUuid id = addSheet({{"status", "active"},
                               {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                            QJsonObject{{"key", "stylist"}, {"slot", 1}}}}});
    addCrew(id, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    store->select(id);
    ASSERT_TRUE(run(store->loadCrew(id)));
    makeColumn();
    store->beginCrewAdd(store->openRoles(*store->selectedSheet()).at(0));
    CallSheetCrewSheet sheet(false, *store, context(), nullptr);
    sheet.show();
    // findChildren leaves out the widget it is called on, so the column is appended. The list is
    // taken once: a widget created later would not be watched.
    QList<QWidget *> page = column->findChildren<QWidget *>();
    page.append(column.get());
    WidgetEvents pageEvents(page);
    // The page as first shown has been drawn.
    ASSERT_TRUE(waitUntil([&] { return pageEvents.paints > 0; }, kStandInFinishes));
    // Handles what the first showing still has queued, so that a late paint from it is not counted
    // against the typing below.
    QCoreApplication::processEvents();
    // The note comes first, while the name is still blank, and the name second. Typing the name is
    // what turns the confirm button on, so the loop covers both a plain key and one that changes
    // the sheet's own controls.
    for (const char *label : {"Personal note", "Name"}) {
        SCOPED_TRACE(label);
        QWidget *field = sheet.field(QString::fromLatin1(label))->field();
        WidgetEvents fieldEvents({field});
        pageEvents.paints = 0;
        QTest::keyClicks(field, QStringLiteral("Qz"));
        // Waiting for the field's own paint shows that painting took place after the keys. Without
        // it the zero below could pass merely because nothing had been drawn yet.
        ASSERT_TRUE(waitUntil([&] { return fieldEvents.paints > 0; }, kStandInFinishes));
        EXPECT_EQ(pageEvents.paints, 0) << "the page under the sheet was painted again";
    }
    EXPECT_EQ(store->crewDraft.personalNote, QStringLiteral("Qz"));
    EXPECT_TRUE(sheet.confirmButton()->isEnabled()) << "a typed name can be added";
}

// Rows of the shown-as-typed table: what an operator typed ("&", "<b>x</b>")
// shows as typed in the list's painted rows, the header, the "View as"
// picker, the read pane and the team slots (the crew sheet's matches: below).
TEST_F(CallSheetViewsTest, TypedTextShowsAsTypedOnEveryCallSheetScreen)
{
    // Each text pairs an ampersand, which Qt controls may take for a shortcut mark, with a tag,
    // which a label may take for rich text. Either one being interpreted changes what is shown.
    const QString title = QStringLiteral("Salt & Cedar <b>x</b>");
    const QString unit = QStringLiteral("Main & <i>u</i>");
    const QString person = QStringLiteral("Bo & <b>Co</b>");
    const QString label = QStringLiteral("Lead & <i>l</i>");
    const QString place = QStringLiteral("Quai & <b>Ouest</b>");
    const QUuid id = addSheet({{"status", "active"}, {"production_title", title}, {"unit_label", unit},
                               {"location_name", place}, {"general_call", "08:00:00"}, {"recipient_count", 2},
                               {"enabled_roles", QJsonArray{QJsonObject{{"key", "stylist"}, {"slot", 1}},
                                                            QJsonObject{{"key", "custom"}, {"slot", 1},
                                                                        {"label", label}, {"department", "other"}}}}});
    const QUuid bo = addCrew(id, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", person},
                                  {"personal_note", "Steam & <b>press</b>"}});
    addCrew(id, {{"role_key", "custom"}, {"role_label", label}, {"department", "other"},
                 {"full_name", QStringLiteral("Ana <Lis>")}});
    reload();
    makeList();
    makeColumn();
    store->select(id);
    // No crew read is started by hand here: it follows from the selection. The picker, the read
    // pane and the team slots below need both rows, so the test waits for the pair.
    ASSERT_TRUE(waitUntil([&] { return store->crew.size() == 2; }, kBackendFinishes));

    // The list paints the row's texts with no mnemonic and no markup.
    const CallSheetRowTexts row = callSheetRowTexts(*store->sheetWithId(id));
    EXPECT_EQ(row.title, title);
    // The kicker is put in capitals as plain text, tags included: "Main & <i>u</i>" becomes "MAIN
    // & <I>U</I>".
    EXPECT_EQ(row.kicker, unit.toUpper());
    expectShownAsTyped(*list);

    expectShownAsTyped(*column);
    expectLabelsShownAsTyped(*column, {title, place});
    QStringList viewAs;
    for (int i = 0; i < detail().viewAsPicker()->count(); ++i)
        viewAs.append(detail().viewAsPicker()->itemText(i));
    EXPECT_TRUE(viewAs.contains(person)) << viewAs.join(u'|').toStdString();
    // Viewing as this member brings the member's name into the caption and the personal note into
    // the pane, two more places where typed text has to survive.
    detail().setViewerId(bo);
    EXPECT_EQ(detail().readPane()->captionText(), QStringLiteral("For \u00b7 ") + person);
    expectLabelsShownAsTyped(*detail().readPane(), {QStringLiteral("Steam & <b>press</b>")});
    EXPECT_TRUE(detail().readPane()->plateRows(QStringLiteral("Crew")).join(u'|').contains(person));
    detail().setPane(CallSheetDetailView::Pane::delivery);
    expectShownAsTyped(*detail().deliveryPane());
    expectLabelsShownAsTyped(*detail().deliveryPane(), {person, QStringLiteral("Ana <Lis>")});
    bool slotShown = false;
    // contains() on a list of strings matches a whole entry, so the name must stand alone and
    // unaltered in a slot. The check on the joined crew plate above only looks for it inside a
    // longer text.
    for (const QStringList &slot : detail().deliveryPane()->slotTexts())
        slotShown = slotShown || slot.contains(person);
    EXPECT_TRUE(slotShown);
}

// The Directory's matches for a typed name: a pick links the contact and the
// save-contact choice goes; the typed name unlinks it and the choice is back.
TEST_F(CallSheetViewsTest, TheCrewSheetOffersMatchesAndTheTypedName)
{
    // The role is made by hand and no sheet is stored or selected, since opening the add sheet
    // needs only the role.
    CallSheetEnabledRole role;
    role.key = QStringLiteral("stylist");
    role.slot = 1;
    store->beginCrewAdd(role);
    CallSheetCrewSheet sheet(false, *store, context(), nullptr);
    sheet.show();
    QTest::keyClicks(sheet.field("Name")->field(), QStringLiteral("An"));
    LegacyContact ana;
    ana.id = QUuid::createUuid();
    ana.displayName = QStringLiteral("Ana Lis");
    ana.phone = QStringLiteral("0601");
    LegacyContact bo;
    bo.id = QUuid::createUuid();
    bo.displayName = QStringLiteral("Bo & <b>Co</b>");
    // The matches are put straight into the store and announced with changed(), so the test does
    // not wait for a Directory search to answer.
    store->crewMatches = {ana, bo};
    emit store->changed();
    ASSERT_EQ(sheet.matchNames(), (QStringList{"Ana Lis", "Bo & <b>Co</b>"}));
    // A row of the shown-as-typed table too.
    expectShownAsTyped(sheet);
    expectLabelsShownAsTyped(sheet, {bo.displayName});
    // A match's button holds one label for the name and a second only when there is a detail to
    // show. A contact without phone or e-mail therefore reads as an empty string here.
    const auto detailOf = [&](int row) {
        const QList<QLabel *> lines = sheet.matchButtons().at(row)->findChildren<QLabel *>();
        return lines.size() == 2 ? lines.at(1)->text() : QString();
    };
    EXPECT_EQ(detailOf(0), QStringLiteral("0601")) << "a phone alone, without a separator";
    EXPECT_EQ(detailOf(1), QString());
    EXPECT_TRUE(sheet.keepToggle()->isVisibleTo(&sheet));

    sheet.matchButtons().at(0)->click();
    EXPECT_EQ(store->crewDraft.contactId, ana.id);
    EXPECT_EQ(sheet.field("Name")->text(), QStringLiteral("Ana Lis"));
    EXPECT_FALSE(sheet.keepToggle()->isVisibleTo(&sheet)) << "a linked contact is in the Directory already";

    // The list is filled again so that the sheet has a match to show beside the linked name when
    // the typed name is chosen instead.
    store->crewMatches = {ana};
    emit store->changed();
    sheet.useTypedNameButton()->click();
    EXPECT_FALSE(store->crewDraft.contactId);
    EXPECT_TRUE(sheet.keepToggle()->isVisibleTo(&sheet));
}

TEST_F(CallSheetViewsTest, APDFIsSavedUnderASanitisedNameAndAFailedWriteIsShown)
{
    // The title holds a slash, which cannot stay in a file name, and a colon, which does:
    // "Night/Day: Act" is suggested as "Night Day: Act".
    const QUuid id = addSheet({{"status", "active"}, {"production_title", "Night/Day: Act \u2014 One"}});
    reload();
    makeColumn(true);
    store->select(id);
    QTemporaryDir dir;
    QStringList suggested;
    QString target = dir.filePath(QStringLiteral("sheet.pdf"));
    // Takes the place of the save dialog. It captures target by reference, so assigning a new path
    // later redirects the next save, and it records each suggested name, which also counts how
    // often a path was asked for.
    detail().chooseSavePath = [&](const QString &name) {
        suggested.append(name);
        return target;
    };
    detail().mainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); }, kBackendFinishes));
    EXPECT_EQ(suggested, QStringList{QStringLiteral("Night Day: Act \u2014 One \u2014 Call Sheet.pdf")});
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
    EXPECT_TRUE(waitUntil([&] { return !detail().localNotice().isEmpty(); }, kBackendFinishes));
    EXPECT_EQ(detail().localNotice(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(target) + u'.')
        << "a done save says where the file went";

    // The folder does not exist, so the PDF is fetched and the path chosen, and only the write
    // fails.
    target = dir.filePath(QStringLiteral("missing/folder/catering.pdf"));
    detail().saveCateringPDF();
    // Both conditions are needed: the download flag is also down before the download starts, and
    // the second suggested name shows that it got as far as asking for a path.
    ASSERT_TRUE(waitUntil([&] { return suggested.size() == 2 && !store->downloadingCateringPDF; }, kBackendFinishes));
    EXPECT_EQ(suggested.last(), QStringLiteral("Night Day: Act \u2014 One \u2014 Production and catering copy.pdf"));
    EXPECT_TRUE(waitUntil([&] { return !detail().localNotice().isEmpty(); }, kBackendFinishes));
    EXPECT_EQ(detail().localNotice(), QStringLiteral("The PDF could not be saved."));

    // Without a session nothing is fetched and nothing is asked.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    detail().saveMasterPDF();
    ASSERT_TRUE(waitUntil([&] { return !store->downloadingPDF; }, kBackendFinishes));
    EXPECT_EQ(suggested.size(), 2);
}

// The list and the detail as the Documents page shows them, on either pane,
// refreshed while the operator reads far down a long sheet with the actions
// menu open.

} // namespace
} // namespace orvo::test
