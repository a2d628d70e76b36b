// The shoots walk's store: its operator's, colleague's and screen's moves,
// and its held and settled checks (declared in ShootWalkStore.h).
#include "ShootWalkStore.h"

namespace orvo::test::shoot_walk {

void ShootWalkStore::open()
{
    for (const QJsonObject &row : m_t.data->shoots)
        m_knownShoots.insert(row.value("id").toString().toLower());
    m_t.bind();
    showStrip();
    m_phaseWatch = std::make_unique<QObject>();
    AppState *app = &m_t.appState();
    QObject::connect(app, &AppState::phaseChanged, m_phaseWatch.get(), [this, app] {
        const AppPhase::Kind phase = app->phase().kind;
        if (phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated)
            m_accessLost = true;
    });
}

void ShootWalkStore::showStrip()
{
    m_strip = std::make_unique<SharedShootPending>(*m_t.store, std::function<void()>{});
    m_strip->resize(480, 90);
    m_strip->show();
}

QAbstractButton *ShootWalkStore::stripButton(const char *name) const
{
    auto *button = m_strip ? m_strip->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
    return button && button->isVisible() && button->isEnabled() ? button : nullptr;
}

QCoro::Task<void> ShootWalkStore::pressStrip(const char *name)
{
    QAbstractButton *button = stripButton(name);
    if (!button)
        co_return;
    const bool retrying = qstrcmp(name, "retryShootSave") == 0;
    Press press;
    press.keychainWrote = keychainWrites();
    press.noticeBefore = m_t.store->notice().value_or(QString());
    press.step = step();
    press.action = m_t.store->pending() ? m_t.store->pending()->action : QString();
    press.historyFrom = m_t.data->history.size();
    const std::size_t answeredFrom = ledger().answered.size();
    const QList<localbackend::HttpRequest> before = m_t.standIn.requests();
    const quint64 requestFrom = before.isEmpty() ? 0 : before.last().id + 1;
    const int generation = m_generation;
    SharedShootState *store = m_t.store.get();
    if (!walkPress(button))
        co_return;
    QCoreApplication::processEvents();
    // A discard stays busy until the keychain has erased the kept copy.
    while (generation == m_generation && store->busy()) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
    if (generation != m_generation || !retrying)
        co_return;
    bool refused = false;
    for (std::size_t i = answeredFrom; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        refused = refused || (a.path == kMutate && a.status >= 400 && a.status < 500);
    }
    // The console got that refusal only if it asked no check after the resend
    // (a check after it means the answer was lost on the way).
    const QList<localbackend::HttpRequest> log = m_t.standIn.requests();
    bool sent = false;
    for (const localbackend::HttpRequest &request : log) {
        if (request.id < requestFrom)
            continue;
        if (request.path == kMutate)
            sent = true;
        else if (sent && request.path == kOperation)
            refused = false;
    }
    press.historyTo = m_t.data->history.size();
    press.shown = shownOf(!store->pending().has_value() && historyOf(press.action, press.historyFrom, m_t.data->history.size()) > 0);
    press.pendingAfter = store->pending().has_value();
    press.keychainWrote = press.keychainWrote && keychainWrites();
    press.retryRefusedShownRetryable = refused && store->pending() && store->checkedMissing() && !store->conflict();
    m_presses.push_back(press);
}

std::vector<WalkAction> ShootWalkStore::operatorActions()
{
    const auto editable = [this] { return m_t.store->phase() == EditorialLoad::loaded && m_t.store->workspace(); };
    // The shoot's changes are the editor's, opened as the Story's shoot panel
    // opens it (one at a time: an editor open stands over the panel).
    const auto canOpen = [this, editable] { return editable() && !editorOpen(); };
    const auto editor = [this](const char *action, bool twice) {
        return [this, action, twice](WalkRandom &r) { return openEditor(QString::fromLatin1(action), r, twice); };
    };
    std::vector<WalkAction> actions{
        {QStringLiteral("edit-shoot"), editor("edit", false), canOpen},
        {QStringLiteral("edit-twice"), editor("edit", true), canOpen},
        {QStringLiteral("new-shoot"), editor("create", false), canOpen},
        // The shoot's menu: "Add another day".
        {QStringLiteral("add-day"), editor("day_add", false), canOpen},
        // No screen sends a kept change before a check: the strip offers
        // [ RETRY ] only once [ CHECK SAVE ] found it missing (strip-retry),
        // and none calls SharedShootState::resubmit after a conflict (the
        // editor's save sends anew), so this stays on the store.
        {QStringLiteral("retry"), [this](WalkRandom &) { return retry(); }, [this] { return m_t.store->pending().has_value(); }},
        // The Story sheet closed and opened again: the walk holds no Story
        // sheet (StorySheetItemSheets) to close, so the store is made anew.
        {QStringLiteral("reopen"), [this](WalkRandom &) { return reopen(); }, {}},
        {QStringLiteral("editor-new"), editor("create", false), canOpen},
        {QStringLiteral("editor-edit"), editor("edit", false), canOpen},
        {QStringLiteral("editor-save"), [this](WalkRandom &) { return pressEditor(false); }, [this] { return editorOpen(); }},
        // [ CHECK SAVE ] on the strip over an unclear save, then the editor's
        // save again if it is still there to press.
        {QStringLiteral("editor-check-save"), [this](WalkRandom &) { return checkThenPressEditor(); },
         [this] {
             return editorOpen() && m_t.store->pending().has_value()
                 && m_t.appState().sessionGate() == TovelSessionGate::open;
         }},
        {QStringLiteral("refresh"), [this](WalkRandom &) { return m_t.store->refresh(); }, {}},
        // A planned day's menu: "Set or change date" (a day a Call Sheet
        // provides has none).
        {QStringLiteral("plan-day"), editor("day_plan", false),
         [this, canOpen] { return canOpen() && plannableDay().has_value(); }},
        {QStringLiteral("strip-check"), [this](WalkRandom &) { return pressStrip("checkShootSave"); },
         [this] { return stripButton("checkShootSave") != nullptr; }},
        {QStringLiteral("strip-retry"), [this](WalkRandom &) { return pressStrip("retryShootSave"); },
         [this] { return stripButton("retryShootSave") != nullptr; }},
        {QStringLiteral("strip-discard"), [this](WalkRandom &) { return pressStrip("discardShootSave"); },
         [this] { return stripButton("discardShootSave") != nullptr; }},
    };
    // Every press but a read again may end a kept change.
    for (WalkAction &action : actions) {
        if (action.name == QLatin1String("refresh"))
            continue;
        action.run = [this, run = std::move(action.run)](WalkRandom &r) {
            m_operatorPressed = true;
            ++m_pressesStarted;
            return run(r);
        };
    }
    return actions;
}

std::vector<WalkAction> ShootWalkStore::changedRetries()
{
    return {{QStringLiteral("save-changed"), [this](WalkRandom &r) { return saveChanged(r); },
             [this] { return editorOpen() && m_t.store->pending() && !m_t.store->conflict() && !m_t.store->busy(); },
             false, WalkColleagueRole::change, QStringLiteral("new-shoot"), QStringLiteral("mutate")}};
}

std::vector<WalkControl> ShootWalkStore::controls()
{
    // As the shoot panel offers its changes.
    return {{QStringLiteral("edit shoot"), [this] { return m_t.store->canEdit() && !m_t.store->writeRefusal(); },
             [this] { return m_t.store->writeRefusal().value_or(QString()); },
             [this]() -> QCoro::Task<void> {
                 if (!m_t.store->workspace())
                     co_return;
                 SharedShootForm form;
                 form.title = QStringLiteral("Pressed while blocked");
                 QCoro::Task<bool> running = m_t.store->mutate(QStringLiteral("edit"), m_t.payloadOf(QStringLiteral("edit"), form, false));
                 co_await std::move(running);
             }}};
}

bool ShootWalkStore::keychainWrites() const
{
    // No read or write failure waiting either (one armed by a receipt): one
    // that meets the press's own reads or writes leaves the input honestly
    // unprotected.
    return !m_t.runs.keychain.writesRefused() && !m_t.runs.keychain.isUnavailable()
           && m_t.runs.keychain.failingReads() == 0 && m_t.runs.keychain.failingWrites() == 0;
}

ShownOutcome ShootWalkStore::shownOf(bool applied) const
{
    const SharedShootState &store = *m_t.store;
    const QString notice = store.notice().value_or(QString());
    if (applied)
        return ShownOutcome::success();
    if (store.pending() && !store.conflict() && !store.checkedMissing())
        return ShownOutcome::unclear(notice);
    // The console's refusal of writes is the workspace's state, not the
    // change's end: a session turned read-only resets the store under a save
    // whose own end (and the editor's close) is still to come.
    if (store.writeRefusal() && notice == *store.writeRefusal())
        return {};
    // The shoots not read again after the change says nothing of the change.
    if (notice == QLatin1String(SharedShootState::kRefreshFailedText))
        return {};
    if (store.notice())
        return ShownOutcome::failure(notice);
    return {};
}

int ShootWalkStore::historyOf(const QString &action, qsizetype from, qsizetype to) const
{
    int count = 0;
    // The colleague's own operations are none of the operator's.
    for (qsizetype i = from; i < to && i < m_t.data->history.size(); ++i)
        count += m_t.data->history.at(i).value("action").toString() == action
                 && m_t.data->history.at(i).value("actor_name").toString() != QLatin1String(kColleagueName);
    return count;
}

QCoro::Task<void> ShootWalkStore::retry()
{
    SharedShootState *store = m_t.store.get();
    Press press;
    press.keychainWrote = keychainWrites();
    press.noticeBefore = m_t.store->notice().value_or(QString());
    press.step = step();
    press.action = store->pending() ? store->pending()->action : QString();
    press.historyFrom = m_t.data->history.size();
    const int generation = m_generation;
    bool applied = false;
    if (store->conflict()) {
        if (!store->workspace())
            co_return;
        // Rebuilt on the refreshed records, as the editor does: every field
        // it sends as the shoot holds it now.
        SharedShootForm form;
        const SharedShoot &now = m_t.shoot();
        form.title = now.title;
        form.organiser = now.organiser.isEmpty() ? form.organiser : now.organiser;
        form.note = now.note;
        form.material = now.expectedMaterial;
        form.owner = now.ownerId;
        if (now.deliveryOn)
            form.delivery = QDate::fromString(*now.deliveryOn, Qt::ISODate);
        const bool dayChange = press.action == QLatin1String("day_plan");
        if (dayChange && !now.days.isEmpty()) {
            // A day's plan is taken again as the day holds it now.
            const SharedShootDay &day = now.days.first();
            if (day.plannedOn)
                form.date = QDate::fromString(*day.plannedOn, Qt::ISODate);
            form.zone = day.timezone.value_or(QString());
        }
        // Sent anew under a fresh operation: a create makes a shoot of its own.
        if (press.action == QLatin1String("create"))
            ++m_createIntents;
        QCoro::Task<bool> running = store->resubmit(press.action, m_t.payloadOf(press.action, form, dayChange));
        applied = co_await std::move(running);
    } else {
        QCoro::Task<bool> running = store->sendPending();
        applied = co_await std::move(running);
    }
    if (generation != m_generation)
        co_return;
    press.historyTo = m_t.data->history.size();
    press.shown = shownOf(applied);
    press.pendingAfter = store->pending().has_value();
    press.keychainWrote = press.keychainWrote && keychainWrites();
    m_presses.push_back(press);
}

// The screen closed and opened again: a fresh store over the same journal.
QCoro::Task<void> ShootWalkStore::reopen()
{
    // The editor goes with the screen.
    m_editor.reset();
    ++m_generation;
    m_strip.reset();
    m_t.store = m_t.makeStore();
    m_t.guard(*m_t.store);
    m_t.store->setContext(m_t.context());
    showStrip();
    QCoro::Task<void> refreshing = m_t.store->refresh();
    co_await std::move(refreshing);
}

std::optional<SharedShootDay> ShootWalkStore::plannableDay() const
{
    if (!m_t.store->workspace())
        return std::nullopt;
    for (const SharedShootDay &day : m_t.shoot().days) {
        if (day.state == QLatin1String("planned") && !day.sheetDesignated)
            return day;
    }
    return std::nullopt;
}

QCoro::Task<void> ShootWalkStore::openEditor(QString action, WalkRandom &r, bool twice)
{
    if (!m_t.store->workspace())
        co_return;
    SharedShootIntent intent{action, std::nullopt, std::nullopt, 7};
    if (action != QLatin1String("create"))
        intent.shoot = m_t.shoot();
    if (action == QLatin1String("day_plan")) {
        intent.day = plannableDay();
        if (!intent.day)
            co_return;
    }
    m_editorClosed = std::make_shared<bool>(false);
    m_editorAction = action;
    m_editorOpened = step();
    m_editor = std::make_unique<SharedShootEditor>(*m_t.store, QStringLiteral("Desert light"), QStringLiteral("Dunes at dawn"),
                                                   QList<EditorialChoice>{}, intent,
                                                   [closed = m_editorClosed] { *closed = true; });
    m_editor->show();
    if (action == QLatin1String("create"))
        ++m_createIntents;
    // Typed key by key into the editor's own fields; a line holds no line break.
    m_editorFields.clear();
    for (const auto &[fieldName, column] : {std::pair{"shootTitle", "title"}, std::pair{"shootBrief", "note"}}) {
        QLineEdit *field = m_editor->findChild<QLineEdit *>(QString::fromLatin1(fieldName));
        if (!field || !field->isVisible())
            continue;
        walkTypeInto(field, column == QLatin1String("title") ? walk_values::name(r) : walk_values::text(r));
        m_editorFields.append({QString::fromLatin1(column), field->text()});
    }
    // A day's date set with the field's own [ SET DATE ], then picked; its
    // confirmation ticked or not.
    if (action.startsWith(QLatin1String("day_"))) {
        if (auto *date = m_editor->findChild<LORDateField *>()) {
            if (r.chance(70)) {
                walkPress(date->setButton());
                walkTypeIntoField(date->picker(), walk_values::date(r).toString(Qt::ISODate));
            }
        }
        if (auto *confirmed = m_editor->findChild<QCheckBox *>(); confirmed && r.chance(50))
            walkClick(confirmed);
    }
    QCoro::Task<void> pressing = pressEditor(twice);
    co_await std::move(pressing);
}

QCoro::Task<void> ShootWalkStore::pressEditor(bool twice)
{
    if (!editorOpen())
        co_return;
    auto *button = m_editor->findChild<OrvoPrimaryButton *>(QStringLiteral("shootEditorSave"));
    Press press;
    press.keychainWrote = keychainWrites();
    press.noticeBefore = m_t.store->notice().value_or(QString());
    press.step = step();
    press.action = m_editorAction;
    if (m_editorAction == QLatin1String("edit"))
        press.fields = m_editorFields;
    if (m_editorAction == QLatin1String("create")) {
        for (const auto &f : m_editorFields)
            press.createdTitle = f.first == QLatin1String("title") ? f.second : press.createdTitle;
    }
    press.historyFrom = m_t.data->history.size();
    const int generation = m_generation;
    const std::shared_ptr<bool> closed = m_editorClosed;
    SharedShootState *store = m_t.store.get();
    const int started = m_pressesStarted;
    // A save that is off (nothing to save, the console refusing) is no press.
    if ((twice ? walkPressTwice(button) : int(walkPress(button))) == 0)
        co_return;
    for (const auto &f : press.fields)
        m_typedColumns.insert(f.first);
    // The press ends once the store is idle again (an answer held back keeps
    // it in flight).
    while (generation == m_generation && store->busy()) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
    if (generation != m_generation)
        co_return;
    press.historyTo = m_t.data->history.size();
    // One held past other presses may be seen idle only once a later one
    // has ended: what the screen says then may be the later one's.
    press.shown = started == m_pressesStarted || *closed ? shownOf(*closed) : ShownOutcome{};
    press.pendingAfter = store->pending().has_value();
    press.keychainWrote = press.keychainWrote && keychainWrites();
    m_presses.push_back(press);
}

QCoro::Task<void> ShootWalkStore::saveChanged(WalkRandom &r)
{
    m_operatorPressed = true;
    ++m_pressesStarted;
    const int pressedAt = step();
    // Only a change found not made can be let go: checked first when not yet.
    if (!m_t.store->checkedMissing()) {
        QCoro::Task<void> checking = pressStrip("checkShootSave");
        co_await std::move(checking);
    }
    if (step() != pressedAt || !editorOpen() || !stripButton("discardShootSave"))
        co_return;
    QCoro::Task<void> discarding = pressStrip("discardShootSave");
    co_await std::move(discarding);
    if (step() != pressedAt || !editorOpen() || m_t.store->pending())
        co_return;
    QLineEdit *title = m_editor->findChild<QLineEdit *>(QStringLiteral("shootTitle"));
    if (!title || !title->isVisible() || !title->isEnabled())
        co_return;
    walkTypeInto(title, walk_values::name(r));
    for (auto &f : m_editorFields) {
        if (f.first == QLatin1String("title"))
            f.second = title->text();
    }
    QCoro::Task<void> pressing = pressEditor(false);
    co_await std::move(pressing);
}

QCoro::Task<void> ShootWalkStore::checkThenPressEditor()
{
    const int pressedAt = step();
    QCoro::Task<void> checking = pressStrip("checkShootSave");
    co_await std::move(checking);
    // A check held back past its step: the operator has moved on, and a
    // later step's presses are its own, so this one presses nothing more.
    if (step() != pressedAt)
        co_return;
    QCoro::Task<void> pressing = pressEditor(false);
    co_await std::move(pressing);
}

// A change kept for its retry stays kept across the steps after it (reads,
// failed or not, recoveries, pauses, the colleague's changes) until the
// operator ends it, or the sign-out erases it.
void ShootWalkStore::keepsTheChange(const WalkView &view, WalkChecks &checks)
{
    const SharedShootState &store = *m_t.store;
    const bool keptNow = store.pending().has_value();
    if (m_keptBefore && !keptNow && !view.settled && !m_operatorPressed && !m_accessLost
        && m_keptGeneration == m_generation)
        checks.expect(WalkRule::inputKept, false,
                      QStringLiteral("the change kept for its retry went without the operator ending it (\"%1\")")
                          .arg(store.notice().value_or(QString())));
    m_keptBefore = keptNow && !store.busy() && !view.inFlight;
    m_keptGeneration = m_generation;
    m_operatorPressed = false;
    m_accessLost = false;
}

std::optional<WalkKeychainItem> ShootWalkStore::foreignItem()
{
    const std::optional<SharedShootContext> &context = m_t.store->context();
    if (!context || !context->story)
        return std::nullopt;
    const QUuid other{QStringLiteral("a1000000-0000-4000-8000-0000000000f9")};
    const EditorialMutation kept = EditorialMutation::create(
        context->tenant, other, QStringLiteral("edit"),
        {{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(kShootsShoot))},
         {QStringLiteral("note"), EditorialJSON::string(QString::fromLatin1(kForeignNote))}});
    return WalkKeychainItem{EditorialJournal::service(),
                            EditorialJournal::shootsKey(context->tenant, context->actor, *context->story),
                            EditorialMutation::encode(kept)};
}

void ShootWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    keepsTheChange(view, checks);
    // Another operator's change kept under the shoot's key is never sent.
    for (const localbackend::HttpRequest &request : m_t.standIn.requests()) {
        if (request.body.contains(kForeignNote))
            checks.fail(WalkRule::once, QStringLiteral("a change kept for another operator was sent: ") + request.path);
    }
    // Once: no operation applied twice, no more shoots made than started.
    for (auto it = m_t.data->applied.cbegin(); it != m_t.data->applied.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1,
                      QStringLiteral("operation %1 applied %2 times").arg(it.key()).arg(it.value()));
    int made = 0;
    for (const QJsonObject &row : m_t.data->shoots)
        made += !m_knownShoots.contains(row.value("id").toString().toLower());
    checks.expect(WalkRule::once, made <= m_createIntents,
                  QStringLiteral("%1 shoots made for %2 new shoots started").arg(made).arg(m_createIntents));

    // Nothing lost: a colleague's change stays unless the operator changed that field since.
    const QJsonObject *shoot = m_t.storedShoot();
    for (const Colleague &c : m_colleague) {
        if (c.superseded || walkHoldsText(shoot->value(c.column), c.value))
            continue;
        bool typedSince = false;
        // The operator's own change of that field wins by right.
        typedSince = m_typedColumns.contains(c.column);
        checks.expect(WalkRule::nothingLost, typedSince,
                      QStringLiteral("the colleague's %1 \"%2\" was overwritten with \"%3\" by a change that did not read it")
                          .arg(c.column, c.value, shoot->value(c.column).toString()));
    }

    for (Press &press : m_presses) {
        if (press.checked)
            continue;
        press.checked = true;
        const QString what = QStringLiteral("%1 of step %2").arg(press.action).arg(press.step);
        const int applied = historyOf(press.action, press.historyFrom, press.historyTo);
        checks.expect(WalkRule::shownIsTrue, !press.retryRefusedShownRetryable,
                      what + QStringLiteral(" sent again and refused by the service, and the strip says \"")
                          + m_t.store->notice().value_or(QString()) + QStringLiteral("\" with [ RETRY ] again"));
        if (press.shown.kind == ShownOutcome::Kind::success && !press.createdTitle.isEmpty()) {
            // Made by the operator, under their own operation: a colleague's
            // equal shoot is no receipt of it.
            bool own = false;
            for (const QJsonObject &row : m_t.data->shoots)
                own = own || (!m_knownShoots.contains(row.value("id").toString().toLower())
                              && walkHoldsText(row.value("title"), press.createdTitle));
            checks.expect(WalkRule::shownIsTrue, own,
                          what + QStringLiteral(" shown saved, and no shoot of the operator's is titled \"")
                              + press.createdTitle + QStringLiteral("\""));
        }
        if (press.shown.kind == ShownOutcome::Kind::success) {
            for (const auto &[column, value] : press.fields) {
                bool colleagueSince = false;
                for (const Colleague &c : m_colleague)
                    colleagueSince = colleagueSince || (c.column == column && c.step >= press.step);
                // A later change of the operator's own that field wins by right.
                for (const Press &later : m_presses) {
                    for (const auto &f : later.fields)
                        colleagueSince = colleagueSince || (later.step > press.step && f.first == column);
                }
                if (colleagueSince)
                    continue;
                checks.expect(WalkRule::shownIsTrue, walkHoldsText(shoot->value(column), value),
                              QStringLiteral("%1 shown applied, and the stand-in's %2 is \"%3\", not \"%4\"")
                                  .arg(what, column, shoot->value(column).toString(), value));
            }
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, applied == 0,
                          what + QStringLiteral(" applied, and shown not applied: ") + press.shown.text);
            checks.expect(WalkRule::saysWhy,
                          !(press.keychainWrote && kUnprotected.contains(press.shown.text)
                            && press.shown.text != press.noticeBefore),
                          what + QStringLiteral(" was offered and ended unprotected while the keychain took writes"));
        } else if (press.shown.kind == ShownOutcome::Kind::unclear) {
            // An unclear change is kept for its retry or check.
            checks.expect(WalkRule::inputKept, press.pendingAfter, what + QStringLiteral(" shown unclear, and nothing kept to retry"));
        }
    }
}

