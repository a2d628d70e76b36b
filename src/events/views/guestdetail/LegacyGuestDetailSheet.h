#pragma once

#include "events/records/EventRow.h"
#include "design/sheet/SheetHost.h"
#include "events/records/LegacyEventGuest.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;

namespace orvo {

class EventsState;
class LegacyGuestDetailModel;

// The sheet of one legacy guest: status and invitation address, Directory
// review, check-in and seat, dietary answers and companions. It redraws from
// its model whenever the store or the model changes; failures show in the
// sheet's own error line.
class LegacyGuestDetailSheet final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    LegacyGuestDetailSheet(EventsState &state, LegacyEventGuest guest, EventRow event, std::function<void()> close,
                           QWidget *parent = nullptr);

    LegacyGuestDetailModel &model() const { return *m_model; }
    // A companion name being typed (the field is built anew from the model).
    bool holdsInput() const override;
    // The resolved portrait address, once known (none: initials stay).
    const std::optional<QString> &resolvedAvatarUrl() const { return m_avatarUrl; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void queueRebuild();
    QWidget *buildHeader();
    QWidget *buildReviewBanner();
    QWidget *buildBody();
    QWidget *buildEmailChoice(QWidget *parent);
    QWidget *buildDietarySection(QWidget *parent);
    QWidget *buildCompanionsSection(QWidget *parent);
    QWidget *buildCompanionRow(const LegacyCompanion &companion, QWidget *parent);
    void run(QCoro::Task<void> task);
    // Why its writes are off now (none: the workspace takes changes and her
    // list still holds the guest); the sheet is built again as either moves.
    std::optional<QString> refusal() const;

    QPointer<EventsState> m_state;
    LegacyGuestDetailModel *m_model = nullptr;
    std::function<void()> m_close;
    std::optional<QString> m_avatarUrl;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QLineEdit> m_nameField;
    bool m_rebuildQueued = false;
};

} // namespace orvo
