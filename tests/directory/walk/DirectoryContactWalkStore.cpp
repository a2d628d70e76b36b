// The Directory contacts walk's store: its actions and requests, and the looks at
// what the stand-in, the store and the sheet hold after each step and the settle.
#include "directory/walk/DirectoryContactWalk.h"

namespace orvo::test::directory_contact_walk {

void DirectoryContactWalkStore::open()
{
    // The book comes in pages: a read can fail halfway.
    m_directory->pageSize = 2;
    // Three contacts on pages of two make two pages, so a failure on the second leaves the book
    // half read.
    for (const char *name : {"Ada", "Bo", "Cy"}) {
        const QString id = uuidText(QUuid::createUuid());
        m_directory->legacy.append(QJsonObject{{QStringLiteral("id"), id},
                                               {QStringLiteral("tenant_id"), uuidText(m_directory->tenant())},
                                               {QStringLiteral("first_name"), QString::fromLatin1(name)},
                                               {QStringLiteral("last_name"), QStringLiteral("Walk")},
                                               {QStringLiteral("display_name"), QString::fromLatin1(name) + QStringLiteral(" Walk")},
                                               {QStringLiteral("organization"), QStringLiteral("Orig & Co")},
                                               {QStringLiteral("phone"), QStringLiteral("+1 555 0100")},
                                               {QStringLiteral("is_vip"), false}});
        // Kept in seeding order; judge() names an edited contact by its place here, so "the edit
        // of 1" means Bo.
        m_ids.append(*parseUuidText(id));
    }
    // The base for counting creates, taken before any move can add a contact.
    m_knownContacts = m_directory->legacy.size();
    // A member connected to the workspace, whose star the operator sets too.
    m_directory->connections.append(QJsonObject{{"tenant_id", uuidText(m_directory->tenant())},
                                                {"connection_id", "c-m1"},
                                                {"member_id", kMember},
                                                {"display_name", "Mia Member"},
                                                {"is_vip", false},
                                                {"relationship_status", "confirmed"},
                                                {"connected_since", "2026-01-02T03:04:05.000Z"},
                                                {"tenant_is_vip", false},
                                                {"pending_active_upgrade", false}});
    // The member's star is held twice, in the connection row and in this detail record, and both
    // have to start out equal.
    m_directory->memberDetails.insert(kMember, QJsonObject{{"member_id", kMember},
                                                           {"display_name", "Mia Member"},
                                                           {"relationship_status", "confirmed"},
                                                           {"pending_active_upgrade", false},
                                                           {"tenant_is_vip", false},
                                                           {"social_consent", false}});
    // The book has to be read once before the walk, since the moves click rows that the list
    // shows.
    await(m_store.refreshContacts(true), kStandInFinishes);
}

std::vector<WalkAction> DirectoryContactWalkStore::operatorActions()
{
    // A form can outlive its view, so both are tested.
    const auto formOpen = [this] { return m_form != nullptr && m_form->view; };
    // Moves that work on the form carry a condition; those without one look for themselves whether
    // what they need is on screen.
    return {
        {QStringLiteral("open-contact"), [this](WalkRandom &r) { return openContact(r); }, {}},
        {QStringLiteral("open-new"), [this](WalkRandom &r) { return openNew(r); }, {}},
        {QStringLiteral("type"), [this](WalkRandom &r) { return typeOne(r); }, formOpen},
        {QStringLiteral("type-every-field"), [this](WalkRandom &r) { return typeAll(r); }, formOpen},
        {QStringLiteral("dietary"), [this](WalkRandom &r) { return tickDietary(r); }, formOpen},
        {QStringLiteral("save"), [this](WalkRandom &) { return press(false); }, formOpen},
        {QStringLiteral("save-twice"), [this](WalkRandom &) { return press(true); }, formOpen},
        // The form asks after a lost create beside an equal new contact: the operator answers.
        {QStringLiteral("answer-found"), [this](WalkRandom &) { return press(false, knowingAnswer()); },
         [this] { return asksAboutFound(); }},
        {QStringLiteral("close"), [this](WalkRandom &) { return closeForm(); }, formOpen},
        {QStringLiteral("star"), [this](WalkRandom &r) { return star(r); }, {}},
        {QStringLiteral("star-member"), [this](WalkRandom &) { return starMember(); }, {}},
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        {QStringLiteral("leave-and-back"), [this](WalkRandom &) -> QCoro::Task<void> {
             m_screens.leaveAndComeBack();
             co_return;
         }, {}},
        {QStringLiteral("resize"), [this](WalkRandom &r) -> QCoro::Task<void> {
             m_screens.resize(r);
             co_return;
         }, {}},
    };
}

std::vector<WalkAction> DirectoryContactWalkStore::colleagueActions()
{
    // The create-equal and delete-new entries name the operator's move and the request they belong
    // inside. "save" and "create" have to match the names in operatorActions() and requests().
    return {
        {QStringLiteral("edit-field"), [this](WalkRandom &r) { return colleagueEdits(r); }, {}},
        {QStringLiteral("star"), [this](WalkRandom &r) { return colleagueStars(r); }, {}},
        {QStringLiteral("star-member"), [this](WalkRandom &) { return colleagueStarsMember(); }, {}},
        // Inside a create: a contact of the colleague's with every field it sends.
        {QStringLiteral("create-equal"), [this](WalkRandom &) { return colleagueCreatesEqual(); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("save"), QStringLiteral("create")},
        // Inside a create: the new contact it made (or an earlier one) deleted before its check.
        {QStringLiteral("delete-new"), [this](WalkRandom &) { return colleagueDeletesNew(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("save"), QStringLiteral("create")},
    };
}

std::vector<WalkRequest> DirectoryContactWalkStore::requests()
{
    using L = LegacyContactsService;
    // The flag is true for procedures that write and false for those that only read. Update and
    // create also carry the body that stands for a plain refusal.
    return {
        {QStringLiteral("update"), StandIn::rpcMatch(QString::fromLatin1(L::kUpdateProcedure)), true, QByteArray("false")},
        {QStringLiteral("create"), StandIn::rpcMatch(QString::fromLatin1(L::kCreateProcedure)), true, QByteArray("[]")},
        {QStringLiteral("book-page"), StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kPageProcedure)), false},
        {QStringLiteral("contact-read"), StandIn::rpcMatch(QString::fromLatin1(L::kGetProcedure)), false},
        {QStringLiteral("dietary-read"), StandIn::rpcMatch(QString::fromLatin1(L::kReadDietaryProcedure)), false},
        {QStringLiteral("dietary-save"), StandIn::rpcMatch(QString::fromLatin1(L::kSaveDietaryProcedure)), true},
        // The member's star answers its stored row: no "no" of its own.
        {QStringLiteral("member-star"), StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kUpsertMemberMetaProcedure)), true},
        {QStringLiteral("member-read"), StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kMemberDetailProcedure)), false},
    };
}

