/*
 * Runs the sheet that adds a contact to a group. Typing restarts a timer whose timeout calls
 * load(); the answer fills m_members and m_legacy, and sync() builds rows from those two, the
 * group's present members and the chosen filter. A click on a row sends one add through the store,
 * which ends in the finished signal or in a failure line with the sheet still open. m_loading and
 * m_adding steer what sync() shows and enables, so it has to run after they change for the open
 * sheet to follow.
 */
#include "directory/views/groups/GroupMemberSheets.h"

#include "design/surfaces/FocusRing.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/state/DirectoryGroupSheetReads.h"
#include "directory/views/groups/GroupDetailView.h"
#include "platform/json/UuidText.h"
#include "platform/text/Collation.h"

#include <QApplication>
#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The candidate a row stands for, so that the focus finds it again in the
// list built anew.
constexpr char kCandidateKey[] = "orvoCandidateId";

// A candidate of the add-members sheet: portrait, name, kind badge, subtitle.
class GroupCandidateRow final : public QAbstractButton
{
public:
    GroupCandidateRow(const GroupCandidate &candidate, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("candidateRow"));
        setAccessibleName(candidate.displayName);
        // Namesakes are told apart by what the row shows beside the name.
        QStringList said{candidate.isLegacy ? QStringLiteral("Legacy contact") : QStringLiteral("Member")};
        // A value alone is not enough here: fromLegacy() leaves an empty subtitle, not a missing
        // one, for a contact with neither organization nor city.
        if (candidate.subtitle && !candidate.subtitle->isEmpty())
            said.append(*candidate.subtitle);
        setAccessibleDescription(said.join(QStringLiteral(", ")));
        setProperty(kCandidateKey, candidate.id);
        attachFocusRing(this, {4, -2});
        // Labels inside take the window's text role, which the theme sets.
        setBackgroundRole(QPalette::Window);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        row->setSpacing(8);
        auto *avatar = new AvatarView(candidate.avatarUrl, candidate.displayName, 28, this);
        row->addWidget(avatar);
        // Name and subtitle give way (cut with "…") to the row's width.
        row->addWidget(new ElidedLabel(candidate.displayName, interFont(13), kc::textPrimary(), Qt::ElideRight, this,
                                       QStringLiteral("candidateName")));
        // The badge is built from a member row, which a candidate does not have yet, so a
        // temporary one carries nothing but the kind.
        GroupMemberRow kind;
        if (candidate.isLegacy)
            kind.memberType = QStringLiteral("legacy");
        row->addWidget(new GroupMemberKindBadge(kind, this));
        row->addStretch(1);
        if (candidate.subtitle && !candidate.subtitle->isEmpty())
            row->addWidget(new ElidedLabel(*candidate.subtitle, withTracking(monoFont(10), 0.2), kc::textSecondary(),
                                           Qt::ElideRight, this, QStringLiteral("candidateSubtitle")));
        // Mouse events pass through the children, so a press on the portrait, name or badge is a
        // click on the row. The loop has to follow the last child added, or that child would be
        // left out.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        repaintOnThemeChange(this);
    }
    QSize sizeHint() const override { return {380, 40}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (underMouse())
            QPainter(this).fillRect(rect(), kc::textPrimaryWash().current());
    }
};

// One of the sheet's filter choices, drawn raised while it is checked. The chips do not exclude
// each other by themselves; setFilter() sets the checked state of the whole row of them.
class GroupFilterChip final : public QAbstractButton
{
public:
    GroupFilterChip(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        setObjectName(QStringLiteral("filter") + title);
        repaintOnThemeChange(this);
        attachFocusRing(this, {4, 2});
    }
    QSize sizeHint() const override
    {
        // Measured with the same font that paintEvent() sets, and the two have to change together
        // or the text no longer fits. As the text is centred, the 16 and 8 leave 8 pixels at each
        // side and 4 above and below.
        const QFontMetrics metrics(withTracking(monoFont(9, FontWeight::Bold), 0.3));
        return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 4, 4);
            p.fillPath(path, kc::surfaceRaised().current());
        }
        p.setFont(withTracking(monoFont(9, FontWeight::Bold), 0.3));
        p.setPen((isChecked() ? kc::textPrimary() : kc::textSecondary()).current());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// --- candidates ---

GroupCandidate GroupCandidate::fromMember(const DirectoryMember &member)
{
    GroupCandidate out;
    // The prefix keeps the two kinds apart in one list: member "7" becomes "orvo_7", which no
    // "legacy_" id can equal. sync() relies on this when it compares lists and looks for the
    // focused row.
    out.id = QStringLiteral("orvo_") + member.memberId;
    out.displayName = member.displayName;
    // The presence city wins as soon as it has a value; the primary city steps in only when there
    // is none.
    out.subtitle = member.presenceCity ? member.presenceCity : member.primaryCity;
    out.avatarUrl = member.avatarUrl;
    out.memberId = member.memberId;
    return out;
}

