/*
 * Draws the sending domain's state from the settings store and keeps the widgets in step with it.
 * The store's changed signal and the workspace write follower both lead to sync(), which compares
 * a text key of what should be on screen with the key last drawn. A different key replaces the
 * whole body through rebuild(); an equal one lets syncParts() redraw just the configured view's
 * parts whose own keys moved. Button presses go the other way: they set store flags or start store
 * tasks, and the result comes back through sync(). DNS records are read only while the widget is
 * visible.
 */
#include "settings/views/SendingDomainSection.h"

#include "appstate/AppState.h"
#include "design/kit/ActionText.h"
#include "design/kit/AccessibleControl.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/DnsInstructions.h"
#include "settings/SettingsState.h"
#include "settings/views/SendingDomainForm.h"
#include "settings/views/SettingsLayout.h"
#include "workspace/WorkspaceWrites.h"

#include <QClipboard>
#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QVBoxLayout>

namespace orvo {

namespace {

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The text is drawn as given; nothing here turns it into capitals, so callers pass it that way.
QLabel *capsLabel(const QString &text, DynamicColor colour, QWidget *parent, int size = 10)
{
    return themedLabel(text, withTracking(monoFont(size, FontWeight::Bold), 0.5), colour, parent);
}

// The corner radius is half the side, which makes the square a disc. Dividing by 2.0 keeps the
// fraction: a 7 pixel dot gets 3.5, where integer division would give 3.
QWidget *dot(int size, DynamicColor colour, QWidget *parent)
{
    auto *disc = new QWidget(parent);
    disc->setFixedSize(size, size);
    setThemedPlate(disc, {colour, std::nullopt, size / 2.0});
    return disc;
}

// An absent value, told apart from an empty one.
QString shownOrNone(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("\x01"));
}

QString exportCaption()
{
    return QStringLiteral("Export DNS instructions \u2014 sendable to your IT contact or web agency");
}

} // namespace