// Judges only what has ended since the last look. Saves and stars still under way stay in their
// lists for a later call.
void DirectoryContactWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checkDraft(checks);
    for (const std::shared_ptr<Save> &save : m_saves) {
        // Without a ledger end press() is still waiting, and the form may yet change its word.
        if (save->judged || !save->ledgerTo)
            continue;
        // Marked first, so a save is judged once even though its record stays for comparison with
        // later saves.
        save->judged = true;
        judge(*save, checks);
    }
    // The member's star: shown set (the mark stays) is held; shown back is not.
    for (const MemberStar &star : m_memberStars) {
        if (!star.write->done || colleagueChanged(QUuid(), QStringLiteral("member_vip"), star.step)
            || !m_store.memberDetail())
            continue;
        const bool shown = m_store.memberDetail()->tenantIsVip;
        const bool error = m_store.actionError().has_value();
        if (!error && shown == star.mark) {
            checks.expect(WalkRule::shownIsTrue, memberVipHeld() == star.mark,
                          QStringLiteral("the member's star shown %1, and the stand-in holds it %2")
                              .arg(star.mark ? "set" : "off", memberVipHeld() ? "set" : "off"));
        }
    }
    // Removed after the loop, as erasing inside it would upset the iteration. A finished star goes
    // even if it could not be judged.
    m_memberStars.erase(std::remove_if(m_memberStars.begin(), m_memberStars.end(),
                                       [](const MemberStar &star) { return star.write->done; }),
                        m_memberStars.end());
    m_screens.checkSteady(checks);
    // Once: every create made at most once.
    for (const QString &name : m_createNames) {
        // Retries from one form share a name, so a second contact with it means one create was
        // carried out twice.
        const int made = ownContactsNamed(name);
        checks.expect(WalkRule::once, made <= 1, QStringLiteral("the new contact %1 was made %2 times").arg(name).arg(made));
    }
    // Also catches contacts under a name no form gave. With 3 seeded, 2 names pressed and 1 equal
    // of the colleague's, at most 6 may exist; deletions only lower the total.
    checks.expect(WalkRule::once, m_directory->legacy.size() <= m_knownContacts + m_createNames.size() + m_colleagueEqual.size(),
                  QStringLiteral("%1 contacts for %2 creates started")
                      .arg(m_directory->legacy.size() - m_knownContacts)
                      .arg(m_createNames.size()));
}

