// The import walk's store: the book it starts from, its moves and the
// colleague's, the requests the faults may hit, and how the review and each
// import are judged.
#include "directory/walk/DirectoryImportWalk.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvo::test::directory_import_walk {

void DirectoryImportWalkStore::open()
{
    const QString tenant = uuidText(m_directory->tenant());
    for (const char *name : {"Ada", "Bo", "Cy"}) {
        m_directory->legacy.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                               {"tenant_id", tenant},
                                               {"first_name", QString::fromLatin1(name)},
                                               {"last_name", "Walk"},
                                               {"display_name", QString::fromLatin1(name) + QStringLiteral(" Walk")},
                                               {"primary_email", QString::fromLatin1(name).toLower() + "@walk.test"},
                                               {"is_vip", false}});
    }
    // A member of the network with an address a file may hold.
    m_directory->memberDetails.insert(QStringLiteral("6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41"),
                                      QJsonObject{{"member_id", "6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a41"},
                                                  {"display_name", "Mia Member"},
                                                  {"preferred_email", "mia@members.test"},
                                                  {"pending_active_upgrade", false},
                                                  {"tenant_is_vip", false},
                                                  {"social_consent", false}});
    // The people a big file lists, all in the book already.
    for (int i = 0; i < kBigFile; ++i) {
        // The prefix "Known" is relied on elsewhere: colleagueDeletes spares a row by it, so a
        // change of the name here has to be made there too. The count is the same kBigFile that
        // chooseFile hands to writeImportFile.
        m_directory->legacy.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                               {"tenant_id", tenant},
                                               {"first_name", QStringLiteral("Known%1").arg(i)},
                                               {"last_name", "Person"},
                                               {"display_name", QStringLiteral("Known%1 Person").arg(i)},
                                               {"primary_email", QStringLiteral("known%1@book.test").arg(i)},
                                               {"is_vip", false}});
    }
    // One version step covers all the rows added above. The refresh comes last and is waited for,
    // so that the first move finds a store that has been asked to read the seeded book and not an
    // empty one.
    ++m_directory->version;
    await(m_store.refreshContacts(true), kStandInFinishes);
}

// Each entry pairs a name with the coroutine that does the move and, where the move needs a
// certain state, a test for that state. The wizard's moves check their state again when they run,
// so a wizard that has gone or moved on in between makes them return without a press. The name
// "import-run" is also used as a key by colleagueActions and has to stay the same in both.
std::vector<WalkAction> DirectoryImportWalkStore::operatorActions()
{
    const auto reviewing = [this] { return wizardAt(CSVImportStep::preview); };
    return {
        {QStringLiteral("import-file"), [this](WalkRandom &r) { return chooseFile(r, false); }, {}},
        {QStringLiteral("import-big-file"), [this](WalkRandom &r) { return chooseFile(r, true); },
         [this] { return m_bigFiles < 1; }},
        {QStringLiteral("tick"), [this](WalkRandom &r) { return tick(r); }, reviewing},
        {QStringLiteral("import-run"), [this](WalkRandom &r) { return pressImport(r, false); }, reviewing},
        {QStringLiteral("import-twice"), [this](WalkRandom &r) { return pressImport(r, true); }, reviewing},
        {QStringLiteral("back"), [this](WalkRandom &) { return pressBack(); },
         [this] { return wizard() && wizard()->model().canGoBack(); }},
        {QStringLiteral("continue"), [this](WalkRandom &) { return pressContinue(); },
         [this] { return wizardAt(CSVImportStep::mapping); }},
        {QStringLiteral("close-wizard"), [this](WalkRandom &r) { return closeWizard(r); },
         [this] { return wizard() != nullptr; }},
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        {QStringLiteral("leave-and-back"), [this](WalkRandom &) -> QCoro::Task<void> {
             m_screens.leaveAndComeBack();
             co_return;
         }, {}},
    };
}