// m_state is taken from m_inputs because the parameter has already been moved from by then; this
// relies on m_inputs being declared before m_state. With a null state the widget stays without a
// body, since sync() returns at once.
SendingDomainSection::SendingDomainSection(ProfileInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("sendingDomainSection"));
    // exportInstructions() calls the chooser without testing it, so an empty one has to be filled
    // here. The file dialog returns an empty path when the user cancels, and the export treats
    // that as nothing to do.
    if (!m_inputs.chooseExportFile)
        m_inputs.chooseExportFile = [](QWidget *owner, const QString &proposed) {
            return QFileDialog::getSaveFileName(owner ? owner->window() : nullptr, exportCaption(), proposed);
        };
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
    m_error = themedLabel({}, monoFont(10), settingsAlertRed(), this, QStringLiteral("sendingDomainError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->hide();
    m_layout->addWidget(m_error);

    m_removal = new SheetHost(
        this, m_inputs.appState,
        [this](QDialog &dialog) -> QWidget * { return sendingDomainRemovalSheet(m_inputs, &dialog); },
        [this] {
            // Lowers the store's flag when it is still up. Testing first keeps a removal that the
            // store itself has already withdrawn from being written a second time.
            if (m_state && m_state->showRemoveDomainConfirm())
                m_state->setShowRemoveDomainConfirm(false);
        });
    if (m_state)
        connect(m_state, &SettingsState::changed, this, &SendingDomainSection::sync);
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    // The first drawing; the connections above only bring later changes.
    sync();
}

// Matching is case-sensitive, so "Verified" falls through to the last label, as do an absent
// profile and an absent status. statusColour() goes through the same cases; a status added to one
// needs adding to the other, or the words and the colour will disagree.
QString SendingDomainSection::statusLabel(const std::optional<TenantProfile> &profile)
{
    const QString status = profile ? profile->domainStatus.value_or(QString()) : QString();
    if (status == QLatin1String("verified"))
        return QStringLiteral("VERIFIED");
    if (status == QLatin1String("pending"))
        return QStringLiteral("PENDING VERIFICATION");
    if (status == QLatin1String("failed"))
        return QStringLiteral("VERIFICATION FAILED");
    return QStringLiteral("NOT CONFIGURED");
}

DynamicColor SendingDomainSection::statusColour(const std::optional<TenantProfile> &profile)
{
    const QString status = profile ? profile->domainStatus.value_or(QString()) : QString();
    if (status == QLatin1String("verified"))
        return settingsGreen();
    if (status == QLatin1String("pending"))
        return settingsAmber();
    if (status == QLatin1String("failed"))
        return settingsAlertRed();
    return settingsMutedGrey();
}

// Without a sender address there is no mailbox to show, so a dash stands alone even if a display
// name is set. With an address but an absent or empty name, the name shown is Orvo, in quotes
// before the address in angle brackets.
QString SendingDomainSection::fromValue(const TenantProfile &profile)
{
    if (!present(profile.senderEmail))
        return QStringLiteral("\u2014");
    const QString name = present(profile.displayName) ? *profile.displayName : QStringLiteral("Orvo");
    return QLatin1Char('"') + name + QStringLiteral("\" <") + *profile.senderEmail + QLatin1Char('>');
}

// Falls back in order: the reply-to address, then the sender address, then a dash. An empty string
// counts as absent at both steps.
QString SendingDomainSection::replyToValue(const TenantProfile &profile)
{
    if (present(profile.replyToEmail))
        return *profile.replyToEmail;
    if (present(profile.senderEmail))
        return *profile.senderEmail;
    return QStringLiteral("\u2014");
}

// Three outcomes: no subdomain gives the shared web domain; an active one gives subdomain, dot,
// web domain; a reserved one gives the shared domain with the future host in brackets. An absent
// active flag counts as not yet live.
QString SendingDomainSection::landingValue(const TenantProfile &profile, const QString &rsvpWebDomain)
{
    if (!present(profile.landingSubdomain))
        return rsvpWebDomain;
    const QString host = *profile.landingSubdomain + QLatin1Char('.') + rsvpWebDomain;
    if (profile.landingSubdomainActive.value_or(false))
        return host;
    return rsvpWebDomain + QStringLiteral(" (") + host + QStringLiteral(" reserved \u2014 not yet live)");
}

// An empty result means writes are allowed; otherwise it is the sentence shown as the buttons'
// tooltip. It is worked out afresh on each call, and a missing context function stands for a
// default context.
QString SendingDomainSection::refusal() const
{
    return settingsWriteRefusal(m_inputs.appState, m_inputs.context ? m_inputs.context() : TenantContext{});
}

void SendingDomainSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Forgetting the last request makes each showing read the records again, even for the same
    // domain.
    m_recordsAskedFor.reset();
    askForRecords();
}

void SendingDomainSection::askForRecords()
{
    // On screen, once per registered domain: the profile may arrive after
    // the card (read afresh, or restored from the cache first).
    if (!isVisible() || !m_state || !m_inputs.appState)
        return;
    const std::optional<TenantProfile> &profile = m_state->profile();
    // No profile and no registered id both become an empty string, which still differs from the
    // unset optional that means nothing was asked yet. So a first showing without an id asks once,
    // the arrival of id "d1" asks again, and later changes with "d1" ask no more.
    const QString domainId = profile ? profile->resendDomainId.value_or(QString()) : QString();
    if (m_recordsAskedFor == domainId)
        return;
    // Noted before the task starts: if the load makes the store signal a change straight away,
    // sync() comes back here and must find the request already recorded, or it would start
    // another.
    m_recordsAskedFor = domainId;
    m_inputs.appState->runDetached(m_state->loadDnsRecords());
}

void SendingDomainSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A running poll stops at its next check.
    if (m_state && m_state->isVerifyPolling())
        m_state->stopVerifyPolling();
}

