/*
 * Two widgets for a group member that start from the row they were given and fill in more once the
 * store answers. The portrait shows its fallback at once, asks for a picture a single time and
 * applies the answer. The details card draws itself from its stored answer, starts a read, and
 * redraws when that read returns; its retry button starts another. Both hold guarded pointers to
 * themselves across the wait, because either may be destroyed before the answer arrives.
 */
#include "directory/views/groups/GroupContactViews.h"

#include "directory/PersonRoleText.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "design/sheet/PortraitViews.h"
#include "directory/views/groups/InviteDetailView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Turns a stored id into a QUuid. Missing text and text that does not parse both give nullopt,
// because fromString() returns the null UUID on failure; the all-zero UUID is therefore treated as
// absent too.
std::optional<QUuid> groupContactUuid(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

} // namespace

GroupMemberPortrait::GroupMemberPortrait(DirectoryState &state, const GroupMemberRow &member, TovelImageCache *cache,
                                         QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_member(member)
    // A row without ids keeps one random key for the life of the view.
    , m_rowKey(member.legacyContactId.value_or(member.memberId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces))))
    , m_cache(cache)
{
    setObjectName(QStringLiteral("groupMemberPortrait"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_avatar = new AvatarView(std::nullopt, member.displayName, 28, this);
    layout->addWidget(m_avatar);
    setFixedSize(28, 28);
    // Shows the fallback under m_rowKey before the store is asked, so the row has a face while the
    // answer is pending.
    apply();
    QPointer<GroupMemberPortrait> self(this);
    auto resolve = [](QPointer<GroupMemberPortrait> view, QPointer<DirectoryState> store, std::optional<QUuid> legacy,
                      std::optional<QUuid> memberId) -> QCoro::Task<void> {
        if (!store)
            co_return;
        std::optional<ResolvedContactPortrait> answer;
        try {
            answer = co_await store->resolvePortrait(legacy, memberId);
        } catch (...) {
            // A thrown error leaves m_portrait unset, so the fallback from the first apply() stays
            // and no failure is announced.
            co_return;
        }
        if (!view)
            co_return;
        view->m_portrait = answer;
        view->apply();
    };
    QCoro::connect(resolve(self, m_state, groupContactUuid(member.legacyContactId), groupContactUuid(member.memberId)),
                   this, [] {});
}

// Brings the avatar and the accessible texts in line with m_portrait. A failed portrait gives no
// URL but still supplies its key as identity; m_rowKey serves only until an answer is there. The
// image is requested last, as it needs the URL set above.
void GroupMemberPortrait::apply()
{
    const bool usable = m_portrait && !m_portrait->failed;
    m_avatar->setUrl(usable ? m_portrait->url : std::nullopt);
    m_avatar->setIdentity(m_portrait ? m_portrait->key : m_rowKey);
    setAccessibleName(portraitIdentifier());
    setAccessibleDescription(portraitValue());
    if (usable && m_avatar->url())
        loadCachedAvatar(m_avatar, m_cache);
}

// The prefix tells the three states apart. With row key "k1" and no answer the result is
// "initials:k1"; an answer with key "p1" gives "portrait:p1", or "portrait-failed:p1" if it
// failed.
QString GroupMemberPortrait::portraitIdentifier() const
{
    if (!m_portrait)
        return QStringLiteral("initials:") + m_rowKey;
    return (m_portrait->failed ? QStringLiteral("portrait-failed:") : QStringLiteral("portrait:")) + m_portrait->key;
}

// Failure is tested first, so a portrait that is both failed and stale is described as not loaded.
// A usable, current or still unresolved one has no description.
QString GroupMemberPortrait::portraitValue() const
{
    if (m_portrait && m_portrait->failed)
        return QStringLiteral("Portrait could not be loaded");
    if (m_portrait && m_portrait->stale)
        return QStringLiteral("Portrait out of date");
    return {};
}

DirectoryGroupContactDetails::DirectoryGroupContactDetails(DirectoryState &state, GroupMemberRow member,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_member(std::move(member))
{
    setObjectName(QStringLiteral("groupContactDetails"));
    setMinimumWidth(420);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    m_title = themedLabel(QString(), withTracking(interFont(15, FontWeight::Black), -0.3), kc::textPrimary(), this,
                          QStringLiteral("cardTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    column->addLayout(m_body, 1);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ DONE ]"), this);
    done->setObjectName(QStringLiteral("done"));
    connect(done, &QAbstractButton::clicked, this, &DirectoryGroupContactDetails::closeRequested);
    footer->addWidget(done);
    column->addLayout(footer);
    // Draws the waiting state first; read() then replaces it when its answer comes.
    rebuild();
    read();
}

QString DirectoryGroupContactDetails::title() const
{
    return (m_identity ? m_identity->name : m_member.displayName).toUpper();
}

// Each call takes a new number and only the answer carrying the latest one is applied. The current
// content stays up during the wait, so after a retry the failure text remains until the new answer
// arrives.
void DirectoryGroupContactDetails::read()
{
    if (!m_state)
        return;
    const qint64 request = ++m_request;
    QPointer<DirectoryGroupContactDetails> self(this);
    QCoro::connect(m_state->readGroupContact(m_member), this, [self, request](GroupContactRead answer) {
        if (!self || self->m_request != request)
            return;
        // The person is copied out before answer is moved into m_phase on the next line. An answer
        // of another kind clears the person, and title() then falls back to the name from the
        // member row.
        self->m_identity = answer.kind == GroupContactRead::Case::person ? answer.person : std::nullopt;
        self->m_phase = std::move(answer);
        self->rebuild();
    });
}

// Replaces the whole content block instead of editing it, so nothing from an earlier state can
// linger in the new one.
void DirectoryGroupContactDetails::rebuild()
{
    m_title->setText(title());
    if (m_content) {
        m_body->removeWidget(m_content);
        // Deletion waits for the event loop because the old block may hold the retry button whose
        // click is still being handled.
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    if (m_identity && m_identity->state == QStringLiteral("available")) {
        const EditorialIdentity &person = *m_identity;
        // Adds a row only for a value that is present and not empty, so a person without a phone
        // number gets no blank "Phone" line.
        const auto fact = [&](const QString &label, const std::optional<QString> &value, bool email = false) {
            if (value && !value->isEmpty())
                content->addWidget(detailRow(label, *value, email, m_content));
        };
        fact(QStringLiteral("Role"), personRoleText(person.role));
        fact(QStringLiteral("City"), person.city);
        fact(QStringLiteral("Email"), person.email, true);
        fact(QStringLiteral("Phone"), person.phone);
        fact(QStringLiteral("Instagram"), person.instagram);
        content->addWidget(themedLabel(person.sourceLabel(), interFont(11), kc::textMuted(), m_content,
                                       QStringLiteral("sourceLabel")));
    } else if (m_phase && m_phase->kind == GroupContactRead::Case::failed) {
        content->addWidget(themedLabel(QStringLiteral("Contact details could not be refreshed."), interFont(13),
                                       kc::textMuted(), m_content, QStringLiteral("phaseText")));
        auto *again = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_content);
        again->setObjectName(QStringLiteral("tryAgain"));
        connect(again, &QAbstractButton::clicked, this, &DirectoryGroupContactDetails::read);
        content->addWidget(again, 0, Qt::AlignLeft);
    } else if (m_phase && m_phase->kind == GroupContactRead::Case::unavailable) {
        QLabel *text = themedLabel(QStringLiteral("Contact details are unavailable. Refresh to check current access."),
                                   interFont(13), kc::textMuted(), m_content, QStringLiteral("phaseText"));
        text->setWordWrap(true);
        content->addWidget(text);
    } else {
        // Before the first answer m_phase is empty, neither test above matches, and the card lands
        // here.
        QProgressBar *spinner = busyBar(m_content);
        spinner->setMaximumWidth(120);
        content->addWidget(spinner);
        content->addWidget(themedLabel(QStringLiteral("Opening contact details\u2026"), interFont(12),
                                       kc::textSecondary(), m_content, QStringLiteral("phaseText")));
    }
    content->addStretch(1);
    m_body->addWidget(m_content);
}

void DirectoryGroupContactDetails::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

} // namespace orvo
