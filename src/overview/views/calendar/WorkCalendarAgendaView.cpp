/*
 * Puts one week's agenda on screen and passes what the operator does to a WorkCalendarAgenda,
 * which holds the state. The constructor builds the fixed widgets once; after that the agenda's
 * `changed` signal runs refresh(), which reads the agenda again and updates the list, the
 * messages, the notices and the footer. Clicks go the other way, from the list and the buttons
 * into the agenda. The header and the footer are built only in the window form, so the footer's
 * pointers stay null on the card. Showing the view, not building it, starts the agenda.
 */
#include "overview/views/calendar/WorkCalendarAgendaView.h"

#include "overview/views/calendar/WorkCalendarAgendaList.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor agendaMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

} // namespace

// Builds the widget tree, then fills it through refresh(). The agenda is made first because the
// caption, the click handlers and refresh() all read it. `scope` and `options` are moved into it,
// so the week has to be read back from the agenda in the body.
WorkCalendarAgendaView::WorkCalendarAgendaView(AppState &app, WorkCalendarScope scope, bool inlined, bool filtered,
                                               WorkCalendarAgenda::Options options, QWidget *parent)
    : QWidget(parent)
    , m_agenda(new WorkCalendarAgenda(app, std::move(scope), inlined, std::move(options), this))
    , m_inline(inlined)
{
    setObjectName(QStringLiteral("workCalendarAgenda"));
    // Set before `changed` is connected, so it can't lead to refresh() while the labels are still
    // null.
    m_agenda->setFiltered(filtered);
    const int side = inlined ? 20 : 16;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (!inlined) {
        auto *header = new QWidget(this);
        header->setObjectName(QStringLiteral("agendaHeader"));
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(16, 16, 16, 16);
        auto *caption = themedLabel(weekRangeCaption(m_agenda->scope().week), interFont(22, FontWeight::Bold),
                                    palette::entry(palette::Name::textPrimary), header, QStringLiteral("weekRange"));
        row->addWidget(caption);
        row->addStretch(1);
        auto *reload = new QToolButton(header);
        reload->setObjectName(QStringLiteral("refreshCalendar"));
        reload->setAutoRaise(true);
        reload->setIcon(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), palette::entry(palette::Name::textPrimary)));
        reload->setToolTip(QStringLiteral("Refresh calendar"));
        reload->setAccessibleName(QStringLiteral("Refresh calendar"));
        connect(reload, &QToolButton::clicked, this, [this] { m_agenda->refreshCalendar(); });
        row->addWidget(reload);
        column->addWidget(header);
    }

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("agendaScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, which the word-wrapped notices need to break their
    // lines; only the height is left to scroll.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    if (!inlined)
        setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_list = new WorkCalendarAgendaList(inlined, content);
    // The list only reports the line. The agenda was told whether it is inlined and decides what
    // the click does.
    m_list->clicked = [this](const WorkCalendarEntry &line) { m_agenda->click(line); };
    stack->addWidget(m_list);
    // The week's own message carries the calendar symbol; the sources' message is plain text.
    m_emptyRow = new QWidget(content);
    auto *emptyLine = new QHBoxLayout(m_emptyRow);
    emptyLine->setSpacing(6);
    m_emptySymbol = new QLabel(m_emptyRow);
    setTintedSymbol(m_emptySymbol, QStringLiteral("calendar"), 14, agendaMuted());
    m_empty = themedLabel(QString(), interFont(14), agendaMuted(), m_emptyRow, QStringLiteral("emptyMessage"));
    emptyLine->addWidget(m_emptySymbol);
    emptyLine->addWidget(m_empty, 0);
    stack->addWidget(m_emptyRow);
    m_loading = themedLabel(QStringLiteral("Loading dates\u2026"), interFont(13), agendaMuted(), content,
                            QStringLiteral("loadingDates"));
    m_loading->setContentsMargins(side, 5, side, 5);
    stack->addWidget(m_loading);
    // A container of its own lets rebuildNotices() empty its column without touching the list or
    // the messages above it.
    m_notices = new QWidget(content);
    m_noticeColumn = new QVBoxLayout(m_notices);
    m_noticeColumn->setContentsMargins(0, 0, 0, 0);
    m_noticeColumn->setSpacing(0);
    stack->addWidget(m_notices);
    // Takes the spare height, so a short week stays at the top.
    stack->addStretch(1);
    scroll->setWidget(content);
    if (inlined) {
        // On the card the plate shows through (setWidget made the content
        // opaque): its border and rounded corners stay drawn.
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
    }
    column->addWidget(scroll, 1);

    if (!inlined) {
        m_footerDivider = themedDivider(this);
        column->addWidget(m_footerDivider);
        m_footer = themedPane(palette::entry(palette::Name::surface), this);
        m_footer->setObjectName(QStringLiteral("agendaFooter"));
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(16, 16, 16, 16);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        m_footerTitle = themedLabel(QString(), interFont(16, FontWeight::Bold),
                                    palette::entry(palette::Name::textPrimary), m_footer, QStringLiteral("footerTitle"));
        m_footerDetail = themedLabel(QString(), monoFont(11), agendaMuted(), m_footer, QStringLiteral("footerDetail"));
        texts->addWidget(m_footerTitle);
        texts->addWidget(m_footerDetail);
        row->addLayout(texts, 1);
        // Both footer buttons start without text; rebuildFooter() sets it for the selected line.
        auto *openSheet = new OrvoSecondaryButton(QString(), m_footer);
        openSheet->setObjectName(QStringLiteral("openCallSheet"));
        m_openSheet = openSheet;
        auto *openLine = new OrvoSecondaryButton(QString(), m_footer);
        openLine->setObjectName(QStringLiteral("openLine"));
        m_openLine = openLine;
        row->addWidget(m_openSheet);
        row->addWidget(m_openLine);
        // The selection and its call sheet are looked up at the click instead of being captured,
        // so the button acts on the line selected at that moment. If either is gone, the click
        // does nothing.
        connect(m_openSheet, &QAbstractButton::clicked, this, [this] {
            if (const auto selected = m_agenda->selectedLine())
                if (const auto sheet = m_agenda->linkedCallSheet(*selected))
                    m_agenda->open(*sheet);
        });
        connect(m_openLine, &QAbstractButton::clicked, this, [this] {
            if (const auto selected = m_agenda->selectedLine())
                m_agenda->open(*selected);
        });
        column->addWidget(m_footer);
    }

    m_notice = themedLabel(QString(), interFont(13), palette::entry(palette::Name::textPrimary), this,
                           QStringLiteral("agendaNotice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(12, 12, 12, 12);
    column->addWidget(m_notice);

    // Connected last, when the widgets refresh() touches exist. The direct call then shows the
    // agenda's present state without waiting for a first change.
    connect(m_agenda, &WorkCalendarAgenda::changed, this, &WorkCalendarAgendaView::refresh);
    refresh();
}

WorkCalendarAgendaView::~WorkCalendarAgendaView() = default;

// The agenda is started from here, so a view that was built but not yet shown has not started it.
// Each later show event calls start() again.
void WorkCalendarAgendaView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_agenda->start();
}

void WorkCalendarAgendaView::setFiltered(bool filtered)
{
    m_agenda->setFiltered(filtered);
}

// Copies the agenda's present state into the widgets. It isn't told what changed, so it sets
// everything again; only the notice rows are first compared with those already shown.
void WorkCalendarAgendaView::refresh()
{
    const WorkCalendarAgenda &agenda = *m_agenda;
    m_list->setLines(agenda.lines(), agenda.scope().week, agenda.selection());
    const int side = m_inline ? 20 : 16;
    // An empty string means there is nothing to say and hides the whole row.
    const QString empty = agenda.emptyMessage();
    m_emptyRow->setVisible(!empty.isEmpty());
    m_empty->setText(empty);
    // Chooses between two looks for one label. In the window the margins become 16, 28, 16, 28 for
    // the week's message and 16, 8, 16, 8 for the sources' message; on the card the sides are 20
    // instead of 16.
    const bool week = agenda.emptyMessageIsWeek();
    m_emptySymbol->setVisible(week);
    m_empty->setFont(week ? interFont(14) : font());
    setThemedLabelColor(m_empty, week ? agendaMuted() : palette::entry(palette::Name::textPrimary));
    // The cast is unchecked: it holds because the constructor gives m_emptyRow a QHBoxLayout, and
    // both places must change together.
    auto *emptyLine = static_cast<QHBoxLayout *>(m_emptyRow->layout());
    emptyLine->setAlignment(week ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    emptyLine->setContentsMargins(side, week ? 28 : 8, side, week ? 28 : 8);
    m_loading->setVisible(agenda.showsLoadingLine());
    rebuildNotices();
    rebuildFooter();
    m_notice->setVisible(agenda.notice().has_value());
    m_notice->setText(agenda.notice().value_or(QString()));
}

// Makes one row for each source that has a notice, in the order of kWorkCalendarSources. `notices`
// and `retry` are filled together and share an index: if only the second source has a text, both
// lists hold one item, at index 0.
void WorkCalendarAgendaView::rebuildNotices()
{
    QStringList notices;
    QList<bool> retry;
    for (const WorkCalendarSource source : kWorkCalendarSources) {
        const QString text = m_agenda->sourceNotice(source);
        if (text.isEmpty())
            continue;
        notices.append(text);
        // Only the card offers a retry beside the notice; the window has the refresh button in its
        // header.
        retry.append(m_inline && m_agenda->reads().value(source).state == WorkCalendarRead::State::failed);
    }
    // refresh() runs on each change of the agenda, so equal texts keep the rows already on screen.
    // messageTexts() reads the same stored list.
    if (notices == m_shownNotices)
        return;
    m_shownNotices = notices;
    // takeAt(0) returns null once the column is empty, which ends the loop. A layout item doesn't
    // own its widget, so both are deleted.
    while (QLayoutItem *item = m_noticeColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int side = m_inline ? 20 : 16;
    for (qsizetype i = 0; i < notices.size(); ++i) {
        auto *row = new QWidget(m_notices);
        row->setObjectName(QStringLiteral("sourceNotice"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(side, 5, side, 5);
        auto *label = themedLabel(notices.at(i), interFont(13), agendaMuted(), row, QStringLiteral("sourceNoticeText"));
        label->setWordWrap(true);
        line->addWidget(label, 1);
        if (retry.at(i)) {
            auto *button = new OrvoCompactButton(plainActionText(QStringLiteral("[ RETRY ]")),
                                                 OrvoCompactButton::Kind::secondary, row);
            button->setObjectName(QStringLiteral("retry"));
            connect(button, &QAbstractButton::clicked, this, [this] { m_agenda->refreshCalendar(); });
            line->addWidget(button);
        }
        m_noticeColumn->addWidget(row);
    }
}

// Shows the selected line in the footer, or hides the footer when nothing is selected. On the card
// m_footer is null and there is nothing to do.
void WorkCalendarAgendaView::rebuildFooter()
{
    if (!m_footer)
        return;
    const std::optional<WorkCalendarEntry> selected = m_agenda->selectedLine();
    // Visibility is set before the early return, so the texts of the last selection stay in the
    // labels but out of sight.
    m_footer->setVisible(selected.has_value());
    m_footerDivider->setVisible(selected.has_value());
    if (!selected)
        return;
    m_footerTitle->setText(calendarLineTitle(selected->row));
    m_footerDetail->setText(m_agenda->detailLine(*selected));
    const bool shoot = selected->role == WorkCalendarEntry::Role::shoot;
    m_openSheet->setVisible(m_agenda->linkedCallSheet(*selected).has_value());
    m_openSheet->setText(QStringLiteral("Open Call Sheet"));
    m_openLine->setText(shoot ? QStringLiteral("Open Shoot day") : QStringLiteral("Open in Tovel"));
    // While opening() holds a value both buttons are off, so the footer can't start a second
    // opening. The first refresh after it is empty turns them on again.
    const bool idle = !m_agenda->opening().has_value();
    m_openSheet->setEnabled(idle);
    m_openLine->setEnabled(idle);
}

// Follows the order on screen: the empty message, the loading line, the notices. isHidden() tests
// the widget's own flag, not whether it is on screen, so the result also holds before the view is
// shown.
QStringList WorkCalendarAgendaView::messageTexts() const
{
    QStringList texts;
    if (!m_emptyRow->isHidden())
        texts.append(m_empty->text());
    if (!m_loading->isHidden())
        texts.append(m_loading->text());
    texts.append(m_shownNotices);
    return texts;
}

} // namespace orvo
