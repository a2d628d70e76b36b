/*
 * Shows how a sheet was delivered, the viewed person's live page, and the team slot by slot.
 * setSheet() compares the sheet and the store's crew state with what was last shown and calls
 * rebuild() only on a difference; rebuild() then updates three parts, which again compare before
 * they touch widgets. Their order matters, since the facts sit at index 0 of the column, the live
 * page at 1 and the team at the end. Presses on a team row come back through the actions made
 * here, either to the store or to the pane's own pending removal.
 */
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"
#include "workspace/WorkspaceWrites.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor deliveryInk() { return palette::entry(palette::Name::textPrimary); }
DynamicColor deliveryMuted() { return palette::entry(palette::Name::textSecondary); }

// The link as up to three lines of the monospaced face, its middle cut when longer.
QString linkLines(const QUrl &link)
{
    // At most three lines of 52 characters, 156 in all. A longer link keeps its first 77
    // characters and its last 78, with the ellipsis as the one between: 77 + 1 + 78 = 156. This
    // text is for display; copying and opening use the whole link.
    constexpr int kPerLine = 52;
    QString text = link.toString(QUrl::FullyEncoded);
    if (text.size() > 3 * kPerLine)
        text = text.left(3 * kPerLine / 2 - 1) + QStringLiteral("\u2026") + text.right(3 * kPerLine / 2);
    QStringList lines;
    for (qsizetype at = 0; at < text.size(); at += kPerLine)
        lines.append(text.mid(at, kPerLine));
    return lines.join(QLatin1Char('\n'));
}

void copyLink(const QUrl &link)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(link.toString(QUrl::FullyEncoded));
}

// Does nothing for another scheme, such as mailto, or for a link without a host.
void openLink(const QUrl &link)
{
    // Only a web page with a host opens.
    const QString scheme = link.scheme().toLower();
    if ((scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !link.host().isEmpty())
        QDesktopServices::openUrl(link);
}

QLabel *line(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    return new CallSheetDeliveryLine(text, font, std::move(color), parent);
}

} // namespace

// Lists the slots to show: the enabled roles in their order, then slots that only the crew knows,
// in crew order. With role A/0 enabled and crew on A/0 and B/1, the result is A/0 with its person,
// then B/1 with its person. An enabled role without crew gives a slot whose crew is empty, which
// is how an open slot appears.
QList<CallSheetTeamSlot> callSheetTeamSlots(const QList<CallSheetEnabledRole> &roles,
                                            const QList<CallSheetRecipientRead> &crew)
{
    // A slot is its role key and number.
    QSet<std::pair<QString, qint64>> listed;
    for (const CallSheetEnabledRole &role : roles)
        listed.insert({role.key, role.slot});
    QList<CallSheetEnabledRole> all = roles;
    for (const CallSheetRecipientRead &row : crew) {
        if (listed.contains({row.roleKey, row.slotIndex}))
            continue;
        // Marked as listed at once, so a second crew row on the same slot does not add that slot
        // again.
        listed.insert({row.roleKey, row.slotIndex});
        CallSheetEnabledRole own;
        own.key = row.roleKey;
        own.slot = row.slotIndex;
        own.department = row.department;
        all.append(own);
    }
    // Each slot's first crew row.
    QHash<std::pair<QString, qint64>, qsizetype> firstRow;
    // Walks backwards because insert overwrites: the lowest index is written last and wins. For
    // rows 1 and 4 on one slot, 4 goes in first and is then replaced by 1.
    for (qsizetype at = crew.size() - 1; at >= 0; --at)
        firstRow.insert({crew.at(at).roleKey, crew.at(at).slotIndex}, at);
    QList<CallSheetTeamSlot> teamSlots;
    QSet<std::pair<QString, qint64>> seen;
    for (const CallSheetEnabledRole &role : all) {
        const std::pair<QString, qint64> identity{role.key, role.slot};
        // The crew's own slots are already unique here; this also drops a role that the enabled
        // list names twice.
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        CallSheetTeamSlot slot{role, std::nullopt};
        if (const auto found = firstRow.constFind(identity); found != firstRow.constEnd())
            slot.crew = crew.at(*found);
        teamSlots.append(slot);
    }
    return teamSlots;
}

