/*
 * Lets the user write their own record for a member, after looking up whether one is already
 * linked. The lookup, the save and the fields change member variables, and sync() turns those into
 * what is visible, exchanging the body when the state calls for another page. Typed values live in
 * the sheet and not in the widgets, so they survive the form being torn down and built again.
 * After a save without a success answer the sheet looks again before another one can be sent, so
 * that a retry does not create a second record.
 */
#include "directory/views/linking/EnrichMemberSheet.h"

#include "design/kit/AccessibleControl.h"
#include "design/sheet/SheetParts.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/linking/LinkingSheetParts.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/json/UuidText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Turns the text of a form field into an optional parameter, where no value means the field is not
// part of the request.
std::optional<QString> enrichTyped(const QString &text)
{
    // As typed: a field of spaces is sent, an empty one is left out.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QLabel *enrichSectionTitle(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), kc::textSecondary(), parent,
                       QStringLiteral("sectionTitle"));
}

// Starts empty and hidden. The form creates two of these, and sync() fills and shows them when
// there is something to say.
QLabel *enrichRedLine(const QString &name, QWidget *parent)
{
    QLabel *line = themedLabel(QString(), monoFont(10), palette::entry(palette::Name::danger), parent, name);
    line->setWordWrap(true);
    line->hide();
    return line;
}

} // namespace