// Names the body that belongs on screen. The form and the configured view have fixed keys, so
// changes within them never cause a rebuild; the remaining state lists its values. QDebug puts
// strings in quotes and escapes them, so neighbouring values cannot run together into the same
// key. Needs a non-null m_state, which sync() checks first.
QString SendingDomainSection::shownKey() const
{
    const SettingsState &state = *m_state;
    QString key;
    QDebug stream(&key);
    if (state.isEditingSendingDomain())
        return QStringLiteral("form");
    // The configured view is built once; its parts follow their own keys (syncParts).
    if (const std::optional<TenantProfile> &p = state.profile(); p && present(p->senderDomain))
        return QStringLiteral("configured");
    stream << refusal() << state.domainActionInProgress() << state.isVerifyPolling() << m_exportFailure;
    if (const std::optional<TenantProfile> &p = state.profile())
        stream << shownOrNone(p->displayName) << shownOrNone(p->senderDomain) << shownOrNone(p->senderEmail)
               << shownOrNone(p->replyToEmail) << shownOrNone(p->resendDomainId) << shownOrNone(p->domainStatus)
               << shownOrNone(p->landingSubdomain) << p->landingSubdomainActive.value_or(false);
    for (const SendingDomainRecord &record : state.dnsRecords())
        stream << record.record << record.name << record.type << record.value << record.priority.value_or(-1)
               << shownOrNone(record.status);
    if (const std::optional<DmarcCheck> &dmarc = state.dmarcCheck())
        stream << dmarc->advisory << dmarc->message;
    return key;
}

// The one way from store to screen, and cheap to call repeatedly because unchanged keys redraw
// nothing. The key is stored before rebuild() runs, so a nested call compares against the new
// state. Comparing shownKey() first also protects the parts: if the profile or its domain goes
// away, rebuild() clears m_parts before a part's key function can dereference the missing profile.
void SendingDomainSection::sync()
{
    if (!m_state)
        return;
    const SettingsState &state = *m_state;
    if (m_removal->isRequested() != state.showRemoveDomainConfirm())
        m_removal->setRequested(state.showRemoveDomainConfirm());
    const QString key = shownKey();
    if (key != m_shownKey) {
        m_shownKey = key;
        rebuild();
    } else {
        syncParts();
    }
    syncRecordDots();
    // The store's own error takes precedence; the sentence from a refused REMOVE press shows only
    // when the store has none.
    const QString error = state.sendingDomainError().value_or(m_refusedPress);
    if (m_error->text() != error)
        m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    // Back from a pause or a read-only spell: a read that failed meanwhile is asked again.
    const bool refused = !refusal().isEmpty();
    // Only the step from refused to allowed counts, so m_readsRefused is updated after this test.
    // Clearing the noted domain lets askForRecords() below repeat the read that failed; without it
    // the unchanged id would stop it.
    if (m_readsRefused && !refused && state.dnsReadError())
        m_recordsAskedFor.reset();
    m_readsRefused = refused;
    askForRecords();
}

