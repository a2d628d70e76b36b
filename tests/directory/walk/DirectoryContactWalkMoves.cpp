// The Directory contacts walk's moves: the form opened, typed into, ticked,
// closed and saved, the star, and the colleague's edits and stars.
#include "directory/walk/DirectoryContactWalk.h"

#include <QPushButton>

#include "appstate/AppState.h"
#include "backend/TovelSessionGate.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace orvo::test::directory_contact_walk {

QCoro::Task<void> DirectoryContactWalkStore::openContact(WalkRandom &random)
{
    // The draw is used as an index into m_ids, so the list has to be seeded before this move runs.
    // With three contacts the index must be 0, 1 or 2.
    open(m_ids.at(random.below(int(m_ids.size()))));
    co_return;
}

QCoro::Task<void> DirectoryContactWalkStore::openNew(WalkRandom &random)
{
    (void)random;
    // No contact selects the create path of open(), which also types a generated first name into
    // the new form.
    open(std::nullopt);
    co_return;
}

// Types a last name into a new form with waits between the keys, so other things can happen to the
// form while the operator is still typing. What the field held at the end goes into m_draft for
// checkDraft().
QCoro::Task<void> DirectoryContactWalkStore::typeDraft(WalkRandom &random)
{
    open(std::nullopt);
    // The copy keeps the form and its model reachable after the wait and lets the code see whether
    // m_form still means the same form.
    const std::shared_ptr<Form> form = m_form;
    LegacyContactFormView *view = form ? form->view.data() : nullptr;
    LabeledTextField *labeled = view ? view->field(F::lastName) : nullptr;
    // The field can be destroyed while the typing is awaited; the QPointer then reads null instead
    // of dangling.
    QPointer<QLineEdit> line = labeled ? labeled->lineEdit() : nullptr;
    if (!line || !line->isEnabled())
        co_return;
    m_screens.forget(line.data());
    line->setFocus();
    line->selectAll();
    // The step is taken before the wait, so the note below carries the step at which the typing
    // began.
    const int typedAt = step();
    // A QLineEdit holds a single line, so a line break in the drawn name becomes a space before it
    // is typed.
    QCoro::Task<void> typing = walkTypeSlowly(line.data(), walk_values::name(random, 24).replace(u'\n', u' '));
    co_await std::move(typing);
    // The form gone meanwhile is judged too: the draft is lost with it.
    if (line && m_form == form) {
        m_screens.note(line.data(), columnOf(int(F::lastName)), typedAt);
        form->typed[int(F::lastName)] = form->model->text(F::lastName);
    }
    // If the field is gone, the model's last text stands in for it. The draft is set even then, so
    // that checkDraft() can report the loss.
    m_draft = Draft{form, line ? line->text() : form->model->text(F::lastName)};
}

// Judges a draft once, at the first look where the session gate allows it. While sign-in is
// required or the storage is unavailable the draft stays pending, and a later look judges it.
void DirectoryContactWalkStore::checkDraft(WalkChecks &checks)
{
    const AppState *app = m_store.appState();
    const TovelSessionGate gate = app ? app->sessionGate() : TovelSessionGate::open;
    if (!m_draft || gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable)
        return;
    // The exchange empties m_draft as it reads it, so the same draft is not reported again at the
    // next step.
    const Draft draft = *std::exchange(m_draft, std::nullopt);
    LegacyContactFormView *view = draft.form->view.data();
    checks.expect(WalkRule::inputKept, view && view->isVisible() && m_form == draft.form,
                  QStringLiteral("the new contact's first draft of the last name \"%1\" is gone with its form").arg(draft.text));
    // The text is compared only if the form is still the current one; otherwise the check above
    // has already failed for the same loss.
    if (view && m_form == draft.form)
        checks.expect(WalkRule::inputKept, draft.form->model->text(F::lastName) == draft.text,
                      QStringLiteral("the new contact's first draft of the last name \"%1\" reads \"%2\"")
                          .arg(draft.text, draft.form->model->text(F::lastName)));
}