// The last two strings of the entries that act inside an import name an operator action and a
// request: "import-run" has to match operatorActions and "bulk-import" has to match requests,
// letter for letter. The test for a non-empty file on "add-contact" is a precondition of
// colleagueAdds, which picks a person without looking whether there is one.
std::vector<WalkAction> DirectoryImportWalkStore::colleagueActions()
{
    return {
        // Another operator adds a contact by hand with an address of the file.
        // (A row the check after a lost import reads arriving.)
        {QStringLiteral("add-contact"), [this](WalkRandom &r) { return colleagueAdds(r); },
         [this] { return !m_file.people.isEmpty(); }, false, WalkColleagueRole::changesChecked},
        // Another operator deletes a contact of the book.
        {QStringLiteral("delete-contact"), [this](WalkRandom &r) { return colleagueDeletes(r); }, {}, false,
         WalkColleagueRole::deletes},
        // Inside an import: a contact equal to one of the rows it sends.
        {QStringLiteral("fill-past-cap"), [this](WalkRandom &) { return colleagueFillsBook(); }, {}, false,
         WalkColleagueRole::fillsPastCap, QStringLiteral("import-run"), QStringLiteral("bulk-import")},
        {QStringLiteral("add-equal"), [this](WalkRandom &r) { return colleagueAddsEqual(r); },
         [this] { return !m_file.people.isEmpty(); }, false, WalkColleagueRole::makesEqual, QStringLiteral("import-run"),
         QStringLiteral("bulk-import")},
    };
}

// Gives each procedure the short name by which the walk refers to it. The flag is true for the two
// procedures whose bodies judgeImport reads as contacts sent, and false for the other three.
std::vector<WalkRequest> DirectoryImportWalkStore::requests()
{
    using L = LegacyContactsService;
    const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
    return {
        {QStringLiteral("bulk-import"), rpc(L::kBulkCreateProcedure), true},
        {QStringLiteral("create"), rpc(L::kCreateProcedure), true, QByteArray("[]")},
        {QStringLiteral("import-check"), rpc(L::kCheckImportDuplicatesProcedure), false},
        {QStringLiteral("import-members"), rpc(L::kDetectOpportunitiesProcedure), false},
        {QStringLiteral("book-page"), rpc(DirectoryService::kPageProcedure), false},
    };
}

// Judges what must hold between steps. A press is judged once, on the first call after pressImport
// has marked it ended; before that its summary, error and ledger range are not complete. The rule
// on names after it looks at the whole book and at every call, so it also sees a second contact
// that no single press accounts for.
void DirectoryImportWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    for (const std::shared_ptr<ImportPress> &press : m_presses) {
        if (press->ended)
            judgeImport(*press, checks);
    }
    // Dropped only after the loop above has judged them. A press still running stays in the list
    // for a later call, and pressImport holds its own shared pointer to the record it is filling.
    m_presses.erase(std::remove_if(m_presses.begin(), m_presses.end(), [](const auto &p) { return p->ended; }),
                    m_presses.end());
    // Once: nobody of a file is made twice, unless the operator ticked
    // them again where the review showed them already in the book.
    for (const QString &name : std::as_const(m_importNames)) {
        // The names come from chooseFile, which leaves out big files and people with a stray
        // quote. With nothing chosen again, one contact of the name is the most allowed; a
        // duplicate ticked and imported once more raises chosen to 1 and the limit to 2. Contacts
        // the colleague made equal to a row are not in made.
        const int made = contactsNamed(name);
        const int chosen = m_chosenAgain.value(name);
        checks.expect(WalkRule::once, made <= 1 + chosen,
                      QStringLiteral("%1 of the file was made %2 times (%3 chosen again)").arg(name).arg(made).arg(chosen));
    }
    m_screens.checkSteady(checks);
    heldReview(checks);
}

QCoro::Task<void> DirectoryImportWalkStore::settle()
{
    if (CsvImportWizardView *shown = wizard(); shown && shown->model().step() != CSVImportStep::execute)
        shown->model().closeWizard();
    QCoro::Task<void> reading = m_store.refreshContacts(true);
    co_await std::move(reading);
}

void DirectoryImportWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checks.expect(WalkRule::settles, !m_store.importExecuting(), QStringLiteral("the import is still running"));
    checks.expect(WalkRule::settles, !m_store.connectionsError(),
                  QStringLiteral("the book says: ") + m_store.connectionsError().value_or(QString()));
    // Ids are put in lower case on both sides, so a difference in letter case alone does not make
    // a contact count as missing.
    QSet<QString> shown;
    for (const LegacyContact &contact : m_store.legacyContacts())
        shown.insert(uuidText(contact.id).toLower());
    for (const QJsonObject &row : m_directory->legacy)
        checks.expect(WalkRule::settles, shown.contains(importText(row.value("id")).toLower()),
                      importText(row.value("first_name")) + QStringLiteral(" is not in the book"));
}

// Adds a contact that shares only the address with a person of the file. The name is "Hand Made",
// so the contact is not counted under that person's name when an import is judged. A person whose
// e-mail is not one address is passed over, and the move then changes nothing.
QCoro::Task<void> DirectoryImportWalkStore::colleagueAdds(WalkRandom &random)
{
    const FilePerson &person = m_file.people.at(random.below(int(m_file.people.size())));
    if (!looksLikeOneAddress(person.email))
        co_return;
    m_directory->legacy.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                           {"tenant_id", uuidText(m_directory->tenant())},
                                           {"first_name", "Hand"},
                                           {"last_name", "Made"},
                                           {"display_name", "Hand Made"},
                                           {"primary_email", person.email},
                                           {"is_vip", false}});
    ++m_directory->version;
    // Kept in lower case because heldReview looks addresses up that way. Without this entry, a
    // review classified before the contact was added would be failed for offering the address as
    // new.
    m_colleagueAddresses.insert(person.email.toLower());
    co_return;
}

// Puts a twin of an imported row into the book, so the import meets a contact it did not make but
// cannot tell apart by its fields. The twin's id is remembered, which is how the judging tells the
// two apart.
QCoro::Task<void> DirectoryImportWalkStore::colleagueAddsEqual(WalkRandom &random)
{
    // A row as the import sends it, when inside it; else a person of the file.
    QJsonObject row;
    // The rows are read from the request being handled, so the twin matches what is really sent. A
    // body that does not parse, or holds no rows, gives an empty array and leaves row empty, which
    // leads to the person of the file below.
    if (insideOf() && insideOf()->path.endsWith(QLatin1String(LegacyContactsService::kBulkCreateProcedure))) {
        const QJsonArray rows = QJsonDocument::fromJson(insideOf()->body).object().value("p_rows").toArray();
        if (!rows.isEmpty())
            row = rows.at(random.below(int(rows.size()))).toObject();
    }
    if (row.isEmpty()) {
        if (m_file.people.isEmpty())
            co_return;
        const FilePerson &person = m_file.people.at(random.below(int(m_file.people.size())));
        row = QJsonObject{{"first_name", person.first}, {"last_name", person.last}, {"primary_email", person.email}};
    }
    const QString first = importText(row.value("first_name"));
    const QString last = importText(row.value("last_name"));
    // Starts as a copy so that every field the import sent is carried over; only the id, tenant,
    // display name and VIP mark are set on top.
    QJsonObject contact = row;
    const QString id = uuidText(QUuid::createUuid());
    contact.insert("id", id);
    contact.insert("tenant_id", uuidText(m_directory->tenant()));
    // The trim covers a missing name: "Ada" with no last name gives "Ada", not "Ada" and a space.
    contact.insert("display_name", (first + u' ' + last).trimmed());
    contact.insert("is_vip", false);
    m_directory->legacy.append(contact);
    ++m_directory->version;
    // contactsNamed and contactNamed skip the ids in this set. Without it the twin would count as
    // made by the import, and a correct summary of 1 would be judged against 2.
    m_colleagueEqual.insert(id);
    m_colleagueAddresses.insert(importText(row.value("primary_email")).toLower());
    co_return;
}

