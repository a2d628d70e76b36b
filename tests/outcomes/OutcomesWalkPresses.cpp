// The Outcomes walk on the record's screen: the add sheet typed and
// pressed, its close, the cards' runs and status buttons, leaving and
// coming back, resizes and scrolls, and what the screen shows.
#include "OutcomesWalkStore.h"

namespace orvo::test {

QList<QPointer<QAbstractButton>> OutcomesWalkStore::screenButtons(const QString &name) const
{
    QList<QPointer<QAbstractButton>> out;
    OutcomeRecordView *record = m_screen->record();
    if (!record)
        return out;
    for (QAbstractButton *button : record->findChildren<QAbstractButton *>(name)) {
        if (button->isVisible() && button->isEnabled())
            out.append(button);
    }
    return out;
}

QString OutcomesWalkStore::fileOnDisk(const QByteArray &bytes, const QString &name)
{
    QString safe = name;
    safe.replace(u'/', u'_');
    const QString path = m_fileFolder.filePath(QStringLiteral("%1-%2").arg(++m_serial).arg(safe));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void OutcomesWalkStore::drawGuestChoice(WalkRandom &r, OutcomesWalkScreen::AddTyping &typing) const
{
    // The picker offers the event's guests but their companions, and its
    // legacy guests, each under its kind's mark.
    QStringList members;
    for (const EventGuest &guest : m_store.eventGuests()) {
        if (guest.outGuestKind != QLatin1String("companion") && !guest.displayName().isEmpty())
            members.append(guest.displayName());
    }
    QStringList legacy;
    for (const LegacyEventGuest &guest : m_store.eventLegacyGuests()) {
        if (!guest.fullName().isEmpty())
            legacy.append(guest.fullName());
    }
    const int draw = r.below(3);
    if (draw == 1 && !members.isEmpty()) {
        typing.guestSearch = members.at(r.below(int(members.size())));
        typing.guestChoice = QStringLiteral("ORVO  ") + typing.guestSearch;
    } else if (draw == 2 && !legacy.isEmpty()) {
        typing.guestSearch = legacy.at(r.below(int(legacy.size())));
        typing.guestChoice = QStringLiteral("LGC  ") + typing.guestSearch;
    }
}

QCoro::Task<void> OutcomesWalkStore::screenAdd(WalkRandom &r, AddKind kind)
{
    OutcomesWalkScreen::AddTyping typing;
    QStringList types;
    for (const QString &type : evidenceTypes()) {
        if (kind == AddKind::any || (kind == AddKind::file) == evidenceTypeTakesFile(type))
            types.append(type);
    }
    if (kind == AddKind::note)
        types = {QStringLiteral("note")};
    typing.type = types.at(r.below(int(types.size())));
    typing.title = r.chance(15) ? QString() : drawTitle(r);
    typing.note = walk_values::text(r, 0, true);
    if (typing.type == QLatin1String("note") && typing.note.trimmed().isEmpty())
        typing.note = QStringLiteral("A note #%1").arg(++m_serial);
    typing.url = QStringLiteral("https://example.com/walk/%1").arg(++m_serial);
    drawGuestChoice(r, typing);
    SheetPress press;
    press.params.eventId = m_event.id;
    press.params.evidenceType = typing.type;
    if (evidenceTypeTakesFile(typing.type)) {
        FileAdd add;
        add.params = press.params;
        add.file.data = drawFileBytes(r, typing.type);
        add.file.name = drawFileName(r, typing.type);
        typing.filePath = fileOnDisk(add.file.data, add.file.name);
        // The panel's name is the file's own on disk.
        add.file.name = QFileInfo(typing.filePath).fileName();
        add.typing = typing;
        m_files.push_back(std::move(add));
        press.file = m_files.size() - 1;
    }
    QCoro::Task<void> adding = screenFillAndPressAdd(typing, press, r.chance(30));
    co_await std::move(adding);
}

QCoro::Task<void> OutcomesWalkStore::screenFillAndPressAdd(const OutcomesWalkScreen::AddTyping &typing, SheetPress press,
                                                           bool twice)
{
    OutcomesAddEvidenceSheet *sheet = m_screen->fillAddSheet(typing);
    if (!sheet)
        co_return;
    // What the sheet will send, read from its fields as typed.
    press.params.title = sheet->titleField()->text().isEmpty() ? std::nullopt : std::optional(sheet->titleField()->text());
    const QString note = sheet->noteField()->toPlainText();
    press.params.note = note.isEmpty() ? std::nullopt : std::optional(note);
    if (typing.type == QLatin1String("link"))
        press.params.sourceUrl = sheet->urlField()->text();
    // The guest the picker holds now: the one pressed, or none.
    press.params.guestId = sheet->guestLink()->guestId();
    press.params.legacyGuestId = sheet->guestLink()->legacyGuestId();
    if (press.file) {
        FileAdd &add = m_files.at(*press.file);
        add.params = press.params;
        // A file the sheet refused is never sent: nothing to press.
        if (!sheet->holdsFile())
            add.retryable = false;
    } else if (press.params.title) {
        m_added.append(*press.params.title);
    }
    m_sheetPress = press;
    QCoro::Task<void> pressing = screenPressAdd(twice);
    co_await std::move(pressing);
}

QCoro::Task<void> OutcomesWalkStore::screenPressAdd(bool twice)
{
    QPointer<OutcomesAddEvidenceSheet> sheet = m_screen->shownAddSheet();
    if (!sheet || !m_sheetPress || !sheet->saveButton()->isEnabled())
        co_return;
    const SheetPress press = *m_sheetPress;
    Outcome outcome;
    if (press.file) {
        const FileAdd &add = m_files.at(*press.file);
        const std::size_t index = *press.file;
        outcome.what = QStringLiteral("the sheet's file add of ") + add.label();
        outcome.held = [this, index] { return fileHeld(m_files.at(index)); };
        outcome.made = [this, index] { return !recordsOf(m_files.at(index)).isEmpty(); };
    } else {
        const CreateEvidenceParams params = press.params;
        outcome.what = QStringLiteral("the sheet's ") + params.evidenceType + QStringLiteral(" add");
        outcome.held = [this, params] {
            for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
                if (!isColleagues(row) && outcomesText(row, "evidence_type") == params.evidenceType
                    && walkHoldsText(row.value(QStringLiteral("title")), params.title.value_or(QString()))
                    && walkHoldsText(row.value(QStringLiteral("note")), params.note.value_or(QString()))
                    && walkHoldsText(row.value(QStringLiteral("source_url")), params.sourceUrl.value_or(QString()))
                    && sameGuest(row.value(QStringLiteral("guest_id")), params.guestId)
                    && sameGuest(row.value(QStringLiteral("legacy_guest_id")), params.legacyGuestId))
                    return true;
            }
            return false;
        };
        if (params.title)
            outcome.made = [this, title = *params.title] { return evidenceTitled(title) > 0; };
        else
            outcome.made = [] { return false; };
    }
    outcome.colleagueSince = [this, colleague = m_colleagueChanges, deletes = m_deletes] {
        return m_colleagueChanges != colleague || m_deletes != deletes;
    };
    const QString typedTitle = sheet->titleField()->text();
    const QString typedNote = sheet->noteField()->toPlainText();
    const qsizetype before = sentNow();
    // A click only where a person's can land: a sheet held back behind the
    // gate, or under another, takes none.
    if (!(twice ? walkPressTwice(sheet->saveButton()) : int(walkPress(sheet->saveButton()))))
        co_return;
    if (press.file && !m_files.at(*press.file).lastUnclear)
        ++m_files.at(*press.file).attempts;
    const int count = ++m_presses[OutcomesWrite::evidenceAdd];
    const int screenCount = ++m_screenPressCount;
    while (sheet && sheet->refusesClose()) {
        QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(pause);
    }
    const std::optional<WriteOutcome> slot = m_store.writeOutcome(OutcomesWrite::evidenceAdd);
    const bool latest = count == m_presses[OutcomesWrite::evidenceAdd] && screenCount == m_screenPressCount;
    // Closed: gone, or no longer the record's sheet.
    if (!sheet || m_screen->addSheet() != sheet.data()) {
        // Closed: only a save made closes it.
        const bool made = latest && slot && slot->isApplied();
        outcome.shown = made ? ShownOutcome::success() : ShownOutcome{};
        if (!made && latest)
            m_screenFaults.push_back({WalkRule::inputKept, outcome.what
                                                               + QStringLiteral(" closed its sheet without saving, and what was typed is gone")});
        m_screen->left().sheetOpen = false;
        m_sheetPress.reset();
    } else {
        // Its line, whether the sheet is on screen or held back behind the gate.
        const QString said = sheet->failure()->isVisibleTo(sheet) ? sheet->failure()->text() : QString();
        outcome.shown = said.isEmpty() ? ShownOutcome{} : shownFromErrorText(said);
        if (latest && slot) {
            outcome.shown = shownFromOutcome(slot);
            if (outcome.shown.kind == ShownOutcome::Kind::success)
                outcome.shown = {};
            else if (said != slot->message())
                m_screenFaults.push_back({WalkRule::shownIsTrue, outcome.what + QStringLiteral(" ended \"") + slot->message()
                                                                     + QStringLiteral("\", and the sheet says \"") + said
                                                                     + u'"'});
        }
        outcome.typed = [sheet, typedTitle, typedNote] {
            return sheet && sheet->titleField()->text() == typedTitle && sheet->noteField()->toPlainText() == typedNote;
        };
    }
    outcome.sentNothing = sentNow() == before && outcome.shown.kind == ShownOutcome::Kind::success;
    m_screen->noteScroll();
    if (press.file) {
        FileAdd &add = m_files.at(*press.file);
        add.retryable = outcome.shown.kind != ShownOutcome::Kind::success && sheet;
        add.lastUnclear = outcome.shown.kind == ShownOutcome::Kind::unclear || outcome.shown.kind == ShownOutcome::Kind::nothing;
    }
    m_landed.push_back(std::move(outcome));
}

QCoro::Task<void> OutcomesWalkStore::screenCloseSheet(WalkRandom &r)
{
    QPointer<OutcomesAddEvidenceSheet> sheet = m_screen->shownAddSheet();
    if (!sheet)
        co_return;
    const bool sending = sheet->refusesClose();
    if (r.chance(50)) {
        if (auto *close = sheet->findChild<QAbstractButton *>(QStringLiteral("addEvidenceClose")))
            walkPress(close);
    } else {
        QTest::keyClick(sheet->titleField(), Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    if (sending) {
        if (!m_screen->addSheet())
            m_screenFaults.push_back({WalkRule::inputKept, QStringLiteral("the add sheet closed while its save was out")});
    } else if (!m_screen->addSheet()) {
        m_screen->left().sheetOpen = false;
        m_sheetPress.reset();
    }
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::screenRunCapture(WalkRandom &r, bool twice)
{
    const QList<QPointer<QAbstractButton>> runs = screenButtons(QStringLiteral("runCapture"));
    if (runs.isEmpty() || m_store.isRunningCapture())
        co_return;
    // The cards follow the store's jobs; the active ones carry the run.
    QList<CaptureJob> active;
    for (const CaptureJob &job : m_store.captureJobs()) {
        if (job.status == QLatin1String("active"))
            active.append(job);
    }
    const int at = r.below(int(runs.size()));
    if (at >= active.size())
        co_return;
    const CaptureJob job = active.at(at);
    const QString id = lowerUuidText(job.id);
    JobRuns &runsOf = m_jobRuns[id];
    // A run the card says was dispatched is over, whatever its press read as it ended.
    if (runsOf.lastUnclear && cardSaysDispatched())
        runsOf.lastUnclear = false;
    const bool anew = !runsOf.lastUnclear;
    const int operatorsBefore = operatorRuns(id);
    QPointer<QAbstractButton> button = runs.at(at);
    // A card under a sheet takes no click: the sheet on top does.
    if (!walkPress(button))
        co_return;
    if (anew) {
        ++runsOf.intents;
        runsOf.atStart = operatorsBefore;
        runsOf.colleagueAtStart = runsOf.colleague;
    }
    Outcome outcome;
    outcome.what = QStringLiteral("the card's capture run of job ") + id;
    outcome.held = [this, id, start = runsOf.atStart] { return operatorRuns(id) > start; };
    outcome.colleagueSince = [this, id, colleague = runsOf.colleagueAtStart] { return m_jobRuns[id].colleague != colleague; };
    outcome.made = outcome.held;
    const int screenCount = ++m_screenPressCount;
    if (twice)
        walkPress(button);
    while (m_store.isRunningCapture(job.id)) {
        QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(pause);
    }
    QCoreApplication::processEvents();
    // What the card says: its dispatch panel, or the line above the cards.
    // A step that went on while this run was out may have another page in
    // front as it ends: the record keeps its word for the way back.
    walkLayOut();
    OutcomeRecordView *record = m_screen->record();
    const std::optional<WriteOutcome> &ended = m_store.captureRunOutcome(job.id);
    if (screenCount != m_screenPressCount)
        outcome.shown = {}; // a later press's word is on the card now
    else if (cardSaysDispatched())
        outcome.shown = ShownOutcome::success();
    else if (record && record->jobsMessage()->isVisibleTo(record))
        outcome.shown = ended && !ended->isApplied() ? shownFromOutcome(ended) : shownFromErrorText(record->jobsMessage()->text());
    else
        outcome.shown = ended && !ended->isApplied() ? shownFromOutcome(ended) : ShownOutcome{};
    JobRuns &after = m_jobRuns[id];
    // A later press's word covers this run's (the read-only check presses
    // too): whether the job's next press continues it is what its own run
    // left, as the blocked press reads it.
    if (screenCount != m_screenPressCount)
        after.lastUnclear = ended && ended->isUnsettled();
    else
        after.lastUnclear = outcome.shown.kind == ShownOutcome::Kind::unclear
            || outcome.shown.kind == ShownOutcome::Kind::nothing;
    m_landed.push_back(std::move(outcome));
    m_screen->noteScroll();
}

bool OutcomesWalkStore::cardSaysDispatched() const
{
    OutcomeRecordView *record = m_screen->record();
    if (!record)
        return false;
    for (QWidget *panel : record->findChildren<QWidget *>(QStringLiteral("captureDispatchResult"))) {
        if (panel->isVisibleTo(record) && panel->property("dispatched").toBool())
            return true;
    }
    return false;
}

QCoro::Task<void> OutcomesWalkStore::screenJobStatus(WalkRandom &r)
{
    const QList<QPointer<QAbstractButton>> buttons = screenButtons(QStringLiteral("captureJobStatus"));
    if (buttons.isEmpty())
        co_return;
    QPointer<QAbstractButton> button = buttons.at(r.below(int(buttons.size())));
    const QString status = button->text().contains(QStringLiteral("ACTIVATE")) ? QStringLiteral("active")
                                                                               : QStringLiteral("completed");
    // The card's job: the one whose card holds the button.
    QString id;
    OutcomeRecordView *record = m_screen->record();
    const QList<QWidget *> cards = record ? record->jobsSection()->findChildren<QWidget *>(QStringLiteral("captureJobCard"))
                                          : QList<QWidget *>();
    QList<QWidget *> shownCards;
    for (QWidget *card : cards) {
        if (card->isVisible())
            shownCards.append(card);
    }
    for (qsizetype i = 0; i < shownCards.size() && i < m_store.captureJobs().size(); ++i) {
        if (shownCards.at(i)->isAncestorOf(button))
            id = lowerUuidText(m_store.captureJobs().at(i).id);
    }
    if (id.isEmpty())
        co_return;
    const QJsonObject *was = m_outcomes.jobWithId(id);
    Outcome outcome;
    outcome.what = QStringLiteral("the card's job status ") + status;
    outcome.held = [this, id, status] {
        const QJsonObject *stored = m_outcomes.jobWithId(id);
        return stored && outcomesText(*stored, "status") == status;
    };
    outcome.heldBefore = was && outcomesText(*was, "status") == status;
    const int colleague = m_colleagueChanges;
    const qsizetype before = sentNow();
    // A card under a sheet takes no click: the sheet on top does.
    if (!walkPress(button))
        co_return;
    const int changed = ++m_statusPresses[id];
    outcome.colleagueSince = [this, colleague, id, changed] {
        return m_colleagueChanges != colleague || m_statusPresses[id] != changed;
    };
    const int press = ++m_presses[OutcomesWrite::jobStatus];
    ++m_screenPressCount;
    QCoro::Task<void> sending = landWhenSent(std::move(outcome), OutcomesWrite::jobStatus, before, press);
    co_await std::move(sending);
    // The card the operator changed is theirs to have moved the page.
    m_screen->noteScroll();
}

QCoro::Task<void> OutcomesWalkStore::screenAwayAndBack(WalkRandom &r)
{
    // The console never opens Outcomes (its availability admits the module
    // nowhere, so no sidebar lists its pages and no window of it is opened
    // again): the walk's own window stands in. Its pages are the sidebar's
    // rows; of the module view's own controls only the header's pending
    // button (outcomesPendingReview) leads away, to the review queue, and
    // none leads to the ledger or back to Event Outcomes: those moves stay
    // the store's.
    QAbstractButton *pending = m_screen->module()
        ? m_screen->module()->findChild<QAbstractButton *>(QStringLiteral("outcomesPendingReview")) : nullptr;
    if (!(r.chance(50) && walkPress(pending)))
        m_store.setSubarea(r.chance(50) ? OutcomesSubarea::reviewQueue : OutcomesSubarea::ledger);
    walkLayOut();
    m_store.setSubarea(OutcomesSubarea::eventOutcomes);
    walkLayOut();
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::screenResize(WalkRandom &r)
{
    static const QList<QSize> sizes{QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)};
    m_screen->window()->resize(sizes.at(r.below(int(sizes.size()))));
    QCoreApplication::processEvents();
    m_screen->noteScroll();
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::screenScroll(WalkRandom &r)
{
    OutcomeRecordView *record = m_screen->record();
    if (!record)
        co_return;
    QScrollBar *bar = record->verticalScrollBar();
    bar->setValue(bar->minimum() + r.below(bar->maximum() - bar->minimum() + 1));
    m_screen->scrolledTo(bar->value());
    co_return;
}

void OutcomesWalkStore::screenHeld(const WalkView &view, WalkChecks &checks)
{
    for (const WalkChecks::Failure &f : m_screenFaults)
        checks.fail(f.rule, f.what);
    m_screenFaults.clear();
    if (!m_screen->isOpen())
        return;
    walkLayOut();
    const OutcomesWalkScreen::Left &left = m_screen->left();
    OutcomesModuleView *module = m_screen->module();
    // Steady: the selection stays on the walked event.
    const std::optional<QUuid> &selected = m_store.selectedEventId();
    checks.expect(WalkRule::steady, !left.selected || selected == left.selected,
                  QStringLiteral("the selection moved from the walked event to %1")
                      .arg(selected ? lowerUuidText(*selected) : QStringLiteral("none")));
    const QModelIndex current = module->eventList()->currentIndex();
    checks.expect(WalkRule::steady,
                  !left.selected || !module->eventModel()->rowCount() || !current.isValid()
                      || module->eventModel()->eventAt(current.row()).id == *left.selected,
                  QStringLiteral("the list's current row is no longer the walked event"));
    OutcomeRecordView *record = m_screen->record();
    // Steady: the open sheet and its typing.
    if (left.sheetOpen) {
        OutcomesAddEvidenceSheet *sheet = m_screen->addSheet();
        if (!sheet) {
            // Its own save landing late closes it: that is no loss.
            const std::optional<WriteOutcome> &slot = m_store.writeOutcome(OutcomesWrite::evidenceAdd);
            const bool saved = slot && slot->isApplied();
            checks.expect(WalkRule::steady, saved || view.inFlight,
                          QStringLiteral("the add sheet with \"%1\" typed went").arg(left.title));
            if (saved || !view.inFlight) {
                m_screen->left().sheetOpen = false;
                m_sheetPress.reset();
            }
        } else {
            checks.expect(WalkRule::steady, sheet->titleField()->text() == left.title,
                          QStringLiteral("the add sheet's title reads \"%1\", typed \"%2\"")
                              .arg(sheet->titleField()->text(), left.title));
            checks.expect(WalkRule::steady, sheet->noteField()->toPlainText() == left.note,
                          QStringLiteral("the add sheet's note changed under the operator"));
        }
    }
    if (!record || m_onQueue)
        return;
    // Steady: the scroll (as far as the record still reaches).
    QScrollBar *bar = record->verticalScrollBar();
    checks.expect(WalkRule::steady, bar->value() == std::min(left.scroll, bar->maximum()),
                  QStringLiteral("the record scrolled from %1 to %2").arg(left.scroll).arg(bar->value()));
    // Shown is true: the rows and cards are the store's.
    if (!m_store.isLoadingEvidence() && m_store.evidenceEventId() == m_event.id) {
        QStringList held;
        QStringList shown = shownEvidenceTitles(*record);
        for (const EvidenceItem &item : m_store.evidenceItems())
            if (item.title && !item.title->isEmpty())
                held.append(*item.title);
        shown.sort();
        held.sort();
        checks.expect(WalkRule::shownIsTrue, shown == held,
                      QStringLiteral("the evidence rows read %1 where the store holds %2 (the record %3, the module on %4)")
                          .arg(shown.join(QStringLiteral(" | ")), held.join(QStringLiteral(" | ")),
                               record->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                          .arg(int(m_store.subarea())));
    }
}

void OutcomesWalkStore::screenSettled(WalkChecks &checks)
{
    if (!m_screen->isOpen())
        return;
    waitUntil([this] { return m_screen->record() != nullptr; }, kStandInFinishes);
    QCoreApplication::processEvents();
    OutcomeRecordView *record = m_screen->record();
    checks.expect(WalkRule::settles, record != nullptr, QStringLiteral("no record on screen after the settle"));
    if (!record)
        return;
    QStringList stored;
    QStringList shown = shownEvidenceTitles(*record);
    qsizetype rows = 0;
    for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
        if (!localbackend::procedure_kit::sameId(outcomesText(row, "event_id"), lowerUuidText(m_event.id)))
            continue;
        ++rows;
        if (!outcomesText(row, "title").isEmpty())
            stored.append(outcomesText(row, "title"));
    }
    shown.sort();
    if (rows > OutcomesService::kAnswerRowCap) {
        // Past the read's cap the rows are the one answer the store read
        // (held against the stand-in in settled()).
        QStringList read;
        for (const EvidenceItem &item : m_store.evidenceItems())
            if (item.title && !item.title->isEmpty())
                read.append(*item.title);
        read.sort();
        checks.expect(WalkRule::settles, shown == read,
                      QStringLiteral("the screen's %1 evidence rows are not the %2 the store read of the stand-in's %3")
                          .arg(shown.size())
                          .arg(read.size())
                          .arg(rows));
    } else {
        stored.sort();
        checks.expect(WalkRule::settles, shown == stored,
                      QStringLiteral("the screen's evidence rows read %1 where the stand-in holds %2")
                          .arg(shown.join(QStringLiteral(" | ")), stored.join(QStringLiteral(" | "))));
    }
    int cards = 0;
    for (QWidget *card : record->jobsSection()->findChildren<QWidget *>(QStringLiteral("captureJobCard")))
        cards += card->isVisible();
    int jobs = 0;
    for (const QJsonObject &job : std::as_const(m_outcomes.jobs))
        jobs += localbackend::procedure_kit::sameId(outcomesText(job, "trigger_id"), lowerUuidText(m_event.id));
    checks.expect(WalkRule::settles, cards == jobs,
                  QStringLiteral("the screen shows %1 job cards where the stand-in holds %2 jobs").arg(cards).arg(jobs));
}

} // namespace orvo::test