GroupCandidate GroupCandidate::fromLegacy(const LegacyContact &contact)
{
    GroupCandidate out;
    const QString id = uuidText(contact.id);
    out.id = QStringLiteral("legacy_") + id;
    out.displayName = contact.displayName;
    QStringList parts;
    // Missing and empty parts are skipped, so no separator is left dangling: "Acme" and "Rome"
    // give "Acme · Rome", the city alone gives "Rome", and neither gives an empty string.
    for (const OptionalText &part : {contact.organization, contact.city}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    out.subtitle = parts.join(QStringLiteral(" \u00b7 "));
    out.avatarUrl = contact.avatarUrl;
    out.isLegacy = true;
    out.legacyContactId = id;
    return out;
}

// Collects the ids already in the group, appends the people of each wanted kind who are not among
// them, then sorts both kinds together by name.
QList<GroupCandidate> groupCandidates(const QList<DirectoryMember> &members, const QList<LegacyContact> &legacy,
                                      const QList<GroupMemberRow> &inGroup, GroupCandidateFilter filter)
{
    QSet<QString> memberIds;
    QSet<QUuid> legacyIds;
    for (const GroupMemberRow &row : inGroup) {
        if (row.memberId)
            memberIds.insert(*row.memberId);
        if (row.legacyContactId)
            legacyIds.insert(QUuid::fromString(*row.legacyContactId));
    }
    QList<GroupCandidate> out;
    // Each kind is left out only when the filter names the other one, so "all" passes both tests.
    if (filter != GroupCandidateFilter::legacy) {
        for (const DirectoryMember &member : members) {
            if (!memberIds.contains(member.memberId))
                out.append(GroupCandidate::fromMember(member));
        }
    }
    if (filter != GroupCandidateFilter::orvo) {
        for (const LegacyContact &contact : legacy) {
            if (!legacyIds.contains(contact.id))
                out.append(GroupCandidate::fromLegacy(contact));
        }
    }
    const QCollator collator = consoleCollator(DigitRuns::AsText);
    // Stable, so namesakes keep the order they were appended in, members before legacy contacts.
    // The same input thus gives the same order again, which the comparison of ids in sync() needs
    // to leave the rows alone.
    std::stable_sort(out.begin(), out.end(), [&collator](const GroupCandidate &a, const GroupCandidate &b) {
        return collator.compare(a.displayName, b.displayName) < 0;
    });
    return out;
}

// --- AddGroupMemberSheet ---

AddGroupMemberSheet::AddGroupMemberSheet(DirectoryState &state, QString groupId, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_groupId(std::move(groupId))
{
    setObjectName(QStringLiteral("addGroupMemberSheet"));
    setFixedWidth(440);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    const SheetHeader header = sheetHeader(QStringLiteral("ADD TO GROUP"), QStringLiteral("ADD TO GROUP"), this);
    column->addWidget(header.widget);
    connect(header.close, &QToolButton::clicked, this, &AddGroupMemberSheet::finished);

    auto *searchRow = new QWidget(this);
    setThemedBackground(searchRow, kc::surfaceRaised());
    auto *search = new QHBoxLayout(searchRow);
    search->setContentsMargins(8, 8, 8, 8);
    search->setSpacing(8);
    auto *glass = new QLabel(searchRow);
    glass->setPixmap(tintedSymbolIcon(QStringLiteral("magnifyingglass"), kc::halfTone()).pixmap(12, 12));
    search->addWidget(glass);
    m_search = new QLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("candidateSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search contacts..."));
    m_search->setFrame(false);
    m_search->setFont(interFont(13));
    search->addWidget(m_search, 1);
    column->addWidget(searchRow);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(4);
    // The order has to match the values of GroupCandidateFilter, because setFilter() compares a
    // chip's position with the filter's number.
    const QList<std::pair<QString, GroupCandidateFilter>> chips{{QStringLiteral("ALL"), GroupCandidateFilter::all},
                                                                {QStringLiteral("ORVO"), GroupCandidateFilter::orvo},
                                                                {QStringLiteral("LEGACY"), GroupCandidateFilter::legacy}};
    for (const auto &[title, filter] : chips) {
        auto *chip = new GroupFilterChip(title, this);
        chip->setChecked(filter == m_filter);
        const GroupCandidateFilter value = filter;
        // Connected to clicked, which setChecked() does not emit, so setFilter() can set the chips
        // without calling itself again.
        connect(chip, &QAbstractButton::clicked, this, [this, value] { setFilter(value); });
        filters->addWidget(chip);
        m_chips.append(chip);
    }
    filters->addStretch(1);
    column->addLayout(filters);

    m_content = new QStackedWidget(this);
    QProgressBar *spinner = busyBar(m_content);
    m_progress = spinner;
    m_content->addWidget(m_progress);
    m_emptyLine = themedLabel(QString(), withTracking(monoFont(11), 0.2), kc::textSecondary(), m_content,
                              QStringLiteral("emptyLine"));
    m_emptyLine->setAlignment(Qt::AlignCenter);
    m_content->addWidget(m_emptyLine);
    m_list = sheetRowList(m_content);
    m_list.scroll->setMaximumHeight(300);
    m_content->addWidget(m_list.scroll);
    // Keeps the sheet from shrinking while the progress or the empty line shows; the list itself
    // stops growing at 300 and scrolls.
    m_content->setMinimumHeight(200);
    column->addWidget(m_content, 1);

    // A failed add says so here; the sheet stays open for another try.
    m_failure = themedLabel(QString(), withTracking(monoFont(11), 0.2),
                            dynamicColor(QColor(0xFF, 0x33, 0x33), QColor(0xFF, 0x33, 0x33)), this,
                            QStringLiteral("failureLine"));
    m_failure->setWordWrap(true);
    m_failure->hide();
    column->addWidget(m_failure);

    const SheetButtonRow footer = sheetButtonRow(this, SheetButtonsPlacement::trailing);
    connect(footer.cancel, &QAbstractButton::clicked, this, &AddGroupMemberSheet::finished);
    column->addLayout(footer.row);

    // Each change of the text restarts the 300 ms, so "ann" typed with 100 ms between the keys
    // starts one load, 300 ms after the last key.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(300);
    connect(&m_searchTimer, &QTimer::timeout, this, &AddGroupMemberSheet::load);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_searchTimer.start(); });
    connect(&state, &DirectoryState::changed, this, &AddGroupMemberSheet::sync);
    // The first load, with no query. It calls sync() at once, which uses the stack, the list and
    // the chosen filter, so it has to come after they are built.
    load();
}