// Adds one row more than a page holds, so the book cannot fit on a single page whatever it held
// before. With a page size of 100 that is 101 rows. The fillers have no e-mail, so they never
// clash with an address of a file.
QCoro::Task<void> DirectoryImportWalkStore::colleagueFillsBook()
{
    const int past = m_directory->pageSize + 1;
    for (int i = 0; i < past; ++i) {
        const QString id = uuidText(QUuid::createUuid());
        m_directory->legacy.append(QJsonObject{{"id", id},
                                               {"tenant_id", uuidText(m_directory->tenant())},
                                               {"first_name", QStringLiteral("Filler%1").arg(m_fillers + i)},
                                               {"last_name", "Colleague"},
                                               {"display_name", QStringLiteral("Filler%1 Colleague").arg(m_fillers + i)},
                                               {"is_vip", false}});
    }
    // Moves the numbering on so that a later run does not repeat a name: after a run that added
    // Filler0 to Filler100, the next one starts at Filler101.
    m_fillers += past;
    ++m_directory->version;
    co_return;
}

QCoro::Task<void> DirectoryImportWalkStore::colleagueDeletes(WalkRandom &random)
{
    // One of the three everyone knows, or a hand-made one; never a big file's.
    QList<qsizetype> deletable;
    // The prefix of the first name is the only test, so fillers, twins and imported people can be
    // picked as well. Positions are collected, not rows, and they hold only because nothing
    // changes the list before removeAt.
    for (qsizetype i = 0; i < m_directory->legacy.size(); ++i) {
        if (!importText(m_directory->legacy[i].value("first_name")).startsWith(QLatin1String("Known")))
            deletable.append(i);
    }
    if (deletable.isEmpty())
        co_return;
    const qsizetype at = deletable.at(random.below(int(deletable.size())));
    // The address and the name are noted before the row is removed, as both are read from it. A
    // row without an e-mail adds an empty entry, which has no effect because heldReview skips
    // empty addresses before it looks here.
    m_colleagueAddresses.insert(importText(m_directory->legacy[at].value("primary_email")).toLower());
    // A person a file made may go too: the import's count and rows are
    // then judged with the colleague's deletion taken into account.
    ++m_deletedByColleague[importText(m_directory->legacy[at].value("first_name"))];
    m_directory->legacy.removeAt(at);
    ++m_directory->version;
    co_return;
}