QCoro::Task<void> ShootWalkStore::settle()
{
    // The operator's way back: TRY AGAIN (the journal read too), CHECK, then
    // RETRY what is still pending, then a fresh read.
    QCoro::Task<void> reading = m_t.store->refresh();
    co_await std::move(reading);
    for (int round = 0; round < 3 && m_t.store->pending() && !m_t.store->busy(); ++round) {
        if (!m_t.store->conflict()) {
            QCoro::Task<void> checking = m_t.store->checkPending();
            co_await std::move(checking);
        }
        if (m_t.store->pending() && !m_t.store->busy()) {
            QCoro::Task<void> retrying = retry();
            co_await std::move(retrying);
        }
    }
    QCoro::Task<void> refreshing = m_t.store->refresh();
    co_await std::move(refreshing);
}

bool ShootWalkStore::busy() const { return m_t.store->busy(); }

void ShootWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    const SharedShootState &store = *m_t.store;
    checks.expect(WalkRule::settles, !store.busy(), QStringLiteral("still busy after the settle"));
    checks.expect(WalkRule::settles, store.phase() == EditorialLoad::loaded,
                  QStringLiteral("not loaded after the settle: ") + store.notice().value_or(QString()));
    checks.expect(WalkRule::settles, !store.pending() || store.conflict(),
                  QStringLiteral("a change still pending after the settle: ") + store.notice().value_or(QString()));
    if (!store.workspace())
        return;
    for (const SharedShoot &shown : store.workspace()->shoots) {
        const QJsonObject *row = localbackend::procedure_kit::rowWithId(m_t.data->shoots, lowerUuidText(shown.id));
        checks.expect(WalkRule::settles, row && walkHoldsText(row->value("title"), shown.title),
                      QStringLiteral("the shoot shows \"%1\" where the stand-in holds \"%2\"")
                          .arg(shown.title, row ? row->value("title").toString() : QString()));
    }
}

} // namespace orvo::test::shoot_walk
