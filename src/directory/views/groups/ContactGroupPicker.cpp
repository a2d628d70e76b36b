// The "Add to group" panel of a person record and the rules of its offer
// to name a new group.
#include "directory/views/groups/GroupMemberSheets.h"
#include "platform/text/TextLength.h"

#include "design/surfaces/FocusRing.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/state/DirectoryGroupSheetReads.h"
#include "directory/views/groups/GroupDetailView.h"
#include "platform/json/UuidText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

// Counts graphemes, so a letter followed by a combining accent counts once although
// QString::size() reports two units. The limits in groupCreateOffer are measured this way.
qsizetype visibleCharacterCount(const QString &text)
{
    return graphemeCount(text);
}

// Works on the trimmed query; the first flag is shown, the second allowed. Nothing is offered for
// a blank query or one that equals an existing name apart from case: with a group "Friends",
// "friends " gives no offer, while "Friend" gives one even though the row "Friends" still passes
// the filter in sync().
GroupCreateOffer groupCreateOffer(const QList<GroupRow> &groups, const QString &query)
{
    const QString name = query.trimmed();
    if (name.isEmpty())
        return {};
    for (const GroupRow &group : groups) {
        if (group.name.compare(name, Qt::CaseInsensitive) == 0)
            return {};
    }
    // Both limits are inclusive. "A" has length 1 and gives {true, false}, so the button appears
    // but is disabled; "AB" gives {true, true}, and so does a name of exactly 80.
    const qsizetype length = visibleCharacterCount(name);
    return {true, length >= 2 && length <= 80};
}

namespace {

// One group in the list, painted by hand. Its member state is fixed at construction; sync() builds
// new rows instead of updating old ones, and decides whether a row can be clicked.
class PickerGroupRow final : public QAbstractButton
{
public:
    PickerGroupRow(const QString &name, bool member, QWidget *parent)
        : QAbstractButton(parent)
        , m_member(member)
    {
        setObjectName(QStringLiteral("groupChoice"));
        setText(name);
        setAccessibleName(name);
        setAccessibleDescription(member ? QStringLiteral("Already a member") : QStringLiteral("Add contact"));
        repaintOnThemeChange(this);
        attachFocusRing(this, {4, -2});
    }
    bool isMember() const { return m_member; }
    QSize sizeHint() const override { return {340, QFontMetrics(interFont(13)).height() + 18}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (underMouse() && isEnabled())
            p.fillRect(rect(), kc::textPrimaryWash().current());
        p.setFont(interFont(13));
        p.setPen((isEnabled() ? kc::textPrimary() : kc::textSecondary()).current());
        // The right 24 pixels stay free for the icon. At width 340 the text ends at 316 and the 12
        // pixel icon spans 326 to 338; eliding with the same 24 keeps a long name from running
        // under it.
        p.drawText(rect().adjusted(0, 0, -24, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(interFont(13)).elidedText(text(), Qt::ElideRight, width() - 24));
        const QIcon icon = tintedSymbolIcon(m_member ? QStringLiteral("checkmark") : QStringLiteral("plus"),
                                            kc::textSecondary());
        icon.paint(&p, QRect(width() - 14, (height() - 12) / 2, 12, 12));
        p.fillRect(0, height() - 1, width(), 1, kc::strokeStrong().current());
    }

private:
    bool m_member;
};

} // namespace

DirectoryContactGroupPicker::DirectoryContactGroupPicker(DirectoryState &state, EditorialIdentity person, bool readOnly,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_person(std::move(person))
    , m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("contactGroupPicker"));
    setFixedSize(400, 380);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(QStringLiteral("Add to group"), interFont(22, FontWeight::Bold), kc::textPrimary(),
                                  this, QStringLiteral("sheetTitle")));
    header->addStretch(1);
    QToolButton *close = sheetCloseButton(this);
    connect(close, &QToolButton::clicked, this, &DirectoryContactGroupPicker::closeRequested);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(new ElidedLabel(m_person.name.toUpper(), monoFont(12, FontWeight::Bold), kc::textPrimary(),
                                      Qt::ElideRight, this, QStringLiteral("personName")));
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("groupQuery"));
    m_query->setPlaceholderText(QStringLiteral("Find or name a group"));
    m_query->setClearButtonEnabled(true);
    connect(m_query, &QLineEdit::textChanged, this, &DirectoryContactGroupPicker::sync);
    column->addWidget(m_query);
    m_problem = themedLabel(QString(), interFont(12), kc::amber(), this, QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    column->addWidget(m_problem);
    m_refresh = new OrvoCompactButton(QStringLiteral("[ REFRESH ]"), OrvoCompactButton::Kind::secondary, this);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, &DirectoryContactGroupPicker::loadChoices);
    column->addWidget(m_refresh, 0, Qt::AlignLeft);

    m_main = new QStackedWidget(this);
    auto *listPage = new QWidget(m_main);
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    m_list = sheetRowList(listPage);
    listColumn->addWidget(m_list.scroll, 1);
    m_create = new OrvoPrimaryButton(QStringLiteral("[ CREATE GROUP AND ADD ]"), listPage);
    m_create->setObjectName(QStringLiteral("createAndAdd"));
    connect(m_create, &QAbstractButton::clicked, this, [this] { attach(std::nullopt); });
    listColumn->addWidget(m_create, 0, Qt::AlignLeft);
    // sync() selects this page by index 0, so it has to be the first one added.
    m_main->addWidget(listPage);
    m_loadingLine = themedLabel(QStringLiteral("Loading groups\u2026"), interFont(12), kc::textSecondary(), m_main,
                                QStringLiteral("loadingGroups"));
    m_main->addWidget(m_loadingLine);
    m_nothing = new QWidget(m_main);
    m_main->addWidget(m_nothing);
    column->addWidget(m_main, 1);

    // The first pass has no choices yet and puts up the loading line. loadChoices() comes last
    // because a QCoro task runs at once up to its first suspension and may reach sync(), which
    // touches the widgets built above.
    sync();
    loadChoices();
}