void SendingDomainSection::rebuild()
{
    // The old body stays up until the new one is: hidden while it holds the
    // keys, it would hand them down the page (and the page would follow).
    QWidget *old = m_body;
    const HeldFocus held = HeldFocus::in(old);
    if (old)
        m_layout->removeWidget(old);
    // These point into the old body or build into it, so they are emptied before the new one is
    // made. configuredView() fills m_parts again, which is why clearing later would throw away the
    // new parts.
    m_form = nullptr;
    m_exportError = nullptr;
    m_parts.clear();
    m_recordDots.clear();
    const SettingsState &state = *m_state;
    if (state.isEditingSendingDomain()) {
        m_form = new SendingDomainForm(m_inputs, this);
        m_body = m_form;
    } else {
        const std::optional<TenantProfile> &profile = state.profile();
        const bool configured = profile && present(profile->senderDomain);
        if (configured) {
            m_body = configuredView(this);
        } else {
            m_body = new QWidget(this);
            m_body->setObjectName(QStringLiteral("sendingNotConfigured"));
            auto *stack = new QVBoxLayout(m_body);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(16);
            stack->addWidget(statusRow(false, m_body));
            QLabel *hint = themedLabel(QStringLiteral("Event and guest mail needs a verified domain. Add it here, then "
                                                      "publish the DNS records Orvo shows you."),
                                       interFont(12), palette::entry(palette::Name::textSecondary), m_body);
            hint->setWordWrap(true);
            stack->addWidget(hint);
        }
    }
    // Index 0 keeps the body above the error label, which the constructor put in the layout first.
    m_layout->insertWidget(0, m_body);
    // On screen at once, not when the event loop next turns: a press right
    // after the records or the status arrive meets the new buttons, not none.
    if (isVisible())
        m_body->show();
    keepFocus(held, m_body);
    // Deletion waits for the event loop because the rebuild can be set off by a button inside the
    // old body: EDIT switches the store to editing, and the button's click handler is still
    // running when control gets here.
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

// If the old drawing held the focus, it goes to the matching control in the new one, or is
// remembered while that control is disabled. If it did not, an earlier remembered focus gets
// another try. For example, CHECK STATUS pressed from the keyboard comes back disabled while the
// action runs, so the focus waits in m_focusBack; the drawing that enables the button again
// receives it.
void SendingDomainSection::keepFocus(const HeldFocus &held, QWidget *made)
{
    if (held.held()) {
        m_focusBack = {};
        if (!held.handTo(made) && held.waitingToComeBack())
            m_focusBack = held;
    } else if (!m_focusBack.waitingToComeBack() || (made && m_focusBack.handBack(made))) {
        // Taken back, or the operator has put the keys somewhere since.
        m_focusBack = {};
    }
}

// The flag picks the buttons and allows the polling bar; the dot and the label follow the
// profile's status either way. Whatever is read here must also be in the key of the part that
// draws it, or the row goes stale.
QWidget *SendingDomainSection::statusRow(bool configured, QWidget *parent)
{
    const SettingsState &state = *m_state;
    const DynamicColor colour = statusColour(state.profile());
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(dot(7, colour, row));
    QLabel *label = capsLabel(statusLabel(state.profile()), colour, row, 11);
    label->setObjectName(QStringLiteral("sendingStatus"));
    line->addWidget(label);
    if (configured && state.isVerifyPolling()) {
        QProgressBar *spinner = busyBar(row);
        spinner->setObjectName(QStringLiteral("sendingPolling"));
        spinner->setFixedSize(40, 4);
        line->addWidget(spinner);
    }
    line->addStretch(1);
    const QString reason = refusal();
    const auto button = [&](DeskButtonChrome *made, const QString &name, auto pressed) {
        made->setObjectName(name);
        // Other pages' sections have an edit and a removal too.
        made->setAccessibleName(nameFromCaption(made->text().remove(u'[').remove(u']')) + QStringLiteral(" sending domain"));
        made->setEnabled(reason.isEmpty());
        made->setToolTip(plainToolTip(reason));
        connect(made, &QAbstractButton::clicked, this, pressed);
        line->addWidget(made);
    };
    if (!configured) {
        button(new OrvoPrimaryButton(QStringLiteral("[ CONFIGURE DOMAIN ]"), row), QStringLiteral("sendingConfigure"),
               [this] { openForm(false); });
    } else {
        button(new OrvoSecondaryButton(QStringLiteral("[ EDIT ]"), row), QStringLiteral("sendingEdit"),
               [this] { openForm(true); });
        button(new OrvoSecondaryButton(QStringLiteral("[ REMOVE ]"), row), QStringLiteral("sendingRemove"), [this] {
            if (!m_state)
                return;
            // A press the guard turned off meanwhile ends with its sentence.
            if (const std::optional<QString> refused = workspaceGuardRefusalSentence(m_inputs.appState)) {
                m_refusedPress = *refused;
                sync();
                return;
            }
            m_refusedPress.clear();
            m_state->setShowRemoveDomainConfirm(true);
        });
    }
    return row;
}

// Fills the store's drafts first and turns editing on last, since that flag is what makes
// rebuild() create the form. Starting without a profile empties all three drafts, so nothing from
// an earlier edit shows up.
void SendingDomainSection::openForm(bool fromProfile)
{
    if (!m_state || !refusal().isEmpty())
        return;
    // A copy, not a reference into the store, so the setters below cannot change it halfway
    // through.
    const std::optional<TenantProfile> profile = fromProfile ? m_state->profile() : std::nullopt;
    m_state->setEditedSenderDomain(profile ? profile->senderDomain.value_or(QString()) : QString());
    m_state->setEditedSenderEmail(profile ? profile->senderEmail.value_or(QString()) : QString());
    m_state->setEditedReplyTo(profile ? profile->replyToEmail.value_or(QString()) : QString());
    m_state->clearSendingDomainError();
    m_state->setEditingSendingDomain(true);
}

// Lays out one host widget per part in a fixed order and leaves the drawing to syncParts(). A part
// is a key function and a maker; the key has to cover every value the maker reads, apart from
// record statuses, which are updated in place. Several of these functions dereference the profile,
// so the view may exist only while a profile with a sender domain does.
QWidget *SendingDomainSection::configuredView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("sendingConfigured"));
    auto *stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    // Each part is built again only when what it shows changed, so a change
    // of one value or a status check leaves the rest (and what the operator
    // selected in it) where it is.
    const auto part = [&](std::function<QString()> key, std::function<QWidget *(QWidget *)> make) {
        auto *host = new QWidget(view);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(host);
        m_parts.push_back({std::move(key), std::move(make), host, {}, false});
    };
    part([this] {
        QString key;
        QDebug stream(&key);
        const std::optional<TenantProfile> &p = m_state->profile();
        stream << refusal() << m_state->isVerifyPolling() << shownOrNone(p->domainStatus) << shownOrNone(p->resendDomainId);
        return key;
    }, [this](QWidget *host) { return statusRow(true, host); });
    part([this] {
        QString key;
        QDebug stream(&key);
        const TenantProfile &p = *m_state->profile();
        stream << shownOrNone(p.displayName) << shownOrNone(p.senderDomain) << shownOrNone(p.senderEmail)
               << shownOrNone(p.replyToEmail) << shownOrNone(p.landingSubdomain) << p.landingSubdomainActive.value_or(false);
        return key;
    }, [this](QWidget *host) { return valuesGrid(host); });
    part([this] {
        QString key;
        QDebug stream(&key);
        // A record's status only colours its dot (syncRecordDots).
        for (const SendingDomainRecord &record : m_state->dnsRecords())
            stream << record.record << record.name << record.type << record.value << record.priority.value_or(-1);
        return key;
    }, [this](QWidget *host) -> QWidget * {
        // The dots are the new list's.
        m_recordDots.clear();
        return m_state->dnsRecords().isEmpty() ? nullptr : recordsList(host);
    });
    part([this] {
        QString key;
        QDebug stream(&key);
        if (const std::optional<DmarcCheck> &dmarc = m_state->dmarcCheck())
            stream << dmarc->advisory << dmarc->message;
        return key;
    }, [this](QWidget *host) { return m_state->dmarcCheck() ? dmarcPanel(host) : nullptr; });
    part([this] {
        QString key;
        QDebug stream(&key);
        stream << refusal() << m_state->dnsReadError().value_or(QString());
        return key;
    }, [this](QWidget *host) { return m_state->dnsReadError() ? readFailure(host) : nullptr; });
    part([this] {
        QString key;
        QDebug stream(&key);
        const TenantProfile &p = *m_state->profile();
        stream << refusal() << m_state->domainActionInProgress() << m_state->isVerifyPolling()
               << shownOrNone(p.resendDomainId) << shownOrNone(p.domainStatus) << m_state->dnsRecords().isEmpty();
        return key;
    }, [this](QWidget *host) { return actionRow(host); });
    // exportInstructions() sets one of the two texts and empties the other, so success and failure
    // never show together. Before the first export both are empty and the part draws nothing.
    part([this] { return m_exportFailure + u'\n' + m_exportSaved; }, [this](QWidget *host) -> QWidget * {
        if (!m_exportSaved.isEmpty()) {
            QLabel *saved = themedLabel(m_exportSaved, interFont(12), palette::entry(palette::Name::textSecondary),
                                        host, QStringLiteral("sendingExportSaved"));
            saved->setTextFormat(Qt::PlainText);
            saved->setWordWrap(true);
            return saved;
        }
        if (m_exportFailure.isEmpty())
            return nullptr;
        m_exportError = themedLabel(m_exportFailure, monoFont(10), settingsAlertRed(), host,
                                    QStringLiteral("sendingExportError"));
        m_exportError->setWordWrap(true);
        return m_exportError;
    });
    syncParts();
    return view;
}

