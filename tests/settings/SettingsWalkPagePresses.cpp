// The Settings walk's presses on the Account, Sending and Devices pages in the
// shell and on the brand cards: the name's editor, the contact e-mail, a
// device's rename, revoke and removal, the operator's photo, a wordmark's
// removal and an artwork's ink.
#include "settings/SettingsWalkStore.h"

#include <QMenu>

namespace orvo::test::settings_walk {

namespace {

// The shown one of the widgets so named (a part built again leaves its
// hidden old copy until the event loop deletes it).
template <typename T>
T *shownNamed(const QWidget *under, const QString &name)
{
    if (!under)
        return nullptr;
    for (T *widget : under->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Whether the operator could press the control now (shown, on, not under a sheet).
bool pressable(const QWidget *control)
{
    return control && walk_screen_detail::shownAndOn(*control) && !walk_screen_detail::behindASheet(*control);
}

} // namespace

QCoro::Task<void> SettingsWalkStore::operatorName(WalkRandom &r)
{
    if (!m_screen->onPage(SettingsSubarea::account))
        co_return;
    QPointer<AccountPage> page = m_screen->account();
    if (!page)
        co_return;
    // [ EDIT ] opens the name's editor over the name the workspace holds.
    if (!page->isEditing()) {
        if (!walkPress(page->editButton()))
            co_return;
        waitUntil([page] { return !page || page->isEditing(); }, kStandInFinishes);
    }
    QPointer<QLineEdit> field = page ? page->nameField() : nullptr;
    if (!field || !field->isVisible())
        co_return;
    const QString name = walk_values::name(r, 80) + QStringLiteral(" %1").arg(++m_serial);
    walkTypeInto(field, name);
    // The page built again under the typing (a profile read that failed
    // shows its notice): the store holds what was typed, shown again there.
    const QString typed = m_store.editedOperatorName();
    // The field's focus scrolls the page to it: where the operator is now.
    m_screen->noteScroll();
    const std::size_t from = ledger().answered.size();
    Outcome outcome;
    outcome.what = QStringLiteral("the page's operator name");
    // Held: a call the stand-in answered with success carried the name.
    outcome.held = [this, from, typed] {
        for (std::size_t i = from; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path.endsWith(u"orvo_tovel_update_operator_name") && a.status >= 200 && a.status < 300
                && holdsText(a.body.value(QStringLiteral("p_display_name")), typed))
                return true;
        }
        return false;
    };
    // The editor's text is the store's: it outlives the page, shown again
    // when the operator comes back; what they type over it since is theirs.
    outcome.typed = [this, typed, typing = ++m_typings[K::operatorName]] {
        return typing != m_typings[K::operatorName] || m_store.editedOperatorName() == typed;
    };
    page = m_screen->account();
    QCoro::Task<void> pressing = pressThenLand(page ? page->saveButton() : nullptr, K::operatorName, std::move(outcome),
                                               [this] { return m_store.operatorNameSaving(); });
    co_await std::move(pressing);
}

QCoro::Task<void> SettingsWalkStore::emailSender(WalkRandom &r)
{
    // The sender's handle has no field on any page (the contact e-mail's
    // editor sends the saved one): only the address is typed.
    if (!m_screen->onPage(SettingsSubarea::sendingAndDomains))
        co_return;
    const auto part = [this] { return m_screen->module() ? m_screen->module()->page() : nullptr; };
    if (!m_store.isEditingEmailSender()) {
        if (!walkPress(shownNamed<QAbstractButton>(part(), QStringLiteral("contactEmailEdit"))))
            co_return;
        waitUntil([&] { return shownNamed<QLineEdit>(part(), QStringLiteral("contactEmailField")) != nullptr; },
                  kStandInFinishes);
    }
    QPointer<QLineEdit> field = shownNamed<QLineEdit>(part(), QStringLiteral("contactEmailField"));
    if (!field || !field->isEnabled())
        co_return;
    QString contact = walk_values::email(r);
    if (!contact.trimmed().isEmpty())
        contact.replace(u'@', QStringLiteral("+%1@").arg(++m_serial));
    walkTypeInto(field, contact);
    const QString typed = field->text();
    // The field's focus scrolls the page to it: where the operator is now.
    m_screen->noteScroll();
    const int colleague = m_colleagueChanges;
    Outcome outcome;
    outcome.what = QStringLiteral("the page's contact e-mail");
    outcome.held = [this, typed] { return holdsText(tenantRow().value(QStringLiteral("contact_email")), typed); };
    outcome.heldBefore = outcome.held();
    outcome.typed = [this, typed, typing = ++m_typings[K::emailSender]] {
        return typing != m_typings[K::emailSender] || m_store.editedContactEmail() == typed;
    };
    outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
    const std::shared_ptr<void> out = pressOf(QStringLiteral("sender"));
    QAbstractButton *save = shownNamed<QAbstractButton>(part(), QStringLiteral("contactEmailSave"));
    QCoro::Task<void> pressing = pressThenLand(save, K::emailSender, std::move(outcome),
                                               [this] { return m_store.emailSenderSaving(); });
    co_await std::move(pressing);
}

QList<QPointer<QAbstractButton>> SettingsWalkStore::deviceButtons(const QString &caption) const
{
    QList<QPointer<QAbstractButton>> out;
    VarrowView *page = m_screen->devices();
    if (!page)
        return out;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>(caption)) {
        if (button->isVisible() && button->isEnabled() && !rowIdOf(button, QStringLiteral("device:")).isEmpty())
            out.append(button);
    }
    return out;
}

std::optional<QJsonObject> SettingsWalkStore::deviceRow(const QString &id) const
{
    for (const QJsonObject &row : rows("orvo_varrow_devices")) {
        if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
            return row;
    }
    return std::nullopt;
}

QPointer<VarrowView> SettingsWalkStore::pressDeviceRow(WalkRandom &r, const QString &caption, QString &id)
{
    if (!m_screen->onPage(SettingsSubarea::varrow))
        return {};
    const QList<QPointer<QAbstractButton>> buttons = deviceButtons(caption);
    if (buttons.isEmpty())
        return {};
    QPointer<QAbstractButton> button = buttons.at(r.below(int(buttons.size())));
    id = rowIdOf(button, QStringLiteral("device:"));
    QPointer<VarrowView> page = m_screen->devices();
    m_screen->scrollTo(button);
    return walkPress(button) ? page : nullptr;
}

QCoro::Task<void> SettingsWalkStore::renameDevice(WalkRandom &r)
{
    QString id;
    const QPointer<VarrowView> page = pressDeviceRow(r, QStringLiteral("[ RENAME ]"), id);
    if (!page)
        co_return;
    waitUntil([page] { return !page || page->renameSheet()->isShown(); }, kStandInFinishes);
    QDialog *dialog = page && page->renameSheet()->isShown() ? page->renameSheet()->dialog() : nullptr;
    QPointer<QLineEdit> field = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("renameField")) : nullptr;
    QPointer<QAbstractButton> save = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("renameSave")) : nullptr;
    if (!field || !save)
        co_return;
    const QString name = walk_values::name(r, 60) + QStringLiteral(" %1").arg(++m_serial);
    walkTypeInto(field, name);
    // The sheet may have gone under the typing (the session's gate closed it).
    if (!field || !save)
        co_return;
    const QString typed = field->text();
    const int colleague = m_colleagueChanges;
    Outcome outcome;
    outcome.what = QStringLiteral("the page's rename of device ") + id;
    outcome.held = [this, id, typed] {
        const std::optional<QJsonObject> row = deviceRow(id);
        return row && holdsText(row->value(QStringLiteral("display_name")), typed);
    };
    outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
    QCoro::Task<void> pressing
        = pressThenLand(save, K::deviceAction, std::move(outcome), [this] { return m_store.actionInProgress(); });
    co_await std::move(pressing);
}