// Works on the people already loaded and sends no new search. Checking by position also restores
// the active chip, which a click on it has just toggled off.
void AddGroupMemberSheet::setFilter(GroupCandidateFilter filter)
{
    m_filter = filter;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(i == int(filter));
    sync();
}

void AddGroupMemberSheet::load()
{
    if (!m_state)
        return;
    // Only the latest search's answer is shown.
    const qint64 request = ++m_request;
    m_loading = true;
    sync();
    const QString text = m_search->text();
    const std::optional<QString> query = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    QPointer<AddGroupMemberSheet> self(this);
    // The lambda captures nothing on purpose: a coroutine keeps its parameters in its own frame,
    // while captures would live in the lambda object, which is gone once load() returns and the
    // coroutine may still be waiting.
    auto run = [](QPointer<AddGroupMemberSheet> sheet, QPointer<DirectoryState> store, std::optional<QString> search,
                  qint64 mine) -> QCoro::Task<void> {
        if (!store)
            co_return;
        GroupSheetCandidates found = co_await loadGroupSheetCandidates(*store, search);
        // The sheet may have closed during the wait, or a newer search may have started. If "an"
        // was request 4 and "ann" is request 5, the answer to 4 finds m_request at 5 and is
        // dropped; m_loading stays set, so the progress shows until 5 answers.
        if (!sheet || sheet->m_request != mine)
            co_return;
        sheet->m_members = std::move(found.members);
        sheet->m_legacy = std::move(found.legacy);
        sheet->m_loading = false;
        sheet->sync();
    };
    QCoro::connect(run(self, m_state, query, request), this, [] {});
}

QList<GroupCandidate> AddGroupMemberSheet::visibleCandidates() const
{
    if (!m_state)
        return {};
    // The group's members are read from the store at each call, so after a change there a person
    // who has joined the group drops out of the list without a new search.
    return groupCandidates(m_members, m_legacy, m_state->selectedMembers(m_groupId), m_filter);
}

QList<QAbstractButton *> AddGroupMemberSheet::candidateRows() const
{
    return sheetRowButtons(m_list);
}

