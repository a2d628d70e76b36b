#include "samples/views/SamplesFrame.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesNoticeBar.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvo {

namespace {

struct AreaTexts
{
    const char *name;
    const char *subtitle;
};

// The areas in SamplesArea's order.
constexpr AreaTexts kAreas[] = {
    {"Inventory", "Your catalogue. Every physical unit, in one place."},
    {"Requests", "Review the project. Decide on each physical unit."},
    {"Loans", "From preparation to an inspected return."},
};

// An area's heading over an empty body, until the area's own view is built.
QWidget *areaPlaceholder(SamplesState &desk, const AreaTexts &texts, QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("samplesArea%1").arg(QLatin1String(texts.name)));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *heading = new SamplesPageHeading(QLatin1String(texts.name), QLatin1String(texts.subtitle), area);
    heading->addAction(new SamplesUpdateStatus(desk));
    column->addWidget(heading);
    column->addStretch(1);
    return area;
}

} // namespace

SamplesFrame::SamplesFrame(SamplesState &desk, QWidget *parent)
    : QWidget(parent)
    , m_desk(&desk)
{
    setObjectName(QStringLiteral("samplesFrame"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    setThemedInk(this, palette::entry(palette::Name::textPrimary));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = themedLabel({}, interFont(12), palette::entry(palette::Name::textPrimary), this,
                           QStringLiteral("samplesReadOnlyBanner"));
    m_banner->setWordWrap(true);
    m_banner->setContentsMargins(16, 16, 16, 16);
    setThemedPlate(m_banner, ThemedPlate{palette::entry(palette::Name::surfaceRaised), std::nullopt, 0});
    column->addWidget(m_banner);
    column->addWidget(new SamplesNoticeBar(desk, this));
    auto *content = new QWidget(this);
    m_content = new QStackedLayout(content);
    m_status = new SamplesStatus(QString(), std::nullopt, content);
    m_content->addWidget(m_status);
    for (int i = 0; i < 3; ++i) {
        m_areas[i] = areaPlaceholder(desk, kAreas[i], content);
        m_content->addWidget(m_areas[i]);
    }
    column->addWidget(content, 1);
    m_holding = desk.holdsWork();
    connect(&desk, &SamplesState::changed, this, &SamplesFrame::sync);
    sync();
}

QString SamplesFrame::bannerText() const
{
    return m_banner->isHidden() ? QString() : m_banner->text();
}

QWidget *SamplesFrame::areaView() const
{
    QWidget *shown = m_content->currentWidget();
    return shown == m_status ? nullptr : shown;
}

void SamplesFrame::sync()
{
    if (!m_desk)
        return;
    SamplesState &desk = *m_desk;
    // The server's refusal wins over the workspace's own flag.
    QString banner;
    if (desk.refusedByServer())
        banner = QStringLiteral("The server says this supplier is read-only. Changes stay off.");
    else if (desk.workspaceReadOnly())
        banner = QStringLiteral("This workspace is read-only. Changes stay off.");
    m_banner->setText(banner);
    m_banner->setVisible(!banner.isEmpty());

    const SamplesSession &session = desk.session();
    switch (session.kind) {
    case SamplesSession::Case::idle:
    case SamplesSession::Case::signingIn:
        m_status->setTexts(QStringLiteral("Signing in to the local supplier"), std::nullopt);
        m_content->setCurrentWidget(m_status);
        break;
    case SamplesSession::Case::ready:
    case SamplesSession::Case::expired:
        m_content->setCurrentWidget(m_areas[int(desk.area())]);
        break;
    case SamplesSession::Case::failed: {
        const SamplesFailureText text = samplesFailureText(session.code);
        m_status->setTexts(text.title, text.detail);
        m_content->setCurrentWidget(m_status);
        break;
    }
    }

    // A live change that arrived while the operator worked is applied once
    // the desk is idle again; only the turn to idle asks for it.
    const bool holding = desk.holdsWork();
    if (holding == m_holding)
        return;
    m_holding = holding;
    if (!holding)
        desk.scheduleLiveRefresh();
}

QWidget *makeSamplesModuleView(SamplesState *desk, QWidget *parent)
{
    if (desk)
        return new SamplesFrame(*desk, parent);
    return new SamplesStatus(QStringLiteral("Samples is not connected"),
                             QStringLiteral("This window has no Samples desk. This is not a missing catalogue."), parent);
}

} // namespace orvo
