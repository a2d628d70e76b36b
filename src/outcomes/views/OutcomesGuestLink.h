#pragma once

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class OutcomesState;

// The guest an evidence item is linked to, as both evidence sheets pick it:
// the linked guest's row with its clear button, or a search over the event's
// member and legacy guests (from the store) with up to five choices of each.
class OutcomesGuestLink : public QWidget
{
    Q_OBJECT

public:
    OutcomesGuestLink(OutcomesState &state, std::optional<QUuid> guestId, std::optional<QUuid> legacyGuestId,
                      std::optional<QString> storedName, QWidget *parent = nullptr);

    const std::optional<QUuid> &guestId() const noexcept { return m_guestId; }
    const std::optional<QUuid> &legacyGuestId() const noexcept { return m_legacyGuestId; }
    // The linked guest was removed and none picked since.
    bool cleared() const noexcept { return m_cleared; }

    QLineEdit *search() const noexcept { return m_search; }
    QLabel *selectedName() const noexcept { return m_selectedName; }
    QAbstractButton *removeButton() const noexcept { return m_remove; }
    // The choices the search shows now, in order.
    QList<QAbstractButton *> choices() const;

private:
    void sync();

    QPointer<OutcomesState> m_state;
    std::optional<QUuid> m_guestId;
    std::optional<QUuid> m_legacyGuestId;
    std::optional<QString> m_storedName;
    bool m_cleared = false;
    QWidget *m_selectedRow = nullptr;
    QLabel *m_selectedName = nullptr;
    QAbstractButton *m_remove = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_choices = nullptr;
    QVBoxLayout *m_choicesLayout = nullptr;
};

} // namespace orvo