// Notes the focused row first, then leaves early if the same people are already listed, and
// otherwise clears the list and shows the progress, the empty line or new rows. The focus has to
// be read before the clearing, which takes the focused row away.
void AddGroupMemberSheet::sync()
{
    // The row the focus is on keeps it when the list is built again; a row
    // the keyboard focused keeps its ring too.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_list.host->isAncestorOf(focused)) {
        // Held in members because a search passes through here twice: the first call clears the
        // rows for the progress page, and a later one may find the person in the answer. When no
        // widget has the focus, neither branch runs and the note is kept.
        m_focusedCandidate = focused->property(kCandidateKey).toString();
        m_focusedByKeyboard = showsFocusRing(focused);
    } else if (focused) {
        // The operator went on elsewhere meanwhile.
        m_focusedCandidate.clear();
    }
    // The same people listed again: the rows stay as they are, only their
    // state follows.
    if (!m_loading && m_content->currentIndex() == 2) {
        QStringList ids;
        for (const GroupCandidate &candidate : visibleCandidates())
            ids.append(candidate.id);
        // Ids and their order both have to match. add() calls sync() with an unchanged list, so it
        // ends here: the rows are switched off while the add runs and on again if it fails.
        if (ids == m_shownCandidates) {
            for (QAbstractButton *row : candidateRows())
                row->setEnabled(!m_adding);
            m_focusedCandidate.clear();
            return;
        }
    }
    // Emptied together with the rows, so that it names just the rows present, also when the call
    // ends on the progress or the empty line.
    m_shownCandidates.clear();
    clearSheetRows(m_list);
    if (m_loading) {
        m_content->setCurrentWidget(m_progress);
        return;
    }
    const QList<GroupCandidate> candidates = visibleCandidates();
    if (candidates.isEmpty()) {
        // The search text decides the wording, not the filter: LEGACY chosen with an empty search
        // and no legacy contacts still reads "No contacts available".
        m_emptyLine->setText(m_search->text().isEmpty() ? QStringLiteral("No contacts available")
                                                        : QStringLiteral("No matching contacts"));
        m_content->setCurrentWidget(m_emptyLine);
        return;
    }
    for (const GroupCandidate &candidate : candidates) {
        m_shownCandidates.append(candidate.id);
        auto *row = new GroupCandidateRow(candidate, m_list.host);
        row->setEnabled(!m_adding);
        // The candidate is captured by value, since the list this loop walks is gone by the time
        // of a click.
        connect(row, &QAbstractButton::clicked, this, [this, candidate] { add(candidate); });
        addSheetRow(m_list, row);
        auto *rule = new QWidget(m_list.host);
        auto *ruleRow = new QHBoxLayout(rule);
        // 44 is the row's left margin of 8, the portrait's 28 and the spacing of 8, so the line
        // starts under the name.
        ruleRow->setContentsMargins(44, 0, 0, 0);
        ruleRow->addWidget(themedDivider(rule));
        addSheetRow(m_list, rule);
        if (!m_focusedCandidate.isEmpty() && candidate.id == m_focusedCandidate) {
            // The page has to be current first: showing the row alone does not make it visible
            // while another page covers the list.
            m_content->setCurrentIndex(2);
            // Shown now: a hidden row takes no focus.
            row->show();
            row->setFocus(m_focusedByKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
            m_focusedCandidate.clear();
        }
    }
    m_content->setCurrentIndex(2);
}

void AddGroupMemberSheet::add(const GroupCandidate &candidate)
{
    if (!m_state || m_adding)
        return;
    // The task is chosen before m_adding is set, so a candidate without a usable id returns and
    // leaves the rows enabled.
    std::optional<QCoro::Task<bool>> running;
    if (candidate.isLegacy && candidate.legacyContactId)
        running.emplace(m_state->addLegacyContactToGroup(m_groupId, *candidate.legacyContactId));
    else if (candidate.memberId)
        running.emplace(m_state->addMemberToGroup(m_groupId, *candidate.memberId));
    else
        return;
    // One add at a time, so a double click never adds twice.
    m_adding = true;
    m_failure->hide();
    sync();
    QPointer<AddGroupMemberSheet> self(this);
    QPointer<DirectoryState> state = m_state;
    // The store is the context here, not the sheet, so the answer can arrive after the sheet is
    // gone; self is therefore tested before anything else is touched.
    QCoro::connect(std::move(*running), m_state.data(), [self, state](bool ok) {
        if (!self)
            return;
        self->m_adding = false;
        if (ok) {
            // A receiver may close and destroy the sheet, so nothing of it is used after this
            // signal.
            emit self->finished();
            return;
        }
        // The store's own sentence is preferred; the general one stands in when the store is gone
        // or gives no error.
        self->m_failure->setText(state && state->actionError() ? *state->actionError()
                                                               : QStringLiteral("The contact could not be added."));
        self->m_failure->show();
        self->sync();
    });
}

void AddGroupMemberSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

} // namespace orvo