QCoro::Task<void> SettingsWalkStore::deviceQuestion(WalkRandom &r, bool revoke)
{
    // A signed-in device is revoked; one revoked (or asking to pair again) removed.
    QString id;
    const QPointer<VarrowView> page
        = pressDeviceRow(r, revoke ? QStringLiteral("[ REVOKE ]") : QStringLiteral("[ REMOVE ]"), id);
    if (!page)
        co_return;
    const auto host = [page, revoke] { return !page ? nullptr : revoke ? page->revokeSheet() : page->removeSheet(); };
    waitUntil([host] { return !host() || host()->isShown(); }, kStandInFinishes);
    auto *sheet = host() && host()->isShown() && host()->dialog() ? host()->dialog()->findChild<OrvoRemovalSheet *>()
                                                                  : nullptr;
    if (!sheet)
        co_return;
    // Now and then the operator thinks again.
    if (r.chance(20)) {
        walkPress(sheet->backButton());
        co_return;
    }
    Outcome outcome;
    outcome.what = (revoke ? QStringLiteral("the page's revoke of device ") : QStringLiteral("the page's removal of device "))
                   + id;
    if (revoke)
        outcome.held = [this, id] {
            const std::optional<QJsonObject> row = deviceRow(id);
            return row && row->value(QStringLiteral("revoked_at")).isString();
        };
    else
        outcome.held = [this, id] { return !deviceRow(id).has_value(); };
    outcome.heldBefore = outcome.held();
    QCoro::Task<void> pressing = pressThenLand(sheet->removeButton(), K::deviceAction, std::move(outcome),
                                               [this] { return m_store.actionInProgress(); });
    co_await std::move(pressing);
}

