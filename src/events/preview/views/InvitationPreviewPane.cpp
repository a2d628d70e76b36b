#include "events/preview/views/InvitationPreviewPane.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "events/preview/InvitationMailPreviewModel.h"
#include "events/preview/interfaces/InvitationMailPage.h"
#include "events/preview/interfaces/PreviewPluginInterfaces.h"
#include "events/preview/views/PreviewPlugins.h"
#include "events/preview/views/PreviewSpinner.h"
#include "events/preview/views/PreviewText.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orvo {

QString invitationPreviewModeRaw(InvitationPreviewMode mode)
{
    switch (mode) {
    case InvitationPreviewMode::member:
        return QStringLiteral("member");
    case InvitationPreviewMode::mobile:
        return QStringLiteral("mobile");
    case InvitationPreviewMode::desktop:
        return QStringLiteral("desktop");
    }
    return {};
}

QString invitationPreviewModeCaption(InvitationPreviewMode mode)
{
    switch (mode) {
    case InvitationPreviewMode::member:
        return QStringLiteral("Member");
    case InvitationPreviewMode::mobile:
        return QStringLiteral("Email Mobile");
    case InvitationPreviewMode::desktop:
        return QStringLiteral("Email Desktop");
    }
    return {};
}

int invitationPreviewPageWidth(InvitationPreviewMode mode)
{
    switch (mode) {
    case InvitationPreviewMode::member:
        return 0;
    case InvitationPreviewMode::mobile:
        return 520;
    case InvitationPreviewMode::desktop:
        return 760;
    }
    return 0;
}

namespace preview_pane_detail {

DynamicColor secondaryStyle()
{
    return dynamicColor(secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light));
}

// The first load of the web plugin blocks while the engine maps; this long
// first, so that the spinner is on screen before it.
constexpr std::chrono::milliseconds kPaneSpinnerFirst{30};

} // namespace preview_pane_detail

// One caption of the mode switch: plain, bold and primary when current.
class InvitationPreviewPane::ModeButton : public QAbstractButton
{
public:
    ModeButton(InvitationPreviewMode mode, QWidget *parent)
        : QAbstractButton(parent)
        , m_mode(mode)
    {
        setText(invitationPreviewModeCaption(mode));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // It paints no focus of its own.
        attachFocusRing(this, {6, 2});
        repaintOnThemeChange(this);
    }