// Closes what is open, reaches the form the way an operator would and wraps it in a fresh Form.
// Wherever a step fails the method returns with m_form empty, so callers must look at m_form
// rather than assume a form is there.
void DirectoryContactWalkStore::open(std::optional<QUuid> contact)
{
    // The operator's own change of the form: the draft is no longer held to.
    m_draft.reset();
    // Three tries at most, so a sheet that refuses to close cannot keep the walk here.
    for (int i = 0; i < 3 && m_screens.shownSheet(); ++i)
        m_screens.escape();
    // Let go before the check below, so that giving up on a stubborn sheet leaves no form for
    // later moves to type into.
    m_form.reset();
    if (m_screens.shownSheet())
        return;
    if (contact) {
        // The contact's row clicked in the list, then its EDIT in the
        // inspector; a contact the list does not show is not there to open.
        LegacyContactDetailView *page = openRecord(*contact);
        if (!page || !walkPress(page->findChild<QAbstractButton *>(QStringLiteral("editContact"))))
            return;
    } else {
        // The create button is looked up only after its page is shown, and a disabled button ends
        // the move without a form.
        m_screens.showPage(0);
        DirectoryModule *frame = m_screens.module();
        if (!frame || !frame->createContactButton()->isEnabled())
            return;
        if (!walkPress(frame->createContactButton()))
            return;
    }
    LegacyContactFormView *view = formView();
    if (!view)
        return;
    auto form = std::make_shared<Form>();
    form->contact = contact;
    form->openedAt = step();
    form->model = view->model();
    form->view = view;
    // With a delay of one millisecond the duplicate check follows the typing almost at once, so
    // the walk need not wait for it.
    form->model->setDuplicateCheckDelay(std::chrono::milliseconds(1));
    // The sheet closes the form as soon as it says it is done.
    QObject::connect(form->model.get(), &LegacyContactFormModel::dismissRequested, form->model.get(),
                     [this, weak = std::weak_ptr<Form>(form)] {
                         // The walk may have let go of this form while its sheet stayed up.
                         const std::shared_ptr<Form> held = weak.lock();
                         // The form holds the model and the model holds this connection. A
                         // shared_ptr captured here would close that circle and neither would be
                         // freed.
                         if (!held)
                             return;
                         // The flag is set even when m_form has moved on, because press() and the
                         // checks read it from the Form they hold themselves.
                         held->dismissed = true;
                         // A newer form may have been opened meanwhile, and it must not be dropped
                         // for the old one's dismissal.
                         if (m_form == held)
                             m_form.reset();
                     });
    // Must come before the call of type() below, which finds its form through m_form.
    m_form = form;
    if (!contact) {
        // The number grows only when press() records a name. After Walk1 and Walk2 were pressed, a
        // form opened and closed unsaved leaves Walk3 free for the next one.
        form->createName = QStringLiteral("Walk%1").arg(m_createNames.size() + 1);
        type(int(F::firstName), form->createName);
    }
}

// Types through the widget, then records in the form's typed map what the model took. Without a
// form, or without the field's widget, nothing is recorded.
void DirectoryContactWalkStore::type(int field, const QString &text)
{
    // The operator's own change of the form: the draft is no longer held to.
    m_draft.reset();
    const std::shared_ptr<Form> form = m_form;
    LegacyContactFormView *view = form ? form->view : nullptr;
    if (!view)
        return;
    // The notes live in a multi-line editor, found by its type, while the other fields are labeled
    // single-line ones.
    if (field == int(F::notes)) {
        DirectoryWalkScreens::typeIntoEditor(view->findChild<QPlainTextEdit *>(), text);
    } else {
        LabeledTextField *labeled = view->field(static_cast<F>(field));
        if (!labeled || !labeled->lineEdit())
            return;
        m_screens.type(labeled->lineEdit(), text, columnOf(field), step());
    }
    // Read back from the model and not copied from the argument: the checks compare with what the
    // form really holds, should the widget have altered the text.
    form->typed[field] = form->model->text(static_cast<F>(field));
}