QList<QAbstractButton *> DirectoryContactGroupPicker::groupRows() const
{
    return sheetRowButtons(m_list);
}

// Stores the outcome of a read without touching the widgets; callers run sync() afterwards. A
// failure drops the list but leaves m_memberships at its last value, and a success clears an
// earlier problem text.
void DirectoryContactGroupPicker::takeChoices(const std::optional<GroupPickerData> &data)
{
    if (data) {
        m_choices = data->groups;
        m_memberships = data->memberOf;
        m_problem_text.reset();
    } else {
        m_choices.reset();
        m_problem_text = QStringLiteral("Groups could not be loaded.");
    }
}

void DirectoryContactGroupPicker::loadChoices()
{
    if (!m_state)
        return;
    // The latest read wins; an earlier answer arriving late is dropped.
    const qint64 request = ++m_loadRequest;
    QPointer<DirectoryContactGroupPicker> self(this);
    // The coroutine gets what it needs as parameters, which are copied into its frame. Captures
    // would sit in the run object, which is gone once loadChoices() returns while the read may
    // still be pending.
    auto run = [](QPointer<DirectoryContactGroupPicker> picker, QPointer<DirectoryState> state,
                  EditorialIdentity person, qint64 mine) -> QCoro::Task<void> {
        if (!state)
            co_return;
        std::optional<GroupPickerData> data;
        try {
            data = co_await state->loadGroupPicker(person);
        } catch (...) {
        }
        // The panel may have been destroyed during the wait, so the pointer is tested before the
        // request number is read through it.
        if (!picker || picker->m_loadRequest != mine)
            co_return;
        picker->takeChoices(data);
        picker->sync();
    };
    QCoro::connect(run(self, m_state, m_person, request), this, [] {});
}

