// The directory-actions walk on the link and enrich sheets and the contacts'
// photos (picked on the contact form's PROFILE PHOTO block, or removed there,
// and saved), the colleague's links, photos and contacts, and how they are judged.
#include "directory/walk/DirectoryActionsWalk.h"

namespace orvo::test::directory_actions_walk {

// Draws a contact without a link and a connected member, opens the sheet from the contact's row
// menu, searches by the member's e-mail and chooses the first visible match. Half the time it goes
// straight on to pressLink; otherwise the sheet is left open with its match chosen, and pressLink
// can find it there because it looks the sheet up itself.
QCoro::Task<void> DirectoryActionsWalkStore::linkOnSheet(WalkRandom &random)
{
    if (m_screens.shownSheet())
        co_return;
    QList<LegacyContact> open;
    for (const LegacyContact &contact : m_store.legacyContacts()) {
        if (!contact.orvoMemberId && m_contacts.contains(contact.id))
            open.append(contact);
    }
    // Both lists are indexed below by a draw under their size, so an empty one has to end the step
    // here.
    if (open.isEmpty() || m_store.connections().isEmpty())
        co_return;
    const LegacyContact contact = open.at(random.below(int(open.size())));
    const DirectoryMember member = m_store.connections().at(random.below(int(m_store.connections().size())));
    // The row's menu offers the sheet to a contact with an address and no link.
    if (!pickFromRowMenu(contact.id, QStringLiteral("Find & Link Orvo Member")))
        co_return;
    QPointer<LinkContactSheet> sheet = m_screens.shown<LinkContactSheet>();
    if (!sheet)
        co_return;
    // A shared flag of the coroutine's own: it can still be read after a wait during which the
    // store went away, which a member could not.
    const std::shared_ptr<bool> alive = m_alive;
    m_screens.type(sheet->searchField(), memberEmail(member.memberId), QStringLiteral("link sheet's e-mail"), step());
    walkPress(sheet->searchButton());
    // Compared again after the wait to tell an answer that came within this step from one held
    // back into a later one.
    const int searchedAt = step();
    // The wait also ends when the sheet closes or the store goes, since neither would leave a
    // result to wait for.
    QCoro::Task<void> searching = DirectoryWalkScreens::until(
        [alive, sheet] { return !*alive || !sheet || sheet->results() != LinkContactSheet::Results::loading; });
    co_await std::move(searching);
    // Matches held back past the step: the operator has moved on and
    // presses nothing on the sheet over later steps.
    if (!*alive || !sheet || step() != searchedAt)
        co_return;
    // findChildren returns hidden rows too, hence the visibility test. isVisibleTo asks about the
    // row relative to the sheet, so it does not depend on whether the window above is on screen.
    for (QAbstractButton *row : sheet->findChildren<QAbstractButton *>(QStringLiteral("matchRow"))) {
        if (row->isVisibleTo(sheet)) {
            walkPress(row);
            break;
        }
    }
    DirectoryWalkScreens::look();
    if (random.chance(50)) {
        QCoro::Task<void> pressing = pressLink(random);
        co_await std::move(pressing);
    }
}

// Presses the sheet's link button for the chosen match and records what the operator is then
// shown. Everything judgeLink compares against is noted before the press, because the press itself
// can change it.
QCoro::Task<void> DirectoryActionsWalkStore::pressLink(WalkRandom &random)
{
    QPointer<LinkContactSheet> sheet = m_screens.shown<LinkContactSheet>();
    if (!sheet || !pressable(sheet->linkButton()) || !sheet->selectedMatchId())
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const LegacyContact contact = sheet->legacyContact();
    auto press = begin(ActionPress::Kind::link, QStringLiteral("the link of %1").arg(contact.firstName));
    press->contact = contact.id;
    // Lower case to match linkedMember, as judgeLink compares the two with a plain equality.
    press->member = uuidText(*sheet->selectedMatchId()).toLower();
    target(*press, QStringLiteral("link:") + uuidText(contact.id));
    // Lets judgeLink tell a link that this press made from one that was there already.
    press->memberBefore = linkedMember(contact.id);
    m_touched.insert(uuidText(contact.id).toLower());
    walkPress(sheet->linkButton());
    // The draw stands first in the condition, so it is used up whether or not the sheet is still
    // linking, and later draws do not shift with timing.
    if (random.chance(20) && sheet && sheet->linking())
        press->closedUnder = m_screens.escape();
    // While the sheet exists its own flag tells when the link has ended; once it is gone the
    // store's flag takes over. The alive test comes first because the store is reached through
    // this.
    QCoro::Task<void> waiting = DirectoryWalkScreens::until(
        [alive, sheet, this] { return !*alive || (sheet ? !sheet->linking() : !m_store.actionInProgress()); });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    // Three endings: a sheet that closed by itself means the link was made, a sheet still open
    // shows its own error, and a sheet closed by the escape above leaves the store's action error
    // as the one thing to go by.
    if (!sheet && !press->closedUnder)
        endShown(*press, true, std::nullopt);
    else if (sheet)
        endShown(*press, false, sheet->errorMessage());
    else
        endShown(*press, !m_store.actionError(), m_store.actionError(), false);
}

// Scans all keys instead of looking one up, so the member is found whatever the case of its id. An
// unknown member gives an empty text, which is then what gets typed into the search field.
QString DirectoryActionsWalkStore::memberEmail(const QString &member) const
{
    for (auto it = m_directory->memberDetails.cbegin(); it != m_directory->memberDetails.cend(); ++it) {
        if (it.key().compare(member, Qt::CaseInsensitive) == 0)
            return textOf(it.value().value("preferred_email"));
    }
    return QString();
}

// Opens the enrich sheet from the member page on screen, waits for its check to end in the form,
// fills each of five fields with a 60 percent chance and presses save in 40 percent of the runs. A
// sheet left unsaved keeps its typed values in m_enrichTyped for a later pressEnrich.
QCoro::Task<void> DirectoryActionsWalkStore::enrichOnSheet(WalkRandom &random)
{
    if (m_screens.shownSheet())
        co_return;
    MemberDetailView *page = shownMemberPage();
    if (!page || !pressable(page->createTenantRecordButton()))
        co_return;
    // Member and typed values belong together: pressEnrich takes the values only if its sheet is
    // for this member, so both are reset before a new sheet opens and nothing typed on an earlier
    // one is carried over.
    m_enrichMember = page->memberId().toLower();
    m_enrichTyped.clear();
    walkPress(page->createTenantRecordButton());
    QPointer<EnrichMemberSheet> sheet = m_screens.shown<EnrichMemberSheet>();
    if (!sheet)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const int openedAt = step();
    QCoro::Task<void> checking = DirectoryWalkScreens::until(
        [alive, sheet] { return !*alive || !sheet || sheet->body() != EnrichMemberSheet::Body::checking; });
    co_await std::move(checking);
    // A check held back past the step: nothing is typed over later steps.
    if (!*alive || !sheet || sheet->body() != EnrichMemberSheet::Body::form || step() != openedAt)
        co_return;
    for (const char *field : {"organization", "title", "phone", "city", "country"}) {
        if (!random.chance(60))
            continue;
        QLineEdit *edit = sheet->field(QString::fromLatin1(field));
        if (!edit)
            continue;
        const QString name = QString::fromLatin1(field);
        m_screens.type(edit, name == QLatin1String("phone") ? walk_values::phone(random) : walk_values::text(random),
                       QStringLiteral("enrich sheet's ") + name, step());
        // Stored under the record's column name, which differs from the sheet's field name for the
        // title alone. The text is read back from the field, so what is judged later is what the
        // field really held after typing.
        m_enrichTyped.append({name == QLatin1String("title") ? QStringLiteral("role_title") : name, edit->text()});
    }
    if (random.chance(40)) {
        QCoro::Task<void> pressing = pressEnrich(random);
        co_await std::move(pressing);
    }
}

// Presses save on the open enrich sheet, sometimes twice and sometimes closing it midway, and
// records the outcome for judgeEnrich.
QCoro::Task<void> DirectoryActionsWalkStore::pressEnrich(WalkRandom &random)
{
    QPointer<EnrichMemberSheet> sheet = m_screens.shown<EnrichMemberSheet>();
    if (!sheet || sheet->saving() || !pressable(sheet->saveButton()))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const QString member = sheet->memberId().toLower();
    auto press = begin(ActionPress::Kind::enrich, QStringLiteral("the record of member %1").arg(member.right(2)));
    press->member = member;
    // For a sheet opened for another member the list stays empty, and judgeEnrich then compares no
    // columns.
    if (member == m_enrichMember)
        press->fields = m_enrichTyped;
    // judgeEnrich subtracts this from the count after the press. With 1 before and 2 after, one
    // record was made; with 3 after, two were, and the rule of one record per press is broken.
    press->linkedBefore = contactsLinkedTo(member);
    target(*press, QStringLiteral("enrich:") + member);
    walkPress(sheet->saveButton());
    // A double press must still make no more than one record. The sheet is tested again because
    // the first press may already have closed it.
    if (random.chance(20) && sheet)
        walkPress(sheet->saveButton());
    if (random.chance(20) && sheet && sheet->saving())
        press->closedUnder = m_screens.escape();
    QCoro::Task<void> waiting = DirectoryWalkScreens::until(
        [alive, sheet, this] { return !*alive || (sheet ? !sheet->saving() : !m_store.actionInProgress()); });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    // Unlike in pressLink, a sheet closed by the escape is ended with neither success nor an error
    // text, so the store's action error is not consulted here.
    if (!sheet && !press->closedUnder)
        endShown(*press, true, std::nullopt);
    else if (sheet)
        endShown(*press, false, sheet->errorMessage());
    else
        endShown(*press, false, std::nullopt);
}

int DirectoryActionsWalkStore::contactsLinkedTo(const QString &member) const
{
    return int(std::count_if(m_directory->legacy.cbegin(), m_directory->legacy.cend(), [&](const QJsonObject &row) {
        return textOf(row.value("orvo_member_id")).compare(member, Qt::CaseInsensitive) == 0;
    }));
}

// Puts a drawn photo on a contact through its form. When replacing, the contact comes from those
// that show a photo now; otherwise it is any of the walk's contacts, of which there must be at
// least one. The file is written to disk, picked on the form and saved through savePhotoForm.
QCoro::Task<void> DirectoryActionsWalkStore::uploadPhoto(WalkRandom &random, bool replacing)
{
    QUuid id = m_contacts.at(random.below(int(m_contacts.size())));
    QString kind;
    QByteArray bytes = drawnPhoto(random, ++m_serial, &kind);
    if (replacing) {
        QList<LegacyContact> withPhoto;
        for (const LegacyContact &contact : m_store.legacyContacts()) {
            if (contact.avatarUrl && m_contacts.contains(contact.id))
                withPhoto.append(contact);
        }
        if (withPhoto.isEmpty())
            co_return;
        const LegacyContact &contact = withPhoto.at(random.below(int(withPhoto.size())));
        id = contact.id;
        // Half of the replacements that are pictures are redrawn in the format the shown address
        // ends in, so the new photo is of the same kind as the old one. An ending other than .jpg
        // or .webp counts as PNG.
        if (random.chance(50) && kind != QLatin1String("text")) {
            const QString shown = *contact.avatarUrl;
            const char *format = shown.endsWith(QLatin1String(".jpg")) ? "JPEG" : shown.endsWith(QLatin1String(".webp")) ? "WEBP" : "PNG";
            QImage image(48, 48, QImage::Format_RGB888);
            // The serial drives the colour, so successive photos differ. Serial 7 gives hue 371 %
            // 360 = 11 and value 90 + 7 = 97.
            image.fill(QColor::fromHsv((m_serial * 53) % 360, 180, 90 + m_serial % 160));
            // A QBuffer opened with WriteOnly alone overwrites from the start without truncating,
            // so the tail of a longer first drawing would otherwise stay behind the new picture.
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            kind = QString::fromLatin1(format).toLower();
        }
    }
    QPointer<LegacyContactFormView> form = openPhotoForm(id);
    if (!form)
        co_return;
    // The file as the operator has it: text named as a picture is still text.
    const QString file = m_photoFiles.filePath(
        QStringLiteral("photo-%1.%2").arg(m_serial).arg(kind == QLatin1String("text") ? QStringLiteral("png") : photoExtension(kind)));
    // A short write ends the step, since press->bytes must be exactly what the form reads. Closing
    // the file flushes it before the form opens it.
    QFile written(file);
    if (!written.open(QIODevice::WriteOnly) || written.write(bytes) != bytes.size())
        co_return;
    written.close();
    // The form offers one label or the other, so the second is tried when the first is not found.
    QAbstractButton *pick = walkButton(*form, QStringLiteral("[ ADD PHOTO ]"));
    if (!pick)
        pick = walkButton(*form, QStringLiteral("[ CHANGE PHOTO ]"));
    auto press = begin(ActionPress::Kind::upload, QStringLiteral("the %1 photo %2 of %3").arg(kind).arg(m_serial).arg(nameOf(id)));
    press->contact = id;
    press->bytes = bytes;
    press->photoKind = kind;
    // The path judgePhoto expects the contact to refer to afterwards, in lower case throughout:
    // tenants/, the tenant's id, /contacts/, the contact's id and the extension of the kind.
    press->path = QStringLiteral("tenants/") + uuidText(m_directory->tenant()).toLower() + QStringLiteral("/contacts/")
        + uuidText(id).toLower() + u'.' + photoExtension(kind);
    // Has to follow the setting of press->contact, which it reads, and come before the file is
    // picked, so that it catches the photo as it was.
    notePhotoBefore(*press);
    // While the store is alive, a press that was begun is ended on every way out: closed here,
    // ended with the refusal below, or handed to savePhotoForm.
    if (!walkPressPickingFile(pick, file) || !form) {
        closePress(*press);
        co_return;
    }
    // A file that is no picture is refused on the form: nothing is sent.
    if (const std::optional<QString> refused = form->model()->photoError()) {
        endShown(*press, false, refused);
        co_return;
    }
    QCoro::Task<void> saving = savePhotoForm(press, form);
    co_await std::move(saving);
}

// Removes a shown photo through the form: [ REMOVE ] is pressed first, then the form is saved by
// savePhotoForm, which also ends the press.
QCoro::Task<void> DirectoryActionsWalkStore::removePhoto(WalkRandom &random)
{
    // A photo the book shows.
    QList<LegacyContact> withPhoto;
    for (const LegacyContact &contact : m_store.legacyContacts()) {
        if (contact.avatarUrl && m_contacts.contains(contact.id))
            withPhoto.append(contact);
    }
    if (withPhoto.isEmpty())
        co_return;
    const LegacyContact contact = withPhoto.at(random.below(int(withPhoto.size())));
    QPointer<LegacyContactFormView> form = openPhotoForm(contact.id);
    if (!form)
        co_return;
    // [ REMOVE ] shows once the form has the stored photo's address; one
    // that comes after the step has ended is left alone.
    const std::shared_ptr<bool> alive = m_alive;
    const int openedAt = step();
    QCoro::Task<QAbstractButton *> finding = shownWithin<QAbstractButton>(
        alive, [form] { return form ? walkButton(*form, QStringLiteral("[ REMOVE ]")) : nullptr; });
    QAbstractButton *remove = co_await std::move(finding);
    if (!*alive || !form || !remove || step() != openedAt)
        co_return;
    auto press = begin(ActionPress::Kind::removePhoto, QStringLiteral("the removal of %1's photo").arg(contact.firstName));
    press->contact = contact.id;
    notePhotoBefore(*press);
    if (!walkPress(remove) || !form) {
        closePress(*press);
        co_return;
    }
    QCoro::Task<void> saving = savePhotoForm(press, form);
    co_await std::move(saving);
}

// Goes from the contact's row to its record and from there to the edit form. The result is null if
// any stage fails, so callers test it before using the form.
QPointer<LegacyContactFormView> DirectoryActionsWalkStore::openPhotoForm(const QUuid &contact)
{
    // A form left open by an earlier press is closed first (its input discarded).
    if (m_screens.shown<LegacyContactFormView>())
        m_screens.escape();
    // Tested after the escape above, so it catches a sheet of another type as well as a form that
    // did not close.
    if (m_screens.shownSheet() || !clickContact(contact))
        return nullptr;
    LegacyContactDetailView *page = shownRecord(contact);
    if (!page || !walkPress(page->findChild<QAbstractButton *>(QStringLiteral("editContact"))))
        return nullptr;
    return m_screens.shown<LegacyContactFormView>();
}

QCoro::Task<void> DirectoryActionsWalkStore::savePhotoForm(std::shared_ptr<ActionPress> press, QPointer<LegacyContactFormView> form)
{
    // Shared ownership keeps the model readable after a successful save has closed the form.
    const std::shared_ptr<LegacyContactFormModel> model = form->model();
    auto dismissed = std::make_shared<bool>(false);
    // Connected before save is pressed, as a dismissal sent during the press would otherwise be
    // missed. With the model as context the connection ends with it.
    QObject::connect(model.get(), &LegacyContactFormModel::dismissRequested, model.get(), [dismissed] { *dismissed = true; });
    if (!walkPress(form->saveButton())) {
        closePress(*press);
        co_return;
    }
    // The form says what came of it as its save ends: closed when all was
    // stored, its own line otherwise. The step goes on while an answer is held.
    const std::shared_ptr<bool> alive = m_alive;
    // Takes everything as parameters and captures nothing: parameters are copied into the
    // coroutine's frame, while captures would live in this local lambda, which is gone if the
    // coroutine resumes after savePhotoForm has returned.
    auto ending = [](std::shared_ptr<bool> alive, DirectoryActionsWalkStore *self, std::shared_ptr<ActionPress> press,
                     std::shared_ptr<LegacyContactFormModel> model, std::shared_ptr<bool> dismissed) -> QCoro::Task<void> {
        QCoro::Task<void> running = DirectoryWalkScreens::until([alive, model] { return !*alive || !model->saving(); });
        co_await std::move(running);
        if (!*alive)
            co_return;
        // A save error goes before a photo error. Either one makes the outcome not made, even when
        // the form was dismissed.
        std::optional<QString> error = model->saveError() ? model->saveError() : model->photoError();
        self->endShown(*press, *dismissed && !error, std::move(error));
    };
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(ending(alive, this, std::move(press), model, dismissed), state);
    // Sleeping in short turns lets the event loop run the save. Without the test for suspended
    // requests the loop would wait on an answer that is being held, and the walk could not move
    // on.
    while (!state->done && m_standIn.suspendedRequests().isEmpty()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

QCoro::Task<void> DirectoryActionsWalkStore::colleagueLinks(WalkRandom &random)
{
    const QUuid id = m_contacts.at(random.below(int(m_contacts.size())));
    QJsonObject *row = m_directory->legacyContact(uuidText(id));
    if (!row)
        co_return;
    if (row->contains("orvo_member_id"))
        row->remove("orvo_member_id");
    else
        row->insert("orvo_member_id", QString::fromLatin1(random.chance(50) ? kFirstMember : kSecondMember));
    ++m_directory->version;
    m_touched.insert(uuidText(id).toLower());
    // judgeLink and judgeEnrich look for this entry and leave a press unjudged when a colleague
    // changed links in its step or after it.
    m_colleague.push_back({QStringLiteral("link"), uuidText(id).toLower(), step()});
    co_return;
}

QCoro::Task<void> DirectoryActionsWalkStore::colleagueSetsPhoto(WalkRandom &random)
{
    QList<QUuid> ids = m_contacts;
    for (const ImportedAvatar &avatar : m_store.lastImportedAvatarMap())
        ids.append(avatar.contactId);
    const QUuid id = ids.at(random.below(int(ids.size())));
    QJsonObject *row = m_directory->legacyContact(uuidText(id));
    if (!row)
        co_return;
    if (row->contains("avatar_url") && random.chance(40)) {
        row->remove("avatar_url");
    } else {
        // The same path an uploaded PNG of this contact gets, so the picture can change while the
        // reference stays as it was.
        const QString path = QStringLiteral("tenants/") + uuidText(m_directory->tenant()).toLower()
            + QStringLiteral("/contacts/") + uuidText(id).toLower() + QStringLiteral(".png");
        // The serial's digits after the image data make each stored object differ byte for byte
        // from the one before.
        m_standIn.storage().putObject(QString::fromLatin1(LegacyContactsService::kPhotoBucket), path,
                                      smallPhotoPng() + QByteArray::number(++m_serial), "image/png",
                                      m_directory->tenant());
        row->insert("avatar_url", path);
    }
    ++m_directory->version;
    m_touched.insert(uuidText(id).toLower());
    m_colleague.push_back({QStringLiteral("photo"), uuidText(id).toLower(), step()});
    co_return;
}

QCoro::Task<void> DirectoryActionsWalkStore::colleagueAddsContact(WalkRandom &random)
{
    const QString name = QStringLiteral("Hand%1").arg(++m_serial);
    const QString id = uuidText(QUuid::createUuid());
    m_directory->legacy.append(QJsonObject{{"id", id},
                                           {"tenant_id", uuidText(m_directory->tenant())},
                                           {"first_name", name},
                                           {"last_name", "Made"},
                                           {"display_name", name + QStringLiteral(" Made")},
                                           {"primary_email", random.chance(50) ? name.toLower() + QStringLiteral("@walk.test")
                                                                               : walk_values::email(random)},
                                           {"is_vip", false}});
    ++m_directory->version;
    co_return;
}

// Judges an enrich press by the records linked to the member now. The limit of one record holds
// whatever was shown; the rest depends on whether the press was shown made or failed.
void DirectoryActionsWalkStore::judgeEnrich(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    const int made = contactsLinkedTo(press.member) - press.linkedBefore;
    // The count covers all contacts, so a colleague's link change on any of them would falsify it.
    // The press's own step is included, as the order within a step is not recorded.
    const bool linksMoved = std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
        return c.kind == QLatin1String("link") && c.step >= press.step;
    });
    if (linksMoved)
        return;
    checks.expect(WalkRule::once, made <= 1, what + QStringLiteral(" made %1 records").arg(made));
    if (press.result) {
        const QJsonObject *record = nullptr;
        // There is no break, so if several rows are linked to the member the last one is compared.
        for (const QJsonObject &row : m_directory->legacy) {
            if (textOf(row.value("orvo_member_id")).compare(press.member, Qt::CaseInsensitive) == 0)
                record = &row;
        }
        if (!record) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and no record is linked to the member"));
            return;
        }
        for (const auto &[column, value] : press.fields)
            checks.expect(WalkRule::shownIsTrue, walkHoldsText(record->value(column), value),
                          QStringLiteral("%1 shown made, and its %2 is \"%3\", not \"%4\"")
                              .arg(what, column, textOf(record->value(column)), value));
    } else if (press.error && !unclearText(press.error) && !press.overlapped) {
        // An unclear error or an overlapped press does not say that nothing was made, so neither
        // is held against the count.
        checks.expect(WalkRule::shownIsTrue, made == 0, what + QStringLiteral(" made a record, and was shown not made: ") + *press.error);
    }
}