// For each part whose key moved, the old widgets leave the layout, the new one is made and shown,
// the focus is handed over, and only then do the old ones go. A part never drawn is always made,
// even if its key is empty and so equals the initial shownKey.
void SendingDomainSection::syncParts()
{
    for (Part &part : m_parts) {
        const QString key = part.key();
        if (part.built && key == part.shownKey)
            continue;
        part.shownKey = key;
        part.built = true;
        auto *layout = static_cast<QVBoxLayout *>(part.host->layout());
        // The old drawing goes once the new one is up (see rebuild).
        const HeldFocus held = HeldFocus::in(part.host);
        QList<QWidget *> leaving;
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // The label is about to be deleted, so the pointer that exportError() hands out
                // must not outlive it. The maker below sets it again if there is still a failure.
                if (widget == m_exportError)
                    m_exportError = nullptr;
                leaving.append(widget);
            }
            // takeAt() passes ownership of the layout item to the caller. Deleting it leaves the
            // widget alone, which is still needed for the focus handover.
            delete item;
        }
        QWidget *made = part.make(part.host);
        if (made) {
            layout->addWidget(made);
            part.host->setVisible(true);
            // The host counts as visible only when its ancestors are too. While the view is still
            // being built it is not, and the new widget then appears together with its parents.
            if (part.host->isVisible())
                made->show();
        }
        keepFocus(held, made);
        for (QWidget *widget : std::as_const(leaving)) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // A hidden host takes no room in the stack, so an empty part does not leave a doubled gap
        // between its neighbours.
        if (!made)
            part.host->hide();
        // What came or went is placed on this turn: no frame of a new part
        // at its made size or of the rows under it where they were.
        if (part.host->isVisible())
            placeNow(*part.host);
        else if (QWidget *around = part.host->parentWidget())
            placeNow(*around);
    }
}

