#pragma once

#include "events/seating/guests/SeatingGuestRecords.h"
#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace orvo {

class SeatingAssignGuestModal;
class SeatingSeatPickerModal;
class SeatingGuestDetailPanel;
class SeatingGuestModel;
class SeatingGuestScrim;

// The live-layout question: what the change sends and to whom, with
// "[ CANCEL ]" and "[ PROCEED ]". From the keys as a sheet: Escape cancels,
// Return does what the focused button does (CANCEL, where the keys are as
// it shows, unless the operator moved them).
class SeatingLiveGuardDialog final : public SeatingGuestPlate
{
    Q_OBJECT

public:
    static constexpr int kWidth = 380;

    SeatingLiveGuardDialog(const seating::LiveGuardTexts &texts, std::function<void()> onCancel,
                           std::function<void()> onProceed, QWidget *parent = nullptr);

    const seating::LiveGuardTexts &texts() const { return m_texts; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *proceedButton() const { return m_proceed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void answer(const std::function<void()> &choice);

    seating::LiveGuardTexts m_texts;
    std::function<void()> m_onCancel;
    std::function<void()> m_onProceed;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_proceed = nullptr;
};

// What the editor draws over itself for its guest side: the guest panel,
// the assign modal, a guest's seat picker and the live-layout question, each on a scrim over the
// whole editor, and the move banner over the canvas. Follows the guest
// model and the store; the editor calls sync() on their changes.
class SeatingGuestOverlays final : public QObject
{
    Q_OBJECT

public:
    SeatingGuestOverlays(SeatingGuestModel &guests, QWidget &editor, QWidget &canvasHost);

    void sync();

    SeatingGuestDetailPanel *detailPanel() const;
    SeatingAssignGuestModal *assignModal() const;
    SeatingSeatPickerModal *seatPicker() const;
    SeatingLiveGuardDialog *liveGuardDialog() const;
    QWidget *moveBanner() const { return m_banner; }
    SeatingGuestScrim *detailScrim() const { return m_detailScrim; }
    SeatingGuestScrim *assignScrim() const { return m_assignScrim; }
    SeatingGuestScrim *pickerScrim() const { return m_pickerScrim; }
    SeatingGuestScrim *guardScrim() const { return m_guardScrim; }

private:
    void syncDetail();
    void syncAssign();
    void syncPicker();
    void syncGuard();
    void syncBanner();
    // Why the panel's and the modal's changes are refused now, if they are.
    std::optional<QString> writeRefusal() const;
    void placeBanner();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<SeatingGuestModel> m_guests;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_canvasHost;
    SeatingGuestScrim *m_detailScrim = nullptr;
    SeatingGuestScrim *m_assignScrim = nullptr;
    SeatingGuestScrim *m_pickerScrim = nullptr;
    SeatingGuestScrim *m_guardScrim = nullptr;
    QWidget *m_banner = nullptr;
    std::optional<QUuid> m_shownAssignSeat;
    std::optional<QUuid> m_shownPickerGuest;
};

} // namespace orvo