// Serves linking and, for any other kind of press, unlinking. The press is left unjudged if the
// contact is gone or a colleague changed its link meanwhile.
void DirectoryActionsWalkStore::judgeLink(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    const QString id = uuidText(press.contact).toLower();
    if (!m_directory->legacyContact(id) || colleagueChanged(QStringLiteral("link"), id, press.step))
        return;
    const QString now = linkedMember(press.contact);
    const bool linking = press.kind == ActionPress::Kind::link;
    // Whether the wanted state is there now: the pressed member for a link, no member at all for
    // an unlink.
    const bool held = linking ? now == press.member : now.isEmpty();
    if (press.result) {
        checks.expect(WalkRule::shownIsTrue, held,
                      QStringLiteral("%1 shown made, and the stand-in links it to \"%2\"").arg(what, now));
    } else if (press.error && !unclearText(press.error) && !press.overlapped) {
        // If the wanted state was there before the press, finding it now proves nothing. A failed
        // unlink of a contact that had no link leaves it without one, and that is no
        // contradiction.
        const bool heldBefore = linking ? press.memberBefore == press.member : press.memberBefore.isEmpty();
        if (!heldBefore)
            checks.expect(WalkRule::shownIsTrue, !held,
                          what + QStringLiteral(" was made, and shown not made: ") + *press.error);
    }
}