QWidget *SendingDomainSection::valuesGrid(QWidget *parent)
{
    const TenantProfile &profile = *m_state->profile();
    auto *grid = new QWidget(parent);
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(16);
    cells->setVerticalSpacing(16);
    const QList<std::pair<QString, QString>> values{
        {QStringLiteral("DOMAIN"), profile.senderDomain.value_or(QStringLiteral("\u2014"))},
        {QStringLiteral("FROM"), fromValue(profile)},
        {QStringLiteral("REPLY-TO"), replyToValue(profile)},
        {QStringLiteral("LANDING URL"), landingValue(profile, m_inputs.rsvpWebDomain)},
    };
    for (qsizetype i = 0; i < values.size(); ++i) {
        auto *cell = new QWidget(grid);
        auto *cellStack = new QVBoxLayout(cell);
        cellStack->setContentsMargins(0, 0, 0, 0);
        cellStack->setSpacing(2);
        cellStack->addWidget(capsLabel(values.at(i).first, palette::entry(palette::Name::textSecondary), cell));
        QLabel *value = themedLabel(values.at(i).second, interFont(13), palette::entry(palette::Name::textPrimary), cell,
                                    QStringLiteral("sendingValue:") + values.at(i).first);
        // The FROM value has its address in angle brackets, which automatic text detection could
        // take for markup; plain text shows it literally.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cellStack->addWidget(value);
        cellStack->addStretch(1);
        // The cell fills its column, so a long value wraps instead of being cut.
        cells->addWidget(cell, int(i / 2), int(i % 2));
    }
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    return grid;
}