QString SettingsWalkStore::pictureOnDisk(WalkRandom &r, const QString &stem, QByteArray &picture)
{
    QByteArray contentType;
    picture = walkPicture(r, ++m_serial, contentType);
    const QString path = m_pictureFolder.filePath(QStringLiteral("%1-%2.%3")
                                                      .arg(stem)
                                                      .arg(m_serial)
                                                      .arg(contentType.endsWith("png") ? QStringLiteral("png")
                                                                                       : QStringLiteral("jpg")));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size() ? path : QString();
}

QCoro::Task<void> SettingsWalkStore::portrait(WalkRandom &r)
{
    if (!m_screen->onPage(SettingsSubarea::account))
        co_return;
    AccountPage *page = m_screen->account();
    QPointer<OperatorPhotoEditor> editor = page ? page->photoEditor() : nullptr;
    OperatorPortraitStore &portraits = m_session.operatorPortraits();
    if (!editor || !portraits.tenant() || !portraits.actor())
        co_return;
    // [ REMOVE ] where a photo shows; else [ CHOOSE ], whose panel answers
    // with a picture of the walk's on disk (the system's dialog is not driven).
    const bool removal = r.chance(25) && pressable(editor->removeButton());
    std::optional<QString> sent;
    QString path;
    if (!removal) {
        if (!pressable(editor->chooseButton()))
            co_return;
        QByteArray picture;
        path = pictureOnDisk(r, QStringLiteral("portrait"), picture);
        if (path.isEmpty())
            co_return;
        // What the editor sends is the picture prepared: the same preparation here.
        try {
            sent = QString::fromLatin1(BrandImagePrep::preparePickedFile(path, BrandImagePrep::Slot::portrait).data.toBase64());
        } catch (const BrandImagePrep::PrepError &) {
            sent.reset();
        }
    }
    const QUuid actor = *portraits.actor();
    Outcome outcome;
    outcome.what = removal ? QStringLiteral("the page's portrait removal") : QStringLiteral("the page's portrait");
    const auto stored = [this, actor, sent, removal] {
        const std::optional<QString> now = storedOperatorPortrait(m_rest, actor);
        return removal ? !now.has_value() : sent.has_value() && now == sent;
    };
    // A press left out while the walk went on may end after the operator's
    // next photo replaced it: judged by what the stand-in held as that one began.
    for (const std::function<void()> &pin : std::exchange(m_beforeNextPortrait, {}))
        pin();
    const auto pinned = std::make_shared<std::optional<bool>>();
    m_beforeNextPortrait.push_back([pinned, stored] {
        if (!*pinned)
            *pinned = stored();
    });
    outcome.held = [pinned, stored] { return pinned->has_value() ? **pinned : stored(); };
    outcome.heldBefore = stored();
    ++m_screenPresses;
    if (removal) {
        if (!walkPress(editor->removeButton()))
            co_return;
    } else {
        QCoro::Task<void> saving = editor->save(path);
        QCoro::connect(std::move(saving), editor.data(), [] {});
    }
    QCoro::Task<void> waiting = whileBusy([editor] { return editor && editor->isSaving(); });
    co_await std::move(waiting);
    // What the editor says as it ends: its line, after the one sentence it
    // puts before the save's own.
    const std::optional<QString> said = editor ? editor->error() : std::nullopt;
    const QString prefix = QString::fromLatin1(OperatorPhotoEditor::kSaveFailure);
    outcome.shown = !editor ? ShownOutcome{}
                    : said  ? shownFromErrorText(said->startsWith(prefix) ? said->mid(prefix.size()) : *said)
                            : ShownOutcome::success();
    if (outcome.held())
        outcome.held = [] { return true; };
    m_landed.push_back(std::move(outcome));
}