// `state` is kept as a pointer that later code tests before use, and `dismiss` may be empty. The
// frame and both footer buttons must exist before the first sync(), which uses them without a
// test.
EnrichMemberSheet::EnrichMemberSheet(DirectoryState &state, QString memberId, std::function<void()> dismiss,
                                     QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_memberId(std::move(memberId))
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("enrichMemberSheet"));
    setFixedSize(480, 520);
    setThemedBackground(this, kc::ground());
    // Inside the constructor the parameter `dismiss` hides the method of the same name, and by now
    // it has been moved from. Writing `this->dismiss()` in the callback reaches the method, which
    // also checks whether closing is allowed.
    const LinkingSheetFrame frame = linkingSheetFrame(
        this, QStringLiteral("CREATE TENANT RECORD"),
        themedLabel(QStringLiteral("Your own record for a Orvo member"), interFont(15, FontWeight::Bold),
                    kc::textPrimary(), this, QStringLiteral("title")),
        [this] { this->dismiss(); });
    m_bodyHost = frame.body;
    QHBoxLayout *footer = frame.footer;
    footer->addStretch(1);
    QPushButton *cancel = linkingPlainButton(QStringLiteral("CANCEL"), QStringLiteral("cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &EnrichMemberSheet::dismiss);
    m_cancel = cancel;
    footer->addWidget(cancel);
    QAbstractButton *saveButton = linkingGreenButton(QStringLiteral("SAVE"), QStringLiteral("save"), this);
    connect(saveButton, &QAbstractButton::clicked, this, &EnrichMemberSheet::save);
    m_saveButton = saveButton;
    footer->addWidget(saveButton);

    // Hands over sync() as the callback for workspace write changes, so the save button can be
    // brought up to date without a click in the sheet.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
    // The lookup starts with the sheet. Its coroutine runs up to the first wait straight away, so
    // the checking page is in place before the constructor returns.
    QCoro::connect(checkExisting(), this, [] {});
}

// The way out for cancel and for the frame's close control. It does nothing while closing is
// refused; a successful save calls the callback itself and does not pass through here.
void EnrichMemberSheet::dismiss()
{
    if (!refusesClose() && m_dismiss)
        m_dismiss();
}

EnrichMemberSheet::~EnrichMemberSheet() = default;

// The order decides: a running lookup hides everything else, then a found record, and the form is
// what remains. A failed lookup therefore leads back to the form, not to a page of its own.
EnrichMemberSheet::Body EnrichMemberSheet::body() const
{
    if (m_checkingExisting)
        return Body::checking;
    if (m_existingLegacy)
        return Body::existing;
    return Body::form;
}

// Holds back a save during another save, during a lookup, and once a record is known. Whether the
// workspace accepts writes is a separate question, asked in save().
bool EnrichMemberSheet::saveEnabled() const
{
    return !m_saving && !m_checkingExisting && !m_existingLegacy;
}

// Reads the stored values and not the widgets, so it works after the form has been replaced by the
// checking page during a second lookup.
EnrichMemberParams EnrichMemberSheet::params() const
{
    EnrichMemberParams params;
    params.memberId = m_memberId;
    params.organization = enrichTyped(m_organization);
    params.title = enrichTyped(m_title);
    params.phone = enrichTyped(m_phone);
    params.city = enrichTyped(m_city);
    params.country = enrichTyped(m_country);
    params.notes = enrichTyped(m_notesText);
    params.isVip = m_isVip;
    return params;
}

// Looks in the page shown now, so the result is null on the checking and existing pages, and a
// pointer from an earlier form must not be kept across a rebuild.
QLineEdit *EnrichMemberSheet::field(const QString &name) const
{
    return m_body ? m_body->findChild<QLineEdit *>(name) : nullptr;
}

// Runs once at the start, again before a save when the last answer is in doubt, and after a failed
// save. It leaves m_mustCheck false when there was an answer and true when there was none, which
// is what runSave() relies on.
QCoro::Task<void> EnrichMemberSheet::checkExisting()
{
    auto guard = LifetimeGuard(this);
    // Set before the sync() so that the checking page appears and saveEnabled() turns false for
    // the whole wait.
    m_checkingExisting = true;
    sync();
    const std::optional<QUuid> member = parseUuidText(m_memberId);
    if (!member || !m_state) {
        // No member id to look for: nothing can exist under it.
        m_checkingExisting = false;
        m_mustCheck = false;
        sync();
        co_return;
    }
    bool answered = false;
    std::optional<LegacyForMember> found;
    // A failed lookup is reduced to a flag: what went wrong is not kept, and the members are
    // updated in one place after the block. `found` alone could not tell a failure from an answer
    // that there is no record.
    try {
        const LegacyContactsService service = m_state->legacyContactsService();
        QCoro::Task<std::optional<LegacyForMember>> reading = service.getLegacyForMember(*member);
        found = co_await std::move(reading);
        answered = true;
    } catch (...) {
        answered = false;
    }
    // The sheet can be closed and deleted during the wait, so no member may be touched before this
    // test.
    if (!guard)
        co_return;
    m_checkingExisting = false;
    m_checkFailed = !answered;
    m_mustCheck = !answered;
    // Without an answer the earlier finding stays. An answer replaces it, also with nothing when
    // no record exists.
    if (answered)
        m_existingLegacy = found;
    sync();
}

// Tests again what the button's state already shows, because the workspace may have begun to
// refuse writes, or a save may have started, since the button was last updated.
void EnrichMemberSheet::save()
{
    if (!saveEnabled() || (m_state && workspaceWritesRefused(m_state->appState())))
        return;
    QCoro::connect(runSave(), this, [] {});
}

// Looks first if the last answer is in doubt, then sends, then either closes the sheet or reports
// the failure and looks again. Each wait is followed by a guard test before members are used,
// except the last one, after which nothing is left to do.
QCoro::Task<void> EnrichMemberSheet::runSave()
{
    auto guard = LifetimeGuard(this);
    m_errorMessage.reset();
    // Nothing is sent unless this lookup answers and finds no record. If the first lookup failed
    // and this one fails as well, m_mustCheck is still true, the user is back at the form with the
    // typed text, and the next press tries the lookup again.
    if (m_mustCheck) {
        QCoro::Task<void> checking = checkExisting();
        co_await std::move(checking);
        if (!guard || m_mustCheck || m_existingLegacy)
            co_return;
    }
    m_saving = true;
    sync();
    // A local pointer that turns null if the store is deleted during the wait, so the error text
    // further down can be read after a test. With no store nothing is sent, and the empty result
    // is treated as a failed save.
    QPointer<DirectoryState> store = m_state;
    std::optional<QUuid> created;
    if (store) {
        QCoro::Task<std::optional<QUuid>> saving = store->enrichMember(params());
        created = co_await std::move(saving);
    }
    if (!guard)
        co_return;
    // Cleared before either outcome, so the sync() that follows releases the cancel button again.
    m_saving = false;
    if (created) {
        sync();
        // The callback may delete the sheet, so the coroutine returns directly afterwards without
        // reading a member.
        if (m_dismiss)
            m_dismiss();
        co_return;
    }
    // Prefers the store's own words and falls back to a fixed sentence when it has none or is
    // gone.
    m_errorMessage = store && store->actionError() ? *store->actionError() : QString::fromLatin1(kSaveFailedText);
    // The record may have been made although no answer said so: look before anything is sent again.
    m_mustCheck = true;
    sync();
    // Three outcomes follow. A record is found and the existing page appears; there is none, and
    // the form returns with the error and a save that may be sent directly; or the lookup fails
    // too, and the form shows both red lines while the next save has to look first.
    QCoro::Task<void> checking = checkExisting();
    co_await std::move(checking);
}

// Brings the whole sheet in line with the members and can be called at any time after the
// constructor has set up the footer. It has to run after each change of state, as the setters here
// do not call it by themselves.
void EnrichMemberSheet::sync()
{
    m_saveButton->setVisible(!m_existingLegacy);
    setWriteControlState(*m_saveButton, saveEnabled(), workspaceWriteRefusalSentence(m_state ? m_state->appState() : nullptr));
    holdSheetOpenWhileSending({m_cancel}, m_saving);
    m_saveButton->setText(m_saving ? QStringLiteral("SAVING\u2026") : QStringLiteral("SAVE"));
    // The page is exchanged only when its kind changes. Rebuilding on each call would throw away
    // the keyboard focus and the cursor position of a form in use.
    if (!m_built || body() != m_shownBody)
        rebuildBody();
    // The two lines exist on the form alone; on the other pages both pointers are null.
    if (m_errorLine) {
        m_errorLine->setText(m_errorMessage.value_or(QString()));
        m_errorLine->setVisible(m_errorMessage.has_value());
    }
    if (m_checkLine) {
        m_checkLine->setText(QString::fromLatin1(kCheckFailedText));
        m_checkLine->setVisible(m_checkFailed);
    }
}

// Replaces the page with a new one for the current state. m_shownBody is recorded first, since
// sync() compares against it to decide about the next exchange.
void EnrichMemberSheet::rebuildBody()
{
    m_built = true;
    m_shownBody = body();
    // The old page leaves the sheet at once but is destroyed later from the event loop, so a
    // signal handler still running in one of its widgets can finish.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // These point into the page just let go. They are cleared here and set again by buildForm(),
    // so sync() cannot write to a widget of the old page.
    m_errorLine = m_checkLine = nullptr;
    m_notes = nullptr;
    m_vip = nullptr;
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    switch (m_shownBody) {
    case Body::checking: {
        page->setObjectName(QStringLiteral("checkingExisting"));
        column->addStretch(1);
        QProgressBar *progress = busyBar(page);
        progress->setFixedWidth(48);
        column->addWidget(progress, 0, Qt::AlignHCenter);
        QLabel *text = themedLabel(QStringLiteral("Checking existing records..."), monoFont(10), kc::textSecondary(),
                                   page, QStringLiteral("checkingText"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch(1);
        break;
    }
    case Body::existing: {
        page->setObjectName(QStringLiteral("existingRecord"));
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(24);
        column->addStretch(1);
        auto *check = new QLabel(page);
        setTintedSymbol(check, QStringLiteral("checkmark.circle"), 36, kc::green());
        check->setAlignment(Qt::AlignCenter);
        column->addWidget(check);
        QLabel *message = themedLabel(QStringLiteral("This member already has a linked tenant record"), interFont(13),
                                      kc::textSecondary(), page, QStringLiteral("existingMessage"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        column->addWidget(message);
        auto *record = new QVBoxLayout;
        record->setSpacing(4);
        // Dereferenced without a test: body() returns `existing` only while m_existingLegacy holds
        // a record.
        QLabel *name = themedLabel(m_existingLegacy->displayName, interFont(13, FontWeight::Medium), kc::textPrimary(),
                                   page, QStringLiteral("existingName"));
        name->setAlignment(Qt::AlignCenter);
        record->addWidget(name);
        if (m_existingLegacy->organization && !m_existingLegacy->organization->isEmpty()) {
            QLabel *organisation = themedLabel(*m_existingLegacy->organization, monoFont(11), kc::textSecondary(), page,
                                               QStringLiteral("existingOrganization"));
            organisation->setAlignment(Qt::AlignCenter);
            record->addWidget(organisation);
        }
        column->addLayout(record);
        // A save of this sheet whose answer was lost made it: say so beside it.
        if (m_errorMessage)
            column->addWidget(themedLabel(QStringLiteral("The record was created; the answer to the save was lost."),
                                          monoFont(10), kc::textSecondary(), page, QStringLiteral("createdAfterAll")),
                              0, Qt::AlignHCenter);
        column->addStretch(1);
        break;
    }
    // The form brings its own scroll area as the page, so the empty widget made above is deleted
    // together with its layout.
    case Body::form:
        delete page;
        page = buildForm();
        break;
    }
    m_body = page;
    m_bodyHost->addWidget(page);
    // Shown now, not on the layout's next turn, so what it holds is on screen at once.
    page->show();
}

// Builds the form from the stored values and connects each input to write back into them. It shows
// empty fields the first time and the earlier text after a lookup or a failed save.
QWidget *EnrichMemberSheet::buildForm()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("enrichForm"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setThemedBackground(scroll->viewport(), kc::ground());
    // Has no parent until setWidget() at the end, which hands it to the scroll area.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    auto *intro = new QVBoxLayout;
    intro->setSpacing(8);
    for (const char *text :
         {"Creates a record in your Directory for this member, holding your own notes about them. They will appear as a "
          "linked contact.",
          "Everything you write here stays yours. If you later unlink or they leave Orvo, your notes, organisation, title "
          "and VIP status are kept \u2014 the Orvo-sourced contact details are removed and the record is archived."}) {
        QLabel *label = themedLabel(QString::fromUtf8(text), interFont(12), kc::textSecondary(), page);
        label->setWordWrap(true);
        intro->addWidget(label);
    }
    column->addLayout(intro);

    // `value` points to a member of the sheet, which is also the context of the connection, so the
    // pointer stays valid as long as the slot can run. The stored text is put in before
    // connecting, so filling the field does not count as typing.
    auto addField = [this, page](QVBoxLayout *section, const QString &name, const QString &placeholder, QString *value) {
        auto *frame = new LinkingPlate(kc::textPrimary(), 0.03, 0.06, 4, page);
        auto *inner = new QHBoxLayout(frame);
        inner->setContentsMargins(16, 8, 16, 8);
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        edit->setFont(interFont(12));
        edit->setFrame(false);
        setThemedInk(edit, kc::textPrimary());
        edit->setText(*value);
        connect(edit, &QLineEdit::textChanged, this, [value](const QString &text) { *value = text; });
        inner->addWidget(edit);
        // The plate is the field: the keyboard's focus rings the plate.
        frame->setFocusProxy(edit);
        attachFocusRing(edit, {4, 2}, frame);
        section->addWidget(frame);
    };
    auto addSection = [page, column](const QString &title) {
        auto *section = new QVBoxLayout;
        section->setSpacing(8);
        section->addWidget(enrichSectionTitle(title, page));
        column->addLayout(section);
        return section;
    };
    QVBoxLayout *organisation = addSection(QStringLiteral("ORGANIZATION"));
    addField(organisation, QStringLiteral("organization"), QStringLiteral("Organization"), &m_organization);
    addField(organisation, QStringLiteral("title"), QStringLiteral("Title / Role"), &m_title);
    QVBoxLayout *contact = addSection(QStringLiteral("CONTACT"));
    addField(contact, QStringLiteral("phone"), QStringLiteral("Phone"), &m_phone);
    addField(contact, QStringLiteral("city"), QStringLiteral("City"), &m_city);
    addField(contact, QStringLiteral("country"), QStringLiteral("Country"), &m_country);
    QVBoxLayout *notes = addSection(QStringLiteral("NOTES"));
    auto *notesFrame = new LinkingPlate(kc::textPrimary(), 0, 0.08, 4, page);
    auto *notesInner = new QVBoxLayout(notesFrame);
    notesInner->setContentsMargins(1, 1, 1, 1);
    m_notes = new QPlainTextEdit(notesFrame);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setFont(interFont(12));
    m_notes->setFrameShape(QFrame::NoFrame);
    m_notes->setFixedHeight(78);
    // The plate around it is the field: the text sits on it.
    m_notes->viewport()->setAutoFillBackground(false);
    setThemedInk(m_notes, kc::textPrimary());
    // Filled before the connection is made, for the same reason as the single-line fields. The
    // signal carries no text, so the slot reads it back from the editor.
    m_notes->setPlainText(m_notesText);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_notesText = m_notes->toPlainText(); });
    notesInner->addWidget(m_notes);
    notes->addWidget(notesFrame);

    auto *vipRow = new QHBoxLayout;
    vipRow->setSpacing(4);
    m_vip = new DirectoryCheckbox(QString(), page);
    m_vip->setObjectName(QStringLiteral("vip"));
    m_vip->setAccessibleName(QStringLiteral("Mark as VIP"));
    m_vip->setChecked(m_isVip);
    connect(m_vip, &QAbstractButton::toggled, this, [this](bool on) { m_isVip = on; });
    vipRow->addWidget(m_vip);
    auto *star = new QLabel(page);
    setTintedSymbol(star, QStringLiteral("star.fill"), 10, kc::amber());
    vipRow->addWidget(star);
    auto *vipLabel = new QPushButton(QStringLiteral("Mark as VIP"), page);
    vipLabel->setObjectName(QStringLiteral("vipLabel"));
    vipLabel->setFont(interFont(12));
    vipLabel->setFlat(true);
    setThemedInk(vipLabel, kc::textPrimary());
    // The caption toggles the box and not m_isVip, so a click on either one passes through the
    // same toggled signal.
    connect(vipLabel, &QPushButton::clicked, m_vip, &QAbstractButton::toggle);
    // The box's caption, pressed by the pointer: the keyboard and a screen
    // reader meet the box itself, named the same.
    vipLabel->setFocusPolicy(Qt::NoFocus);
    hideFromAccessibility(vipLabel);
    vipRow->addWidget(vipLabel);
    vipRow->addStretch(1);
    column->addLayout(vipRow);

    // Both lines are created hidden at the end of the form. The sync() that caused the rebuild
    // goes on to fill them, so an error from before the rebuild is visible again at once.
    m_checkLine = enrichRedLine(QStringLiteral("checkFailed"), page);
    column->addWidget(m_checkLine);
    m_errorLine = enrichRedLine(QStringLiteral("saveError"), page);
    column->addWidget(m_errorLine);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

} // namespace orvo