// Rebuilds what is visible from m_choices, m_memberships, m_problem_text, m_busy and the query. It
// runs on each change of the query as well as after a read and around a write, so lasting state
// belongs in those members, not in the rows.
void DirectoryContactGroupPicker::sync()
{
    m_problem->setText(m_problem_text.value_or(QString()));
    m_problem->setVisible(m_problem_text.has_value());
    m_refresh->setVisible(m_problem_text.has_value());
    // Disabling the whole panel during a write also blocks the query, the refresh button and the
    // close button.
    setEnabled(!m_busy);
    clearSheetRows(m_list);
    if (!m_choices) {
        // Without a list, a recorded problem selects the blank page; no problem means the first
        // answer is still awaited.
        m_main->setCurrentWidget(m_problem_text ? m_nothing : m_loadingLine);
        return;
    }
    m_main->setCurrentIndex(0);
    const QString needle = m_query->text().trimmed();
    for (const GroupRow &group : *m_choices) {
        if (!needle.isEmpty() && !group.name.contains(needle, Qt::CaseInsensitive))
            continue;
        const bool member = m_memberships.contains(group.groupId);
        auto *row = new PickerGroupRow(group.name, member, m_list.host);
        row->setEnabled(!member && !m_readOnly);
        const QString id = group.groupId;
        connect(row, &QAbstractButton::clicked, this, [this, id] { attach(id); });
        addSheetRow(m_list, row);
    }
    const GroupCreateOffer offer = groupCreateOffer(*m_choices, m_query->text());
    m_create->setVisible(offer.shown);
    m_create->setEnabled(offer.allowed && !m_readOnly);
}

// Adds the person to groupId, or with nullopt first creates a group named after the trimmed query.
// m_busy lets one write run at a time. The write counts as done if it reports applied or if a
// fresh read lists the membership.
void DirectoryContactGroupPicker::attach(std::optional<QString> groupId)
{
    if (m_busy || m_readOnly || !m_state)
        return;
    m_busy = true;
    sync();
    QPointer<DirectoryContactGroupPicker> self(this);
    auto run = [](QPointer<DirectoryContactGroupPicker> picker, QPointer<DirectoryState> state,
                  EditorialIdentity person, std::optional<QString> chosen, QString name) -> QCoro::Task<void> {
        if (!state)
            co_return;
        bool added = false;
        std::optional<QString> refusal;
        try {
            if (!chosen) {
                // The new id goes into chosen, so the add and the later membership check treat a
                // created group like a picked one. If the creation throws, chosen stays empty.
                chosen = co_await createPickerGroup(*state, name);
            }
            if (state) {
                QCoro::Task<WriteOutcome> adding = state->addContactToGroup(person, *chosen);
                const WriteOutcome outcome = co_await std::move(adding);
                added = outcome.isApplied();
                if (outcome.kind() == WriteOutcome::Kind::refused)
                    refusal = outcome.message();
            }
        } catch (...) {
            // Checked below against a fresh read of the memberships.
        }
        if (!picker)
            co_return;
        // A missing success does not prove that nothing was stored: the answer may have been lost
        // after the write. The memberships are read again, and if they hold the group the panel
        // closes as after a normal success.
        if (!added && state) {
            // Taking a new number makes a load still under way from loadChoices() discard its
            // older answer.
            const qint64 mine = ++picker->m_loadRequest;
            std::optional<GroupPickerData> data;
            try {
                data = co_await state->loadGroupPicker(person);
            } catch (...) {
            }
            if (!picker)
                co_return;
            if (picker->m_loadRequest == mine)
                picker->takeChoices(data);
            added = chosen && picker->m_memberships.contains(*chosen);
        }
        if (added) {
            // No longer sending, so the sheet may close.
            picker->m_busy = false;
            picker->sync();
            // This is the last use of picker, since a slot connected to the signal may destroy the
            // panel.
            emit picker->closeRequested();
            co_return;
        }
        // Set after takeChoices(), which clears or replaces the problem text. A refusal brings its
        // own message; the general one covers exceptions and other outcomes.
        picker->m_problem_text =
            refusal.value_or(QStringLiteral("Could not confirm the membership. Choose the group to try again."));
        picker->m_busy = false;
        picker->sync();
    };
    QCoro::connect(run(self, m_state, m_person, groupId, m_query->text().trimmed()), this, [] {});
}

void DirectoryContactGroupPicker::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

} // namespace orvo