// Compares the contact's reference and the stored bytes with what the press was shown to do. A
// save shown as made must have put the new photo in place; one shown as failed must have left the
// old one whole.
void DirectoryActionsWalkStore::judgePhoto(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    const QString id = uuidText(press.contact).toLower();
    const QJsonObject *row = m_directory->legacyContact(id);
    if (!row || colleagueChanged(QStringLiteral("photo"), id, press.step))
        return;
    const QString reference = textOf(row->value("avatar_url"));
    const std::optional<QByteArray> object = photoObject(reference);
    if (press.result) {
        if (press.kind == ActionPress::Kind::upload) {
            // The contact's own photo path of that kind, or the one beside it.
            QString beside = press.path;
            // Replacing the last dot turns a name ending in .png into one ending in -b.png, the
            // second name accepted for the same photo.
            beside.replace(beside.lastIndexOf(u'.'), 1, QStringLiteral("-b."));
            checks.expect(WalkRule::shownIsTrue, reference == press.path || reference == beside,
                          QStringLiteral("%1 shown saved, and the contact's photo is \"%2\", not \"%3\"")
                              .arg(what, reference, press.path));
            // The object is an optional, so a picture missing from storage compares unequal and
            // fails too.
            checks.expect(WalkRule::shownIsTrue, object == press.bytes,
                          what + QStringLiteral(" shown saved, and the stored picture is another"));
        } else {
            checks.expect(WalkRule::shownIsTrue, reference.isEmpty(),
                          QStringLiteral("%1 shown done, and the contact still shows \"%2\"").arg(what, reference));
        }
        return;
    }
    if (!press.error || unclearText(press.error) || press.overlapped)
        return;
    // Shown not saved: the photo the contact had is still its photo, whole.
    checks.expect(WalkRule::shownIsTrue, reference == press.referenceBefore,
                  QStringLiteral("%1 shown not made (%2), and the contact's photo went from \"%3\" to \"%4\"")
                      .arg(what, *press.error, press.referenceBefore, reference));
    // A moved reference has already failed the check above. Here the reference stayed, and the
    // bytes under it are compared, which shows a picture overwritten or deleted in place.
    if (reference == press.referenceBefore && !reference.isEmpty())
        checks.expect(WalkRule::nothingLost, object == press.objectBefore,
                      QStringLiteral("%1 shown not made (%2), and the contact's picture under \"%3\" is %4")
                          .arg(what, *press.error, reference,
                               object ? QStringLiteral("another") : QStringLiteral("gone")));
}

