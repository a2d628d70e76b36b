/*
 * Lets the user search network members by email, pick a match, confirm it and link it to one
 * legacy contact. Search results live in DirectoryState, while the sheet holds the typed address,
 * the step, the chosen member's id and the link's progress and error. User actions and store
 * changes lead to sync(), which updates the footer and then rebuilds the body only if signature()
 * differs from what was last drawn. Searches and the link run as coroutines connected to the
 * store. Search results come back through its changed signal, and the link reports to a callback
 * that checks whether the sheet still exists.
 */
#include "directory/views/linking/LinkContactSheet.h"

#include "design/sheet/SheetParts.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include "design/badges/RelationshipBadge.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/FieldText.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "design/sheet/PortraitViews.h"
#include "directory/views/linking/LinkingSheetParts.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A match row: the whole plate is the button.
class LinkMatchRow final : public QAbstractButton
{
public:
    // Builds the row from one match and does not update it afterwards; a redraw of the results
    // creates new rows. The images pointer is only used for loading the avatar here.
    LinkMatchRow(const MemberMatch &match, TovelImageCache *images, QWidget *parent)
        : QAbstractButton(parent)
        , m_alreadyLinked(match.alreadyLinked)
    {
        setObjectName(QStringLiteral("matchRow"));
        // The button has no text of its own, since the name is drawn by a child label, so
        // assistive tools need it set here.
        setAccessibleName(match.displayName);
        // As narrow as the list: its name and address are cut to fit, never
        // widening the list past its view.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // paintEvent() chooses its opacity by underMouse(), so the row has to be repainted when
        // the pointer enters or leaves.
        setAttribute(Qt::WA_Hover);
        attachFocusRing(this, {4, -2});
        // A button's children would otherwise take the button's text role, not their own ink.
        setBackgroundRole(QPalette::Window);
        setForegroundRole(QPalette::WindowText);
        setCursor(match.alreadyLinked ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // A disabled button emits no clicked signal, so a member that is already linked stays
        // visible in the list but cannot be picked.
        setEnabled(!match.alreadyLinked);
        repaintOnThemeChange(this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(16);
        auto *avatar = new AvatarView(match.avatarUrl, match.displayName, 36, this);
        // Without this the avatar would take the press itself, and a click on the picture would
        // not reach the row.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        loadCachedAvatar(avatar, images);
        row->addWidget(avatar, 0, Qt::AlignVCenter);
        auto *words = new QVBoxLayout;
        words->setSpacing(2);
        // Name and address are cut with "…" to the row's width.
        words->addWidget(new ElidedLabel(match.displayName, interFont(13, FontWeight::Medium), kc::textPrimary(),
                                         Qt::ElideRight, this, QStringLiteral("matchName")));
        if (match.preferredEmail && !match.preferredEmail->isEmpty())
            words->addWidget(new ElidedLabel(*match.preferredEmail, monoFont(10), kc::textSecondary(), Qt::ElideRight,
                                             this, QStringLiteral("matchEmail")));
        row->addLayout(words, 1);
        row->addStretch(1);
        // The linked mark takes precedence: a match that is linked and also has a relationship
        // status shows only ALREADY LINKED, and one with neither shows nothing at this end.
        if (match.alreadyLinked)
            row->addWidget(themedLabel(QStringLiteral("ALREADY LINKED"), withTracking(monoFont(9, FontWeight::Bold), 0.3),
                                       kc::amber(), this, QStringLiteral("alreadyLinked")),
                           0, Qt::AlignVCenter);
        else if (match.relationshipStatus)
            row->addWidget(new RelationshipBadge(*match.relationshipStatus, this), 0, Qt::AlignVCenter);
        // Lets clicks on the words reach the row. It covers the labels that exist at this moment,
        // so it has to come after the last one is added.
        for (QLabel *label : findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The vertical size policy is Fixed, so this hint is the height the row gets: the tallest
    // content plus the 16-pixel margins above and below.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton draws nothing itself, so the plate is painted here, beneath the child
    // widgets. A linked match is amber at 0.04 whether hovered or not; any other uses the text
    // colour at 0.03, rising to 0.06 under the pointer.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor base = m_alreadyLinked ? kc::amber().current() : kc::textPrimary().current();
        painter.setBrush(atOpacity(base, m_alreadyLinked ? 0.04 : (underMouse() ? 0.06 : 0.03)));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    bool m_alreadyLinked;
};

// Makes a centred icon label that belongs to the given parent, so callers need not delete it.
QLabel *linkSheetSymbol(const QString &symbol, int side, DynamicColor color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    setTintedSymbol(icon, symbol, side, color);
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

} // namespace

// The parameter dismiss hides the method of the same name and is already moved into m_dismiss when
// the body runs. The lambda given to the frame therefore has to say this->dismiss() to reach the
// method, which also checks refusesClose().
LinkContactSheet::LinkContactSheet(DirectoryState &state, LegacyContact legacyContact, TovelImageCache *images,
                                   std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_contact(std::move(legacyContact))
    , m_images(images)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("linkContactSheet"));
    setFixedSize(520, 500);
    setThemedBackground(this, kc::ground());
    // The body: the search step keeps its field; the results and the confirmation are rebuilt.
    const LinkingSheetFrame frame = linkingSheetFrame(
        this, QStringLiteral("LINK TO ORVO MEMBER"),
        new ElidedLabel(m_contact.displayName, interFont(15, FontWeight::Bold), kc::textPrimary(), Qt::ElideRight, this,
                        QStringLiteral("contactName")),
        [this] { this->dismiss(); });
    m_bodyHost = frame.body;
    QHBoxLayout *footer = frame.footer;
    // The three footer buttons are created once and outlive each redraw of the body. sync() uses
    // them without a null check, so they must exist before its first call.
    m_backButton = linkingPlainButton(QStringLiteral("BACK"), QStringLiteral("back"), this);
    connect(m_backButton, &QAbstractButton::clicked, this, &LinkContactSheet::back);
    footer->addWidget(m_backButton);
    footer->addStretch(1);
    m_cancel = linkingPlainButton(QStringLiteral("CANCEL"), QStringLiteral("cancel"), this);
    connect(m_cancel, &QAbstractButton::clicked, this, &LinkContactSheet::dismiss);
    footer->addWidget(m_cancel);
    QAbstractButton *linkButton = linkingGreenButton(QStringLiteral("LINK CONTACT"), QStringLiteral("linkContact"), this);
    connect(linkButton, &QAbstractButton::clicked, this, &LinkContactSheet::link);
    m_linkButton = linkButton;
    footer->addWidget(linkButton);

    // The store's signal may come for changes that do not concern this contact; the signature
    // check in sync() keeps those from rebuilding the body. Changes in write access matter only to
    // the link button.
    connect(&state, &WorkspaceStore::changed, this, &LinkContactSheet::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });

    // Appearing: the contact's own address is searched at once.
    m_searchEmail = m_contact.primaryEmail.value_or(QString());
    // Draws the first body, after m_searchEmail is set so that the new field already shows the
    // address. With m_body still null, the signature check cannot skip this build.
    sync();
    if (!m_searchEmail.isEmpty())
        QCoro::connect(state.findMemberMatches(m_contact.id, m_searchEmail), this, [] {});
}

LinkContactSheet::~LinkContactSheet() = default;

// Sets the address from code without starting a search. The field is missing during the
// confirmation, where only m_searchEmail changes; the field built on return takes its text from
// there.
void LinkContactSheet::setSearchEmail(const QString &email)
{
    if (m_searchEmail == email)
        return;
    m_searchEmail = email;
    if (m_field && m_field->text() != email)
        showFieldText(*m_field, email);
    sync();
}

// The order of the tests decides what is shown. A running search hides matches the store may still
// hold, and a failed one is reported even if there are matches. Without matches, an empty address
// gives the list with no rows, while a non-empty one gives the "no members found" text. Once the
// store is gone, only the address counts.
LinkContactSheet::Results LinkContactSheet::results() const
{
    // Only matches searched for this contact are this sheet's.
    if (m_state && m_state->matchLoading(m_contact.id))
        return Results::loading;
    if (m_state && m_state->matchFailed(m_contact.id))
        return Results::failed;
    if ((m_state && !m_state->matchResults(m_contact.id).isEmpty()) || m_searchEmail.isEmpty())
        return Results::list;
    return Results::empty;
}

// Looks the chosen id up in the store's current matches each time instead of keeping a copy, so
// the confirmation shows present data. If the id is no longer among them, the result is empty and
// rebuildBody() draws the search step.
std::optional<MemberMatch> LinkContactSheet::chosenMatch() const
{
    if (!m_confirmStep || !m_selectedMatchId || !m_state)
        return std::nullopt;
    for (const MemberMatch &match : m_state->matchResults(m_contact.id)) {
        if (match.memberId == *m_selectedMatchId)
            return match;
    }
    return std::nullopt;
}

// The callback is empty because the outcome is read from the store when its changed signal runs
// sync(). The store is the context here, not the sheet.
void LinkContactSheet::search()
{
    if (m_state)
        QCoro::connect(m_state->findMemberMatches(m_contact.id, m_searchEmail), m_state.data(), [] {});
}

// Moves to the confirmation only for a member in the current results that is not yet linked. An
// unknown id changes nothing, and the linked check is repeated here so that it does not rest on
// the row being disabled.
void LinkContactSheet::choose(const QUuid &memberId)
{
    if (!m_state)
        return;
    for (const MemberMatch &match : m_state->matchResults(m_contact.id)) {
        if (match.memberId != memberId)
            continue;
        if (match.alreadyLinked)
            return;
        m_selectedMatchId = memberId;
        m_confirmStep = true;
        // The redraw removes the row whose click led here. This is why rebuildBody() uses
        // deleteLater(): the button is still in the middle of emitting its signal.
        sync();
        return;
    }
}

// Drops the choice and the error together, so a failure for one member is not shown when another
// is confirmed. The address and the store's matches stay, so the search step returns with its
// list.
void LinkContactSheet::back()
{
    m_confirmStep = false;
    m_selectedMatchId.reset();
    m_errorMessage.reset();
    sync();
}

// CANCEL and the frame's callback come through here, so neither can close the sheet while
// refusesClose() holds. A successful link calls m_dismiss directly.
void LinkContactSheet::dismiss()
{
    if (!refusesClose() && m_dismiss)
        m_dismiss();
}

void LinkContactSheet::link()
{
    // Write access is tested again at the moment of sending, in addition to the button state set
    // by sync(). The m_linking test makes a second call do nothing while the first link is still
    // out.
    if (!m_state || m_linking || !m_confirmStep || !m_selectedMatchId || workspaceWritesRefused(m_state->appState()))
        return;
    m_linking = true;
    // Clears the error of an earlier attempt, so the confirmation is redrawn without it while the
    // new attempt runs.
    m_errorMessage.reset();
    sync();
    // The callback's context is the store, so it can run after the sheet has been destroyed; the
    // guarded pointer tells it so. The store gets one as well because its error text is read
    // there.
    QPointer<LinkContactSheet> self(this);
    QPointer<DirectoryState> store(m_state);
    // The link belongs to the store: closing the sheet does not stop it.
    QCoro::connect(m_state->linkLegacyContact(m_contact.id, *m_selectedMatchId), m_state.data(), [self, store](bool linked) {
        if (!self)
            return;
        // Cleared before either outcome is handled, so the sheet no longer counts as sending when
        // it is closed or redrawn.
        self->m_linking = false;
        if (linked) {
            if (self->m_dismiss)
                self->m_dismiss();
            // The owner may destroy the sheet inside m_dismiss, so nothing of it is touched after
            // that call.
            return;
        }
        // Prefers the store's own error and falls back to a fixed text. The step and the choice
        // are kept, so after a failure the user can press LINK CONTACT again from the same
        // confirmation.
        self->m_errorMessage = store && store->actionError() ? *store->actionError() : QStringLiteral("Linking failed");
        self->sync();
    });
}

// Joins what the body displays into one string that sync() can compare. Anything new that the body
// draws must be added here, or its changes will not appear. The typed address is left out: with no
// matches, going from "ann" to "anna" gives the same string and no redraw, but clearing the field
// changes the results value and does redraw.
QString LinkContactSheet::signature() const
{
    QJsonObject sig;
    sig.insert(QStringLiteral("results"), int(results()));
    QJsonArray matches;
    if (m_state) {
        for (const MemberMatch &match : m_state->matchResults(m_contact.id))
            matches.append(match.toJson());
    }
    sig.insert(QStringLiteral("matches"), matches);
    sig.insert(QStringLiteral("confirm"), m_confirmStep);
    sig.insert(QStringLiteral("chosen"), m_selectedMatchId ? m_selectedMatchId->toString() : QString());
    sig.insert(QStringLiteral("linking"), m_linking);
    sig.insert(QStringLiteral("error"), m_errorMessage.value_or(QString()));
    return QString::fromUtf8(QJsonDocument(sig).toJson(QJsonDocument::Compact));
}

// Safe to call repeatedly: the footer is set anew each time, and the body is left alone unless its
// signature changed. Write access is not part of the signature, so the footer has to be updated
// before the early return.
void LinkContactSheet::sync()
{
    m_backButton->setVisible(m_confirmStep);
    m_linkButton->setVisible(m_confirmStep && m_selectedMatchId.has_value());
    // The button is ready only while no link is out, and the refusal sentence tells it whether the
    // workspace accepts writes. Once the store is gone, a null app state is passed.
    setWriteControlState(*m_linkButton, !m_linking, workspaceWriteRefusalSentence(m_state ? m_state->appState() : nullptr));
    holdSheetOpenWhileSending({m_cancel}, m_linking);
    m_linkButton->setText(m_linking ? QStringLiteral("LINKING\u2026") : QStringLiteral("LINK CONTACT"));
    const QString now = signature();
    if (m_body && now == m_shownSignature)
        return;
    m_shownSignature = now;
    rebuildBody();
}

// Replaces only the results while the search step stays, and the whole body when the step changes.
// Typing or a finished search thus keeps the field with its cursor and focus, while going to or
// from the confirmation builds a new step.
void LinkContactSheet::rebuildBody()
{
    const std::optional<MemberMatch> chosen = chosenMatch();
    // The search step keeps its field (and what is being typed) across redraws.
    if (m_body && !chosen && m_body->objectName() == QStringLiteral("searchStep")) {
        // The old area must be found before the new one is built, because both carry the same
        // object name under the same parent.
        QWidget *results = m_body->findChild<QWidget *>(QStringLiteral("resultsArea"));
        // The cast relies on buildSearchStep() giving the step a QVBoxLayout; another layout type
        // there would have to be changed here too.
        auto *host = static_cast<QVBoxLayout *>(m_body->layout());
        QWidget *fresh = buildResults(m_body);
        // replaceWidget() puts the new area in the old one's place and returns the old layout
        // item, which the caller owns. Deleting it frees the item, not the widget.
        delete host->replaceWidget(results, fresh);
        // A child created under a parent that is already visible starts hidden.
        fresh->show();
        // Out of the step at once, so the next redraw finds only the new one.
        results->hide();
        results->setParent(nullptr);
        results->deleteLater();
        return;
    }
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // Both pointers refer to widgets inside the body just removed. buildSearchStep() sets them
    // again; during the confirmation they stay null, which setSearchEmail() relies on.
    m_field = nullptr;
    m_searchButton = nullptr;
    m_body = chosen ? buildConfirmStep(*chosen) : buildSearchStep();
    m_bodyHost->addWidget(m_body);
    m_body->show();
}

// Builds the whole step, with the field filled from m_searchEmail. The object names "searchStep"
// here and "resultsArea" in buildResults() are what rebuildBody() looks for, so they must change
// together.
QWidget *LinkContactSheet::buildSearchStep()
{
    auto *step = new QWidget(this);
    step->setObjectName(QStringLiteral("searchStep"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(8);
    intro->addWidget(themedLabel(QStringLiteral("Search by email to find a matching Orvo member"), interFont(12),
                                 kc::textSecondary(), step));
    auto *bar = new LinkingPlate(kc::textPrimary(), 0.03, 0, 6, step);
    bar->setObjectName(QStringLiteral("searchBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 16, 8);
    barRow->setSpacing(8);
    barRow->addWidget(linkSheetSymbol(QStringLiteral("magnifyingglass"), 12, kc::textMuted(), bar));
    auto *field = new QLineEdit(bar);
    field->setObjectName(QStringLiteral("searchEmail"));
    field->setPlaceholderText(QStringLiteral("Email address"));
    field->setFont(interFont(12));
    field->setFrame(false);
    setThemedInk(field, kc::textPrimary());
    showFieldText(*field, m_searchEmail);
    barRow->addWidget(field, 1);
    auto *searchButton = new OrvoPrimaryButton(QStringLiteral("SEARCH"), bar);
    searchButton->setObjectName(QStringLiteral("search"));
    barRow->addWidget(searchButton);
    intro->addWidget(bar);
    column->addLayout(intro);
    m_field = field;
    m_searchButton = searchButton;
    // textEdited fires only for the user's own edits, so text put into the field by code does not
    // come back through this handler. Typing stores the address; the search itself waits for
    // Return or SEARCH.
    connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_searchEmail = text;
        sync();
    });
    connect(field, &QLineEdit::returnPressed, this, &LinkContactSheet::search);
    connect(searchButton, &QAbstractButton::clicked, this, &LinkContactSheet::search);
    column->addWidget(buildResults(step), 1);
    return step;
}

// Builds one area for the present state, used both for a new search step and for replacing the
// results alone. The caller places it in a layout.
QWidget *LinkContactSheet::buildResults(QWidget *parent)
{
    auto *results = new QWidget(parent);
    results->setObjectName(QStringLiteral("resultsArea"));
    auto *area = new QVBoxLayout(results);
    area->setContentsMargins(0, 0, 0, 0);
    // The local widget named results hides the method, hence the explicit this.
    switch (this->results()) {
    case Results::loading: {
        QProgressBar *progress = busyBar(results);
        progress->setObjectName(QStringLiteral("searching"));
        progress->setFixedWidth(32);
        area->addStretch(1);
        area->addWidget(progress, 0, Qt::AlignCenter);
        area->addStretch(1);
        break;
    }
    case Results::list: {
        auto *scroll = new QScrollArea(results);
        scroll->setObjectName(QStringLiteral("matchList"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setThemedBackground(scroll->viewport(), kc::ground());
        // Created without a parent because setWidget() below hands it to the scroll area. Its
        // layout is set before that call, as QScrollArea requires for the content to be shown.
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        if (m_state) {
            for (const MemberMatch &match : m_state->matchResults(m_contact.id)) {
                auto *row = new LinkMatchRow(match, m_images, list);
                // The click comes long after this loop has ended, so the handler keeps its own
                // copy of the id rather than a reference to the match.
                const QUuid id = match.memberId;
                connect(row, &QAbstractButton::clicked, this, [this, id] { choose(id); });
                rows->addWidget(row);
            }
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        area->addWidget(scroll);
        break;
    }
    case Results::failed: {
        area->setContentsMargins(0, 32, 0, 0);
        area->setSpacing(8);
        area->addWidget(linkSheetSymbol(QStringLiteral("exclamationmark.triangle"), 24, kc::textMuted(), results));
        QLabel *label = themedLabel(QString::fromLatin1(DirectoryState::kMemberSearchFailedText),
                                    withTracking(monoFont(11), 0.2), kc::textSecondary(), results,
                                    QStringLiteral("searchFailed"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        area->addWidget(label);
        area->addStretch(1);
        break;
    }
    case Results::empty: {
        area->setContentsMargins(0, 32, 0, 0);
        area->setSpacing(8);
        area->addWidget(linkSheetSymbol(QStringLiteral("person.slash"), 24, kc::textMuted(), results));
        // Both tuples must have exactly the same element types, or the braced list cannot be
        // deduced.
        for (const auto &[text, font, color] :
             {std::tuple{QStringLiteral("No Orvo members found for this email"), withTracking(monoFont(11), 0.2),
                         kc::textSecondary()},
              std::tuple{QStringLiteral("The contact can be linked manually later, or they can be invited to join Orvo."),
                         interFont(11), kc::textMuted()}}) {
            QLabel *label = themedLabel(text, font, color, results, QStringLiteral("emptyText"));
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            area->addWidget(label);
        }
        area->addStretch(1);
        break;
    }
    }
    return results;
}

// Shows what will be joined and what linking does. The step has no buttons of its own: BACK and
// LINK CONTACT are in the footer, and a change of the link's progress or error builds this step
// anew.
QWidget *LinkContactSheet::buildConfirmStep(const MemberMatch &match)
{
    auto *step = new QWidget(this);
    step->setObjectName(QStringLiteral("confirmStep"));
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(32);
    column->addStretch(1);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(32);
    pair->addStretch(1);
    // Centres the text within labels and returns any other widget unchanged, so the call can be
    // wrapped around an addWidget() argument.
    auto centred = [](QWidget *widget) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setAlignment(Qt::AlignCenter);
        return widget;
    };
    auto *legacySide = new QVBoxLayout;
    legacySide->setSpacing(8);
    legacySide->addWidget(linkSheetSymbol(QStringLiteral("doc.text"), 28, kc::textSecondary(), step), 0, Qt::AlignHCenter);
    legacySide->addWidget(centred(new ElidedLabel(m_contact.displayName, interFont(13, FontWeight::Medium),
                                                  kc::textPrimary(), Qt::ElideRight, step, QStringLiteral("legacyName"))));
    legacySide->addWidget(centred(themedLabel(QStringLiteral("LEGACY"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                              kc::textSecondary(), step)));
    pair->addLayout(legacySide);
    auto *mark = new QVBoxLayout;
    mark->setSpacing(4);
    mark->addStretch(1);
    mark->addWidget(linkSheetSymbol(QStringLiteral("arrow.right"), 20, kc::green(), step));
    mark->addWidget(linkSheetSymbol(QStringLiteral("link"), 14, kc::green(), step));
    mark->addStretch(1);
    pair->addLayout(mark);
    auto *memberSide = new QVBoxLayout;
    memberSide->setSpacing(8);
    auto *avatar = new AvatarView(match.avatarUrl, match.displayName, 44, step);
    loadCachedAvatar(avatar, m_images);
    memberSide->addWidget(avatar, 0, Qt::AlignHCenter);
    memberSide->addWidget(centred(new ElidedLabel(match.displayName, interFont(13, FontWeight::Medium), kc::textPrimary(),
                                                  Qt::ElideRight, step, QStringLiteral("memberName"))));
    memberSide->addWidget(centred(themedLabel(QStringLiteral("ORVO MEMBER"),
                                              withTracking(monoFont(9, FontWeight::Bold), 0.5), kc::textPrimary(), step)));
    pair->addLayout(memberSide);
    pair->addStretch(1);
    column->addLayout(pair);

    auto *box = new LinkingPlate(kc::green(), 0.04, 0, 6, step);
    box->setObjectName(QStringLiteral("explanation"));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(16, 16, 16, 16);
    boxColumn->setSpacing(8);
    boxColumn->addWidget(centred(themedLabel(QStringLiteral("After linking:"), interFont(12, FontWeight::Medium),
                                             kc::textPrimary(), box)));
    auto *bullets = new QVBoxLayout;
    bullets->setSpacing(4);
    for (const char *line : {"Orvo member name and avatar become primary", "Legacy data is preserved as tenant annotations",
                             "Both records appear as a single contact", "Unlinking reverts to separate entries"}) {
        auto *bullet = new QHBoxLayout;
        bullet->setSpacing(6);
        bullet->addWidget(themedLabel(QStringLiteral("\u2022"), interFont(12), kc::textSecondary(), box), 0, Qt::AlignTop);
        QLabel *text = themedLabel(QString::fromUtf8(line), interFont(12), kc::textSecondary(), box);
        text->setWordWrap(true);
        bullet->addWidget(text, 1);
        bullets->addLayout(bullet);
    }
    boxColumn->addLayout(bullets);
    column->addWidget(box);
    // Appears only after a failed attempt. The message is part of signature(), so setting or
    // clearing it is enough to add or remove this line at the next sync().
    if (m_errorMessage) {
        QLabel *error = themedLabel(*m_errorMessage, monoFont(10), palette::entry(palette::Name::danger), step,
                                    QStringLiteral("linkError"));
        error->setWordWrap(true);
        column->addWidget(error);
    }
    column->addStretch(1);
    return step;
}

} // namespace orvo