    InvitationPreviewMode mode() const { return m_mode; }
    QFont captionFont() const { return monoFont(9, isChecked() ? FontWeight::Bold : FontWeight::Regular); }
    QColor captionColor() const
    {
        return isChecked() ? palette::textPrimary() : preview_pane_detail::secondaryStyle().current();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics bold(monoFont(9, FontWeight::Bold));
        return {bold.horizontalAdvance(text()) + 2, bold.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(captionFont());
        p.setPen(captionColor());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    InvitationPreviewMode m_mode;
};

// Places the e-mail page: laid out at its own width, shrunk to the area.
class InvitationPreviewPane::PageHost : public QWidget
{
public:
    PageHost(InvitationPreviewPane *pane, QWidget *parent)
        : QWidget(parent)
        , m_pane(pane)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void place()
    {
        if (!m_pane->m_page)
            return;
        const InvitationPreviewMode mode = m_pane->m_mode;
        if (mode == InvitationPreviewMode::member)
            return;
        m_pane->m_page->setPageScale(InvitationPreviewPane::emailPageScale(mode, width()));
        m_pane->m_page->setGeometry(InvitationPreviewPane::emailPageGeometry(mode, size()));
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    InvitationPreviewPane *m_pane;
};

double InvitationPreviewPane::emailPageScale(InvitationPreviewMode mode, double availableWidth)
{
    const int page = invitationPreviewPageWidth(mode);
    if (page == 0)
        return 1;
    const double raw = mode == InvitationPreviewMode::mobile ? std::min(availableWidth, 390.0) / page
                                                             : availableWidth / page;
    return std::clamp(raw, 0.2, 1.0);
}

QRect InvitationPreviewPane::emailPageGeometry(InvitationPreviewMode mode, const QSize &available)
{
    const double s = emailPageScale(mode, available.width());
    const int width = int(std::lround(invitationPreviewPageWidth(mode) * s));
    // The page is at least 160 high before scaling; the area clips the rest.
    const int height = std::max(available.height(), int(std::lround(160 * s)));
    return QRect((available.width() - width) / 2, 0, width, height);
}

InvitationPreviewPane::InvitationPreviewPane(InvitationMailPreviewModel *model, PreviewPlugins *plugins,
                                             QWidget *memberContent, qreal contentMinimumHeight, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_plugins(plugins)
{
    using preview_pane_detail::secondaryStyle;
    m_model->setParent(this);
    connect(m_model, &InvitationMailPreviewModel::changed, this, &InvitationPreviewPane::applyModel);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);

    // Header: caption and mode switch.
    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    auto *caption = new PreviewText(QStringLiteral("PREVIEW"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                    palette::entry(palette::Name::textSecondary));
    caption->setWrap(false);
    caption->setAlignment(Qt::AlignHCenter);
    header->addWidget(caption, 0, Qt::AlignHCenter);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(6);
    modes->addStretch(1);
    for (InvitationPreviewMode mode :
         {InvitationPreviewMode::member, InvitationPreviewMode::mobile, InvitationPreviewMode::desktop}) {
        if (mode != InvitationPreviewMode::member) {
            auto *dot = new PreviewText(QString(QChar(0x00B7)), monoFont(9), palette::entry(palette::Name::textSecondary));
            dot->setWrap(false);
            modes->addWidget(dot, 0, Qt::AlignVCenter);
        }
        auto *button = new ModeButton(mode, this);
        connect(button, &QAbstractButton::clicked, this, [this, mode] { setMode(mode); });
        m_modeButtons.append(button);
        modes->addWidget(button, 0, Qt::AlignVCenter);
    }
    modes->addStretch(1);
    header->addLayout(modes);
    column->addLayout(header);

    // Content: the member content or the e-mail column.
    m_content = new QStackedWidget(this);
    m_content->setMinimumHeight(int(std::ceil(contentMinimumHeight)));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_member = memberContent ? memberContent : new QWidget;
    m_content->addWidget(m_member);

    m_emailColumn = new QWidget;
    auto *email = new QVBoxLayout(m_emailColumn);
    email->setContentsMargins(0, 0, 0, 0);
    email->setSpacing(8);
    m_previousNote = new PreviewText(QStringLiteral("Showing the previous preview."), monoFont(9), secondaryStyle());
    email->addWidget(m_previousNote);
    m_failure = new PreviewText(QString(), monoFont(10), palette::entry(palette::Name::warning));
    email->addWidget(m_failure);
    m_retry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), m_emailColumn);
    connect(m_retry, &QAbstractButton::clicked, this, [this] { m_model->refreshNow(m_draft); });
    email->addWidget(m_retry, 0, Qt::AlignLeft);
    m_unavailable = new PreviewText(QStringLiteral("E-mail preview unavailable"), monoFont(10), secondaryStyle());
    m_unavailable->setAlignment(Qt::AlignHCenter);
    email->addWidget(m_unavailable, 1, Qt::AlignCenter);
    m_pageHost = new PageHost(this, m_emailColumn);
    email->addWidget(m_pageHost, 1);
    m_progress = new QWidget(m_emailColumn);
    auto *progressLayout = new QVBoxLayout(m_progress);
    progressLayout->addStretch(1);
    progressLayout->addWidget(new PreviewSpinner(m_progress), 0, Qt::AlignCenter);
    progressLayout->addStretch(1);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    email->addWidget(m_progress, 1);
    m_footnote = new PreviewText(QString(), monoFont(9), secondaryStyle());
    email->addWidget(m_footnote);
    m_content->addWidget(m_emailColumn);
    column->addWidget(m_content, 1);

    m_expand = new OrvoSecondaryButton(QStringLiteral("[ EXPAND ]"), this);
    connect(m_expand, &QAbstractButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        applyMode();
        emit expandedChanged(m_expanded);
    });
    column->addWidget(m_expand, 0, Qt::AlignHCenter);

    applyMode();
    applyModel();
}

InvitationPreviewPane::~InvitationPreviewPane() = default;

void InvitationPreviewPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        refreshPreview();
    }
}

void InvitationPreviewPane::setDraft(const InvitationMailDraft &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    applyModel(); // the footnote reads the draft
    if (m_appeared)
        refreshPreview();
}

void InvitationPreviewPane::setLocalHero(std::optional<InvitationLocalHero> hero)
{
    m_localHero = std::move(hero);
    applyModel();
}

void InvitationPreviewPane::setExpanded(bool expanded)
{
    m_expanded = expanded;
    applyMode();
}

void InvitationPreviewPane::setMemberContent(QWidget *content)
{
    if (!content || content == m_member)
        return;
    const int index = m_content->indexOf(m_member);
    m_content->removeWidget(m_member);
    m_member->deleteLater();
    m_member = content;
    m_content->insertWidget(index, m_member);
    applyMode();
}

void InvitationPreviewPane::setMode(InvitationPreviewMode mode)
{
    if (mode == m_mode) {
        applyMode();
        return;
    }
    m_mode = mode;
    if (mode != InvitationPreviewMode::desktop && m_expanded) {
        m_expanded = false;
        emit expandedChanged(false);
    }
    applyMode();
    if (m_appeared)
        refreshPreview();
}