// Needs an open form, since m_form is read without a null check for the first name. The first name
// of a new contact has to stay fixed because the checks count created contacts by it.
QString DirectoryContactWalkStore::valueFor(WalkRandom &random, int field)
{
    // A new contact keeps a first name that tells it apart.
    if (field == int(F::firstName) && !m_form->contact)
        return m_form->createName;
    if (field == int(F::firstName) || field == int(F::lastName))
        return walk_values::name(random);
    return drawnValue(random, field);
}

QCoro::Task<void> DirectoryContactWalkStore::typeOne(WalkRandom &random)
{
    // Drawn before the form is looked at, so the draw is used up even if there is nothing to type
    // into.
    const int field = random.below(kLegacyContactFieldCount);
    if (m_form)
        type(field, valueFor(random, field));
    co_return;
}

QCoro::Task<void> DirectoryContactWalkStore::typeAll(WalkRandom &random)
{
    // m_form is tested again before each field, since a dismissal can clear it during the loop and
    // valueFor() reads it.
    for (int field = 0; field < kLegacyContactFieldCount && m_form; ++field)
        type(field, valueFor(random, field));
    co_return;
}

QCoro::Task<void> DirectoryContactWalkStore::tickDietary(WalkRandom &random)
{
    // These codes serve as object names: the box to press is looked up by them below.
    static const QStringList codes{QStringLiteral("vegan"), QStringLiteral("gluten_free"), QStringLiteral("halal"),
                                   QStringLiteral("nut_allergy")};
    const QString code = codes.at(random.below(int(codes.size())));
    const std::shared_ptr<Form> form = m_form;
    LegacyContactFormView *view = form ? form->view : nullptr;
    LegacyContactDietaryModel *dietary = form ? form->model->dietary() : nullptr;
    // The boxes count only once the dietary record has been read and the editor is shown; before
    // that there is no selection to compare later.
    if (!view || !dietary || dietary->phase() != LegacyContactDietaryModel::Phase::ready || !dietary->showsEditor())
        co_return;
    QAbstractButton *box = nullptr;
    for (QAbstractButton *candidate : view->findChildren<QAbstractButton *>(code)) {
        // Several children may carry the same name. Hidden or disabled ones are passed over, and
        // of the rest the last one found is pressed.
        if (candidate->isVisibleTo(view) && candidate->isEnabled())
            box = candidate;
    }
    if (!box)
        co_return;
    walkPress(box);
    // The whole selection is recorded, not the one code, as a press may also take a tick away.
    form->dietary = dietary->selections();
}

QCoro::Task<void> DirectoryContactWalkStore::closeForm()
{
    // The operator's own change of the form: the draft is no longer held to.
    m_draft.reset();
    if (formView())
        m_screens.escape();
    // Escape may leave the form up. In that case m_form is kept, so later moves still work on the
    // form that is shown.
    if (!formView())
        m_form.reset();
    co_return;
}