// Open slots are mentioned as soon as there is one, even with nobody filled: 3 and 2 give "3
// filled · 2 open", 0 and 2 give "0 filled · 2 open", 3 and 0 give "3 filled". The last text is
// left for 0 and 0.
QString callSheetTeamSummary(qsizetype filled, qsizetype open)
{
    if (open > 0)
        return QStringLiteral("%1 filled \u00b7 %2 open").arg(filled).arg(open);
    if (filled > 0)
        return QStringLiteral("%1 filled").arg(filled);
    return QStringLiteral("Nobody on the sheet");
}

// Starts with an empty column. The plates are made by the first setSheet(), since rebuild() needs
// a sheet.
CallSheetDeliveryPane::CallSheetDeliveryPane(CallSheetState &state, TenantContext context, AppState *app,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("CallSheetDeliveryPane"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
}

bool CallSheetDeliveryPane::writable() const
{
    // The session's access now, not the flag the view was made with.
    return !workspaceWritesRefused(m_app, m_context);
}

// Takes the sheet and the viewed person, and reads the crew, the rights and the saving flag from
// the store at the same moment. The caller therefore has to call it again when the store changes,
// even if the sheet did not.
void CallSheetDeliveryPane::setSheet(const CallSheetRead &sheet, const std::optional<CallSheetRecipientRead> &viewer)
{
    // A removal waiting for its confirmation belongs to one sheet. Another sheet drops it; a newer
    // read of the same sheet keeps it.
    if (!m_sheet || m_sheet->id != sheet.id)
        m_confirmRemove.reset();
    m_sheet = sheet;
    m_viewer = viewer;
    // The same sheet, crew and rights again change nothing on screen.
    Shown shown{sheet, viewer, m_state.crew, writable(), m_state.authorRefusal(), m_state.savingCrew};
    // m_confirmRemove is not part of this comparison, which is why the actions that change it call
    // rebuild() themselves.
    if (shown == m_shown)
        return;
    m_shown = shown;
    rebuild();
}

// Must not run before setSheet() has stored a sheet, as m_sheet is read without a test. The facts
// come first so that the live page's index 1 falls right below them.
void CallSheetDeliveryPane::rebuild()
{
    const CallSheetRead &sheet = *m_sheet;
    syncFacts(sheet);
    syncLivePage();
    syncTeam(sheet);
}

namespace {

// A piece leaves once the event that replaced it (a press on one of its
// buttons, say) has ended. A new piece is shown as it goes in: a layout would
// otherwise count it as hidden until its queued show, and a pass in between
// makes the pane shorter for a moment, which clamps the detail's scroll.
void retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace

void CallSheetDeliveryPane::syncFacts(const CallSheetRead &sheet)
{
    const qint64 behind = sheet.behindCount.value_or(0);
    // Missing counts read as 0. "Behind" passes no value at 0, and its row is given "None" for
    // that case; the other rows show the 0 itself.
    const Counts counts{
        {QStringLiteral("On the sheet"), QString::number(sheet.recipientCount.value_or(0))},
        {QStringLiteral("Emailed"), QString::number(sheet.deliveredCount.value_or(0))},
        {QStringLiteral("Behind"), behind > 0 ? std::optional<QString>(QString::number(behind)) : std::nullopt},
        {QStringLiteral("Revision"), QString::number(sheet.revision.value_or(0))}};
    if (counts == m_factsShown)
        return;
    m_factsShown = counts;
    // Taken out of the layout at once, because the old plate lives on until its deferred deletion
    // and would otherwise still hold index 0.
    if (m_facts)
        m_column->removeWidget(m_facts);
    retire(m_facts);
    auto *facts = new QWidget;
    auto *factColumn = new QVBoxLayout(facts);
    factColumn->setContentsMargins(0, 0, 0, 0);
    factColumn->setSpacing(0);
    m_deliveryRows.clear();
    for (const auto &[label, value] : counts) {
        auto *row = new LORFactRow(label, value, label == QLatin1String("Behind") ? std::optional<QString>(QStringLiteral("None"))
                                                                                  : std::nullopt,
                                   facts);
        factColumn->addWidget(row);
        // m_deliveryRows keeps the text as the row presents it, in the form "Emailed: 4".
        if (const std::optional<QString> shown = row->shownText())
            m_deliveryRows.append(label + QStringLiteral(": ") + *shown);
    }
    m_facts = new LORFactPlate(QStringLiteral("Delivery"), false, facts, this);
    m_column->insertWidget(0, m_facts);
    m_facts->show();
}

// The plate exists only while the viewed person has a link. Name and link are compared as a pair,
// so a new name on the same link also remakes it, and the absence of both is a state of its own
// that removes it.
void CallSheetDeliveryPane::syncLivePage()
{
    // Only the viewed person's own live link, under their name.
    m_liveLink = m_viewer ? callSheetPersonalLink(*m_viewer) : std::nullopt;
    const std::optional<LivePage> page =
        m_liveLink ? std::optional<LivePage>(LivePage{m_viewer->fullName.value_or(QString()), *m_liveLink}) : std::nullopt;
    if (page == m_livePageShown)
        return;
    m_livePageShown = page;
    if (m_livePage)
        m_column->removeWidget(m_livePage);
    retire(m_livePage);
    m_livePage = nullptr;
    if (!page)
        return;
    // A copy for the button handlers, which run later, when m_liveLink may already hold another
    // person's link or none.
    const QUrl link = page->second;
    auto *plate = new QWidget(this);
    plate->setObjectName(QStringLiteral("livePage"));
    tactilePlate(plate, false, false, std::nullopt, 10);
    auto *box = new QVBoxLayout(plate);
    box->setContentsMargins(20, 16, 20, 20);
    box->setSpacing(8);
    box->addWidget(new LORSectionLabel(QStringLiteral("Live page"), plate));
    box->addWidget(line(page->first, interFont(14, FontWeight::Bold), deliveryInk(), plate));
    QLabel *address = themedLabel(linkLines(link), monoFont(11), deliveryInk(), plate);
    // Plain text keeps the line breaks from linkLines() and shows characters such as & as they
    // are.
    address->setTextFormat(Qt::PlainText);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->setContentsMargins(10, 10, 10, 10);
    setThemedPlate(address, ThemedPlate{palette::entry(palette::Name::surfaceInset), std::nullopt, 6});
    box->addWidget(address);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *copy = new OrvoSecondaryButton(QStringLiteral("[ COPY LINK ]"), plate);
    auto *open = new OrvoSecondaryButton(QStringLiteral("[ OPEN PAGE ]"), plate);
    // The plate is the context, so both connections end with it.
    connect(copy, &QAbstractButton::clicked, plate, [link] { copyLink(link); });
    connect(open, &QAbstractButton::clicked, plate, [link] { openLink(link); });
    buttons->addWidget(copy);
    buttons->addWidget(open);
    buttons->addStretch(1);
    box->addLayout(buttons);
    box->addWidget(line(QStringLiteral("Personal live link. The page is the document. Mail never attaches a PDF."),
                        interFont(12), deliveryMuted(), plate));
    m_livePage = plate;
    m_column->insertWidget(1, plate);
    plate->show();
}

// Brings the team plate in line with the slots while keeping as many row widgets as possible. It
// first works out the inputs each slot needs, then matches them to the present rows, then either
// builds a new plate or rearranges the old one. The summary, the note and the lists of texts and
// buttons are brought up to date at the end in both cases.
void CallSheetDeliveryPane::syncTeam(const CallSheetRead &sheet)
{
    // The stored roles read again only when they changed (reading them reads the sheet's every list).
    if (!m_rolesRead || m_rolesRead->first != sheet.enabledRoles)
        m_rolesRead = std::pair(sheet.enabledRoles,
                                callSheetReadLists(sheet).enabledRoles.value_or(QList<CallSheetEnabledRole>()));
    const QList<CallSheetEnabledRole> &roles = m_rolesRead->second;
    const bool canWrite = writable();
    // Why the crew writes are off, when they are: the workspace's block or the missing right.
    std::optional<QString> refusal = m_state.authorRefusal();
    // The store's own refusal goes first. Without one, a read-only workspace and a paused session
    // each get their text, so a blocked write has a reason to show.
    if (!canWrite && !refusal)
        refusal = workspaceWriteRefusalText(workspaceContextReadOnly(m_app, m_context)
                                                ? WorkspaceWriteRefusal::readOnly
                                                : WorkspaceWriteRefusal::sessionPaused);
    // These inputs are what a row is drawn from, and equal inputs let a row stay untouched. The
    // last one is true only for a filled slot whose crew row waits for its removal to be
    // confirmed.
    QList<CallSheetSlotRowInputs> wanted;
    for (const CallSheetTeamSlot &slot : callSheetTeamSlots(roles, m_state.crew))
        wanted.append({slot, sheet.isCancelled(), canWrite, refusal, m_state.savingCrew,
                       slot.crew && m_confirmRemove == slot.crew->id});
    // Each slot takes a row made from the same inputs, else one of the same
    // shape to show its inputs in place, else a new one.
    std::vector<qsizetype> taken(wanted.size(), -1);
    // taken maps a slot to its present row, or -1; used marks rows already given away, so no row
    // serves two slots.
    std::vector<bool> used(m_teamRows.size(), false);
    const auto take = [&](const auto &fits) {
        for (qsizetype at = 0; at < wanted.size(); ++at) {
            if (taken[at] >= 0)
                continue;
            // The row in the same place first: most often the one.
            for (qsizetype step = 0; step < m_teamRows.size(); ++step) {
                // Starts at the slot's own place and wraps round: with three rows, slot 2 tries
                // rows 2, 0, 1. With no rows the loop does not run, so there is no division by
                // zero.
                const qsizetype row = (at + step) % m_teamRows.size();
                if (!used[row] && fits(*m_teamRows.at(row).widget, at)) {
                    taken[at] = row;
                    used[row] = true;
                    break;
                }
            }
        }
    };
    if (m_team) {
        // The exact matches are settled for the whole list before shapes are tried. In a single
        // pass an early slot could take, by shape, the row that a later slot could have kept
        // unchanged.
        take([&](const CallSheetSlotRow &row, qsizetype at) { return row.inputs() == wanted.at(at); });
        // Shapes only for the slots left (a copy switched leaves none).
        std::vector<std::optional<CallSheetSlotRowShape>> shapes(wanted.size());
        for (qsizetype at = 0; at < wanted.size(); ++at) {
            if (taken[at] < 0)
                shapes[at] = CallSheetSlotRow::shapeOf(wanted.at(at));
        }
        take([&](const CallSheetSlotRow &row, qsizetype at) { return shapes[at] && row.shape() == *shapes[at]; });
    }
    // False as well when there are no slots at all, so an empty team goes through the first
    // branch.
    const bool keepsAny = std::any_of(taken.cbegin(), taken.cend(), [](qsizetype row) { return row >= 0; });

    if (!m_team || !keepsAny) {
        // Nothing to keep (the first sheet, say): the plate made whole before
        // it is shown, as showing each new row in a shown plate costs more.
        QWidget *old = m_team;
        // m_team is replaced before the rows are made, because makeTeamRow() uses it as their
        // parent. The old plate stays in the column until the new one is complete.
        m_team = new QWidget(this);
        m_team->setObjectName(QStringLiteral("team"));
        tactilePlate(m_team, false, false, std::nullopt, 10);
        m_teamColumn = new QVBoxLayout(m_team);
        m_teamColumn->setContentsMargins(0, 0, 0, 0);
        m_teamColumn->setSpacing(0);
        auto *header = new QHBoxLayout;
        header->setContentsMargins(20, 16, 20, 12);
        header->addWidget(new LORSectionLabel(QStringLiteral("Team"), m_team));
        header->addStretch(1);
        m_summaryLine = line(QString(), withTracking(monoFont(10), 0.08), deliveryMuted(), m_team);
        header->addWidget(m_summaryLine);
        m_teamColumn->addLayout(header);
        // The old note and the old rows are children of the old plate and go with it, so here the
        // pointers are just dropped.
        m_emptyNote = nullptr;
        m_teamRows.clear();
        for (const CallSheetSlotRowInputs &inputs : std::as_const(wanted)) {
            m_teamRows.append(makeTeamRow(inputs));
            m_teamColumn->addWidget(m_teamRows.constLast().divider);
            m_teamColumn->addWidget(m_teamRows.constLast().widget);
        }
        if (old) {
            m_column->removeWidget(old);
            retire(old);
        }
        m_column->addWidget(m_team);
        m_team->show();
    } else {
        QList<TeamRow> kept;
        // Stays true only if the counts match and slot n keeps row n throughout. Rows A B C for
        // slots that need A C, or B A C, have to be placed again.
        bool sameOrder = wanted.size() == m_teamRows.size();
        for (qsizetype at = 0; at < wanted.size(); ++at) {
            if (taken[at] >= 0) {
                // kept.size() equals the slot's index at this point, as one row is added per slot.
                sameOrder = sameOrder && taken[at] == kept.size();
                TeamRow row = m_teamRows.at(taken[at]);
                if (!(row.widget->inputs() == wanted.at(at)))
                    row.widget->showInputs(wanted.at(at));
                kept.append(row);
            } else {
                sameOrder = false;
                kept.append(makeTeamRow(wanted.at(at)));
            }
        }
        // The rows placed again only when their order changed, so an
        // unchanged team asks its labels nothing again.
        if (!sameOrder) {
            // Item 0 is the header and item 1 the note, when there is one; the rows start after
            // them.
            const int firstRow = m_emptyNote ? 2 : 1;
            while (m_teamColumn->count() > firstRow)
                delete m_teamColumn->takeAt(firstRow);
            for (const TeamRow &row : std::as_const(kept)) {
                m_teamColumn->addWidget(row.divider);
                m_teamColumn->addWidget(row.widget);
                row.divider->show();
                row.widget->show();
            }
        }
        // An unused row means that the order changed, so its items have already left the layout
        // above and hiding it is enough.
        for (qsizetype row = 0; row < m_teamRows.size(); ++row) {
            if (used[row])
                continue;
            retire(m_teamRows.at(row).divider);
            retire(m_teamRows.at(row).widget);
        }
        m_teamRows = kept;
    }

    // Filled counts the crew rows, while open is the store's own count of the sheet's open roles.
    m_summary = callSheetTeamSummary(m_state.crew.size(), m_state.openRoles(sheet).size());
    if (m_summaryLine->text() != m_summary)
        m_summaryLine->setText(m_summary);
    const bool empty = roles.isEmpty() && m_state.crew.isEmpty();
    // The note is added or removed only when emptiness changes; it goes to index 1, right below
    // the header.
    if (empty && !m_emptyNote) {
        QLabel *note = line(QStringLiteral("Add the team when you edit the sheet. Empty slots stay here and do not print."),
                            interFont(13), deliveryMuted(), m_team);
        note->setContentsMargins(20, 0, 20, 20);
        m_teamColumn->insertWidget(1, note);
        note->show();
        m_emptyNote = note;
    } else if (!empty && m_emptyNote) {
        m_teamColumn->removeWidget(m_emptyNote);
        retire(m_emptyNote);
        m_emptyNote = nullptr;
    }
    // Gathered again from the rows in their final order, so index n in both lists is the nth slot
    // on screen.
    m_slotTexts.clear();
    m_slotButtons.clear();
    for (const TeamRow &row : std::as_const(m_teamRows)) {
        m_slotTexts.append(row.widget->texts());
        m_slotButtons.append(row.widget->buttons());
    }
}

// The actions that reach the store hold it through a QPointer and do nothing once it is gone.
// askRemove and keep change only this pane, and the rebuild() they call leaves the facts and the
// live page alone, since those compare equal.
CallSheetSlotRow::Actions CallSheetDeliveryPane::teamRowActions()
{
    QPointer<CallSheetState> store(&m_state);
    const QUuid tenant = m_context.tenantId;
    CallSheetSlotRow::Actions actions;
    actions.add = [store](const CallSheetEnabledRole &role) {
        if (store)
            store->beginCrewAdd(role);
    };
    actions.edit = [store](const CallSheetRecipientRead &crew) {
        if (store)
            store->beginCrewEdit(crew);
    };
    // Holds one row id, so asking about a second row withdraws the question on the first.
    actions.askRemove = [this](const QUuid &rowId) {
        m_confirmRemove = rowId;
        rebuild();
    };
    actions.keep = [this] {
        m_confirmRemove.reset();
        rebuild();
    };
    actions.remove = [this, store, tenant](const QUuid &rowId) {
        // The question is settled before the request starts, so a later rebuild does not show it
        // again.
        m_confirmRemove.reset();
        if (store)
            QCoro::connect(store->removeCrew(rowId, tenant), store.data(), [] {});
    };
    actions.copyLink = copyLink;
    actions.openLink = openLink;
    return actions;
}

// The divider and the row are made as a pair and are placed, moved and retired together.
CallSheetDeliveryPane::TeamRow CallSheetDeliveryPane::makeTeamRow(const CallSheetSlotRowInputs &inputs)
{
    return {themedDivider(m_team), new CallSheetSlotRow(inputs, teamRowActions(), m_team)};
}

// Finds a button by its exact text in the slot at that position on screen. An index out of range
// or a text not found gives null.
QAbstractButton *CallSheetDeliveryPane::slotButton(int slot, const QString &text) const
{
    if (slot < 0 || slot >= m_slotButtons.size())
        return nullptr;
    for (QAbstractButton *button : m_slotButtons.at(slot)) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace orvo
