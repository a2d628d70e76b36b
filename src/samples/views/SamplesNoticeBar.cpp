/*
 * Shows the desk's current notice as a bar with one button, and hides the bar when there is
 * nothing to say. Each change of the desk runs sync(), which reads the notice afresh; the buttons
 * only call the desk. The bars are kept in one shared list, so that a desk bar can find a sheet
 * bar of the same desk and give way to it. That depends on the sheet's visibility as well as on
 * the desk, so a sheet bar also re-syncs the desk bars when its parent is shown or hidden and when
 * it is destroyed itself.
 */
#include "samples/views/SamplesNoticeBar.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/SamplesState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The caption of a notice's action; none for the dismiss button.
std::optional<QString> retryCaption(std::optional<SamplesRetry> retry)
{
    if (!retry)
        return std::nullopt;
    switch (*retry) {
    case SamplesRetry::session:
        return QStringLiteral("SIGN IN AGAIN");
    case SamplesRetry::stock:
    case SamplesRetry::requests:
    case SamplesRetry::loans:
    case SamplesRetry::detail:
    case SamplesRetry::share:
        return QStringLiteral("RELOAD");
    // A retry kind without a case of its own lands here, so a new kind that only reloads needs a
    // case above.
    default:
        return QStringLiteral("RETRY THE SAME REQUEST");
    }
}

// Every bar shown, to say a notice once: the sheets' and the desk's.
QList<SamplesNoticeBar *> &noticeBars()
{
    // The list holds plain pointers that sheetSaysIt() and syncDeskBars() follow, so the
    // constructor and destructor must keep it exact.
    static QList<SamplesNoticeBar *> bars;
    return bars;
}

} // namespace

SamplesNoticeBar::SamplesNoticeBar(SamplesState &desk, QWidget *parent, Place place)
    : QWidget(parent)
    , m_desk(&desk)
    , m_place(place)
{
    noticeBars().append(this);
    // A sheet's bar is there while its sheet is: its holder shows and hides.
    if (m_place == Place::sheet && parent)
        parent->installEventFilter(this);
    setObjectName(QStringLiteral("samplesNoticeBar"));
    setThemedBackground(this, palette::entry(palette::Name::surfaceRaised));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = themedLabel({}, interFont(12, FontWeight::Bold), palette::entry(palette::Name::textPrimary), this,
                          QStringLiteral("samplesNoticeTitle"));
    m_detail = themedLabel({}, interFont(12), palette::entry(palette::Name::textPrimary), this,
                           QStringLiteral("samplesNoticeDetail"));
    m_code = themedLabel({}, monoFont(9), palette::entry(palette::Name::textMuted), this,
                         QStringLiteral("samplesNoticeCode"));
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    texts->addWidget(m_code);
    row->addLayout(texts, 1);
    auto *action = new OrvoCompactButton({}, OrvoCompactButton::Kind::secondary, this);
    action->setObjectName(QStringLiteral("samplesNoticeAction"));
    m_action = action;
    auto *dismiss = new QToolButton(this);
    dismiss->setObjectName(QStringLiteral("samplesNoticeDismiss"));
    dismiss->setAutoRaise(true);
    dismiss->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textPrimary)));
    dismiss->setIconSize(QSize(11, 11));
    dismiss->setAccessibleName(QStringLiteral("Dismiss notice"));
    m_dismiss = dismiss;
    row->addWidget(m_action, 0, Qt::AlignTop);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        // The retry is read at the click and not stored by sync(), so the button acts on the
        // notice the desk has now.
        if (!m_desk || !m_desk->notice() || !m_desk->notice()->retry)
            return;
        // The desk replaces or clears the notice itself.
        m_desk->retry(*m_desk->notice()->retry);
    });
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] {
        if (m_desk)
            m_desk->clearNotice();
    });
    connect(&desk, &SamplesState::changed, this, &SamplesNoticeBar::sync);
    sync();
}

SamplesNoticeBar::~SamplesNoticeBar()
{
    // Leaving the list comes first: the desk bars re-sync next, and must not find this bar still
    // listed.
    noticeBars().removeAll(this);
    if (m_place == Place::sheet)
        syncDeskBars();
}

bool SamplesNoticeBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        syncDeskBars();
    return QWidget::eventFilter(watched, event);
}

bool SamplesNoticeBar::sheetSaysIt() const
{
    for (const SamplesNoticeBar *bar : std::as_const(noticeBars())) {
        // The parent's visibility is asked, not the bar's own: on one change of the desk this bar
        // may sync before the sheet's bar has shown itself.
        if (bar != this && bar->m_place == Place::sheet && bar->m_desk == m_desk && bar->parentWidget()
            && bar->parentWidget()->isVisible())
            return true;
    }
    return false;
}

void SamplesNoticeBar::syncDeskBars()
{
    // The loop runs over a copy, so a change to the list during a sync() cannot upset it.
    for (SamplesNoticeBar *bar : QList<SamplesNoticeBar *>(noticeBars())) {
        if (bar->m_place == Place::desk)
            bar->sync();
    }
}

QString SamplesNoticeBar::actionCaption() const
{
    // isHidden() is true only for a button hidden on its own account, so the caption is still
    // answered while the sheet around it is not on screen.
    return m_action->isHidden() ? QString() : m_action->text();
}

void SamplesNoticeBar::sync()
{
    // A desk that is gone gives no notice, so the early return below also covers the later
    // m_desk->busy(), which has no check of its own.
    const std::optional<SamplesNotice> notice = m_desk ? m_desk->notice() : std::nullopt;
    if (!notice || notice->code == QLatin1String("recorded") || (m_place == Place::desk && sheetSaysIt())) {
        hide();
        return;
    }
    m_title->setText(notice->title);
    m_detail->setText(notice->detail);
    // The service's code helps whoever reads the logs; a check of the
    // console's own has none to show.
    m_code->setText(notice->ownCheck ? QString() : notice->code);
    m_code->setVisible(!notice->ownCheck && !notice->code.isEmpty());
    const std::optional<QString> caption = retryCaption(notice->retry);
    m_action->setText(caption ? QStringLiteral("[ ") + *caption + QStringLiteral(" ]") : QString());
    m_action->setVisible(caption.has_value());
    // The retry repeats what the desk may still be doing: off until it ends.
    m_action->setEnabled(!m_desk->busy());
    // One of the two buttons shows: a stock retry gives "[ RELOAD ]" and no cross, a notice
    // without a retry gives the cross alone.
    m_dismiss->setVisible(!caption);
    show();
}

} // namespace orvo