// The steps on offer follow the registration. Without a domain id there is only GET DNS RECORDS;
// with one there is CHECK STATUS, plus VERIFY until the status is verified. While a poll runs
// VERIFY is disabled, but CHECK STATUS stays usable unless an action is in progress.
QWidget *SendingDomainSection::actionRow(QWidget *parent)
{
    const SettingsState &state = *m_state;
    const TenantProfile &profile = *state.profile();
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("sendingActions"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const QString reason = refusal();
    const bool busy = state.domainActionInProgress();
    QPointer<AppState> app = m_inputs.appState;
    QPointer<SettingsState> store = m_state;
    const auto lifecycle = [&](DeskButtonChrome *button, const QString &name, bool enabled,
                               QCoro::Task<void> (SettingsState::*action)()) {
        button->setObjectName(name);
        button->setEnabled(enabled);
        // Say why a refused step cannot be taken; a busy one says nothing.
        button->setToolTip(plainToolTip(reason));
        // The handler holds guarded pointers that turn null if the application state or the store
        // is destroyed first. It tests for a running action again, because the button may have
        // been drawn before that action began.
        connect(button, &QAbstractButton::clicked, this, [app, store, action] {
            // A press the guard turned off meanwhile meets its refusal through the store.
            if (app && store && !store->domainActionInProgress())
                app->runDetached((store.data()->*action)());
        });
        line->addWidget(button);
    };
    if (present(profile.resendDomainId)) {
        lifecycle(new OrvoSecondaryButton(QStringLiteral("[ CHECK STATUS ]"), row), QStringLiteral("sendingCheckStatus"),
                  !busy && reason.isEmpty(), &SettingsState::checkSendingDomainStatus);
        if (profile.domainStatus.value_or(QString()) != QLatin1String("verified"))
            lifecycle(new OrvoPrimaryButton(QStringLiteral("[ VERIFY ]"), row), QStringLiteral("sendingVerify"),
                      !busy && !state.isVerifyPolling() && reason.isEmpty(), &SettingsState::verifySendingDomain);
    } else {
        lifecycle(new OrvoPrimaryButton(QStringLiteral("[ GET DNS RECORDS ]"), row), QStringLiteral("sendingRegister"),
                  !busy && reason.isEmpty(), &SettingsState::registerSendingDomain);
    }
    line->addStretch(1);
    // Copying and exporting depend on there being records, not on the refusal: they change nothing
    // in the workspace, so they stay available when it is read-only.
    if (!state.dnsRecords().isEmpty()) {
        auto *copy = new OrvoSecondaryButton(QStringLiteral("[ COPY ALL ]"), row);
        copy->setObjectName(QStringLiteral("sendingCopyAll"));
        connect(copy, &QAbstractButton::clicked, this, &SendingDomainSection::copyInstructions);
        line->addWidget(copy);
        auto *exporting = new OrvoSecondaryButton(QStringLiteral("[ EXPORT INSTRUCTIONS ]"), row);
        exporting->setObjectName(QStringLiteral("sendingExport"));
        connect(exporting, &QAbstractButton::clicked, this, &SendingDomainSection::exportInstructions);
        line->addWidget(exporting);
    }
    return row;
}

// Puts the same text on the clipboard that exportInstructions() writes to a file.
void SendingDomainSection::copyInstructions()
{
    if (!m_state)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_state->dnsInstructionsText());
}

void SendingDomainSection::exportInstructions()
{
    if (!m_state)
        return;
    const std::optional<TenantProfile> &profile = m_state->profile();
    const QString proposed = dnsInstructionsFileName(profile ? profile->senderDomain : std::nullopt);
    // The file dialog runs its own event loop, during which this widget or the store may be
    // destroyed. Both are tested afterwards, before any member is used, and the profile reference
    // from above is not touched again.
    QPointer<SendingDomainSection> self(this);
    const QString path = m_inputs.chooseExportFile(this, proposed);
    if (!self || path.isEmpty() || !m_state)
        return;
    QSaveFile file(path);
    const QByteArray text = m_state->dnsInstructionsText().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit(). If opening or
    // writing fails, commit() is skipped and a file already at that path keeps its contents. The
    // size compared is in UTF-8 bytes, not characters: an em dash counts as three.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    m_exportFailure = written ? QString() : QStringLiteral("The DNS instructions could not be written to that file.");
    m_exportSaved = written ? savedToFileText(path) : QString();
    sync();
}

} // namespace orvo