// Brings the walk to rest in a fixed order: first the remaining writes, then the reads, so that
// settled() compares what those writes left behind.
QCoro::Task<void> DirectoryContactWalkStore::settle()
{
    // The operator presses save once more on a form that did not close;
    // asked about an equal contact, they answer.
    for (int presses = 0; presses < 2 && m_form && !m_form->dismissed && m_form->view
                          && m_form->view->saveButton()->isEnabled();
         ++presses) {
        // Two presses are enough: the first may bring up the question about an equal contact, and
        // the second answers it. If nothing is asked after a press, the loop ends.
        QCoro::Task<void> pressing = press(false, asksAboutFound() ? knowingAnswer() : 0);
        co_await std::move(pressing);
        if (!asksAboutFound())
            break;
    }
    QCoro::Task<void> reading = m_store.refreshContacts(true);
    co_await std::move(reading);
    // The member is read again as well, because the refreshed book does not stand in for the
    // detail record that settled() looks at.
    QCoro::Task<void> member = m_store.loadMemberDetail(QString::fromLatin1(kMember), false);
    co_await std::move(member);
}

// Expects everything to agree, without the excuses held() grants, so it is meant for after
// settle() has run.
void DirectoryContactWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checkDraft(checks);
    for (const std::shared_ptr<Save> &save : m_saves) {
        // Looks at every save, judged or not: one still running at this point has hung.
        checks.expect(WalkRule::settles, !save->model->saving(), QStringLiteral("a save is still running"));
    }
    // A form whose input can be saved saves (one that cannot says why in its field).
    if (m_form && m_form->model->canSubmit()) {
        // A form that closed has been cleared from m_form, so one that is still here and could be
        // submitted has failed to save.
        checks.expect(WalkRule::settles, m_form->dismissed,
                      QStringLiteral("the form does not save once every fault is off: ")
                          + m_form->model->saveError().value_or(QStringLiteral("(no word)")));
    }
    // A member record that was never read fails here too, not only one with the wrong mark.
    checks.expect(WalkRule::settles, m_store.memberDetail() && m_store.memberDetail()->tenantIsVip == memberVipHeld(),
                  QStringLiteral("the member's star shown is not the stand-in's"));
    // The book shows what the stand-in holds.
    checks.expect(WalkRule::settles, !m_store.connectionsLoading(), QStringLiteral("the book is still loading"));
    checks.expect(WalkRule::settles, !m_store.connectionsError(),
                  QStringLiteral("the book says: ") + m_store.connectionsError().value_or(QString()));
    const QList<LegacyContact> &book = m_store.legacyContacts();
    for (const QJsonObject &row : m_directory->legacy) {
        const QUuid id = *parseUuidText(row.value(QStringLiteral("id")).toString());
        const auto held = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == id; });
        // A missing contact is reported once and its fields are skipped, as there is nothing to
        // compare them with.
        if (held == book.cend()) {
            checks.fail(WalkRule::settles, QStringLiteral("%1 is not in the book").arg(columnText(row, QStringLiteral("first_name"))));
            continue;
        }
        for (int field = 0; field < kLegacyContactFieldCount; ++field) {
            // Both sides are brought to the text of the stored column, so the comparison is
            // between like values.
            const QString shown = legacy_form::storedValue(*held, static_cast<F>(field));
            const QString kept = columnText(row, columnOf(field));
            checks.expect(WalkRule::settles, shown == kept,
                          QStringLiteral("the book shows %1 of %2 as \"%3\", the stand-in holds \"%4\"")
                              .arg(columnOf(field), held->firstName, shown, kept));
        }
        checks.expect(WalkRule::settles, held->isVip == row.value(QStringLiteral("is_vip")).toBool(),
                      QStringLiteral("the book's star of %1 is not the stand-in's").arg(held->firstName));
    }
}

