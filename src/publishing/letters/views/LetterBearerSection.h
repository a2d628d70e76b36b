#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class OrvoSegmentedControl;
class PublishingState;

// The keep-in-Directory toggle the composer shows, made by its host: given
// the draft's value, it reports each change.
using KeepInDirectoryMaker = std::function<QWidget *(bool on, std::function<void(bool)> changed, QWidget *parent)>;

// Who carries the letter: the name with the Directory search under it, the
// e-mail (locked while a linked contact's address is on file), whether a new
// name is kept in the Directory, and the addressee. The search and its state
// live in the store; the section shows them and writes the draft.
//
// Nothing that comes and goes under the name as it is typed moves the e-mail
// field: the offer to keep the name and the filing line share one slot,
// always as tall as the taller of them, and the matches hang over the form
// under the name (in the scrolled content holding the section, so they scroll
// with it), reached by Tab right after the name.
class LetterBearerSection final : public QWidget
{
    Q_OBJECT
public:
    LetterBearerSection(PublishingState &state, KeepInDirectoryMaker keepInDirectory, QWidget *parent = nullptr);
    ~LetterBearerSection() override;

    void refresh();
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QString nameMarker() const;
    // The "Use as typed" row and one row per match, in order.
    QList<QPushButton *> matchRows() const { return m_matchRows; }
    QString filingLine() const;
    QWidget *keepToggle() const { return m_keep; }
    QString emailNote() const;
    OrvoSegmentedControl *addressee() const { return m_addressee; }

    // The list of matches, over the form; shown while there are matches.
    QWidget *matchList() const { return m_matches; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showMatches();
    // Hangs the list under the name in the content holding the section, or
    // hides it when there is nothing to show or no room shown.
    void placeMatches();
    void watchAncestors();

    PublishingState &m_state;
    QLineEdit *m_name;
    QLabel *m_marker;
    QPointer<QWidget> m_matches;
    QList<QPointer<QWidget>> m_watched;
    QStackedWidget *m_filingSlot;
    QWidget *m_noFiling;
    QVBoxLayout *m_matchColumn;
    QList<QPushButton *> m_matchRows;
    QList<QUuid> m_shownMatches;
    QString m_shownTyped;
    QWidget *m_keep = nullptr;
    QLabel *m_filing;
    QLineEdit *m_email;
    QLabel *m_emailNote;
    OrvoSegmentedControl *m_addressee;
};

} // namespace orvo
