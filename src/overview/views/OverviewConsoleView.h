#pragma once

#include "appstate/TenantContext.h"
#include "overview/records/OverviewLayoutDocument.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class AppState;
class CallSheetState;
class EventsState;
class OverviewArtworkStore;
class OverviewState;
class PublishingState;

// The edit bar's record: the module's edit state and its five actions.
struct OverviewEditBar
{
    bool isEditing = false;
    bool isSaving = false;
    std::optional<QString> saveError;
    bool canEdit = false;
    // Why the reset is off while editing (the workspace is read-only or the
    // session paused), and why Done is (read-only only: a paused session
    // keeps the layout on this computer); none while they may act.
    std::optional<QString> resetRefusal;
    std::optional<QString> doneRefusal;
    // The session takes no input (its sign-in must be confirmed, and the
    // shell's cover stands over the screen): every control of the bar and
    // the desk's choosers are off, each saying this.
    std::optional<QString> inputRefusal;
    // A note on the layout beside the edit control: an arrangement kept on
    // this computer until it is sent, or one set aside for the server's.
    std::optional<QString> notice;
    std::function<void()> onEdit;
    std::function<void()> onAdd;
    std::function<void()> onDone;
    std::function<void()> onReset;
    std::function<void()> onCancel;
};

// What the console is drawn from: the module's state, the other areas'
// stores it reads, and the module's actions.
struct OverviewConsoleInputs
{
    TenantContext context;
    OverviewState *state = nullptr;
    AppState *app = nullptr;
    EventsState *events = nullptr;
    CallSheetState *callSheets = nullptr;
    PublishingState *publishing = nullptr;
    // The lead event's invitation still; none draws no artwork.
    OverviewArtworkStore *artwork = nullptr;
    OverviewDeskPreferences desk = OverviewDeskPreferences::standard();
    double columnWidth = 720;
    OverviewEditBar editBar;
    std::function<void(OverviewMainCard card, int slot)> onChooseCard;
    std::function<void()> onRetry;
    bool isWelcomeBackdrop = false;
    std::function<QDateTime()> now;
};

// The console column of the Overview: the header (greeting, workspace, edit
// bar), the two desk cards and the module tiles, 712 high. Drawn from its
// inputs alone; `update` builds again only the parts whose inputs changed, so
// a card whose content is the same (the work calendar's week, the focused
// card's page and focus) stays as the operator left it.
class OverviewConsoleView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kHeight = 712;

    OverviewConsoleView(OverviewConsoleInputs inputs, QWidget *parent = nullptr);
    ~OverviewConsoleView() override;

    const OverviewConsoleInputs &inputs() const noexcept { return m_inputs; }
    // New inputs: the header, each desk card and the tiles built again only
    // when what they draw differs.
    void update(OverviewConsoleInputs inputs);

    // What each part draws from, compared whole.
    struct Parts;

private:
    QWidget *header();
    QWidget *deskCard(int slot, int units);
    QWidget *cardFrame(std::optional<OverviewMainCard> card, int slot, int units);
    QWidget *cardHeader(std::optional<OverviewMainCard> card, int slot, QWidget *parent);
    QWidget *moduleTiles();
    void startNewEvent();
    Parts partsOf() const;
    // The title bar of a framed card built again in place; false when the
    // slot holds no frame.
    bool patchFrame(int slot, const QString &card, bool isEditing);
    void replace(QWidget *&part, QWidget *made);
    void showInPlace(QWidget *made);

    OverviewConsoleInputs m_inputs;
    std::unique_ptr<Parts> m_parts;
    QWidget *m_header = nullptr;
    QWidget *m_slots[2] = {nullptr, nullptr};
    QWidget *m_tiles = nullptr;
};

} // namespace orvo