// Tells whether the colleague touched this column from the given step on. The step itself counts,
// as the order within one step is not known: from 12, a change at 12 excuses and one at 11 does
// not. Member stars are asked for with a null id.
bool DirectoryContactWalkStore::colleagueChanged(const QUuid &id, const QString &column, int since) const
{
    return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
        return c.contact == id && c.column == column && c.step >= since;
    });
}

// Finds the last update of the save's contact that was answered with success between the save's
// ledger marks. Only for edits: save.contact has to be set, since a body without a readable id
// would otherwise equal a missing contact.
const WalkLedger::Answered *DirectoryContactWalkStore::appliedUpdate(const Save &save) const
{
    const WalkLedger::Answered *found = nullptr;
    // The end mark is not part of the range: marks 7 and 9 look at entries 7 and 8. Without an end
    // mark the search runs to the newest answer.
    for (std::size_t i = save.ledgerFrom; i < save.ledgerTo.value_or(ledger().answered.size()); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.status >= 200 && a.status < 300 && a.path == procedurePath(LegacyContactsService::kUpdateProcedure)
            && parseUuidText(a.body.value(QStringLiteral("p_contact_id")).toString()) == save.contact)
            found = &a;
    }
    return found;
}

void DirectoryContactWalkStore::judge(const Save &save, WalkChecks &checks)
{
    const LegacyContactFormModel &model = *save.model;
    const std::optional<QString> &error = model.saveError();
    // Recognised by the wording of the message, so a change to those texts has to be followed
    // here, or an honest doubt is judged as a clear failure.
    const bool unclear = error
        && (error->contains(QStringLiteral("may have been")) || error->contains(QStringLiteral("did not arrive"))
            || *error == QLatin1String(WriteOutcome::kUnclearText) || *error == QString::fromUtf8(WriteOutcome::kCheckingText)
            || *error == QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    // Both are needed: a form that closed but still carries an error does not count as shown
    // saved.
    const bool saved = save.form->dismissed && !error;
    const QString what = save.contact ? QStringLiteral("the edit of %1").arg(m_ids.indexOf(*save.contact))
                                      : QStringLiteral("the new contact ") + save.createName;
    if (save.contact) {
        const QJsonObject *row = m_directory->legacyContact(uuidText(*save.contact));
        // The checks below read the row, so a vanished contact is reported and the judging ends
        // here.
        if (!row) {
            checks.fail(WalkRule::nothingLost, what + QStringLiteral(": the contact is gone"));
            return;
        }
        const WalkLedger::Answered *update = appliedUpdate(save);
        if (saved && update) {
            // Shown is true: every field as the save sent it.
            for (auto it = update->body.begin(); it != update->body.end(); ++it) {
                // Parameter names put "p_" before the column, so "p_last_name" becomes
                // "last_name".
                const QString column = it.key().mid(2);
                const int field = fieldOf(column);
                // Passes over the id, values that are not text, and columns that the colleague or
                // a later save may have overwritten since. An index at the field count or beyond
                // is no form field, so no typed entry is looked up for it.
                if (!it->isString() || it.key() == QLatin1String("p_contact_id")
                    || colleagueChanged(*save.contact, column, save.step)
                    || (field < kLegacyContactFieldCount && laterSaveTyped(save, field)))
                    continue;
                checks.expect(WalkRule::shownIsTrue, columnText(*row, column) == it->toString(),
                              QStringLiteral("%1 shown saved, the stand-in's %2 is \"%3\", the save sent \"%4\"")
                                  .arg(what, column, columnText(*row, column), it->toString()));
            }
        }
        // Needs no update in the ledger: a form shown saved must leave untyped fields alone
        // whichever requests it sent.
        if (saved) {
            // Nothing lost: what the operator did not type stays as it was.
            const QStringList after = standInColumns(*save.contact);
            for (int field = 0; field < kLegacyContactFieldCount; ++field) {
                // The form sends its fields as they read when the write goes: what
                // was typed into it while the press was out is typed too.
                if (save.typed.count(field) || save.form->typed.count(field) || laterSaveTyped(save, field)
                    || colleagueChanged(*save.contact, columnOf(field), save.step))
                    continue;
                // Both lists come from standInColumns() in the same field order, so one index
                // means the same column before and after.
                checks.expect(WalkRule::nothingLost, after.at(field) == save.before.at(field),
                              QStringLiteral("%1 shown saved changed %2 from \"%3\" to \"%4\", which it did not type")
                                  .arg(what, columnOf(field), save.before.at(field), after.at(field)));
            }
        }
        // A clear refusal is a claim as well: had an update been applied, the operator would be
        // told something untrue.
        if (error && !unclear) {
            checks.expect(WalkRule::shownIsTrue, update == nullptr,
                          what + QStringLiteral(" was applied, and shown not saved: ") + *error);
        }
        // Shown is true: the options ticked are the ones recorded.
        if (saved && save.dietary && !laterDietary(save)) {
            // The dietary records are keyed by the id in capitals. A contact without a record
            // yields an empty list, which matches a selection with every tick removed.
            const QJsonObject record = m_directory->dietary.value(uuidText(*save.contact).toUpper());
            QStringList held;
            for (const QJsonValue &code : record.value(QStringLiteral("out_contact_selections")).toArray())
                held.append(code.toString());
            // Copied so it can be sorted, since order carries no meaning: "vegan, halal" and
            // "halal, vegan" are the same choice.
            QStringList ticked = *save.dietary;
            held.sort();
            ticked.sort();
            checks.expect(WalkRule::shownIsTrue, held == ticked,
                          QStringLiteral("%1 shown saved, the stand-in's dietary options are \"%2\", ticked \"%3\"")
                              .arg(what, held.join(u','), ticked.join(u',')));
        }
    } else {
        // Leaves out the colleague's equals, so the number speaks only for the operator's creates.
        const int made = ownContactsNamed(save.createName);
        // A colleague deleted one of its name since: the stand-in no longer tells.
        const bool deletedSince = colleagueDeletedNamed(save.createName, save.step);
        if (saved && !deletedSince) {
            checks.expect(WalkRule::shownIsTrue, made == 1, what + QStringLiteral(" shown made, and is not on the stand-in"));
            // Made by an earlier press whose answer was lost, it holds the
            // last name of the press shown made, as that press sent it.
            const auto typedLast = save.typed.find(int(F::lastName));
            // The last name is compared only if the form still holds what it held at the press.
            // Pressed with "Ray" and retyped to "Roy" while the save was out, it no longer shows
            // which of the two was sent.
            const auto retyped = save.form->typed.find(int(F::lastName));
            if (made == 1 && typedLast != save.typed.end() && retyped != save.form->typed.end()
                && retyped->second == typedLast->second) {
                QStringList fields(kLegacyContactFieldCount);
                fields[int(F::lastName)] = typedLast->second;
                const QString sent = legacy_form::createParams(fields, false).lastName;
                QString held;
                for (const QJsonObject &row : m_directory->legacy) {
                    if (row.value(QStringLiteral("first_name")).toString() == save.createName
                        && !m_colleagueEqual.contains(*parseUuidText(row.value(QStringLiteral("id")).toString())))
                        held = columnText(row, QStringLiteral("last_name"));
                }
                checks.expect(WalkRule::shownIsTrue, held == sent,
                              QStringLiteral("%1 shown made, its last name on the stand-in is \"%2\", the press sent \"%3\"")
                                  .arg(what, held, sent));
            }
        }
        // After a deletion a count of zero would prove nothing, so such a create is left unjudged.
        if (error && !unclear && !deletedSince) {
            checks.expect(WalkRule::shownIsTrue, made == 0, what + QStringLiteral(" was made, and shown not made: ") + *error);
        }
    }
    // Input kept: a form that did not close still reads what was typed
    // (last: typed again while the save was out, the field reads that).
    if (!save.form->dismissed) {
        for (const auto &[field, pressed] : save.typed) {
            const auto again = save.form->typed.find(field);
            // If the field was "Ann" at the press and "Anna" was typed during the save, the form
            // has to read "Anna" now.
            const QString text = again != save.form->typed.end() ? again->second : pressed;
            checks.expect(WalkRule::inputKept, model.text(static_cast<F>(field)) == text,
                          QStringLiteral("%1 not saved, and its %2 no longer reads \"%3\"").arg(what, columnOf(field), text));
        }
    }
}

bool DirectoryContactWalkStore::laterDietary(const Save &save) const
{
    return std::any_of(m_saves.cbegin(), m_saves.cend(), [&](const std::shared_ptr<Save> &later) {
        return later->step > save.step && later->contact == save.contact && later->dietary;
    });
}

// Looks for a later save of the same contact from another form that typed this field; that form's
// value may be the one now stored. Typing in the save's own form is checked by the caller instead.
bool DirectoryContactWalkStore::laterSaveTyped(const Save &save, int field) const
{
    return std::any_of(m_saves.cbegin(), m_saves.cend(), [&](const std::shared_ptr<Save> &later) {
        return later->step > save.step && later->contact == save.contact && later->form != save.form
            && (later->typed.count(field) || later->form->typed.count(field));
    });
}

// Gives one entry for each form field, in field order, and empty texts when the contact is
// missing, so callers can index the result by field.
QStringList DirectoryContactWalkStore::standInColumns(const QUuid &id) const
{
    QStringList values;
    const QJsonObject *row = m_directory->legacyContact(uuidText(id));
    for (int field = 0; field < kLegacyContactFieldCount; ++field)
        values.append(row ? columnText(*row, columnOf(field)) : QString());
    return values;
}

int DirectoryContactWalkStore::knowingAnswer() const
{
    if (!m_form)
        return 0;
    for (const WalkLedger::Answered &a : ledger().answered) {
        // A create under this name succeeded, so the contact found may well be the operator's own,
        // and 1 keeps it. If none did, 2 creates another.
        if (a.status >= 200 && a.status < 300 && a.path == procedurePath(LegacyContactsService::kCreateProcedure)
            && a.body.value(QStringLiteral("p_first_name")).toString() == m_form->createName)
            return 1;
    }
    return 2;
}

// Counts contacts with exactly this first name, leaving out the colleague's equals by id, since by
// name and fields they look the same.
int DirectoryContactWalkStore::ownContactsNamed(const QString &first) const
{
    return int(std::count_if(m_directory->legacy.cbegin(), m_directory->legacy.cend(), [&](const QJsonObject &row) {
        return row.value(QStringLiteral("first_name")).toString() == first
            && !m_colleagueEqual.contains(*parseUuidText(row.value(QStringLiteral("id")).toString()));
    }));
}

} // namespace orvo::test::directory_contact_walk