// The review as it is on screen: every person of the file is a row of
// their own with their cells as written, or the review names the lines
// they were read into; a row offered as new is a person of the file who
// is new; and when no row could be classified, the review says so.
void DirectoryImportWalkStore::heldReview(WalkChecks &checks)
{
    // Judged only on the preview step and once classification is over, since the rows are not
    // final until then.
    CsvImportWizardView *shown = wizard();
    if (!shown || shown->model().step() != CSVImportStep::preview || m_store.importClassifying())
        return;
    const QList<ImportRowPreview> &previews = m_store.importPreviews();
    const QStringList texts = shownTexts(*shown);
    // An empty review is a case of its own: one message has to explain it, and the checks for each
    // person are left out, as they would fail once for everybody in the file.
    if (previews.isEmpty() && !m_file.people.isEmpty()) {
        const bool says = std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) {
            return text.contains(QStringLiteral("could not")) || text.contains(QStringLiteral("Try again"));
        });
        checks.expect(WalkRule::shownIsTrue, says,
                      QStringLiteral("the review of %1 people shows no row and says nothing of why").arg(m_file.people.size()));
        return;
    }
    // Looks rows up by first name, which is how a person of the file is matched to a row. If two
    // rows share a first name, the later one is kept. The pointers lead into the store's list and
    // are used only within this call.
    QHash<QString, const ImportRowPreview *> byName;
    for (const ImportRowPreview &preview : previews)
        byName.insert(preview.row.firstName, &preview);
    for (const FilePerson &person : std::as_const(m_file.people)) {
        const ImportRowPreview *row = byName.value(person.first);
        if (row) {
            const QString email = row->row.fields.primaryEmail.value_or(QString());
            checks.expect(WalkRule::shownIsTrue, email == person.email.trimmed() || row->classification == ImportRowClassification::invalid,
                          QStringLiteral("%1 of line %2 is reviewed with the e-mail \"%3\", the file's is \"%4\"")
                              .arg(person.first)
                              .arg(person.line)
                              .arg(email, person.email));
            // A person written whole (both names, one address or none, no
            // quote running into other rows) is offered, whatever their notes hold.
            const bool wellFormed = !person.strayQuote && !person.first.trimmed().isEmpty()
                && !person.last.trimmed().isEmpty()
                && (person.email.trimmed().isEmpty() || looksLikeOneAddress(person.email));
            if (wellFormed)
                checks.expect(WalkRule::shownIsTrue, row->classification != ImportRowClassification::invalid,
                              QStringLiteral("%1 of line %2, written whole, is reviewed as invalid: %3")
                                  .arg(person.first)
                                  .arg(person.line)
                                  .arg(row->invalidReason.value_or(QString())));
            continue;
        }
        // Not a row of their own: the review names their line.
        const bool named = std::any_of(texts.cbegin(), texts.cend(), [&](const QString &text) {
            return text.contains(QStringLiteral("line %1").arg(person.line)) || text.contains(QStringLiteral("lines "));
        });
        checks.expect(WalkRule::nothingLost, named,
                      QStringLiteral("%1 of line %2 is not in the review, and the review does not say why").arg(person.first).arg(person.line));
    }
    for (const ImportRowPreview &preview : previews) {
        if (preview.classification != ImportRowClassification::newLegacy)
            continue;
        const QString email = preview.row.fields.primaryEmail.value_or(QString());
        // A new row without an e-mail has no address to check, and a search of the book for an
        // empty one could match contacts that have none.
        if (email.isEmpty())
            continue;
        checks.expect(WalkRule::shownIsTrue, looksLikeOneAddress(email),
                      QStringLiteral("%1 is offered as new with the e-mail \"%2\", which is not one address")
                          .arg(preview.row.firstName.left(40), email.left(80)));
        // The colleague may have added or deleted this address after the rows were classified, so
        // the book of this moment cannot be held against the review.
        if (m_colleagueAddresses.contains(email.toLower()))
            continue;
        checks.expect(WalkRule::shownIsTrue, !bookHoldsAddress(email),
                      QStringLiteral("%1 is offered as new, and the book holds a contact with %2").arg(preview.row.firstName, email));
    }
}

// What the wizard says: its labels and the review's rows as they read aloud.
QStringList DirectoryImportWalkStore::shownTexts(QWidget &root)
{
    DirectoryWalkScreens::look();
    QStringList texts;
    // The search goes through all levels below root, hidden pages included, so the visibility test
    // is what limits the texts to those on show.
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&root) && !label->text().isEmpty())
            texts.append(label->text());
    }
    // The rows of the list are not labels, so their text is taken from the model, in the same role
    // that tick reads. This takes in rows scrolled out of sight too.
    if (auto *view = qobject_cast<CsvImportWizardView *>(&root); view && view->reviewPage()) {
        CsvImportReviewModel *rows = view->reviewPage()->rowModel();
        for (int row = 0; row < rows->rowCount(); ++row)
            texts.append(rows->index(row).data(Qt::AccessibleTextRole).toString());
    }
    return texts;
}

bool DirectoryImportWalkStore::bookHoldsAddress(const QString &email) const
{
    return std::any_of(m_directory->legacy.cbegin(), m_directory->legacy.cend(), [&](const QJsonObject &row) {
        return importText(row.value("primary_email")).compare(email, Qt::CaseInsensitive) == 0;
    });
}

// Counts by trimmed first name and leaves out the colleague's twins. pressImport takes this count
// before the press and judgeImport takes it again after, so both have to use the same rule for the
// difference to mean anything.
int DirectoryImportWalkStore::contactsNamed(const QString &first) const
{
    return int(std::count_if(m_directory->legacy.cbegin(), m_directory->legacy.cend(), [&](const QJsonObject &row) {
        return importText(row.value("first_name")).trimmed() == first.trimmed()
            && !m_colleagueEqual.contains(importText(row.value("id")));
    }));
}

