#include "samples/views/SamplesFrame.h"

#include "appstate/AppState.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesAccessSheet.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/SamplesNoticeBar.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The areas in SamplesArea's order.
constexpr const char *kAreaNames[] = {"Inventory", "Requests", "Loans"};

// An area's view in a holder named after the area.
QWidget *areaHolder(QWidget *view, const char *name, QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("samplesArea%1").arg(QLatin1String(name)));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    view->setParent(area);
    column->addWidget(view);
    return area;
}

} // namespace

SamplesFrame::SamplesFrame(SamplesState &desk, AppState *gate, QWidget *parent)
    : QWidget(parent)
    , m_desk(&desk)
    , m_gate(gate)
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
    m_banner->setMargin(16);
    setThemedPlate(m_banner, ThemedPlate{palette::entry(palette::Name::surfaceRaised), std::nullopt, 0});
    column->addWidget(m_banner);
    column->addWidget(new SamplesNoticeBar(desk, this));
    auto *content = new QWidget(this);
    m_content = new QStackedLayout(content);
    m_status = new SamplesStatus(QString(), std::nullopt, content);
    m_content->addWidget(m_status);
    m_inventory = new SamplesInventoryView(desk);
    m_inventory->followWorkspace(gate);
    auto *requests = new SamplesRequestsView(desk);
    requests->followWorkspace(gate);
    auto *loans = new SamplesLoansView(desk);
    loans->followWorkspace(gate);
    QWidget *const views[] = {m_inventory, requests, loans};
    for (int i = 0; i < 3; ++i) {
        m_areas[i] = areaHolder(views[i], kAreaNames[i], content);
        m_content->addWidget(m_areas[i]);
    }
    column->addWidget(content, 1);
    // Closed by the operator (Escape, the window's close, a discard): the
    // inventory hears it, which withdraws the request.
    m_sheet = new SheetHost(this, gate, [this](QDialog &) { return sheetContent(); }, [this] {
        if (m_offerShown) {
            m_offerShown = false;
            if (m_desk)
                m_desk->dropDecision();
            return;
        }
        m_shownSheet.reset();
        if (m_inventory->sheet())
            m_inventory->closeSheet();
    });
    connect(m_sheet, &SheetHost::inputDiscarded, this, &SamplesFrame::discardSheetInput);
    connect(m_inventory, &SamplesInventoryView::sheetChanged, this, &SamplesFrame::showSheet);
    m_holding = desk.holdsWork();
    connect(&desk, &SamplesState::changed, this, &SamplesFrame::sync);
    sync();
}

SamplesFrame::~SamplesFrame()
{
    // The areas go after this: what they tell the desk on their way out must
    // not reach the frame, nor the inventory's last word its sheet.
    if (m_desk)
        disconnect(m_desk.data(), nullptr, this, nullptr);
    disconnect(m_inventory, nullptr, this, nullptr);
    m_shownSheet.reset();
    delete m_sheet;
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
    const QString banner = samplesReadOnlyReason(desk.refusedByServer(), desk.workspaceReadOnly()).value_or(QString());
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

    // The offer draft of the open request is its sheet: there while it lasts,
    // unless an inventory sheet stands.
    const bool offer = desk.decision() && desk.decision()->kind == u"offer" && desk.progress().value();
    if (offer && !m_offerShown && !m_shownSheet) {
        m_offerShown = true;
        m_sheet->setRequested(true);
    } else if (!offer && m_offerShown) {
        m_offerShown = false;
        m_sheet->setRequested(false);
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

void SamplesFrame::showSheet(std::optional<SamplesInventorySheet> sheet)
{
    // Another kind replaces the shown one: its dialog goes and the new one is made.
    if (m_offerShown)
        return;
    if (m_sheet->isRequested() && sheet != m_shownSheet)
        m_sheet->setRequested(false);
    m_shownSheet = sheet;
    if (sheet)
        m_sheet->setRequested(true);
}

QWidget *SamplesFrame::sheetContent()
{
    if (m_desk && m_offerShown) {
        // Its own close drops the draft, which takes the sheet down.
        auto *offer = new SamplesOfferSheet(*m_desk, [] {});
        offer->followWorkspace(m_gate);
        return offer;
    }
    if (!m_desk || !m_shownSheet)
        return nullptr;
    SamplesState &desk = *m_desk;
    // A sheet's own close ends it through the inventory, which withdraws
    // the request; the sheet may be gone by the time it asks.
    QPointer<SamplesInventoryView> inventory = m_inventory;
    auto dismiss = [inventory] {
        if (inventory && inventory->sheet())
            inventory->closeSheet();
    };
    // Each follows the console's refusal of writes while it is open.
    const auto following = [this](auto *sheet) {
        sheet->followWorkspace(m_gate);
        return sheet;
    };
    switch (*m_shownSheet) {
    case SamplesInventorySheet::item:
        return following(new SamplesItemSheet(desk, dismiss));
    case SamplesInventorySheet::create:
        return following(new SamplesCreateSheet(desk, dismiss));
    case SamplesInventorySheet::access:
        return following(new SamplesAccessSheet(desk, dismiss));
    case SamplesInventorySheet::collection:
        return following(new SamplesCollectionSheet(desk, false, dismiss));
    case SamplesInventorySheet::brand:
        return following(new SamplesCollectionSheet(desk, true, dismiss));
    case SamplesInventorySheet::importer:
        return following(new SamplesImportSheet(desk, dismiss));
    }
    return nullptr;
}

void SamplesFrame::discardSheetInput()
{
    // The window's "Discard this input?" drops what the sheet kept on the
    // desk; the access and import sheets keep theirs in the sheet itself.
    if (m_desk && m_offerShown) {
        m_desk->dropDecision();
        return;
    }
    if (!m_desk || !m_shownSheet)
        return;
    switch (*m_shownSheet) {
    case SamplesInventorySheet::item:
    case SamplesInventorySheet::collection:
    case SamplesInventorySheet::brand:
        m_desk->discardCatalogueEdits();
        break;
    case SamplesInventorySheet::create:
        m_desk->cancelCreator();
        break;
    case SamplesInventorySheet::access:
    case SamplesInventorySheet::importer:
        break;
    }
}

QWidget *makeSamplesModuleView(SamplesState *desk, QWidget *parent, AppState *gate)
{
    if (desk)
        return new SamplesFrame(*desk, gate, parent);
    return new SamplesStatus(QStringLiteral("Samples is not connected"),
                             QStringLiteral("This window has no Samples desk. This is not a missing catalogue."), parent);
}

} // namespace orvo