QCoro::Task<void> SettingsWalkStore::removeWordmark(WalkRandom &r)
{
    OrganisationPage *page = m_screen->artworkPage();
    QList<BrandSlot> shown;
    for (BrandSlot slot : {BrandSlot::wordmark, BrandSlot::wordmarkDark}) {
        if (pressable(page->findChild<QAbstractButton *>(QStringLiteral("artworkRemove-") + brandSlotWireValue(slot))))
            shown.append(slot);
    }
    if (shown.isEmpty())
        co_return;
    const BrandSlot slot = shown.at(r.below(int(shown.size())));
    const QString group = QStringLiteral("artwork:") + brandSlotWireValue(slot);
    const std::shared_ptr<void> out = pressOf(group);
    const auto gone = [this, slot] { return textOf(tenantRow().value(pathColumn(slot))).isEmpty(); };
    const QString procedure = slot == BrandSlot::wordmark ? QLatin1String(OnboardingBrandService::kUpdateWordmark)
                                                          : QLatin1String(OnboardingBrandService::kUpdateWordmarkDark);
    const std::size_t from = ledger().answered.size();
    Outcome outcome;
    outcome.what = QStringLiteral("the card's ") + brandSlotWireValue(slot) + QStringLiteral(" removal");
    // Held: the stand-in took a clearing of the slot (a picture uploaded since is a new one).
    outcome.held = [this, gone, procedure, from] {
        for (std::size_t i = from; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path.endsWith(u'/' + procedure) && a.status >= 200 && a.status < 300
                && a.body.value(QStringLiteral("p_wordmark_url")).isNull())
                return true;
        }
        return gone();
    };
    outcome.heldBefore = gone();
    const K kind = slot == BrandSlot::wordmark ? K::wordmarkRemoval : K::wordmarkDarkRemoval;
    QAbstractButton *remove = page->findChild<QAbstractButton *>(QStringLiteral("artworkRemove-") + brandSlotWireValue(slot));
    QCoro::Task<void> pressing = pressThenLand(remove, kind, std::move(outcome),
                                               [this, kind] { return m_store.slot(kind).busy(); });
    co_await std::move(pressing);
}

QCoro::Task<void> SettingsWalkStore::setInk(WalkRandom &r)
{
    OrganisationPage *page = m_screen->artworkPage();
    QList<QPointer<QToolButton>> menus;
    for (BrandSlot slot : kSlots) {
        auto *menu = page->findChild<QToolButton *>(QStringLiteral("artworkInk-") + brandSlotWireValue(slot));
        if (pressable(menu) && menu->menu())
            menus.append(menu);
    }
    if (menus.isEmpty())
        co_return;
    const int drawn = r.below(int(menus.size()));
    const QPointer<QToolButton> menu = menus.at(drawn);
    const BrandSlot slot = [&] {
        for (BrandSlot s : kSlots) {
            if (menu->objectName() == QStringLiteral("artworkInk-") + brandSlotWireValue(s))
                return s;
        }
        return BrandSlot::mark;
    }();
    const int draw = r.below(4);
    const std::optional<InkPolarity> ink = draw < 3 ? std::optional(kInkPolarities[draw]) : std::nullopt;
    QAction *choice = nullptr;
    const QString wanted = ink ? QStringLiteral("ink-") + inkPolarityRawValue(*ink) : QStringLiteral("ink-auto");
    for (QAction *action : menu->menu()->actions()) {
        if (action->objectName() == wanted)
            choice = action;
    }
    const QString group = QStringLiteral("ink:") + brandSlotWireValue(slot);
    const std::shared_ptr<void> out = pressOf(group);
    Outcome outcome;
    outcome.what = QStringLiteral("the card's ") + brandSlotWireValue(slot) + QStringLiteral(" ink ")
                   + (ink ? inkPolarityRawValue(*ink) : QStringLiteral("auto"));
    outcome.held = [this, slot, ink] { return inkHeld(slot, ink); };
    outcome.heldBefore = inkHeld(slot, ink);
    const std::function<bool()> moved = byRightOf(group);
    const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-") + group);
    outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
    ++m_screenPresses;
    // AUTO is off while the ink is the analyser's: a pick that could not be
    // made sent nothing, no outcome to judge.
    if (!walkPick(choice, *menu))
        co_return;
    const int press = ++m_presses[K::ink];
    QCoro::Task<void> waiting = whileBusy([this] { return m_store.slot(K::ink).busy(); });
    co_await std::move(waiting);
    // The preparation after a mark's ink is said apart; the ink's own write says whether it was set.
    const std::optional<WriteOutcome> &ended = m_store.slot(K::ink).outcome();
    land(std::move(outcome), K::ink, ended && ended->isApplied(), press);
}

} // namespace orvo::test::settings_walk
