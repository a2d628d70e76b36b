#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace orvo {

class AppState;
class SamplesInventoryView;
class SamplesState;
class SamplesStatus;
class SheetHost;
enum class SamplesInventorySheet;

// The Samples module's content: the read-only banner, the notice bar, and
// the current area's view, or a status while the desk signs in or failed to.
// It owns no data; the one thing it starts is the deferred live refresh once
// the desk is idle again. The inventory's sheets, and the requests' offer
// sheet while the desk holds an offer draft, show one at a time in the
// frame's sheet, behind `gate` (the application's session gate; none counts
// as open).
class SamplesFrame : public QWidget
{
    Q_OBJECT

public:
    explicit SamplesFrame(SamplesState &desk, AppState *gate = nullptr, QWidget *parent = nullptr);
    ~SamplesFrame() override;

    // The banner's text; empty when there is none.
    QString bannerText() const;
    // The shown area view, or null while a status fills the content.
    QWidget *areaView() const;
    SamplesStatus *status() const { return m_status; }
    SamplesInventoryView *inventory() const { return m_inventory; }
    SheetHost *sheet() const { return m_sheet; }

private:
    void sync();
    void showSheet(std::optional<SamplesInventorySheet> sheet);
    QWidget *sheetContent();
    void discardSheetInput();

    QPointer<SamplesState> m_desk;
    // The console's gate the sheets follow for its refusal of writes.
    QPointer<AppState> m_gate;
    QLabel *m_banner;
    QStackedLayout *m_content;
    SamplesStatus *m_status;
    QWidget *m_areas[3];
    SamplesInventoryView *m_inventory;
    SheetHost *m_sheet;
    // The kind the sheet's dialog was made for.
    std::optional<SamplesInventorySheet> m_shownSheet;
    // The requests' offer sheet, shown while the desk holds an offer draft.
    bool m_offerShown = false;
    bool m_holding = false;
};

// The module's view: the frame on the desk, its sheets behind `gate`, or
// "Samples is not connected" for a window without one.
QWidget *makeSamplesModuleView(SamplesState *desk, QWidget *parent, AppState *gate = nullptr);

} // namespace orvo
