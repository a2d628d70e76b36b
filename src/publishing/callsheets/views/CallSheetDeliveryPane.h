#pragma once

#include "appstate/TenantContext.h"
#include "publishing/callsheets/views/CallSheetSlotRow.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;
class CallSheetState;

// The saved team's slots in their order, then the crew rows' slots the team
// lacks, each slot once (by role key and slot number), each with its first crew row.
QList<CallSheetTeamSlot> callSheetTeamSlots(const QList<CallSheetEnabledRole> &roles,
                                            const QList<CallSheetRecipientRead> &crew);
// "3 filled · 2 open", "4 filled", "Nobody on the sheet".
QString callSheetTeamSummary(qsizetype filled, qsizetype open);

// Where the sheet stands with its crew: the delivery counts, the viewed
// person's own live link, and the team's slots with the crew actions (add,
// edit and remove through the store; a removal asks first).
class CallSheetDeliveryPane final : public QWidget
{
    Q_OBJECT

public:
    CallSheetDeliveryPane(CallSheetState &state, TenantContext context, AppState *app, QWidget *parent = nullptr);

    void setSheet(const CallSheetRead &sheet, const std::optional<CallSheetRecipientRead> &viewer);

    // What the operator sees, for the checks.
    QStringList deliveryRows() const { return m_deliveryRows; }
    std::optional<QUrl> liveLink() const { return m_liveLink; }
    QString summaryText() const { return m_summary; }
    // Per slot: its role label, then the lines and buttons it shows.
    QList<QStringList> slotTexts() const { return m_slotTexts; }
    // The button of a slot (by position) with that text; none when not shown.
    QAbstractButton *slotButton(int slot, const QString &text) const;

private:
    bool writable() const;
    void rebuild();

    // A row whose inputs are unchanged keeps its widgets as they are (another
    // copy viewed, a count changed); one of the same shape shows the new
    // inputs in its widgets (another sheet opened).
    struct TeamRow
    {
        QWidget *divider = nullptr;
        CallSheetSlotRow *widget = nullptr;
    };
    using Counts = QList<std::pair<QString, std::optional<QString>>>;
    using LivePage = std::pair<QString, QUrl>;

    void syncFacts(const CallSheetRead &sheet);
    void syncLivePage();
    void syncTeam(const CallSheetRead &sheet);
    TeamRow makeTeamRow(const CallSheetSlotRowInputs &inputs);
    CallSheetSlotRow::Actions teamRowActions();

    struct Shown
    {
        CallSheetRead sheet;
        std::optional<CallSheetRecipientRead> viewer;
        QList<CallSheetRecipientRead> crew;
        bool writable = false;
        std::optional<QString> refusal;
        bool saving = false;

        bool operator==(const Shown &) const = default;
    };

    CallSheetState &m_state;
    TenantContext m_context;
    std::optional<Shown> m_shown;
    QPointer<AppState> m_app;
    std::optional<CallSheetRead> m_sheet;
    std::optional<CallSheetRecipientRead> m_viewer;
    // The crew row whose removal waits for the operator's word.
    std::optional<QUuid> m_confirmRemove;
    QVBoxLayout *m_column;
    // The pieces on screen and what each was made from.
    QWidget *m_facts = nullptr;
    std::optional<Counts> m_factsShown;
    QWidget *m_livePage = nullptr;
    std::optional<LivePage> m_livePageShown;
    QWidget *m_team = nullptr;
    QVBoxLayout *m_teamColumn = nullptr;
    QLabel *m_summaryLine = nullptr;
    QWidget *m_emptyNote = nullptr;
    QList<TeamRow> m_teamRows;
    std::optional<std::pair<std::optional<EditorialJSON>, QList<CallSheetEnabledRole>>> m_rolesRead;
    QStringList m_deliveryRows;
    std::optional<QUrl> m_liveLink;
    QString m_summary;
    QList<QStringList> m_slotTexts;
    QList<QList<QAbstractButton *>> m_slotButtons;
};

} // namespace orvo