QString DirectoryActionsWalkStore::linkedMember(const QUuid &contact) const
{
    const QJsonObject *row = m_directory->legacyContact(uuidText(contact));
    return row ? textOf(row->value("orvo_member_id")).toLower() : QString();
}

QString DirectoryActionsWalkStore::nameOf(const QUuid &contact) const
{
    const QJsonObject *row = m_directory->legacyContact(uuidText(contact));
    return row ? textOf(row->value("first_name")) : QString();
}

// Uses the reference as the object's name in the photo bucket. No reference means no object.
std::optional<QByteArray> DirectoryActionsWalkStore::photoObject(const QString &reference) const
{
    if (reference.isEmpty())
        return std::nullopt;
    return m_standIn.storage().objectData(QString::fromLatin1(LegacyContactsService::kPhotoBucket), reference);
}

// Keeps both the reference and the bytes, because a new picture can be stored under an unchanged
// path and the reference alone would not show it. press.contact must be set before the call.
void DirectoryActionsWalkStore::notePhotoBefore(ActionPress &press)
{
    target(press, QStringLiteral("photo:") + uuidText(press.contact));
    const QJsonObject *row = m_directory->legacyContact(uuidText(press.contact));
    press.referenceBefore = row ? textOf(row->value("avatar_url")) : QString();
    press.objectBefore = photoObject(press.referenceBefore);
    m_touched.insert(uuidText(press.contact).toLower());
}

// Sums up the two things the walk changes on a contact, link and photo reference, in one text.
// Other columns do not affect it, nor does the case of the member's id.
QString DirectoryActionsWalkStore::stateOf(const QJsonObject &row)
{
    return textOf(row.value("orvo_member_id")).toLower() + u'|' + textOf(row.value("avatar_url"));
}

} // namespace orvo::test::directory_actions_walk