void InvitationPreviewPane::refreshPreview()
{
    if (m_mode != InvitationPreviewMode::member)
        m_model->schedule(m_draft);
}

void InvitationPreviewPane::applyMode()
{
    for (ModeButton *button : m_modeButtons) {
        button->setChecked(button->mode() == m_mode);
        button->update();
    }
    const bool email = m_mode != InvitationPreviewMode::member;
    m_content->setCurrentWidget(email ? m_emailColumn : m_member);
    if (email && !m_page && m_plugins && !m_pageUnavailable && !m_pageLoad.isRunning())
        startPageLoad();
    m_expand->setVisible(m_mode == InvitationPreviewMode::desktop);
    m_expand->setText(m_expanded ? QStringLiteral("[ CLOSE ]") : QStringLiteral("[ EXPAND ]"));
    m_pageHost->place();
}

void InvitationPreviewPane::startPageLoad()
{
    if (m_plugins->mailWebTried()) {
        makePage();
        return;
    }
    m_pageLoad.start([this](CancelToken token) { return loadPage(std::move(token)); });
    applyModel();
}

QCoro::Task<void> InvitationPreviewPane::loadPage(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    QCoro::Task<void> wait = sleepFor(preview_pane_detail::kPaneSpinnerFirst, token);
    co_await std::move(wait);
    if (!guard || token.isCancelled())
        co_return;
    makePage();
}

void InvitationPreviewPane::makePage()
{
    if (InvitationMailWebPlugin *web = m_plugins->mailWeb())
        m_page = web->makeMailPage(m_pageHost);
    else
        m_pageUnavailable = true;
    applyModel();
}

void InvitationPreviewPane::applyModel()
{
    using Phase = InvitationMailPreviewModel::PhaseCase;
    const InvitationMailPreviewModel::Phase &phase = m_model->phase();
    const bool hasHtml = m_model->html().has_value();
    const bool failed = phase.value == Phase::failed;

    // The plugin still loading shows the spinner; a missing one says so
    // in place of the page.
    const bool pageLoading = m_plugins && !m_page && !m_pageUnavailable;
    m_unavailable->setVisible(m_pageUnavailable);
    m_previousNote->setVisible(m_model->showingPrevious() && !m_pageUnavailable);
    m_failure->setVisible(failed);
    m_failure->setText(failed ? phase.message : QString());
    m_retry->setVisible(failed);
    const bool page = (hasHtml || phase.value == Phase::ready) && !pageLoading && !m_pageUnavailable;
    m_pageHost->setVisible(page);
    m_progress->setVisible(!failed && !page && !m_pageUnavailable);

    QString footnote;
    if (m_draft.missingVideoStill)
        footnote = QStringLiteral("No still for this video yet.");
    else if (phase.value == Phase::ready && !m_model->showingPrevious() && m_model->artwork() == QStringLiteral("unavailable"))
        footnote = QStringLiteral("Artwork could not be included in this preview.");
    m_footnote->setText(footnote);
    m_footnote->setVisible(!footnote.isEmpty());

    if (m_page)
        m_page->setContent(m_model->html().value_or(QString()), m_localHero, m_draft.heroToken, m_draft.guestGround);
    m_pageHost->place();
}

QAbstractButton *InvitationPreviewPane::modeButton(InvitationPreviewMode mode) const
{
    for (ModeButton *button : m_modeButtons) {
        if (button->mode() == mode)
            return button;
    }
    return nullptr;
}

QAbstractButton *InvitationPreviewPane::expandButton() const
{
    return m_expand;
}

QAbstractButton *InvitationPreviewPane::retryButton() const
{
    return m_retry;
}

bool InvitationPreviewPane::showsProgress() const
{
    return m_mode != InvitationPreviewMode::member && !m_progress->isHidden();
}

bool InvitationPreviewPane::showsPage() const
{
    return m_mode != InvitationPreviewMode::member && !m_pageHost->isHidden();
}

std::optional<QString> InvitationPreviewPane::failureText() const
{
    return m_failure->isHidden() ? std::nullopt : std::optional<QString>(m_failure->text());
}

std::optional<QString> InvitationPreviewPane::previousNote() const
{
    return m_previousNote->isHidden() ? std::nullopt : std::optional<QString>(m_previousNote->text());
}

std::optional<QString> InvitationPreviewPane::unavailableText() const
{
    if (m_mode == InvitationPreviewMode::member || m_unavailable->isHidden())
        return std::nullopt;
    return m_unavailable->text();
}

std::optional<QString> InvitationPreviewPane::footnote() const
{
    return m_footnote->isHidden() ? std::nullopt : std::optional<QString>(m_footnote->text());
}

} // namespace orvo