const QJsonObject *DirectoryImportWalkStore::contactNamed(const QString &first) const
{
    for (const QJsonObject &row : m_directory->legacy) {
        if (importText(row.value("first_name")) == first && !m_colleagueEqual.contains(importText(row.value("id"))))
            return &row;
    }
    return nullptr;
}

void DirectoryImportWalkStore::judgeImport(const ImportPress &press, WalkChecks &checks)
{
    const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
    if (press.closedUnder && press.closedRunning) {
        // It closed before it could show an outcome: the run ended unseen.
        checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" closed under it while it ran, its outcome unseen"));
        return;
    }
    // An unclear error switches off all three judgements below, because the wizard then claims
    // neither that the contacts were made nor that they were not.
    const bool unclear = unclearText(press.error);
    std::vector<QJsonObject> sent;
    // The range runs from the ledger's size at the press up to, but not including, its size at the
    // end: 12 and 15 give the answers 12, 13 and 14. Answers outside 200 to 299 are passed over,
    // so sent holds only rows from requests that succeeded.
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.status < 200 || a.status >= 300)
            continue;
        if (a.path == importRpcPath(LegacyContactsService::kBulkCreateProcedure)) {
            for (const QJsonValue &row : a.body.value("p_rows").toArray())
                sent.push_back(row.toObject());
        } else if (a.path == importRpcPath(LegacyContactsService::kCreateProcedure)) {
            QJsonObject row;
            // The arguments of the single create carry a two-character prefix, as in p_rows.
            // Cutting it turns p_first_name into first_name, so the row can be compared with the
            // book like one from the bulk request.
            for (auto it = a.body.begin(); it != a.body.end(); ++it)
                row.insert(it.key().mid(2), it.value());
            sent.push_back(row);
        }
    }
    int made = 0;
    // Adding the deletions keeps a contact that was made and then deleted in the count. Nobody of
    // the name before gives 0; the import makes one and the colleague deletes it, so 0 + 1 - 0 is
    // still 1 made. Each name in rowNames needs its entry in namedBefore, which pressImport writes
    // in the same loop.
    for (const QString &name : press.rowNames)
        made += contactsNamed(name) + m_deletedByColleague.value(name) - press.namedBefore.at(name);
    if (press.summary && !unclear)
        checks.expect(WalkRule::shownIsTrue, press.summary->importedCount == made,
                      QStringLiteral("%1 shown as %2 imported, and made %3").arg(what).arg(press.summary->importedCount).arg(made));
    // Only with no failures can every sent row be expected in the book; a failure count alone does
    // not tell which rows are absent.
    if (press.summary && !unclear && press.summary->failedCount == 0) {
        for (const QJsonObject &row : sent) {
            const QJsonObject *kept = contactNamed(importText(row.value("first_name")));
            // A row that is gone is excused when the colleague has deleted a contact of that name.
            if (!kept && m_deletedByColleague.value(importText(row.value("first_name"))) > 0)
                continue;
            if (!kept) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown imported, and ")
                                + importText(row.value("first_name")) + QStringLiteral(" is not on the stand-in"));
                continue;
            }
            // Goes through the fields that were sent, so fields the book adds, such as the id and
            // the tenant, are not compared.
            for (auto it = row.begin(); it != row.end(); ++it)
                checks.expect(WalkRule::shownIsTrue, kept->value(it.key()) == it.value(),
                              QStringLiteral("%1 shown imported, and %2's %3 is \"%4\", not \"%5\" as sent")
                                  .arg(what, importText(row.value("first_name")), it.key(),
                                       kept->value(it.key()).toVariant().toString(), it.value().toVariant().toString()));
        }
    }
    // The opposite case: the wizard showed a clear failure and no summary, so even one contact
    // made would mean the operator was told something untrue.
    if (!press.summary && press.error && !unclear)
        checks.expect(WalkRule::shownIsTrue, made == 0,
                      QStringLiteral("%1 made %2 contacts, and was shown not made: %3").arg(what).arg(made).arg(*press.error));
}

} // namespace orvo::test::directory_import_walk
