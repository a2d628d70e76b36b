#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QScrollArea;

namespace orvo {

class SeatingLazyColumn;

// The card over the seating editor that picks one entry of a searchable
// list: its title and what it picks for, a search field, the list (240 high
// where the window shows the card whole, less where not) and "[ CANCEL ]".
// A subclass fills the list from the search (rebuildList) and acts on its rows; the card keeps the search while the
// list is replaced, and turns the rows it names off with the reason while
// the workspace refuses changes (the search still reads). From the keys:
// Down in the search and Up/Down in the list move through the entries,
// Return on one or in the search (the first match) picks it, and Tab runs
// search, entries, cancel in the window's order.
class SeatingSearchPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 340;
    static constexpr int kListHeight = 240;
    // Where the window shows less of the card, the list gives up its height
    // down to this.
    static constexpr int kLeastListHeight = 64;

    // The card's words and the object names its parts are found by.
    struct Parts
    {
        QString card;
        QString accessibleName;
        QString title;
        QString titleName;
        QString subject;
        QString subjectName;
        QString searchName;
        // Empty: the guest search's own placeholder.
        QString searchPlaceholder;
        QString searchAccessibleName;
        QString listName;
        QString cancelName;
        // The rows a refusal turns off.
        QStringList refusedRows;
    };

    void setWriteRefusal(std::optional<QString> refusal);
    const QString &searchQuery() const { return m_query; }
    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *cancelButton() const { return m_cancel; }

protected:
    // The rows' text inset, the search field's own.
    static constexpr int kTextInset = 10;

    SeatingSearchPicker(Parts parts, std::function<void()> onClose, QWidget *parent);

    // Lists the entries the search finds now; the subclass calls it once
    // its own members are set, and again when its entries change.
    virtual void rebuildList() = 0;
    // Picks the first entry the search finds now, if there is one.
    virtual void pickFirstMatch() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    const std::optional<QString> &writeRefusal() const { return m_refusal; }
    // A new column for the list, and the column shown in its place.
    SeatingLazyColumn *newList() const;
    void showList(SeatingLazyColumn *list) const;
    // The muted line a list shows when the search finds nothing.
    static void addEmptyNote(SeatingLazyColumn &list, int kind, const QString &text, const QString &objectName);

private:
    // The entries the keys move through, top to bottom.
    QList<QWidget *> entries() const;
    bool focusEntry(int index);

    Parts m_parts;
    std::function<void()> m_onClose;
    QString m_query;
    std::optional<QString> m_refusal;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QAbstractButton *m_cancel = nullptr;
};

} // namespace orvo