// Presses one button and waits until the model has stopped saving. An answer of 0 presses save, 1
// keeps the found contact and 2 creates another; the last two need the form to be asking.
QCoro::Task<void> DirectoryContactWalkStore::press(bool twice, int answer)
{
    // The operator's own change of the form: the draft is no longer held to.
    m_draft.reset();
    std::shared_ptr<Form> form = m_form;
    if (!form || !form->view || !form->view->saveButton()->isEnabled() || (answer != 0 && !asksAboutFound()))
        co_return;
    // A form pressed again keeps its name, so the name is listed once however many tries its
    // create takes. The checks allow one contact for each listed name.
    if (!form->contact && !m_createNames.contains(form->createName))
        m_createNames.append(form->createName);
    // A snapshot from before the press. The ledger size marks where this save's answers begin:
    // with 7 answers now and 9 at the end, entries 7 and 8 fall within the save.
    auto save = std::make_shared<Save>(Save{form->model, form, form->contact, form->createName, form->typed, {},
                                            form->dietary, ledger().answered.size(), step(), form->openedAt,
                                            std::nullopt, false});
    if (form->contact)
        save->before = standInColumns(*form->contact);
    // Stored before the press, so that a look during the save already finds it. With no ledger end
    // yet it is not judged.
    m_saves.push_back(save);
    // The button may be destroyed as its form closes, hence the QPointer.
    QPointer<QAbstractButton> button(answer == 1   ? form->view->keepFoundButton()
                                     : answer == 2 ? form->view->createAnotherButton()
                                                   : form->view->saveButton());
    if (twice)
        walkPressTwice(button);
    else
        walkPress(button);
    // The form says nothing when its save ends but that it changed.
    while (form->model->saving()) {
        // The short sleep hands control back to the event loop, without which the answer could not
        // arrive and the loop would not end.
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
    // This end mark is what releases the save for judging in held().
    save->ledgerTo = ledger().answered.size();
    const std::optional<QString> error = form->model->saveError();
    // Worked out anew after each press, so a later clear result takes the doubt back. Only a
    // create that did not close its form can be unclear.
    form->unclear = !form->contact && !form->dismissed
        && ((error && error->contains(QStringLiteral("may have been saved"))) || form->model->asksAboutFoundContact());
    // A colleague's equal contact kept as the operator's is theirs from now on.
    if (answer == 1 && form->dismissed && form->model->mode().contact)
        m_colleagueEqual.remove(form->model->mode().contact->id);
    // The view closes a form that says it is done.
    if (form->dismissed && m_form == form)
        m_form.reset();
}

QCoro::Task<void> DirectoryContactWalkStore::colleagueCreatesEqual()
{
    // Inside the operator's create: its fields as they arrive; else the last one sent.
    QJsonObject fields;
    if (insideOf() && insideOf()->path.endsWith(QLatin1String(LegacyContactsService::kCreateProcedure))) {
        fields = QJsonDocument::fromJson(insideOf()->body).object();
    } else {
        const QList<localbackend::HttpRequest> sent =
            m_standIn.rpcRequests(QString::fromLatin1(LegacyContactsService::kCreateProcedure));
        // No create was sent so far, so there is nothing to make an equal of.
        if (sent.isEmpty())
            co_return;
        fields = sent.last().jsonBody().toObject();
    }
    // Same fields but a fresh id, which makes it a separate contact that only its id tells from
    // the operator's.
    const QJsonObject made = m_directory->addContact(fields, uuidText(QUuid::createUuid()));
    ++m_directory->version;
    // Remembered by id so that ownContactsNamed() leaves it out; otherwise it would look like a
    // create carried out twice.
    if (const std::optional<QUuid> id = parseUuidText(made.value(QStringLiteral("id")).toString()))
        m_colleagueEqual.insert(*id);
}

QCoro::Task<void> DirectoryContactWalkStore::pressRenamed(WalkRandom &random)
{
    // The retry goes through the same form, so it keeps the create name and sends a different last
    // name.
    if (!retryOffered())
        co_return;
    // A plain name, so the contact the form made is told by it as sent.
    type(int(F::lastName), QStringLiteral("Renamed%1").arg(random.below(10000)));
    QCoro::Task<void> pressing = press(false);
    co_await std::move(pressing);
}

// Clicks the first row that meets the condition. It returns false when the list is not on screen,
// no row matches or the click fails, and callers then give up their move.
bool DirectoryContactWalkStore::clickRow(const std::function<bool(const UnifiedContact &)> &wanted)
{
    m_screens.showPage(0);
    auto *contacts = m_screens.onScreen<ContactsView>();
    PaintedTable *table = contacts ? contacts->table() : nullptr;
    if (!table)
        return false;
    for (int at = 0; at < contacts->model()->rowCount(); ++at) {
        // The model's row number is handed to the list view as it is, so both have to keep the
        // same order.
        if (wanted(contacts->model()->contact(at)))
            return walkClickRow(*table->listView(), at);
    }
    return false;
}

LegacyContactDetailView *DirectoryContactWalkStore::openRecord(const QUuid &contact)
{
    // Rows can also be members without a legacy contact, so its presence is tested before the id
    // is read.
    if (!clickRow([&](const UnifiedContact &listed) { return listed.legacyContact && listed.legacyContact->id == contact; }))
        return nullptr;
    // The inspector's page of that contact, as it shows now.
    auto *page = m_screens.onScreen<LegacyContactDetailView>();
    // The inspector may still show another contact's page, so the id is compared before the page
    // is handed out.
    return page && page->model()->contactId() == contact ? page : nullptr;
}

QCoro::Task<void> DirectoryContactWalkStore::star(WalkRandom &random)
{
    // The star of the contact's record, pressed as it shows (off while it
    // sends); the list's row and its record follow.
    LegacyContactDetailView *page = openRecord(m_ids.at(random.below(int(m_ids.size()))));
    auto *header = page ? page->findChild<DirectoryRecordHeader *>(QStringLiteral("recordHeader")) : nullptr;
    if (!header || !walkPress(header->vipButton()))
        co_return;
    QPointer<DirectoryRecordHeader> pressed(header);
    // The wait can outlast this object, so the shared alive flag is copied into the condition and
    // tested before any member is touched. A header that has gone counts as finished, but the
    // store's action must have ended too.
    QCoro::Task<void> starring = untilDoneOrHeld(DirectoryWalkScreens::until([this, alive = m_alive, pressed] {
        return !*alive || ((!pressed || !pressed->updatingVIP()) && !m_store.actionInProgress());
    }));
    co_await std::move(starring);
}

QCoro::Task<void> DirectoryContactWalkStore::untilDoneOrHeld(QCoro::Task<void> task)
{
    // The qualified name reaches the free function; unqualified, the lookup would find this method
    // instead.
    return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
}

QCoro::Task<void> DirectoryContactWalkStore::reload()
{
    // If the book offers a retry, that button is pressed and the loading it starts is awaited;
    // otherwise the store is told to refresh.
    if (m_screens.pressBookRetry()) {
        QCoro::Task<void> reading =
            untilDoneOrHeld(DirectoryWalkScreens::until([this, alive = m_alive] { return !*alive || !m_store.connectionsLoading(); }));
        co_await std::move(reading);
        co_return;
    }
    QCoro::Task<void> reading = untilDoneOrHeld(m_store.refreshContacts(true));
    co_await std::move(reading);
}

QCoro::Task<void> DirectoryContactWalkStore::starMember()
{
    // The member's row of the book clicked: its page opens in the inspector
    // and reads the member's record.
    if (!clickRow([](const UnifiedContact &listed) {
            return listed.orvoMember && listed.orvoMember->memberId == QLatin1String(kMember);
        }))
        co_return;
    QCoro::Task<void> reading =
        untilDoneOrHeld(DirectoryWalkScreens::until([this, alive = m_alive] { return !*alive || !m_store.memberDetailLoading(); }));
    co_await std::move(reading);
    QPointer<MemberDetailView> page = m_screens.onScreen<MemberDetailView>();
    // Both the page and the store's record have to be this member's, or the mark read below could
    // belong to someone else.
    if (!page || page->memberId() != QLatin1String(kMember) || !m_store.memberDetail()
        || m_store.memberDetail()->memberId != QLatin1String(kMember))
        co_return;
    auto *header = page->findChild<DirectoryRecordHeader *>(QStringLiteral("recordHeader"));
    // Read before the press, because the star aims at the opposite: shown off, the record below
    // expects it set.
    const bool shownMark = m_store.memberDetail()->tenantIsVip;
    const int started = step();
    if (!header || !walkPress(header->vipButton()))
        co_return;
    // The mark shows at once; what it holds is judged once its write has
    // ended (it may wait behind an answer held back).
    QPointer<DirectoryRecordHeader> pressed(header);
    // Shared between the record in m_memberStars and the running wait, so held() can see the write
    // end after this move has returned.
    auto state = std::make_shared<detail::AwaitState<void>>();
    m_memberStars.push_back({!shownMark, started, state});
    detail::drive<void>(DirectoryWalkScreens::until([this, alive = m_alive, pressed] {
                            return !*alive || ((!pressed || !pressed->updatingVIP()) && !m_store.actionInProgress());
                        }),
                        state);
    while (!state->done && m_standIn.suspendedRequests().isEmpty()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

QCoro::Task<void> DirectoryContactWalkStore::colleagueStarsMember()
{
    for (QJsonObject &row : m_directory->connections) {
        if (row.value("member_id").toString() == QLatin1String(kMember)) {
            const bool vip = !row.value("tenant_is_vip").toBool();
            row.insert("tenant_is_vip", vip);
            // The member's detail record is changed along with the row, so a read of the book and
            // a read of the member agree.
            m_directory->memberDetails[QString::fromLatin1(kMember)].insert("tenant_is_vip", vip);
        }
    }
    ++m_directory->version;
    // The member has no contact id here, so the change is logged under a null id and this column
    // name, the same pair held() asks for.
    m_colleague.push_back({QUuid(), QStringLiteral("member_vip"), step()});
    co_return;
}

// Reads the mark from the member's connection row; without such a row it counts as off.
bool DirectoryContactWalkStore::memberVipHeld() const
{
    for (const QJsonObject &row : m_directory->connections) {
        if (row.value("member_id").toString() == QLatin1String(kMember))
            return row.value("tenant_is_vip").toBool();
    }
    return false;
}

QCoro::Task<void> DirectoryContactWalkStore::colleagueEdits(WalkRandom &random)
{
    const QUuid id = m_ids.at(random.below(int(m_ids.size())));
    // Their console trims names and checks handles: any other field, as sent.
    int field = random.below(kLegacyContactFieldCount);
    if (field == int(F::firstName) || field == int(F::lastName) || field == int(F::instagramHandle))
        field = int(F::notes);
    QString value = walk_values::text(random).trimmed();
    // A draw of nothing but spaces is empty once trimmed, and this text replaces it so that the
    // edit still writes something.
    if (value.isEmpty())
        value = QStringLiteral("Colleague's");
    if (QJsonObject *row = m_directory->legacyContact(uuidText(id))) {
        row->insert(columnOf(field), value);
        ++m_directory->version;
        // Logged only when the row was found and changed, as the log excuses this column from the
        // operator's checks.
        m_colleague.push_back({id, columnOf(field), step()});
    }
    co_return;
}

QCoro::Task<void> DirectoryContactWalkStore::colleagueStars(WalkRandom &random)
{
    const QUuid id = m_ids.at(random.below(int(m_ids.size())));
    if (QJsonObject *row = m_directory->legacyContact(uuidText(id))) {
        row->insert(QStringLiteral("is_vip"), !row->value(QStringLiteral("is_vip")).toBool());
        ++m_directory->version;
        m_colleague.push_back({id, QStringLiteral("is_vip"), step()});
    }
    co_return;
}

QCoro::Task<void> DirectoryContactWalkStore::colleagueDeletesNew()
{
    // Searched from the end, so the contact added last goes first. Seeded contacts and the
    // colleague's own equals are passed over, and the method returns right after the removal, when
    // the row reference is no longer valid.
    for (qsizetype at = m_directory->legacy.size() - 1; at >= 0; --at) {
        const QJsonObject &row = m_directory->legacy.at(at);
        const QString first = row.value(QStringLiteral("first_name")).toString();
        const std::optional<QUuid> id = parseUuidText(row.value(QStringLiteral("id")).toString());
        if (!m_createNames.contains(first) || (id && m_colleagueEqual.contains(*id)))
            continue;
        // Name and step are kept because a count of zero afterwards no longer shows whether the
        // create went through.
        m_colleagueDeleted.emplace_back(first, step());
        m_directory->legacy.removeAt(at);
        ++m_directory->version;
        co_return;
    }
}

bool DirectoryContactWalkStore::colleagueDeletedNamed(const QString &first, int since) const
{
    // The starting step itself counts: asked from step 12, a deletion at 12 is found and one at 11
    // is not.
    return std::any_of(m_colleagueDeleted.cbegin(), m_colleagueDeleted.cend(),
                       [&](const auto &deleted) { return deleted.first == first && deleted.second >= since; });
}

} // namespace orvo::test::directory_contact_walk
